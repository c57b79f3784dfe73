// The chosen game file: identification (header stripped; CRC-32, SHA-1,
// SHA-256 against the host's expectations and known dumps), the verdict and
// detail texts, the remembered paths (rom.cfg, disc.cfg, bios.cfg), the
// patched-ROM cache and the MSU-1 patched copy.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

struct launcher_context;
struct LauncherDescription;
struct KnownDump;

void select_game_file(launcher_context *ctx, const char *path);
void identify_game_file(launcher_context *ctx, const uint8_t *data, size_t size);
void zel_file_status_text(const launcher_context *ctx, char *out, size_t size);
int zel_file_details_text(const launcher_context *ctx, char *out, size_t size);
const char *zel_game_path(const launcher_context *ctx);
bool zel_game_verified(const launcher_context *ctx);
const char *zel_launch_path(const launcher_context *ctx);
void zel_required_rom_text(const launcher_context *ctx, char *out, size_t size);
bool zel_known_dump_matches(const KnownDump *record, const char *sha256, const char *sha1,
                            const char *crc);
bool zel_has_accepted_dump(const launcher_context *ctx);
// The host expects a CRC-32, a SHA-256 or a SHA-1 of the game file.
bool zel_has_expectation(const launcher_context *ctx);
bool build_patched_rom_cache(launcher_context *ctx);
void zel_rom_patch_select(launcher_context *ctx, const char *path);
void zel_rom_patch_toggle(launcher_context *ctx);
void zel_rom_patch_clear(launcher_context *ctx);
bool write_msu1_patched_rom(launcher_context *ctx);
void zel_msu1_patch_skip(launcher_context *ctx);

// Opens a regular file for reading without blocking (null for anything
// else: missing, a folder, a device, a FIFO).
FILE *zel_open_regular(const char *path);
// The file opens as above.
bool zel_file_opens(const char *path);
// The whole of a file just opened, in a new buffer (free it with free(); at least one
// byte allocated); false when it cannot be read in full or held in memory.
bool zel_read_open_file(FILE *file, uint8_t **out, size_t *size);
// The file-name part of a path (after its last "/" or "\\").
const char *zel_file_name_part(const char *path);
bool zel_read_whole_file(const char *path, uint8_t **out, size_t *size);
bool zel_copy_file(const char *from, const char *to);
size_t zel_append_format(char *buf, size_t capacity, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
bool zel_exe_dir(char *out, size_t size);
void zel_write_path_file(const char *dir, const char *name, const char *text);
int read_remembered_path(const char *name, char *out, size_t size);
// 0 when `current` opens; otherwise the first remembered game file that
// opens goes to `out` and 1 is returned.
int zel_find_remembered_game(const LauncherDescription *desc, const char *current, char *out,
                             size_t size);
void remember_game_paths(launcher_context *ctx);
// A set of two or more discs takes the located paths of the remembered
// disc.cfg (one path a line) that open.
void zel_load_remembered_discs(launcher_context *ctx);
void zel_remember_rom_path(launcher_context *ctx);
