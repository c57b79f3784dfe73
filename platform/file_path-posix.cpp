/*
 * Two helpers that return 0 or an errno value: one puts the working folder before a relative path,
 * the other classifies an entry through stat, links followed.
 */
#include "platform/file_path.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Joined as text only: "../a" in /x/y becomes "/x/y/../a", with dots and links left
    // unresolved.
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
