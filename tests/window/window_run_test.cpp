// Window runs in this process on the supported cartridge under SDL's dummy
// drivers (the window hidden, so controllers are read in the background),
// and the window services: the controller list, the state file's path and
// screenshots that cannot be written.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "console/machine.h"
#include "host/game_window.h"
#include "host/window_services.h"
#include "tests/common/sdl_virtual_pad.h"
#include "tests/window/in_process_window.h"

namespace {

class WindowInProcess : public InProcessWindow {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InProcessWindow::SetUp();
    }
};

TEST_F(WindowInProcess, VirtualPadMovesTheSprite) {
    if (!demo_is_supported()) GTEST_SKIP() << "the supported cartridge is not the demo";
    // Start, then right held from frame 12 on.
    write_text(dir.file("pad.txt"), "# start the game, then walk right\n3 start\n6 -\n12 dpright\n");
    ASSERT_EQ(run({"--hidden", "--uncapped", "--exit-after", "60", "--virtual-pad",
                   dir.file("pad.txt"), "--config", dir.file("config.ini"), "--no-save"}),
              0);
    uint8_t x = 0, state = 0;
    ASSERT_TRUE(hw_peek(0x0023, &x));
    ASSERT_TRUE(hw_peek(0x0020, &state));
    EXPECT_EQ(state, 1) << "playing";
    // One pixel per frame from 120, for most of the 48 frames held.
    EXPECT_GT(x, 120 + 40);
    EXPECT_LE(x, 120 + 48);
    EXPECT_EQ(game_window()->frame, 60u);
    EXPECT_TRUE(file_exists(dir.file("config.ini")));
}

TEST_F(WindowInProcess, WindowInputScript) {
    if (!demo_is_supported()) GTEST_SKIP() << "the supported cartridge is not the demo";
    // The pad script of --window-input drives the pads in the window, in
    // place of the bindings.
    write_text(dir.file("input.txt"), "3 START\n6 -\n12 RIGHT\n");
    ASSERT_EQ(run({"--hidden", "--uncapped", "--exit-after", "40", "--window-input",
                   dir.file("input.txt"), "--no-save"}),
              0);
    uint8_t x = 0;
    ASSERT_TRUE(hw_peek(0x0023, &x));
    EXPECT_GT(x, 120 + 20);
}

TEST_F(WindowInProcess, EightControllersAtMost) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    for (int i = 0; i < 9; i++)
        ASSERT_GE(attach_virtual_pad(("pad " + std::to_string(i)).c_str()), 0) << SDL_GetError();
    open_game_controllers();
    EXPECT_EQ(open_controller_count(), 8);
    EXPECT_STREQ(SDL_GameControllerName(open_controller(7)), "pad 7");
    EXPECT_EQ(open_controller(8), nullptr);
    // The first goes: the list is made anew from index 0, and the ninth
    // now finds a place.
    close_game_controllers();
    SDL_JoystickDetachVirtual(0);
    open_game_controllers();
    ASSERT_EQ(open_controller_count(), 8);
    EXPECT_STREQ(SDL_GameControllerName(open_controller(0)), "pad 1");
    EXPECT_STREQ(SDL_GameControllerName(open_controller(7)), "pad 8");
    EXPECT_EQ(strlen(open_controller_guid(0)), 32u);
    close_game_controllers();
    SDL_Quit();
}

TEST_F(WindowInProcess, StateFilePath) {
    const std::string saves = dir.file("saves");
    struct Case {
        const char *game;
        bool disk;
        std::string name;
    };
    const Case cases[] = {
        {"/roms/game.nes", false, "game.cycstate"},
        {"/roms/game.nes", true, "game.state"},
        {"C:\\roms\\Quarle.v1.nes", false, "Quarle.v1.cycstate"},
        {"/roms/.nes", false, ".nes.cycstate"}, // only a leading dot: the name whole
        {"/roms/noext", false, "noext.cycstate"},
        {"", false, "game.cycstate"},
        {"/roms/", false, "game.cycstate"},
    };
    for (const Case &c : cases) {
        set_game_path(c.game);
        game_window()->disk_program = c.disk;
        char path[STATE_PATH_CAPACITY];
        const int length = state_file_path(path, sizeof path);
        EXPECT_EQ(std::string(path), saves + "/" + c.name) << c.game;
        EXPECT_EQ(length, (int)strlen(path));
    }
    game_window()->disk_program = false;
    set_game_path(nullptr);
    EXPECT_TRUE(file_exists(saves)) << "the saves folder is made";
    char tiny[8];
    EXPECT_GT(state_file_path(tiny, sizeof tiny), 7) << "the length needed";
}

TEST_F(WindowInProcess, ScreenshotThatCannotBeWrittenLeavesNoFile) {
    // Nothing to read back (no renderer): the numbered file goes again.
    game_window()->renderer = nullptr;
    ::testing::internal::CaptureStderr();
    take_screenshot();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "cannot write screenshot cyc_shot_0000.png\n");
    EXPECT_TRUE(dir.names().empty());
    char reason[256] = "";
    EXPECT_FALSE(screenshot_readback(dir.file("x.png").c_str(), 10, 10, reason, sizeof reason));
    EXPECT_STREQ(reason, "the window shows nothing to read");
}

} // namespace
