// Small file helpers of the launcher's file code. Game files, patches and
// BIOS images are whatever the player points at: only regular files are
// opened (a folder, device or FIFO counts as a file that does not open, and
// opening never blocks), and memory for a whole file is asked of malloc so
// that a file too large to hold is a failed read, not an exception.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/settings_folder.h"
#include "launcher/game_file.h"

FILE *zel_open_regular(const char *path) {
    if (!path || !path[0]) return nullptr;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

bool zel_file_opens(const char *path) {
    FILE *file = zel_open_regular(path);
    if (!file) return false;
    fclose(file);
    return true;
}

bool zel_read_open_file(FILE *file, uint8_t **out, size_t *size) {
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || st.st_size < 0 || (uint64_t)st.st_size >= SIZE_MAX)
        return false;
    size_t length = (size_t)st.st_size;
    uint8_t *bytes = (uint8_t *)malloc(length ? length : 1);
    if (!bytes) return false;
    if (fread(bytes, 1, length, file) != length) {
        free(bytes);
        return false;
    }
    *out = bytes;
    *size = length;
    return true;
}

bool zel_read_whole_file(const char *path, uint8_t **out, size_t *size) {
    if (!out || !size) return false;
    FILE *file = zel_open_regular(path);
    if (!file) return false;
    bool ok = zel_read_open_file(file, out, size);
    fclose(file);
    return ok;
}

bool zel_copy_file(const char *from, const char *to) {
    FILE *in = zel_open_regular(from);
    if (!in) return false;
    FILE *out = to && to[0] ? fopen(to, "wb") : nullptr;
    if (!out) {
        fclose(in);
        return false;
    }
    bool ok = true;
    char chunk[8192];
    for (;;) {
        size_t got = fread(chunk, 1, sizeof chunk, in);
        if (got && fwrite(chunk, 1, got, out) != got) ok = false;
        if (!ok || got < sizeof chunk) break;
    }
    if (ferror(in)) ok = false;
    fclose(in);
    if (fclose(out) != 0) ok = false;
    return ok;
}

size_t zel_append_format(char *buf, size_t capacity, const char *format, ...) {
    if (!buf || !capacity) return 0;
    size_t length = strnlen(buf, capacity - 1);
    buf[length] = 0;
    if (capacity - length < 2) return length;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buf + length, capacity - length, format, args);
    va_end(args);
    if (n > 0) length += (size_t)n < capacity - length ? (size_t)n : capacity - length - 1;
    return length;
}

bool zel_exe_dir(char *out, size_t size) { return out && size && program_folder(out, size); }

const char *zel_file_name_part(const char *path) {
    if (!path) return "";
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}
