// The interpreter's own cost: a loop of common instructions running from RAM
// over the cheapest possible bus (a flat 64 KB array, nothing clocked), so
// that changes to the instruction paths can be measured apart from the chips.
#include <benchmark/benchmark.h>

#include <string.h>

#include "console/cpu.h"

namespace {
uint8_t memory[0x10000];
uint64_t cycles;
} // namespace

uint32_t hw_dma_stalls;
void hw_cycle_start(uint16_t, HwCycleKind) {
    cycles++;
}
void hw_cycle_finish(uint8_t) {}
uint8_t hw_read(uint16_t address) {
    return memory[address];
}
uint8_t hw_read_rom(uint16_t, uint8_t byte) {
    return byte;
}
void hw_write(uint16_t address, uint8_t value) {
    memory[address] = value;
}
bool hw_irq_line(void) {
    return false;
}

namespace {

// Loads, stores, ALU, read-modify-write, stack, a subroutine and branches in
// about the proportions of game code.
const uint8_t kProgram[] = {
    0xA2, 0x40,       // 0200 LDX #$40
    0xA0, 0x00,       // 0202 LDY #$00
    0xB5, 0x10,       // 0204 LDA $10,X
    0x7D, 0x00, 0x03, // 0206 ADC $0300,X
    0x91, 0x20,       // 0209 STA ($20),Y
    0xE6, 0x30,       // 020B INC $30
    0x48,             // 020D PHA
    0x0A,             // 020E ASL A
    0x68,             // 020F PLA
    0xC9, 0x80,       // 0210 CMP #$80
    0x90, 0x02,       // 0212 BCC $0216
    0x49, 0xFF,       // 0214 EOR #$FF
    0x20, 0x30, 0x02, // 0216 JSR $0230
    0xC8,             // 0219 INY
    0xCA,             // 021A DEX
    0xD0, 0xE7,       // 021B BNE $0204
    0x4C, 0x00, 0x02, // 021D JMP $0200
};
const uint8_t kSubroutine[] = {
    0xB1, 0x20, // 0230 LDA ($20),Y
    0x85, 0x31, // 0232 STA $31
    0x60,       // 0234 RTS
};

void BM_InterpreterRamMix(benchmark::State &state) {
    memset(memory, 0, sizeof memory);
    memcpy(memory + 0x0200, kProgram, sizeof kProgram);
    memcpy(memory + 0x0230, kSubroutine, sizeof kSubroutine);
    memory[0x20] = 0x00; // ($20) points at $0400
    memory[0x21] = 0x04;
    memset(&cpu, 0, sizeof cpu);
    cpu.s = 0xFD;
    cpu.pc = 0x0200;
    cycles = 0;

    const int kBatch = 1000;
    for (auto _ : state) {
        for (int n = 0; n < kBatch; n++) cpu_step();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["cycles/s"] = benchmark::Counter((double)cycles, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpreterRamMix);

} // namespace
