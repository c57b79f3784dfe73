// The 6502 core's console-internal entries: power-on, reset, the NMI input
// and the interpreter step. The record itself and the entries compiled game
// code calls are in host_interface.h; the three forms of the status byte are
// in cpu_ops.h, shared with compiled code.
#pragma once

#include "console/cpu_ops.h"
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
