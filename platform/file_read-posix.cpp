// Bounded reads on POSIX: stat before the open, a non-blocking open, fstat
// again on what was opened (the path may have changed in between), then
// plain reads that stop one byte past the limit.
#include "platform/file_read.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error_text.h"

namespace {

// Returns false so that callers can refuse in one expression. The size and limit are left alone,
// because file_read_reason quotes them.
bool file_refuse(FileReadResult *r, FileReadStatus status, int error) {
    r->status = status;
    r->error = error;
    return false;
}

// Whether `info` names a regular file within the limit; *r says why not.
bool file_kind_ok(const struct stat &info, FileReadResult *r) {
    if (S_ISDIR(info.st_mode)) return file_refuse(r, FILE_READ_FOLDER, EISDIR);
    if (!S_ISREG(info.st_mode)) return file_refuse(r, FILE_READ_NOT_REGULAR, EINVAL);
    // Stored before the comparison, so that a refusal can report how large the file is.
    r->size = (uint64_t)info.st_size;
    if (r->size > r->limit) return file_refuse(r, FILE_READ_TOO_LARGE, EFBIG);
    return true;
}

} // namespace

int file_open_regular(const char *path, uint64_t limit, FileReadResult *result) {
    FileReadResult scratch;
    // With a null result the details go to a local, and the code below needs no further null
    // checks.
    FileReadResult *r = result ? result : &scratch;
    *r = FileReadResult{FILE_READ_OK, 0, 0, limit};
    if (!path || !path[0]) {
        file_refuse(r, FILE_READ_OPEN_FAILED, ENOENT);
        return -1;
    }
    struct stat info;
    if (stat(path, &info) != 0) {
        file_refuse(r, FILE_READ_OPEN_FAILED, errno);
        return -1;
    }
    if (!file_kind_ok(info, r)) return -1;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        file_refuse(r, FILE_READ_OPEN_FAILED, errno);
        return -1;
    }
    // Repeats the check on the descriptor itself, which a rename can no longer swap, and updates
    // r->size to the file really opened.
    if (fstat(fd, &info) != 0) {
        file_refuse(r, FILE_READ_OPEN_FAILED, errno);
        close(fd);
        return -1;
    }
    if (!file_kind_ok(info, r)) {
        close(fd);
        return -1;
    }
    // Reads of a regular file never block; the flag goes so that callers
    // handing the descriptor to stdio see ordinary reads.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool file_read_all(const char *path, uint64_t limit, uint8_t **data, size_t *size,
                   FileReadResult *result) {
    FileReadResult scratch;
    FileReadResult *r = result ? result : &scratch;
    *data = nullptr;
    *size = 0;
    // Keeps limit + 2, used for the buffer sizes below, from wrapping around in size_t.
    if (limit > (uint64_t)SIZE_MAX - 2) limit = (uint64_t)SIZE_MAX - 2;
    const int fd = file_open_regular(path, limit, r);
    if (fd < 0) return false;

    // Room for what the file holds now, one byte more to see it grow past
    // the limit, and the terminator.
    size_t capacity = (size_t)r->size + 2;
    uint8_t *bytes = (uint8_t *)malloc(capacity);
    size_t length = 0;
    bool ok = bytes != nullptr;
    if (!ok) file_refuse(r, FILE_READ_NO_MEMORY, ENOMEM);
    while (ok) {
        // Full except for the terminator's byte. With a limit of 10 and a 10-byte file, capacity
        // is 12: a read fetches 10 bytes, the next returns 0 and the loop ends. Had the file grown
        // to 11 or more, length would reach 11, and the test below stops the loop.
        if (length + 1 == capacity) {
            if ((uint64_t)length > limit) break;
            // Doubles until that could pass the limit, then goes straight to limit + 2. With a
            // limit of 100 and a file first seen at 30 bytes, capacity runs 32, 64, 102.
            const size_t grown = capacity - 1 > limit / 2 ? (size_t)limit + 2 : capacity * 2;
            // A failed realloc leaves the old block allocated, so `bytes` keeps it for the free
            // below.
            uint8_t *more = (uint8_t *)realloc(bytes, grown);
            if (!more) {
                ok = file_refuse(r, FILE_READ_NO_MEMORY, ENOMEM);
                break;
            }
            bytes = more;
            capacity = grown;
        }
        const ssize_t got = read(fd, bytes + length, capacity - 1 - length);
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = file_refuse(r, FILE_READ_FAILED, errno);
        } else if (got == 0) {
            break;
        } else {
            length += (size_t)got;
        }
    }
    close(fd);
    // Reached when the file grew during the read. The size reported is what was read so far, one
    // byte past the limit, not the file's full length.
    if (ok && (uint64_t)length > limit) {
        r->size = length;
        ok = file_refuse(r, FILE_READ_TOO_LARGE, EFBIG);
    }
    if (!ok) {
        free(bytes);
        return false;
    }
    // In bounds because each read stops one byte short of capacity.
    bytes[length] = 0;
    r->size = length;
    *data = bytes;
    *size = length;
    return true;
}

bool file_read_prefix(const char *path, uint8_t *buffer, size_t capacity, size_t *length,
                      FileReadResult *result) {
    FileReadResult scratch;
    FileReadResult *r = result ? result : &scratch;
    *length = 0;
    // The largest possible limit, so that size alone never refuses the file; folders and devices
    // still are.
    const int fd = file_open_regular(path, UINT64_MAX, r);
    if (fd < 0) return false;
    // Loops because one read may return less than asked. A zero capacity reads nothing and still
    // succeeds once the file has opened.
    while (*length < capacity) {
        const ssize_t got = read(fd, buffer + *length, capacity - *length);
        if (got < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return file_refuse(r, FILE_READ_FAILED, errno);
        }
        if (got == 0) break;
        *length += (size_t)got;
    }
    close(fd);
    return true;
}

void file_read_reason(const FileReadResult *r, char *out, size_t capacity) {
    if (!out || capacity == 0) return;
    // A null result is treated as FILE_READ_OK, so the cases that dereference r are reached only
    // with a real one.
    switch (r ? r->status : FILE_READ_OK) {
    case FILE_READ_OK: snprintf(out, capacity, "was read"); return;
    case FILE_READ_FOLDER: snprintf(out, capacity, "is a folder"); return;
    case FILE_READ_NOT_REGULAR: snprintf(out, capacity, "not a regular file"); return;
    case FILE_READ_TOO_LARGE:
        snprintf(out, capacity, "%llu bytes, more than the %llu such a file can be",
                 (unsigned long long)r->size, (unsigned long long)r->limit);
        return;
    case FILE_READ_NO_MEMORY:
        snprintf(out, capacity, "does not fit in memory (%llu bytes)", (unsigned long long)r->size);
        return;
    case FILE_READ_OPEN_FAILED:
    case FILE_READ_FAILED: system_error_text(r->error, out, capacity); return;
    }
}
