// A bus for the CPU tests: 64 KB of flat memory behind the hw_* entries that
// records every cycle, with an IRQ line, NMI edges and DMA stalls scheduled
// by cycle number (cycle 0 is the first hw_cycle_start after test_bus_reset).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "console/cpu.h"

struct BusCycle {
    uint16_t address;
    uint8_t kind; // HwCycleKind
    uint8_t value;
    bool polled; // the IRQ line was sampled by a poll in this cycle
    bool last;
};

struct TestBus {
    uint8_t memory[0x10000];
    uint32_t rom_start; // writes at or above this address are dropped
    uint64_t cycle;     // cycles started so far
    bool recording;     // append each cycle to `log`
    std::vector<BusCycle> log;
    // The IRQ line is high in cycles [irq_from, irq_until).
    int64_t irq_from, irq_until;
    // The NMI line rises at nmi_rise and falls at nmi_fall (before the poll).
    int64_t nmi_rise, nmi_fall;
    int64_t stall_at; // hw_dma_stalls is 1 in this cycle
    // When set, what a read returns in place of the memory byte.
    uint8_t (*read_hook)(uint16_t address, uint8_t value);
};

extern TestBus test_bus;

// Clears memory, schedules, the log and the cycle count (recording on) and
// puts the CPU in a plain running state: registers 0, S = $FD, flags clear.
void test_bus_reset(void);
// Copies bytes into memory.
void test_bus_poke(uint16_t address, std::initializer_list<uint8_t> bytes);
// The log as text: one word per cycle, "O" opcode fetch, "R" read, "W" write
// with "=VV", "I" idle, then "p" when the cycle polled the IRQ line and "L"
// when it was an instruction's last cycle. Clears the log.
std::string test_bus_take_log(void);
