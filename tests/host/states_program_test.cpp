// Save states and presentation shots of the host program as a child process
// on the supported ROM: a run resumed from a state repeats the first run's
// hash lines, bad states end the run with one line, and presentation shots
// at stock width are the machine's picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/host_test_support.h"

namespace {

// Every test works in its own folder with a copy of the ROM and the same input script, so two runs
// of one test differ only in the options they are given.
class HostStates : public ::testing::Test {
  protected:
    void SetUp() override {
        rom = read_file(supported_rom());
        if (rom.empty()) GTEST_SKIP() << "no supported ROM at " << supported_rom();
        rom_copy = dir.file("game.nes");
        write_bytes(rom_copy, rom);
        // Buttons that change before and after the state's frame.
        const std::string script = "30 START\n40 -\n90 RIGHT\n130 A+LEFT\n170 -\n";
        // The state is taken at frame 100, while the entry for frame 90 is in force; those for 130
        // and 170 come later. A resumed run must therefore pick the script up in the middle to
        // match the first one.
        write_bytes(dir.file("input.txt"),
                    std::vector<unsigned char>(script.begin(), script.end()));
    }
    HostRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {interp_module(), rom_copy, "--headless"});
        return run_host(dir, args);
    }
    ScratchDir dir;
    std::vector<unsigned char> rom;
    std::string rom_copy;
};

TEST_F(HostStates, ARunResumedFromAStateRepeatsTheFirstRun) {
    const std::string state = dir.file("s.cycstate"), a = dir.file("a"), b = dir.file("b");
    // The option takes FRAME:PATH, and the state holds the machine after that frame has run.
    HostRun first = run({"--frames", "300", "--save-state", "100:" + state, "--hash-out", a,
                         "--input", dir.file("input.txt")});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(line_starting(first.out, "state:"), "state: saved " + state + " after frame 100");
    // --frames names the frame at which the run ends, not how many more to run: resuming at 101
    // with 300 leaves frames 101 to 299.
    HostRun second = run({"--load-state", state, "--frames", "300", "--hash-out", b, "--input",
                          dir.file("input.txt")});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(line_starting(second.out, "state:"),
              "state: loaded " + state + ", continuing at frame 101");

    const std::vector<std::string> all = lines_of(read_text(a)), resumed = lines_of(read_text(b));
    ASSERT_EQ(all.size(), 300u);
    // Frames count from 0, so the full run logs 0 to 299, and the resumed one 299 - 101 + 1 = 199
    // lines.
    ASSERT_EQ(resumed.size(), 199u);
    EXPECT_TRUE(starts_with(resumed[0], "101 "));
    // Line i belongs to frame i, so the tail from index 101 must equal the whole resumed log,
    // frame numbers included.
    EXPECT_EQ(std::vector<std::string>(all.begin() + 101, all.end()), resumed);
}

TEST_F(HostStates, BadStatesEndTheRunWithOneLine) {
    const std::string good = dir.file("good.cycstate");
    // Frame 19 is the last of the 20, so a state can still be taken after the final frame.
    ASSERT_EQ(run({"--frames", "20", "--save-state", "19:" + good}).code, 0);
    const std::vector<unsigned char> image = read_file(good);
    // Makes sure that the cut at 1000 bytes below really shortens the image.
    ASSERT_GT(image.size(), 1000u);

    struct Case {
        std::string name;
        std::vector<unsigned char> bytes;
        std::string message;
    };
    std::vector<unsigned char> cut(image.begin(), image.begin() + 1000);
    std::vector<unsigned char> foreign = image;
    // Flipping one bit leaves the length as it was, so this case cannot be refused as truncated.
    foreign[12] ^= 1; // another cartridge
    const Case cases[] = {
        {"cut", cut, "truncated save state"},
        {"foreign", foreign, "save state of another program"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a save state"},
        {"empty", {}, "cannot read the save state file"},
    };
    for (const Case &c : cases) {
        const std::string path = dir.file(c.name);
        write_bytes(path, c.bytes);
        // All the cases share one hash file, which stays empty or absent as long as no run gets to
        // its first frame.
        HostRun r = run({"--load-state", path, "--frames", "5", "--hash-out", dir.file("h")});
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(line_starting(r.err, "--load-state"), "--load-state " + path + ": " + c.message);
        EXPECT_EQ(read_text(dir.file("h")), "") << "no frame ran";
    }
    HostRun missing = run({"--load-state", dir.file("absent")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(line_starting(missing.err, "--load-state"),
              "--load-state " + dir.file("absent") + ": no save state there");

    // The folder no/dir is not created, so the state cannot be written and the run ends with code
    // 2.
    HostRun unwritable = run({"--frames", "3", "--save-state", "1:" + dir.file("no/dir/s")});
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_EQ(line_starting(unwritable.err, "--save-state"),
              "--save-state " + dir.file("no/dir/s") + ": cannot write the save state file");
}

TEST_F(HostStates, PresentationShotsAtStockWidthAreTheMachinesPicture) {
    // Both kinds of picture are taken every 60 frames from the same run, so they can be compared
    // file by file although the presentation is asked for at 1920x1080.
    HostRun r = run({"--frames", "180", "--present-out", dir.file("p.png"), "--present-every", "60",
                     "--present-size", "1920x1080", "--screenshot", dir.file("s.png"),
                     "--shot-every", "60", "--input", dir.file("input.txt")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(line_starting(r.out, "present:"),
              "present: width 256 (stock), 0 composed, 0 pillarboxed, 3 native");
    // Counting from 0, every 60th frame is 59, 119 and 179; the empty suffix stands for the plain
    // p.png and s.png.
    for (const char *frame : {"_00059", "_00119", "_00179", ""}) {
        const std::vector<unsigned char> shot =
            read_file(dir.file(std::string("p") + frame + ".png"));
        // Two unreadable files could compare equal. A PNG signature alone is 8 bytes, so a longer
        // file has at least something after it.
        ASSERT_GT(shot.size(), 8u) << frame;
        EXPECT_EQ(shot, read_file(dir.file(std::string("s") + frame + ".png"))) << frame;
    }
    HostRun refused = run({"--frames", "2", "--present-out", dir.file("none/p.png")});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(line_starting(refused.err, "cannot write"), "cannot write " + dir.file("none/p.png"));
}

} // namespace
