// Colour emoji and country flags inside ordinary Dear ImGui text. Each
// emoji sequence met in text is drawn once into an RGBA bitmap, given a
// private-use code point and added to the main font as a custom glyph whose
// pixels are copied into the font atlas. Text is encoded before drawing
// (sequences become private-use glyphs) and decoded back when stored. Flags
// (pairs of regional indicators) come from a flag sheet image; everything
// else from the platform's colour glyph rasteriser. Process-wide, UI thread
// only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct ImFont;
struct ImFontAtlas;
struct ImGuiInputTextCallbackData;

enum {
    // Dear ImGui's characters are 16 bits wide here: the glyphs live in the
    // private-use area of the first plane (three bytes in UTF-8).
    EMOJI_FIRST_CODE_POINT = 0xE000,
    EMOJI_MAX_ENTRIES = 1024,
    EMOJI_MAX_PIXEL_BYTES = 8 * 1024 * 1024,
    // Of the entries, those first met in text a peer chose (names, chat).
    EMOJI_MAX_PEER_ENTRIES = 256,
};

struct EmojiBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA, rows top down
};

// The length in bytes of the emoji sequence that starts here, 0 when none.
size_t emoji_cluster_length(const char *text, size_t length);
// The next emoji sequence at or after `from` (joiner sequences joined).
bool emoji_find_cluster(const char *text, size_t length, size_t from, size_t *start,
                        size_t *cluster_length);

// The rasteriser's name after its one probe: "freetype" or "none".
bool emoji_backend_available();
const char *emoji_backend_name();
// A single code point (optionally followed by U+FE0F) from the colour font,
// scaled to `pixel_size` high.
bool emoji_rasterize(const char *sequence, size_t length, int pixel_size, EmojiBitmap *out);

// The flag sheet: a PNG of 26 x 26 cells (first letter by row, second by
// column).
bool load_flag_sheet(const char *path);
bool emoji_flag_sheet_loaded();
bool emoji_flag_in_sheet(char first, char second);
bool rasterize_flag_glyph(char first, char second, int pixel_size, EmojiBitmap *out);
// A cell of an RGBA image (`image_width` pixels a row) scaled to
// `pixel_size` high: each output pixel is the alpha-weighted mean of the
// source pixels it covers.
bool emoji_scale_cell(const uint8_t *image, int image_width, int cell_x, int cell_y, int cell_width,
                      int cell_height, int pixel_size, EmojiBitmap *out);
bool emoji_make_bitmap(const char *sequence, size_t length, int pixel_size, EmojiBitmap *out);

// The private-use code point of a sequence, made on first use; 0 when it
// has no bitmap, the cache is full or no pixel size is set yet.
uint32_t emoji_glyph_codepoint(const char *sequence, size_t length);
// Called while the font atlas is built: remakes the bitmaps for a new size
// and adds a custom glyph to `font` for every ready entry.
void emoji_cache_attach(ImFont *font, float font_size);
// After the atlas is built: copies every packed entry's bitmap into the
// atlas's RGBA pixels.
void emoji_cache_blit(ImFontAtlas *atlas);
bool emoji_cache_has_rects();
bool emoji_rebuild_needed();
void emoji_clear_rebuild_needed();
int emoji_cache_count();
// Forgets every entry and the pixel size (tests).
void emoji_cache_reset();

// Encoded text: each sequence with a glyph replaced by its code point.
// Decoded text: private-use glyph code points turned back into their
// sequences. Both always terminate the buffer and stop at the first piece
// that does not fit.
void emoji_text_encode(const char *text, char *buffer, size_t capacity);
// The same for text a peer chose: new glyphs are made only while peer text
// has made fewer than EMOJI_MAX_PEER_ENTRIES; past that its new sequences
// stay text (glyphs that exist are still used).
void emoji_text_encode_peer(const char *text, char *buffer, size_t capacity);
void emoji_text_decode(const char *text, char *buffer, size_t capacity);
// For Dear ImGui text fields (edit events): re-encodes the field's text.
int emoji_input_callback(ImGuiInputTextCallbackData *data);
