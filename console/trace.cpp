// The running bus-cycle trace: every traced CPU cycle and instruction folds
// into cyc_trace_hash, and while a trace file is open each one writes a line.
// Beside it, the memory hash and dump over the console's memories and picture.
#include "console/trace.h"

#include "console/machine.h"
#include "console/ppu.h"

extern "C" {
uint8_t cyc_trace_enabled;
void *cyc_trace_file;
uint64_t cyc_trace_hash;
uint32_t cyc_trace_cycle;
void (*cyc_trace_cycle_hook)(const CycTraceCycle *cycle);
}

// The access noted for the current cycle; only the first one counts.
static struct {
    uint8_t recorded;
    uint8_t is_write;
    uint8_t dma;
    uint8_t halt;
    uint16_t address;
    uint8_t value;
} pending;

uint64_t hash_bytes(const uint8_t *bytes, uint32_t count) {
    uint64_t h = 0;
    for (uint32_t i = 0; i < count; i++) h = h * 131 + bytes[i];
    return h;
}

void trace_note_access(uint16_t address, uint8_t value, uint8_t is_write) {
    if (pending.recorded) return;
    pending.recorded = 1;
    pending.is_write = is_write;
    pending.address = address;
    pending.value = value;
}

void trace_note_dma(uint8_t halt) {
    pending.dma = 1;
    pending.halt = halt;
}

void trace_bus_cycle(uint8_t last, uint8_t data_bus) {
    const bool halt_cycle = pending.dma && pending.halt;
    char letter = !pending.recorded ? '-' : pending.is_write ? 'W' : 'R';
    if (pending.dma && !halt_cycle) letter = (char)(letter + 32); // r, w, and M for '-'

    if (cyc_trace_cycle_hook) {
        CycTraceCycle record;
        record.cycle = cyc_trace_cycle;
        record.address = pending.address;
        record.value = pending.value;
        record.data_bus = data_bus;
        record.kind = (uint8_t)(!pending.recorded ? '-' : pending.is_write ? 'W' : 'R');
        record.dma = pending.dma;
        record.halt = pending.halt;
        record.last = last;
        cyc_trace_cycle_hook(&record);
    }

    uint64_t value;
    if (halt_cycle) {
        value = 1ull << 49;
    } else {
        value = (uint64_t)(uint8_t)letter << 40 | (uint64_t)pending.address << 16 |
                (uint64_t)pending.value << 8 | data_bus;
        if (!pending.dma) value += (uint64_t)(last ? 1 : 0) << 48;
    }
    cyc_trace_hash = hash_combine(cyc_trace_hash, value);

    if (cyc_trace_file) {
        FILE *out = (FILE *)cyc_trace_file;
        if (halt_cycle)
            fprintf(out, "%u H (%04X)\n", cyc_trace_cycle, pending.address);
        else
            fprintf(out, "%u %c %04X %02X db=%02X%s\n", cyc_trace_cycle, letter, pending.address,
                    pending.value, data_bus, (!pending.dma && last) ? " done" : "");
    }

    cyc_trace_cycle += 1;
    pending = {};
}

extern "C" void cyc_trace_instruction(uint16_t pc, uint8_t a, uint8_t x, uint8_t y, uint8_t s,
                                      uint8_t p) {
    const uint64_t registers = 1ull << 48 | (uint64_t)pc << 32 | (uint64_t)a << 24 |
                               (uint64_t)x << 16 | (uint64_t)y << 8 | s;
    cyc_trace_hash = hash_combine(cyc_trace_hash, registers);
    cyc_trace_hash = hash_combine(cyc_trace_hash, p);
    if (cyc_trace_file)
        fprintf((FILE *)cyc_trace_file, "%u INSN PC=%04X A=%02X X=%02X Y=%02X S=%02X P=%02X\n",
                cyc_trace_cycle, pc, a, x, y, s, p);
}

// ---- memory hash and dump ----------------------------------------------------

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
        for (uint32_t i = row; i < row + 32 && i < size; i++) fprintf(out, " %02X", bytes[i] & mask);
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
        if (regions[r].size) dump_rows(out, regions[r].name, regions[r].bytes, regions[r].size, 0xFF);
    const uint16_t *frame = ppu_frame();
    for (uint32_t line = 0; line < FRAME_LINES; line++) {
        fprintf(out, "frame %3d:", (int)line);
        for (uint32_t x = 0; x < FRAME_WIDTH; x++) fprintf(out, " %03X", frame[line * FRAME_WIDTH + x]);
        fputc('\n', out);
    }
}
