// The video page: the title's rows in place of every generic row, the rows
// each host flag brings in both layouts, the thread rows, the shader preset
// row (listed, custom, Folder through a fake xdg-open), and the dynamic
// resolution floor.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/asset_paths.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher/title_row_hooks.h"
#include "tests/common/file_text.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

// The page is drawn from the rig's context in each frame, so later changes to the config show up
// after another settle. The rig is held by reference and must outlive those frames.
void show_video(PageRig &rig) {
    rig.show([&rig] { zel_draw_video_page(rig.ctx(), rig.palette()); });
    rig.settle();
}

// A description with no console preset: no flag set but those of a case.
void plain(PageRig &rig) { rig.desc() = LauncherDescription{}; }

void title_window_rows(launcher_context *, const ThemePalette *) {
    ImGui::TextUnformatted("title window rows");
}
float title_display_rows(launcher_context *, const ThemePalette *) {
    ImGui::TextUnformatted("title display rows");
    return 0;
}

} // namespace

TEST(VideoPage, TheTitlesRowsStandInForEveryGenericRow) {
    PageRig rig;
    rig.desc().title_rows = 1;
    // Whatever else the description offers.
    rig.desc().shader_presets = 1;
    rig.desc().rewind_option = 1;
    rig.desc().scanlines = 1;
    rig.desc().frame_blending = 1;
    // The third hook is left null, and the page has to manage with the first two.
    TitleRowHooks title{title_window_rows, title_display_rows, nullptr};
    launcher_register_title_rows(&title);
    show_video(rig);
    // Compares the whole text of the page, not a part of it, so one extra caption from the flags
    // above would fail. It also fixes the order: each heading comes directly before the title's
    // own rows.
    EXPECT_EQ(rig.text(), "PANTALLA\ntitle window rows\nGRÁFICOS\ntitle display rows");
    EXPECT_TRUE(rig.all("button").empty());
    EXPECT_TRUE(rig.all("checkbox").empty());
}

TEST(VideoPage, EachHostFlagBringsItsRows) {
    // The setup may change both what the host offers (the description) and what the player has
    // stored (the config). Captions are matched as displayed, some in Spanish and some in English,
    // so translating one more of them means changing the lists here.
    struct Case {
        const char *what;
        std::function<void(LauncherDescription &, LauncherConfig &)> set;
        std::vector<const char *> shown;
        std::vector<const char *> hidden;
    };
    const std::vector<Case> cases = {
        {"basic, nothing offered", [](LauncherDescription &, LauncherConfig &) {},
         {"Escala de ventana", "Pantalla completa", "Filtrado lineal"},
         {"Render thread", "Screen layout", "Escalado entero", "VSync", "Shader", "Run-ahead",
          "HD texture pack", "Frame blending", "Renderer"}},
        {"basic, integer scaling and the scaling filter",
         [](LauncherDescription &d, LauncherConfig &) {
             d.integer_scaling = 1;
             // The filter choice takes the place of the linear filtering switch, which is why that
             // caption moves to the hidden list.
             d.scaling_filter_option = 1;
         },
         {"Escalado entero", "Filtro de escalado"}, {"Filtrado lineal"}},
        {"basic, the rest",
         [](LauncherDescription &d, LauncherConfig &) {
             // Static because the description keeps a pointer to the array, and the page is drawn
             // after this function has returned. A plain local array would be gone by then.
             static const char *const layouts[] = {"Side by side"};
             d.screen_layouts = layouts;
             d.screen_layout_count = 1;
             d.affine_option = 1;
             d.frame_blending = 1;
             d.run_ahead = 1;
             d.vsync_option = 1;
             d.shader_presets = 1;
             d.hd_textures = 1;
         },
         {"Screen layout", "Affine background smoothing", "Frame blending", "Run-ahead", "VSync",
          "Shader", "HD texture pack"},
         {"Rewind"}},
        {"advanced, renderer choice",
         [](LauncherDescription &d, LauncherConfig &) {
             static const char *const names[] = {"Vulkan", "OpenGL"};
             // This case leaves advanced_video alone and offers only a choice of renderer. The
             // thread row stays hidden, since render_thread_option is not set.
             d.renderer_choice = 1;
             d.renderer_names = names;
             d.renderer_count = 2;
         },
         {"Escala de ventana", "Renderer", "Pantalla completa", "Filtrado lineal"}, {"Render thread"}},
        {"advanced, window size, rewind, scanlines and the rest",
         [](LauncherDescription &d, LauncherConfig &c) {
             d.advanced_video = 1;
             // The size row replaces the scale row, so "Escala de ventana" is expected to be gone.
             d.window_size_option = 1;
             d.rewind_option = 1;
             d.scanlines = 1;
             d.antialiasing_option = 1;
             d.fmv_filter_option = 1;
             d.screen_model_option = 1;
             d.skip_fmv_option = 1;
             d.perspective_option = 1;
             d.texture_filter_option = 1;
             d.vsync_option = 1;
             // Offering scanlines and turning them on are separate: the flag in the description
             // brings the switch, and this stored setting is the state in which the strength row
             // is expected.
             c.scanlines = 1;
         },
         {"Tamaño de ventana", "Rewind", "Rewind buffer", "Rewind interval", "Scanlines",
          "Scanline strength", "Antialiasing", "FMV filtering", "Screen model", "Skip FMVs",
          "Perspective textures", "Texture filtering", "VSync"},
         {"Escala de ventana", "Filtrado lineal"}},
    };
    for (const Case &c : cases) {
        PageRig rig;
        plain(rig);
        // Runs before the first frame, on a description emptied by plain(), so a case's rows come
        // from its own flags.
        c.set(rig.desc(), rig.config());
        show_video(rig);
        for (const char *row : c.shown) EXPECT_TRUE(rig.has_text(row)) << c.what << ": " << row << "\n" << rig.text();
        for (const char *row : c.hidden) EXPECT_FALSE(rig.has_text(row)) << c.what << ": " << row;
    }
}

TEST(VideoPage, WindowScaleOffersOneToEight) {
    PageRig rig;
    plain(rig);
    // One past the top of the range: the page must display 8x rather than a blank or a ninth
    // choice.
    rig.config().window_scale = 9;
    show_video(rig);
    EXPECT_EQ(rig.find("##window_scale")->value, "8x") << "a stored 9 shows clamped";
    ASSERT_TRUE(rig.click("##window_scale"));
    std::vector<std::string> choices;
    // With the list open, its entries are the selectables on screen. The exact comparison below
    // catches a missing, extra or reordered one.
    for (const ProbedItem *item : rig.all("selectable")) choices.push_back(item->label);
    EXPECT_EQ(choices, (std::vector<std::string>{"1x", "2x", "3x", "4x", "5x", "6x", "7x", "8x"}));
    ASSERT_TRUE(rig.click("2x"));
    // The stored value is the scale itself and not the position in the list: "2x" is the second
    // entry, index 1, yet 2 is stored.
    EXPECT_EQ(rig.ctx()->cfg.window_scale, 2);
}

TEST(VideoPage, ThreadRowsStayVisibleButDisabledWithoutTheRenderThread) {
    PageRig rig;
    plain(rig);
    // Offers the thread rows while the render thread itself is still off, the state in which the
    // two dependent rows must be visible but disabled.
    rig.desc().render_thread_option = 1;
    rig.config().renderer_index = 1;
    show_video(rig);
    ASSERT_NE(rig.find("##present_thread"), nullptr);
    EXPECT_FALSE(rig.find("##present_thread")->enabled);
    EXPECT_FALSE(rig.find("##frame_generation")->enabled);
    EXPECT_TRUE(rig.find("##render_thread")->enabled);
    ASSERT_TRUE(rig.click("##render_thread"));
    EXPECT_EQ(rig.ctx()->cfg.render_thread, 1);
    // The row is looked up again after the click, as its state has to follow the new setting
    // without the page being reopened.
    EXPECT_TRUE(rig.find("##present_thread")->enabled);
    ASSERT_TRUE(rig.click("##present_thread"));
    EXPECT_EQ(rig.ctx()->cfg.present_thread, 1);
}

TEST(VideoPage, ShaderPresetsListedCustomAndNone) {
    PageRig rig;
    plain(rig);
    rig.desc().shader_presets = 1;
    // The files are written before the page is first shown, so that they are there when the
    // presets are listed. The one under the folder with a leading underscore must be left out.
    std::filesystem::create_directories(rig.file("assets/shaders/_hidden"));
    std::ofstream(rig.file("assets/shaders/crt-royale_fast.glslp")) << "shader";
    std::ofstream(rig.file("assets/shaders/_hidden/skipped.glsl")) << "shader";
    show_video(rig);
    EXPECT_EQ(rig.find("##shader_preset")->value, "Ninguno");
    EXPECT_FALSE(rig.find("Borrar##shader")->enabled);

    ASSERT_TRUE(rig.click("##shader_preset"));
    // The caption comes from the file name: the extension goes, dashes and underscores become
    // spaces and each word gets a capital, which turns crt-royale_fast.glslp into "Crt Royale
    // Fast". The other file would have read "Skipped".
    EXPECT_NE(rig.find("Crt Royale Fast"), nullptr) << rig.text();
    EXPECT_EQ(rig.find("Skipped"), nullptr);
    ASSERT_TRUE(rig.click("Crt Royale Fast"));
    rig.settle();
    // The config keeps the full path, while the row shows the caption derived from it.
    EXPECT_EQ(rig.ctx()->cfg.shader_preset, rig.file("assets/shaders/crt-royale_fast.glslp"));
    EXPECT_EQ(rig.find("##shader_preset")->value, "Crt Royale Fast");

    // A file of its own, outside the list: "Custom", and Clear works.
    ASSERT_TRUE(rig.click("Examinar##shader"));
    // Nothing is written at this path. "Custom" therefore rests on the path not being in the list,
    // and not on the file's contents.
    ASSERT_TRUE(rig.answer_picker(rig.file("mine.glsl").c_str(), "Select GLSL shader",
                                  {"*.glsl", "*.glslp"}, "GLSL shader (.glsl .glslp)"));
    rig.settle();
    EXPECT_EQ(rig.find("##shader_preset")->value, "Custom");
    ASSERT_TRUE(rig.find("Borrar##shader")->enabled);
    ASSERT_TRUE(rig.click("Borrar##shader"));
    EXPECT_STREQ(rig.ctx()->cfg.shader_preset, "");
}

TEST(VideoPage, FolderOpensTheShaderFolderThroughXdgOpen) {
    PageRig rig;
    plain(rig);
    rig.desc().shader_presets = 1;
    // A fake xdg-open first on PATH writes its arguments, one a line.
    std::filesystem::create_directories(rig.file("bin"));
    std::string fake = rig.file("bin/xdg-open");
    // The script writes to a .tmp file and renames it only when it is complete. The loop below can
    // then never read half of the arguments.
    std::ofstream(fake) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                        << rig.file("argv.txt") << ".tmp\"\nmv \"" << rig.file("argv.txt")
                        << ".tmp\" \"" << rig.file("argv.txt") << "\"\n";
    // Without the execute bit the search through PATH would pass over this script.
    chmod(fake.c_str(), 0755);
    // Copied into a string because the setenv call may invalidate the pointer that getenv
    // returned. The copy also serves to restore PATH afterwards.
    std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (rig.file("bin") + ":" + path).c_str(), 1);
    show_video(rig);
    ASSERT_TRUE(rig.click("Carpeta##shader"));
    // The test never made this folder, so the click must have created it before opening it.
    EXPECT_TRUE(std::filesystem::is_directory(rig.file("assets/shaders")));
    std::string argv;
    // The opener runs as a separate process, and its output may come after the click returns. Up
    // to 500 tries of 10 ms give it about five seconds, and the loop ends as soon as there is
    // text.
    for (int i = 0; i < 500 && argv.empty(); i++) {
        argv = file_text(rig.file("argv.txt"));
        if (argv.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    setenv("PATH", path.c_str(), 1);
    // The script ends each argument with a newline, so this text means exactly one argument, the
    // folder as a file URI. A second argument would add a line.
    EXPECT_EQ(argv, "file://" + rig.file("assets/shaders") + "\n");
}

TEST(VideoPage, FolderThatCannotBeMadeOpensNothing) {
    // A file where the folder would go: one line, nothing opened.
    PageRig blocked;
    // With a regular file named "assets" in the way, the shaders folder below it cannot be
    // created.
    std::ofstream(blocked.file("assets")) << "not a folder";
    // Capturing starts once the rig exists, which keeps anything printed during its setup out of
    // the count of lines.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zel_open_shader_folder());
    std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 tests only the start of the text. The reason after the colon comes
    // from the system and is left open.
    EXPECT_EQ(err.rfind("[zel] cannot create " + blocked.file("assets/shaders") + ": ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(VideoPage, DynamicResolutionFloorReadsNativeForAnyOtherValue) {
    struct Case {
        int stored;
        // Only exact matches get a name of their own: 900 is not rounded to a neighbour, and 2160
        // does not fall back to 1440p. Zero and negative values read as Native too.
        const char *shown;
    } cases[] = {{1, "Native"}, {720, "720p"}, {1080, "1080p"}, {1440, "1440p"},
                 {900, "Native"}, {0, "Native"}, {-4, "Native"}, {2160, "Native"}};
    for (const Case &c : cases) {
        PageRig rig;
        plain(rig);
        // The row needs more than its own option here: the advanced layout is on and dynamic
        // resolution is switched on in the config, and only then is the floor looked for.
        rig.desc().advanced_video = 1;
        rig.desc().dynamic_resolution_option = 1;
        rig.config().renderer_index = 1;
        rig.config().dynamic_resolution = 1;
        rig.config().dynamic_resolution_min = c.stored;
        show_video(rig);
        const ProbedItem *floor = rig.find("##dynamic_resolution_min");
        ASSERT_NE(floor, nullptr) << rig.text();
        EXPECT_EQ(floor->value, c.shown) << c.stored;
    }
}

namespace {

// The callbacks are plain functions that cannot capture anything, so the last preset applied is
// passed to the test through this variable.
int applied_preset;
void apply_preset(void *, int preset, LauncherConfig *config) {
    applied_preset = preset;
    // Gives each preset its own value in a setting the page tracks: 4 for Medium (2) and 6 for
    // High (3).
    config->antialiasing = preset * 2;
}
int detect_high(void *) { return 3; }

} // namespace

TEST(VideoPage, GraphicsPresetRow) {
    {
        PageRig rig;
        plain(rig);
        rig.desc().quality_preset_apply = apply_preset;
        // Preset n sits at bit n - 1: bit 1 is Medium, applied as 2, and bit 2 is High, applied as
        // 3.
        rig.desc().quality_preset_mask = 0b0110; // Medium and High
        show_video(rig);
        EXPECT_EQ(rig.find("##quality_preset")->value, "Detected");
        EXPECT_FALSE(rig.find("Re-detect")->enabled) << "no detection callback";
    }
    PageRig rig;
    plain(rig);
    rig.desc().quality_preset_apply = apply_preset;
    rig.desc().quality_preset_detect = detect_high;
    rig.desc().quality_preset_mask = 0b0110;
    rig.desc().quality_preset_note = "8 cores, a fast GPU";
    show_video(rig);
    // The click runs the whole chain: detection returns 3, the apply callback receives it and sets
    // antialiasing to 6, and the row then names High.
    ASSERT_TRUE(rig.click("Re-detect"));
    EXPECT_EQ(applied_preset, 3);
    EXPECT_EQ(rig.find("##quality_preset")->value, "High");
    EXPECT_TRUE(rig.has_text("Detected High: 8 cores, a fast GPU")) << rig.text();
    ASSERT_TRUE(rig.click("##quality_preset"));
    std::vector<std::string> entries;
    for (const ProbedItem *item : rig.all("selectable")) entries.push_back(item->label);
    // Only presets in the mask are listed, and the detected one is marked in its own entry.
    EXPECT_EQ(entries, (std::vector<std::string>{"Medium", "High (detected)"}));
    ASSERT_TRUE(rig.click("Medium"));
    EXPECT_EQ(applied_preset, 2);
    // A tracked setting changed by hand turns the preset into Custom.
    rig.ctx()->cfg.antialiasing = 8;
    rig.settle();
    EXPECT_EQ(rig.find("##quality_preset")->value, "Custom");
    EXPECT_TRUE(rig.has_text("Custom, based on Medium")) << rig.text();
}
