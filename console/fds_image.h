// Disk images (fwNES, raw 65,500-byte sides, QD 65,536-byte sides with
// stored CRCs), their sides laid out as the drive's byte streams, the load
// of the disk system as the cartridge, and the names of disk sides.
#pragma once

#include <stdint.h>

#include "console/fds_drive.h"

enum FdsImageKind { FDS_IMAGE_FWNES = 1, FDS_IMAGE_RAW = 2, FDS_IMAGE_QD = 3 };
enum { FDS_LAYOUT_DETECT = 0, FDS_LAYOUT_QD = 3 };
enum { FDS_SIDE_BYTES = 65500, FDS_QD_SIDE_BYTES = 65536, FDS_BIOS_BYTES = 8192 };

struct FdsImageInfo {
    const uint8_t *bytes; // owned by the caller
    uint32_t size;
    uint32_t header;    // 16 for fwNES, else 0
    uint32_t side_size; // 65,500 or 65,536
    uint32_t side_count;
    uint32_t size_flags; // bit 0 shorter than the sides, bit 1 longer
    int32_t kind;        // FdsImageKind
    int32_t status;      // 1 before detection, 0 detected, 2 no whole side
};

bool fds_detect_image(const uint8_t *bytes, uint32_t size, int layout, FdsImageInfo *out);
// Side `side` as the drive's stream, written into out up to capacity (and
// only measured beyond it); the full length, 0 for a bad side index.
uint32_t fds_build_side_stream(const FdsImageInfo *info, uint32_t side, bool strict, bool mesen_crc,
                               uint8_t *out, uint32_t capacity);
// Replaces the disk set with the image's sides (the QD option forces QD).
bool fds_load_image(const uint8_t *bytes, uint32_t size, const FdsConfig *config);
// Loads the disk system as the cartridge: the 8 KB BIOS, 8 KB of CHR RAM,
// 32 KB of RAM and the image. Nothing changes when it fails.
bool cart_load_fds(const uint8_t *bios, uint32_t bios_size, const uint8_t *image,
                   uint32_t image_size, const FdsConfig *config);
// "1A" 0, "1B" 1 ... "9B" 17, "A" 0, "B" 1, or 0..255; -1 otherwise.
int disk_side_parse(const char *text);
// Whether a file's bytes are a disk image (and no cartridge); a name ending
// ".qd" or ".QD" forces the QD layout.
bool fds_bytes_are_image(const uint8_t *bytes, uint32_t size, const char *name);
// Whether a file that is no cartridge is meant as a disk image: an fwNES
// header with a non-zero side count, the disk-information mark at its
// start, or a QD name. It may still hold no whole side (and not load).
bool fds_bytes_look_like_disk(const uint8_t *bytes, uint32_t size, const char *name);
bool fds_name_is_qd(const char *name);
