#include "platform/sha256.h"
#include "platform/file_read.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

bool sha256_open(Sha256Context *context) {
    EVP_MD_CTX *md = EVP_MD_CTX_new();
    context->provider_state = md;
    return md && EVP_DigestInit_ex(md, EVP_sha256(), nullptr) == 1;
}

bool sha256_update(Sha256Context *context, const void *data, size_t size) {
    EVP_MD_CTX *md = (EVP_MD_CTX *)context->provider_state;
    return md && EVP_DigestUpdate(md, data, size) == 1;
}

bool sha256_finish(Sha256Context *context, uint8_t digest[SHA256_DIGEST_BYTES]) {
    EVP_MD_CTX *md = (EVP_MD_CTX *)context->provider_state;
    unsigned int length = 0;
    return md && EVP_DigestFinal_ex(md, digest, &length) == 1 && length == SHA256_DIGEST_BYTES;
}

void sha256_close(Sha256Context *context) {
    EVP_MD_CTX_free((EVP_MD_CTX *)context->provider_state);
    context->provider_state = nullptr;
}

namespace {

// Closes the file and the hash on every way out.
struct FileHash {
    int fd = -1;
    Sha256Context hash = {};
    ~FileHash() {
        sha256_close(&hash);
        if (fd >= 0) close(fd);
    }
};

} // namespace

Sha256FileStatus sha256_file(const char *path, uint8_t digest[SHA256_DIGEST_BYTES], int *error) {
    *error = 0;
    FileHash state;
    // Only a regular file is hashed, and its open never blocks: a FIFO or
    // an endless device would hold the caller for ever.
    FileReadResult opened;
    state.fd = file_open_regular(path, UINT64_MAX, &opened);
    if (state.fd < 0) {
        *error = opened.error;
        return SHA256_FILE_NOT_OPENED;
    }
    posix_fadvise(state.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (!sha256_open(&state.hash)) return SHA256_FILE_HASH_FAILED;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t got = read(state.fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            return SHA256_FILE_READ_FAILED;
        }
        if (got == 0) break;
        if (!sha256_update(&state.hash, chunk, (size_t)got)) return SHA256_FILE_HASH_FAILED;
    }
    if (!sha256_finish(&state.hash, digest)) return SHA256_FILE_HASH_FAILED;
    return SHA256_FILE_OK;
}
