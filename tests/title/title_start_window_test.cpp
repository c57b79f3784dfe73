// The start without arguments on a real X server, from the title's menus to
// the game: in a copy of the kit with the demo cartridge placed as
// rom/game.nes, the automation's keys set a frame style, CARGAR ROM runs the
// kit's real preparation tool under its progress window, then 1 JUGADOR and
// MODO ESTÁNDAR start the game window on the prepared cartridge. The run
// ends with SIGTERM (SDL's quit) once the title's start watcher has given
// up (the demo cartridge does not follow the game's title-screen bytes).
// The host runs in a child process of the test with a diagnostics session
// open, so that its log shows the hand-off and the watcher.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/diagnostics.h"
#include "host/host_main.h"
#include "host/settings_folder.h"
#include "launcher_pages/launcher_pages.h"
#include "platform/clock.h"
#include "tests/common/x11_leak_check.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"
#include "tests/launcher/loaded_image.h"
#include "tests/title/host_child.h"
#include "tests/window/xvfb_display.h"
#include "title/prepare_window.h"
#include "title/frame_styles.h"
#include "title/title_menus.h"

namespace fs = std::filesystem;

namespace {

int progress_frames = 0;
std::string progress_note;

// The progress window's frames, written down as they are drawn.
void note_progress(PrepareWindow *window, void *) {
    if (progress_frames++ == 0 && window->window) write_text(progress_note, "progress window\n");
}

// `count` taps of a key, then a wait until they have all arrived.
std::string taps(int count, const char *key) {
    std::string out;
    for (int i = 0; i < count; i++) out += std::string("key:") + key + ";";
    return out + "wait:" + std::to_string(2 * count + 2) + ";";
}

// The white status line at canvas y 862 of a shot, the canvas inside the
// border of `style`.
bool status_shown(const Image &image, int style) {
    const PictureFit fit = fit_game_picture_styled(image.width, image.height, 256, 240, style);
    const MenuCanvas canvas = menu_canvas_fit((float)fit.inner_x, (float)fit.inner_y,
                                              (float)fit.inner_w, (float)fit.inner_h, nullptr,
                                              nullptr, 0);
    const int y0 = (int)(canvas.origin_y + 850 * canvas.scale),
              y1 = (int)(canvas.origin_y + 874 * canvas.scale);
    for (int y = y0; y < y1 && y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (image.rgb(x, y) == 0xFFFFFF) return true;
    return false;
}

TEST(TitleStartWindow, FromTheMenusToTheGame) {
    if (!program_on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
    XvfbDisplay x("1600x1200x24");
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    ScratchDir scratch;
    const std::string root = scratch.path(), kit = root + "/Bin", data = root + "/Datos";
    fs::copy(QUARLE_KIT_DIR, kit, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::create_directories(root + "/rom");
    fs::copy_file(QUARLE_SUPPORTED_ROM_PATH, root + "/rom/game.nes");
    const std::string logs = root + "/logs", shots = QUARLE_SHOT_DIR;
    fs::create_directories(logs);
    fs::create_directories(shots);
    progress_note = root + "/progress.txt";

    const std::string k = "wait:4;";
    const std::string script =
        "wait:6;shot:" + shots + "/start_main.png;" + taps(2, "down") + "key:return;" + k +
        taps(2, "down") + "key:return;" + k + taps(5, "down") + taps(2, "right") + "shot:" +
        shots + "/start_cabinet.png;key:escape;" + k + "key:escape;" + k + taps(1, "down") +
        "shot:" + shots + "/start_before_load.png;key:return;" + k + "shot:" + shots +
        "/start_prepared.png;" + taps(3, "up") + "key:return;" + k + "key:return;wait:600";
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        child_on_display(x.display());
        setenv("VXN_SCRIPT", script.c_str(), 1);
        setenv("VELMORANT_DIAGNOSTICS_DIR", logs.c_str(), 1);
        setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
        keep_x_libraries_loaded();
        if (chdir(root.c_str()) != 0) _exit(98);
        settings_folder_set_program_path((kit + "/QuarleNativeHost").c_str());
        prepare_window_set_hook(note_progress, nullptr);
        launcher_pages_register();
        title_menus_register();
        child_host_without_arguments(root + "/child.out");
    }
    // The watcher's verdict in the log, then SIGTERM.
    std::string log;
    bool watched = false;
    for (int i = 0; i < 1800 && !watched; i++) {
        clock_sleep(0.1);
        const auto files = ScratchDir::list(logs);
        log = files.empty() ? "" : read_text(logs + "/" + files[0]);
        watched = log.find("handoff=timed out") != std::string::npos;
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            ADD_FAILURE() << "the host ended early: " << read_text(root + "/child.out") << log;
            return;
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string out = read_text(root + "/child.out");
    EXPECT_TRUE(watched) << log << out;
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;

    // The launcher's exit code 0 (play), the hand-off's 0 (run the game).
    EXPECT_NE(log.find("[diagnostics] launcher returned action=0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[diagnostics] launcher handoff result=0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("quarle mode=0 handoff=timed out"), std::string::npos) << log;
    EXPECT_EQ(read_text(progress_note), "progress window\n") << "CARGAR ROM showed no progress window";
    EXPECT_NE(out.find("[quarle module] ABI v1 accepted; using locally compiled game code."),
              std::string::npos)
        << out;
    // The chosen frame style is kept.
    const std::string config = read_text(data + "/config.ini");
    EXPECT_NE(config.find("FrameMode = 2"), std::string::npos) << config;

    Image main, cabinet, before, prepared;
    ASSERT_TRUE(main.load(shots + "/start_main.png"));
    ASSERT_TRUE(cabinet.load(shots + "/start_cabinet.png"));
    ASSERT_TRUE(before.load(shots + "/start_before_load.png"));
    ASSERT_TRUE(prepared.load(shots + "/start_prepared.png"));
    // The cabinet's ring: the frame colour's shade at the picture's left edge.
    const int w = cabinet.height * 256 / 240, left = (cabinet.width - w) / 2;
    EXPECT_EQ(main.rgb(left + 1, cabinet.height / 2), 0u);
    EXPECT_NE(cabinet.rgb(left + 1, cabinet.height / 2), 0u);
    // "ROM local preparada." appeared under the menu.
    EXPECT_FALSE(status_shown(before, 2));
    std::string prepare_logs;
    for (const std::string &name : ScratchDir::list(data + "/Logs"))
        prepare_logs += read_text(data + "/Logs/" + name);
    EXPECT_TRUE(status_shown(prepared, 2)) << out << prepare_logs;
}

} // namespace
