// The running bus-cycle trace: every traced CPU cycle and instruction folds
// into cyc_trace_hash, and while a trace file is open each one writes a line.
#include "console/trace.h"

extern "C" {
// Gathers what happens on the bus during one CPU cycle and folds it into a running 64-bit hash.
// The note functions fill a single pending record, and trace_bus_cycle then packs that record,
// hands it to the hook if one is set, updates the hash, writes the optional text line and clears
// the record. Instructions add the registers to the same hash, so the order of calls is part of
// the result.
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
    // Arithmetic wraps modulo 2^64. The bytes 1, 2 give 1 * 131 + 2 = 133.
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

    // The hook sees the cycle number before it advances. Its record lives on this stack frame, so
    // the pointer is good only during the call; kind stays upper case for DMA, which has a flag of
    // its own.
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
        // A halt cycle hashes as this one bit, so its address and data bus do not affect the hash.
        value = 1ull << 49;
    } else {
        // Letter in bits 40-47, address in 16-31, value in 8-15, data bus in 0-7. A read of $A9 at
        // $8000 with $A9 on the bus packs to 0x52008000A9A9; bit 48 is added on an instruction's
        // last cycle, but not for DMA.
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
    // Without this reset the next cycle would keep the old access, since trace_note_access ignores
    // all but the first.
    pending = {};
}

extern "C" void cyc_trace_instruction(uint16_t pc, uint8_t a, uint8_t x, uint8_t y, uint8_t s,
                                      uint8_t p) {
    // PC, A, X, Y and S fill bits 0-47 below a marker at bit 48; P is folded in separately.
    const uint64_t registers = 1ull << 48 | (uint64_t)pc << 32 | (uint64_t)a << 24 |
                               (uint64_t)x << 16 | (uint64_t)y << 8 | s;
    cyc_trace_hash = hash_combine(cyc_trace_hash, registers);
    cyc_trace_hash = hash_combine(cyc_trace_hash, p);
    if (cyc_trace_file)
        fprintf((FILE *)cyc_trace_file, "%u INSN PC=%04X A=%02X X=%02X Y=%02X S=%02X P=%02X\n",
                cyc_trace_cycle, pc, a, x, y, s, p);
}
