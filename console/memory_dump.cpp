// The memory hash and the memory dump: the console's memories and picture,
// folded into one value or written out as text, for comparing runs.
#include "console/machine.h"
#include "console/ppu.h"
#include "console/trace.h"

namespace {

constexpr uint32_t FRAME_WIDTH = 256, FRAME_LINES = 240;
constexpr uint32_t OAM_BYTES = 256, PALETTE_BYTES = 32;

// A region of the console's memory as the hash and the dump see it.
struct MemoryRegion {
    const char *name;
    const uint8_t *bytes;
    uint32_t size;
};

// The byte regions in hash and dump order; an absent CHR RAM or work RAM
// has size 0.
void memory_regions(MemoryRegion regions[4]) {
    uint32_t ciram_size = 0, chr_size = 0, wram_size = 0;
    const uint8_t *ciram = hw_ciram(&ciram_size);
    const uint8_t *chr = hw_chr_ram(&chr_size);
    const uint8_t *wram = hw_prg_ram(&wram_size);
    regions[0] = {"ram", hw.ram, sizeof hw.ram};
    regions[1] = {"ciram", ciram, ciram ? ciram_size : 0};
    regions[2] = {"chr_ram", chr, chr ? chr_size : 0};
    regions[3] = {"wram", wram, wram ? wram_size : 0};
}

void dump_rows(FILE *out, const char *name, const uint8_t *bytes, uint32_t size, uint8_t mask) {
    for (uint32_t row = 0; row < size; row += 32) {
        fprintf(out, "%s %04X:", name, row);
        for (uint32_t i = row; i < row + 32 && i < size; i++)
            fprintf(out, " %02X", bytes[i] & mask);
        fputc('\n', out);
    }
}

} // namespace

uint64_t memory_hash(void) {
    MemoryRegion regions[4];
    memory_regions(regions);
    uint64_t h = hash_combine(hw.cycles, hash_bytes(regions[0].bytes, regions[0].size));
    h = hash_combine(h, hash_bytes(regions[1].bytes, regions[1].size));

    // OAM then palette RAM as one sequence, each byte as six bits.
    const uint8_t *oam = ppu_oam();
    const uint8_t *palette = ppu_palette_ram();
    uint64_t sprites = 0;
    for (uint32_t i = 0; i < OAM_BYTES; i++) sprites = sprites * 131 + (oam[i] & 0x3F);
    for (uint32_t i = 0; i < PALETTE_BYTES; i++) sprites = sprites * 131 + (palette[i] & 0x3F);
    h = hash_combine(h, sprites);

    for (int r = 2; r < 4; r++)
        if (regions[r].size) h = hash_combine(h, hash_bytes(regions[r].bytes, regions[r].size));

    const uint16_t *frame = ppu_frame();
    uint64_t picture = 0;
    for (uint32_t i = 0; i < FRAME_WIDTH * FRAME_LINES; i++) picture = picture * 131 + frame[i];
    return hash_combine(h, picture);
}

void memory_dump_write(FILE *out) {
    if (!out) return;
    MemoryRegion regions[4];
    memory_regions(regions);
    fprintf(out, "cycles %llu\n", (unsigned long long)hw.cycles);
    dump_rows(out, regions[0].name, regions[0].bytes, regions[0].size, 0xFF);
    dump_rows(out, regions[1].name, regions[1].bytes, regions[1].size, 0xFF);
    dump_rows(out, "oam", ppu_oam(), OAM_BYTES, 0xFF);
    dump_rows(out, "palette", ppu_palette_ram(), PALETTE_BYTES, 0x3F);
    for (int r = 2; r < 4; r++)
        if (regions[r].size)
            dump_rows(out, regions[r].name, regions[r].bytes, regions[r].size, 0xFF);
    const uint16_t *frame = ppu_frame();
    for (uint32_t line = 0; line < FRAME_LINES; line++) {
        fprintf(out, "frame %3d:", (int)line);
        for (uint32_t x = 0; x < FRAME_WIDTH; x++)
            fprintf(out, " %03X", frame[line * FRAME_WIDTH + x]);
        fputc('\n', out);
    }
}
