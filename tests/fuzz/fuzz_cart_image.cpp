#include "tests/fuzz/fuzz_cart_image.h"

#include "console/cart.h"
#include "console/mapper.h"

std::vector<uint8_t> fuzz_cart_image(const uint8_t *choice, size_t size) {
    auto byte = [&](size_t i) -> uint8_t { return i < size ? choice[i] : 0; };
    const uint16_t mapper = (uint16_t)mapper_boards[byte(0) % mapper_board_count].mapper;
    const uint8_t flags = byte(1), sizes = byte(2);
    const uint32_t prg_units = 1u << (sizes & 7);        // 16 KB units: 16 KB to 2 MB
    const uint32_t chr_units = (sizes >> 3) & 7;        // 8 KB units, 0 = CHR RAM
    const uint32_t chr_bytes = chr_units ? 8192u << (chr_units - 1) : 0;
    std::vector<uint8_t> image(16 + (size_t)prg_units * 16384 + chr_bytes, 0xEA);
    uint8_t *h = image.data();
    h[0] = 'N', h[1] = 'E', h[2] = 'S', h[3] = 0x1A;
    h[4] = (uint8_t)prg_units;
    h[5] = (uint8_t)(chr_bytes / 8192);
    h[6] = (uint8_t)(((mapper & 0x0F) << 4) | (flags & 0x0B)); // mirroring, battery, four-screen
    h[7] = (uint8_t)((mapper & 0xF0) | 0x08);                   // NES 2.0
    h[8] = (uint8_t)(((flags >> 4) << 4) | ((mapper >> 8) & 0x0F)); // submapper
    h[9] = 0;
    h[10] = (uint8_t)((flags & 0x02) ? 0x70 : 0x07); // 8 KB of work RAM, battery-backed or not
    h[11] = chr_bytes ? 0 : 0x07;                     // 8 KB of CHR RAM when no CHR ROM
    uint8_t *prg = h + 16;
    const size_t prg_bytes = (size_t)prg_units * 16384;
    // Every 16 KB bank ends with a jump back to $8000 and the vectors there.
    for (size_t bank = 0; bank < prg_bytes; bank += 16384) {
        uint8_t *end = prg + bank + 16384;
        end[-9] = 0x4C, end[-8] = 0x00, end[-7] = 0x80; // JMP $8000
        end[-6] = 0x00, end[-5] = 0x80;                   // NMI
        end[-4] = 0x00, end[-3] = 0x80;                   // reset
        end[-2] = 0x00, end[-1] = 0x80;                   // IRQ
    }
    for (size_t i = 0; i < chr_bytes; i++) prg[prg_bytes + i] = (uint8_t)(i * 7 + (i >> 8));
    return image;
}
