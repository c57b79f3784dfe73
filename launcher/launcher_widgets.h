// The small drawing routines that the shell, the settings pages and the
// title's display rows share: labelled rows and combos, the window-scale and
// run-ahead rows, section headings, shadows, images, the big footer button,
// verdict marks and a stepper. Colours and metrics come from the palette;
// labels pass through launcher_translate.
#pragma once

#include <imgui.h>
#include <stdint.h>

struct launcher_context;
struct ThemePalette;

// The palette of the running launcher (null outside a run): headings and
// widgets that take no palette read it.
void zel_set_active_palette(const ThemePalette *palette);
const ThemePalette *zel_active_palette();
ImVec4 zel_palette_colour(const ThemePalette *palette, int role);
// The colour with its alpha multiplied by `factor`.
ImU32 zel_palette_alpha(ImU32 colour, float factor);

struct ZelOption {
    int value;
    const char *label;
};

// A label aligned with framed controls; continues on the same line at the
// row's start plus `width` (> 0) or after the palette's label gap.
void zel_row_label(const char *text, const ThemePalette *palette, float width);
// The label, then the cursor where a control of `control_width` ends at the
// right edge, never left of the label column; returns that x.
float zel_row_label_at(const char *text, const ThemePalette *palette, float control_width);
// A labelled combo over a table: the chosen value, or `current`.
int zel_row_combo(const char *label, const ThemePalette *palette, const char *id,
                  const ZelOption *table, int count, int current, float width);
// The window scales 1x..8x as a combo's table.
const ZelOption *zel_window_scale_options(int *count);
void zel_draw_run_ahead_row(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_window_scale_row(launcher_context *ctx, const ThemePalette *palette);
// "-", the value and unit, "+": true with -5 or +5 in `delta` on a click.
bool zel_draw_stepper(int value, const char *unit, int *delta);
void zel_draw_aspect_ratio_row(launcher_context *ctx, const ThemePalette *palette);
// The large footer button: true when pressed while enabled.
bool zel_big_button(const char *id, const char *label, ImVec2 size, bool enabled,
                    const ThemePalette *palette);
void zel_center_cursor_y(float outer_height, float inner_height);

// An accent bar and letter-spaced text in the accent colour.
void zel_section_heading(const char *text);
// "PLAYER n - NAME" in the heading's style, upper case.
void zel_draw_player_header(int player, const char *name);
void zel_draw_drop_shadow(ImDrawList *list, ImVec2 min, ImVec2 max, float rounding, ImU32 colour,
                          float strength, int layers);
// The texture scaled to fit the box, or only the box reserved.
void zel_draw_image_fit(uint32_t texture, int width, int height, float box_width, float box_height);
// Cartridge art fitted into the box, or a drawn placeholder cartridge.
void zel_draw_cartridge_art(uint32_t texture, int width, int height, float box_width,
                            float box_height, const ThemePalette *palette);
void zel_draw_verdict_mark(bool good, const ThemePalette *palette);
void zel_draw_stick_mode_buttons(launcher_context *ctx, int player, const ThemePalette *palette);
void zel_draw_pak_kind_combo(launcher_context *ctx, int player);

bool zel_has_advanced_video(const launcher_context *ctx);
bool zel_video_has_options(launcher_context *ctx);
