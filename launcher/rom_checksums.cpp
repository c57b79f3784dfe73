// The two hashes follow the standard's block functions and final-block rule:
// a 0x80 byte, zeros, and the message length in bits as a 64-bit big-endian
// number, in one or two final blocks. Digests are written big-endian.
#include "launcher/rom_checksums.h"

#include <string.h>

#include "console/cart.h"

namespace {

// `n` must be 1 to 31: with 0 or 32 one of the shifts would be by the full width, which is
// undefined.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline uint32_t load_be32(const uint8_t *p) {
    // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would
    // overflow when shifted by 24. Bytes 12 34 56 78 give 0x12345678.
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

inline void store_be32(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

// Mixes one 64-byte block into the state in place. The state has eight words for SHA-256 and five
// for SHA-1, and must match the function passed.
typedef void (*BlockFn)(uint32_t *state, const uint8_t *block);

// Feeds the whole message and its padding to the block function.
void hash_message(const uint8_t *data, size_t size, uint32_t *state, BlockFn block) {
    // Rounds down to full blocks: 130 bytes give 128 here and a rest of 2.
    size_t whole = size / 64 * 64;
    for (size_t at = 0; at < whole; at += 64) block(state, data + at);
    uint8_t tail[128] = {};
    size_t rest = size - whole;
    // The test also keeps a null `data` of size 0 away from memcpy.
    if (rest) memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    // The 0x80 byte and the length need nine bytes. A rest of 55 just fills 64, while 56 needs a
    // second block.
    size_t tail_size = rest < 56 ? 64 : 128;
    uint64_t bits = (uint64_t)size * 8;
    // Writes the length backwards from the last byte: a 3-byte message is 24 bits, so tail[63]
    // becomes 0x18 and the seven bytes before it 0.
    for (int i = 0; i < 8; i++) tail[tail_size - 1 - i] = (uint8_t)(bits >> (8 * i));
    block(state, tail);
    if (tail_size == 128) block(state, tail + 64);
}

// One constant per round, indexed by the round number in sha256_block. Changing a value or the
// order gives different digests.
const uint32_t kSha256Rounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

void sha256_block(uint32_t *h, const uint8_t *block) {
    uint32_t w[64];
    for (int i = 0; i < 16; i++) w[i] = load_be32(block + 4 * i);
    // Each new word depends on words up to 16 places back, so the schedule has to be filled in
    // rising order.
    for (int i = 16; i < 64; i++) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // `k` is the eighth working variable here, not a round constant as in sha1_block.
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; i++) {
        uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        uint32_t choose = (e & f) ^ (~e & g);
        uint32_t t1 = k + s1 + choose + kSha256Rounds[i] + w[i];
        uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        uint32_t t2 = s0 + majority;
        // The variables move down one place, last first, so that each takes its neighbour's old
        // value. `t1` and `t2` must be ready before this starts.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding to the old state chains the blocks. The sums are meant to wrap modulo 2^32, which
    // uint32_t guarantees.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

void sha1_block(uint32_t *h, const uint8_t *block) {
    uint32_t w[80];
    for (int i = 0; i < 16; i++) w[i] = load_be32(block + 4 * i);
    for (int i = 16; i < 80; i++) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; i++) {
        uint32_t f, k;
        // Four phases of 20 rounds, each with its own mixing function and constant: round 19 is in
        // the first, round 20 in the second.
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        // `t` is taken from the old values before the shift below overwrites them.
        uint32_t t = rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = t;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

} // namespace

uint32_t crc32_compute(const uint8_t *data, size_t size) {
    // The console's CRC-32 takes 32-bit lengths: larger buffers go in parts.
    uint32_t crc = 0;
    // Each part continues from the previous result, so the split does not change the checksum: 2.5
    // GiB goes as 1, 1 and 0.5 GiB. An empty buffer gives 0.
    while (size) {
        uint32_t part = size > 0x40000000u ? 0x40000000u : (uint32_t)size;
        crc = crc32_update(crc, data, part);
        data += part;
        size -= part;
    }
    return crc;
}

void sha256_compute(const uint8_t *data, size_t size, uint8_t out[32]) {
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // `h` starts as the standard's initial state and is fresh on each call, so calls share
    // nothing.
    hash_message(data, size, h, sha256_block);
    for (int i = 0; i < 8; i++) store_be32(out + 4 * i, h[i]);
}

void sha1_compute(const uint8_t *data, size_t size, uint8_t out[20]) {
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    hash_message(data, size, h, sha1_block);
    for (int i = 0; i < 5; i++) store_be32(out + 4 * i, h[i]);
}

// `out` needs 2 * size + 1 bytes. The high half of a byte comes first, so 0xAF becomes "af", and
// size 0 gives an empty string.
void zel_hex_lower(const uint8_t *bytes, size_t size, char *out) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < size; i++) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    out[2 * size] = 0;
}

void sha1_hex(const uint8_t digest[20], char out[41]) { zel_hex_lower(digest, 20, out); }
