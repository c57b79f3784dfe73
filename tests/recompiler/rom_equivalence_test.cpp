// The recompiler on public test ROMs, which the product refuses: a module
// built from the ROM in-process (as the preparation builds one) gives, frame
// for frame, the same hash lines (trace, memory and chip hashes and the CPU
// registers) as the interpreter alone. The demo cartridge runs through the
// product itself (prepared_demo_test.cpp).
#include <gtest/gtest.h>

#include <stdio.h>

#include <filesystem>

#include "console/machine.h"
#include "host/acccoin.h"
#include "host/native_module.h"
#include "tests/common/temp_folder.h"
#include "tests/recompiler/module_builder.h"
#include "tests/recompiler/rom_runs.h"

namespace {

namespace fs = std::filesystem;

// The blargg protocol: $6001-$6003 hold $DE $B0 $61 while a test runs and
// $6000 the status ($80 running; below $80 the result).
int blargg_status(void) {
    uint8_t mark[3], status;
    for (int i = 0; i < 3; i++)
        if (!hw_peek((uint16_t)(0x6001 + i), &mark[i])) return -1;
    if (mark[0] != 0xDE || mark[1] != 0xB0 || mark[2] != 0x61 || !hw_peek(0x6000, &status)) return -1;
    return status;
}

// Runs until the test reports, and a few frames more, or the frame cap.
ButtonScript blargg_script(long cap) {
    return [cap, done = -1L](long frame) mutable {
        if (done < 0) {
            const int status = blargg_status();
            if (status >= 0 && status < 0x80) done = frame;
        }
        if (frame >= cap || (done >= 0 && frame >= done + 3)) return -1;
        return 0;
    };
}

ButtonScript acccoin_script(long cap) {
    return [cap, driver = AccCoinDriver{}, started = false](long frame) mutable {
        if (!started) {
            acccoin_driver_reset(&driver);
            started = true;
        }
        if (frame >= cap || driver.done) return -1;
        return (int)acccoin_driver_step(&driver);
    };
}

struct RomCase {
    const char *name;
    std::string path;
    ButtonScript (*script)(long cap);
    long cap;
};

void expect_native_like_interpreter(const std::string &rom_path, const ButtonScript &script) {
    const std::vector<uint8_t> image = read_rom_file(rom_path);
    ASSERT_FALSE(image.empty()) << rom_path;
    TempFolder work("quarle-rec");
    BuiltModule module;
    std::string error;
    ASSERT_TRUE(build_game_module(rom_path, QUARLE_KIT_DIR, work.path().string(), &module, &error)) << error;
    native_module_set_expected(module.prg_id, module.metadata_hash);
    char message[256];
    ASSERT_TRUE(native_module_load(module.path.c_str(), message, sizeof message)) << message;

    const RomRun interpreted = run_rom(image, false, script);
    const RomRun native = run_rom(image, true, replay(interpreted.buttons));
    native_module_unload();

    ASSERT_EQ(native.lines.size(), interpreted.lines.size());
    for (size_t i = 0; i < native.lines.size(); i++)
        ASSERT_EQ(native.lines[i], interpreted.lines[i]) << "first difference at frame " << i;
    EXPECT_EQ(interpreted.native_cycles, 0u);
    const double share = native.all_cycles ? (double)native.native_cycles / (double)native.all_cycles : 0;
    printf("%s: %zu frames, %u instructions compiled, %.1f%% of the cycles native\n",
           fs::path(rom_path).filename().c_str(), native.lines.size(), module.instructions, share * 100);
    EXPECT_GT(native.native_cycles, 0u);
}

class TestRomEquivalence : public testing::TestWithParam<RomCase> {};

TEST_P(TestRomEquivalence, HashLinesMatchTheInterpreter) {
    const RomCase &c = GetParam();
    expect_native_like_interpreter(c.path, c.script(c.cap));
}

const std::string ROMS = QUARLE_TESTROMS_DIR;

INSTANTIATE_TEST_SUITE_P(
    PublicTestRoms, TestRomEquivalence,
    testing::Values(RomCase{"all_instrs", ROMS + "/instr_test-v5/all_instrs.nes", blargg_script, 3000},
                    RomCase{"ppu_vbl_nmi", ROMS + "/ppu_vbl_nmi/ppu_vbl_nmi.nes", blargg_script, 3000},
                    RomCase{"cpu_interrupts", ROMS + "/cpu_interrupts_v2/cpu_interrupts.nes", blargg_script, 3000},
                    RomCase{"AccuracyCoin", ROMS + "/AccuracyCoin/AccuracyCoin.nes", acccoin_script, 20000}),
    [](const testing::TestParamInfo<RomCase> &info) { return std::string(info.param.name); });

} // namespace
