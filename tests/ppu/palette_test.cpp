// The colour table: a golden checksum of all 512 entries (the same bits under
// every compiler) and the properties the signal model implies.
#include <gtest/gtest.h>

#include "console/palette.h"

namespace {
uint32_t luma_sum(uint32_t argb) { return (argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF); }
} // namespace

TEST(ColourTable, GoldenChecksum) {
    nes_palette_build();
    uint64_t h = 0xCBF29CE484222325ull; // FNV-1a over the entries' bytes, low byte first
    for (uint32_t entry : nes_palette) {
        for (int b = 0; b < 4; b++) h = (h ^ (entry >> (8 * b) & 0xFF)) * 0x100000001B3ull;
    }
    EXPECT_EQ(0x95952D43A1F9B67Full, h) << std::hex << h;
    EXPECT_EQ(0xFF666666u, nes_palette[0x00]);
    EXPECT_EQ(0xFFFFFFFFu, nes_palette[0x20]);
}

TEST(ColourTable, SignalModelProperties) {
    nes_palette_build();
    for (uint32_t i = 0; i < 512; i++) EXPECT_EQ(0xFF000000u, nes_palette[i] & 0xFF000000u);
    // Without emphasis (or with all three, which scales the flat signal) the
    // black-level hues stay black; hue 13 of luma 0 is below black.
    for (uint32_t e : {0u, 7u}) {
        for (uint32_t l = 0; l < 4; l++) {
            EXPECT_EQ(0xFF000000u, nes_palette[e << 6 | l << 4 | 14]);
            EXPECT_EQ(0xFF000000u, nes_palette[e << 6 | l << 4 | 15]);
        }
        EXPECT_EQ(0xFF000000u, nes_palette[e << 6 | 0x0D]);
    }
    for (uint32_t e = 0; e < 8; e++) EXPECT_EQ(nes_palette[e << 6 | 0x20], nes_palette[e << 6 | 0x30]);
    // All three emphasis bits dim the whole period: a grey stays grey.
    const uint32_t dim = nes_palette[0x1C0 | 0x10];
    EXPECT_EQ(dim >> 16 & 0xFF, dim & 0xFF);
    EXPECT_LT(luma_sum(dim), luma_sum(nes_palette[0x10]));
    // One emphasis bit darkens the other two primaries more than its own.
    const uint32_t red = nes_palette[0x040 | 0x30];
    EXPECT_GT(red >> 16 & 0xFF, red & 0xFF);
}
