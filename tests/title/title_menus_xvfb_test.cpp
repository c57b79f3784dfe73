// The title's menus in the launcher's real window on an Xvfb server of the
// test's own (Mesa's OpenGL), driven by the automation's keys: every screen and page, every
// frame style and the English menus, with a screenshot of each kept in the
// build folder (QUARLE_SHOT_DIR) and looked at for its border.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/gl_texture.h"
#include "tests/common/bounded_run.h"
#include "tests/common/temp_folder.h"
#include "tests/launcher/loaded_image.h"
#include "tests/window/xvfb_display.h"

namespace {


class TitleMenusWindow : public testing::Test {
  protected:
    void SetUp() override {
        if (!program_on_path("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed: the title menus' window is not tested";
        if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
        for (const char *name : {"VXN_SCRIPT", "VXN_SMOKE_FRAMES", "VXN_FORCE_SCALE",
                                 "VXN_FORCE_USABLE_BOUNDS", "QUARLE_TEST_START", "SDL_VIDEODRIVER"})
            unsetenv(name);
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(QUARLE_SHOT_DIR);
    }
    BoundedRun run(const std::string &script) {
        setenv("VXN_SCRIPT", script.c_str(), 1);
        BoundedRunOptions options;
        options.seconds = 60;
        options.work_dir = folder.path().string();
        BoundedRun r = run_bounded(TITLE_MENUS_WINDOW, {"--config-dir", folder.path().string()},
                                   options);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        return r;
    }
    // The shot, copied beside the other test artefacts.
    Image shot(const char *name) {
        const std::filesystem::path from = folder.path() / name;
        std::filesystem::copy_file(from, std::filesystem::path(QUARLE_SHOT_DIR) / name,
                                   std::filesystem::copy_options::overwrite_existing);
        Image image;
        EXPECT_TRUE(image.load(from.string())) << name;
        return image;
    }
    XvfbDisplay x{"1600x1200x24"};
    TempFolder folder;
};

// `count` times `command`, then a wait until they have all arrived: the
// window takes one change of a key a frame, so a tap takes two frames.
std::string times(int count, const char *command) {
    std::string out;
    for (int i = 0; i < count; i++) out += std::string(command) + ";";
    return out + "wait:" + std::to_string(2 * count) + ";";
}

TEST_F(TitleMenusWindow, ScreensAndPages) {
    // Each key and its screen change settle before the next key.
    const char *const k = ";wait:3;";
    const std::string script =
        std::string("wait:3;shot:main.png;key:return") + k + "shot:modes.png;key:escape" + k +
        times(5, "key:down") + "key:return" + k + "shot:credits.png;key:escape" + k +
        times(3, "key:up") + "key:return" + k + "shot:options.png;key:return" + k +
        "shot:audio.png;key:right" + k + "key:escape" + k + "key:down" + k + "key:return" + k +
        "shot:controls.png;" + times(3, "key:down") + "key:return" + k + "shot:bindings.png;" +
        "key:escape" + k + times(4, "key:down") + "key:return" + k + "shot:shortcuts.png;" +
        "key:escape" + k + "key:escape" + k + "key:escape" + k + "key:down" + k + "key:return";
    // (63 commands of the 64 a script holds; the launcher quits when they
    // run out, after the last key's frame.)
    BoundedRun r = run(script);
    EXPECT_NE(r.out.find("run_window=1"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("start request=-1"), std::string::npos) << "CARGAR ROM" << r.out;
    EXPECT_NE(r.out.find("volume=80"), std::string::npos) << "Right on the first audio row is AUDIO";
    for (const char *name : {"main.png", "modes.png", "credits.png", "options.png", "audio.png",
                             "controls.png", "bindings.png", "shortcuts.png"}) {
        SCOPED_TRACE(name);
        const Image image = shot(name);
        ASSERT_GT(image.width, 0);
        // No frame style: the black window, the red header somewhere in the
        // top third, white rows in the middle.
        EXPECT_EQ(image.rgb(4, 4), 0u);
        bool red = false, white = false;
        for (int y = 0; y < image.height / 3 && !red; y++)
            for (int x = 0; x < image.width && !red; x++) red = image.rgb(x, y) == 0xDE360E;
        for (int y = image.height / 2; y < image.height * 3 / 4 && !white; y++)
            for (int x = 0; x < image.width && !white; x++) white = image.rgb(x, y) == 0xFFFFFF;
        EXPECT_TRUE(red);
        EXPECT_TRUE(white);
    }
}

TEST_F(TitleMenusWindow, FrameStylesFiltersAndEnglish) {
    const char *const k = ";wait:3;";
    const std::string script =
        "wait:3;" + times(2, "key:down") + "key:return" + k + times(2, "key:down") + "key:return" +
        k + "shot:graphics.png;" + times(5, "key:down") + "key:right" + k + "shot:frame1.png;" +
        "key:right" + k + "shot:frame2.png;key:right" + k + "shot:frame3.png;key:right" + k +
        "shot:frame4.png;" + times(2, "key:down") + times(5, "key:right") + "key:escape" + k +
        "key:down" + k + "key:return" + k + "key:right" + k + "shot:language.png;key:escape" + k +
        "key:escape" + k + "shot:english.png;quit";
    BoundedRun r = run(script);
    EXPECT_NE(r.out.find("run_window=1"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("language=1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frame_mode=4 visual_filter=0 language=1"), std::string::npos)
        << "four Rights to METÁLICO, five filter steps round to NINGUNO" << r.out;
    const Image graphics = shot("graphics.png");
    const Image flat = shot("frame1.png");
    ASSERT_GT(flat.width, 0);
    // CLÁSICO: the flat ring in the frame colour at the picture's edge.
    // The 256:240 picture in the window: its left edge, border inward.
    const int h = flat.height, w = h * 256 / 240, x = (flat.width - w) / 2;
    EXPECT_EQ(flat.rgb(x + 1, h / 2), 0xB03A1Eu) << "left side of the ring";
    EXPECT_EQ(graphics.rgb(x + 1, h / 2), 0u) << "no frame before";
    for (const char *name : {"frame2.png", "frame3.png", "frame4.png"}) {
        SCOPED_TRACE(name);
        const Image image = shot(name);
        // The shaded styles: a coloured, not black, ring at the edge.
        EXPECT_NE(image.rgb(x + 2, h / 2), 0u);
        EXPECT_NE(image.rgb(x + 2, h / 2), image.rgb(x + w / 2, h / 2));
    }
    shot("language.png");
    shot("english.png");
}

} // namespace
