// The frame runner and the step dispatcher between compiled game code, RAM
// views and the interpreter.
#pragma once

#include <stdint.h>

struct CpuSnapshot {
    uint16_t pc;
    uint8_t a, x, y, s, p; // p as NV00DIZC
    uint8_t nmi_pending, irq_pending;
};

// Cycle totals by executor and by the region of the starting pc.
struct RunCycleTotals {
    uint64_t native;
    uint64_t ram_view; // also counted in native
    uint64_t interp_ram;
    uint64_t interp_prg_rom;
    uint64_t interp_cart_space;
    uint64_t interp_other;
};

void run_power_on(void);
void run_frame(void);
void run_step(void);
void cpu_snapshot(CpuSnapshot *out);

void run_set_native(bool on);
bool run_native_enabled(void);
void run_set_observer(void (*observer)(void));
const RunCycleTotals *run_cycle_totals(void);

uint32_t miss_log_slot_count(void);
void miss_log_slot_address(uint32_t slot, uint32_t *bank, uint16_t *address);
