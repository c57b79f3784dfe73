// Battery saves. The machine facade copies a region in and out; this file
// owns the files.
#include "host/battery_save.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/machine.h"
#include "host/settings_folder.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/paths.h"

// The saves folder is made before the name is worked out, so false can also mean the folder is
// unavailable. With rom "roms.v2/game.v1.nes" and extension "sav", name becomes "game.v1.nes", the
// stem is 7 characters and the result ends in "/game.v1.sav".
bool default_save_path(const char *rom, const char *extension, char *out, size_t capacity) {
    if (!rom || !extension || !out || capacity == 0) return false;
    char saves[SETTINGS_PATH_CAPACITY];
    if (!saves_folder(saves, sizeof saves)) return false;

    const char *name = rom;
    for (const char *p = rom; *p; p++)
        if (*p == '/' || *p == '\\') name = p + 1;
    // The search starts at name, not rom, so a dot in a folder is not taken for the extension.
    const char *dot = strrchr(name, '.');
    int stem = dot ? (int)(dot - name) : (int)strlen(name);
    int n = snprintf(out, capacity, "%s/%.*s.%s", saves, stem, name, extension);
    // snprintf returns the length it wanted, so a value equal to capacity already means the last
    // character was cut off.
    return n >= 0 && (size_t)n < capacity;
}

bool load_battery_save(const char *path, int region) {
    if (!path || !path[0]) return true;
    uint32_t size = hw_save_region_size(region);
    // A path given for a region without storage is an error here, while battery_save_write lets
    // size 0 through to the region copy.
    if (size == 0) {
        fprintf(stderr, "save region %u has no nonvolatile storage\n", (unsigned)region);
        return false;
    }
    // A valid save is exactly the region's size: nothing longer is read.
    uint8_t *bytes = nullptr;
    size_t got = 0;
    FileReadResult result;
    // The region's size is the read limit, so a longer file comes back as FILE_READ_TOO_LARGE.
    if (!file_read_all(path, size, &bytes, &got, &result)) {
        // Only a missing file counts as a first run; other open errors, such as a refused
        // permission, are reported.
        if (result.status == FILE_READ_OPEN_FAILED && result.error == ENOENT) return true;
        if (result.status == FILE_READ_TOO_LARGE) {
            fprintf(stderr, "invalid save %s: expected exactly %zu bytes\n", path, (size_t)size);
        } else if (result.status == FILE_READ_OPEN_FAILED || result.status == FILE_READ_FAILED) {
            fprintf(stderr, "cannot read save %s: %s\n", path, strerror(result.error));
        } else {
            char reason[160];
            file_read_reason(&result, reason, sizeof reason);
            fprintf(stderr, "cannot read save %s: %s\n", path, reason);
        }
        return false;
    }
    // A shorter file reads without error, so its length is checked before the region is touched.
    const bool ok = got == size && hw_save_region_put(region, bytes, size);
    free(bytes);
    if (!ok) fprintf(stderr, "invalid save %s: expected exactly %zu bytes\n", path, (size_t)size);
    return ok;
}

bool battery_save_write(const char *path, int region) {
    if (!path || !path[0]) return true;
    uint32_t size = hw_save_region_size(region);
    uint8_t *bytes = size ? (uint8_t *)malloc(size) : nullptr;
    // The order matters: the file is replaced only once the buffer exists and the region has been
    // copied into it. Size 0 with a null buffer is not an allocation failure.
    bool ok = (size == 0 || bytes) && hw_save_region_get(region, bytes, size) &&
              atomic_replace_file(path, bytes, size);
    free(bytes);
    if (!ok) fprintf(stderr, "cannot write save %s; previous file retained\n", path);
    return ok;
}

bool battery_save_paths_check(const char *rom, const char *cart_save, const char *datach_save) {
    bool has_cart = cart_save && cart_save[0], has_datach = datach_save && datach_save[0];
    if ((has_cart && rom && path_same_file(cart_save, rom)) ||
        (has_datach && rom && path_same_file(datach_save, rom))) {
        fprintf(stderr, "save files must be different from the ROM image\n");
        return false;
    }
    if (has_cart && has_datach && path_same_file(cart_save, datach_save)) {
        fprintf(stderr, "cartridge and Datach saves must use different files\n");
        return false;
    }
    return true;
}
