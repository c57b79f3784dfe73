// A tiny 3x5 bitmap font for texts stamped onto screenshots.
#pragma once

#include <stdint.h>

// The five rows of a glyph from the top; bit 2 is the left column, bit 0 the
// right. 'a'..'z' fold to capitals; a space, NUL or a character outside the
// font gives null.
const uint8_t *font3x5_glyph(char c);

// Draws `text` at (x, y) with each font pixel a scale x scale square of
// colour 0xRRGGBB (made opaque), clipped to the image. Every character takes
// a cell 4 x scale wide, drawn or not. Returns the x after the text.
int font3x5_draw_text(uint32_t *pixels, int width, int height, int x, int y, int scale,
                      uint32_t colour, const char *text);

// Fills the rectangle clipped to the image with one colour (ARGB as given).
void image_fill_rect(uint32_t *pixels, int width, int height, int x, int y, int w, int h,
                     uint32_t argb);
