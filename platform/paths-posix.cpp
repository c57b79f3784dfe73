// Paths on Linux: /proc/self/exe, the XDG state folder, getcwd, realpath and
// stat.
#include "platform/paths.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

size_t path_program(char *out, size_t capacity) {
    if (!out || capacity < 2) return 0;
    ssize_t n = readlink("/proc/self/exe", out, capacity - 1);
    if (n <= 0 || (size_t)n >= capacity - 1) {
        out[0] = 0;
        return 0;
    }
    out[n] = 0;
    return (size_t)n;
}

bool path_state_home(char *out, size_t capacity) {
    const char *xdg = getenv("XDG_STATE_HOME");
    int n;
    if (xdg && xdg[0] == '/') {
        n = snprintf(out, capacity, "%s", xdg);
    } else {
        const char *home = getenv("HOME");
        if (!home || home[0] != '/') return false;
        n = snprintf(out, capacity, "%s/.local/state", home);
    }
    return n > 0 && (size_t)n < capacity;
}

bool path_make_folder(const char *path, unsigned mode) {
    if (mkdir(path, (mode_t)mode) == 0) return true;
    struct stat st;
    return errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool path_folder_writable(const char *path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode) && access(path, W_OK | X_OK) == 0;
}

// Appends one component to an absolute clean path, folding "." and "..".
static bool path_push(char *out, size_t capacity, size_t *length, const char *part,
                      size_t part_length) {
    if (part_length == 0 || (part_length == 1 && part[0] == '.')) return true;
    if (part_length == 2 && part[0] == '.' && part[1] == '.') {
        while (*length > 1 && out[*length - 1] != '/') (*length)--;
        if (*length > 1) (*length)--; // the separator, unless it is the root
        out[*length] = 0;
        return true;
    }
    size_t need = *length + (*length > 1 ? 1 : 0) + part_length;
    if (need + 1 > capacity) return false;
    if (*length > 1) out[(*length)++] = '/';
    memcpy(out + *length, part, part_length);
    *length += part_length;
    out[*length] = 0;
    return true;
}

// Folds every component of `path` onto the clean absolute prefix in `out`.
static bool path_fold(char *out, size_t capacity, size_t *length, const char *path) {
    const char *p = path;
    while (*p) {
        while (*p == '/') p++;
        const char *start = p;
        while (*p && *p != '/') p++;
        if (!path_push(out, capacity, length, start, (size_t)(p - start))) return false;
    }
    return true;
}

bool path_normalise(const char *path, char *out, size_t capacity) {
    if (!path || !path[0] || capacity < 2) return false;
    char joined[PATH_MAX * 2];
    char scratch[PATH_MAX];
    int n;
    if (path[0] == '/') {
        n = snprintf(joined, sizeof joined, "%s", path);
    } else {
        if (!getcwd(scratch, sizeof scratch)) return false;
        n = snprintf(joined, sizeof joined, "%s/%s", scratch, path);
    }
    if (n < 0 || (size_t)n >= sizeof joined) return false;

    // Lexically clean first, then resolve the longest existing prefix, so
    // that a name that does not exist yet still compares by its folder.
    char clean[PATH_MAX * 2] = "/";
    size_t clean_length = 1;
    if (!path_fold(clean, sizeof clean, &clean_length, joined)) return false;

    size_t cut = clean_length;
    for (;;) {
        char saved = clean[cut];
        clean[cut] = 0;
        char *resolved = realpath(clean, scratch);
        clean[cut] = saved;
        if (resolved) break;
        if (cut <= 1) {
            snprintf(scratch, sizeof scratch, "/");
            cut = 0;
            break;
        }
        while (cut > 1 && clean[cut - 1] != '/') cut--;
        if (cut > 1) cut--;
    }
    size_t length = strlen(scratch);
    if (length + 1 > capacity) return false;
    memcpy(out, scratch, length + 1);
    return path_fold(out, capacity, &length, clean + cut);
}

bool path_same_file(const char *a, const char *b) {
    if (!a || !b) return false;
    struct stat sa, sb;
    bool has_a = stat(a, &sa) == 0, has_b = stat(b, &sb) == 0;
    if (has_a && has_b) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    char na[PATH_MAX * 2], nb[PATH_MAX * 2];
    if (!path_normalise(a, na, sizeof na) || !path_normalise(b, nb, sizeof nb)) return true;
    return strcmp(na, nb) == 0;
}

int path_make_absolute(const char *path, char *out, size_t capacity) {
    if (!path || !out || capacity == 0) return EINVAL;
    if (path[0] == '/') {
        const size_t length = strlen(path);
        if (length >= capacity) return ENAMETOOLONG;
        memcpy(out, path, length + 1);
        return 0;
    }
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return errno != 0 ? errno : ENAMETOOLONG;
    const int written = snprintf(out, capacity, "%s/%s", folder, path);
    if (written < 0) return EINVAL;
    if ((size_t)written >= capacity) return ENAMETOOLONG;
    return 0;
}

int path_check_regular_file(const char *path) {
    struct stat info;
    if (stat(path, &info) != 0) return errno != 0 ? errno : ENOENT;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    return 0;
}
