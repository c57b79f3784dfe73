// The real page library in the real launcher window: launcher_pages_demo
// on an Xvfb server of the test's own (Mesa's OpenGL), driven by VXN_SCRIPT,
// with the demo cartridge and this title's description, and again with the
// psx preset. Its screenshots land in the test's temporary folder, which is
// also the demo's home (nothing is written beside the program), and its
// printed controls are checked.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/bounded_run.h"
#include "tests/common/temp_folder.h"
#include "tests/window/xvfb_display.h"

namespace {

const char kScript[] = "wait:2;shot:dash.png;view:settings;wait:2;shot:set.png;view:controller;"
                       "wait:2;shot:ctrl.png;quit";

class PagesWindow : public testing::Test {
  protected:
    void SetUp() override {
        if (display.display().empty())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): the launcher pages "
                            "are not tested in a window";
        for (const char *name : {"VXN_SMOKE_FRAMES", "VXN_FORCE_SCALE", "VXN_FORCE_USABLE_BOUNDS",
                                 "VXN_TEST_HIDDEN", "VXN_BOOT_TIMING", "NUBRIX_UI_PICKER_SELFTEST",
                                 "NUBRIX_NETPLAY_LAUNCH", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
            unsetenv(name);
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VXN_SCRIPT", kScript, 1);
        setenv("VXN_PRINT_ITEMS", "1", 1);
        // The kit's fonts, seen from the demo's home; the rest of its assets
        // folder is the test's own.
        std::filesystem::create_directories(folder.file("assets"));
        std::filesystem::create_directory_symlink(QUARLE_KIT_FONTS, folder.file("assets/fonts"));
    }
    void TearDown() override {
        unsetenv("VXN_SCRIPT");
        unsetenv("VXN_PRINT_ITEMS");
    }
    // The demo with VXN_SCRIPT as the test left it (kScript unless set), or
    // with `script`.
    BoundedRun demo(std::vector<std::string> args, const char *script = nullptr) {
        if (script) setenv("VXN_SCRIPT", script, 1);
        args.insert(args.end(), {"--home", folder.path().string()});
        BoundedRunOptions options;
        options.seconds = 60;
        options.work_dir = folder.path().string();
        BoundedRun run = run_bounded(LAUNCHER_PAGES_DEMO, args, options);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("run_window=1"), std::string::npos) << run.out << run.err;
        return run;
    }
    // A PNG file of the demo window's size (its header's IHDR record).
    void expect_shot(const char *name) {
        std::ifstream in(folder.file(name), std::ios::binary);
        unsigned char header[24] = {};
        in.read((char *)header, sizeof header);
        ASSERT_TRUE(in && memcmp(header, "\x89PNG\r\n\x1a\n", 8) == 0 &&
                    memcmp(header + 12, "IHDR", 4) == 0)
            << name << " is not a PNG file";
        auto be32 = [&header](int at) {
            return (uint32_t)header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 |
                   header[at + 3];
        };
        EXPECT_EQ(be32(16), 1100u) << name;
        EXPECT_EQ(be32(20), 880u) << name;
        // QUARLE_KEEP_SHOTS=DIR keeps a copy of each shot for looking at.
        if (const char *keep = getenv("QUARLE_KEEP_SHOTS"))
            std::filesystem::copy_file(folder.file(name), std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // The centre of the last printed control of that kind and label, as
    // "x,y" for a click: command ("" when none was printed).
    static std::string centre(const std::string &out, const std::string &kind,
                              const std::string &label) {
        size_t at = out.rfind("  " + kind + " \"" + label + "\" ");
        if (at == std::string::npos) return "";
        float x0, y0, x1, y1;
        size_t numbers = at + kind.size() + label.size() + 6;
        if (sscanf(out.c_str() + numbers, "%f %f %f %f", &x0, &y0, &x1, &y1) != 4) return "";
        return std::to_string((int)((x0 + x1) / 2)) + "," + std::to_string((int)((y0 + y1) / 2));
    }
    // Whether a printed control of that kind and label was drawn.
    static bool printed(const std::string &out, const std::string &kind, const std::string &label) {
        return out.find("  " + kind + " \"" + label + "\" ") != std::string::npos;
    }
    XvfbDisplay display{"1600x1200x24"};
    TempFolder folder{"pages-xvfb"};
};

} // namespace

TEST_F(PagesWindow, ThisTitlesPagesWithTheDemoCartridge) {
    BoundedRun run = demo({"--rom", QUARLE_DEMO_ROM});
    for (const char *shot : {"dash.png", "set.png", "ctrl.png"}) expect_shot(shot);
    EXPECT_TRUE(printed(run.out, "text", "ROM verified")) << run.out;
    EXPECT_TRUE(printed(run.out, "button", "Configurar##cfg0"));
    EXPECT_TRUE(printed(run.out, "heading", "GRÁFICOS"));
    EXPECT_TRUE(printed(run.out, "text", "Música de fondo"));
    EXPECT_TRUE(printed(run.out, "button", "Up##b")) << "the host's key binding, by SDL name";
    EXPECT_TRUE(printed(run.out, "button", "Escape##key"));
    // Nothing was written beside the program.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(LAUNCHER_PAGES_DEMO).parent_path() / "rom.cfg"));
}

TEST_F(PagesWindow, ThePsxPagesOfTheSameLibrary) {
    BoundedRun run = demo({"--profile", "psx"});
    for (const char *shot : {"dash.png", "set.png", "ctrl.png"}) expect_shot(shot);
    EXPECT_TRUE(printed(run.out, "heading", "KEYBOARD BINDINGS - PLAYER 1")) << run.out;
    EXPECT_TRUE(printed(run.out, "heading", "ATAJOS")) << "the psx settings list hotkeys";
    EXPECT_TRUE(printed(run.out, "button", "JUGADOR 2###ptab1"));
}

TEST_F(PagesWindow, ThePsxMemoryCardsAndTheGbaSystemAndSolarPages) {
    BoundedRun psx = demo({"--profile", "psx"}, "wait:2;shot:psx_dash.png;quit");
    expect_shot("psx_dash.png");
    EXPECT_TRUE(printed(psx.out, "text", "0 / 15")) << psx.out;
    EXPECT_TRUE(printed(psx.out, "text", "Memory Card 2")) << "both card slots";

    BoundedRun gba = demo({"--profile", "gba"}, "wait:2;view:settings;wait:2;shot:gba_set.png;quit");
    expect_shot("gba_set.png");
    EXPECT_TRUE(printed(gba.out, "text", "Retail GBA BIOS required")) << gba.out;
    EXPECT_TRUE(printed(gba.out, "button", "Live \xe2\x9c\x93##live"));
    EXPECT_TRUE(printed(gba.out, "slider", "##solarfullsun"));
}

TEST_F(PagesWindow, TheFdsBiosRowAndTheSetupWizard) {
    BoundedRun fds = demo({"--fds"}, "wait:2;view:settings;wait:2;shot:fds_set.png;quit");
    expect_shot("fds_set.png");
    EXPECT_TRUE(printed(fds.out, "button", "Seleccionar BIOS...")) << fds.out;
    EXPECT_TRUE(printed(fds.out, "heading", "SISTEMA"));

    BoundedRun setup = demo({"--setup"}, "wait:2;shot:setup.png;quit");
    expect_shot("setup.png");
    EXPECT_TRUE(printed(setup.out, "heading", "Setup required")) << setup.out;
    EXPECT_TRUE(printed(setup.out, "button", "Browse ROM##setup"));
    EXPECT_TRUE(printed(setup.out, "button", "Quit##setup_footer"));
}

TEST_F(PagesWindow, TheModsScreenBothTabs) {
    BoundedRun features = demo({"--mods", "--screen", "4"}, "wait:2;shot:mods_features.png;quit");
    expect_shot("mods_features.png");
    EXPECT_TRUE(printed(features.out, "radio", "Funciones")) << features.out;
    EXPECT_TRUE(printed(features.out, "button", "Install .rezoro"));
    std::string installed = centre(features.out, "radio", "Installed packages");
    ASSERT_FALSE(installed.empty()) << features.out;

    std::string script = "wait:2;click:" + installed + ";wait:3;shot:mods_packages.png;quit";
    BoundedRun packages = demo({"--mods", "--screen", "4"}, script.c_str());
    expect_shot("mods_packages.png");
    EXPECT_TRUE(printed(packages.out, "combo", "##mod_version")) << packages.out;
    EXPECT_TRUE(printed(packages.out, "link", "Bo")) << "the author's web link";
}

// The netplay pages over the tests' recording provider: the mode choice,
// sign-in, the online lobby list and a room the player hosts.
TEST_F(PagesWindow, TheNetplayPagesOverTheRecordingProvider) {
    setenv("VXN_SCRIPT",
           "wait:2;view:netplay_mode;wait:2;shot:np_mode.png;view:netplay;wait:3;"
           "shot:np_lobbies.png;quit",
           1);
    BoundedRun lobbies = demo({"--rom", QUARLE_DEMO_ROM, "--netplay", "lobbies"});
    for (const char *shot : {"np_mode.png", "np_lobbies.png"}) expect_shot(shot);
    EXPECT_TRUE(printed(lobbies.out, "button", "Online Netplay##card_online")) << lobbies.out;
    EXPECT_TRUE(printed(lobbies.out, "button", "Join##join0"));
    EXPECT_TRUE(printed(lobbies.out, "input", "##chat_edit"));

    setenv("VXN_SCRIPT", "wait:3;shot:np_sign_in.png;quit", 1);
    BoundedRun sign_in = demo({"--rom", QUARLE_DEMO_ROM, "--netplay", "lobbies", "--screen", "9"});
    expect_shot("np_sign_in.png");
    EXPECT_TRUE(printed(sign_in.out, "button", "Sign in with Discord")) << sign_in.out;

    // The room: the frame moves to it by itself.
    setenv("VXN_SCRIPT", "wait:4;shot:np_room.png;quit", 1);
    BoundedRun room = demo({"--rom", QUARLE_DEMO_ROM, "--netplay", "room"});
    expect_shot("np_room.png");
    EXPECT_TRUE(printed(room.out, "button", "##drag1")) << room.out;
    EXPECT_TRUE(printed(room.out, "selectable", "##seat_row-100"));
}
