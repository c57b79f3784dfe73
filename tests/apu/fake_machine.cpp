/*
 * Steps the sound processor through whole CPU cycles. Each read, write or idle passes through
 * start, which samples the IRQ and spends the stolen DMA cycles, then makes its access if it has
 * one, then calls end_of_cycle, which steps the APU. The globals hw and hw_dma_stalls are shared
 * with the console code and the tests. Log entries come in through the trace hook, so power_on,
 * which installs it, has to run before anything else.
 */
#include "fake_machine.h"

#include <stdio.h>
#include <string.h>

#include "console/apu.h"
#include "console/apu_state.h"
#include "console/bus.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "console/trace.h"

HwState hw;
RegionState region;
ExtraScanlineState extra_scanlines;
uint32_t hw_dma_stalls;

namespace fake {
uint8_t memory[65536];
bool board_irq;
double expansion_audio;
bool has_expansion_audio;
bool sound_chip;
std::vector<Cycle> log;
bool logging;
void (*before_stolen_cycle)(uint32_t stolen);
} // namespace fake

bool mapper_irq_line(void) {
    return fake::board_irq;
}
double mapper_audio_sample(void) {
    return fake::expansion_audio;
}
bool board_has_sound_chip(void) {
    return fake::sound_chip;
}
bool board_has_expansion_audio(void) {
    return fake::has_expansion_audio;
}
double hw_cpu_clock(void) {
    return region.pal ? 1662607.03125 : 1789772.6666666667;
}

namespace {

void note_cycle(const CycTraceCycle *c) {
    if (!fake::logging) return;
    char kind = (char)c->kind;
    // Adding 32 lowers an ASCII letter, so a DMA read logged as 'R' (82) becomes 'r' (114).
    if (c->dma) kind = c->halt ? 'H' : (char)(kind + 32);
    fake::log.push_back({hw.cycles, kind, c->address, c->value});
}

// Ticks 1-11 of a CPU cycle: only the IRQ sample matters here.
void ticks(void) {
    // hw.tick is 1 whenever a cycle starts, so the IRQ is sampled once per cycle, stolen cycles
    // included.
    if (hw.tick <= 4) apu_irq_update();
    hw.tick = 0;
}

void end_of_cycle(uint8_t last) {
    dmc_abort_settle();
    trace_bus_cycle(last, hw.data_bus);
    hw.cycles += 1;
    apu_cycle(); // tick 0 of the next cycle
    hw.tick = 1;
}

void start(uint16_t address, HwCycleKind kind) {
    hw.cpu_addr = address;
    hw.cpu_reading = kind == HW_CYCLE_READ || kind == HW_CYCLE_OPCODE;
    hw_dma_stalls = 0;
    ticks();
    // The request is asked for again after each stolen cycle, because dma_cycle moves the transfer
    // on. The hook sees the count before the increment, so 0 for the first stolen cycle.
    while (dma_halt_wanted()) {
        if (fake::before_stolen_cycle) fake::before_stolen_cycle(hw_dma_stalls);
        dma_cycle();
        end_of_cycle(0);
        hw_dma_stalls += 1;
        ticks();
    }
}

} // namespace

uint8_t hw_read(uint16_t a) {
    hw.data_driven = 0;
    uint8_t byte = hw.data_bus;
    if (a < 0x2000 || a >= 0x8000) {
        byte = fake::memory[a < 0x2000 ? (a & 0x7FF) : a];
        hw.data_bus = byte;
        hw.data_driven = 1;
    }
    // Register decoding depends on the CPU's halted address, not only on a: with the CPU halted at
    // $4000-$401F, a DMA read of $C016 also reaches register $16.
    if (hw.cpu_addr >= 0x4000 && hw.cpu_addr <= 0x401F && (a < 0x2000 || a >= 0x4000)) {
        const int reg = a & 0x1F;
        if (reg == 0x15) {
            // Returning here leaves hw.internal_bus untouched by a status read.
            byte = apu_status_read();
            trace_note_access(a, byte, 0);
            return byte;
        }
        if (reg == 0x16 || reg == 0x17) {
            // The top three bits keep the value already on the bus: $40 there and 1 from the port
            // give $41.
            const uint8_t v = (uint8_t)((byte & 0xE0) | apu_port_read(reg - 0x16));
            if (dma_port_read_conflict())
                byte = hw.data_bus;
            else
                hw.data_bus = byte = v;
        }
    }
    hw.internal_bus = byte;
    trace_note_access(a, byte, 0);
    return byte;
}

void hw_bus_write_dma(uint16_t a, uint8_t value) {
    trace_note_access(a, value, 1);
    if (a >= 0x4000 && a <= 0x4017)
        apu_write(a, value);
    else if (a < 0x2000)
        fake::memory[a & 0x7FF] = value;
    else if (a >= 0x2000 && a < 0x4000)
        fake::memory[0x2000 | (a & 7)] = value;
    hw.data_bus = hw.internal_bus = value;
}

namespace fake {

// The memory array is not cleared, so a test that depends on its contents fills it after this
// call. The closing apu_cycle is tick 0 of the first cycle, which end_of_cycle does for later
// ones.
void power_on(bool pal) {
    memset(&hw, 0, sizeof hw);
    memset(&region, 0, sizeof region);
    memset(&extra_scanlines, 0, sizeof extra_scanlines);
    region.pal = pal ? 1 : 0;
    board_irq = false;
    expansion_audio = 0.0;
    log.clear();
    logging = false;
    before_stolen_cycle = nullptr;
    cyc_trace_enabled = 1;
    cyc_trace_file = nullptr;
    cyc_trace_cycle_hook = note_cycle;
    apu_power_on();
    apu_cycle();
    hw.tick = 1;
}

uint8_t read(uint16_t address) {
    start(address, HW_CYCLE_READ);
    const uint8_t v = hw_read(address);
    end_of_cycle(0);
    return v;
}

void write(uint16_t address, uint8_t value) {
    start(address, HW_CYCLE_WRITE);
    hw_bus_write_dma(address, value);
    end_of_cycle(0);
}

void idle(void) {
    start(hw.cpu_addr, HW_CYCLE_IDLE);
    end_of_cycle(0);
}

void run(uint64_t n) {
    for (uint64_t i = 0; i < n; i++) read(0x0000);
}

void pend_dmc_fetch(uint16_t address, uint16_t bytes) {
    apu.dmc_enable = apu.dmc_playing = 1;
    apu.dmc_bytes = bytes;
    apu.dmc_addr = address;
    apu.dmc_dma = apu.dmc_dma_halt = 1;
}

uint32_t stalls(void) {
    return hw_dma_stalls;
}

std::string log_text(void) {
    std::string out;
    char line[32];
    for (const Cycle &c : log) {
        if (c.kind == 'H')
            snprintf(line, sizeof line, "H %04X\n", c.address);
        else
            snprintf(line, sizeof line, "%c %04X %02X\n", c.kind, c.address, c.value);
        out += line;
    }
    return out;
}

} // namespace fake
