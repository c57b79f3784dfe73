// The Konami VRC IRQ counter, one piece shared by the VRC4, VRC6 and VRC7
// boards: an 8-bit up-counter that reloads from its latch and raises the IRQ
// when it passes 0xFF, clocked either every CPU cycle or, in scanline mode,
// by a prescaler that gives one count per 113 2/3 CPU cycles (341 / 3).
//
// Its fields live in the shared register file of console/cart.h: irq_latch,
// irq_counter, irq_enable, irq_out, irq_prescaler, irq_mode and
// last_write_cycle (the cycle of the last enabling control write, whose
// following cycle the counter skips).
#pragma once

#include <stdint.h>

// A control write: bit 0 the enable after an acknowledge, bit 1 enable (the
// counter reloads from the latch), bit 2 cycle mode. Clears IRQ out.
void vrc_irq_control(uint8_t value);
// The acknowledge write: clears IRQ out; the enable takes control bit 0.
void vrc_irq_acknowledge(void);
// Once per CPU cycle, from the board's CPU clock.
void vrc_irq_clock(void);
