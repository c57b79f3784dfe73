// The real sound processor and DMA engines driven by the real master clock
// and bus (the picture processor, board and CPU are stand-ins).
#include <gtest/gtest.h>

#include "console/apu.h"
#include "console/apu_state.h"
#include "console/bus.h"
#include "console/machine.h"
#include "tests/bus/fakes.h"

namespace {

void power_on(int pal) {
    fake_reset();
    fake_cartridge(nullptr, 0);
    ASSERT_TRUE(hw_set_region(pal));
    fake_power_on(0);
    hw_cycle_start(0x8000, HW_CYCLE_READ);
    hw_cycle_finish(0);
    for (int i = 0; i < 256; i++) hw.ram[0x200 + i] = (uint8_t)(i ^ 0x5A);
}

void write_cycle(uint16_t address, uint8_t value) {
    hw_cycle_start(address, HW_CYCLE_WRITE);
    hw_write(address, value);
    hw_cycle_finish(1);
}

// The CPU's read cycle after the $4014 write; returns the cycles stolen.
uint32_t halted_read(uint16_t address, HwCycleKind kind = HW_CYCLE_OPCODE) {
    hw_cycle_start(address, kind);
    const uint32_t stalls = hw_dma_stalls;
    hw_read(address);
    hw_cycle_finish(0);
    return stalls;
}

// 256 reads and writes after the halt, and one alignment cycle more when the
// transfer starts on the wrong phase.
TEST(DmaOnTheBus, OamTransferTakes513Or514Cycles) {
    uint32_t seen[2];
    for (int extra = 0; extra < 2; extra++) {
        power_on(0);
        if (extra) halted_read(0x8000, HW_CYCLE_READ); // start one cycle later: the other phase
        write_cycle(0x4014, 0x02);
        seen[extra] = halted_read(0x8001);
        EXPECT_EQ(fake.oam_writes, 256);
        for (int i = 0; i < 256; i++) EXPECT_EQ(fake.oam_bytes[i], (uint8_t)(i ^ 0x5A)) << i;
    }
    EXPECT_EQ(seen[0] + seen[1], 513u + 514u);
}

// With the CPU halted on a $4016 read, the transfer's read of $0216 also
// reaches the port; RAM drove the bus, so OAM gets the RAM byte while the
// port is clocked all the same.
TEST(DmaOnTheBus, PortReadDuringOamTransferKeepsTheDrivenByte) {
    power_on(0);
    write_cycle(0x4016, 1);
    write_cycle(0x4016, 0);
    apu_set_buttons(0, 0xFF);
    write_cycle(0x4014, 0x02);
    const uint8_t shift_before = apu.shift[0];
    halted_read(0x4016, HW_CYCLE_READ);
    ASSERT_EQ(fake.oam_writes, 256);
    EXPECT_EQ(fake.oam_bytes[0x16], hw.ram[0x216]);
    EXPECT_EQ(fake.oam_bytes[0x17], hw.ram[0x217]);
    EXPECT_NE(apu.shift[0], shift_before); // clocked by the DMA's port reads
}

TEST(DmaOnTheBus, PalTransferWaitsForAnOpcodeFetch) {
    power_on(1);
    write_cycle(0x4014, 0x02);
    EXPECT_EQ(halted_read(0x0300, HW_CYCLE_READ), 0u);
    EXPECT_EQ(fake.oam_writes, 0);
    EXPECT_GE(halted_read(0x8002, HW_CYCLE_OPCODE), 513u);
    EXPECT_EQ(fake.oam_writes, 256);
}

} // namespace
