// Checksums of game files held in memory: CRC-32, SHA-256 and SHA-1, and the
// hex form of a SHA-1 digest. Pure functions over caller buffers.
#pragma once

#include <stddef.h>
#include <stdint.h>

// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, initial value and
// final XOR 0xFFFFFFFF).
uint32_t crc32_compute(const uint8_t *data, size_t size);
void sha256_compute(const uint8_t *data, size_t size, uint8_t out[32]);
void sha1_compute(const uint8_t *data, size_t size, uint8_t out[20]);
// 40 lower-case hex digits and a terminating zero.
void sha1_hex(const uint8_t digest[20], char out[41]);
// Lower-case hex digits of `size` bytes and a terminating zero.
void zel_hex_lower(const uint8_t *bytes, size_t size, char *out);
