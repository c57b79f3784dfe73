// The whole preparation of the demo cartridge with the real recompiler, the
// machine's clang and ld.lld: the module it links loads through the host's
// loader, carries the cartridge's identities, and runs the game as the
// interpreter does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/native_module.h"
#include "prepare_tool/prepare_flow.h"
#include "recompiler/rom_image.h"
#include "tests/common/temp_folder.h"
#include "tests/recompiler/rom_runs.h"

namespace {

namespace fs = std::filesystem;

TEST(PreparedDemo, QuarlePrepareBuildsAModuleTheHostLoadsAndRuns) {
    const TempFolder folder("quarle-prepared");
    const fs::path &temp = folder.path();
    const fs::path kit = temp / "kit", cache = temp / "cache", built = QUARLE_KIT_DIR;
    // The kit as it ships, with a stand-in for the host program when the
    // build has none yet.
    fs::copy(built, kit, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    if (!fs::exists(kit / "QuarleNativeHost")) std::ofstream(kit / "QuarleNativeHost") << "host\n";
    ASSERT_TRUE(fs::exists(kit / "Velmorant"));

    std::string storage[] = {"QuarlePrepare", "--kit", kit.string(), "--rom", QUARLE_DEMO_ROM,
                             "--cache", cache.string()};
    char *argv[7];
    for (int i = 0; i < 7; i++) argv[i] = storage[i].data();
    testing::internal::CaptureStdout();
    const int code = prepare_main(7, argv);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("MODULO LOCAL PREPARADO"), std::string::npos);
    EXPECT_NE(std::ifstream(cache / "logs/codegen.log").peek(), EOF); // Velmorant's summary line

    RomImage rom;
    std::string error;
    ASSERT_TRUE(rom_image_load(QUARLE_DEMO_ROM, &rom, &error)) << error;
    native_module_set_expected(rom.prg_id, rom.metadata_hash);
    char message[256];
    ASSERT_TRUE(native_module_load((cache / "QuarleLocalModule.dll").c_str(), message, sizeof message))
        << message;
    const std::vector<uint8_t> image = read_rom_file(QUARLE_DEMO_ROM);
    const ButtonScript first_frames = [](long frame) { return frame < 300 ? demo_buttons(frame) : -1; };
    const RomRun native = run_rom(image, true, first_frames);
    const RomRun interpreted = run_rom(image, false, first_frames);
    native_module_unload();
    EXPECT_EQ(native.lines, interpreted.lines);
    EXPECT_GT(native.native_cycles, native.all_cycles * 9 / 10);
}

} // namespace
