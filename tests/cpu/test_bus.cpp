/*
 * Stands in for the console behind the CPU: memory is one flat array, and interrupts and stalls
 * happen at cycle numbers a test has set. hw_cycle_start opens a log entry, and the read, write,
 * poll and finish calls that follow fill in that newest entry. test_bus_reset has to run before a
 * test sets its schedule, since it clears every schedule and hook.
 */
#include "tests/cpu/test_bus.h"

#include <stdio.h>
#include <string.h>

TestBus test_bus;

extern "C" {
uint32_t hw_dma_stalls;

void hw_cycle_start(uint16_t address, HwCycleKind kind) {
    // The counter moves on at once, so during a cycle it is already one ahead of `now`.
    const int64_t now = (int64_t)test_bus.cycle++;
    hw_dma_stalls = now == test_bus.stall_at ? 1 : 0;
    // The master clock samples the NMI input during the cycle's leading ticks.
    if (now == test_bus.nmi_rise) cpu_set_nmi_line(1);
    if (now == test_bus.nmi_fall) cpu_set_nmi_line(0);
    if (test_bus.recording) test_bus.log.push_back({address, (uint8_t)kind, 0, false, false});
}

void hw_cycle_finish(uint8_t last) {
    if (test_bus.recording && !test_bus.log.empty()) test_bus.log.back().last = last != 0;
}

uint8_t hw_read(uint16_t address) {
    uint8_t value = test_bus.memory[address];
    if (test_bus.read_hook) value = test_bus.read_hook(address, value);
    if (test_bus.recording && !test_bus.log.empty()) test_bus.log.back().value = value;
    return value;
}

// Neither the read hook nor the log sees this byte.
uint8_t hw_read_rom(uint16_t address, uint8_t byte) {
    (void)address;
    return byte;
}

void hw_write(uint16_t address, uint8_t value) {
    if (address < test_bus.rom_start) test_bus.memory[address] = value;
    if (test_bus.recording && !test_bus.log.empty()) test_bus.log.back().value = value;
}

bool hw_irq_line(void) {
    if (test_bus.recording && !test_bus.log.empty()) test_bus.log.back().polled = true;
    // Undoes the increment made in hw_cycle_start; irq_from 5 and irq_until 7 give a high line in
    // cycles 5 and 6.
    const int64_t now = (int64_t)test_bus.cycle - 1;
    return test_bus.irq_from >= 0 && now >= test_bus.irq_from && now < test_bus.irq_until;
}
}

void test_bus_reset(void) {
    memset(test_bus.memory, 0, sizeof test_bus.memory);
    // One past the highest 16-bit address, so no write is dropped.
    test_bus.rom_start = 0x10000;
    test_bus.cycle = 0;
    test_bus.recording = true;
    test_bus.log.clear();
    // No cycle has a negative number, so -1 means not scheduled.
    test_bus.irq_from = -1;
    test_bus.irq_until = -1;
    test_bus.nmi_rise = -1;
    test_bus.nmi_fall = -1;
    test_bus.stall_at = -1;
    test_bus.read_hook = nullptr;
    hw_dma_stalls = 0;
    memset(&cpu, 0, sizeof cpu);
    cpu.s = 0xFD;
    cyc_cpu_ram_read_policy = nullptr;
    cyc_cpu_rts_observer = nullptr;
    cyc_trace_enabled = 0;
}

void test_bus_poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) test_bus.memory[address++] = b;
}

std::string test_bus_take_log(void) {
    std::string text;
    for (const BusCycle &c : test_bus.log) {
        static const char letters[] = {'I', 'R', 'W', 'O'};
        char word[16];
        if (c.kind == HW_CYCLE_WRITE)
            snprintf(word, sizeof word, "W%04X=%02X", c.address, c.value);
        else
            snprintf(word, sizeof word, "%c%04X", letters[c.kind & 3], c.address);
        if (!text.empty()) text += ' ';
        text += word;
        if (c.polled) text += 'p';
        if (c.last) text += 'L';
    }
    test_bus.log.clear();
    return text;
}
