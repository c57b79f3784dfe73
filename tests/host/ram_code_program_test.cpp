// The host program on the supported cartridge (board 2, no RAM code): the
// Datach option refused at its step, and the capture log and view list of
// a run that has neither RAM code nor views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/build_identity.h"
#include "tests/host/host_test_support.h"

namespace {

// Takes the arguments by value because the module, the ROM and --headless go in front of them; a
// test passes only the options it is about.
HostRun run_supported(const ScratchDir &dir, std::vector<std::string> args) {
    args.insert(args.begin(), {interp_module(), supported_rom(), "--headless"});
    return run_host(dir, args);
}

TEST(RamCodeProgram, BarcodeNeedsTheDatach) {
    ScratchDir dir;
    if (read_file(supported_rom()).empty()) GTEST_SKIP() << "no supported ROM";
    // The number has 13 digits and its checksum holds: 20 from the odd places plus 3 * 23 from the
    // even ones makes 89, and the last digit 1 brings it to 90. The digits therefore cannot be the
    // cause of the refusal, which leaves the missing Datach.
    const HostRun run = run_supported(dir, {"--barcode", "4006381333931", "--frames", "1"});
    EXPECT_EQ(run.code, 2);
    const std::string sentence = "barcode requires Datach, 8/12/13 digits with valid checksum, and "
                                 "a positive module duration\n";
    // Without this stop a shorter text would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(run.err.size(), sentence.size());
    // Only the end is compared, so other messages may come before the sentence.
    EXPECT_EQ(run.err.substr(run.err.size() - sentence.size()), sentence) << run.err;
    EXPECT_EQ(run.out.find("mode="), std::string::npos) << "nothing ran";
}

TEST(RamCodeProgram, CaptureLogAndViewListOfARunWithoutRamCode) {
    ScratchDir dir;
    if (read_file(supported_rom()).empty()) GTEST_SKIP() << "no supported ROM";
    const std::string log = dir.file("capture.txt"), list = dir.file("views.txt");
    const HostRun run =
        run_supported(dir, {"--frames", "30", "--capture-log", log, "--ram-view-list", list});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(line_starting(run.out, "capture-log: "),
              "capture-log: 0 RAM instructions ran with no view this run; 0 instruction variants "
              "-> " + log);
    const std::vector<std::string> lines = lines_of(read_text(log));
    // Stops here on any other count, since the lines are indexed below. Three lines means the
    // header alone, with no entries after it.
    ASSERT_EQ(lines.size(), 3u) << read_text(log);
    EXPECT_EQ(lines[0],
              "# RAM code that ran on the interpreter with no compiled view (cycle backend).");
    EXPECT_EQ(lines[1], std::string("# Written by ") + build_identity.game_name +
                            " --capture-log (merged across runs); game.toml [game] "
                            "cycle_capture_file.");
    EXPECT_EQ(lines[2], "# insn ADDR BYTES COUNT | code ADDR HASH COUNT PCS + data HEX (1026 "
                        "bytes) | volatile ADDR VALUE IMAGE COUNT");
    EXPECT_EQ(read_text(list), "# RAM views: index hash first-last entries folded-bytes runs state\n");
}

} // namespace
