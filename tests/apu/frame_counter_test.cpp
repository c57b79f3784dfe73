// The frame counter: when its IRQ flag is set after a $4017 write, how the
// flag is read and cleared, the IRQ line it drives, and the inhibit bit.
#include <gtest/gtest.h>

#include "console/apu.h"
#include "console/machine.h"
#include "fake_machine.h"

namespace {

// Powers on, lets the power-on frame counter pass its IRQ steps, writes $4017
// on a cycle of the given parity and returns that write's cycle number.
uint64_t write_4017(uint8_t value, int parity) {
    fake::power_on();
    fake::run(30000);
    fake::read(0x4015); // clears the power-on flag
    fake::run(4);
    if ((hw.cycles & 1) != (uint64_t)parity) fake::run(1);
    const uint64_t w = hw.cycles;
    fake::write(0x4017, value);
    return w;
}

// Reads $4015 in the cycle `offset` cycles after the $4017 write.
uint8_t status_at(uint64_t w, uint64_t offset) {
    fake::run(w + offset - hw.cycles);
    return fake::read(0x4015);
}

// The flag is first seen 29831 cycles after the write, or one cycle later when
// the write falls on the other half of an APU cycle (the frame counter steps
// on APU cycles, so the restart jitters by one CPU cycle).
TEST(FrameCounter, IrqFlagFirstSetAfterWriteByParity) {
    int first[2];
    for (int parity = 0; parity < 2; parity++) {
        first[parity] = -1;
        for (int offset = 29828; offset < 29836 && first[parity] < 0; offset++) {
            const uint64_t w = write_4017(0x00, parity);
            if (status_at(w, offset) & 0x40) first[parity] = offset;
        }
    }
    EXPECT_EQ(std::min(first[0], first[1]), 29831);
    EXPECT_EQ(std::max(first[0], first[1]), 29832);
}

// The flag is set on three steps in a row: a read that clears it in the first
// of them sees it come back; after the third it stays clear.
TEST(FrameCounter, IrqFlagSetThreeTimesInARow) {
    for (int parity = 0; parity < 2; parity++) {
        uint64_t w = write_4017(0x00, parity);
        int first = -1;
        for (int offset = 29830; offset < 29834 && first < 0; offset++) {
            w = write_4017(0x00, parity);
            if (status_at(w, offset) & 0x40) first = offset;
        }
        ASSERT_GE(first, 0);
        w = write_4017(0x00, parity);
        EXPECT_TRUE(status_at(w, first) & 0x40);
        EXPECT_TRUE(status_at(w, first + 2) & 0x40) << "set again by the later steps";
        EXPECT_FALSE(status_at(w, first + 5) & 0x40) << "no step sets it after the third";
    }
}

// A $4015 read clears the flag at the next put cycle, so two reads in
// consecutive cycles can both see it.
TEST(FrameCounter, StatusReadClearsOnNextPutCycle) {
    int both_seen = 0;
    for (int parity = 0; parity < 2; parity++) {
        const uint64_t w = write_4017(0x00, parity);
        fake::run(w + 29840 - hw.cycles);
        const uint8_t a = fake::read(0x4015), b = fake::read(0x4015);
        const uint8_t c = fake::read(0x4015);
        EXPECT_TRUE(a & 0x40);
        EXPECT_FALSE(c & 0x40);
        both_seen += (b & 0x40) ? 1 : 0;
    }
    EXPECT_EQ(both_seen, 1) << "on one parity of the first read";
}

// The IRQ line follows the flag as it is output; the inhibit bit keeps it low
// although the flag itself still reads set for two steps.
TEST(FrameCounter, IrqLineAndInhibit) {
    for (uint8_t mode : {0x00, 0x40, 0x80, 0xC0}) {
        const uint64_t w = write_4017(mode, 0);
        bool line = false;
        for (uint64_t i = 0; i < 29900; i++) {
            fake::run(1);
            line = line || hw.irq_line;
        }
        EXPECT_EQ(line, mode == 0x00) << "mode " << (int)mode;
        (void)w;
    }
    // Inhibited: seen at the first two IRQ steps, not at the third.
    int seen = 0;
    for (int offset = 29828; offset < 29836; offset++) {
        const uint64_t w = write_4017(0x40, 0);
        if (status_at(w, offset) & 0x40) seen++;
    }
    EXPECT_EQ(seen, 2);
}

TEST(FrameCounter, IrqLineRisesOneSampleAfterTheFlagAndInhibitDropsIt) {
    int flag_at = -1;
    for (int offset = 29828; offset < 29836 && flag_at < 0; offset++) {
        const uint64_t w = write_4017(0x00, 1);
        if (status_at(w, offset) & 0x40) flag_at = offset;
    }
    const uint64_t w = write_4017(0x00, 1);
    int line_at = -1;
    while (line_at < 0 && hw.cycles - w < 29840) {
        fake::run(1);
        if (hw.irq_line) line_at = (int)(hw.cycles - w);
    }
    ASSERT_GT(flag_at, 0);
    // hw.cycles has moved on past the cycle whose sample saw the line.
    EXPECT_EQ(line_at - 1, flag_at + 1);

    fake::write(0x4017, 0x40);
    fake::run(1);
    EXPECT_FALSE(hw.irq_line);
    EXPECT_FALSE(fake::read(0x4015) & 0x40);
}

TEST(FrameCounter, OtherIrqSources) {
    fake::power_on();
    fake::write(0x4017, 0x40);
    fake::board_irq = true;
    fake::run(1);
    EXPECT_TRUE(hw.irq_line);
    fake::board_irq = false;
    fake::run(1);
    EXPECT_FALSE(hw.irq_line);
}

TEST(FrameCounter, PowerOnActsAsAWriteOfZeroBeforeTheFirstCycle) {
    fake::power_on();
    EXPECT_EQ(fake::read(0x4015) & 0x40, 0);
    int first = -1;
    for (int offset = 29820; offset < 29840 && first < 0; offset++) {
        fake::power_on();
        fake::run((uint64_t)offset - hw.cycles);
        if (fake::read(0x4015) & 0x40) first = offset;
    }
    // The power-on step is the counter's first, in cycle 0: step 29828 is
    // the step of cycle 29827.
    EXPECT_EQ(first, 29827);

    // The 2A07 counts further: 33252.
    first = -1;
    for (int offset = 33240; offset < 33260 && first < 0; offset++) {
        fake::power_on(true);
        fake::run((uint64_t)offset - hw.cycles);
        if (fake::read(0x4015) & 0x40) first = offset;
    }
    EXPECT_EQ(first, 33251);
}

} // namespace
