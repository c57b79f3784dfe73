// nestest in its automatic mode on the real bus and master clock, with the
// real CPU, cartridge loader, board and sound processor: every instruction's
// registers and the CPU cycle count must match the reference log.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/cart.h"
#include "console/cpu.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "tests/bus/fakes.h"
#include "tests/common/nestest_machine.h"

namespace {

TEST(NestestOnTheBus, MatchesEveryLineOfTheReferenceLog) {
    std::ifstream rom(NESTEST_ROM, std::ios::binary);
    ASSERT_TRUE(rom) << "cannot open " << NESTEST_ROM;
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(rom)), {});
    const std::vector<std::string> lines = nestest_log_lines();
    ASSERT_EQ(lines.size(), 8991u) << "cannot read " << NESTEST_LOG;

    fake_reset();
    ASSERT_TRUE(cart_load_ines(image.data(), (uint32_t)image.size())) << NESTEST_ROM;
    ASSERT_TRUE(hw_set_region(0));
    nestest_power_on(0);

    for (size_t n = 0; n < lines.size(); n++) {
        const std::string expected = nestest_log_columns(lines[n]);
        ASSERT_FALSE(expected.empty()) << NESTEST_LOG << ":" << n + 1 << ": malformed line";
        ASSERT_EQ(nestest_machine_columns(), expected) << "first difference at nestest.log line " << n + 1;
        run_step();
    }
    EXPECT_EQ(hw.ram[0x0002], 0) << "official opcode error code";
    EXPECT_EQ(hw.ram[0x0003], 0) << "unofficial opcode error code";
    run_set_native(true);
}

} // namespace
