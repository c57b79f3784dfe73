// Battery RAM and EEPROM saves: raw files of exactly a save region's size,
// always written through the atomic replace.
#pragma once

#include <stddef.h>

enum { SAVE_REGION_CART = 0, SAVE_REGION_DATACH = 1 };

// "<saves folder>/<ROM name without its last extension>.<extension>", with
// the saves folder of host/settings_folder.h (created when missing). False when it cannot be made
// or does not fit.
bool default_save_path(const char *rom, const char *extension, char *out, size_t capacity);

// Loads region `region` from `path` (no path: nothing to do; a missing file:
// the first run). A file that is not exactly the region's size is refused.
bool load_battery_save(const char *path, int region);

// Writes region `region` to `path`; on failure the previous file stays.
bool battery_save_write(const char *path, int region);

// Refuses save paths that name the ROM itself (through another spelling or
// a symbolic link too) or each other, with the run's messages. Null or empty
// paths are not checked.
bool battery_save_paths_check(const char *rom, const char *cart_save, const char *datach_save);
