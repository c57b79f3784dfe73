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
// Puts back totals saved from run_cycle_totals (a borrower of the console,
// the launcher's preview, gives them back this way).
void run_set_cycle_totals(const RunCycleTotals *saved);

uint32_t miss_log_slot_count(void);
void miss_log_slot_address(uint32_t slot, uint32_t *bank, uint16_t *address);

// ---- what the host fills in ------------------------------------------------
// The game module's two entries; the host's module loader fills them (null:
// no module, every step runs on a RAM view or the interpreter).
struct NativeEntrySlots {
    bool (*has_code)(uint16_t pc);
    void (*run)(void);
};
extern NativeEntrySlots run_native_slots;

// The host's mod hook-site service; all null means no sites.
struct HookSiteSlots {
    bool (*armed)(uint16_t pc);    // a site is armed at pc (and pc is not cyc_hook_passed)
    void (*dispatch)(uint16_t pc); // runs the site's plug-ins
    void (*record_event)(void);    // end of frame: the sites' events of the frame
    void (*events_flush)(void);    // end of frame: the queued mod-call events
};
extern HookSiteSlots run_hook_site_slots;

// The host's optional log tables (null = not counted). The miss log holds
// miss_log_slot_count() counters; the RAM-code counters one per CPU address
// (65536) and the opcode map 32 bytes (one bit per opcode) per CPU address.
void run_set_miss_log(uint32_t *slots);
void run_set_ram_code_log(uint32_t *counters, uint8_t *opcode_map);
