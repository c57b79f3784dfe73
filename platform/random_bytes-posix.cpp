// getrandom(2): the kernel's generator, blocking only until it is seeded once
// after boot.
#include "platform/random_bytes.h"

#include <errno.h>
#include <sys/random.h>

int random_bytes(void *out, size_t size) {
    unsigned char *at = (unsigned char *)out;
    while (size > 0) {
        const ssize_t got = getrandom(at, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        at += got;
        size -= (size_t)got;
    }
    return 0;
}
