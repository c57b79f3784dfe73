// Colour glyphs of a colour font (emoji): one code point drawn as an RGBA
// bitmap at the font's own size. Here the font is read with FreeType (a
// colour bitmap font such as Noto Color Emoji); no text shaping, so a
// sequence of several code points has no glyph.
#pragma once

#include <stdint.h>

// The name of the rasteriser ("freetype").
const char *color_glyph_backend();

// Draws `code_point` from the font file at `font_path` (opened once and kept
// for the process; another path replaces it). On success `*pixels` is a
// malloc'd RGBA bitmap of `*width` x `*height` pixels, rows top down, colour
// not premultiplied; free it with color_glyph_free. False when the font does
// not open, has no colour glyph for the code point, or is larger than 1024
// pixels in a side.
bool color_glyph_render(const char *font_path, uint32_t code_point, int *width, int *height,
                        uint8_t **pixels);
void color_glyph_free(uint8_t *pixels);
