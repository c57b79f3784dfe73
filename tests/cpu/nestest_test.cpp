// nestest in its automatic mode: started at $C000 after the reset sequence,
// every instruction's registers and cycle count must match the reference log.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cpu/test_bus.h"

namespace {

const char *const kRom = QUARLE_TESTROMS_DIR "/nestest/nestest.nes";
const char *const kLog = QUARLE_TESTROMS_DIR "/nestest/nestest.log";

// The columns the test compares, in the log's own notation.
std::string columns(uint16_t pc, uint8_t a, uint8_t x, uint8_t y, uint8_t p, uint8_t s,
                    unsigned long cycles) {
    char text[96];
    snprintf(text, sizeof text, "%04X A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%lu", pc, a, x, y, p,
             s, cycles);
    return text;
}

// Reads the same columns out of one log line; empty when the line is malformed.
std::string log_columns(const std::string &line) {
    unsigned pc, a, x, y, p, s;
    unsigned long cycles;
    const char *regs = strstr(line.c_str(), "A:");
    const char *cyc = strstr(line.c_str(), "CYC:");
    if (!regs || !cyc || sscanf(line.c_str(), "%4x", &pc) != 1 ||
        sscanf(regs, "A:%2x X:%2x Y:%2x P:%2x SP:%2x", &a, &x, &y, &p, &s) != 5 ||
        sscanf(cyc, "CYC:%lu", &cycles) != 1)
        return "";
    return columns((uint16_t)pc, (uint8_t)a, (uint8_t)x, (uint8_t)y, (uint8_t)p, (uint8_t)s,
                   cycles);
}

TEST(Nestest, MatchesReferenceLog) {
    std::ifstream rom(kRom, std::ios::binary);
    ASSERT_TRUE(rom) << "cannot open " << kRom;
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(rom)), {});
    ASSERT_GE(image.size(), 16u + 0x4000u) << kRom << ": truncated image";
    ASSERT_EQ(memcmp(image.data(), "NES\x1A", 4), 0) << kRom << ": not an iNES image";

    std::ifstream log(kLog);
    ASSERT_TRUE(log) << "cannot open " << kLog;
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        if (!line.empty()) lines.push_back(line);
    ASSERT_EQ(lines.size(), 8991u);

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
        const std::string expected = log_columns(lines[n]);
        ASSERT_FALSE(expected.empty()) << kLog << ":" << n + 1 << ": malformed line";
        // The log shows bit 5 of P as set; the CPU reports NV00DIZC.
        const std::string got = columns(cpu.pc, cpu.a, cpu.x, cpu.y, cpu_p_traced() | 0x20, cpu.s,
                                        (unsigned long)test_bus.cycle);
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
