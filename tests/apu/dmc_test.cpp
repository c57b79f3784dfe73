// The DMC: sample fetches, the one-byte buffer, the end of a sample, looping,
// the IRQ, and the cycles each fetch steals.
#include <gtest/gtest.h>

#include "console/apu.h"
#include "console/apu_state.h"
#include "console/machine.h"
#include "fake_machine.h"

namespace {

std::vector<uint16_t> fetched_addresses(void) {
    std::vector<uint16_t> out;
    for (const fake::Cycle &c : fake::log)
        if (c.kind == 'r' && c.address >= 0x8000) out.push_back(c.address);
    return out;
}

void start_sample(uint8_t flags, uint8_t addr_4012, uint8_t len_4013) {
    fake::write(0x4010, flags);
    fake::write(0x4012, addr_4012);
    fake::write(0x4013, len_4013);
    fake::write(0x4015, 0x10);
}

TEST(Dmc, FetchesTheSampleInOrderAndEnds) {
    fake::power_on();
    fake::write(0x4017, 0x40);
    fake::logging = true;
    start_sample(0x8F, 0x00, 0x01); // IRQ on, fastest rate, 17 bytes at $C000
    EXPECT_TRUE(fake::read(0x4015) & 0x10);
    fake::run(1022 + 17 * 8 * 54 + 200); // the power-on timer runs out first
    const std::vector<uint16_t> got = fetched_addresses();
    ASSERT_EQ(got.size(), 17u);
    for (int i = 0; i < 17; i++) EXPECT_EQ(got[i], 0xC000 + i);
    const uint8_t status = fake::read(0x4015);
    EXPECT_FALSE(status & 0x10) << "finished";
    EXPECT_TRUE(status & 0x80) << "IRQ flag";
    EXPECT_TRUE(hw.irq_line);
    EXPECT_TRUE(fake::read(0x4015) & 0x80) << "reading does not clear it";
    fake::write(0x4015, 0x00);
    EXPECT_FALSE(fake::read(0x4015) & 0x80) << "writing $4015 does";
}

// The sample's last byte plays once: once the buffer has moved into the
// shifter it is empty, and the output unit goes silent after it.
TEST(Dmc, LastByteDoesNotRepeat) {
    fake::power_on();
    fake::memory[0xC000] = 0xFF; // every bit raises the level by 2
    fake::write(0x4011, 0x00);
    start_sample(0x0F, 0x00, 0x00); // one byte
    fake::run(20 * 8 * 54);
    EXPECT_EQ(apu.dmc_level, 16);
    EXPECT_EQ(apu.dmc_have_buffer, 0);
}

TEST(Dmc, LoopReloadsAndWrapsTo8000) {
    fake::power_on();
    fake::write(0x4017, 0x40);
    fake::logging = true;
    start_sample(0x4F, 0xFF, 0x00); // loop, 1 byte at $FFC0
    fake::run(1022 + 5 * 8 * 54 + 100);
    std::vector<uint16_t> got = fetched_addresses();
    ASSERT_GE(got.size(), 4u);
    for (uint16_t a : got) EXPECT_EQ(a, 0xFFC0);
    EXPECT_FALSE(fake::read(0x4015) & 0x80) << "a loop sets no IRQ";
    EXPECT_TRUE(fake::read(0x4015) & 0x10);

    // A sample running past $FFFF continues at $8000.
    fake::power_on();
    fake::logging = true;
    start_sample(0x0F, 0xFF, 0x05); // 81 bytes from $FFC0
    fake::run(1022 + 81 * 8 * 54 + 400);
    got = fetched_addresses();
    ASSERT_EQ(got.size(), 81u);
    EXPECT_EQ(got[63], 0xFFFF);
    EXPECT_EQ(got[64], 0x8000);
}

TEST(Dmc, StartStopAndLengthRules) {
    fake::power_on();
    fake::write(0x4017, 0x40);
    start_sample(0x00, 0x00, 0x01); // slowest rate, 17 bytes
    fake::run(10);
    EXPECT_TRUE(fake::read(0x4015) & 0x10);
    fake::write(0x4013, 0xFF); // the playing sample keeps its length
    EXPECT_EQ(apu.dmc_bytes, 16);
    fake::write(0x4015, 0x10); // still playing: nothing changes
    EXPECT_EQ(apu.dmc_bytes, 16);
    fake::write(0x4015, 0x00);
    EXPECT_FALSE(fake::read(0x4015) & 0x10) << "stopped at once";
    fake::run(8);
    EXPECT_EQ(apu.dmc_bytes, 0);
    fake::write(0x4015, 0x10); // restarted with the new length
    EXPECT_EQ(apu.dmc_bytes, 0xFF * 16 + 1);
}

// The buffer fills right after a start, and every fetch stops the CPU for
// three or four cycles: halt, dummy, an alignment cycle when needed, get.
TEST(Dmc, FetchStallsThreeOrFourCycles) {
    for (int parity = 0; parity < 2; parity++) {
        fake::power_on();
        fake::write(0x4017, 0x40);
        fake::run((uint64_t)parity);
        start_sample(0x0F, 0x00, 0x02);
        int first_stall_at = -1;
        std::vector<uint32_t> stalls;
        for (int i = 0; i < 33 * 8 * 54 + 2000; i++) {
            fake::read(0x0000);
            if (fake::stalls()) {
                if (first_stall_at < 0) first_stall_at = i;
                stalls.push_back(fake::stalls());
            }
        }
        EXPECT_GE(first_stall_at, 0);
        EXPECT_LE(first_stall_at, 6) << "the empty buffer is filled at once";
        ASSERT_EQ(stalls.size(), 33u);
        for (uint32_t s : stalls) EXPECT_TRUE(s == 3 || s == 4) << s;
    }
}

// A fetch waits for a read cycle: write cycles are never stolen.
TEST(Dmc, FetchWaitsForAReadCycle) {
    fake::power_on();
    fake::write(0x4017, 0x40);
    start_sample(0x0F, 0x00, 0x00);
    int written = 0;
    while (!apu.dmc_dma && written < 100) {
        fake::write(0x0010, 0);
        written++;
    }
    for (int i = 0; i < 10; i++) fake::write(0x0010, 0);
    EXPECT_TRUE(apu.dmc_dma) << "still pending";
    fake::read(0x0000);
    EXPECT_GE(fake::stalls(), 3u);
    EXPECT_FALSE(apu.dmc_dma);
}

} // namespace
