/*
 * Stands in for the hardware side of the CPU's bus and records what the CPU does to it.
 * hw_cycle_start opens a log entry and fires what is scheduled for that cycle, the read, write and
 * IRQ functions fill in the newest entry, and hw_cycle_finish closes it. An access with no start
 * before it would have no entry to write to. All state sits in globals, so case_bus_reset has to
 * come before each run that is to be compared with another.
 */
#include "tests/recompiler/case_bus.h"

#include <stdio.h>
#include <string.h>

#include "console/cpu.h"
#include "tests/recompiler/case_image.h"

CaseBus case_bus;

extern "C" {
uint32_t hw_dma_stalls;
uint8_t hw_frame_done;
uint8_t hw_frame_end_hit;
uint8_t hw_observe_hit;
int32_t hw_observe_line = -1;
uint8_t hw_prg_modified;
uint8_t cyc_hooks_armed;
uint8_t cyc_hook_hit;
int32_t cyc_hook_passed = -1;
uint8_t cyc_ram_code_dirty;

void hw_cycle_start(uint16_t address, HwCycleKind kind) {
    // The counter moves on here, so until the next start the running cycle is case_bus.cycle - 1;
    // the finish and the IRQ poll subtract one for that reason.
    const int64_t now = (int64_t)case_bus.cycle++;
    hw_dma_stalls = now == case_bus.stall_at ? 1 : 0;
    if (now == case_bus.nmi_rise) cpu_set_nmi_line(1);
    case_bus.log.push_back({address, (uint8_t)kind, 0, false, false});
}

void hw_cycle_finish(uint8_t last) {
    case_bus.log.back().last = last != 0;
    if ((int64_t)case_bus.cycle - 1 == case_bus.frame_done_at) hw_frame_done = 1;
    // The line drops at the end of the cycle that raised it. Without the test for >= 0, the -1 of
    // an unscheduled NMI would pass the comparison in each cycle.
    if (case_bus.nmi_rise >= 0 && (int64_t)case_bus.cycle > case_bus.nmi_rise) cpu_set_nmi_line(0);
}

uint8_t hw_read(uint16_t address) {
    const uint8_t value = case_bus_peek(address);
    case_bus.log.back().value = value;
    return value;
}

uint8_t hw_read_rom(uint16_t address, uint8_t byte) {
    if (address < 0x8000 || byte != case_bus_peek(address)) case_bus.rom_mismatches++;
    case_bus.log.back().value = byte;
    return byte;
}

void hw_write(uint16_t address, uint8_t value) {
    if (address < 0x8000) case_bus.low[address] = value;
    case_bus.log.back().value = value;
}

bool hw_irq_line(void) {
    case_bus.log.back().polled = true;
    return case_bus.irq_from >= 0 && (int64_t)case_bus.cycle - 1 >= case_bus.irq_from;
}

uint32_t hw_prg_bank4(uint16_t address) {
    return address >= 0x8000 ? case_bus.bank_at[(address >> 12) & 7] : 1u << 18;
}
bool hw_prg_is_rom(uint16_t address) { return address >= 0x8000; }
bool hw_prg_is_stable(uint16_t address) {
    (void)address;
    return true;
}
}

uint8_t case_bus_peek(uint16_t address) {
    if (address < 0x8000) return case_bus.low[address];
    // With bank 5 at page 6, $E010 gives (0xE010 >> 12) & 7 = 6 and reads image offset 0x5010.
    return case_image()[case_bus.bank_at[(address >> 12) & 7] * 0x1000 + (address & 0xFFF)];
}

void case_bus_reset(void) {
    // 37 is odd, so the 256 bytes of a page all differ and a read from the wrong place in it
    // shows: $0000 holds 11, $0001 holds 48.
    for (uint32_t i = 0; i < sizeof case_bus.low; i++) case_bus.low[i] = (uint8_t)(i * 37 + 11);
    for (uint32_t page = 0; page < 8; page++) case_bus.bank_at[page] = page;
    case_bus.bank_at[6] = PROGRAM_BANK;
    case_bus.bank_at[7] = 0;
    case_bus.cycle = 0;
    case_bus.log.clear();
    case_bus.irq_from = -1;
    case_bus.nmi_rise = -1;
    case_bus.stall_at = -1;
    case_bus.frame_done_at = -1;
    case_bus.rom_mismatches = 0;
    hw_dma_stalls = 0;
    hw_frame_done = 0;
    cyc_hooks_armed = 0;
    hw_prg_modified = 0;
}

std::string case_bus_log_text(const std::vector<CaseCycle> &log) {
    std::string text;
    for (const CaseCycle &c : log) {
        static const char letters[] = {'I', 'R', 'W', 'O'};
        char word[24];
        snprintf(word, sizeof word, "%s%c%04X=%02X%s%s", text.empty() ? "" : " ", letters[c.kind & 3],
                 c.address, c.value, c.polled ? "p" : "", c.last ? "L" : "");
        text += word;
    }
    return text;
}
