// The disk-system BIOS check: finds the player's BIOS among up to three
// candidate files and accepts it only when it is 8,192 bytes with the
// expected CRC-32 (the genuine BIOS's, unless a sidecar file beside it names
// another).
#pragma once

#include <stddef.h>
#include <stdint.h>

enum FdsBiosStatus { FDS_BIOS_OK = 0, FDS_BIOS_UNREADABLE = 1, FDS_BIOS_WRONG = 2 };

struct FdsBiosCheck {
    int32_t status;      // FdsBiosStatus
    char path[1024];     // the file examined
    const char *source;  // "--fds-bios", "config.ini [FDS] Bios", "game.toml [fds] bios" or null
    uint64_t size;       // bytes read (the file's size when it is larger than a BIOS)
    uint32_t crc;        // CRC-32 of the bytes read
    uint32_t expected_crc, expected_size;
    uint8_t *bytes;      // 8,192 bytes when asked for and accepted; the caller frees them
    char message[160];
};

// The candidates, in order; empty or null paths are skipped. An expected CRC
// of 0 means the default (or the sidecar's).
struct FdsBiosSources {
    const char *cli_path;
    const char *config_path;
    const char *game_path;
    uint32_t expected_crc;
};

// What a BIOS's sidecar ("NAME.toml" beside it) says; each value with its flag.
struct FdsBiosSidecar {
    uint8_t has_crc, has_size, has_hle_id_check, has_hle_id_pointer;
    uint32_t crc, size;
    uint32_t hle_id_check, hle_id_pointer;
};

int fds_bios_check_file(const char *path, uint32_t expected_crc, bool keep_bytes, FdsBiosCheck *out);
int fds_bios_resolve(const FdsBiosSources *sources, bool keep_bytes, FdsBiosCheck *out);
// The genuine BIOS's CRC-32, a setting of the build.
uint32_t fds_bios_default_crc(void);
// The sidecar's path: the extension after the last "/" or "\" replaced by
// ".toml", or ".toml" appended. False when it does not fit.
bool fds_bios_sidecar_path(const char *bios_path, char *out, size_t capacity);
// Reads the sidecar of a BIOS (a missing one gives all flags clear).
void fds_bios_sidecar_read(const char *bios_path, FdsBiosSidecar *out);
