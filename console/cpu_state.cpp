// The CPU record and its interrupt machinery: power-on, the shared BRK / IRQ /
// NMI / reset entry sequence, the jam, and the NMI input's edge latch.
#include <stddef.h>
#include <string.h>

#include "console/cpu.h"
#include "console/cpu_cycle.h"

CpuState cpu;

void cpu_interrupt(uint8_t is_brk) {
    const uint8_t b = is_brk ? 1 : 0;
    const bool reset = cpu.reset_pending != 0;
    // BRK skips its padding byte; an interrupt returns to the dropped opcode.
    const uint16_t ret = (uint16_t)(cpu.pc + (b ? 2 : 0));

    cpu_read_cycle((uint16_t)(cpu.pc + b), CPU_PLAIN);
    // A reset runs the three pushes as reads: S moves, nothing is written.
    if (reset) {
        cpu_read_cycle(cpu_stack_address(cpu.s), CPU_PLAIN);
        cpu.s--;
        cpu_read_cycle(cpu_stack_address(cpu.s), CPU_PLAIN);
        cpu.s--;
        cpu_read_cycle(cpu_stack_address(cpu.s), CPU_POLL);
        cpu.s--;
    } else {
        cpu_write_cycle(cpu_stack_address(cpu.s), (uint8_t)(ret >> 8), CPU_PLAIN);
        cpu.s--;
        cpu_write_cycle(cpu_stack_address(cpu.s), (uint8_t)ret, CPU_PLAIN);
        cpu.s--;
        // An NMI seen by this poll takes over the vector; the P already on
        // its way keeps the B bit of what started the sequence.
        cpu_write_cycle(cpu_stack_address(cpu.s), cpu_p_pushed(b), CPU_POLL);
        cpu.s--;
    }

    // The vector is chosen only now. A reset outranks an NMI (a loaded state
    // can hold both); the NMI then stays pending and follows the reset.
    uint16_t vector;
    if (reset) {
        vector = 0xFFFC;
    } else if (cpu.nmi_pending) {
        vector = 0xFFFA;
        cpu.nmi_edge = 0;
        cpu.nmi_pending = 0;
    } else {
        vector = 0xFFFE;
    }
    const uint8_t lo = cpu_read_cycle(vector, CPU_PLAIN);
    const uint8_t hi = cpu_read_cycle((uint16_t)(vector + 1), CPU_LAST);

    // The line may stay high, but with i now set no later poll recognises it.
    cpu.irq_pending = 0;
    cpu.reset_pending = 0;
    cpu.pc = (uint16_t)(hi << 8 | lo);
    cpu.i = 1;
}

void cpu_jam(void) {
    cpu_read_cycle((uint16_t)(cpu.pc + 1), CPU_PLAIN);
    cpu_read_cycle(0xFFFF, CPU_PLAIN);
    cpu_read_cycle(0xFFFE, CPU_PLAIN);
    cpu_read_cycle(0xFFFE, CPU_PLAIN);
    cpu.jammed = 1;
}

void cpu_jam_cycle(void) {
    cpu_read_cycle(0xFFFF, CPU_PLAIN);
}

void cpu_set_nmi_line(uint8_t level) {
    if (!level) {
        cpu.nmi_line = 0;
        return;
    }
    // The edge outlives the line: only taking the NMI vector clears it.
    if (!cpu.nmi_line) cpu.nmi_edge = 1;
    cpu.nmi_line = level;
}

void cpu_power(void) {
    memset(&cpu, 0, sizeof cpu);
    cpu.reset_pending = 1;
    cpu.reset_on_run = 1;
}

void cpu_reset_sequence(void) {
    cpu.reset_on_run = 0;
    hw_cycle_start(0, HW_CYCLE_IDLE);
    hw_cycle_finish(0);
    cpu_interrupt(0);
}

void cpu_state_save(uint8_t out[CPU_STATE_SIZE]) {
    // The pad byte after the 19 fields is written as 0.
    memset(out, 0, CPU_STATE_SIZE);
    memcpy(out, &cpu, offsetof(CpuState, reset_on_run) + 1);
}

bool cpu_state_load(const uint8_t *bytes, uint32_t size) {
    if (size != CPU_STATE_SIZE) return false;
    memcpy(&cpu, bytes, sizeof cpu);
    // A damaged or hand-edited state may hold any byte in a flag; P is
    // assembled by shifting the flags, so anything but 0/1 would spill into
    // the neighbouring bits.
    cpu.c &= 1;
    cpu.z &= 1;
    cpu.i &= 1;
    cpu.d &= 1;
    cpu.v &= 1;
    cpu.n &= 1;
    return true;
}
