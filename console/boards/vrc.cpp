// The Konami VRC boards.
#include "console/boards/vrc.h"

#include "console/boards/board.h"
#include "console/machine.h"

// ---- the VRC IRQ counter ------------------------------------------------------

enum { VRC_PRESCALER_PERIOD = 341, VRC_PRESCALER_STEP = 3 };

void vrc_irq_control(uint8_t value) {
    CartRegs &r = cart.regs;
    r.irq_out = 0;
    r.irq_mode = value & 7;
    r.irq_enable = (value >> 1) & 1;
    r.irq_prescaler = VRC_PRESCALER_PERIOD;
    if (value & 2) {
        r.irq_counter = r.irq_latch;
        r.last_write_cycle = hw.cycles; // the next cycle is not counted
    }
}

void vrc_irq_acknowledge(void) {
    CartRegs &r = cart.regs;
    r.irq_out = 0;
    r.irq_enable = r.irq_mode & 1;
}

void vrc_irq_clock(void) {
    CartRegs &r = cart.regs;
    if (!r.irq_enable || hw.cycles == r.last_write_cycle + 1) return;
    if (!(r.irq_mode & 4)) {
        r.irq_prescaler = (int16_t)(r.irq_prescaler - VRC_PRESCALER_STEP);
        if (r.irq_prescaler > 0) return;
        r.irq_prescaler = (int16_t)(r.irq_prescaler + VRC_PRESCALER_PERIOD);
    }
    if (r.irq_counter == 0xFF) {
        r.irq_counter = r.irq_latch;
        r.irq_out = 1;
    } else {
        r.irq_counter++;
    }
}
