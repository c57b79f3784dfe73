// nestest in its automatic mode: started at $C000 after the reset sequence,
// every instruction's registers and cycle count must match the reference log.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/common/nestest_log.h"
#include "tests/cpu/test_bus.h"

namespace {

const char *const kRom = NESTEST_ROM;
const char *const kLog = NESTEST_LOG;

TEST(Nestest, MatchesReferenceLog) {
    std::ifstream rom(kRom, std::ios::binary);
    ASSERT_TRUE(rom) << "cannot open " << kRom;
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(rom)), {});
    ASSERT_GE(image.size(), 16u + 0x4000u) << kRom << ": truncated image";
    ASSERT_EQ(memcmp(image.data(), "NES\x1A", 4), 0) << kRom << ": not an iNES image";

    const std::vector<std::string> lines = nestest_log_lines();
    ASSERT_EQ(lines.size(), 8991u) << "cannot read " << kLog;

    test_bus_reset();
    test_bus.recording = false;
    // NROM with one 16 KB PRG bank, seen at both $8000 and $C000.
    memcpy(test_bus.memory + 0x8000, image.data() + 16, 0x4000);
    memcpy(test_bus.memory + 0xC000, image.data() + 16, 0x4000);
    test_bus.rom_start = 0x8000;

    cpu_power();
    cpu_reset_sequence();
    cpu.pc = 0xC000;

    for (size_t n = 0; n < lines.size(); n++) {
        const std::string expected = nestest_log_columns(lines[n]);
        ASSERT_FALSE(expected.empty()) << kLog << ":" << n + 1 << ": malformed line";
        // The log shows bit 5 of P as set; the CPU reports NV00DIZC.
        const std::string got = nestest_columns(cpu.pc, cpu.a, cpu.x, cpu.y, cpu_p_traced() | 0x20,
                                                cpu.s, (unsigned long)test_bus.cycle);
        ASSERT_EQ(got, expected) << "first difference at nestest.log line " << n + 1 << ": "
                                 << lines[n];
        cpu_step();
    }
    // The test's own verdict bytes: 0 means every official and unofficial
    // group passed.
    EXPECT_EQ(test_bus.memory[0x0002], 0) << "official opcode error code";
    EXPECT_EQ(test_bus.memory[0x0003], 0) << "unofficial opcode error code";
}

} // namespace
