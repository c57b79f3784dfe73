// Outputs on POSIX: a non-blocking open without truncation, fstat on what was
// opened, and only then the truncation.
#include "platform/file_write.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileKind file_kind(const char *path) {
    struct stat info;
    if (!path || !path[0]) {
        errno = ENOENT;
        return FILE_KIND_UNKNOWN;
    }
    if (stat(path, &info) != 0) {
        if (errno != ENOENT) return FILE_KIND_UNKNOWN;
        // A dangling link names nothing yet; a folder on the way that is
        // missing (ENOENT too) makes the output fail when it is opened.
        return FILE_KIND_ABSENT;
    }
    if (S_ISREG(info.st_mode)) return FILE_KIND_REGULAR;
    if (S_ISDIR(info.st_mode)) return FILE_KIND_FOLDER;
    return FILE_KIND_OTHER;
}

FILE *output_file_open(const char *path) {
    if (!path || !path[0]) {
        errno = ENOENT;
        return nullptr;
    }
    // Something that is not a plain file is refused before it is opened, so
    // that opening a device never has an effect.
    const FileKind kind = file_kind(path);
    if (kind == FILE_KIND_FOLDER || kind == FILE_KIND_OTHER) {
        errno = kind == FILE_KIND_FOLDER ? EISDIR : EINVAL;
        return nullptr;
    }
    // O_NONBLOCK: a FIFO without a reader refuses the open (ENXIO) instead
    // of holding the program until one comes.
    const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info;
    int error = 0;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (ftruncate(fd, 0) != 0)
        error = errno;
    if (error == 0) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        FILE *file = fdopen(fd, "wb");
        if (file) return file;
        error = errno;
    }
    close(fd);
    errno = error;
    return nullptr;
}
