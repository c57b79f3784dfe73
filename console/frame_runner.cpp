// The frame runner: one emulated frame is instruction after instruction
// until the picture processor ends the frame. Each step goes to the game
// module's compiled code, a compiled RAM view or the interpreter.
#include "console/frame_runner.h"

#include <string.h>

#include "console/cart.h"
#include "console/cpu.h"
#include "console/event_ring.h"
#include "console/machine.h"
#include "console/capture_log.h"
#include "console/ram_views.h"

extern "C" {
uint8_t hw_frame_done;
uint8_t hw_frame_end_hit;
uint8_t hw_observe_hit;
int32_t hw_observe_line = -1;
uint8_t hw_prg_modified;
uint8_t cyc_hooks_armed;
uint8_t cyc_hook_hit;
int32_t cyc_hook_passed = -1;
}

NativeEntrySlots run_native_slots;
HookSiteSlots run_hook_site_slots;

namespace {

constexpr uint32_t MISS_LOG_SLOTS_PER_BANK = 32768;
constexpr uint32_t OPCODE_MAP_ROW = 32;

bool native_on = true;
void (*observer)(void);
RunCycleTotals totals;
uint32_t *miss_log;
uint32_t *ram_code_counters;
uint8_t *ram_code_opcodes;

// RAM, or cartridge space that does not map PRG ROM: code there may change.
bool is_ram_code(uint16_t pc, bool rom) {
    return pc < 0x2000 || (pc >= 0x6000 && !rom);
}

void note_interpreted_start(uint16_t pc) {
    const bool rom = hw_prg_is_rom(pc);
    if (miss_log && rom) {
        const uint32_t slot = hw_prg_bank4(pc) * MISS_LOG_SLOTS_PER_BANK + (pc & 0x7FFF);
        if (slot < miss_log_slot_count() && miss_log[slot] != 0xFFFFFFFFu) miss_log[slot] += 1;
    } else if (ram_code_counters && is_ram_code(pc, rom)) {
        if (ram_code_counters[pc] != 0xFFFFFFFFu) ram_code_counters[pc] += 1;
        uint8_t opcode;
        if (ram_code_opcodes && hw_peek(pc, &opcode))
            ram_code_opcodes[(uint32_t)pc * OPCODE_MAP_ROW + (opcode >> 3)] |=
                (uint8_t)(1u << (opcode & 7));
    }
    if (is_ram_code(pc, rom)) capture_instruction(pc);
}

void count_interpreted(uint16_t start, uint64_t spent) {
    if (start < 0x2000)
        totals.interp_ram += spent;
    else if (hw_prg_is_rom(start))
        totals.interp_prg_rom += spent;
    else if (start >= 0x6000)
        totals.interp_cart_space += spent;
    else
        totals.interp_other += spent;
}

// Compiled code first: the module's, else a valid RAM view. True when it ran
// and made progress.
bool run_compiled(void) {
    const uint64_t before = hw.cycles;
    if (run_native_slots.has_code && run_native_slots.run && run_native_slots.has_code(cpu.pc)) {
        run_native_slots.run();
        totals.native += hw.cycles - before;
        // A call that spent no cycles made no progress: the interpreter takes
        // the step, so a frame always moves on.
        return hw.cycles != before;
    }
    const int view = ram_view_lookup(cpu.pc);
    if (view < 0) return false;
    ram_views_run(view);
    totals.native += hw.cycles - before;
    totals.ram_view += hw.cycles - before;
    return hw.cycles != before;
}

// The mod hook sites armed at pc, until none is or the frame must pause.
// False when the frame must be looked at again before the next step.
bool run_hook_sites(void) {
    while (cyc_hooks_armed) {
        cyc_hook_hit = 0;
        if (!run_hook_site_slots.armed || !run_hook_site_slots.dispatch ||
            !run_hook_site_slots.armed(cpu.pc))
            return true;
        const uint16_t pc = cpu.pc;
        run_hook_site_slots.dispatch(pc);
        // A site that handled nothing and left pc in place does not fire
        // again before a step has run.
        if (cpu.pc == pc) cyc_hook_passed = pc;
        if (hw_frame_done) return false;
    }
    return true;
}

} // namespace

void run_power_on(void) {
    cpu_power();
    // The totals are shares of the cycles since power-on, which start again
    // at 0 here; a run restarted in the same process must not add to them.
    totals = {};
    ram_views_index();
}

void run_step(void) {
    if (cpu.jammed) {
        cpu_jam_cycle();
        return;
    }
    if (native_on && !hw_prg_modified && run_compiled()) return;

    const uint16_t start = cpu.pc;
    const uint64_t before = hw.cycles;
    note_interpreted_start(start);
    cpu_step();
    count_interpreted(start, hw.cycles - before);
}

void run_frame(void) {
    hw_frame_end_hit = 0;
    hw_frame_done = 0;
    if (cpu.reset_on_run) cpu_reset_sequence();
    for (;;) {
        if (hw_frame_done) {
            if (!hw_observe_hit) break;
            hw_observe_hit = 0;
            if (observer) observer();
            if (hw_frame_end_hit) break;
            hw_frame_done = 0;
            continue;
        }
        if (!run_hook_sites()) continue;
        run_step();
        cyc_hook_passed = -1;
    }
    ram_views_stats();
    if (run_hook_site_slots.record_event) run_hook_site_slots.record_event();
    if (run_hook_site_slots.events_flush) run_hook_site_slots.events_flush();
    if (cart.is_disk_system) {
        if (disk_system_links.sound_frame_stats) disk_system_links.sound_frame_stats();
        if (disk_system_links.hle_tick) disk_system_links.hle_tick();
    }
    event_ring_frame += 1;
}

void cpu_snapshot(CpuSnapshot *out) {
    if (!out) return;
    memset(out, 0, sizeof *out);
    out->pc = cpu.pc;
    out->a = cpu.a;
    out->x = cpu.x;
    out->y = cpu.y;
    out->s = cpu.s;
    out->p = cpu_p_traced();
    out->nmi_pending = cpu.nmi_pending;
    out->irq_pending = cpu.irq_pending;
}

void run_set_native(bool on) {
    native_on = on;
}

bool run_native_enabled(void) {
    return native_on;
}

void run_set_observer(void (*callback)(void)) {
    observer = callback;
}

const RunCycleTotals *run_cycle_totals(void) {
    return &totals;
}

void run_set_cycle_totals(const RunCycleTotals *saved) {
    if (saved) totals = *saved;
}

void run_set_miss_log(uint32_t *slots) {
    miss_log = slots;
}

void run_set_ram_code_log(uint32_t *counters, uint8_t *opcode_map) {
    ram_code_counters = counters;
    ram_code_opcodes = opcode_map;
}

uint32_t miss_log_slot_count(void) {
    return cart.prg_pages * MISS_LOG_SLOTS_PER_BANK;
}

void miss_log_slot_address(uint32_t slot, uint32_t *bank, uint16_t *address) {
    if (bank) *bank = slot >> 15;
    if (address) *address = (uint16_t)(0x8000 | (slot & 0x7FFF));
}
