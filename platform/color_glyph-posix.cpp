#include "platform/color_glyph.h"

#include <stdlib.h>
#include <string.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

struct FontState {
    bool library_ready;
    FT_Library library;
    FT_Face face;
    char path[1024];
};
FontState state;

FT_Face open_face(const char *font_path) {
    if (!font_path || !*font_path || strlen(font_path) >= sizeof state.path) return nullptr;
    if (state.face && strcmp(state.path, font_path) == 0) return state.face;
    if (!state.library_ready) {
        if (FT_Init_FreeType(&state.library) != 0) return nullptr;
        state.library_ready = true;
    }
    if (state.face) {
        FT_Done_Face(state.face);
        state.face = nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(state.library, font_path, 0, &face) != 0) return nullptr;
    // A colour bitmap font has fixed strikes only: take the largest.
    if (face->num_fixed_sizes > 0) {
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; i++)
            if (face->available_sizes[i].height > face->available_sizes[best].height) best = i;
        FT_Select_Size(face, best);
    } else {
        FT_Set_Pixel_Sizes(face, 0, 128);
    }
    state.face = face;
    strcpy(state.path, font_path);
    return face;
}

} // namespace

const char *color_glyph_backend() {
    return "freetype";
}

bool color_glyph_render(const char *font_path, uint32_t code_point, int *width, int *height,
                        uint8_t **pixels) {
    *pixels = nullptr;
    *width = *height = 0;
    FT_Face face = open_face(font_path);
    if (!face) return false;
    FT_UInt index = FT_Get_Char_Index(face, code_point);
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap &bitmap = face->glyph->bitmap;
    int w = (int)bitmap.width, h = (int)bitmap.rows;
    if (w < 1 || h < 1 || w > 1024 || h > 1024) return false;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    uint8_t *out = (uint8_t *)malloc((size_t)w * h * 4);
    if (!out) return false;
    for (int y = 0; y < h; y++) {
        const uint8_t *row = bitmap.buffer + (ptrdiff_t)y * bitmap.pitch;
        uint8_t *dst = out + (size_t)y * w * 4;
        for (int x = 0; x < w; x++, dst += 4) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // A monochrome glyph: white, its coverage as alpha.
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = row[x];
                continue;
            }
            // Premultiplied BGRA: undo the premultiplication.
            unsigned b = row[x * 4], g = row[x * 4 + 1], r = row[x * 4 + 2], a = row[x * 4 + 3];
            if (a > 0 && a < 255) {
                r = r * 255 / a;
                g = g * 255 / a;
                b = b * 255 / a;
                if (r > 255) r = 255;
                if (g > 255) g = 255;
                if (b > 255) b = 255;
            }
            dst[0] = (uint8_t)r;
            dst[1] = (uint8_t)g;
            dst[2] = (uint8_t)b;
            dst[3] = (uint8_t)a;
        }
    }
    *pixels = out;
    *width = w;
    *height = h;
    return true;
}

void color_glyph_free(uint8_t *pixels) {
    free(pixels);
}
