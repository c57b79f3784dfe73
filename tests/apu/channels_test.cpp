// Length counters and the channel outputs that $4015 and the mixer see.
#include <gtest/gtest.h>

#include "console/apu.h"
#include "console/apu_state.h"
#include "console/machine.h"
#include "fake_machine.h"

namespace {

// The pulse 1 length counter as a game can measure it: half-frame clocks until
// $4015 bit 0 drops, counted with $4017 = $80 writes (each one clocks at once).
int measured_length(uint8_t value_4003) {
    fake::power_on();
    fake::write(0x4015, 0x01);
    fake::write(0x4017, 0x40);
    fake::write(0x4003, value_4003);
    fake::run(2);
    int clocks = 0;
    while ((fake::read(0x4015) & 1) && clocks < 300) {
        fake::write(0x4017, 0xC0);
        fake::run(2);
        clocks++;
    }
    return clocks;
}

// The published table, indexed by the value written >> 3.
TEST(LengthCounter, LoadTable) {
    const int expected[32] = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                              12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};
    for (int i = 0; i < 32; i++) EXPECT_EQ(measured_length((uint8_t)(i << 3)), expected[i]) << i;
}

TEST(LengthCounter, EnableHaltAndImmediateClock) {
    fake::power_on();
    fake::write(0x4017, 0x40);
    fake::write(0x4003, 0x18); // disabled: no load
    fake::run(2);
    EXPECT_EQ(fake::read(0x4015) & 0x0F, 0);

    fake::write(0x4015, 0x0F);
    fake::write(0x4003, 0x18); // 2
    fake::write(0x4007, 0x18);
    fake::write(0x400B, 0x18);
    fake::write(0x400F, 0x18);
    fake::run(2);
    EXPECT_EQ(fake::read(0x4015) & 0x0F, 0x0F);

    fake::write(0x4017, 0x40); // bit 7 clear: no clock
    fake::run(2);
    EXPECT_EQ(apu.len[LEN_PULSE1].counter, 2);
    fake::write(0x4017, 0xC0); // bit 7: clocked at once
    fake::run(1);
    EXPECT_EQ(apu.len[LEN_PULSE1].counter, 1);

    fake::write(0x4000, 0x20); // halt pulse 1
    fake::run(2);
    fake::write(0x4017, 0xC0);
    fake::run(2);
    EXPECT_EQ(apu.len[LEN_PULSE1].counter, 1);
    EXPECT_EQ(apu.len[LEN_PULSE2].counter, 0);

    fake::write(0x4015, 0x00); // disabling clears at once
    EXPECT_EQ(fake::read(0x4015) & 0x0F, 0);
}

// A halt-bit change acts one step late: a clock in the very next step still
// sees the old halt.
TEST(LengthCounter, HaltActsOneStepLate) {
    fake::power_on();
    fake::write(0x4017, 0x40);
    fake::write(0x4015, 0x01);
    fake::write(0x4003, 0x18);
    fake::run(2);
    fake::write(0x4000, 0x20);
    fake::write(0x4017, 0xC0); // the clock lands in the step right after this write
    fake::run(2);
    EXPECT_EQ(apu.len[LEN_PULSE1].counter, 2) << "halt written a cycle earlier holds";

    fake::power_on();
    fake::write(0x4017, 0x40);
    fake::write(0x4015, 0x01);
    fake::write(0x4003, 0x18);
    fake::run(2);
    apu_write(0x4000, 0x20); // written in the cycle right before the clock's step
    apu.quarter = apu.half = 1;
    fake::run(1);
    EXPECT_EQ(apu.len[LEN_PULSE1].counter, 1);
    apu.len[LEN_PULSE1].counter = 2;
    apu.quarter = apu.half = 1;
    fake::run(1);
    EXPECT_EQ(apu.len[LEN_PULSE1].counter, 2) << "halted one step later";
}

// A load that lands on a half-frame clock is dropped when the counter was
// non-zero and taken (without the clock) when it was 0.
TEST(LengthCounter, LoadOnHalfClock) {
    for (int start : {0, 5}) {
        fake::power_on();
        fake::write(0x4017, 0x40);
        fake::write(0x4015, 0x01);
        apu.len[LEN_PULSE1].counter = (uint8_t)start;
        apu_write(0x4003, 0x08); // 254, pending for the next step
        apu.half = apu.quarter = 1;
        fake::run(1);
        EXPECT_EQ(apu.len[LEN_PULSE1].counter, start == 0 ? 254 : 4) << start;
    }
}

TEST(LengthCounter, FourAndFiveStepClockTimes) {
    // Half-frame clocks after a $4017 write made with put set: the counter
    // restarts in the fourth step after it, so step c follows the write's
    // cycle by c + 3.
    struct Mode {
        uint8_t value;
        int clocks[2];
    } modes[] = {{0x40, {14913 + 3, 29829 + 3}}, {0xC0, {14913 + 3, 37281 + 3}}};
    for (const Mode &m : modes) {
        fake::power_on();
        fake::run(1);
        if (!apu.put) fake::run(1); // the write lands with put set: restart 3 steps on
        fake::write(0x4015, 0x01);
        fake::write(0x4000, 0x00);
        fake::write(0x4003, 0x08);
        fake::run(1);
        if (!apu.put) fake::run(1);
        const uint64_t w = hw.cycles;
        fake::write(0x4017, m.value);
        apu.len[LEN_PULSE1].counter = 100;
        apu.quarter = apu.half = 0;
        int seen = 0;
        uint8_t last = 100;
        while (seen < 2 && hw.cycles - w < 40000) {
            fake::run(1);
            if (apu.len[LEN_PULSE1].counter != last) {
                last = apu.len[LEN_PULSE1].counter;
                EXPECT_EQ((int)(hw.cycles - w), m.clocks[seen]) << (int)m.value;
                seen++;
            }
        }
        EXPECT_EQ(seen, 2);
    }
}

TEST(Channels, SilencedPulsesAndHeldTriangle) {
    fake::power_on();
    apu_audio_init(true, 48000);
    fake::write(0x4015, 0x0F);
    fake::write(0x4000, 0xBF); // duty 2, constant volume 15
    fake::write(0x4002, 0x07); // period 7: silent
    fake::write(0x4003, 0x08);
    uint8_t out[5];
    bool heard = false;
    for (int i = 0; i < 64; i++) {
        fake::run(1);
        apu_channel_outputs(out);
        heard = heard || out[0];
    }
    EXPECT_FALSE(heard) << "period 7";

    fake::write(0x4002, 0x00);
    fake::write(0x4003, 0x0C); // period $400, sweep off: target $800 overflows
    for (int i = 0; i < 5000; i++) {
        fake::run(1);
        apu_channel_outputs(out);
        heard = heard || out[0];
    }
    EXPECT_FALSE(heard) << "sweep target over 2047";

    fake::write(0x4003, 0x0B); // period $300: audible
    for (int i = 0; i < 5000; i++) {
        fake::run(1);
        apu_channel_outputs(out);
        heard = heard || out[0] == 15;
    }
    EXPECT_TRUE(heard);

    // Triangle with period 0 holds its output.
    fake::write(0x4008, 0xFF);
    fake::write(0x400A, 0x00);
    fake::write(0x400B, 0x08);
    fake::run(4);
    apu_channel_outputs(out);
    const uint8_t held = out[2];
    for (int i = 0; i < 200; i++) {
        fake::run(1);
        apu_channel_outputs(out);
        EXPECT_EQ(out[2], held);
    }
    apu_audio_init(false, 0);
}

} // namespace
