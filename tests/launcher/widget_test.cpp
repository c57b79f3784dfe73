// The launcher's widgets and their texts: controller labels, the console
// family, text fitted from the left, asset paths, the shader preset list and
// the combo rows.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>

#include "launcher/asset_paths.h"
#include "launcher/launcher_widgets.h"
#include "launcher/theme.h"
#include "launcher/utf8_text.h"
#include "launcher/widget_labels.h"
#include "tests/common/temp_folder.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/windowless_imgui.h"

namespace {

// Checks the texts, paths and rows that the launcher shows. The label and path tests are mostly
// tables of input and expected output. Those that measure or draw text create a windowless ImGui
// context, open a frame before the first call and end the frame before destroying the context,
// since ImGui keeps that state globally. With no input fed in, the row tests see what a widget
// returns when nobody touches it.
TEST(WidgetLabels, PadBindingCodes) {
    // Codes fall into ranges. From 1 they are buttons and from 100 axis directions, two per axis:
    // 103 is 100 + 2 * 1 + 1, the plus side of axis 1. From 1000 they are chords, where bit n
    // stands for button code n + 1, so bits 4 and 9 give select (5) and l1 (10). A chord without
    // bits is unbound, and codes past the named ones get a generic word.
    struct Case {
        int code;
        const char *text;
    } cases[] = {
        {0, "(unbound)"},
        {-3, "(unbound)"},
        {1, "a"},
        {5, "select"},
        {8, "l3"},
        {10, "l1"},
        {11, "r1"},
        {12, "dpup"},
        {99, "button"},
        {100, "leftx-"},
        {101, "leftx+"},
        {103, "lefty+"},
        {150, "axis-"},
        {1000, "(unbound)"},
        {1000 + 0b11, "a + b"},
        {1000 + (1 << 4) + (1 << 9), "select + l1"},
    };
    for (const Case &c : cases) {
        char out[96];
        zel_pad_binding_label(c.code, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.code;
    }
    // Five bytes hold four characters and the terminator, so "a + b" loses its last letter.
    char small[5];
    zel_pad_binding_label(1000 + 0b11, small, sizeof small);
    EXPECT_STREQ(small, "a + ");
}

TEST(WidgetLabels, ConsoleFamily) {
    // The match is case-sensitive and looks for parts of the name: "SONY PSX" is family 1 but
    // "sony psx" is 0. "NINTENDO" alone is 0, though "SUPER NINTENDO" is 3. Null counts as
    // unknown.
    struct Case {
        const char *name;
        int family;
    } cases[] = {{"SONY PSX", 1},       {"sony psx", 0},         {"PLAYSTATION 2", 1},
                 {"PS1 CLASSIC", 1},    {"GAME BOY ADVANCE", 2}, {"GBA", 2},
                 {"SUPER NINTENDO", 3}, {"SNES MINI", 3},        {"NINTENDO", 0},
                 {nullptr, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(zel_console_family(c.name), c.family) << (c.name ? c.name : "null");
}

// Whether every byte sequence of the text is a whole UTF-8 character.
bool whole_characters(const char *text) {
    size_t length = strlen(text);
    for (size_t at = 0; at < length;) {
        uint32_t c;
        // The decoder returns the bytes it used and reports a broken sequence as U+FFFD. A real
        // U+FFFD in the text would therefore count as broken too.
        at += utf8_decode(text + at, length - at, &c);
        if (c == 0xFFFD) return false;
    }
    return true;
}

TEST(WidgetLabels, FitTextLeft) {
    windowless_imgui_create(800, 600);
    ImGui::NewFrame();
    const char *path = "/home/player/roms/Quarle Duon 1979 Nubrix (E).nes";
    char out[320];
    EXPECT_STREQ(zel_fit_text_left(path, 10000, out, sizeof out), path);
    float widths[] = {40, 80, 120, 200, 300};
    for (float width : widths) {
        zel_fit_text_left(path, width, out, sizeof out);
        EXPECT_LE(ImGui::CalcTextSize(out).x, width) << out;
        // A shortened text begins with the ellipsis, three bytes in UTF-8, which is why the tail
        // starts at out + 3.
        EXPECT_EQ(strncmp(out, "\xE2\x80\xA6", 3), 0) << out;
        // The longest tail that fits: one more character would not.
        std::string tail = out + 3;
        // The tail's length gives its place in the path. The path is plain ASCII, so one byte back
        // is one character more, and that longer text must be too wide.
        size_t at = strlen(path) - tail.size();
        ASSERT_EQ(std::string(path + at), tail);
        std::string longer = "\xE2\x80\xA6" + std::string(path + at - 1);
        EXPECT_GT(ImGui::CalcTextSize(longer.c_str()).x, width);
    }
    // The ellipsis is returned even where it does not fit itself.
    EXPECT_STREQ(zel_fit_text_left(path, 1, out, sizeof out), "\xE2\x80\xA6");
    // Multi-byte characters are dropped whole.
    const char *spanish = "Configuraci\xC3\xB3n de la pantalla y se\xC3\xB1"
                          "ales \xE2\x86\x92 \xC3\xB1\xC3\xB1\xC3\xB1";
    // Steps of 7 move the cut through the text, so that it meets the two-byte and three-byte
    // characters as well.
    for (float width = 10; width < 300; width += 7) {
        zel_fit_text_left(spanish, width, out, sizeof out);
        EXPECT_TRUE(whole_characters(out)) << width << " " << out;
    }
    // After the ellipsis and the terminator one byte is left, too little for the two-byte
    // character at the end, which must be dropped and not split.
    char tiny[5];
    zel_fit_text_left(spanish, 60, tiny, sizeof tiny);
    EXPECT_TRUE(whole_characters(tiny));
    ImGui::EndFrame();
    ImGui::DestroyContext();
}

TEST(AssetPaths, Resolve) {
    // SDL allocates this string, so it is copied and then released with SDL_free. It ends in a
    // separator, so relative paths can be appended directly.
    char *base = SDL_GetBasePath();
    ASSERT_NE(base, nullptr);
    std::string folder = base;
    SDL_free(base);
    // A leading slash or a drive letter marks a path as absolute, and the base folder is not
    // added. Backslashes become slashes in both kinds, and an empty path resolves to the folder
    // itself.
    struct Case {
        const char *in;
        std::string out;
    } cases[] = {
        {"/usr/share/x.ttf", "/usr/share/x.ttf"},
        {"C:/Games/x.png", "C:/Games/x.png"},
        {"C:\\Games\\x.png", "C:/Games/x.png"},
        {"assets\\img\\pad.tga", folder + "assets/img/pad.tga"},
        {"assets/fonts/a.ttf", folder + "assets/fonts/a.ttf"},
        {"", folder},
    };
    for (const Case &c : cases) {
        char out[1024];
        resolve_asset_path(out, sizeof out, c.in);
        EXPECT_EQ(std::string(out), c.out) << c.in;
    }
    // A stored absolute path and the relative one it came from count as the same asset. Two empty
    // paths do not.
    std::string stored = folder + "assets/img/boxart.tga";
    EXPECT_TRUE(zel_same_asset_path(stored.c_str(), "assets\\img\\boxart.tga"));
    EXPECT_TRUE(zel_same_asset_path(stored.c_str(), stored.c_str()));
    EXPECT_FALSE(zel_same_asset_path(stored.c_str(), "assets/img/other.tga"));
    EXPECT_FALSE(zel_same_asset_path("", ""));
}

TEST(AssetPaths, ShaderPresetScan) {
    TempFolder folder;
    auto touch = [&](const char *relative) {
        std::filesystem::path path = folder.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "//\n";
    };
    // Three of the seven files qualify. The extension is matched without regard to case, and a
    // leading dot or underscore hides a file or a whole folder.
    touch("crt-royale_fast.glslp");
    touch("Sub/lcd.GLSL");
    touch("_hidden/skip.glsl");
    touch("Sub/.dot/skip.glsl");
    touch(".secret.glsl");
    touch("readme.txt");
    touch("aa/zz-top.glsl");
    zel_shader_presets_scan_folder(folder.path().c_str());
    const std::vector<ShaderPreset> &list = zel_shader_presets();
    ASSERT_EQ(list.size(), 3u);
    // Names come from the file name, with dashes and underscores turned into spaces and words
    // capitalised. The list is sorted by name and not by path: "aa/zz-top.glsl" comes last.
    EXPECT_EQ(list[0].name, "Crt Royale Fast");
    EXPECT_EQ(list[1].name, "Lcd");
    EXPECT_EQ(list[2].name, "Zz Top");
    EXPECT_EQ(list[1].path, (folder.path() / "Sub/lcd.GLSL").string());
    // Scanning a missing folder drops the earlier three entries instead of keeping them.
    zel_shader_presets_scan_folder((folder.path() / "missing").c_str());
    EXPECT_TRUE(zel_shader_presets().empty());
}

TEST(WidgetRows, ComboKeepsAMissingValue) {
    windowless_imgui_create(800, 600);
    auto desc = nes_description();
    auto ctx = make_context(&desc);
    ThemePalette palette = theme_for_console(nullptr, "nes");
    ImGui::NewFrame();
    ImGui::Begin("rows");
    const ZelOption table[] = {{1, "One"}, {2, "Two"}};
    // 7 is not in the table, yet the row returns it, so merely drawing a row never replaces an
    // unlisted setting.
    EXPECT_EQ(zel_row_combo("Row", &palette, "##row", table, 2, 7, 150), 7);
    EXPECT_EQ(zel_row_combo("Row", &palette, "##row2", table, 2, 2, 150), 2);
    // A scale of 0 shows and stores 1; the row lists 1x to 8x.
    ctx->cfg.window_scale = 0;
    zel_draw_window_scale_row(ctx.get(), &palette);
    EXPECT_EQ(ctx->cfg.window_scale, 1);
    ctx->cfg.window_scale = 8;
    zel_draw_window_scale_row(ctx.get(), &palette);
    EXPECT_EQ(ctx->cfg.window_scale, 8);
    // Starts at 1 to show that the stepper writes 0 when no button is pressed.
    int delta = 1;
    EXPECT_FALSE(zel_draw_stepper(50, "%", &delta));
    EXPECT_EQ(delta, 0);
    ImGui::End();
    ImGui::EndFrame();
    ImGui::DestroyContext();
}

TEST(WidgetRows, PaletteAlphaAndShadowLayers) {
    // The factor scales alpha alone: 200 * 0.5 = 100, while 200 * 2 = 400 is capped at 255.
    EXPECT_EQ(zel_palette_alpha(IM_COL32(10, 20, 30, 200), 0.5f), IM_COL32(10, 20, 30, 100));
    EXPECT_EQ(zel_palette_alpha(IM_COL32(10, 20, 30, 200), 2.0f), IM_COL32(10, 20, 30, 255));
    windowless_imgui_create(800, 600);
    ImGui::NewFrame();
    ImGui::Begin("shadow");
    ImDrawList *list = ImGui::GetWindowDrawList();
    list->Flags &= ~ImDrawListFlags_AntiAliasedFill; // no transparent fringe vertices
    // The window has already put vertices in this list, so the shadow's first vertex is at this
    // index and not at 0.
    int before = list->VtxBuffer.Size;
    zel_draw_drop_shadow(list, ImVec2(10, 10), ImVec2(50, 50), 4, IM_COL32(0, 0, 0, 255), 1.0f, 4);
    EXPECT_GT(list->VtxBuffer.Size, before);
    // The outermost layer is the faintest: alpha k * 0.1 / layers, k from 1.
    ImU32 first = list->VtxBuffer[before].col;
    // Layers are drawn from the outside in, so the last vertex belongs to the innermost. With 4
    // layers the alphas run from 0.1 / 4 = 0.025, about 6 of 255, to 0.1, about 25.
    ImU32 last = list->VtxBuffer.back().col;
    EXPECT_LT((first >> IM_COL32_A_SHIFT) & 0xFF, (last >> IM_COL32_A_SHIFT) & 0xFF);
    ImGui::End();
    ImGui::EndFrame();
    ImGui::DestroyContext();
}

} // namespace
