// A barcode handed to the reader by the host's options: the fixture
// cartridge samples $6000 every 14 cycles into $0300-$03FF, so that the
// memory dump shows the module stream it read; and the base unit's EEPROM
// kept in a save file of its own.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "console/datach.h"
#include "console/machine.h"
#include "host/battery_save.h"
#include "host/main_run.h"
#include "tests/common/temp_folder.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"

namespace {

const char *const kCode = "4006381333931";

int run_main(std::vector<std::string> args, std::string *err = nullptr) {
    args.insert(args.begin(), {DATACH_FIXTURE_ROM, "--headless"});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = with_command_line(args, main_run);
    testing::internal::GetCapturedStdout();
    const std::string captured = testing::internal::GetCapturedStderr();
    if (err) *err = captured;
    return code;
}

// $0300-$03FF from a memory dump's "ram" rows.
std::vector<int> samples_in(const std::string &dump) {
    std::vector<int> bytes;
    for (const std::string &line : lines_of(dump)) {
        unsigned row;
        if (sscanf(line.c_str(), "ram %4X:", &row) != 1 || row < 0x300 || row >= 0x400) continue;
        const char *p = line.c_str() + 9;
        for (int i = 0; i < 32; i++) {
            unsigned byte;
            int used;
            if (sscanf(p, " %2X%n", &byte, &used) != 1) break;
            bytes.push_back((int)byte);
            p += used;
        }
    }
    return bytes;
}

TEST(DatachRun, TheProgramReadsTheStreamFromTheBarcodeFrameOn) {
    TempFolder dir;
    const std::string mem = (dir.path() / "mem.txt").string();
    DatachReader expected;
    ASSERT_TRUE(datach_set_barcode(&expected, kCode, 13, 14, 0));

    // Handed at frame 3: after frame 2 the program still waits.
    ASSERT_EQ(run_main({"--frames", "5", "--barcode", kCode, "--barcode-frame", "3",
                        "--barcode-module-cycles", "14", "--mem-frame", "2", "--mem-out", mem}),
              0);
    std::vector<int> samples = samples_in(read_text(mem));
    ASSERT_EQ(samples.size(), 256u);
    for (int byte : samples) EXPECT_EQ(byte, 0);

    // After frame 3 it has read the whole swipe (160 modules of 14 cycles).
    ASSERT_EQ(run_main({"--frames", "5", "--barcode", kCode, "--barcode-frame", "3",
                        "--barcode-module-cycles", "14", "--mem-frame", "3", "--mem-out", mem}),
              0);
    samples = samples_in(read_text(mem));
    ASSERT_EQ(samples.size(), 256u);
    // It began sampling in the leading quiet zone; the start guard's first
    // bar (module 33) tells which module its first read saw.
    int first_bar = 0;
    while (first_bar < 256 && (samples[first_bar] & 0x08)) first_bar++;
    ASSERT_GE(first_bar, 32);
    ASSERT_LE(first_bar, 33);
    const int first_module = 33 - first_bar;
    for (int k = 0; k < 256; k++) {
        const uint32_t module = (uint32_t)(first_module + k);
        const int bit = module < expected.count ? expected.modules[module] : 0;
        EXPECT_EQ((samples[k] >> 3) & 1, bit) << "sample " << k << ", module " << module;
    }
}

TEST(DatachRun, StepElevenRefusesWhatTheReaderWouldNotTake) {
    const std::string sentence = "barcode requires Datach, 8/12/13 digits with valid checksum, "
                                 "and a positive module duration\n";
    const std::vector<std::vector<std::string>> refused = {
        {"--barcode", kCode, "--barcode-frame", "-1"},
        {"--barcode", "4006381333932"},
        {"--barcode", "40063813339"},
        {"--barcode", kCode, "--barcode-module-cycles", "0"},
        {"--barcode", kCode, "--barcode-module-cycles", "1000001"},
    };
    for (const std::vector<std::string> &args : refused) {
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--frames", "1"});
        std::string err;
        EXPECT_EQ(run_main(full, &err), 2) << args[1];
        EXPECT_EQ(err, sentence) << args[1];
    }
    EXPECT_EQ(run_main({"--barcode", "96385074", "--frames", "1"}), 0);
}

TEST(DatachRun, TheBaseUnitEepromHasASaveOfItsOwn) {
    TempFolder dir;
    const std::string save = (dir.path() / "base.sav").string();
    // No file yet: the run writes the chip's 256 bytes.
    ASSERT_EQ(run_main({"--frames", "1", "--datach-save-file", save}), 0);
    EXPECT_EQ(read_text(save).size(), 256u);

    std::vector<unsigned char> bytes(256);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (unsigned char)(i * 7 + 3);
    write_bytes(save, bytes);

    ASSERT_EQ(run_main({"--frames", "2", "--datach-save-file", save}), 0);
    ASSERT_EQ(hw_save_region_size(SAVE_REGION_DATACH), 256u);
    std::vector<unsigned char> region(256);
    ASSERT_TRUE(hw_save_region_get(SAVE_REGION_DATACH, region.data(), 256));
    EXPECT_EQ(region, bytes) << "the file went into region 1";
    const std::string written = read_text(save);
    EXPECT_EQ(std::vector<unsigned char>(written.begin(), written.end()), bytes);

    // A save of another size is no save of this chip.
    write_bytes(save, std::vector<unsigned char>(128, 0x11));
    std::string err;
    EXPECT_EQ(run_main({"--frames", "1", "--datach-save-file", save}, &err), 2);
    EXPECT_EQ(err, "invalid save " + save + ": expected exactly 256 bytes\n");
}

} // namespace
