// The 3x5 font: 48 glyphs, digits, capitals and a little punctuation.
#include "host/font3x5.h"

#include <string.h>

namespace {

// A character's position here is its row index in the table below, so both must be extended
// together and in the same order.
const char font3x5_chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.:/()=+!?,'";

// Each octal digit is one row of three pixels. In the A, 02 is a lone middle pixel, 05 the two
// outer ones and 07 a full bar.
const uint8_t font3x5_rows[48][5] = {
    {07, 05, 05, 05, 07}, // 0
    {02, 06, 02, 02, 07}, // 1
    {07, 01, 07, 04, 07}, // 2
    {07, 01, 07, 01, 07}, // 3
    {05, 05, 07, 01, 01}, // 4
    {07, 04, 07, 01, 07}, // 5
    {07, 04, 07, 05, 07}, // 6
    {07, 01, 01, 01, 01}, // 7
    {07, 05, 07, 05, 07}, // 8
    {07, 05, 07, 01, 07}, // 9
    {02, 05, 07, 05, 05}, // A
    {06, 05, 06, 05, 06}, // B
    {03, 04, 04, 04, 03}, // C
    {06, 05, 05, 05, 06}, // D
    {07, 04, 06, 04, 07}, // E
    {07, 04, 06, 04, 04}, // F
    {03, 04, 05, 05, 03}, // G
    {05, 05, 07, 05, 05}, // H
    {07, 02, 02, 02, 07}, // I
    {01, 01, 01, 05, 02}, // J
    {05, 05, 06, 05, 05}, // K
    {04, 04, 04, 04, 07}, // L
    {05, 07, 07, 05, 05}, // M
    {06, 05, 05, 05, 05}, // N
    {02, 05, 05, 05, 02}, // O
    {06, 05, 06, 04, 04}, // P
    {02, 05, 05, 06, 03}, // Q
    {06, 05, 06, 05, 05}, // R
    {03, 04, 02, 01, 06}, // S
    {07, 02, 02, 02, 02}, // T
    {05, 05, 05, 05, 07}, // U
    {05, 05, 05, 05, 02}, // V
    {05, 05, 07, 07, 05}, // W
    {05, 05, 02, 05, 05}, // X
    {05, 05, 02, 02, 02}, // Y
    {07, 01, 02, 04, 07}, // Z
    {00, 00, 07, 00, 00}, // -
    {00, 00, 00, 00, 02}, // .
    {00, 02, 00, 02, 00}, // :
    {01, 01, 02, 04, 04}, // /
    {01, 02, 02, 02, 01}, // (
    {04, 02, 02, 02, 04}, // )
    {00, 07, 00, 07, 00}, // =
    {00, 02, 07, 02, 00}, // +
    {02, 02, 02, 00, 02}, // !
    {07, 01, 03, 00, 02}, // ?
    {00, 00, 00, 02, 04}, // ,
    {02, 02, 00, 00, 00}, // '
};
static_assert(sizeof font3x5_chars - 1 == 48, "one row set per glyph");

} // namespace

const uint8_t *font3x5_glyph(char c) {
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    // The zero must be turned away before the search: strchr also finds the string's terminator,
    // which would give index 48, one past the table.
    if (c == 0 || c == ' ') return nullptr;
    const char *at = strchr(font3x5_chars, c);
    return at ? font3x5_rows[at - font3x5_chars] : nullptr;
}

// The width is also the row stride of the pixel array. A rectangle wholly outside the image, or
// one with no positive size, leaves a loop range empty and draws nothing.
void image_fill_rect(uint32_t *pixels, int width, int height, int x, int y, int w, int h,
                     uint32_t argb) {
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + w > width ? width : x + w, y1 = y + h > height ? height : y + h;
    for (int row = y0; row < y1; row++) {
        uint32_t *line = pixels + (long)row * width;
        for (int col = x0; col < x1; col++) line[col] = argb;
    }
}

// The advance sits in the loop's increment, so a character without a glyph still moves x on by a
// full cell. "AB" at x 10 with scale 2 returns 10 + 2 * 8 = 26, which includes the blank column
// after the B. A null text returns x unchanged.
int font3x5_draw_text(uint32_t *pixels, int width, int height, int x, int y, int scale,
                      uint32_t colour, const char *text) {
    const uint32_t argb = colour | 0xFF000000u;
    for (const char *p = text; p && *p; p++, x += 4 * scale) {
        const uint8_t *glyph = font3x5_glyph(*p);
        if (!glyph) continue;
        // The mask 4 >> col tests bit 2, then 1, then 0, walking from left to right. Each set bit
        // goes through the clipped fill, so text may hang over an image edge.
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (glyph[row] & (4 >> col))
                    image_fill_rect(pixels, width, height, x + col * scale, y + row * scale, scale,
                                    scale, argb);
    }
    return x;
}
