// Colour emoji and flags: sequence rules, the glyph cache and its limits,
// encoding and decoding of text, the flag sheet and cell scaling, the
// FreeType rasteriser and the copy into the font atlas.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "host/png_writer.h"
#include "launcher/emoji_glyphs.h"
#include "launcher/launcher_fonts.h"
#include "launcher/theme.h"
#include "launcher/utf8_text.h"
#include "tests/common/temp_folder.h"
#include "tests/launcher/windowless_imgui.h"

namespace {

std::string utf8(std::initializer_list<uint32_t> code_points) {
    std::string out;
    for (uint32_t c : code_points) {
        char bytes[4];
        out.append(bytes, (size_t)zel_utf8_put(c, bytes));
    }
    return out;
}

TEST(Emoji, ClusterLengths) {
    struct Case {
        std::string text;
        size_t length;
    } cases[] = {
        {"1" + utf8({0x20E3}), 4},
        {"1" + utf8({0xFE0F, 0x20E3}), 7},
        {"1", 0},
        {"#x", 0},
        {utf8({0x2764}), 0},
        {utf8({0x2764, 0xFE0F}), 6},
        {utf8({0x261D, 0xFE0F, 0x1F3FD}), 10},
        {utf8({0x1F1EA}) + "S", 4},    // one regional indicator
        {utf8({0x1F1EA, 0x1F1F8}), 8}, // a flag
        {utf8({0x1F600}), 4},
        {utf8({0x1F44D, 0x1F3FB}), 8},                    // with a skin tone
        {utf8({0x1F3FB, 0x1F3FB}), 4},                    // a modifier takes no modifier
        {utf8({0x231A, 0xFE0F}), 6},                      // colour by default, selector joins
        {utf8({0x1F3F4, 0xE0067, 0xE0062, 0xE007F}), 16}, // tags ended by U+E007F
        {utf8({0x1F3F4, 0xE0067, 0xE0062}), 4},           // unterminated: left out
        {"a", 0},
        {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(emoji_cluster_length(c.text.data(), c.text.size()), c.length) << c.text;
}

TEST(Emoji, FindsClustersWithJoiners) {
    std::string family = utf8({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467});
    std::string text = "hi " + family + utf8({0x200D}) + "x " + utf8({0x1F600});
    size_t start, length;
    ASSERT_TRUE(emoji_find_cluster(text.data(), text.size(), 0, &start, &length));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(length, family.size()); // the joiner before "x" ends it
    ASSERT_TRUE(emoji_find_cluster(text.data(), text.size(), start + length, &start, &length));
    EXPECT_EQ(text.substr(start, length), utf8({0x1F600}));
    EXPECT_FALSE(emoji_find_cluster(text.data(), text.size(), start + length, &start, &length));
    std::string bad = "\xF0\x9F\x98"; // a cut character is skipped byte by byte
    EXPECT_FALSE(emoji_find_cluster(bad.data(), bad.size(), 0, &start, &length));
}

TEST(Emoji, FreeTypeDrawsAColourGlyph) {
    EmojiBitmap bitmap;
    std::string grin = utf8({0x1F600});
    ASSERT_TRUE(emoji_rasterize(grin.data(), grin.size(), 32, &bitmap));
    EXPECT_STREQ(emoji_backend_name(), "freetype");
    EXPECT_EQ(bitmap.height, 32);
    EXPECT_GE(bitmap.width, 30);
    int opaque = 0, coloured = 0;
    for (size_t i = 0; i < bitmap.pixels.size(); i += 4) {
        if (bitmap.pixels[i + 3] > 200) opaque++;
        if (bitmap.pixels[i + 3] > 200 && bitmap.pixels[i] > 180 && bitmap.pixels[i + 2] < 100)
            coloured++; // the yellow face
    }
    EXPECT_GT(opaque, 300);
    EXPECT_GT(coloured, 100);
    std::string with_selector = utf8({0x1F600, 0xFE0F});
    EXPECT_TRUE(emoji_rasterize(with_selector.data(), with_selector.size(), 16, &bitmap));
    // No shaping: a keycap or a skin tone stays text.
    std::string keycap = "1" + utf8({0x20E3});
    EXPECT_FALSE(emoji_rasterize(keycap.data(), keycap.size(), 16, &bitmap));
    std::string toned = utf8({0x1F44D, 0x1F3FB});
    EXPECT_FALSE(emoji_rasterize(toned.data(), toned.size(), 16, &bitmap));
}

std::vector<uint8_t> sheet_pixels(int width, int height) {
    std::vector<uint8_t> pixels((size_t)width * height * 4, 0);
    int cw = width / 26, ch = height / 26;
    // The cell E/S (row 4, column 18): left half red, right half
    // half-transparent blue.
    for (int y = 4 * ch; y < 5 * ch; y++)
        for (int x = 18 * cw; x < 19 * cw; x++) {
            uint8_t *p = &pixels[((size_t)y * width + x) * 4];
            bool left = x < 18 * cw + cw / 2;
            p[0] = left ? 255 : 0;
            p[2] = left ? 0 : 255;
            p[3] = left ? 255 : 128;
        }
    return pixels;
}

bool write_sheet(const std::string &path, int width, int height) {
    std::vector<uint8_t> rgba = sheet_pixels(width, height);
    // The PNG writer keeps no alpha: an opaque sheet image is enough for
    // the size rule; the cell test uses the pixels directly.
    std::vector<uint32_t> argb((size_t)width * height);
    for (size_t i = 0; i < argb.size(); i++)
        argb[i] = (uint32_t)rgba[i * 4] << 16 | (uint32_t)rgba[i * 4 + 1] << 8 | rgba[i * 4 + 2];
    return png_write_rgb(path.c_str(), argb.data(), width, height);
}

TEST(Emoji, FlagSheet) {
    TempFolder folder;
    std::string good = (folder.path() / "flags.png").string();
    std::string narrow = (folder.path() / "narrow.png").string();
    std::string not_png = (folder.path() / "flags.txt").string();
    ASSERT_TRUE(write_sheet(good, 260, 260));
    ASSERT_TRUE(write_sheet(narrow, 250, 260));
    FILE *f = fopen(not_png.c_str(), "wb");
    fputs("not a png at all", f);
    fclose(f);
    EXPECT_FALSE(load_flag_sheet(narrow.c_str()));
    EXPECT_FALSE(load_flag_sheet(not_png.c_str()));
    EXPECT_FALSE(load_flag_sheet((folder.path() / "missing.png").c_str()));
    EXPECT_FALSE(emoji_flag_sheet_loaded());
    ASSERT_TRUE(load_flag_sheet(good.c_str()));
    EXPECT_TRUE(emoji_flag_sheet_loaded());
    // Opaque PNG: every cell is drawn; a later bad sheet keeps this one.
    EXPECT_TRUE(emoji_flag_in_sheet('e', 's'));
    EXPECT_FALSE(emoji_flag_in_sheet('1', 's'));
    EXPECT_FALSE(load_flag_sheet(narrow.c_str()));
    EXPECT_TRUE(emoji_flag_sheet_loaded());
    EmojiBitmap flag;
    ASSERT_TRUE(rasterize_flag_glyph('E', 'S', 20, &flag));
    EXPECT_EQ(flag.width, 20); // 10 x 10 cells scaled to 20 high
    EXPECT_EQ(flag.height, 20);
    EXPECT_EQ(flag.pixels[0], 255);
    EXPECT_EQ(flag.pixels[(size_t)19 * 4 + 2], 255);
    std::string spain = utf8({0x1F1EA, 0x1F1F8});
    EXPECT_TRUE(emoji_make_bitmap(spain.data(), spain.size(), 20, &flag));
}

TEST(Emoji, CellScaling) {
    std::vector<uint8_t> sheet = sheet_pixels(260, 260);
    EmojiBitmap out;
    // 10 x 10 down to 5: each output pixel averages 2 x 2.
    ASSERT_TRUE(emoji_scale_cell(sheet.data(), 260, 180, 40, 10, 10, 5, &out));
    EXPECT_EQ(out.width, 5);
    const uint8_t *left = &out.pixels[0];
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[3], 255);
    const uint8_t *right = &out.pixels[4 * 4];
    EXPECT_EQ(right[2], 255); // colour weighted by alpha, not darkened
    EXPECT_EQ(right[3], 128);
    // Down to 3: the middle pixel straddles red and blue.
    ASSERT_TRUE(emoji_scale_cell(sheet.data(), 260, 180, 40, 10, 10, 3, &out));
    const uint8_t *middle = &out.pixels[4];
    EXPECT_GT(middle[0], 100);
    EXPECT_GT(middle[2], 40);
    EXPECT_GT(middle[3], 128);
    EXPECT_LT(middle[3], 255);
    // Up to 30: each source pixel covers 3 x 3.
    ASSERT_TRUE(emoji_scale_cell(sheet.data(), 260, 180, 40, 10, 10, 30, &out));
    EXPECT_EQ(out.width, 30);
    EXPECT_EQ(out.pixels[((size_t)29 * 30 + 29) * 4 + 3], 128);
    // An empty cell area gives transparent black; no size, no bitmap.
    ASSERT_TRUE(emoji_scale_cell(sheet.data(), 260, 0, 0, 10, 10, 4, &out));
    EXPECT_EQ(out.pixels[0] + out.pixels[3], 0);
    EXPECT_FALSE(emoji_scale_cell(sheet.data(), 260, 0, 0, 10, 10, 0, &out));
}

class EmojiCache : public testing::Test {
  protected:
    void SetUp() override {
        emoji_cache_reset();
        windowless_imgui_create(800, 600);
    }
    void TearDown() override {
        ImGui::DestroyContext();
        emoji_cache_reset();
    }
    ImFont *font() { return ImGui::GetIO().Fonts->Fonts[0]; }
};

TEST_F(EmojiCache, CodePointsAndLimit) {
    std::string grin = utf8({0x1F600});
    EXPECT_EQ(emoji_glyph_codepoint(grin.data(), grin.size()), 0u); // no size yet
    emoji_cache_attach(font(), 16);
    uint32_t first = emoji_glyph_codepoint(grin.data(), grin.size());
    EXPECT_EQ(first, (uint32_t)EMOJI_FIRST_CODE_POINT);
    EXPECT_TRUE(emoji_rebuild_needed());
    EXPECT_EQ(emoji_glyph_codepoint(grin.data(), grin.size()), first);
    // A sequence without a bitmap is remembered, never retried.
    std::string keycap = "1" + utf8({0x20E3});
    EXPECT_EQ(emoji_glyph_codepoint(keycap.data(), keycap.size()), 0u);
    EXPECT_EQ(emoji_glyph_codepoint(keycap.data(), keycap.size()), 0u);
    EXPECT_EQ(emoji_cache_count(), 2);
    // Fill to 1024 entries with distinct sequences (failed ones count).
    int n = 0;
    for (uint32_t c = 0x1F300; emoji_cache_count() < EMOJI_MAX_ENTRIES; c++, n++) {
        std::string s = utf8({c, 0x1F3FB}); // skin tones: no bitmap, quick
        emoji_glyph_codepoint(s.data(), s.size());
    }
    EXPECT_EQ(emoji_cache_count(), EMOJI_MAX_ENTRIES);
    std::string one_more = utf8({0x1F680});
    EXPECT_EQ(emoji_glyph_codepoint(one_more.data(), one_more.size()), 0u);
    EXPECT_EQ(emoji_cache_count(), EMOJI_MAX_ENTRIES);
    char encoded[64];
    emoji_text_encode(one_more.c_str(), encoded, sizeof encoded);
    EXPECT_EQ(std::string(encoded), one_more); // stays text
}

TEST_F(EmojiCache, PeerTextMakesAtMostItsShareOfGlyphs) {
    emoji_cache_attach(font(), 16);
    std::string grin = utf8({0x1F600});
    char encoded[64];
    emoji_text_encode(grin.c_str(), encoded, sizeof encoded); // our own text's
    for (uint32_t c = 0x1F300; emoji_cache_count() < 1 + EMOJI_MAX_PEER_ENTRIES; c++) {
        std::string s = utf8({c, 0x1F3FB});
        emoji_text_encode_peer(s.c_str(), encoded, sizeof encoded);
    }
    // The peers' share is spent: their new sequences stay text, glyphs that
    // exist are still used, and our own text still makes new ones.
    std::string rocket = utf8({0x1F680});
    emoji_text_encode_peer(rocket.c_str(), encoded, sizeof encoded);
    EXPECT_EQ(std::string(encoded), rocket);
    EXPECT_EQ(emoji_cache_count(), 1 + EMOJI_MAX_PEER_ENTRIES);
    emoji_text_encode_peer(grin.c_str(), encoded, sizeof encoded);
    EXPECT_EQ(std::string(encoded), utf8({(uint32_t)EMOJI_FIRST_CODE_POINT}));
    emoji_text_encode(rocket.c_str(), encoded, sizeof encoded);
    EXPECT_NE(std::string(encoded), rocket);
    EXPECT_EQ(emoji_cache_count(), 2 + EMOJI_MAX_PEER_ENTRIES);
}

TEST_F(EmojiCache, EncodeDecode) {
    emoji_cache_attach(font(), 16);
    std::string grin = utf8({0x1F600});
    std::string text = "Ana " + grin + " y " + utf8({0x2764}) + " " + utf8({0x2764, 0xFE0F});
    char encoded[128], decoded[128];
    emoji_text_encode(text.c_str(), encoded, sizeof encoded);
    uint32_t grin_code = emoji_glyph_codepoint(grin.data(), grin.size());
    ASSERT_NE(grin_code, 0u);
    std::string expect_start = "Ana " + utf8({grin_code}) + " y " + utf8({0x2764}) + " ";
    EXPECT_EQ(std::string(encoded).substr(0, expect_start.size()), expect_start);
    EXPECT_EQ(utf8({grin_code}).size(), 3u); // 16-bit characters: three bytes
    emoji_text_decode(encoded, decoded, sizeof decoded);
    EXPECT_EQ(std::string(decoded), text);
    // Beyond the last entry a private-use character is copied as it is.
    std::string stranger = utf8({(uint32_t)(EMOJI_FIRST_CODE_POINT + emoji_cache_count())});
    emoji_text_decode(stranger.c_str(), decoded, sizeof decoded);
    EXPECT_EQ(std::string(decoded), stranger);
    // Small buffers: always terminated, a piece that does not fit ends it.
    char small[6];
    emoji_text_encode(("ab" + grin + grin).c_str(), small, sizeof small);
    EXPECT_EQ(std::string(small), "ab" + utf8({grin_code}));
    emoji_text_decode(encoded, small, 7);
    EXPECT_STREQ(small, "Ana ");
    emoji_text_encode(nullptr, small, sizeof small);
    EXPECT_STREQ(small, "");
}

TEST_F(EmojiCache, AtlasBlit) {
    ThemePalette palette = theme_for_console(nullptr, "nes");
    std::string grin = utf8({0x1F600});
    // The first build sets the size; a glyph made then asks for a rebuild,
    // which packs it and copies its pixels into the atlas.
    build_launcher_fonts(&palette, 1.0f, "", "", "", "", false);
    uint32_t code = emoji_glyph_codepoint(grin.data(), grin.size());
    ASSERT_NE(code, 0u);
    ASSERT_TRUE(emoji_rebuild_needed());
    build_launcher_fonts(&palette, 1.0f, "", "", "", "", false);
    EXPECT_FALSE(emoji_rebuild_needed());
    ASSERT_TRUE(emoji_cache_has_rects());
    ImFontAtlas *atlas = ImGui::GetIO().Fonts;
    const ImFontGlyph *glyph = atlas->Fonts[0]->FindGlyphNoFallback((ImWchar)code);
    ASSERT_NE(glyph, nullptr);
    unsigned char *pixels;
    int width, height;
    atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    int x0 = (int)(glyph->U0 * width + 0.5f), y0 = (int)(glyph->V0 * height + 0.5f);
    int x1 = (int)(glyph->U1 * width + 0.5f), y1 = (int)(glyph->V1 * height + 0.5f);
    int coloured = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const unsigned char *p = pixels + ((size_t)y * width + x) * 4;
            if (p[3] > 200 && p[0] > 180 && p[2] < 100) coloured++;
        }
    EXPECT_GT(coloured, 20); // yellow, not the atlas's white
}

} // namespace

namespace {

// A text field's edit: the typed emoji becomes its glyph and the cursor
// follows it.
TEST_F(EmojiCache, InputCallbackReencodes) {
    emoji_cache_attach(font(), 16);
    std::string grin = utf8({0x1F600});
    char buffer[64];
    snprintf(buffer, sizeof buffer, "hi %s!", grin.c_str());
    ImGuiInputTextCallbackData data;
    data.EventFlag = ImGuiInputTextFlags_CallbackEdit;
    data.Buf = buffer;
    data.BufSize = (int)sizeof buffer;
    data.BufTextLen = (int)strlen(buffer);
    data.CursorPos = 3 + (int)grin.size(); // just after the emoji
    emoji_input_callback(&data);
    uint32_t code = emoji_glyph_codepoint(grin.data(), grin.size());
    EXPECT_EQ(std::string(buffer), "hi " + utf8({code}) + "!");
    EXPECT_EQ(data.CursorPos, 6);
    EXPECT_EQ(data.SelectionStart, 6);
    // Already encoded: nothing changes.
    data.CursorPos = 2;
    emoji_input_callback(&data);
    EXPECT_EQ(data.CursorPos, 2);
    data.EventFlag = ImGuiInputTextFlags_CallbackAlways;
    emoji_input_callback(&data);
}

} // namespace
