// The disk drive's block CRC reckoned bit by bit, apart from the console's
// own code (the fixtures and the tests check the console against it):
// reflected 0x8408 from 0 over the gap-end mark $80 and the block.
#pragma once

#include <stddef.h>
#include <stdint.h>

inline uint16_t independent_block_crc(const uint8_t *block, size_t length) {
    uint32_t c = 0;
    auto feed = [&](uint8_t b) {
        for (int i = 0; i < 8; i++) {
            const uint32_t bit = (c ^ (b >> i)) & 1;
            c >>= 1;
            if (bit) c ^= 0x8408;
        }
    };
    feed(0x80);
    for (size_t i = 0; i < length; i++) feed(block[i]);
    return (uint16_t)c;
}
