// The Konami VRC boards on bank-tagged images, and the VRC IRQ counter they
// share.
#include <gtest/gtest.h>

#include <string.h>

#include "console/boards/vrc.h"
#include "console/cart.h"
#include "console/machine.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

// ---- the VRC IRQ counter --------------------------------------------------------

// Runs n CPU cycles of the counter, each one cycle after the last.
void irq_cycles(uint32_t n) {
    for (uint32_t i = 0; i < n; i++) {
        hw.cycles++;
        vrc_irq_clock();
    }
}

void irq_start(uint8_t latch, uint8_t control) {
    memset(&cart.regs, 0, sizeof cart.regs);
    hw.cycles = 5000;
    cart.regs.irq_latch = latch;
    vrc_irq_control(control);
}

TEST(VrcIrq, CountsAndRaises) {
    struct Case {
        const char *name;
        uint8_t latch, control;
        uint32_t cycles; // after the control write (the first is the unmarked one)
        uint8_t counter, out;
    };
    // Scanline mode counts once per 113 2/3 cycles: after 114, 114 and 113
    // counted cycles, so three counts take 341.
    const Case cases[] = {
        {"scanline: nothing before the 114th counted cycle", 0xFD, 0x02, 1 + 113, 0xFD, 0},
        {"scanline: the first count", 0xFD, 0x02, 1 + 114, 0xFE, 0},
        {"scanline: the second count", 0xFD, 0x02, 1 + 228, 0xFF, 0},
        {"scanline: not yet the third", 0xFD, 0x02, 1 + 340, 0xFF, 0},
        {"scanline: the third count passes 0xFF", 0xFD, 0x02, 1 + 341, 0xFD, 1},
        {"scanline: 30 counts in 3410 cycles", 0x00, 0x02, 1 + 3410, 30, 0},
        {"cycle mode: the cycle after the write is not counted", 0x10, 0x06, 1, 0x10, 0},
        {"cycle mode: then every cycle", 0x10, 0x06, 1 + 5, 0x15, 0},
        {"cycle mode: latch 0xFF raises at the first counted cycle", 0xFF, 0x06, 2, 0xFF, 1},
        {"disabled: no count", 0x10, 0x05, 500, 0x00, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        irq_start(c.latch, c.control);
        irq_cycles(c.cycles);
        EXPECT_EQ(cart.regs.irq_counter, c.counter);
        EXPECT_EQ(cart.regs.irq_out, c.out);
    }
}

TEST(VrcIrq, LatchFfInCycleModeRaisesOnEveryCycle) {
    irq_start(0xFF, 0x07); // enabled, cycle mode, enabled again after an acknowledge
    irq_cycles(1);
    for (int i = 0; i < 20; i++) {
        vrc_irq_acknowledge();
        EXPECT_EQ(cart.regs.irq_out, 0);
        irq_cycles(1);
        EXPECT_EQ(cart.regs.irq_out, 1) << "cycle " << i;
    }
}

TEST(VrcIrq, AcknowledgeAndControl) {
    irq_start(0xFF, 0x06); // enable without bit 0: an acknowledge stops the counter
    irq_cycles(2);
    ASSERT_EQ(cart.regs.irq_out, 1);
    vrc_irq_acknowledge();
    EXPECT_EQ(cart.regs.irq_out, 0);
    EXPECT_EQ(cart.regs.irq_enable, 0);
    irq_cycles(10);
    EXPECT_EQ(cart.regs.irq_out, 0);

    irq_start(0xFF, 0x06);
    irq_cycles(2);
    cart.regs.irq_counter = 0x40;
    vrc_irq_control(0x04); // a control write clears IRQ out and, without bit 1, keeps the counter
    EXPECT_EQ(cart.regs.irq_out, 0);
    EXPECT_EQ(cart.regs.irq_counter, 0x40);
    EXPECT_EQ(cart.regs.irq_prescaler, 341);
}

} // namespace
