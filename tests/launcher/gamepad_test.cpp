// The gamepad registry on SDL virtual game controllers.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "sdl_pads.h"
#include "tests/common/temp_folder.h"

namespace {

// Runs `step` with standard output sent to a temporary file; returns what it
// printed.
template <typename Step>
std::string stdout_of(Step step) {
    // Empties the buffer first, or text printed earlier would end up in the temporary file.
    fflush(stdout);
    const TempFolder temp;
    const std::string path = temp.file("stdout.txt");
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    int saved = dup(1);
    dup2(fd, 1);
    step();
    // Must come before descriptor 1 is restored; otherwise text still buffered would go to the
    // real output and be missing from the result.
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string out;
    char buffer[4096];
    // Descriptors made by dup2 share one file offset, which the output has moved to the end.
    lseek(fd, 0, SEEK_SET);
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, got);
    close(fd);
    return out;
}

size_t count_of(const std::string &text, const char *needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) count++;
    return count;
}

} // namespace

using GamepadRegistry = SdlPads;

TEST_F(GamepadRegistry, NineConnectedListEight) {
    for (int i = 0; i < 9; i++) ASSERT_GE(attach(), 0);
    ASSERT_EQ(SDL_NumJoysticks(), 9);
    ConnectedPad pads[8];
    // The ninth pad is neither listed nor opened: the count below finds eight opening messages.
    std::string out = stdout_of([&] { EXPECT_EQ(refresh(pads), 8); });
    EXPECT_EQ(count_of(out, "[launcher] gamepad opened: id="), 8u) << out;
    EXPECT_STREQ(pads[0].name, "Virtual pad");
    EXPECT_NE(pads[0].guid[0], 0);
    // The caller's limit caps the result, and a null list gives 0 whatever the limit.
    EXPECT_EQ(enumerate_gamepads(pads, 3, false), 3);
    EXPECT_EQ(enumerate_gamepads(nullptr, 8, false), 0);
}

TEST_F(GamepadRegistry, IdleAndButtonMask) {
    int id = attach();
    ConnectedPad pads[8];
    ASSERT_EQ(refresh(pads), 1);
    EXPECT_TRUE(zel_gamepad_is_idle(id));
    // An axis counts as moved from 8000 on, in either direction; 7999 is still idle.
    axis(id, 0, 8000);
    EXPECT_FALSE(zel_gamepad_is_idle(id));
    axis(id, 0, 7999);
    EXPECT_TRUE(zel_gamepad_is_idle(id));
    axis(id, 3, -8000);
    EXPECT_FALSE(zel_gamepad_is_idle(id));
    axis(id, 3, 0);
    button(id, 0, true);
    button(id, 2, true);
    // Bit n stands for button n: buttons 0 and 2 give 1 + 4. An unknown id, below, reads as no
    // buttons and idle.
    EXPECT_EQ(zel_gamepad_button_mask(id), 0b101u);
    EXPECT_FALSE(zel_gamepad_is_idle(id));
    EXPECT_EQ(zel_gamepad_button_mask(id + 100), 0u);
    EXPECT_TRUE(zel_gamepad_is_idle(id + 100));
}

TEST_F(GamepadRegistry, UnplugClosesAndReplugOpensAgain) {
    int id = attach();
    ConnectedPad pads[8];
    std::string first = stdout_of([&] { refresh(pads); });
    EXPECT_EQ(count_of(first, "gamepad opened"), 1u);
    // A pad that is already open is not opened again, so a second refresh prints nothing.
    EXPECT_EQ(count_of(stdout_of([&] { refresh(pads); }), "gamepad opened"), 0u);
    detach(id);
    EXPECT_EQ(refresh(pads), 0);
    EXPECT_FALSE(zel_gamepad_is_open(id));
    int again = attach();
    std::string second = stdout_of([&] { EXPECT_EQ(refresh(pads), 1); });
    EXPECT_EQ(count_of(second, "gamepad opened"), 1u);
    EXPECT_TRUE(zel_gamepad_is_open(again));
    close_all_gamepads();
    EXPECT_FALSE(zel_gamepad_is_open(again));
}
