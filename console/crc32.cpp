/*
 * Folds bytes into a CRC-32 through a table built at compile time, one lookup per byte, undoing
 * and redoing the final inversion so that calls can be chained.
 */
#include "console/crc32.h"

namespace {

struct Crc32Table {
    uint32_t entry[256];
    constexpr Crc32Table() : entry() {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; bit++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            entry[i] = c;
        }
    }
};

constexpr Crc32Table crc32_table;

} // namespace

uint32_t crc32_update(uint32_t crc, const uint8_t *bytes, uint32_t length) {
    uint32_t c = ~crc;
    for (uint32_t i = 0; i < length; i++) c = crc32_table.entry[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}
