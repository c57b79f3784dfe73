/*
 * Fits the game picture and its border into the frame buffer, then draws the border and the
 * picture filter through an ImGui draw list. The fitting and the border's quads come from the
 * frame_border functions, with PictureFit and FrameBorder converted into each other on the way.
 * All geometry is computed in whole frame-buffer pixels and turned into window units only when a
 * shape is added. The border drawing takes a fit made beforehand, while the filter takes the
 * picture's rectangle and its console columns and rows directly.
 */
#include "title/frame_styles.h"

#include "launcher/gl_texture.h"

namespace {

PictureFit to_fit(const FrameBorder &b) {
    return {b.outer.x, b.outer.y, b.outer.w, b.outer.h,
            b.inner.x, b.inner.y, b.inner.w, b.inner.h, b.width};
}

// The exact inverse of to_fit, so a fit survives the round trip unchanged.
FrameBorder to_border(const PictureFit *f) {
    return {{f->x, f->y, f->w, f->h}, {f->inner_x, f->inner_y, f->inner_w, f->inner_h}, f->thickness};
}

ImU32 opaque(uint32_t rgb) {
    return IM_COL32(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, 255);
}

// Frame-buffer pixels to window units.
struct PixelMap {
    ImVec2 viewport;
    float scale;
    ImVec2 operator()(float px, float py) const {
        // With scale 2 and the viewport at 10, pixel 300 lands at 160.
        return ImVec2(px / scale + viewport.x, py / scale + viewport.y);
    }
};

void fill(ImDrawList *list, const PixelMap &map, int x, int y, int w, int h, ImU32 colour) {
    if (w <= 0 || h <= 0) return;
    list->AddRectFilled(map((float)x, (float)y), map((float)(x + w), (float)(y + h)), colour);
}

} // namespace

PictureFit fit_game_picture(int width, int height, int pw, int ph) {
    return to_fit(frame_border_fit(width, height, pw, ph, FRAME_MODE_OFF));
}

PictureFit fit_game_picture_styled(int width, int height, int pw, int ph, int style) {
    return to_fit(frame_border_fit(width, height, pw, ph, style));
}

void build_border_quads(const PictureFit *fit, int style, uint32_t colour, BorderQuadList *out) {
    const FrameBorder border = to_border(fit);
    frame_border_quads(out, &border, style, colour & 0xFFFFFF);
}

void draw_game_border(ImDrawList *list, ImVec2 viewport, float scale, const PictureFit *fit,
                      int style, uint32_t colour) {
    if (!list || !fit || fit->thickness <= 0) return;
    // A scale of zero or less counts as 1, since the map divides by it.
    const PixelMap map = {viewport, scale > 0 ? scale : 1};
    BorderQuadList quads;
    build_border_quads(fit, style, colour, &quads);
    if (quads.count > 0) {
        // Neighbouring quads meet edge to edge: a feathered edge would show
        // the picture through the seam.
        const ImDrawListFlags flags = list->Flags;
        list->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        for (int i = 0; i < quads.count; i++) {
            const BorderQuad &q = quads.quads[i];
            list->AddQuadFilled(map((float)q.corners[0].x, (float)q.corners[0].y),
                                map((float)q.corners[1].x, (float)q.corners[1].y),
                                map((float)q.corners[2].x, (float)q.corners[2].y),
                                map((float)q.corners[3].x, (float)q.corners[3].y), opaque(q.colour));
        }
        // The list's later shapes need their own anti-aliasing setting back.
        list->Flags = flags;
        return;
    }
    // Without quads the border is four plain strips. The top and bottom take the full width and
    // the sides only the inner height, so no corner is painted twice.
    const ImU32 c = opaque(colour);
    const int t = fit->thickness;
    fill(list, map, fit->x, fit->y, fit->w, t, c);
    fill(list, map, fit->x, fit->inner_y + fit->inner_h, fit->w, t, c);
    fill(list, map, fit->x, fit->inner_y, t, fit->inner_h, c);
    fill(list, map, fit->inner_x + fit->inner_w, fit->inner_y, t, fit->inner_h, c);
}

int filter_overlay_alpha(int intensity) {
    if (intensity <= 0) return 0;
    if (intensity >= 100) return 153;
    // Rounds to the nearest step of a scale that ends at 153, which is 60% of 255. Intensity 50
    // gives 7700 / 100 = 77.
    return (intensity * 153 + 50) / 100;
}

void draw_game_filter_overlay(ImDrawList *list, ImVec2 viewport, float scale, int x, int y, int w,
                              int h, int columns, int rows, int filter, int intensity) {
    const int a = filter_overlay_alpha(intensity);
    if (!list || a == 0 || w <= 0 || h <= 0 || columns <= 0 || rows <= 0) return;
    const PixelMap map = {viewport, scale > 0 ? scale : 1};
    if (filter == VISUAL_FILTER_GRID) {
        // Each cell needs at least two pixels, or the lines would cover the picture; 256 columns
        // need a width of 512.
        if (w / 2 < columns || h / 2 < rows) return;
        const ImU32 c = IM_COL32(0, 0, 0, a);
        // Multiplying before dividing spreads the remainder over the cells: at width 1000 with 256
        // columns the first lines fall at 3 and 7. The outer edges get no line.
        for (int k = 1; k < columns; k++)
            fill(list, map, x + (int)((int64_t)k * w / columns), y, 1, h, c);
        for (int k = 1; k < rows; k++)
            fill(list, map, x, y + (int)((int64_t)k * h / rows), w, 1, c);
        return;
    }
    if (filter != VISUAL_FILTER_SCANLINES && filter != VISUAL_FILTER_CRT) return;
    if (h / 2 >= rows) {
        const ImU32 c = IM_COL32(0, 0, 0, filter == VISUAL_FILTER_CRT ? 3 * a / 4 : a);
        const int row_height = h / rows;
        // Rows of up to 5 pixels get a one-pixel band, and a row of 6 gets 2.
        const int band = row_height > 5 ? row_height / 3 : 1;
        for (int i = 0; i < rows; i++) {
            // The band hangs from the row's lower edge, so the last one ends exactly at the
            // picture's bottom.
            const int bottom = (int)((int64_t)(i + 1) * h / rows);
            fill(list, map, x, y + bottom - band, w, band, c);
        }
    }
    // Too narrow a picture loses only the mask; the bands above are already drawn.
    if (filter != VISUAL_FILTER_CRT || w / 3 < columns) return;
    // The aperture mask multiplies the picture by a tint per column.
    const int v = 255 - (intensity > 100 ? 100 : intensity);
    const ImU32 tints[3] = {IM_COL32(255, v, v, 255), IM_COL32(v, 255, v, 255),
                            IM_COL32(v, v, 255, 255)};
    // Callbacks run in list order when the list is rendered, so the blend mode applies just to the
    // columns added between the two. Without the reset, later shapes would multiply as well.
    list->AddCallback(zel_gl_blend_multiply, nullptr);
    for (int j = 0; j < w; j++) fill(list, map, x + j, y, 1, h, tints[j % 3]);
    list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}
