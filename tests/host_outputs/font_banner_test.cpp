#include <gtest/gtest.h>

#include <vector>

#include "host/disk_banner.h"
#include "host/font3x5.h"

namespace {

struct Image {
    int width, height;
    std::vector<uint32_t> pixels;
    Image(int w, int h, uint32_t fill = 0xFF000000u)
        : width(w), height(h), pixels((size_t)w * h, fill) {}
    uint32_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
    int count(uint32_t v) const {
        int n = 0;
        for (uint32_t p : pixels) n += p == v;
        return n;
    }
};

TEST(Font3x5, GlyphsAndTheirRows) {
    const uint8_t *zero = font3x5_glyph('0');
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(zero, zero + 5), (std::vector<uint8_t>{7, 5, 5, 5, 7}));
    const uint8_t *q = font3x5_glyph('?');
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(q, q + 5), (std::vector<uint8_t>{7, 1, 3, 0, 2}));
    EXPECT_EQ(font3x5_glyph('k'), font3x5_glyph('K'));
    for (char c : {' ', '\0', '#', '_', '@', '\n'}) EXPECT_EQ(font3x5_glyph(c), nullptr) << (int)c;
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.:/()=+!?,'"))
        EXPECT_NE(font3x5_glyph(c), nullptr) << c;
}

TEST(Font3x5, LowerCaseDrawsAsCapitalsAndUnknownCharactersTakeACell) {
    Image lower(40, 10), upper(40, 10);
    EXPECT_EQ(font3x5_draw_text(lower.pixels.data(), 40, 10, 1, 1, 1, 0x123456, "disk#a"), 25);
    EXPECT_EQ(font3x5_draw_text(upper.pixels.data(), 40, 10, 1, 1, 1, 0x123456, "DISK#A"), 25);
    EXPECT_EQ(lower.pixels, upper.pixels);
    // The '#' cell (x 17..20) stays empty; 'A' starts at 21 with its top middle.
    for (int y = 0; y < 10; y++)
        for (int x = 17; x < 21; x++) EXPECT_EQ(lower.at(x, y), 0xFF000000u) << x << "," << y;
    EXPECT_EQ(lower.at(22, 1), 0xFF123456u);
    EXPECT_EQ(lower.at(21, 1), 0xFF000000u);
}

TEST(Font3x5, ScaledTextIsClippedAtTheImageEdge) {
    Image image(6, 6);
    // '8' at scale 2 from (2, -2): 6 x 10 pixels, of which the image shows
    // columns 2..5 and rows 0..5.
    EXPECT_EQ(font3x5_draw_text(image.pixels.data(), 6, 6, 2, -2, 2, 0xFFFFFF, "8"), 10);
    EXPECT_EQ(image.at(2, 0), 0xFFFFFFFFu); // row 1 of the glyph, left column
    EXPECT_EQ(image.at(4, 0), 0xFF000000u); // row 1, middle column is off
    EXPECT_EQ(image.at(4, 2), 0xFFFFFFFFu); // row 2 is all on
    EXPECT_EQ(image.at(0, 0), 0xFF000000u);
}

TEST(DiskBanner, PanelGeometryColoursAndText) {
    Image image(256, 240, 0xFF808080u);
    disk_banner_draw(image.pixels.data(), 256, 240, "DISK 1A", "INSERTED\nREADY");
    // Longest line 8 characters: panel 39 wide, centred at (256 - 39) / 2.
    const int left = 108, width = 39;
    const uint32_t amber = 0xFFFFD25Au, grey = 0xFFE6E6E6u;
    const uint32_t dark = 0xFF000000u | ((0x80 * 9 + 0x18 * 76) / 85) << 16 |
                          ((0x80 * 9 + 0x18 * 76) / 85) << 8 | ((0x80 * 9 + 0x20 * 76) / 85);
    for (int x = 0; x < 256; x++) {
        bool inside = x >= left && x < left + width;
        EXPECT_EQ(image.at(x, 6), inside ? amber : 0xFF808080u) << x;  // top border
        EXPECT_EQ(image.at(x, 34), inside ? amber : 0xFF808080u) << x; // 3 lines: y = 34
    }
    EXPECT_EQ(image.at(left, 7), dark);
    EXPECT_EQ(image.at(left + width - 1, 33), dark);
    EXPECT_EQ(image.at(left - 1, 20), 0xFF808080u);
    EXPECT_EQ(image.at(left, 35), 0xFF808080u);
    // 'D' of the first line in amber at (left + 4, 10); 'I' of the detail in grey.
    EXPECT_EQ(image.at(left + 4, 10), amber);
    EXPECT_EQ(image.at(left + 4, 18), grey);
    EXPECT_EQ(image.count(amber), 2 * width + 54); // the lit pixels of "DISK 1A"
}

TEST(DiskBanner, WideTextIsClippedAndExtraLinesDropped) {
    Image image(64, 240);
    std::string wide(40, 'W'); // 167 pixels of panel wanted
    disk_banner_draw(image.pixels.data(), 64, 240, wide.c_str(), "1\n2\n3\n4\n5\n6\n7\n8\n9");
    // Eight lines at most (the first line and seven of the detail): the lower
    // border is at 8 * 8 + 10 and the panel is the image width less 4, centred.
    const uint32_t amber = 0xFFFFD25Au;
    EXPECT_EQ(image.at(2, 74), amber);
    EXPECT_EQ(image.at(61, 74), amber);
    EXPECT_NE(image.at(1, 74), amber);
    EXPECT_NE(image.at(62, 74), amber);
    for (int y = 75; y < 240; y++)
        for (int x = 0; x < 64; x++) ASSERT_EQ(image.at(x, y), 0xFF000000u) << x << "," << y;
    // Text beyond the panel is clipped only at the image edge.
    EXPECT_EQ(image.at(63, 12), amber); // the middle row of a W
}

TEST(DiskBanner, NothingWithoutLinesAndShortImages) {
    Image image(32, 20, 0xFF112233u);
    disk_banner_draw(image.pixels.data(), 32, 20, nullptr, nullptr);
    disk_banner_draw(image.pixels.data(), 32, 20, "", "");
    EXPECT_EQ(image.count(0xFF112233u), 32 * 20);
    // Two lines want 27 rows; the panel stops at the image's bottom.
    disk_banner_draw(image.pixels.data(), 32, 20, "A", "B");
    EXPECT_NE(image.at(10, 19), 0xFF112233u);
}

} // namespace
