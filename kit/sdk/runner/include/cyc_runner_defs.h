/* The definitions of the out-of-line primitives declared in cyc_runner.h:
 * included by exactly one source of a module (the generated module source).
 * Freestanding C11. */
#ifndef CYC_RUNNER_DEFS_H
#define CYC_RUNNER_DEFS_H

#include "cyc_runner.h"

#define CYC_OUTLINE __attribute__((noinline))

#define CYC_DEFINE_PRIMITIVES(mode)                                                                \
    CYC_OUTLINE uint8_t cyc_read_##mode(uint16_t address) {                                        \
        return cpu_read_cycle(address, mode);                                                      \
    }                                                                                              \
    CYC_OUTLINE uint8_t cyc_rom_##mode(uint16_t address, uint8_t byte) {                           \
        return cpu_rom_cycle(address, byte, mode);                                                 \
    }                                                                                              \
    CYC_OUTLINE void cyc_write_##mode(uint16_t address, uint8_t value) {                           \
        cpu_write_cycle(address, value, mode);                                                     \
    }                                                                                              \
    CYC_OUTLINE void cyc_push_##mode(uint8_t value) { cpu_push(value, mode); }
/* Six modes with four functions each: 24 definitions, matching the declarations the same list
   made. */
CYC_CYCLE_MODES(CYC_DEFINE_PRIMITIVES)
CYC_OUTLINE uint16_t cyc_indexed(uint16_t base, uint8_t index, uint8_t always) {
    return cpu_indexed(base, index, always);
}
CYC_OUTLINE uint16_t cyc_high_store(uint16_t base, uint8_t index, uint8_t value,
                                    uint8_t address_register) {
    return cpu_high_store(base, index, value, address_register);
}

CYC_OUTLINE int cyc_fetch(uint16_t pc, uint8_t opcode) {
    cpu.pc = pc;
    /* The first fetch after cyc_run_pages sets the flag skips the test below. Otherwise an armed
       hook would stop the code at the same pc on each entry, before a single instruction ran. */
    if (cyc_entry_pending)
        cyc_entry_pending = 0;
    else if (hw_frame_done | cyc_hooks_armed)
        return CYC_STOP;
    cpu_fetch_start(pc);
    /* The opcode is already known from the generated code, so the bus is handed the byte instead
       of looking it up. */
    hw_read_rom(pc, opcode);
    hw_cycle_finish(0);
    /* Asked only after the fetch cycle has been spent. When an interrupt is due, the fetched
       opcode is dropped and the interrupt sequence runs in its place, so the caller must return
       and not execute the instruction. */
    if (!cpu_interrupt_due()) return -1;
    cpu_interrupt(0);
    return CYC_CONTINUE;
}

/* Zero until cyc_run_pages sets it. */
uint8_t cyc_entry_pending;

#endif
