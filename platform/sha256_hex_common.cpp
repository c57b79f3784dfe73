#include "platform/sha256.h"

void sha256_hex(const uint8_t digest[SHA256_DIGEST_BYTES], char out[2 * SHA256_DIGEST_BYTES + 1]) {
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < SHA256_DIGEST_BYTES; i++) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
    out[2 * SHA256_DIGEST_BYTES] = 0;
}
