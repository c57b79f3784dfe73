// nestest in its automatic mode on the whole console, with the real picture
// processor: besides the registers and the cycle count, every line's PPU
// column (line, dot) must match. That pins the power-on tick rule: the dot
// count is 3 x the CPU cycle count from power-on at every clock alignment,
// with the first master tick at power-on running no first half.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cart.h"
#include "console/ppu.h"
#include "tests/common/nestest_machine.h"

namespace {

// "PPU:  0, 21" as line and dot; false when the column is missing.
bool log_ppu_column(const std::string &line, unsigned *scanline, unsigned *dot) {
    const char *ppu = strstr(line.c_str(), "PPU:");
    return ppu && sscanf(ppu, "PPU:%u,%u", scanline, dot) == 2;
}

TEST(NestestOnTheConsole, RegistersCyclesAndPpuColumnAtEveryAlignment) {
    std::ifstream rom(NESTEST_ROM, std::ios::binary);
    ASSERT_TRUE(rom) << "cannot open " << NESTEST_ROM;
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(rom)), {});
    const std::vector<std::string> lines = nestest_log_lines();
    ASSERT_EQ(lines.size(), 8991u) << "cannot read " << NESTEST_LOG;

    for (uint32_t align = 0; align < 4; align++) {
        SCOPED_TRACE(testing::Message() << "alignment " << align);
        ASSERT_TRUE(cart_load_ines(image.data(), (uint32_t)image.size())) << NESTEST_ROM;
        ASSERT_TRUE(hw_set_region(0));
        nestest_power_on(align);
        for (size_t n = 0; n < lines.size(); n++) {
            const std::string expected = nestest_log_columns(lines[n]);
            unsigned scanline = 0, dot = 0;
            ASSERT_TRUE(!expected.empty() && log_ppu_column(lines[n], &scanline, &dot))
                << NESTEST_LOG << ":" << n + 1 << ": malformed line";
            ASSERT_EQ(nestest_machine_columns(), expected) << "first difference at nestest.log line " << n + 1;
            ASSERT_EQ(scanline, ppu_scanline()) << "PPU line at nestest.log line " << n + 1;
            ASSERT_EQ(dot, ppu_dot()) << "PPU dot at nestest.log line " << n + 1;
            run_step();
        }
        EXPECT_EQ(hw.ram[0x0002], 0) << "official opcode error code";
        EXPECT_EQ(hw.ram[0x0003], 0) << "unofficial opcode error code";
    }
    run_set_native(true);
}

} // namespace
