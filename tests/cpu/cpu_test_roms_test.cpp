// Public CPU test programs that need nothing but the CPU, RAM and their own
// result area at $6000: each runs from reset until its status byte leaves
// "running" and must report 0 (passed).
#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cpu/test_bus.h"

namespace {

// The programs wait for vertical blanks by polling the picture processor's
// status; a vblank bit that reads set on every other read satisfies them.
uint8_t toggling_vblank(uint16_t address, uint8_t value) {
    static unsigned reads;
    if (address >= 0x2000 && address < 0x4000 && (address & 7) == 2)
        return (++reads & 1) ? 0x80 : 0x00;
    return value;
}

class CpuTestRom : public testing::TestWithParam<const char *> {};

TEST_P(CpuTestRom, ReportsPassed) {
    const std::string path = std::string(QUARLE_TESTROMS_DIR "/") + GetParam();
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "cannot open " << path;
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(file)), {});
    // NROM-256: a 16-byte header and 32 KB of PRG at $8000.
    ASSERT_GE(image.size(), 16u + 0x8000u) << path << ": truncated image";
    ASSERT_EQ(image[4], 2) << path << ": expected two 16 KB PRG banks";

    test_bus_reset();
    test_bus.recording = false;
    test_bus.read_hook = toggling_vblank;
    memcpy(test_bus.memory + 0x8000, image.data() + 16, 0x8000);
    test_bus.rom_start = 0x8000;
    cpu_power();
    cpu_reset_sequence();

    const uint8_t *result = test_bus.memory + 0x6000;
    const bool running = [&] {
        for (long step = 0; step < 50000000; step++) {
            if (cpu.jammed) return false;
            if (result[1] == 0xDE && result[2] == 0xB0 && result[3] == 0x61 && result[0] < 0x80)
                return true;
            cpu_step();
        }
        return false;
    }();
    const std::string text((const char *)result + 4, strnlen((const char *)result + 4, 0x1000));
    ASSERT_TRUE(running) << path << ": no result (pc $" << std::hex << cpu.pc
                         << (cpu.jammed ? ", jammed" : "") << ")";
    EXPECT_EQ(result[0], 0) << path << ": " << text;
}

INSTANTIATE_TEST_SUITE_P(
    Rom, CpuTestRom,
    testing::Values(
        "instr_test-v5/rom_singles/01-basics.nes", "instr_test-v5/rom_singles/02-implied.nes",
        "instr_test-v5/rom_singles/03-immediate.nes", "instr_test-v5/rom_singles/04-zero_page.nes",
        "instr_test-v5/rom_singles/05-zp_xy.nes", "instr_test-v5/rom_singles/06-absolute.nes",
        "instr_test-v5/rom_singles/07-abs_xy.nes", "instr_test-v5/rom_singles/08-ind_x.nes",
        "instr_test-v5/rom_singles/09-ind_y.nes", "instr_test-v5/rom_singles/10-branches.nes",
        "instr_test-v5/rom_singles/11-stack.nes", "instr_test-v5/rom_singles/12-jmp_jsr.nes",
        "instr_test-v5/rom_singles/13-rts.nes", "instr_test-v5/rom_singles/14-rti.nes",
        "instr_test-v5/rom_singles/15-brk.nes", "instr_test-v5/rom_singles/16-special.nes",
        "instr_misc/rom_singles/01-abs_x_wrap.nes", "instr_misc/rom_singles/02-branch_wrap.nes"),
    [](const testing::TestParamInfo<const char *> &info) {
        std::string name = info.param;
        name = name.substr(0, name.find('/')) + "_" + name.substr(name.rfind('/') + 1);
        name = name.substr(0, name.size() - 4);
        for (char &ch : name)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

} // namespace
