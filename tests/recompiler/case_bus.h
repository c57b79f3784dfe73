// A recording bus for running the same instruction on the interpreter and
// on compiled code: flat memory below $8000, the case image's banks above,
// every cycle logged, and the IRQ line, an NMI edge and a DMA stall
// scheduled by cycle number (cycle 0 is the first after case_bus_reset).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "console/host_interface.h"

struct CaseCycle {
    uint16_t address;
    uint8_t kind; // HwCycleKind
    uint8_t value;
    bool polled; // the IRQ line was looked at before the access
    bool last;
    bool operator==(const CaseCycle &) const = default;
};

struct CaseBus {
    uint8_t low[0x8000];  // RAM and everything below the cartridge's ROM
    uint32_t bank_at[8];  // the 4 KB bank mapped at each page of $8000-$FFFF
    uint64_t cycle;
    std::vector<CaseCycle> log;
    int64_t irq_from;     // the IRQ line is high from this cycle on (-1: never)
    int64_t nmi_rise;     // the NMI line rises in this cycle (-1: never)
    int64_t stall_at;     // DMA steals one cycle inside this cycle's start
    int64_t frame_done_at; // hw_frame_done is set at the end of this cycle
    int rom_mismatches;   // hw_read_rom calls whose byte differs from the ROM's
};

extern CaseBus case_bus;

// Fills the low memory with a pattern, maps the slot banks at page 7 and the
// program bank at page 6, clears the log and the schedules.
void case_bus_reset(void);
uint8_t case_bus_peek(uint16_t address);
std::string case_bus_log_text(const std::vector<CaseCycle> &log);
