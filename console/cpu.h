// The 6502 core's console-internal entries: power-on, reset, the NMI input,
// the interpreter step and the three forms of the status byte. The record
// itself and the entries compiled game code calls are in host_interface.h.
#pragma once

#include "console/host_interface.h"

// Zeroes the record and arms the reset sequence for the next frame run.
void cpu_power(void);
// One idle cycle, then the reset sequence; clears reset_on_run.
void cpu_reset_sequence(void);
// One $FFFF read: what a jammed CPU does each step.
void cpu_jam_cycle(void);
// The NMI input level, sampled by the master clock once per CPU cycle.
void cpu_set_nmi_line(uint8_t level);
// Runs the instruction at cpu.pc (or an interrupt entry, or the JAM sequence).
void cpu_step(void);

// The saved form of the record: its 19 bytes and a zero pad byte.
#define CPU_STATE_SIZE 20u
void cpu_state_save(uint8_t out[CPU_STATE_SIZE]);
// Replaces the record from a saved form; false (and nothing changed) when the
// size is not CPU_STATE_SIZE. Flags holding anything but 0/1 are masked.
bool cpu_state_load(const uint8_t *bytes, uint32_t size);

// P as pushed by BRK/PHP (b = 1) or IRQ/NMI (b = 0): NV1BDIZC.
static inline uint8_t cpu_p_pushed(uint8_t b) {
    return (uint8_t)(cpu.n << 7 | cpu.v << 6 | 1 << 5 | b << 4 | cpu.d << 3 | cpu.i << 2 |
                     cpu.z << 1 | cpu.c);
}

// P as traces and snapshots show it: NV00DIZC.
static inline uint8_t cpu_p_traced(void) {
    return (uint8_t)(cpu.n << 7 | cpu.v << 6 | cpu.d << 3 | cpu.i << 2 | cpu.z << 1 | cpu.c);
}

// PLP and RTI: bits 4 and 5 are dropped.
static inline void cpu_p_pull(uint8_t p) {
    cpu.c = p & 1;
    cpu.z = (p >> 1) & 1;
    cpu.i = (p >> 2) & 1;
    cpu.d = (p >> 3) & 1;
    cpu.v = (p >> 6) & 1;
    cpu.n = (p >> 7) & 1;
}
