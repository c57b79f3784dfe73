// The virtual-pad script: what a line adds to the steps, what is skipped and
// what rejects the whole script.
#include <gtest/gtest.h>

#include <string>

#include "host/virtual_pad_script.h"
#include "tests/host_outputs/test_files.h"

namespace {

// Writes a script to a scratch file, has read_virtual_pad_script read it, and checks the resulting
// steps and the messages on stderr. load() captures stderr around the read alone, so a test can
// compare the complete message text. The steps outlive the call that read them, so TearDown clears
// them for the next test.
class VirtualPadScript : public ::testing::Test {
  protected:
    void TearDown() override { virtual_pad_script_clear(); }
    bool load(const std::string &text, std::string *err = nullptr) {
        write_text(dir.file("pad.txt"), text);
        testing::internal::CaptureStderr();
        const bool ok = read_virtual_pad_script(dir.file("pad.txt").c_str());
        const std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return ok;
    }
    ScratchDir dir;
};

TEST_F(VirtualPadScript, LinesGiveStepsInFileOrder) {
    std::string err;
    // Nine lines give five steps: the comment, the blank line, the line without a number and the
    // one with a negative frame are passed over without a message.
    ASSERT_TRUE(load("# a comment\n"
                     "\n"
                     "  \t60 a start\n"
                     "not a step\n"
                     "-5 a\n"
                     "30\tleftshoulder+rightshoulder lefttrigger+ leftx-\r\n"
                     "90 b - x y\n"
                     "90 none\n"
                     "120 a+a righty+ righty-\n",
                     &err));
    EXPECT_EQ(err, "");
    ASSERT_EQ(virtual_pad_step_count(), 5);
    const VirtualPadStep *s = virtual_pad_steps();
    EXPECT_EQ(s[0].frame, 60);
    // Each button name sets one bit: "a" is bit 0 and "start" is bit 6.
    EXPECT_EQ(s[0].buttons, (1u << 0) | (1u << 6));
    EXPECT_EQ(s[1].frame, 30); // file order, not frame order
    EXPECT_EQ(s[1].buttons, (1u << 9) | (1u << 10));
    EXPECT_EQ(s[1].axes[4], 32767);
    EXPECT_EQ(s[1].axes[0], -32768);
    EXPECT_EQ(s[1].axes[1], 0);
    EXPECT_EQ(s[2].buttons, 1u << 1); // "-" ends the list
    EXPECT_EQ(s[3].buttons, 0u);
    EXPECT_EQ(s[4].buttons, 1u);
    // "a+a" sets the same bit twice and stays 1, while righty+ stores 32767 and righty- then
    // replaces it.
    EXPECT_EQ(s[4].axes[3], -32768); // the later name wins
}

TEST_F(VirtualPadScript, AnUnknownNameRejectsTheWholeScript) {
    std::string err;
    EXPECT_FALSE(load("10 a\n20 b jump\n30 x\n", &err));
    EXPECT_EQ(err, dir.file("pad.txt") + ": unknown controller input jump\n");
    // The good step "10 a" before the bad line is dropped too.
    EXPECT_EQ(virtual_pad_step_count(), 0);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(read_virtual_pad_script(dir.file("missing.txt").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot read " + dir.file("missing.txt") +
                  ": No such file or directory (errno 2)\n");
}

TEST_F(VirtualPadScript, TheRestOfAnOverLongLineIsSkipped) {
    std::string err;
    // Past character 255 the line goes on with what would read as a step.
    ASSERT_TRUE(load("10 a" + std::string(260, ' ') + "20 x\n30 b\n99999999999 a\n", &err));
    ASSERT_EQ(virtual_pad_step_count(), 2);
    EXPECT_EQ(virtual_pad_steps()[0].frame, 10);
    EXPECT_EQ(virtual_pad_steps()[0].buttons, 1u);
    EXPECT_EQ(virtual_pad_steps()[1].frame, 30);
    EXPECT_EQ(err, dir.file("pad.txt") +
                       ":1: line longer than 255 characters; the rest of it is skipped\n" +
                       dir.file("pad.txt") + ":3: frame number out of range (line skipped)\n");
}

TEST_F(VirtualPadScript, ManyStepsAndAReplacedScript) {
    std::string text;
    for (int i = 0; i < 100; i++) text += std::to_string(i * 2) + " dpup\n";
    ASSERT_TRUE(load(text));
    ASSERT_EQ(virtual_pad_step_count(), 100);
    EXPECT_EQ(virtual_pad_steps()[99].frame, 198);
    ASSERT_TRUE(load("5 guide\n"));
    // A second load replaces the steps: appending would give 101.
    ASSERT_EQ(virtual_pad_step_count(), 1);
    EXPECT_EQ(virtual_pad_steps()[0].buttons, 1u << 5);
}

} // namespace
