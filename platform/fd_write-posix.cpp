/*
 * Loops on write until nothing is left; after false, part of the bytes may already have gone out.
 */
#include "platform/fd_write.h"

#include <errno.h>
#include <unistd.h>

bool fd_write_all(int fd, const void *bytes, size_t size) {
    const char *p = (const char *)bytes;
    while (size) {
        ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= (size_t)n;
    }
    return true;
}
