/*
 * Draws one picture of the game window, back to front, and ends with the read-backs that need it
 * finished. The steps share one RenderState: get_picture sets the divisor, ensure_game_texture
 * turns size and divisor into the logical size, and update_viewport derives from it the viewport
 * and scale that restore_view puts back. Drawing is in logical coordinates, while the frame and
 * the filters switch to output pixels and must restore the view afterwards. Settings reach the
 * window and the renderer through apply_display_settings, which uses the same state.
 */
#include "host/window_render.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "console/machine.h"
#include "host/debug_server.h"
#include "host/font3x5.h"
#include "host/game_extension.h"
#include "host/game_window.h"
#include "host/presentation_layers.h"
#include "host/runtime_menu.h"
#include "host/settings.h"
#include "host/title_services.h"
#include "host/window_input.h"
#include "host/window_services.h"

namespace {

enum {
    PICTURE_LIMIT = 8192, // larger pictures from the title are refused
    SHARP_WIDTH = 512,
    SHARP_HEIGHT = 480,
    // Points and columns are collected in stack arrays of these sizes and flushed when full, so
    // neither text length nor output width is limited by them.
    POINT_BATCH = 960,
    COLUMN_BATCH = 128,
};

struct StreamTexture {
    SDL_Texture *texture;
    int width, height;
};

struct RenderState {
    int picture_width, picture_height; // of the current texture
    // The two divisors can differ between get_picture and ensure_game_texture: until the new
    // texture is in place, the logical size must go on describing the current one.
    int divisor;                       // of the last get_picture
    int texture_divisor;               // of the current texture
    bool native;
    // Points to the texture of one of the two slots below and owns nothing; render_release
    // destroys the slots, not this.
    SDL_Texture *current;
    StreamTexture plain, large;
    SDL_Texture *sharp;
    // Set after a failed creation, so that it is not tried again with every picture.
    bool sharp_failed;
    // What the window was last sized for. A window the user has resized keeps its size until one
    // of these values changes.
    int applied_scale, applied_width, applied_height;
    // The frame's viewport in output pixels and its scale, set by
    // update_viewport (empty: the logical size letterboxes by itself).
    SDL_Rect view;
    float view_scale_x, view_scale_y;
};

// The divisors start at 1 because the logical size divides by them.
RenderState rs = {0, 0, 1, 1, false, nullptr, {}, {}, nullptr, false, 0, 0, 0, {}, 1, 1};

SDL_Renderer *renderer(void) {
    return game_window()->renderer;
}

// A picture 1024 wide with divisor 4 is 256 wide here. Before the first picture the size is 256 x
// 240.
int logical_width(void) {
    return rs.picture_width > 0 ? rs.picture_width / rs.texture_divisor : 256;
}
int logical_height(void) {
    return rs.picture_height > 0 ? rs.picture_height / rs.texture_divisor : 240;
}

// Frame modes 2-4 always, and the flat frame of mode 1 in the shared start.
bool frame_shown(int mode) {
    return frame_mode_shaded(mode) || (mode == FRAME_MODE_CLASSIC && game_window()->shared);
}

SDL_ScaleMode wanted_scale_mode(void) {
    return host_settings()->linear_filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

void set_scale_mode(SDL_Texture *texture, SDL_ScaleMode mode) {
    SDL_ScaleMode now;
    if (texture && (SDL_GetTextureScaleMode(texture, &now) != 0 || now != mode))
        SDL_SetTextureScaleMode(texture, mode);
}

// Back to the picture's coordinates after drawing in output pixels: the
// frame's viewport and scale as update_viewport set them, or the logical
// size's own letterbox.
void restore_view(void) {
    SDL_Renderer *r = renderer();
    if (rs.view.w > 0 && rs.view.h > 0) {
        // SDL multiplies a viewport by the scale in force when it is set. The rectangle is in
        // output pixels, so the scale must be 1 first and the picture's scale comes last.
        SDL_RenderSetScale(r, 1, 1);
        SDL_RenderSetViewport(r, &rs.view);
        SDL_RenderSetScale(r, rs.view_scale_x, rs.view_scale_y);
    } else {
        // Setting the logical size makes SDL work out its letterbox viewport and scale again,
        // which undoes output_view.
        SDL_RenderSetLogicalSize(r, logical_width(), logical_height());
    }
}

// Output pixels over the whole output.
void output_view(void) {
    SDL_RenderSetScale(renderer(), 1, 1);
    SDL_RenderSetViewport(renderer(), nullptr);
}

// Draws the border as four rectangles that do not overlap: top and bottom take the whole outer
// width with the corners, left and right only the inner height. The colour is 0xRRGGBB.
void flat_ring(const FrameBorder &b, uint32_t colour) {
    SDL_Renderer *r = renderer();
    SDL_SetRenderDrawColor(r, colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF, 255);
    const int m = b.width;
    const SDL_Rect sides[4] = {
        {b.outer.x, b.outer.y, b.outer.w, m},
        {b.outer.x, b.inner.y + b.inner.h, b.outer.w, m},
        {b.outer.x, b.inner.y, m, b.inner.h},
        {b.inner.x + b.inner.w, b.inner.y, m, b.inner.h},
    };
    SDL_RenderFillRects(r, sides, 4);
}

void draw_frame(void) {
    const HostSettings *s = host_settings();
    if (!frame_shown(s->frame_mode)) return;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer(), &ow, &oh) != 0) return;
    // The border is fitted around 256 x 240 even for a wider picture. update_viewport passes the
    // same values, and the two must stay equal or the picture would not sit inside the drawn
    // frame.
    const FrameBorder border = frame_border_fit(ow, oh, 256, 240, s->frame_mode);
    if (border.width <= 0) return;
    output_view();
    if (!frame_border_draw(&border, s->frame_mode, s->frame_color))
        flat_ring(border, s->frame_color);
    restore_view();
}

// The sharp filter's picture: every pixel a 2 x 2 block of a linearly
// scaled 512 x 480 texture, so that the scaling blurs only the seams.
bool draw_sharp(const uint32_t *pixels, const SDL_Rect *destination) {
    // The pixels must be exactly 256 x 240, which draw_picture checks. False means that nothing
    // was drawn with this texture, and the caller then uses the ordinary one.
    SDL_Renderer *r = renderer();
    if (!rs.sharp && !rs.sharp_failed) {
        rs.sharp = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     SHARP_WIDTH, SHARP_HEIGHT);
        if (rs.sharp)
            SDL_SetTextureScaleMode(rs.sharp, SDL_ScaleModeLinear);
        else
            rs.sharp_failed = true;
    }
    if (!rs.sharp) return false;
    void *target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(rs.sharp, nullptr, &target, &pitch) != 0) return false;
    for (int y = 0; y < 240; y++) {
        const uint32_t *src = pixels + y * 256;
        // The pitch SDL returns may exceed 512 * 4 bytes, so rows are stepped in bytes.
        uint32_t *row0 = (uint32_t *)((uint8_t *)target + (size_t)(2 * y) * (size_t)pitch);
        uint32_t *row1 = (uint32_t *)((uint8_t *)row0 + pitch);
        // Pixel 3 of source row 1 fills columns 6 and 7 of rows 2 and 3: the first row is doubled
        // sideways here, the second is a copy of it.
        for (int x = 0; x < 256; x++) row0[2 * x] = row0[2 * x + 1] = src[x];
        memcpy(row1, row0, SHARP_WIDTH * 4);
    }
    SDL_UnlockTexture(rs.sharp);
    return SDL_RenderCopy(r, rs.sharp, nullptr, destination) == 0;
}

// The picture at (0, 0) in logical coordinates; true when it is drawn.
bool draw_picture(const uint32_t *pixels, int width, int height) {
    SDL_Renderer *r = renderer();
    const HostSettings *s = host_settings();
    const int lw = logical_width(), lh = logical_height();
    const SDL_Rect destination = {0, 0, lw, lh};
    const bool enhanced = game_window()->shared || frame_mode_shaded(s->frame_mode);
    if (enhanced) {
        SDL_ScaleMode mode = wanted_scale_mode();
        bool sharp = false;
        if (s->visual_filter == 4) {
            float sx = 1, sy = 1;
            SDL_RenderGetScale(r, &sx, &sy);
            // Rounding removes the float error of the fitted scale before the test for whole
            // multiples. For width 256, scale 3 gives 768 and nearest scaling; scale 3.5 gives
            // 896, which leaves 128, so linear scaling is chosen and the sharp texture may be
            // used.
            const long ow = lroundf((float)lw * sx), oh = lroundf((float)lh * sy);
            const bool whole = ow % lw == 0 && oh % lh == 0;
            mode = whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
            // The sharp texture has room for a 256 x 240 source only, and it is not used when the
            // picture is shrunk.
            sharp = !whole && width == 256 && height == 240 && ow >= 256 && oh >= 240;
        }
        set_scale_mode(rs.current, mode);
        // On this path rs.current keeps its older pixels, as the update below is skipped.
        if (sharp && draw_sharp(pixels, &destination)) return true;
    }
    // The source rows are packed without gaps, four bytes a pixel.
    SDL_UpdateTexture(rs.current, nullptr, pixels, width * 4);
    return SDL_RenderCopy(r, rs.current, nullptr, &destination) == 0;
}

void draw_crosshair(void) {
    ZapperStatus zapper;
    hw_zapper_status(&zapper);
    if (zapper.port <= 0 || !host_settings()->zapper_crosshair) return;
    int x = -1, y = -1;
    // The server's aim is relative to the 256-pixel game area and needs its offset in a wide
    // picture; the mouse aim is used as it comes.
    if (game_window()->zapper_from_server) {
        if (zapper.x < 0) return;
        x = zapper.x + render_game_area_x();
        y = zapper.y;
    } else {
        zapper_mouse_aim(&x, &y);
    }
    if (x < 0 || x >= logical_width()) return;
    SDL_Renderer *r = renderer();
    // The black cross reaches one pixel past the white one on each side, 11 x 3 around 9 x 1, so
    // the lines stand out on bright pictures too.
    const SDL_Rect shadow[2] = {{x - 5, y - 1, 11, 3}, {x - 1, y - 5, 3, 11}};
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderFillRects(r, shadow, 2);
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderDrawLine(r, x - 4, y, x + 4, y);
    SDL_RenderDrawLine(r, x, y - 4, x, y + 4);
}

void draw_fps_line(void) {
    const GameWindowState *w = game_window();
    const HostSettings *s = host_settings();
    char text[64];
    int length = snprintf(text, sizeof text, "NES %.0f  FPS %.0f", w->nes_rate, w->screen_rate);
    if (s->target_fps == 120 || s->target_fps == 180)
        snprintf(text + length, sizeof text - (size_t)length, "  INT %.0f", w->interp_rate);
    length = (int)strlen(text);
    // A character takes 4 pixels, so 20 characters are 80 wide and start at (256 - 80) / 2 = 88.
    // Text too wide for the picture is left out, not cut.
    const int x = (logical_width() - 4 * length) / 2;
    if (x < 1 || logical_height() < 12) return;
    // The black copy one pixel down and to the right is a shadow and must be drawn first.
    draw_text3x5(x + 1, 3, text, 0, 0, 0);
    draw_text3x5(x, 2, text, 235, 235, 235);
}

// The control server's window screenshot, answered now that it is drawn.
void serve_ui_shot(void) {
    GameWindowState *w = game_window();
    if (!w->ui_shot_pending) return;
    // Cleared before the attempt, so a request gets one reply whether the read-back works or
    // fails.
    w->ui_shot_pending = false;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer(), &width, &height);
    char reason[512];
    if (screenshot_readback(w->ui_shot_path, width, height, reason, sizeof reason)) {
        char quoted[WINDOW_SHOT_PATH_CHARS * 2 + 8];
        json_quote(w->ui_shot_path, quoted, sizeof quoted);
        char fields[sizeof quoted + 64];
        snprintf(fields, sizeof fields, "\"path\":%s,\"size\":[%d,%d]", quoted, width, height);
        debug_reply_ok(w->ui_shot_id, fields);
    } else {
        debug_reply_error(w->ui_shot_id, reason);
    }
}

} // namespace

SDL_Renderer *create_game_renderer(void) {
    SDL_Window *window = game_window()->window;
    if (!window) return nullptr;
    if (!game_window()->shared) {
        SDL_Renderer *r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        return r ? r : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    // The launcher's OpenGL window takes only the OpenGL renderer.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); i++) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && strcmp(info.name, "opengl") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED);
    }
    // No SDL call need have failed here, so the error is set by hand for a caller that reads
    // SDL_GetError.
    SDL_SetError("OpenGL SDL renderer unavailable");
    return nullptr;
}

const uint32_t *get_picture(int *width, int *height) {
    rs.native = false;
    rs.divisor = 1;
    const GameExtension *g = game_ext_get();
    const GameWindowState *w = game_window();
    // The title is told which sub-frame is wanted before it is asked for the picture, since the
    // picture may depend on it.
    if (g->subframe) g->subframe(g->user, w->subframe_index, w->subframes);
    int pw = 0, ph = 0;
    const uint32_t *pixels = game_ext_picture(&pw, &ph);
    if (pixels && pw > 0 && pw <= PICTURE_LIMIT && ph > 0 && ph <= PICTURE_LIMIT) {
        const int scale = g->scale ? g->scale(g->user) : 1;
        // A scale counts only if it divides both sides exactly; otherwise the divisor stays 1. For
        // 1024 x 960, scale 4 gives a logical 256 x 240, while scale 3 is ignored and the logical
        // size is 1024 x 960.
        if (scale >= 1 && scale <= 8 && pw % scale == 0 && ph % scale == 0) rs.divisor = scale;
        *width = pw;
        *height = ph;
        return pixels;
    }
    rs.native = true;
    return present_widescreen_frame(width, height);
}

bool ensure_game_texture(int width, int height) {
    if (rs.current && width == rs.picture_width && height == rs.picture_height &&
        rs.divisor == rs.texture_divisor)
        return true;
    // With a slot for each kind, switching between plain and enlarged pictures creates no texture
    // as long as the sizes stay the same.
    StreamTexture &slot = rs.divisor == 1 ? rs.plain : rs.large;
    if (!slot.texture || slot.width != width || slot.height != height) {
        // The new texture is created before the old one is destroyed, so on failure the slot and
        // rs.current remain usable.
        SDL_Texture *texture = SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) return false;
        if (slot.texture) SDL_DestroyTexture(slot.texture);
        slot = {texture, width, height};
        SDL_SetTextureScaleMode(texture, wanted_scale_mode());
    }
    const bool first = rs.current == nullptr;
    // Both are computed from the fields changed just below, so they must be read first.
    const int old_width = logical_width(), old_height = logical_height();
    rs.current = slot.texture;
    rs.picture_width = width;
    rs.picture_height = height;
    rs.texture_divisor = rs.divisor;
    // Going from 256 x 240 with divisor 1 to 1024 x 960 with divisor 4 changes the texture but not
    // the logical size, so the viewport can stay.
    if (first || old_width != logical_width() || old_height != logical_height()) {
        SDL_RenderSetLogicalSize(renderer(), logical_width(), logical_height());
        update_viewport();
    }
    return true;
}

void apply_display_settings(void) {
    const HostSettings *s = host_settings();
    // The compositor settings come before the window test, so they apply without a window too.
    title_services()->compose_set_outlines(s->game_outlines != 0);
    title_services()->compose_set_shadows(s->game_shadows != 0, (uint32_t)s->shadow_intensity);
    title_services()->compose_set_background(s->game_background_color);
    SDL_Window *window = game_window()->window;
    if (!window) return;

    const uint32_t fullscreen_flags = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP;
    const uint32_t wanted = s->fullscreen == 1   ? (uint32_t)SDL_WINDOW_FULLSCREEN_DESKTOP
                            : s->fullscreen == 2 ? (uint32_t)SDL_WINDOW_FULLSCREEN
                                                 : 0u;
    // SDL's desktop fullscreen flag contains the bit of the plain one, so the masked flags are
    // compared as a whole; testing single bits would confuse the two modes.
    if ((SDL_GetWindowFlags(window) & fullscreen_flags) != wanted)
        SDL_SetWindowFullscreen(window, wanted);
    const int lw = logical_width(), lh = logical_height();
    // Only windowed mode resizes. In fullscreen the applied values stay as they were, so a scale
    // changed meanwhile takes effect on the return: scale 3 makes 256 x 240 a 768 x 720 window.
    if (wanted == 0 && (s->window_scale != rs.applied_scale || lw != rs.applied_width ||
                        lh != rs.applied_height)) {
        SDL_SetWindowSize(window, lw * s->window_scale, lh * s->window_scale);
        rs.applied_scale = s->window_scale;
        rs.applied_width = lw;
        rs.applied_height = lh;
    }
    if (!renderer()) return;
    // This replaces the viewport and scale with SDL's letterbox, so update_viewport has to follow
    // to bring back the frame's own.
    SDL_RenderSetLogicalSize(renderer(), lw, lh);
    update_viewport();
    set_scale_mode(rs.current, wanted_scale_mode());
}

void update_viewport(void) {
    SDL_Renderer *r = renderer();
    if (!r) return;
    const HostSettings *s = host_settings();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    const int lw = logical_width(), lh = logical_height();
    // An output smaller than the logical picture has no whole multiple to use, so SDL scales by a
    // fraction there.
    const bool integer = s->integer_scale && ow >= lw && oh >= lh;
    if ((SDL_RenderGetIntegerScale(r) == SDL_TRUE) != integer)
        SDL_RenderSetIntegerScale(r, integer ? SDL_TRUE : SDL_FALSE);
    // An empty rectangle stands for SDL's own letterbox. The returns below leave it empty, and
    // restore_view and render_picture_rect choose their path by it.
    rs.view = {};
    if (!frame_shown(s->frame_mode) || ow <= 0 || oh <= 0) return;
    const FrameBorder border = frame_border_fit(ow, oh, 256, 240, s->frame_mode);
    const FrameRect fit = fit_rect(border.inner, lw, lh, s->integer_scale != 0);
    if (fit.w <= 0 || fit.h <= 0) return;
    rs.view = {fit.x, fit.y, fit.w, fit.h};
    // The scale maps logical to output pixels: a fit 768 wide for a logical width of 256 gives 3.
    // The axes are kept apart because rounding in the fit can make them differ slightly.
    rs.view_scale_x = (float)fit.w / (float)lw;
    rs.view_scale_y = (float)fit.h / (float)lh;
    restore_view();
}

bool frame_border_draw(const FrameBorder *border, int mode, uint32_t colour) {
    BorderQuadList list;
    frame_border_quads(&list, border, mode, colour);
    if (list.count == 0) return false;
    // The arrays hold BORDER_QUAD_CAPACITY quads, so the list's count must stay within that
    // capacity.
    SDL_Vertex vertices[BORDER_QUAD_CAPACITY * 4];
    int indices[BORDER_QUAD_CAPACITY * 6];
    for (int q = 0; q < list.count; q++) {
        const BorderQuad &quad = list.quads[q];
        const SDL_Color c = {(uint8_t)(quad.colour >> 16), (uint8_t)(quad.colour >> 8),
                             (uint8_t)quad.colour, 255};
        for (int k = 0; k < 4; k++)
            vertices[q * 4 + k] = {{(float)quad.corners[k].x, (float)quad.corners[k].y}, c, {0, 0}};
        // Two triangles share the diagonal from corner 0 to corner 2; quad 1 gets the indices 4,
        // 5, 6 and 4, 6, 7.
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; k++) indices[q * 6 + k] = q * 4 + order[k];
    }
    return SDL_RenderGeometry(renderer(), nullptr, vertices, list.count * 4, indices,
                              list.count * 6) == 0;
}

void draw_visual_filter(void) {
    const HostSettings *s = host_settings();
    if (logical_width() != 256 || logical_height() != 240) return;
    int intensity = 0;
    switch (s->visual_filter) {
    case 1: intensity = s->grid_intensity; break;
    case 2: intensity = s->scanline_intensity; break;
    case 3: intensity = s->crt_intensity; break;
    default: return;
    }
    if (intensity == 0) return;
    SDL_Renderer *r = renderer();
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    // The viewport stays and only the scale becomes 1, so SDL reports it in output pixels and the
    // coordinates below start at the picture's corner.
    SDL_RenderSetScale(r, 1, 1);
    SDL_Rect viewport;
    SDL_RenderGetViewport(r, &viewport);
    const int vw = viewport.w, vh = viewport.h;
    const bool grid = s->visual_filter == 1;
    // Lines need at least two output pixels per source row, and for the grid per column too; with
    // fewer they would cover the whole picture. The scale has to be put back on this way out as
    // well.
    if (vh < 480 || (grid && vw < 512)) {
        SDL_RenderSetScale(r, sx, sy);
        return;
    }
    // At most 255 + 239 lines or 240 bands.
    SDL_Rect rects[255 + 239];
    int count = 0;
    if (grid) {
        for (int k = 1; k <= 255; k++) rects[count++] = {vw * k / 256, 0, 1, vh};
        for (int k = 1; k <= 239; k++) rects[count++] = {0, vh * k / 240, vw, 1};
    } else {
        for (int k = 0; k < 240; k++) {
            const int top = vh * k / 240, bottom = vh * (k + 1) / 240;
            // The dark line lies at the bottom of its band: a height of 1440 gives bands of 6 with
            // lines of 2, a height of 960 gives bands of 4 with lines of 1.
            const int h = bottom - top >= 6 ? (bottom - top) / 3 : 1;
            rects[count++] = {0, bottom - h, vw, h};
        }
    }
    uint8_t cr, cg, cb, ca;
    SDL_BlendMode blend;
    // Colour and blend mode belong to the renderer and outlive this call, so both are saved here
    // and put back at the end.
    SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
    SDL_GetRenderDrawBlendMode(r, &blend);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // An intensity of 50 gives (7650 + 50) / 100 = 77, and 100 or more gives 153. The CRT filter
    // takes three quarters of it, 57 for 77, and darkens further through its columns.
    const int alpha = intensity <= 0 ? 0 : intensity < 100 ? (intensity * 153 + 50) / 100 : 153;
    SDL_SetRenderDrawColor(r, 0, 0, 0, (uint8_t)(s->visual_filter == 3 ? alpha * 3 / 4 : alpha));
    SDL_RenderFillRects(r, rects, count);
    // Each source pixel needs three output columns, hence 768. MOD multiplies what is already
    // drawn: every pass keeps one colour channel and dims the other two, to 205 of 255 at
    // intensity 50. If the renderer refuses the mode, only the lines remain.
    if (s->visual_filter == 3 && vw >= 768 && SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_MOD) == 0) {
        const uint8_t n = (uint8_t)(255 - (intensity > 255 ? 255 : intensity));
        for (int i = 0; i < 3; i++) {
            SDL_SetRenderDrawColor(r, i == 0 ? 255 : n, i == 1 ? 255 : n, i == 2 ? 255 : n, 255);
            SDL_Rect columns[COLUMN_BATCH];
            int batch = 0;
            // Pass i takes columns i, i + 3, i + 6 and so on, so the three passes together touch
            // each column once.
            for (int x = i; x < vw; x += 3) {
                columns[batch++] = {x, 0, 1, vh};
                if (batch == COLUMN_BATCH) {
                    SDL_RenderFillRects(r, columns, batch);
                    batch = 0;
                }
            }
            if (batch > 0) SDL_RenderFillRects(r, columns, batch);
        }
    }
    SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
    SDL_SetRenderDrawBlendMode(r, blend);
    SDL_RenderSetScale(r, sx, sy);
}

void draw_text3x5(int x, int y, const char *text, uint8_t r, uint8_t g, uint8_t b) {
    SDL_Renderer *renderer_ = renderer();
    SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
    SDL_Point points[POINT_BATCH];
    int count = 0;
    // The advance sits in the loop header, so a character without a glyph still takes its 4
    // pixels, as the centring in draw_fps_line expects.
    for (const char *c = text; *c; c++, x += 4) {
        const uint8_t *rows = font3x5_glyph(*c);
        if (!rows) continue;
        for (int j = 0; j < 5; j++)
            for (int column = 0; column < 3; column++) {
                // The highest of the three bits is the left column: a row value of 5 lights
                // columns 0 and 2.
                if (!(rows[j] & (4 >> column))) continue;
                points[count++] = {x + column, y + j};
                if (count == POINT_BATCH) {
                    SDL_RenderDrawPoints(renderer_, points, count);
                    count = 0;
                }
            }
    }
    if (count > 0) SDL_RenderDrawPoints(renderer_, points, count);
}

void render_frame(bool menu_open) {
    int width = 0, height = 0;
    const uint32_t *pixels = get_picture(&width, &height);
    // Returning before the clear leaves pending screenshot requests in place for the next picture
    // that is drawn.
    if (!pixels || !ensure_game_texture(width, height)) return;
    SDL_Renderer *r = renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    draw_frame();
    draw_picture(pixels, width, height);
    const HostSettings *s = host_settings();
    if (game_window()->shared || frame_mode_shaded(s->frame_mode)) draw_visual_filter();
    if (!menu_open) draw_crosshair();
    if (!menu_open && s->show_fps) draw_fps_line();
    runtime_menu_draw();
    GameWindowState *w = game_window();
    // The read-backs come after the menu, so they show it, and before the caller's present. The
    // flag is cleared first, so one request makes one attempt.
    if (w->screenshot_requested) {
        w->screenshot_requested = false;
        take_screenshot();
    }
    serve_ui_shot();
}

bool render_picture_rect(SDL_Rect *out) {
    SDL_Renderer *r = renderer();
    if (!r || !rs.current || !out) return false;
    if (rs.view.w > 0 && rs.view.h > 0) {
        *out = rs.view;
        return true;
    }
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(r, &ow, &oh) != 0) return false;
    // Without a viewport of our own, this works out the rectangle for the letterbox, using the
    // whole-multiple setting SDL has at the moment.
    const FrameRect fit = fit_rect({0, 0, ow, oh}, logical_width(), logical_height(),
                                   SDL_RenderGetIntegerScale(r) == SDL_TRUE);
    if (fit.w <= 0 || fit.h <= 0) return false;
    *out = {fit.x, fit.y, fit.w, fit.h};
    return true;
}

void render_output_view(void) {
    output_view();
}

void render_restore_view(void) {
    restore_view();
}

void render_logical_size(int *width, int *height) {
    *width = logical_width();
    *height = logical_height();
}

bool render_native_picture(void) {
    return rs.native;
}

int render_picture_divisor(void) {
    return rs.divisor;
}

int render_game_area_x(void) {
    const int lw = logical_width();
    if (lw <= 256) return 0;
    // The machine's wide picture has its own offset; a title's picture is taken as centred, so a
    // logical width of 384 gives 64.
    return rs.native ? present_picture_x(0) : (lw - 256) / 2;
}

void render_reset(void) {
    // Nothing is destroyed here. SDL frees a renderer's textures along with it, so pointers kept
    // past that point would dangle.
    rs = RenderState{0, 0, 1, 1, false, nullptr, {}, {}, nullptr, false, 0, 0, 0, {}, 1, 1};
}

void render_release(void) {
    // This must run while the renderer still exists. The picture size is kept, and the null
    // current texture makes the next ensure_game_texture create one.
    if (rs.plain.texture) SDL_DestroyTexture(rs.plain.texture);
    if (rs.large.texture) SDL_DestroyTexture(rs.large.texture);
    if (rs.sharp) SDL_DestroyTexture(rs.sharp);
    rs.plain = rs.large = {};
    rs.sharp = nullptr;
    rs.current = nullptr;
}

void render_set_applied_size(int scale, int logical_width_, int logical_height_) {
    // With these equal to the settings and the logical size, apply_display_settings finds no
    // difference and skips the resize.
    rs.applied_scale = scale;
    rs.applied_width = logical_width_;
    rs.applied_height = logical_height_;
}
