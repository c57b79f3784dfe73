// The pages of the title's options: audio, controls (with the binding grid,
// its map-all sequence and the system shortcuts), graphics (with the frame
// and background colour editors) and language.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <SDL.h>

#include <string>

#include "launcher/binding_capture.h"
#include "launcher/binding_model.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "platform/imgui_compat.h"
#include "title/fps_limits.h"
#include "title/menu_texts.h"
#include "title/title_menus.h"

namespace {

// Draws the current options page afresh each frame, with rows that show a setting and report input
// on it in the same call. Changes go straight into the configuration or through the launcher's
// functions. draw_options_page notes the capture and popup state, draws the page named by
// options_page, then adds the back row and reads the back key. Both ways out end in
// menu_options_back. The map-all sequence lives here between frames, while the colour editors keep
// their hue, saturation and value in GameMenuState.
const char *const YES = "SÍ", *const NO = "NO";
const char *const FRAME_STYLES[5] = {"NO", "CLÁSICO", "GABINETE", "PIXELADO", "METÁLICO"};
const char *const FILTERS[5] = {"NINGUNO", "GRID", "SCANLINES", "CRT", "NÍTIDO"};
const char *const FILTER_INTENSITIES[3] = {"INTENSIDAD DE GRID", "INTENSIDAD LÍNEAS",
                                           "INTENSIDAD CRT"};
const char *const SOURCES_POPUP = "##quarle_sources";

// The grid's cells row by row, left cell first: label and button index.
struct GridCell {
    const char *label;
    // Indexes key_bindings and pad_bindings and names the action to capture: 0 up, 1 down, 2 left,
    // 3 right, 4 A, 5 B, 6 start, 7 select.
    int button;
};
const GridCell GRID[4][2] = {{{"ARRIBA:", 0}, {"IZQ.:", 2}},
                             {{"ABAJO:", 1}, {"DER.:", 3}},
                             {{"A:", 4}, {"INICIO:", 6}},
                             {{"B:", 5}, {"SELEC.:", 7}}};
// The map-all order: up, down, A, B, left, right, start, select.
const int MAP_ALL_ORDER[8] = {0, 1, 4, 5, 2, 3, 6, 7};

// step is the next index into MAP_ALL_ORDER, or -1 when no sequence runs. The value 8 means the
// last capture has been started and may still be waiting for its input.
MapAllSequence map_all = {-1, -1};

int clamp_int(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

void stop_map_all() {
    map_all.step = -1;
    map_all.player = -1;
}

// Values other than 1 count as player 0, so the result can index the two-player arrays.
int selected_player(const launcher_context *ctx) {
    return ctx->selected_player == 1 ? 1 : 0;
}

// A source of 0 or less is none, 1 is the keyboard, and 2 and up are controllers.
bool gamepad_source(const launcher_context *ctx, int player) {
    return ctx->cfg.input_source[player] >= 2;
}

// What a page's frame knows about the input.
struct PageInput {
    bool capture; // a binding capture runs
    bool popup;   // the input-source popup is open
};

void percent(char *out, size_t size, int value) {
    snprintf(out, size, "%d%%", value);
}

// One-column adjustable row of a percentage in steps of 5.
void percent_row(MenuRow *row, const char *label, int32_t *value, float y, bool enabled = true) {
    char text[16];
    percent(text, sizeof text, *value);
    const int r = menu_option_row(row, label, text, y, false, enabled, 0, 0, 0, true);
    // The row's result carries the direction: from 98 a result of 1 gives 103, clamped to 100, and
    // -1 from there gives 95.
    if (r) *value = clamp_int(*value + 5 * r, 0, 100);
}

void yes_no_row(MenuRow *row, const char *label, int32_t *value, float y) {
    if (menu_option_row(row, label, *value ? YES : NO, y, false, true, 0, 0, 0, true))
        *value = *value ? 0 : 1;
}

void draw_audio(launcher_context *ctx, MenuRow *row) {
    LauncherConfig &cfg = ctx->cfg;
    yes_no_row(row, "AUDIO:", &cfg.audio_enabled, 472);
    percent_row(row, "VOLUMEN:", &cfg.volume, 504);
    yes_no_row(row, "MÚSICA DE FONDO:", &cfg.music_enabled, 536);
    percent_row(row, "VOLUMEN DE MÚSICA:", &cfg.music_volume, 568);
}

// The input-source popup: its top centre at canvas (480, 630), the
// launcher's combo in the title's style inside it.
void draw_sources_popup(launcher_context *ctx, const MenuCanvas *canvas, int player) {
    const float s = canvas->scale;
    // Set on every frame so the popup follows the canvas when its place or scale changes. The
    // pivot of 0.5 makes the given point the middle of the top edge.
    ImGui::SetNextWindowPos(menu_canvas_point(canvas, 480, 630), ImGuiCond_Always, ImVec2(0.5f, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8 * s, 6 * s));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, IM_COL32(0, 0, 0, 255));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(255, 255, 255, 255));
    ImGui::PushStyleColor(ImGuiCol_Header, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, IM_COL32(0, 0, 0, 0));
    if (ImGui::BeginPopup(SOURCES_POPUP)) {
        ImFont *font = canvas->font ? canvas->font : ImGui::GetFont();
        ImGui::PushFont(font);
        // Brings the text to 32 canvas units whatever size the font was loaded at: at scale 1 a
        // 16-pixel font is doubled. The test avoids a division by zero.
        if (font->FontSize > 0) ImGui::SetWindowFontScale(32 * s / font->FontSize);
        MenuStyle style = {*canvas};
        // The popup is a window of its own, so the copied canvas gets that window's draw list, and
        // the caller's canvas keeps its own.
        style.canvas.draw_list = ImGui::GetWindowDrawList();
        zel_draw_input_source_combo(ctx, player, &style);
        ImGui::PopFont();
        ImGui::EndPopup();
    }
    // The styles are pushed whether or not the popup is open, so they are popped outside the if;
    // the count must match the five colours pushed above.
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar();
}

void draw_controls(launcher_context *ctx, GameMenuState *st, MenuRow *row) {
    const int player = selected_player(ctx);
    if (menu_option_row(row, "JUGADOR:", player ? "2" : "1", 472, false, true, 0, 0, 0, true))
        zel_open_controller_config(ctx, 1 - player);
    const int source = ctx->cfg.input_source[player];
    const char *source_text = source <= 0 ? "NINGUNA" : source == 1 ? "TECLADO" : "MANDO";
    if (menu_option_row(row, "ENTRADA:", source_text, 504, false, true, 0, 0, 0, false))
        ImGui::OpenPopup(SOURCES_POPUP);
    // Called on each frame of this page, because BeginPopup itself reports whether the popup is
    // open. It has to run under the same ImGui ID stack as the OpenPopup above, or the ids would
    // differ.
    draw_sources_popup(ctx, row->canvas, player);
    char text[16];
    percent(text, sizeof text, ctx->cfg.deadzone[player]);
    const int r = menu_option_row(row, "ZONA MUERTA:", text, 536, false, true, 0, 0, 0, true);
    if (r) zel_set_player_deadzone(ctx, player, ctx->cfg.deadzone[player] + 5 * r);
    const bool editable = ctx->host_manages_input != 0;
    if (menu_action_row(row, gamepad_source(ctx, player) ? "BOTONES DEL MANDO" : "TECLAS DE JUEGO",
                        568, editable)) {
        zel_open_controller_config(ctx, player);
        st->options_page = MENU_PAGE_BINDINGS;
    }
    if (menu_action_row(row, "ATAJOS DEL SISTEMA", 600, ctx->shortcut_count > 0)) {
        zel_open_controller_config(ctx, player);
        st->options_page = MENU_PAGE_SHORTCUTS;
    }
}

// Shortcut captures use the same row field, so the flags are tested too; otherwise capturing
// shortcut 3 would also mark grid button 3 as waiting.
bool capturing_action(const launcher_context *ctx, int player, int button) {
    const BindingCapture &c = ctx->capture;
    return c.active && c.game_action && !c.shortcut && c.row == button &&
           selected_player(ctx) == player;
}

// A binding conflict comes before a general status, and null means neither is set. step_map_all
// also uses the result as its signal to stop.
const char *status_text(const launcher_context *ctx) {
    if (ctx->capture.conflict[0]) return ctx->capture.conflict;
    if (ctx->status[0]) return ctx->status;
    return nullptr;
}

void begin_capture(launcher_context *ctx, int player, int button) {
    if (gamepad_source(ctx, player))
        zel_capture_begin_button(ctx, button);
    else
        zel_capture_begin_key(ctx, button);
}

// One frame of the map-all sequence of `player`.
void step_map_all(launcher_context *ctx, int player) {
    if (map_all.step < 0 || map_all.player != player) return;
    // Tested before the running capture, so a message ends the sequence even while a capture is
    // still open.
    if (status_text(ctx)) {
        stop_map_all();
        return;
    }
    if (ctx->capture.active) return;
    // Reached only once no capture is active, so the eighth button has finished before the
    // sequence closes.
    if (map_all.step >= 8) {
        stop_map_all();
        return;
    }
    // With a controller source and no slot for it, the step stays as it is and is tried again on
    // the next frame.
    if (gamepad_source(ctx, player) && ctx->pad_slot[player] <= 0) return;
    // The step moves on as the capture starts: step 2 begins button 4 (A) and leaves 3, so the
    // frame after that capture ends goes on to button 5 (B).
    begin_capture(ctx, player, MAP_ALL_ORDER[map_all.step++]);
}

void draw_bindings(launcher_context *ctx, MenuRow *row, const PageInput &in) {
    const int player = selected_player(ctx);
    const bool pad = gamepad_source(ctx, player);
    bool any_focused = false;
    for (int r = 0; r < 4; r++) {
        const float y = 472 + 32.0f * r;
        for (int c = 0; c < 2; c++) {
            const GridCell &cell = GRID[r][c];
            // The two columns meet at 500, so their hit areas leave no gap. In both, the value
            // starts 11 units to the right of the label's anchor.
            const float x0 = c ? 500 : 80, x1 = c ? 924 : 500;
            const float label_x = c ? 720 : 294, value_x = c ? 731 : 305;
            char id[16];
            snprintf(id, sizeof id, "##cell%d", cell.button);
            const bool clicked = menu_row_hit(row, id, y, true, x0, x1);
            // The next row_hit overwrites row->focused, so focus anywhere in the grid has to be
            // gathered as the cells are drawn.
            any_focused |= row->focused;
            draw_menu_text(row->canvas, cell.label, label_x, y, row->focused, 1.0f);
            std::string value;
            if (capturing_action(ctx, player, cell.button)) {
                value = "...";
            } else {
                const int code = (pad ? ctx->cfg.pad_bindings : ctx->cfg.key_bindings)[player][cell.button];
                // The left column has the tighter limit: a name of 7 ASCII letters is shown whole
                // on the right, but on the left it becomes its first 4 letters and "…".
                value = menu_truncate(pad ? pad_binding_name(code) : short_key_name(code), c ? 7 : 5);
            }
            draw_menu_text(row->canvas, value.c_str(), value_x, y, false, 0.0f);
            if (clicked) {
                // Choosing one cell by hand ends a running sequence, which would otherwise go on
                // to its next button after this capture.
                stop_map_all();
                begin_capture(ctx, player, cell.button);
            }
        }
    }
    if (menu_action_row(row, "RESTABLECER", 638, !in.capture)) zel_reset_player_bindings(ctx, player);
    any_focused |= row->focused;
    const bool map_all_key = ImGui::IsKeyPressed(SDL_SCANCODE_F2, false) ||
                             (ImGui::GetIO().NavInputs[ImGuiNavInput_Menu] > 0 &&
                              imgui_compat::NavInputPressed(ImGuiNavInput_Menu));
    if (any_focused && map_all.step < 0 && !in.capture && map_all_key) {
        map_all.step = 0;
        map_all.player = player;
        // Old messages must go first, because step_map_all, called below in this same frame, ends
        // the sequence on any message it finds.
        ctx->status[0] = 0;
        ctx->capture.conflict[0] = 0;
    }
    // Runs on each frame of the page and does nothing while step is -1. After a start just above,
    // the first capture can begin in this same frame.
    step_map_all(ctx, player);
}

void draw_shortcuts(launcher_context *ctx, MenuRow *row, const PageInput &in) {
    const MenuCanvas *canvas = row->canvas;
    draw_menu_text(canvas, "ACCIÓN", 82, 472, false, 0.0f);
    draw_menu_text(canvas, "TECLADO", 535, 472, false, 0.5f);
    draw_menu_text(canvas, "-", 670, 472, false, 0.5f);
    draw_menu_text(canvas, "MANDO", 821, 472, false, 0.5f);
    // The count is limited to the number of slots, since n also indexes shortcut_keys and
    // shortcut_pads.
    const int count = clamp_int(ctx->shortcut_count, 0, ZEL_SHORTCUT_SLOTS);
    const BindingCapture &cap = ctx->capture;
    for (int n = 0; n < count; n++) {
        const float y = 542 + 32.0f * n;
        // The two cells have the same ids in each row, so the row number is pushed to keep them
        // distinct.
        ImGui::PushID(n);
        const char *name = ctx->shortcut_labels && ctx->shortcut_labels[n] ? ctx->shortcut_labels[n] : "";
        for (int side = 0; side < 2; side++) {
            const float centre = side ? 821 : 535;
            const bool clicked =
                menu_row_hit(row, side ? "##mando" : "##teclado", y, true, centre - 95, centre + 95);
            // Focus on the keyboard cell lights the action's name, while focus on the controller
            // cell lights that cell's own value. The name is therefore drawn in the first pass
            // only, right after the keyboard cell has set row->focused.
            if (side == 0) draw_menu_text(canvas, name, 82, y, row->focused, 0.0f);
            std::string value;
            // One capture serves both columns, so the row and the side must both match before a
            // cell shows that it is waiting. Any nonzero controller_side means the controller
            // column.
            if (cap.active && cap.shortcut && cap.row == n && (cap.controller_side != 0) == (side == 1))
                value = "...";
            else
                value = menu_truncate(side ? pad_binding_name(ctx->cfg.shortcut_pads[n])
                                           : short_key_name(ctx->cfg.shortcut_keys[n]),
                                      6);
            draw_menu_text(canvas, value.c_str(), centre, y, side == 1 && row->focused, 0.5f);
            if (clicked) zel_capture_begin_shortcut(ctx, n, side);
        }
        ImGui::PopID();
    }
    if (menu_action_row(row, "RESTABLECER", 542 + 32.0f * count, !in.capture))
        zel_reset_shortcut_bindings(ctx);
}

void colour_text(char *out, size_t size, int32_t colour) {
    snprintf(out, size, "#%06X", (unsigned)colour & 0xFFFFFF);
}

// Rows of the graphics page: label right-aligned at 588, value at 914.
int graphics_row(MenuRow *row, const char *label, const char *value, float y, bool enabled = true,
                 uint32_t swatch = 0, bool adjustable = true) {
    return menu_option_row(row, label, value, y, true, enabled, swatch, 588, 914, adjustable);
}

// graphics_row takes 0 to mean a row without a swatch. Black is therefore passed as 0x1000000,
// whose lower 24 bits are still 0.
uint32_t swatch_of(int32_t colour) {
    // A black colour still shows its swatch.
    return (uint32_t)colour & 0xFFFFFF ? (uint32_t)colour & 0xFFFFFF : 0x1000000;
}

void draw_graphics(launcher_context *ctx, GameMenuState *st, MenuRow *row) {
    LauncherConfig &cfg = ctx->cfg;
    if (graphics_row(row, "MODO DE PANTALLA:", cfg.fullscreen ? "COMPLETA" : "VENTANA", 408))
        zel_cfg_set_fullscreen(ctx, cfg.fullscreen == 0 ? 1 : 0);
    if (graphics_row(row, "ESCALADO ENTERO:", cfg.integer_scale ? YES : NO, 440))
        zel_cfg_toggle_integer_scale(ctx);
    if (graphics_row(row, "MOSTRAR FPS:", cfg.show_fps ? YES : NO, 472))
        cfg.show_fps = cfg.show_fps ? 0 : 1;
    char text[32];
    const int fps = fps_limit_index(cfg.target_fps);
    snprintf(text, sizeof text, "%d", FPS_LIMIT_VALUES[fps]);
    // The count is added before the remainder because % keeps the sign in C++: going back from
    // index 0 gives FPS_LIMIT_COUNT - 1, the last limit.
    if (const int r = graphics_row(row, "LÍMITE DE FPS:", text, 504))
        cfg.target_fps = FPS_LIMIT_VALUES[(fps + r + FPS_LIMIT_COUNT) % FPS_LIMIT_COUNT];
    // Worked out after the limit row, so a limit changed in this frame enables or disables the
    // VSYNC row at once.
    const bool at_60 = fps_limit(cfg.target_fps) == 60;
    if (graphics_row(row, "VSYNC:", cfg.vsync_mode == 2 ? NO : YES, 536, at_60))
        zel_cfg_toggle_vsync(ctx);
    // A stored value out of range becomes 0 before it is used as an index into the five names.
    if (cfg.frame_mode < 0 || cfg.frame_mode > 4) cfg.frame_mode = 0;
    if (const int r = graphics_row(row, "MARCO:", FRAME_STYLES[cfg.frame_mode], 568))
        cfg.frame_mode = (cfg.frame_mode + r + 5) % 5;
    colour_text(text, sizeof text, cfg.frame_color);
    if (graphics_row(row, "COLOR MARCO:", text, 600, cfg.frame_mode != 0, swatch_of(cfg.frame_color),
                     false)) {
        menu_colour_editor_open(st, (uint32_t)cfg.frame_color);
        st->options_page = MENU_PAGE_FRAME_COLOUR;
    }
    if (cfg.visual_filter < 0 || cfg.visual_filter > 4) cfg.visual_filter = 0;
    if (const int r = graphics_row(row, "FILTRO VISUAL:", FILTERS[cfg.visual_filter], 632))
        cfg.visual_filter = (cfg.visual_filter + r + 5) % 5;
    // From here the rows hang on a running y, because the intensity row exists only for filters 1
    // to 3. The background colour row falls at 760 without it and at 792 with it.
    float y = 632;
    // Read after the filter row, so a filter chosen in this frame gets its intensity row straight
    // away.
    const int filter = cfg.visual_filter;
    if (filter >= 1 && filter <= 3) {
        y += 32;
        int32_t *intensity = filter == 1   ? &cfg.grid_intensity
                             : filter == 2 ? &cfg.scanline_intensity
                                           : &cfg.crt_intensity;
        char label[48];
        snprintf(label, sizeof label, "%s:", FILTER_INTENSITIES[filter - 1]);
        percent(text, sizeof text, *intensity);
        if (const int r = graphics_row(row, label, text, y))
            *intensity = clamp_int(*intensity + 5 * r, 0, 100);
    }
    y += 32;
    if (graphics_row(row, "BORDES DEL JUEGO:", cfg.outlines ? "ACTIVADO" : "DESACTIVADO", y))
        cfg.outlines = cfg.outlines ? 0 : 1;
    y += 32;
    if (graphics_row(row, "SOMBRAS DEL JUEGO:", cfg.shadows ? "ACTIVADO" : "DESACTIVADO", y))
        cfg.shadows = cfg.shadows ? 0 : 1;
    y += 32;
    percent(text, sizeof text, cfg.shadow_intensity);
    if (const int r = graphics_row(row, "NIVEL DE SOMBRAS:", text, y, cfg.shadows != 0))
        cfg.shadow_intensity = clamp_int(cfg.shadow_intensity + 5 * r, 0, 100);
    y += 32;
    colour_text(text, sizeof text, cfg.game_background_color);
    // The background colour can be edited while outlines or shadows are on; with both off the row
    // is disabled.
    if (graphics_row(row, "COLOR DEL FONDO:", text, y, cfg.outlines || cfg.shadows,
                     swatch_of(cfg.game_background_color), false)) {
        menu_colour_editor_open(st, (uint32_t)cfg.game_background_color);
        st->options_page = MENU_PAGE_BACKGROUND_COLOUR;
    }
}

// Meant for the two colour pages: a page other than the frame colour one yields the background
// field. It depends on options_page, so callers need it before they switch pages.
int32_t *edited_field(launcher_context *ctx, const GameMenuState *st) {
    return st->options_page == MENU_PAGE_FRAME_COLOUR ? &ctx->cfg.frame_color
                                                      : &ctx->cfg.game_background_color;
}

// Takes degrees and percentages and returns 0xRRGGBB. Hue 120 at full saturation and brightness
// gives 0x00FF00; saturation 0 with brightness 50 gives 127.5 per channel, rounded to 0x808080.
int32_t colour_from_hsv(float hue, float saturation, float value) {
    float r, g, b;
    ImGui::ColorConvertHSVtoRGB(hue / 360.0f, saturation / 100.0f, value / 100.0f, r, g, b);
    return (int32_t)((int)lroundf(r * 255) << 16 | (int)lroundf(g * 255) << 8 | (int)lroundf(b * 255));
}

void draw_colour_editor(launcher_context *ctx, GameMenuState *st, MenuRow *row) {
    int32_t *field = edited_field(ctx, st);
    char text[32];
    colour_text(text, sizeof text, *field);
    draw_menu_text(row->canvas, text, 480, 472, false, 0.5f);
    menu_canvas_swatch(row->canvas, 595, 472, (uint32_t)*field & 0xFFFFFF);
    // The rows edit the stored hue, saturation and brightness, not values recovered from the
    // colour. That way the hue is not lost while saturation or brightness is 0 and the colour is a
    // plain grey or black.
    struct Channel {
        const char *label;
        float *value;
        int limit;
        bool wraps;
    } channels[3] = {{"TONO:", &st->hue, 359, true},
                     {"SATURACIÓN:", &st->saturation, 100, false},
                     {"BRILLO:", &st->value, 100, false}};
    bool changed = false;
    for (int i = 0; i < 3; i++) {
        Channel &c = channels[i];
        const int current = (int)lroundf(*c.value);
        snprintf(text, sizeof text, "%d", current);
        const int r = menu_option_row(row, c.label, text, 542 + 32.0f * i, true, true, 0, 557, 707, true);
        if (!r) continue;
        // The hue goes round, so one step down from 0 gives 359 and one step up from 359 gives 0.
        // The other two channels stop at 0 and 100.
        const int next = c.wraps ? ((current + r) % 360 + 360) % 360 : clamp_int(current + r, 0, c.limit);
        *c.value = (float)next;
        changed = true;
    }
    // Written only after a change, because whole HSV steps cannot express each RGB colour and just
    // opening the editor would shift it. The text and swatch above were drawn from the old colour
    // and catch up on the next frame.
    if (changed) *field = colour_from_hsv(st->hue, st->saturation, st->value);
}

void draw_language(launcher_context *ctx, MenuRow *row) {
    LauncherConfig &cfg = ctx->cfg;
    if (cfg.language < 0 || cfg.language > 1) cfg.language = 0;
    if (menu_option_row(row, "IDIOMA:", cfg.language ? "English" : "Español", 472, false, true, 0, 0,
                        0, true)) {
        cfg.language = cfg.language ? 0 : 1;
        // The callback is optional and runs after the new language is stored.
        if (ctx->language_changed) ctx->language_changed(ctx->language_user, cfg.language);
    }
}

// Rows counted for the back row's place, and the offset.
void back_row_place(const launcher_context *ctx, int page, int *rows, int *offset) {
    *offset = 0;
    // The caller puts the back row at 32 * rows + 510 + offset: 638 for audio, 670 for controls
    // and bindings, 542 for language and 676 for the default case.
    switch (page) {
    case MENU_PAGE_AUDIO: *rows = 4; break;
    case MENU_PAGE_CONTROLS:
    case MENU_PAGE_BINDINGS: *rows = 5; break;
    case MENU_PAGE_GRAPHICS: {
        // Has to follow the same filter test as draw_graphics. The back row then sits at 830, or
        // at 862 when the intensity row pushes the others down.
        const int filter = ctx->cfg.visual_filter;
        *rows = filter >= 1 && filter <= 3 ? 13 : 12;
        *offset = -64;
        break;
    }
    case MENU_PAGE_LANGUAGE: *rows = 1; break;
    default: *rows = 4, *offset = 38; break; // the colour editors and the shortcuts
    }
}

} // namespace

MapAllSequence *menu_map_all_sequence() {
    return &map_all;
}

void menu_colour_editor_open(GameMenuState *st, uint32_t colour) {
    colour &= 0xFFFFFF;
    // Kept so that leaving the editor with Escape can restore this colour exactly, without going
    // through HSV.
    st->edited_colour = (int32_t)colour;
    float h, s, v;
    ImGui::ColorConvertRGBtoHSV((colour >> 16 & 0xFF) / 255.0f, (colour >> 8 & 0xFF) / 255.0f,
                                (colour & 0xFF) / 255.0f, h, s, v);
    // A hue just under a full turn can round to 360, which the remainder brings back to 0, inside
    // the row's range of 0 to 359.
    st->hue = (float)((int)lroundf(h * 360) % 360);
    st->saturation = (float)lroundf(s * 100);
    st->value = (float)lroundf(v * 100);
}

void menu_options_back(launcher_context *ctx, GameMenuState *st, bool escape) {
    st->options_focus_request = 1;
    switch (st->options_page) {
    case MENU_PAGE_FRAME_COLOUR:
    case MENU_PAGE_BACKGROUND_COLOUR:
        // Escape discards the edit, while the back row keeps it. This comes before options_page
        // changes, since edited_field picks the field by the page.
        if (escape) *edited_field(ctx, st) = st->edited_colour;
        st->options_page = MENU_PAGE_GRAPHICS;
        break;
    case MENU_PAGE_BINDINGS:
        // The sequence is stepped only while the bindings page is drawn, so one left running would
        // pick up again when the page is next opened.
        stop_map_all();
        st->options_page = MENU_PAGE_CONTROLS;
        break;
    case MENU_PAGE_SHORTCUTS: st->options_page = MENU_PAGE_CONTROLS; break;
    default:
        st->options_page = MENU_PAGE_LIST;
        zel_set_screen(ctx, ZEL_SCREEN_SETTINGS);
        break;
    }
}

void draw_options_page(launcher_context *ctx, GameMenuState *st, MenuCanvas *canvas) {
    const int page = st->options_page;
    PageInput in;
    // Both flags are taken before any row is drawn, so a capture or popup that starts or ends
    // during this frame does not change how the later rows behave.
    in.capture = ctx->capture.active != 0;
    in.popup = ImGui::IsPopupOpen(SOURCES_POPUP);
    // A page always has a focused row: after it opens, and after Escape
    // (which closed a popup or ended a capture) dropped the focus.
    const bool request = st->options_focus_request != 0 || (!imgui_compat::AnyItemFocused() && !in.popup);
    MenuRow row = {canvas, request, !in.capture && !in.popup, false};
    switch (page) {
    case MENU_PAGE_AUDIO: draw_audio(ctx, &row); break;
    case MENU_PAGE_CONTROLS: draw_controls(ctx, st, &row); break;
    case MENU_PAGE_GRAPHICS: draw_graphics(ctx, st, &row); break;
    case MENU_PAGE_FRAME_COLOUR:
    case MENU_PAGE_BACKGROUND_COLOUR: draw_colour_editor(ctx, st, &row); break;
    case MENU_PAGE_BINDINGS: draw_bindings(ctx, &row, in); break;
    case MENU_PAGE_SHORTCUTS: draw_shortcuts(ctx, &row, in); break;
    case MENU_PAGE_LANGUAGE: draw_language(ctx, &row); break;
    default: // not a page: back to the options list
        st->options_page = MENU_PAGE_LIST;
        zel_set_screen(ctx, ZEL_SCREEN_SETTINGS);
        return;
    }
    // A row that opened another page has switched it; its back row and
    // keys wait for the next frame, and the new page's first row gets the
    // focus there (not a row below the one chosen, in this frame, which
    // the same Enter would choose too).
    if (st->options_page != page) {
        st->options_focus_request = 1;
        st->input_busy = in.capture || in.popup;
        return;
    }
    int rows, offset;
    back_row_place(ctx, page, &rows, &offset);
    const char *back = page == MENU_PAGE_AUDIO || page == MENU_PAGE_CONTROLS ? "VOLVER A OPCIONES"
                                                                              : "VOLVER";
    const bool back_clicked =
        menu_action_row(&row, back, 32.0f * rows + 510 + offset, !in.capture && !in.popup);
    // A request still set after the last row is kept for the next frame.
    st->options_focus_request = row.focus_request ? 1 : 0;
    if (page == MENU_PAGE_BINDINGS || page == MENU_PAGE_SHORTCUTS) {
        const char *status = nullptr;
        // The prompt of a running capture comes before any message, and the map-all hint shows
        // only on the bindings page when there is nothing else to say.
        if (ctx->capture.active)
            status = ctx->capture.controller_side ? "PULSA UN BOTÓN" : "PULSA UNA TECLA";
        else if (status_text(ctx))
            status = status_text(ctx);
        else if (page == MENU_PAGE_BINDINGS)
            status = "F2 / X: ASIGNAR TODOS";
        draw_menu_status(canvas, status);
    }
    // Read again after drawing, because a row may have started a capture or opened the popup in
    // this frame.
    const bool busy_now = ctx->capture.active || ImGui::IsPopupOpen(SOURCES_POPUP);
    // The back key counts only if no capture or popup was open in the previous frame, at the start
    // of this one or now. Otherwise the Escape that cancels a capture or closes the popup would
    // leave the page as well.
    if (back_clicked)
        menu_options_back(ctx, st, false);
    else if (!in.capture && !in.popup && !st->input_busy && !busy_now && menu_back_pressed())
        menu_options_back(ctx, st, true);
    st->input_busy = busy_now || in.capture || in.popup;
}
