// The pad script and the Zapper schedule: what lines mean, which are
// skipped, which refuse the file, and when steps take effect.
#include <gtest/gtest.h>

#include <string>

#include "console/machine.h"
#include "host/input_script.h"
#include "tests/host_outputs/test_files.h"

namespace {

// Feeds small text files to the pad script loader and the Zapper schedule loader, then checks what
// was parsed and what state holds at chosen frames. The fixture writes a text into its scratch
// folder, loads it and captures the messages. A test then reads the parsed steps or rows, or
// applies a frame number and reads the pads or the Zapper status. The loaded script, the schedule
// and the window switch are global, so the fixture clears them after each test. The values here
// are the pad bits that the button words set.
enum : uint8_t {
    A = 0x80,
    B = 0x40,
    SELECT = 0x20,
    START = 0x10,
    UP = 0x08,
    DOWN = 0x04,
    LEFT = 0x02,
    RIGHT = 0x01
};

class InputScript : public ::testing::Test {
  protected:
    // Both inputs and the window switch outlive the fixture object; left in place, a test that
    // loads nothing of its own would start with the previous one's steps.
    void TearDown() override {
        input_script_clear();
        zapper_input_clear();
        window_input_enable(false);
    }
    // Both captures end before the return, so a test can start a capture of its own straight
    // after. The file is created on the way, so a missing file has to be tested without this
    // helper.
    bool load_script(const std::string &text, std::string *out = nullptr,
                     std::string *err = nullptr) {
        const std::string path = dir.file("input.txt");
        write_text(path, text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = input_script_load(path.c_str());
        const std::string o = testing::internal::GetCapturedStdout();
        const std::string e = testing::internal::GetCapturedStderr();
        if (out) *out = o;
        if (err) *err = e;
        return ok;
    }
    bool load_zapper(const std::string &text, std::string *err = nullptr) {
        const std::string path = dir.file("zapper.txt");
        write_text(path, text);
        testing::internal::CaptureStderr();
        const bool ok = zapper_input_load(path.c_str());
        const std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return ok;
    }
    // Players count from 0 here and from 1 in the script: a line starting "2:" shows up in pad(1).
    uint8_t pad(int player) const { return input_script_pads()[player]; }
    ScratchDir dir;
};

TEST_F(InputScript, LinesGivePlayersAndButtons) {
    std::string out;
    ASSERT_TRUE(load_script("# a comment\n"
                            "\n"
                            "   \t\n"
                            "no frame here\n"
                            "10 start\n"
                            "  20\tA+b  select\r\n"
                            "120 2:A+RIGHT\n"
                            "130 4:up down left right\n"
                            "140 2:-\n"
                            "150 A jump B\n",
                            &out));
    EXPECT_EQ(out, "input: 6 steps, 0 disk events from " + dir.file("input.txt") + "\n");
    // Ten lines give six steps: the comment, the two blank lines and the line without a frame
    // number add none.
    ASSERT_EQ(input_script_step_count(), 6);
    const InputStep *s = input_script_steps();
    EXPECT_EQ(s[0].frame, 10);
    EXPECT_EQ(s[0].player, 0);
    EXPECT_EQ(s[0].buttons, START);
    // Tab, plus sign and blanks all separate words, case does not matter and the carriage return
    // is dropped: 0x80 | 0x40 | 0x20 = 0xE0.
    EXPECT_EQ(s[1].buttons, A | B | SELECT);
    EXPECT_EQ(s[2].player, 1);
    EXPECT_EQ(s[2].buttons, A | RIGHT);
    EXPECT_EQ(s[3].player, 3);
    EXPECT_EQ(s[3].buttons, UP | DOWN | LEFT | RIGHT);
    // A lone "-" is a real step with no buttons, which is how a script releases a pad.
    EXPECT_EQ(s[4].buttons, 0);
    EXPECT_EQ(s[5].buttons, A | B); // unknown words count for nothing
}

TEST_F(InputScript, StepsHoldUntilALaterStepOfTheirPlayer) {
    // The step of frame 150 stands after that of frame 200 and still takes effect at 150, so files
    // need not be sorted.
    ASSERT_TRUE(load_script("120 2:A+RIGHT\n200 2:-\n150 1:start\n"));
    input_script_apply(119);
    EXPECT_EQ(pad(1), 0);
    input_script_apply(120);
    EXPECT_EQ(pad(1), A | RIGHT);
    input_script_apply(150);
    EXPECT_EQ(pad(1), A | RIGHT);
    EXPECT_EQ(pad(0), START);
    input_script_apply(199);
    EXPECT_EQ(pad(1), A | RIGHT);
    input_script_apply(200);
    EXPECT_EQ(pad(1), 0);
    EXPECT_EQ(pad(0), START);
}

TEST_F(InputScript, StepsAlreadyPastApplyTogetherInFileOrder) {
    // As after a loaded state: the first frame run is 500.
    ASSERT_TRUE(load_script("300 B\n100 A\n400 1:select\n100 2:up\n600 start\n"));
    // The step of frame 600 is not due yet, so START must not show until the second call.
    input_script_apply(500);
    EXPECT_EQ(pad(0), SELECT); // 300, 100 and 400 in file order: the last wins
    EXPECT_EQ(pad(1), UP);
    input_script_apply(600);
    EXPECT_EQ(pad(0), START);
}

TEST_F(InputScript, LongLinesAreCutNotSplit) {
    // The first line's 255 characters end in blanks; its tail would read as
    // a step of frame 7 if taken as a line of its own.
    ASSERT_TRUE(load_script("5 A" + std::string(252, ' ') + "7 START\n9 B\n"));
    // "5 A" and 252 blanks make exactly 255 characters.
    ASSERT_EQ(input_script_step_count(), 2);
    EXPECT_EQ(input_script_steps()[0].buttons, A);
    EXPECT_EQ(input_script_steps()[1].frame, 9);
}

TEST_F(InputScript, RefusedFiles) {
    std::string err;
    EXPECT_FALSE(load_script("10 A\n20 DISK_EJECT now\n", nullptr, &err));
    EXPECT_EQ(err, dir.file("input.txt") + ": bad disk command: DISK_EJECT now\n");
    // The valid step of frame 10 is dropped too: one bad disk command refuses the whole file.
    EXPECT_EQ(input_script_step_count(), 0);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(input_script_load(dir.file("missing.txt").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot read " + dir.file("missing.txt") +
                  ": No such file or directory (errno 2)\n");
}

TEST_F(InputScript, TheWindowPlaysTheScriptOnlyWhenSwitchedOn) {
    ASSERT_TRUE(load_script("0 A\n0 3:B\n"));
    // 9 is a value no step of this script gives, so an untouched byte can be told from a written
    // 0.
    uint8_t pads[4] = {9, 9, 9, 9};
    EXPECT_FALSE(window_input_step(0, pads, 4));
    EXPECT_EQ(pads[0], 9);
    window_input_enable(true);
    EXPECT_TRUE(window_input_step(0, pads, 2));
    EXPECT_EQ(pads[0], A);
    EXPECT_EQ(pads[1], 0);
    EXPECT_EQ(pads[2], 9); // only the bytes asked for
}

TEST_F(InputScript, ZapperRows) {
    ASSERT_TRUE(load_zapper("# frame x y trigger\n"
                            "0 128 120 0\n"
                            "\n"
                            "10 300 20 1   # off the picture\n"
                            "10 -5 20 0\n"
                            "\t12 5 6 1\n"));
    ASSERT_EQ(zapper_input_row_count(), 4);
    // The row keeps the position as written, even off the picture.
    EXPECT_EQ(zapper_input_rows()[1].x, 300);

    hw_zapper_port(1);
    zapper_input_apply(0);
    ZapperStatus status;
    hw_zapper_status(&status);
    EXPECT_EQ(status.x, 128);
    EXPECT_EQ(status.y, 120);
    EXPECT_EQ(status.trigger, 0);
    // Frame 11 has no row of its own. The second row of frame 10 replaces the first, so the
    // trigger is 0 again and its x of -5 reads back as -1.
    zapper_input_apply(11);
    hw_zapper_status(&status);
    EXPECT_EQ(status.x, -1); // both rows of frame 10 ran, in order
    EXPECT_EQ(status.trigger, 0);
    zapper_input_apply(12);
    hw_zapper_status(&status);
    EXPECT_EQ(status.x, 5);
    EXPECT_EQ(status.trigger, 1);
    // TearDown does not touch the port, so the test unplugs the Zapper itself.
    hw_zapper_port(0);
}

TEST_F(InputScript, ZapperFilesThatAreRefused) {
    const char *const bad[] = {
        "0 1 2 0 7\n",        // a fifth field
        "0 1 2\n",            // three
        "5 1 2 0\n4 1 2 0\n", // frames going back
        "-1 1 2 0\n",
        "0 1 2 2\n",
        "0 1 2 -1\n",
        "0 1x 2 0\n",
        "0 1 2 0.5\n",
    };
    for (const char *text : bad) {
        std::string err;
        EXPECT_FALSE(load_zapper(text, &err)) << text;
        EXPECT_EQ(err, dir.file("zapper.txt") +
                           ": Zapper input is ordered lines of FRAME X Y TRIGGER(0|1)\n")
            << text;
        // Matters most for the third text, whose first row is valid: nothing of a refused file is
        // kept.
        EXPECT_EQ(zapper_input_row_count(), 0);
    }
    std::string err;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zapper_input_load(dir.file("none.txt").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot read Zapper input " + dir.file("none.txt") +
                  ": No such file or directory (errno 2)\n");
}

} // namespace
