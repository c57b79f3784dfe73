// The font atlas: the launcher's fonts from the kit's assets, the fallbacks
// for missing files and files that are not fonts (a colour bitmap font
// among them: Dear ImGui would assert on it), the scale, and bad images.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>
#include <string>

#include "launcher/asset_paths.h"
#include "launcher/gl_texture.h"
#include "launcher/launcher_fonts.h"
#include "launcher/theme.h"
#include "tests/common/temp_folder.h"
#include "tests/launcher/windowless_imgui.h"

namespace {

// Builds the launcher's font atlas in a Dear ImGui context without a window and checks sizes,
// glyphs and fallbacks, then feeds damaged files to the image loaders. The font tests share a
// fixture: its palette drives every build, and its frame() proves that the atlas just built can be
// drawn. Real fonts come from the asset paths, while broken ones are written to a temporary
// folder. The image test needs no ImGui context and stands outside the fixture.
std::string asset(const char *relative) {
    char path[1024];
    resolve_asset_path(path, sizeof path, relative);
    return path;
}

class Fonts : public testing::Test {
  protected:
    void SetUp() override {
        windowless_imgui_create(1100, 880);
        palette = theme_for_console(nullptr, "nes");
    }
    void TearDown() override { ImGui::DestroyContext(); }
    // A frame must run without an assertion after every build.
    void frame() {
        ImGui::NewFrame();
        ImGui::Begin("text");
        // The text needs ó (U+00F3), the arrow U+2192 and the tick U+2713, so glyphs outside ASCII
        // are looked up even when only a fallback font is loaded.
        ImGui::TextUnformatted("Configuraci\xC3\xB3n \xE2\x86\x92 \xE2\x9C\x93");
        ImGui::End();
        ImGui::Render();
    }
    ThemePalette palette;
    TempFolder folder;
};

TEST_F(Fonts, KitFontsLoad) {
    std::string lato = asset("assets/fonts/LatoLatin-Regular.ttf");
    std::string symbols = asset("assets/fonts/NotoSansSymbols2-Regular.ttf");
    // Only the Lato file is required; without it the test is skipped, not failed. The symbols font
    // is optional, and its glyph is checked further down only if the file is usable.
    if (!launcher_font_file_usable(lato.c_str()))
        GTEST_SKIP() << "fonts-lato is not installed: " << lato;
    // The last argument asks for the title font: with true it exists at size 36, with false in the
    // later builds zel_title_font() is null.
    build_launcher_fonts(&palette, 1.0f, lato.c_str(), "", symbols.c_str(),
                         asset("assets/fonts/OpenMoji-black-glyf.ttf").c_str(), true);
    EXPECT_TRUE(zel_main_font_loaded());
    ASSERT_NE(zel_title_font(), nullptr); // shared-window mode
    EXPECT_FLOAT_EQ(zel_title_font()->FontSize, 36);
    ImFont *main = ImGui::GetIO().Fonts->Fonts[0];
    EXPECT_FLOAT_EQ(main->FontSize, 17);                   // the nes palette's size
    EXPECT_NE(main->FindGlyphNoFallback(0x00F3), nullptr); // ó
    if (launcher_font_file_usable(symbols.c_str())) {
        EXPECT_NE(main->FindGlyphNoFallback(0x2713), nullptr); // ✓ from the merged symbols
    }
    frame();
    // Twice as dense: rasterised at twice the size, drawn at half.
    build_launcher_fonts(&palette, 2.0f, lato.c_str(), "", "", "", false);
    // The palette's 17 times 2 is 34, and the global scale of 0.5 brings it back to 17 on screen.
    // Fonts[0] is fetched again because each build makes new fonts, so `main` belongs to the first
    // build alone.
    EXPECT_FLOAT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FontSize, 34);
    EXPECT_FLOAT_EQ(ImGui::GetIO().FontGlobalScale, 0.5f);
    EXPECT_EQ(zel_title_font(), nullptr);
    frame();
    build_launcher_fonts(&palette, 0.0f, lato.c_str(), "", "", "", false);
    EXPECT_FLOAT_EQ(ImGui::GetIO().FontGlobalScale, 1.0f); // 0 counts as 1
    // The style follows the palette.
    EXPECT_FLOAT_EQ(ImGui::GetStyle().FrameRounding, palette.metric[THEME_FRAME_ROUNDING]);
    EXPECT_FLOAT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, palette.colour[THEME_TEXT][0]);
}

TEST_F(Fonts, FilesThatAreNotFontsFallBack) {
    std::string text = (folder.path() / "notes.ttf").string();
    std::ofstream(text) << "this is not a font";
    std::string truncated = (folder.path() / "cut.ttf").string();
    std::string lato = asset("assets/fonts/LatoLatin-Regular.ttf");
    {
        std::ifstream in(lato, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Keeps the first 64 bytes, too few for the tables that the header lists. The size test
        // covers an absent Lato file, where this one and the half file below come out empty and
        // are still not fonts.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() > 64 ? 64 : 0);
    }
    // Cut in the middle: its table directory names tables past the end.
    std::string half = (folder.path() / "half.ttf").string();
    {
        std::ifstream in(lato, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(half, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    std::string collection = (folder.path() / "junk.ttc").string();
    // A collection header with one font whose offset is 0x7fffffff, far past the end of the file.
    // The length 16 is given because the string would otherwise end at the first zero byte.
    std::ofstream(collection, std::ios::binary)
        << std::string("ttcf\0\1\0\0\0\0\0\1\x7f\xff\xff\xff", 16);
    std::string colour = asset("assets/fonts/NotoColorEmoji.ttf");
    const std::string missing = (folder.path() / "missing.ttf").string();
    // Each bad path fills all four font roles at once, so no good file can hide a failure in
    // another role.
    for (const std::string &bad : {text, truncated, half, collection, colour, missing}) {
        EXPECT_FALSE(launcher_font_file_usable(bad.c_str())) << bad;
        build_launcher_fonts(&palette, 1.0f, bad.c_str(), bad.c_str(), bad.c_str(), bad.c_str(),
                             true);
        EXPECT_FALSE(zel_main_font_loaded()) << bad;
        EXPECT_EQ(zel_title_font(), nullptr);
        // One font is left, the built-in fallback, so the frame below still has something to draw
        // with.
        EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
        frame();
    }
    EXPECT_FALSE(add_fallback_font("", 17, 1, nullptr));
    // Glyph ranges are pairs closed by a zero; this one covers 0x20 to 0x7F.
    EXPECT_FALSE(add_fallback_font(text.c_str(), 17, 1, (const ImWchar[]){0x20, 0x7F, 0}));
}

TEST(BadImages, TruncatedAndJunkFilesLoadNothing) {
    TempFolder folder;
    // The cut TGA has a complete 18-byte header for 64 by 64 pixels at 24 bits, which needs 12288
    // bytes of pixels, but only 3 follow. The cut PNG stops right after the IHDR name.
    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"cut.tga", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x40\0\x40\0\x18\0", 18) + "abc"},
        {"cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)},
        {"junk.png", "hello"},
        {"empty.tga", ""},
    };
    for (const Case &c : cases) {
        std::string path = (folder.path() / c.name).string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Starting from -1 shows that a failed load writes 0 to both sizes and does not leave them
        // alone.
        int w = -1, h = -1;
        EXPECT_EQ(load_image_rgba(path.c_str(), &w, &h), nullptr) << c.name;
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
    // No window: set_window_icon with nothing to set does nothing.
    set_window_icon(nullptr, (folder.path() / "cut.png").c_str());
    EXPECT_EQ(tga_bits_per_pixel((folder.path() / "empty.tga").c_str()), 0);
    // The depth comes from the header alone, so a file whose pixels cannot be loaded still reports
    // 24.
    EXPECT_EQ(tga_bits_per_pixel((folder.path() / "cut.tga").c_str()), 24);
}

} // namespace
