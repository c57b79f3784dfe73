// The EEPROM boards' battery saves through the machine facade: the regions'
// sizes, round trips in both directions, and a page write still in its
// delay when the save is taken.
#include <gtest/gtest.h>

#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "tests/boards/console_run.h"
#include "tests/cart/eeprom_master.h"

using namespace boardtest;

namespace {

std::vector<uint8_t> pattern(uint32_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; i++) bytes[i] = (uint8_t)(i * 7 + seed);
    return bytes;
}

TEST(BatteryRegions, EepromBoardsRoundTrip) {
    struct Case {
        const char *name;
        uint16_t mapper;
        uint8_t flags6;
        uint32_t size0, size1;
        const SerialEeprom *chip0, *chip1;
    };
    const Case cases[] = {
        {"16: the 24C02", 16, 0x02, 256, 0, &cart.eeprom_a, nullptr},
        {"16 without a battery: none", 16, 0x00, 0, 0, nullptr, nullptr},
        {"159: the 24C01", 159, 0x00, 128, 0, &cart.eeprom_a, nullptr},
        {"157: the game's 24C01, then the base unit's 24C02", 157, 0x02, 128, 256, &cart.eeprom_b,
         &cart.eeprom_a},
        {"157 without the game's chip", 157, 0x00, 0, 256, nullptr, &cart.eeprom_a},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(power_on(idle_image(c.mapper, 128, c.mapper == 157 ? 0 : 128, c.flags6), 0))
            << cart_load_error();
        EXPECT_EQ(hw_save_region_size(0), c.size0);
        EXPECT_EQ(hw_save_region_size(1), c.size1);
        const std::vector<uint8_t> in0 = pattern(c.size0, 1), in1 = pattern(c.size1, 2);
        ASSERT_TRUE(hw_save_region_put(0, in0.data(), c.size0));
        ASSERT_TRUE(hw_save_region_put(1, in1.data(), c.size1));
        EXPECT_FALSE(hw_save_region_put(0, in0.data(), c.size0 + 1)); // the size must match
        if (c.chip0) {
            EXPECT_EQ(std::vector<uint8_t>(c.chip0->data, c.chip0->data + c.size0), in0);
        }
        if (c.chip1) {
            EXPECT_EQ(std::vector<uint8_t>(c.chip1->data, c.chip1->data + c.size1), in1);
        }
        std::vector<uint8_t> out0(c.size0), out1(c.size1);
        ASSERT_TRUE(hw_save_region_get(0, out0.data(), c.size0));
        ASSERT_TRUE(hw_save_region_get(1, out1.data(), c.size1));
        EXPECT_EQ(out0, in0);
        EXPECT_EQ(out1, in1);
    }
}

// A save taken between a STOP and the end of the chip's write delay (at
// exit, above all) holds the page the game just wrote; the running chip
// keeps it pending and lands it when the delay is over.
TEST(BatteryRegions, APageWriteInItsDelayIsSaved) {
    ASSERT_TRUE(power_on(idle_image(16, 128, 128, 0x02), 0));
    carttest::EepromMaster m = carttest::lz93d50_master();
    ASSERT_TRUE(m.address(256, 0x41, false));
    for (uint8_t v : {0xA1, 0xA2, 0xA3}) ASSERT_TRUE(m.send(v));
    m.stop();
    ASSERT_NE(cart.eeprom_a.commit_cycle, 0u);

    std::vector<uint8_t> saved(256);
    ASSERT_TRUE(hw_save_region_get(0, saved.data(), 256));
    EXPECT_EQ(saved[0x41], 0xA1);
    EXPECT_EQ(saved[0x42], 0xA2);
    EXPECT_EQ(saved[0x43], 0xA3);
    EXPECT_EQ(saved[0x40], 0xFF); // not written
    EXPECT_EQ(saved[0x44], 0xFF);
    // The chip is as it was: still waiting, its array not yet written.
    EXPECT_NE(cart.eeprom_a.commit_cycle, 0u);
    EXPECT_EQ(cart.eeprom_a.data[0x41], 0xFF);
    EXPECT_EQ(cart.eeprom_a.pending_mask, 0x0E);

    run_frame(); // past the 8,949 cycles
    EXPECT_EQ(cart.eeprom_a.commit_cycle, 0u);
    std::vector<uint8_t> later(256);
    ASSERT_TRUE(hw_save_region_get(0, later.data(), 256));
    EXPECT_EQ(later, saved);

    // 157: both chips, each region with its own chip's pending page.
    ASSERT_TRUE(power_on(idle_image(157, 128, 0, 0x02), 0));
    carttest::EepromMaster b = carttest::datach_master(true);
    ASSERT_TRUE(b.address(128, 0x10, false));
    ASSERT_TRUE(b.send(0x5B));
    b.stop();
    std::vector<uint8_t> region0(128), region1(256);
    ASSERT_TRUE(hw_save_region_get(0, region0.data(), 128));
    ASSERT_TRUE(hw_save_region_get(1, region1.data(), 256));
    EXPECT_EQ(region0[0x10], 0x5B);
    EXPECT_EQ(region1[0x10], 0xFF);
    EXPECT_EQ(cart.eeprom_b.data[0x10], 0xFF);
}

} // namespace
