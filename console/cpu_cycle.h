// The CPU's bus-cycle primitives and interrupt poll, shared by the interrupt
// sequences and the interpreter. Everything here inlines into its caller; the
// mode arguments are constants at every call site.
#pragma once

#include "console/host_interface.h"

// How a cycle treats the interrupt inputs and whether it ends the instruction.
enum CpuCycleMode : uint8_t {
    CPU_PLAIN = 0,
    CPU_POLL = 1,      // NMI edge and IRQ line are sampled before the access
    CPU_POLL_KEEP = 2, // the same, but an IRQ already recognised stays recognised
    CPU_LAST = 4,      // the instruction's last cycle
    CPU_POLL_LAST = CPU_POLL | CPU_LAST,
    CPU_POLL_KEEP_LAST = CPU_POLL_KEEP | CPU_LAST,
};

// Runs between hw_cycle_start and the access, so it sees the NMI and IRQ
// samples the master clock took during this cycle's leading ticks.
static inline void cpu_poll(uint8_t mode) {
    if (cpu.nmi_edge) cpu.nmi_pending = 1;
    if (mode & CPU_POLL)
        cpu.irq_pending = (!cpu.i && hw_irq_line()) ? 1 : 0;
    else if (!cpu.irq_pending)
        cpu.irq_pending = (!cpu.i && hw_irq_line()) ? 1 : 0;
}

static inline uint8_t cpu_read_cycle(uint16_t address, uint8_t mode) {
    hw_cycle_start(address, HW_CYCLE_READ);
    if (mode & (CPU_POLL | CPU_POLL_KEEP)) cpu_poll(mode);
    const uint8_t value = hw_read(address);
    hw_cycle_finish((mode & CPU_LAST) ? 1 : 0);
    return value;
}

static inline void cpu_write_cycle(uint16_t address, uint8_t value, uint8_t mode) {
    hw_cycle_start(address, HW_CYCLE_WRITE);
    if (mode & (CPU_POLL | CPU_POLL_KEEP)) cpu_poll(mode);
    hw_write(address, value);
    hw_cycle_finish((mode & CPU_LAST) ? 1 : 0);
}

// The stack lives in page 1 and wraps inside it: S + 1 at S = $FF is $0100.
static inline uint16_t cpu_stack_address(uint8_t s) {
    return (uint16_t)(0x0100 | s);
}
