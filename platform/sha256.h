// SHA-256 through the platform's hash provider.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum { SHA256_DIGEST_BYTES = 32 };

// One running hash. Zero-initialise it; sha256_close may be called in any
// state, also after a failed sha256_open.
struct Sha256Context {
    void *provider_state;
};

bool sha256_open(Sha256Context *context);
bool sha256_update(Sha256Context *context, const void *data, size_t size);
bool sha256_finish(Sha256Context *context, uint8_t digest[SHA256_DIGEST_BYTES]);
void sha256_close(Sha256Context *context);

enum Sha256FileStatus {
    SHA256_FILE_OK = 0,
    SHA256_FILE_NOT_OPENED,  // no regular file that can be opened for reading; error set
                             // (EISDIR for a folder, EINVAL for a device or FIFO)
    SHA256_FILE_HASH_FAILED, // the hash provider failed
    SHA256_FILE_READ_FAILED, // a read failed part-way; error set
};

// Hashes a whole file, read sequentially in chunks of 65,536 bytes. `error`
// receives the system error number of a failed open or read (0 otherwise).
Sha256FileStatus sha256_file(const char *path, uint8_t digest[SHA256_DIGEST_BYTES], int *error);

// The digest as 64 lowercase hexadecimal digits and a terminating zero.
void sha256_hex(const uint8_t digest[SHA256_DIGEST_BYTES], char out[2 * SHA256_DIGEST_BYTES + 1]);
