// Reading a small file whole without ever blocking on it: only a regular
// file is read (a FIFO or a device is refused before a byte is taken), and
// never more than a limit.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum BoundedReadStatus {
    BOUNDED_READ_OK = 0,          // the whole file is in the buffer
    BOUNDED_READ_CANNOT_OPEN = 1, // error tells why (ENOENT: no such file)
    BOUNDED_READ_NOT_REGULAR = 2,
    BOUNDED_READ_TOO_LARGE = 3, // the buffer is full and the file goes on
    BOUNDED_READ_FAILED = 4,    // a read failed; error tells why
};

struct BoundedRead {
    int status;         // BoundedReadStatus
    int error;          // the system error number, 0 when none
    size_t length;      // bytes in the buffer
    uint64_t file_size; // the size the file system gives (0 unless opened)
};

// Reads up to `capacity` bytes of `path` into `buffer`.
BoundedRead bounded_read(const char *path, void *buffer, size_t capacity);
// The whole file in a buffer of its own (the caller frees it; at least one
// byte is allocated), or null; a file larger than `limit` is refused as
// BOUNDED_READ_TOO_LARGE without reading it.
uint8_t *bounded_read_all(const char *path, size_t limit, BoundedRead *result);
