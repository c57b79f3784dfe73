#include "platform/bounded_read.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens without blocking (a FIFO would wait for a writer) and checks that
// the entry is a regular file; -1 with the result's status set otherwise.
int open_regular(const char *path, BoundedRead *result) {
    *result = {};
    if (!path || !path[0]) {
        result->status = BOUNDED_READ_CANNOT_OPEN;
        result->error = ENOENT;
        return -1;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result->status = BOUNDED_READ_CANNOT_OPEN;
        result->error = errno;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result->status = BOUNDED_READ_NOT_REGULAR;
        result->error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return -1;
    }
    result->file_size = (uint64_t)info.st_size;
    return fd;
}

// Fills up to capacity bytes; one more byte is tried to tell a full buffer
// from a file that goes on.
void read_into(int fd, uint8_t *buffer, size_t capacity, BoundedRead *result) {
    size_t length = 0;
    for (;;) {
        uint8_t extra;
        uint8_t *to = length < capacity ? buffer + length : &extra;
        const size_t want = length < capacity ? capacity - length : 1;
        const ssize_t got = read(fd, to, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            result->status = BOUNDED_READ_FAILED;
            result->error = errno;
            break;
        }
        if (got == 0) {
            result->status = BOUNDED_READ_OK;
            break;
        }
        if (to == &extra) {
            result->status = BOUNDED_READ_TOO_LARGE;
            break;
        }
        length += (size_t)got;
    }
    result->length = length;
}

} // namespace

BoundedRead bounded_read(const char *path, void *buffer, size_t capacity) {
    BoundedRead result;
    const int fd = open_regular(path, &result);
    if (fd < 0) return result;
    read_into(fd, (uint8_t *)buffer, capacity, &result);
    close(fd);
    return result;
}

uint8_t *bounded_read_all(const char *path, size_t limit, BoundedRead *result) {
    BoundedRead local;
    BoundedRead *r = result ? result : &local;
    const int fd = open_regular(path, r);
    if (fd < 0) return nullptr;
    if (r->file_size > limit) {
        r->status = BOUNDED_READ_TOO_LARGE;
        close(fd);
        return nullptr;
    }
    // The file may grow while it is read: the buffer holds the limit at most.
    const size_t capacity = (size_t)r->file_size;
    uint8_t *bytes = (uint8_t *)malloc(capacity ? capacity : 1);
    if (!bytes) {
        r->status = BOUNDED_READ_FAILED;
        r->error = ENOMEM;
        close(fd);
        return nullptr;
    }
    read_into(fd, bytes, capacity, r);
    close(fd);
    if (r->status != BOUNDED_READ_OK) {
        free(bytes);
        return nullptr;
    }
    return bytes;
}
