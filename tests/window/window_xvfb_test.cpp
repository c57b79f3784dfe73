// The game window as a real X11 window under Xvfb, with Mesa's OpenGL
// renderer: keys pressed through xdotool (real X events, so SDL's key state
// sees them) move the demo's sprite and F12 writes a screenshot; and the
// start that reuses the launcher's OpenGL window leaves it and SDL alive.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "console/machine.h"
#include "host/game_window.h"
#include "host/game_extension.h"
#include "host/host_main.h"
#include "host/settings.h"
#include "tests/common/x11_leak_check.h"
#include "tests/window/in_process_window.h"
#include "tests/window/xvfb_display.h"
#include "title/launcher_handoff.h"
#include "title/title_layer.h"

namespace {

class WindowUnderX : public InProcessWindow {
  protected:
    void SetUp() override {
        if (!program_on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
        setenv("DISPLAY", x.display().c_str(), 1);
        keep_x_libraries_loaded();
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InProcessWindow::SetUp();
    }
    void TearDown() override {
        host_set_launched_without_args(false);
        *host_shared_window() = nullptr;
        InProcessWindow::TearDown();
    }
    XvfbDisplay x;
};

// Runs `script` in a shell beside the test; whatever happens, the shell
// ends the window run with SIGTERM (SDL's quit) when it is done.
pid_t start_helper(const std::string &script) {
    const std::string full = "trap 'kill -TERM $PPID' EXIT\n" + script;
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", full.c_str(), (char *)nullptr);
        _exit(127);
    }
    return pid;
}

TEST_F(WindowUnderX, KeysMouseAndF12) {
    if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!demo_is_supported()) GTEST_SKIP() << "the supported cartridge is not the demo";
    // Once the window shows: focus it (SDL takes a focus change in after
    // 200 ms), Return starts the game, Right is held for 0.8 s, the mouse
    // aims the Zapper at window pixel (300, 330) (picture pixel (100, 110)
    // at the window's scale of 3) and holds its button, then F12.
    // Each key is held over a few frames: the game reads the key state once
    // a frame, and a press and release within one frame would not be seen.
    const pid_t helper = start_helper("set -e\n"
                                      "w=$(xdotool search --sync --onlyvisible --name Quarle)\n"
                                      "xdotool windowfocus --sync $w\n"
                                      "sleep 0.5\n"
                                      "xdotool keydown Return; sleep 0.1; xdotool keyup Return\n"
                                      "sleep 0.2\n"
                                      "xdotool keydown Right; sleep 0.8; xdotool keyup Right\n"
                                      "xdotool mousemove --window $w 300 330 mousedown 1\n"
                                      "sleep 0.2\n"
                                      "xdotool keydown F12; sleep 0.1; xdotool keyup F12\n"
                                      "sleep 0.2\n");
    // The frame limit only guards against a helper that never ends the run.
    const int code = run({"--exit-after", "1800", "--config", dir.file("config.ini"), "--no-save",
                          "--zapper-port", "2"});
    int status = 0;
    waitpid(helper, &status, 0);
    ASSERT_EQ(code, 0);
    EXPECT_STREQ(game_window()->renderer_name, "opengl");
    EXPECT_LT(game_window()->frame, 1800u) << "the helper ended the run";
    uint8_t x = 0, state = 0;
    ASSERT_TRUE(hw_peek(0x0020, &state));
    ASSERT_TRUE(hw_peek(0x0023, &x));
    EXPECT_EQ(state, 1) << "Return started the game";
    EXPECT_GT(x, 120 + 20) << "Right moved the sprite";
    ZapperStatus zapper;
    hw_zapper_status(&zapper);
    EXPECT_EQ(zapper.x, 100) << "the mouse aims the Zapper";
    EXPECT_EQ(zapper.y, 110);
    EXPECT_EQ(zapper.trigger, 1) << "the left button is its trigger";
    // The first free number of the folder (the counter goes on through the
    // process, so it is not always 0000).
    std::string shot;
    for (const std::string &name : dir.names())
        if (name.rfind("cyc_shot_", 0) == 0) shot = name;
    const std::vector<unsigned char> png = read_file(dir.file(shot));
    ASSERT_GT(png.size(), 24u) << "F12 wrote a screenshot";
    EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 768);
    EXPECT_EQ(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23], 720);
    if (const char *keep = getenv("QUARLE_KEEP_SCREENSHOT")) write_bytes(keep, png);
}

uint8_t pads_seen;

// The pause menu with real key presses: Escape opens it, Return on
// "Reanudar" closes it without pressing Start in the game (the demo stays on
// its title screen), then the arrows and Return reach "Marco" on the
// graphics page, Right changes it (config.ini follows at once), F12 shows
// the page, Escape closes the menu and the game runs on. No key the test
// presses is a pad key outside the menu, so the game's pads stay 0.
TEST_F(WindowUnderX, PauseMenuWithKeys) {
    if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!demo_is_supported()) GTEST_SKIP() << "the supported cartridge is not the demo";
    const std::string config = dir.file("config.ini");
    const std::string followed = dir.file("framemode_followed");
    // The menu shortcut and the Return that closes the menu are read as key
    // states once a frame, so they are held for a while; the menu's own
    // navigation comes from key events and needs only a tap. After "Marco"
    // changes, the helper waits for config.ini to say so and leaves a mark.
    const pid_t helper = start_helper(
        "w=$(xdotool search --sync --onlyvisible --name Quarle) || exit 1\n"
        "hold() { xdotool keydown $1; sleep 0.3; xdotool keyup $1; sleep 0.2; }\n"
        "tap() { xdotool keydown $1; sleep 0.05; xdotool keyup $1; sleep 0.1; }\n"
        "xdotool windowfocus --sync $w\n"
        "sleep 0.5\n"
        "hold Escape; hold Return\n"
        "sleep 0.3\n"
        "hold Escape\n"
        "tap Down; tap Return\n"           // Opciones
        "tap Down; tap Down; tap Return\n" // Gráficos
        "tap Down; tap Down; tap Down; tap Down; tap Down\n" // Marco
        "tap Right\n"
        "for i in $(seq 50); do grep -q '^FrameMode = 1' " + config + " && break; sleep 0.1; done\n"
        "grep -q '^FrameMode = 1' " + config + " && touch " + followed + "\n"
        "hold F12\n"
        "hold Escape\n"
        "sleep 0.8\n");
    // The game's pads, as the title's pad hook sees them each frame.
    GameExtension watch = {};
    watch.pads = [](void *, uint8_t pads[2]) { pads_seen |= pads[0] | pads[1]; };
    pads_seen = 0;
    game_ext_use(&watch);
    testing::internal::CaptureStdout();
    const int code = run({"--exit-after", "3000", "--config", config, "--no-save"});
    const std::string out = testing::internal::GetCapturedStdout();
    game_ext_use(nullptr);
    int status = 0;
    waitpid(helper, &status, 0);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(file_exists(followed)) << "config.ini had FrameMode = 1 right after the change";
    // Four toggles, each with the window frame it happened at.
    std::vector<long> frames;
    std::vector<std::string> states;
    for (const std::string &line : lines_of(out)) {
        long f = 0;
        char what[16] = "";
        if (sscanf(line.c_str(), "[cyc ui] f=%ld menu %15s", &f, what) == 2) {
            frames.push_back(f);
            states.push_back(what);
        }
    }
    ASSERT_EQ(states, (std::vector<std::string>{"open", "open", "closed"}))
        << "Return on Reanudar closes through the menu itself\n" << out;
    EXPECT_GT(game_window()->frame, (uint32_t)frames.back() + 10) << "the game ran on";
    EXPECT_EQ(pads_seen, 0) << "the Return that closed the menu never reached the game";
    EXPECT_EQ(host_settings()->frame_mode, 1);
    const std::string text = read_text(config);
    EXPECT_NE(text.find("FrameMode = 1"), std::string::npos);
    std::string shot;
    for (const std::string &name : dir.names())
        if (name.rfind("cyc_shot_", 0) == 0) shot = name;
    ASSERT_FALSE(shot.empty()) << "F12 with the menu open";
    if (const char *keep = getenv("QUARLE_KEEP_MENU_SCREENSHOT")) write_bytes(keep, read_file(dir.file(shot)));
}

TEST_F(WindowUnderX, SharedWindowStartKeepsTheLaunchersWindow) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window *launcher = SDL_CreateWindow("launcher", SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, 768, 720, SDL_WINDOW_OPENGL);
    ASSERT_NE(launcher, nullptr) << SDL_GetError();
    *host_shared_window() = launcher;
    host_set_launched_without_args(true);
    // The title's hand-off alone (the rest of the host as without the title),
    // its launcher answering "play" for the ROM a PLAY kept.
    TitleServices handoff = {};
    handoff.launcher_handoff = launcher_handoff;
    title_services_register(&handoff);
    host_set_title_rom_path(QUARLE_SUPPORTED_ROM_PATH);
    launcher_handoff_set_run([](const char *, LauncherConfig *, const LauncherDescription *,
                                const char *, const char *, char *, size_t) { return 0; });
    EXPECT_EQ(run({"--uncapped", "--exit-after", "5", "--config", dir.file("config.ini"),
                   "--no-save"}),
              0);
    launcher_handoff_set_run(nullptr);
    title_services_register(nullptr);
    host_set_title_rom_path(nullptr);
    EXPECT_STREQ(game_window()->renderer_name, "opengl");
    EXPECT_EQ(game_window()->window, nullptr) << "the game window forgot it";
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL is still up";
    EXPECT_NE(SDL_GetWindowID(launcher), 0u) << "the launcher's window is still there";
    int w = 0, h = 0;
    SDL_GetWindowSize(launcher, &w, &h);
    EXPECT_EQ(w, 768) << "not resized";
    EXPECT_EQ(h, 720);
    SDL_DestroyWindow(launcher);
    SDL_Quit();
}

} // namespace
