// The controller shift registers: strobe, the order of the bits, the delayed
// shift after a read, and reads that DMA cycles repeat.
#include <gtest/gtest.h>

#include "console/apu.h"
#include "console/apu_state.h"
#include "console/machine.h"
#include "fake_machine.h"

namespace {

void strobe(void) {
    fake::write(0x4016, 1);
    fake::run(2);
    fake::write(0x4016, 0);
}

// Power-on with pad 1 holding A only, strobed, frame IRQ off.
void pad_a_strobed(void) {
    fake::power_on();
    fake::write(0x4017, 0x40);
    apu_set_buttons(0, 0x80);
    strobe();
    fake::run(2);
}

TEST(Controller, EightBitsThenOnes) {
    fake::power_on();
    hw.data_bus = 0x40;
    apu_set_buttons(0, 0xA5); // A, Select, Down, Right
    apu_set_buttons(1, 0x0F);
    strobe();
    const int expected0[10] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 1};
    for (int i = 0; i < 10; i++) {
        fake::run(2);
        EXPECT_EQ(fake::read(0x4016) & 1, expected0[i]) << i;
        fake::run(2);
        EXPECT_EQ(fake::read(0x4017) & 1, i >= 4 ? 1 : 0) << i;
    }
}

// Open bus keeps the upper three bits; the port drives bit 0.
TEST(Controller, UpperBitsAreOpenBus) {
    fake::power_on();
    apu_set_buttons(0, 0x80);
    strobe();
    fake::run(2);
    fake::read(0xC000); // puts $C5 on the bus
    fake::memory[0xC000] = 0xC5;
    fake::read(0xC000);
    EXPECT_EQ(fake::read(0x4016), 0xC1);
}

TEST(Controller, ReadsInConsecutiveCyclesShiftOnce) {
    fake::power_on();
    apu_set_buttons(0, 0x80);
    strobe();
    fake::run(2);
    EXPECT_EQ(fake::read(0x4016) & 1, 1);
    EXPECT_EQ(fake::read(0x4016) & 1, 1) << "the shift comes two steps after a read";
    fake::run(2);
    EXPECT_EQ(fake::read(0x4016) & 1, 0) << "and only one happened";
}

TEST(Controller, HeldStrobeKeepsReloading) {
    fake::power_on();
    apu_set_buttons(0, 0x80);
    fake::write(0x4016, 1);
    for (int i = 0; i < 12; i++) {
        fake::run(1);
        EXPECT_EQ(fake::read(0x4016) & 1, 1) << i;
    }
    fake::write(0x4016, 0x02); // bit 0 clear: no strobe
    fake::run(2);
    fake::read(0x4016);
    fake::run(2);
    EXPECT_EQ(fake::read(0x4016) & 1, 0);
}

// The pad byte is loaded on a get cycle: a strobe pulse one cycle long loads
// it only when that cycle's step is a get step.
TEST(Controller, ShortStrobeLoadsOnGetCyclesOnly) {
    int loaded = 0;
    for (int parity = 0; parity < 2; parity++) {
        fake::power_on();
        fake::run((uint64_t)parity);
        apu_set_buttons(0, 0x80);
        fake::write(0x4016, 1);
        fake::write(0x4016, 0);
        fake::run(2);
        loaded += fake::read(0x4016) & 1;
    }
    EXPECT_EQ(loaded, 1);
}

// A DMC fetch that halts the CPU on LDA $4016: the halt and dummy cycles read
// the port again, so the shift they arm lands before the CPU's own read,
// which then sees the next bit (the hardware's lost-bit glitch).
TEST(Controller, DmcFetchOnAPortReadClocksIt) {
    pad_a_strobed();
    fake::pend_dmc_fetch(0xC000, 5);
    EXPECT_EQ(fake::read(0x4016) & 1, 0) << "A was clocked away by the DMA cycles";
    EXPECT_GE(fake::stalls(), 3u);
    // When the fetch itself hits a port mirror ($C016), the reads are
    // continuous and the port is clocked only once.
    pad_a_strobed();
    fake::pend_dmc_fetch(0xC016, 5);
    EXPECT_EQ(fake::read(0x4016) & 1, 1);
    fake::run(2);
    EXPECT_EQ(fake::read(0x4016) & 1, 0);
}

// The port-read conflict rule: a DMC fetch that reads a port mirror while
// the CPU sits on $4000-$401F gets the port's bit under the memory's upper
// bits; an OAM DMA read in the same situation keeps the memory's byte.
TEST(Controller, PortReadConflictDuringDma) {
    pad_a_strobed();
    fake::memory[0xC016] = 0xAA;
    fake::pend_dmc_fetch(0xC016, 5);
    fake::read(0x4016);
    EXPECT_EQ(apu.dmc_buffer, 0xA1) << "DMC fetch: port bit under the ROM's upper bits";

    pad_a_strobed();
    for (int i = 0; i < 256; i++) fake::memory[0x200 + i] = 0xAA;
    fake::write(0x4014, 0x02);
    fake::logging = true;
    fake::read(0x4016); // the CPU halted on a $4016 read
    int index = 0;
    for (const fake::Cycle &c : fake::log) {
        if (c.kind != 'w') continue;
        // $x15 reads the status register instead; the port mirrors keep RAM.
        if ((index & 0x1F) == 0x15)
            EXPECT_NE(c.value, 0xAA) << index;
        else
            EXPECT_EQ(c.value, 0xAA) << "OAM DMA: the RAM byte stays, at " << index;
        index++;
    }
    EXPECT_EQ(index, 256);
    EXPECT_EQ(apu.shift[0], 0xFF) << "the port was still clocked by the $x16 reads";
}

} // namespace
