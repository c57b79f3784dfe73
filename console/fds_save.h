// Disk saves: the changed sides of the disk in a file of their own ("QVFDSAV"),
// never in the image; written when the disk goes idle, when a side is
// ejected, at exit, and at the latest a minute after the first unsaved
// change; validated against the image and put back at start. IPS patches
// against the image file exchange the same changes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "console/fds_drive.h"

enum FdsSaveReason { FDS_SAVE_IDLE = 1, FDS_SAVE_EJECT = 2, FDS_SAVE_EXIT = 3, FDS_SAVE_TIMEOUT = 4 };
enum : uint32_t { FDS_SAVE_MAX_SIDE_BYTES = 1u << 20 };

// The identity of the image a disk save belongs to, over its side area.
struct FdsImageIdentity {
    uint32_t crc32;
    uint64_t fnv1a64;
    uint32_t area_bytes;
    uint16_t side_count;
    uint16_t side_size_low;
};

// Called once after the disk system is loaded; false ends the run (exit 2).
bool fds_disk_save_load(const char *save_path, const char *import_ips, const char *export_ips,
                        const uint8_t *image, uint32_t image_size, const FdsConfig *config);
// Writes when the disk changed since the last save; true when there was
// nothing to do or every write succeeded.
bool fds_disk_save_write(int reason);
// Once per frame.
void fds_autosave_tick(long frame);
const char *fds_disk_save_status(void);
// Disk saves written and failed this run.
uint32_t fds_disk_saves_written(void);
uint32_t fds_disk_saves_failed(void);
// Forgets the paths and the image (a new run).
void fds_disk_save_reset(void);

bool fds_image_identity(const uint8_t *image, uint32_t size, int layout, FdsImageIdentity *out);
// A whole file of at most `limit` bytes (owned by the caller), or null with
// *not_found set when there is no such file.
uint8_t *fds_read_whole_file(const char *path, size_t limit, size_t *size, bool *not_found,
                             int *error);

// IPS (fds_ips.cpp).
bool fds_ips_export(const char *path);
// Applies an IPS file to the image (step 7 of loading); the sides it changes
// are put back. `save_path` only shapes the message.
bool fds_ips_import(const char *path, const char *save_path, uint32_t *sides_taken,
                    size_t *file_size);
// The image and options the IPS functions work against (set by loading).
void fds_ips_set_image(const uint8_t *image, uint32_t size, const FdsConfig *config);
