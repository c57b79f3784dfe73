/*
 * Draws one frame of the in-game menu with Dear ImGui, either as a pause page laid over the game
 * picture or as a settings window with a list of sections and rows. runtime_ui_draw is the entry:
 * it ages the toast, builds the theme, picks the page and adds the notice on top. The menu model
 * owns the selection, path, values and picker state; this code reads them every frame and sends
 * changes back through the runtime_menu_ and picker_ calls. It must run between ImGui::NewFrame
 * and ImGui::Render, with the menu's context current. The colour picker has two faces, one in each
 * page, which share the key latch, the sprite preview and the working colours in m->picker.
 */
#include "host/runtime_menu_draw.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <SDL.h>

#include "host/runtime_menu_picker.h"
#include "platform/imgui_compat.h"
#include "title/menu_canvas.h"
#include "title/menu_texts.h"

namespace {

enum {
    // Size of the stack buffers for labels and values. snprintf cuts longer text, so a long label
    // is shortened and never overruns.
    TEXT_CHARS = 256,
    // The most rows the pause page shows at once. At 32 units a step, 14 rows span 13 * 32 = 416
    // units, before the extra gap above a back row.
    PAUSE_ROWS = 14,
};
// Triangles in the colour wheel: 360 / 120 gives slices of 3 degrees, and ImGui blends the hue
// across each slice.
const int WHEEL_SEGMENTS = 120;

const float PI = 3.14159265358979f;

// Colour slots.
enum {
    // Indices into RuntimeMenuTheme::colours. default_theme, nes_colours and runtime_ui_theme fill
    // that array by plain number, so a slot renumbered here must be renumbered there too.
    SLOT_WINDOW = 0,
    SLOT_CHILD = 2,
    SLOT_HOVER = 3,
    SLOT_BUTTON = 4,
    SLOT_SELECTED = 5,
    SLOT_BORDER = 6,
    SLOT_ORNAMENT = 7,
    SLOT_ACTIVE = 8,
    SLOT_ACCENT = 10,
    SLOT_TEXT = 11,
    SLOT_DIM = 12,
    SLOT_SHADOW = 16,
};

const ImU32 WHITE = IM_COL32(255, 255, 255, 255);

ImVec4 rgb(float r, float g, float b, float a = 1.0f) {
    return ImVec4(r, g, b, a);
}

// Turns 0xRRGGBB into ImGui's packed colour at full alpha. Bits above the low 24 are dropped, so
// 0x1E232E and 0xFF1E232E both give 30, 35, 46.
ImU32 opaque(uint32_t colour) {
    return IM_COL32(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF, 255);
}

// Tolerates a null item, as subsection rows have, and an item without an id; both simply do not
// match.
bool is_id(const RuntimeMenuItem *item, const char *id) {
    return item && item->id && strcmp(item->id, id) == 0;
}

bool platform_is(const RuntimeMenu *m, const char *id) {
    return m->platform && strcmp(m->platform, id) == 0;
}

// Only text is lowered before the comparison, so prefix must be given in lower case. "GBA" matches
// "gba", while "g" fails against "gba" because the text ends first.
bool prefix_nocase(const char *text, const char *prefix) {
    for (; *prefix; text++, prefix++)
        if (!*text || tolower((unsigned char)*text) != *prefix) return false;
    return true;
}

// The base that runtime_ui_theme then tints. Sizes are in unscaled pixels; the list page
// multiplies paddings, spacings and row heights by its layout scale as it uses them, but leaves
// the roundings alone.
RuntimeMenuTheme default_theme(void) {
    RuntimeMenuTheme t = {};
    t.colours[0] = rgb(0.075f, 0.085f, 0.11f);
    t.colours[1] = rgb(0.10f, 0.11f, 0.14f);
    t.colours[2] = rgb(0.11f, 0.12f, 0.16f);
    t.colours[3] = rgb(0.17f, 0.21f, 0.29f);
    t.colours[4] = rgb(0.15f, 0.18f, 0.25f);
    t.colours[5] = rgb(0.23f, 0.33f, 0.50f);
    t.colours[6] = rgb(0.29f, 0.35f, 0.45f);
    t.colours[7] = rgb(0.90f, 0.52f, 0.22f);
    t.colours[8] = rgb(0.29f, 0.41f, 0.61f);
    t.colours[9] = rgb(0.20f, 0.24f, 0.32f);
    t.colours[10] = rgb(0.45f, 0.72f, 1.0f);
    t.colours[11] = rgb(0.94f, 0.95f, 0.97f);
    t.colours[12] = rgb(0.62f, 0.66f, 0.72f);
    t.colours[13] = rgb(0.85f, 0.30f, 0.30f);
    t.colours[14] = rgb(0.35f, 0.75f, 0.45f);
    t.colours[15] = rgb(0.05f, 0.06f, 0.08f);
    t.colours[16] = rgb(0, 0, 0, 0.18f);
    t.small_spacing = 4;
    t.item_spacing = 8;
    t.inner_padding = 16;
    t.window_padding = 24;
    t.frame_rounding = 6;
    t.window_rounding = 14;
    t.row_height = 44;
    t.help_height = 18;
    t.button_height = 34;
    t.small_text = 13;
    t.border_width = 2.5f;
    t.flag = 1;
    return t;
}

// The accent and selection colours of the other consoles' themes.
struct PlatformTint {
    // Lower case, as prefix_nocase needs. The first match in TINTS wins, so longer names must
    // stand before their own prefixes: with "gb" ahead of "gba", a "gba" platform would take the
    // "gb" colours.
    const char *prefix;
    ImVec4 accent, selected;
};
const PlatformTint TINTS[] = {
    {"ps", rgb(0.36f, 0.56f, 0.98f), rgb(0.20f, 0.28f, 0.52f)},
    {"gba", rgb(0.62f, 0.48f, 0.96f), rgb(0.33f, 0.25f, 0.52f)},
    {"nds", rgb(0.74f, 0.78f, 0.84f), rgb(0.30f, 0.33f, 0.40f)},
    {"n64", rgb(0.30f, 0.82f, 0.46f), rgb(0.16f, 0.40f, 0.24f)},
    {"nes", rgb(0.31f, 0.76f, 0.97f), rgb(0.50f, 0.16f, 0.10f)},
    {"gbc", rgb(0.96f, 0.78f, 0.22f), rgb(0.48f, 0.38f, 0.12f)},
    {"gb", rgb(0.58f, 0.74f, 0.26f), rgb(0.28f, 0.36f, 0.14f)},
    {"ge", rgb(0.92f, 0.34f, 0.34f), rgb(0.46f, 0.16f, 0.16f)},
};

// The "nes" colours of the title's own look.
void nes_colours(RuntimeMenuTheme *t) {
    // Runs over a theme that runtime_ui_theme has already tinted, and replaces just the slots
    // named here; slots 1, 9 and 13 to 16 keep what they had. The border takes the same blue as
    // the accent.
    t->colours[0] = rgb(0.025f, 0.027f, 0.039f);
    t->colours[2] = rgb(0.055f, 0.07f, 0.105f);
    t->colours[3] = rgb(0.105f, 0.16f, 0.25f);
    t->colours[4] = rgb(0.07f, 0.1f, 0.155f);
    t->colours[5] = rgb(0.5f, 0.16f, 0.1f);
    t->colours[6] = rgb(0.31f, 0.76f, 0.97f);
    t->colours[7] = rgb(0.96f, 0.32f, 0.17f);
    t->colours[8] = rgb(0.65f, 0.18f, 0.1f);
    t->colours[10] = rgb(0.31f, 0.76f, 0.97f);
    t->colours[11] = rgb(1, 1, 1);
    t->colours[12] = rgb(0.73f, 0.76f, 0.81f);
    t->frame_rounding = 0;
    t->window_rounding = 0;
    if (t->row_height < 44) t->row_height = 44;
}

// How many colours and style variables push_colour and push_var have put on ImGui's stacks since
// the last pop_theme. Pushes made straight through ImGui are not counted, so code that makes them,
// such as pause_page_draw and notice_draw, must pop them itself.
int style_pushes, colour_pushes;

void push_colour(ImGuiCol slot, ImVec4 colour) {
    ImGui::PushStyleColor(slot, colour);
    colour_pushes++;
}
void push_var(ImGuiStyleVar var, float value) {
    ImGui::PushStyleVar(var, value);
    style_pushes++;
}
void push_var(ImGuiStyleVar var, ImVec2 value) {
    ImGui::PushStyleVar(var, value);
    style_pushes++;
}
// Takes off everything counted, not just the latest group, so themed blocks cannot be nested. The
// counters go back to zero for the next frame.
void pop_theme(void) {
    ImGui::PopStyleColor(colour_pushes);
    ImGui::PopStyleVar(style_pushes);
    colour_pushes = style_pushes = 0;
}

// Multiplies the colour's own alpha, so a slot that is already translucent becomes fainter still:
// 0.18 at alpha 0.5 gives 0.09.
ImVec4 with_alpha(ImVec4 c, float alpha) {
    return ImVec4(c.x, c.y, c.z, c.w * alpha);
}

// The theme as ImGui style (the list window and the pickers).
void runtime_ui_push_style(const RuntimeMenuTheme &t, float scale, bool touch, float opacity) {
    push_var(ImGuiStyleVar_WindowRounding, t.window_rounding);
    push_var(ImGuiStyleVar_ChildRounding, t.frame_rounding);
    push_var(ImGuiStyleVar_FrameRounding, t.frame_rounding);
    push_var(ImGuiStyleVar_WindowBorderSize, 3.0f);
    push_var(ImGuiStyleVar_WindowPadding, ImVec2(t.window_padding * scale, t.window_padding * scale));
    push_var(ImGuiStyleVar_ItemSpacing, ImVec2(t.item_spacing * scale, t.item_spacing * scale));
    // The scroll bar and slider grab get wider for fingers. With the default padding of 16, touch
    // gives max(24, 30) = 30 pixels and the mouse gets 16.
    const float bar = touch ? fmaxf(1.5f * t.inner_padding, 30.0f) : t.inner_padding;
    push_var(ImGuiStyleVar_ScrollbarSize, bar);
    push_var(ImGuiStyleVar_GrabMinSize, bar);
    // The menu's opacity fades the three backgrounds only. Text, borders and buttons keep their
    // alpha, so they stay readable over a nearly clear window.
    push_colour(ImGuiCol_WindowBg, with_alpha(t.colours[SLOT_WINDOW], 0.98f * opacity));
    push_colour(ImGuiCol_ChildBg, with_alpha(t.colours[SLOT_CHILD], 0.96f * opacity));
    push_colour(ImGuiCol_PopupBg, with_alpha(t.colours[SLOT_WINDOW], 0.98f * opacity));
    push_colour(ImGuiCol_Border, t.colours[SLOT_BORDER]);
    push_colour(ImGuiCol_Text, t.colours[SLOT_TEXT]);
    push_colour(ImGuiCol_TextDisabled, t.colours[SLOT_DIM]);
    push_colour(ImGuiCol_Header, t.colours[SLOT_SELECTED]);
    push_colour(ImGuiCol_HeaderHovered, t.colours[SLOT_HOVER]);
    push_colour(ImGuiCol_HeaderActive, t.colours[SLOT_ACTIVE]);
    push_colour(ImGuiCol_Button, t.colours[SLOT_BUTTON]);
    push_colour(ImGuiCol_ButtonHovered, t.colours[SLOT_SELECTED]);
    push_colour(ImGuiCol_ButtonActive, t.colours[SLOT_ACTIVE]);
}

// ---------------------------------------------------------------- values

int menu_language(const RuntimeMenu *m) {
    // Searches the whole item table, not the visible rows, so the language is found whichever page
    // is open. A missing item or an unreadable value gives language 0.
    for (size_t i = 0; i < m->item_count; i++)
        if (is_id(&m->items[i], "cyc.quarle.language")) {
            int value = 0;
            return runtime_menu_value(m, &m->items[i], &value) ? value : 0;
        }
    return 0;
}

bool is_percent_row(const RuntimeMenuItem *item) {
    // The unit is decided by a substring of the id, so a new item whose id contains "volume" or
    // "intensity" gets a percent sign without further work. The id must not be null here.
    return strstr(item->id, "volume") || strstr(item->id, "intensity");
}

const char *choice_label(const RuntimeMenuItem *item, int value) {
    if (!item->choice_labels) return nullptr;
    // Without an explicit value table, label k stands for minimum + k: with minimum 2, value 4
    // picks label 2. Null means there is no label for the value, and runtime_ui_value_text then
    // prints the number.
    for (uint64_t k = 0; k < item->choice_count; k++) {
        const int v = item->choice_values ? item->choice_values[k] : item->minimum + (int)k;
        if (v == value) return item->choice_labels[k];
    }
    return nullptr;
}

// The pause page's value texts.
void pause_value_text(const RuntimeMenu *m, const RuntimeMenuItem *item, char *buffer,
                      size_t size) {
    int value = 0;
    // Kept rather than returned on, because each branch treats an unreadable value in its own way:
    // a colour shows "-", fullscreen and frame mode show their off text, and the rest fall through
    // to runtime_ui_value_text.
    const bool has = runtime_menu_value(m, item, &value);
    if (item->kind == MENU_ITEM_COLOUR) {
        if (has)
            snprintf(buffer, size, "#%06X", (unsigned)value & 0xFFFFFF);
        else
            snprintf(buffer, size, "-");
    } else if (is_id(item, "display.fullscreen")) {
        snprintf(buffer, size, "%s", has && value ? "COMPLETA" : "VENTANA");
    } else if (is_id(item, "cyc.quarle.frame_mode")) {
        // Entry 0 is also the answer for a value outside 1 to 4, which keeps the index inside the
        // array.
        static const char *const names[5] = {"NO", "CLÁSICO", "GABINETE", "PIXELADO", "METÁLICO"};
        snprintf(buffer, size, "%s", has && value >= 1 && value <= 4 ? names[value] : "NO");
    } else if (is_id(item, "cyc.quarle.target_fps") && has) {
        snprintf(buffer, size, "%d", value);
    } else if (is_percent_row(item) && has) {
        snprintf(buffer, size, "%d%%", value);
    } else {
        runtime_ui_value_text(m, item, buffer, size);
    }
}

// The pause page's own names for some rows.
const char *pause_label(const RuntimeMenu *m, const RuntimeMenuRow &row, char *buffer,
                        size_t size) {
    // The returned pointer may be the row's own text, a literal or the caller's buffer, so it must
    // not outlive either the row or the buffer. A row without an item is a subsection and goes by
    // its name.
    if (!row.item) return row.subsection;
    static const struct {
        const char *id, *label;
    } names[] = {
        {"cyc.return_to_launcher", "VOLVER AL MENÚ"},
        {"audio.enabled", "AUDIO"},
        {"cyc.quarle.frame_rgb", "COLOR MARCO"},
        {"quarle.color.enabled", "COLORES CUSTOM"},
        {"quarle.color.zorbo", "COLORES ZORBO"},
        {"quarle.color.velto", "COLORES VELTO"},
        {"quarle.color.slot", "PRESET"},
        {"quarle.color.reset", "RESTAURAR COLORES"},
    };
    for (const auto &n : names)
        if (is_id(row.item, n.id)) return n.label;
    if (is_id(row.item, "cyc.quarle.filter_intensity")) {
        // Emptied first so that the label is a valid empty string if no text is written;
        // pause_rows_draw skips rows with an empty label.
        buffer[0] = 0;
        runtime_menu_get_text(m, row.item, buffer, size);
        return buffer;
    }
    return row.item->label ? row.item->label : "";
}

// ---------------------------------------------------------------- sprite preview

void sprite_preview_draw(const RuntimeMenu *m, const RuntimeMenuItem *item, ImDrawList *list,
                         ImVec2 min, float size) {
    // An 8 by 8 checkerboard goes down first and shows through wherever the sprite is transparent
    // or there is no sprite at all.
    const float cell = size / 8;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            list->AddRectFilled(ImVec2(min.x + x * cell, min.y + y * cell),
                                ImVec2(min.x + (x + 1) * cell, min.y + (y + 1) * cell),
                                opaque((x + y) % 2 ? 0x131720 : 0x1E232E));
    // One buffer shared by every call. It is read only after get_sprite has succeeded in the same
    // call and the sizes have been checked, so a failure leaves the bare checkerboard instead of
    // an earlier sprite.
    static HeroSprite sprite;
    const RuntimeMenuPicker &p = m->picker;
    if (m->callbacks.get_sprite && m->callbacks.get_sprite(m->user, item, &sprite) &&
        sprite.width >= 1 && sprite.width <= HERO_SPRITE_SIDE && sprite.height >= 1 &&
        sprite.height <= HERO_SPRITE_SIDE) {
        const int w = sprite.width, h = sprite.height;
        // The sprite's own shades are overlaid with the picker's working colours, which makes the
        // preview follow an edit before it is accepted. A triple replaces all three shades; a
        // single colour replaces just the one the sprite marks as selected, if that index is
        // valid.
        uint32_t shades[3];
        for (int s = 0; s < 3; s++) shades[s] = sprite.shades[s] & 0xFFFFFF;
        if (picker_is_triple(&p))
            memcpy(shades, p.triple, sizeof shades);
        else if (sprite.selected >= 0 && sprite.selected < 3)
            shades[sprite.selected] = p.triple[0];
        // Whole-number scaling keeps the pixels square and even. A 16 by 24 sprite in a 194 box
        // gives min(12.1, 8.08), so 8; it is drawn 128 by 192 and centred with margins of 33 and
        // 1.
        float scale = floorf(fminf(size / w, size / h));
        if (scale < 1) scale = 1;
        const float ox = min.x + (size - w * scale) / 2, oy = min.y + (size - h * scale) / 2;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Rows in the pixel array are HERO_SPRITE_SIDE apart whatever the sprite's width,
                // so w must not be used as the stride.
                const int index = sprite.pixels[y * HERO_SPRITE_SIDE + x];
                // Indices 1 to 3 select shades 0 to 2. Anything else is left undrawn, which is how
                // transparent pixels keep the checkerboard.
                if (index < 1 || index > 3) continue;
                list->AddRectFilled(ImVec2(ox + x * scale, oy + y * scale),
                                    ImVec2(ox + (x + 1) * scale, oy + (y + 1) * scale),
                                    opaque(shades[index - 1]));
            }
    }
    list->AddRect(min, ImVec2(min.x + size, min.y + size), opaque(0x557D9B));
}

// ---------------------------------------------------------------- picker keys

// The controller buttons of the frame (SDL's numbers).
bool pad_pressed(const RuntimeUiInput *in, int button) {
    // One bit for each SDL button number. runtime_menu_event sets these bits and runtime_menu_draw
    // clears them after the frame, so a press counts for one drawn frame. A null input reads as
    // nothing pressed.
    return in && (in->pad_pressed >> button & 1u);
}
bool pad_held(const RuntimeUiInput *in, int button) {
    return in && (in->pad_held >> button & 1u);
}

bool accept_down(const RuntimeUiInput *in) {
    // Tests the held state, for the latch in picker_keys_live. accept_pressed covers the same keys
    // and button but fires once on the press, with key repeat off.
    return imgui_compat::IsKeyDown(ImGuiKey_Enter) ||
           imgui_compat::IsKeyDown(imgui_compat::Key_KeypadEnter) ||
           imgui_compat::IsKeyDown(ImGuiKey_Space) || pad_held(in, SDL_CONTROLLER_BUTTON_A);
}
bool cancel_down(const RuntimeUiInput *in) {
    return imgui_compat::IsKeyDown(ImGuiKey_Escape) ||
           imgui_compat::IsKeyDown(ImGuiKey_Backspace) || pad_held(in, SDL_CONTROLLER_BUTTON_B);
}
bool accept_pressed(const RuntimeUiInput *in) {
    return imgui_compat::IsNamedKeyPressed(ImGuiKey_Enter, false) ||
           imgui_compat::IsNamedKeyPressed(imgui_compat::Key_KeypadEnter, false) ||
           imgui_compat::IsNamedKeyPressed(ImGuiKey_Space, false) ||
           pad_pressed(in, SDL_CONTROLLER_BUTTON_A);
}
bool cancel_pressed(const RuntimeUiInput *in) {
    return imgui_compat::IsNamedKeyPressed(ImGuiKey_Escape, false) ||
           imgui_compat::IsNamedKeyPressed(ImGuiKey_Backspace, false) ||
           pad_pressed(in, SDL_CONTROLLER_BUTTON_B);
}

// The input-held latch: keys count once every accept and cancel key is up.
bool picker_keys_live(RuntimeMenuPicker *p, const RuntimeUiInput *in) {
    // While the latch is set, the key press that opened the picker could still be down and would
    // otherwise accept or cancel it straight away. The latch drops in the first frame that finds
    // those keys up, and keys count from that same frame.
    if (p->input_held && !accept_down(in) && !cancel_down(in)) p->input_held = false;
    return !p->input_held;
}

// The pause picker's keys for this frame.
void pause_picker_keys(RuntimeMenu *m, const RuntimeUiInput *in) {
    if (!picker_keys_live(&m->picker, in)) return;
    // Accept is tested before cancel, and either one returns at once, so no movement key reaches a
    // picker that the call may just have closed.
    if (accept_pressed(in)) {
        picker_key(m, PICKER_KEY_ACCEPT);
        return;
    }
    if (cancel_pressed(in)) {
        picker_key(m, PICKER_KEY_CANCEL);
        return;
    }
    static const struct {
        ImGuiKey key;
        int button, picker;
    } moves[] = {
        {ImGuiKey_UpArrow, SDL_CONTROLLER_BUTTON_DPAD_UP, PICKER_KEY_UP},
        {ImGuiKey_DownArrow, SDL_CONTROLLER_BUTTON_DPAD_DOWN, PICKER_KEY_DOWN},
        {ImGuiKey_LeftArrow, SDL_CONTROLLER_BUTTON_DPAD_LEFT, PICKER_KEY_LEFT},
        {ImGuiKey_RightArrow, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PICKER_KEY_RIGHT},
    };
    // Moves are not exclusive: Up and Right in one frame both apply. Held arrow keys repeat, while
    // a controller button gives one step for each press.
    for (const auto &move : moves)
        if (imgui_compat::IsNamedKeyPressed(move.key, true) || pad_pressed(in, move.button))
            picker_key(m, move.picker);
}

// ---------------------------------------------------------------- pause page

void picker_row(const MenuCanvas *c, const char *label, const char *value, float y, bool focused,
                float label_x, float value_x, float value_align) {
    draw_menu_text(c, label, label_x, y, focused, 1.0f);
    menu_canvas_text(c, value, value_x, y, WHITE, value_align, 32);
}

void pause_picker_contents(RuntimeMenu *m, const MenuCanvas *c) {
    RuntimeMenuPicker &p = m->picker;
    const int s = p.shade;
    char hue[16], saturation[16], value[16];
    // The remainder turns a hue that rounds up to a full circle back to zero: 0.9995 * 360 rounds
    // to 360 and prints as 0°.
    snprintf(hue, sizeof hue, "%d°", (int)lroundf(p.hue[s] * 360) % 360);
    snprintf(saturation, sizeof saturation, "%d%%", (int)lroundf(p.saturation[s] * 100));
    snprintf(value, sizeof value, "%d%%", (int)lroundf(p.value[s] * 100));
    // The triple layout has four rows at 520, 552, 584 and 616, the first being the shade number.
    // The single colour has no such row, so its three rows compare against n + 1; focus_row 1
    // therefore means the hue in both layouts, and the picker's key handling need not know which
    // one is drawn.
    if (picker_is_triple(&p)) {
        menu_canvas_text(c, "VISTA PREVIA", 480, 232, WHITE, 0.5f, 32);
        sprite_preview_draw(m, p.item, c->draw_list, menu_canvas_point(c, 250, 282), 194 * c->scale);
        menu_canvas_color_field(c, 487, 282, 194, p.hue[s], p.saturation[s], p.value[s]);
        char shade[16];
        snprintf(shade, sizeof shade, "%d", s + 1);
        const char *labels[4] = {"TONO:", "MATIZ:", "SATURACIÓN:", "BRILLO:"};
        const char *values[4] = {shade, hue, saturation, value};
        for (int n = 0; n < 4; n++)
            picker_row(c, labels[n], values[n], 520 + 32 * n, p.focus_row == n, 567, 614, 0.0f);
    } else {
        char hex[16];
        snprintf(hex, sizeof hex, "#%06X", p.triple[0] & 0xFFFFFF);
        menu_canvas_text(c, hex, 480, 340, WHITE, 0.5f, 32);
        menu_canvas_swatch(c, 595, 340, p.triple[0]);
        const char *labels[3] = {"TONO:", "SATURACIÓN:", "BRILLO:"};
        const char *values[3] = {hue, saturation, value};
        for (int n = 0; n < 3; n++)
            picker_row(c, labels[n], values[n], 421 + 32 * n, p.focus_row == n + 1, 557, 707, 1.0f);
    }
}

// ImGui shows only the part before "##" but hashes the whole string as the identity. IsPopupOpen,
// OpenPopup and BeginPopupModal must all be given this same string.
const char PICKER_ID[] = "Colores del personaje##nubrix-runtime-color";

// Drawn in the pause page's own window rather than a modal popup: 1.86
// hides a popup in the frame it opens, which would show the bare picture
// for a frame. The picker takes the keys itself either way.
void pause_picker_draw(RuntimeMenu *m, const MenuCanvas *c, const RuntimeUiInput *in) {
    RuntimeMenuPicker &p = m->picker;
    // Comes first because both the key handling and the drawing work on hue, saturation and value
    // rather than on the stored RGB.
    picker_ensure_hsv(&p);
    pause_picker_keys(m, in);
    // The keys just handled may have accepted or cancelled, so the open flag is read again before
    // anything is drawn.
    if (!p.open) return;
    menu_canvas_panel(c, picker_is_triple(&p) ? 680 : 608);
    pause_picker_contents(m, c);
}

float pause_panel_width(const RuntimeMenu *m) {
    // The two named pages have fixed widths and are tested before the depth, since the general
    // rule would give them another width: 608 down to one level below the root, 816 deeper.
    if (strcmp(m->sub_path, "Opciones/Gráficos") == 0) return 944;
    if (strcmp(m->sub_path, "Opciones/Colores") == 0) return 680;
    return m->depth <= 1 ? 608 : 816;
}

bool is_back_row(const RuntimeMenuRow &row) {
    return row.item && is_id(row.item, "cyc.quarle.back");
}

void pause_rows_draw(RuntimeMenu *m, const MenuCanvas *c) {
    const int count = runtime_menu_row_count(m);
    // Scrolls so that six rows stay above the selection when the list allows it. With 20 rows and
    // row 10 selected, rows 4 to 17 show; with row 19 selected, first is pulled back from 13 to 6
    // so the page stays full.
    int first = m->selected - 6;
    if (first > count - PAUSE_ROWS) first = count - PAUSE_ROWS;
    // Must follow the upper clamp: a list shorter than the page makes count - PAUSE_ROWS negative,
    // and this brings it back to the first row.
    if (first < 0) first = 0;
    const int shown = count - first < PAUSE_ROWS ? count - first : PAUSE_ROWS;
    RuntimeMenuRow rows[PAUSE_ROWS];
    // A first pass measures the block so that it can be centred on y 440; its steps must match
    // those of the drawing loop below. Five rows ending in a back row at depth 1 take 4 * 32 + 38
    // = 166 units, so they run from 357 to 523.
    float height = 0;
    for (int i = 0; i < shown; i++) {
        runtime_menu_row(m, first + i, &rows[i]);
        if (i > 0) height += 32;
        if (m->depth > 0 && is_back_row(rows[i])) height += 38;
    }
    const bool graphics = strcmp(m->sub_path, "Opciones/Gráficos") == 0;
    float y = 440 - height / 2;
    for (int i = 0; i < shown; i++) {
        const RuntimeMenuRow &row = rows[i];
        if (i > 0) y += 32;
        if (m->depth > 0 && is_back_row(row)) y += 38;
        char label_buffer[TEXT_CHARS];
        const char *label = pause_label(m, row, label_buffer, sizeof label_buffer);
        // Skipped only after y has moved on, so a row without a label leaves an empty line and the
        // rows below stay where the first pass placed them.
        if (!label || !label[0]) continue;
        // A disabled row gets no arrow even when selected. A subsection row has no item to be
        // disabled and counts as enabled.
        const bool arrow = first + i == m->selected && (!row.item || runtime_menu_row_enabled(m, row.item));
        const int kind = row.item ? row.item->kind : -1;
        const bool valued = kind == MENU_ITEM_TOGGLE || kind == MENU_ITEM_SLIDER ||
                            kind == MENU_ITEM_CHOICE || kind == MENU_ITEM_COLOUR;
        if (!valued) {
            draw_menu_text(c, label, 480, y, arrow, 0.5f);
            continue;
        }
        char value[TEXT_CHARS];
        pause_value_text(m, row.item, value, sizeof value);
        // The graphics page sets labels and values in two columns, with the colour swatch just
        // right of the values. The other pages join both into one centred line.
        if (graphics) {
            char with_colon[TEXT_CHARS];
            snprintf(with_colon, sizeof with_colon, "%s:", label);
            draw_menu_text(c, with_colon, 588, y, arrow, 1.0f);
            draw_menu_text(c, value, 914, y, false, 1.0f);
            int colour = 0;
            if (kind == MENU_ITEM_COLOUR && runtime_menu_value(m, row.item, &colour))
                menu_canvas_swatch(c, 926, y, (uint32_t)colour);
        } else {
            // Label and value are translated apart, since the joined text would differ for each
            // value. The joined buffer holds two full texts of 255 characters, the ": " between
            // them and the terminator, with room to spare.
            char label_text[TEXT_CHARS], value_text[TEXT_CHARS], joined[TEXT_CHARS * 2 + 4];
            menu_translate_into(label_text, sizeof label_text, c->language, label);
            menu_translate_into(value_text, sizeof value_text, c->language, value);
            snprintf(joined, sizeof joined, "%s: %s", label_text, value_text);
            draw_menu_text(c, joined, 480, y, arrow, 0.5f);
        }
    }
}

void pause_page_draw(RuntimeMenu *m, ImVec2 pmin, ImVec2 pmax, const RuntimeUiFonts *fonts,
                     const RuntimeUiInput *in) {
    // The pause page has no list of sections to fall back to, so leaving its section means closing
    // the menu.
    if (!m->in_section) {
        runtime_menu_close(m);
        return;
    }
    const ImGuiIO &io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // The window is merely a holder for a draw list that covers the display. It takes no input,
    // focus or background, so the game picture stays visible around the panel and the selection is
    // moved by the model alone.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    // These two variables and the four colours below go straight to ImGui, past the counters of
    // pop_theme. The fixed pops at the end of the function must change together with them.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 255));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, IM_COL32(0, 0, 0, 255));
    ImGui::PushStyleColor(ImGuiCol_Border, WHITE);
    ImGui::PushStyleColor(ImGuiCol_Text, WHITE);
    ImGui::Begin("##quarle-pause", nullptr, flags);
    MenuCanvas canvas = menu_canvas_fit(pmin.x, pmin.y, pmax.x - pmin.x, pmax.y - pmin.y,
                                        ImGui::GetWindowDrawList(), fonts ? fonts->pause : nullptr,
                                        menu_language(m));
    // A canvas without a usable scale draws nothing, but the function still goes on to End and the
    // pops, which ImGui needs to balance Begin and the pushes.
    if (canvas.scale > 0) {
        if (!m->picker.open) {
            menu_canvas_panel(&canvas, pause_panel_width(m));
            pause_rows_draw(m, &canvas);
            // The model's toasts are in English: "Done" is not worth showing here, "Saved" gets
            // this page's own word, and other texts pass as they are.
            if (m->toast_frames > 0 && m->toast[0] && strcmp(m->toast, "Done") != 0)
                menu_canvas_text(&canvas, strcmp(m->toast, "Saved") == 0 ? "GUARDADO" : m->toast,
                                 480, 718, WHITE, 0.5f, 32);
        } else {
            pause_picker_draw(m, &canvas, in);
        }
    }
    ImGui::End();
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(2);
}

// ---------------------------------------------------------------- list style

struct ListLayout {
    // Lives for one list_window_draw call. The theme is a pointer to that function's argument, so
    // a ListLayout must not be kept between frames.
    float scale;
    bool touch;
    const RuntimeMenuTheme *theme;
};

ImU32 colour_u32(const ImVec4 &c) {
    return ImGui::ColorConvertFloat4ToU32(c);
}

void list_text_edit(RuntimeMenu *m, const RuntimeMenuItem *item, float width) {
    // False until the field has been drawn once for the current edit. That first frame asks for
    // the keyboard focus, and the field does not count as active yet, so the lost-focus test below
    // has to wait for the second frame. One flag is enough because only the selected row can be
    // edited.
    static bool focused_once = false;
    if (!focused_once) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    const bool entered = ImGui::InputText("##edit", m->edit, sizeof m->edit,
                                          ImGuiInputTextFlags_EnterReturnsTrue |
                                              ImGuiInputTextFlags_AutoSelectAll);
    // Enter is the one way to store the text. Escape or losing the focus ends the edit and leaves
    // the item as it was.
    if (entered) {
        runtime_menu_set_text(m, item, m->edit);
        m->editing = false;
    } else if (imgui_compat::IsNamedKeyPressed(ImGuiKey_Escape, false) ||
               (focused_once && !ImGui::IsItemActive())) {
        m->editing = false;
    }
    // Falls back to false when the edit ends, so the next one asks for the focus again.
    focused_once = m->editing;
}

void settings_list_draw(RuntimeMenu *m, const ListLayout &l) {
    const RuntimeMenuTheme &t = *l.theme;
    const int count = runtime_menu_row_count(m);
    for (int r = 0; r < count; r++) {
        RuntimeMenuRow row;
        // A subsection row activated earlier in this loop can change the rows under it, which
        // leaves count out of date; a refused row ends the loop for this frame.
        if (!runtime_menu_row(m, r, &row)) break;
        // Every row uses the same widget names, "##row", "-" and "+". The row number keeps their
        // identities apart, and each way out of the loop body must pop it.
        ImGui::PushID(r);
        const bool selected = r == m->selected;
        const RuntimeMenuItem *item = row.item;
        const bool help = item && item->help && item->help[0];
        // A row with help text is taller: 44 + 18 + 4 = 66 pixels at scale 1 against 44 without.
        const float height = (t.row_height + (help ? t.help_height + t.small_spacing : 0)) * l.scale;
        // All parts of the row are placed from this corner, because the widgets below move ImGui's
        // cursor.
        const ImVec2 start = ImGui::GetCursorScreenPos();
        const float width = ImGui::GetContentRegionAvail().x;
        if (!item) {
            if (ImGui::Selectable("##row", selected, 0, ImVec2(width, height))) {
                m->selected = r;
                runtime_menu_enter_subsection(m, row.subsection);
            }
            if (ImGui::IsItemHovered()) m->selected = r;
            char text[TEXT_CHARS];
            snprintf(text, sizeof text, "%s  >", row.subsection);
            ImGui::GetWindowDrawList()->AddText(
                ImVec2(start.x + t.inner_padding * l.scale,
                       start.y + (height - ImGui::GetFontSize()) / 2),
                colour_u32(t.colours[SLOT_TEXT]), text);
            ImGui::PopID();
            continue;
        }
        const bool enabled = runtime_menu_row_enabled(m, item);
        const bool slider = item->kind == MENU_ITEM_SLIDER;
        const float button = l.touch ? fmaxf(0.9f * t.row_height, 76) : 38;
        const float gap = l.touch ? 12 : 6;
        // Width kept free at the right end so that the value text ends left of the two slider
        // buttons. The mouse layout takes 2 * 38 + 6 + 8 = 90 pixels, touch 2 * 76 + 12 + 8 = 172.
        const float buttons = slider ? 2 * button + gap + t.item_spacing : 0;
        ImGui::BeginDisabled(!enabled);
        // The selectable covers the full row, and allowing overlap lets the slider buttons and the
        // text field, submitted later on top of it, still receive the mouse.
        const bool clicked = ImGui::Selectable("##row", selected,
                                               imgui_compat::SelectableFlags_AllowOverlap,
                                               ImVec2(width, height));
        ImGui::EndDisabled();
        if (ImGui::IsItemHovered()) m->selected = r;
        if (clicked) {
            // runtime_menu_adjust takes no row and works on the selection, so the selection must
            // be moved first. A click on a slider row just selects it; its value changes through
            // the buttons.
            m->selected = r;
            if (!slider) runtime_menu_adjust(m, +1, true, false);
        }
        ImDrawList *list = ImGui::GetWindowDrawList();
        // Centred in the row_height part alone, not in the full height, which leaves the lower
        // strip to the help text.
        const float text_y = start.y + (t.row_height * l.scale - ImGui::GetFontSize()) / 2;
        const ImVec4 label_colour =
            enabled ? t.colours[SLOT_TEXT] : with_alpha(t.colours[SLOT_DIM], 0.65f);
        list->AddText(ImVec2(start.x + t.inner_padding * l.scale, text_y), colour_u32(label_colour),
                      item->label ? item->label : "");
        const float right = start.x + width - t.inner_padding * l.scale - buttons;
        if (m->editing && selected && item->kind == MENU_ITEM_TEXT) {
            const float edit = l.touch ? fminf(fmaxf(0.42f * width, 240), 520) : 200;
            ImGui::SetCursorScreenPos(ImVec2(right - edit, text_y - 4));
            list_text_edit(m, item, edit);
        } else {
            char value[TEXT_CHARS];
            runtime_ui_value_text(m, item, value, sizeof value);
            const float value_width = ImGui::CalcTextSize(value).x;
            const ImVec4 value_colour = selected ? t.colours[SLOT_ACCENT] : label_colour;
            list->AddText(ImVec2(right - value_width, text_y), colour_u32(value_colour), value);
            // Colour rows show a swatch to the left of the value text; without a readable value
            // there is just the text.
            int colour = 0;
            if (item->kind == MENU_ITEM_COLOUR && runtime_menu_value(m, item, &colour)) {
                const float swatch = fmaxf(12, ImGui::GetFontSize());
                const ImVec2 at(right - value_width - t.item_spacing * l.scale - swatch, text_y);
                list->AddRectFilled(at, ImVec2(at.x + swatch, at.y + swatch), opaque((uint32_t)colour));
            }
        }
        if (slider) {
            // Goes back up over the selectable already drawn, to the right-hand end of the same
            // row.
            ImGui::SetCursorScreenPos(ImVec2(start.x + width - t.inner_padding * l.scale - 2 * button - gap,
                                             start.y + (t.row_height * l.scale - t.button_height) / 2));
            ImGui::BeginDisabled(!enabled);
            if (ImGui::Button("-", ImVec2(button, t.button_height))) {
                m->selected = r;
                runtime_menu_adjust(m, -1, false, false);
            }
            ImGui::SameLine(0, gap);
            if (ImGui::Button("+", ImVec2(button, t.button_height))) {
                m->selected = r;
                runtime_menu_adjust(m, +1, false, false);
            }
            ImGui::EndDisabled();
        }
        if (help)
            list->AddText(ImVec2(start.x + t.inner_padding * l.scale, start.y + t.row_height * l.scale),
                          colour_u32(t.colours[SLOT_DIM]), item->help);
        // The buttons and the text field leave the cursor in varying places, so it is set below
        // the row explicitly. The empty item after it makes ImGui count the content as reaching
        // this far, which the scroll range depends on.
        ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + height + t.small_spacing * l.scale));
        ImGui::Dummy(ImVec2(0, 0));
        ImGui::PopID();
    }
}

void sections_list_draw(RuntimeMenu *m, const ListLayout &l, bool keep_in_section) {
    for (size_t s = 0; s < m->section_count; s++) {
        const bool current = s == m->section;
        if (ImGui::Selectable(m->sections[s], current, 0, ImVec2(0, l.theme->row_height * l.scale))) {
            runtime_menu_enter_section(m, s);
        } else if (ImGui::IsItemHovered() && !current) {
            // With two panes, hovering over another section opens it at once, so the right-hand
            // pane follows the mouse. Otherwise hovering merely moves the highlight and a click is
            // needed to enter.
            if (keep_in_section && m->in_section)
                runtime_menu_enter_section(m, s);
            else
                m->section = s;
        }
    }
}

void breadcrumb_line(RuntimeMenu *m, const RuntimeMenuTheme &t, bool back_at_root) {
    // In the one-pane layout Back at the root returns to the list of sections. With two panes that
    // list is always beside the rows, so Back appears only inside a subsection.
    if (m->depth > 0 || back_at_root) {
        if (ImGui::SmallButton("< Back")) {
            if (m->depth > 0)
                runtime_menu_leave_subsection(m);
            else
                runtime_menu_leave_section(m);
        }
        ImGui::SameLine();
    }
    char crumb[TEXT_CHARS];
    // Read after the Back button has been handled, so the line already names the place just
    // returned to.
    runtime_menu_breadcrumb(m, crumb, sizeof crumb);
    ImGui::TextColored(t.colours[SLOT_ACCENT], "%s", crumb);
    ImGui::Separator();
}

// Moves a list-style picker's working colour into the item at once.
void store_working(RuntimeMenu *m) {
    // Serves both live edits and cancelling, which first puts the old colours back into the
    // working triple. A single colour lives in triple[0].
    RuntimeMenuPicker &p = m->picker;
    if (picker_is_triple(&p))
        runtime_menu_set_colours(m, p.item, p.triple);
    else
        runtime_menu_set_colour(m, p.item, p.triple[0]);
}

void list_picker_draw(RuntimeMenu *m, const RuntimeMenuTheme &t, const RuntimeUiInput *in) {
    RuntimeMenuPicker &p = m->picker;
    picker_ensure_hsv(&p);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 size(fminf(760, display.x - 24), fminf(560, display.y - 24));
    // The model's open flag drives the popup, not the other way round: while the flag is set, a
    // popup that ImGui does not have open is opened again.
    if (!ImGui::IsPopupOpen(PICKER_ID)) ImGui::OpenPopup(PICKER_ID);
    ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(size);
    // When this returns false there is no popup to end, so the function must leave without calling
    // EndPopup.
    if (!ImGui::BeginPopupModal(PICKER_ID, nullptr,
                                ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings))
        return;
    const bool triple = picker_is_triple(&p);
    ImGui::TextColored(t.colours[SLOT_ACCENT], "%s", p.item && p.item->label ? p.item->label : "Color");
    ImGui::TextWrapped("Selecciona un tono. Elige el color en la rueda y ajusta el brillo con la barra.");
    if (triple)
        for (int s = 0; s < 3; s++) {
            char name[16];
            snprintf(name, sizeof name, "Tono %d", s + 1);
            if (s > 0) ImGui::SameLine();
            if (ImGui::Button(name)) p.shade = s;
            if (p.shade == s)
                ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                                    IM_COL32(80, 194, 247, 255), 0, 0, 3);
        }
    const int s = p.shade;
    bool changed = false;
    // Keeps 120 pixels below the wheel for the brightness bar, the buttons and the closing text.
    // The wheel then takes about half the width, held between 120 and 280 pixels.
    const float free_height = ImGui::GetContentRegionAvail().y - 120;
    float wheel = fminf(0.49f * ImGui::GetContentRegionAvail().x, free_height);
    wheel = fminf(fmaxf(wheel, 120), 280);
    if (ImGui::BeginTable("##picker", 2)) {
        ImGui::TableNextColumn();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const ImVec2 centre(at.x + wheel / 2, at.y + wheel / 2);
        ImDrawList *list = ImGui::GetWindowDrawList();
        // Hue round the rim, saturation from the grey centre outwards, at
        // the shade's brightness.
        const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
        // The centre has no saturation, so it is a grey at the shade's brightness. Each slice
        // blends from it to two fully saturated rim colours, which makes saturation grow evenly
        // with the radius.
        const ImU32 middle = opaque(picker_hsv_to_rgb(0, 0, p.value[s]));
        for (int k = 0; k < WHEEL_SEGMENTS; k++) {
            const float a0 = k * 2 * PI / WHEEL_SEGMENTS, a1 = (k + 1) * 2 * PI / WHEEL_SEGMENTS;
            const ImU32 c0 = opaque(picker_hsv_to_rgb((float)k / WHEEL_SEGMENTS, 1, p.value[s]));
            const ImU32 c1 = opaque(picker_hsv_to_rgb((float)(k + 1) / WHEEL_SEGMENTS, 1, p.value[s]));
            // Reserves exactly the three indices and three vertices written below; the counts must
            // agree, as the Prim calls write into this space unchecked.
            list->PrimReserve(3, 3);
            // Taken before the vertices are written, because each PrimWriteVtx advances the list's
            // current index.
            const ImDrawIdx base = (ImDrawIdx)list->_VtxCurrentIdx;
            list->PrimWriteIdx(base);
            list->PrimWriteIdx((ImDrawIdx)(base + 1));
            list->PrimWriteIdx((ImDrawIdx)(base + 2));
            list->PrimWriteVtx(centre, white, middle);
            list->PrimWriteVtx(ImVec2(centre.x + cosf(a0) * wheel / 2, centre.y + sinf(a0) * wheel / 2),
                               white, c0);
            list->PrimWriteVtx(ImVec2(centre.x + cosf(a1) * wheel / 2, centre.y + sinf(a1) * wheel / 2),
                               white, c1);
        }
        ImGui::InvisibleButton("##wheel", ImVec2(wheel, wheel));
        if (ImGui::IsItemActive()) {
            const ImVec2 mouse = ImGui::GetIO().MousePos;
            const float dx = mouse.x - centre.x, dy = mouse.y - centre.y;
            const float radius = sqrtf(dx * dx + dy * dy);
            // The button is a square, so a press in a corner outside the circle is ignored. Once a
            // drag has begun inside, it goes on following the mouse beyond the rim, with the
            // saturation held at 1.
            if (radius <= wheel / 2 || p.dragging) {
                p.dragging = true;
                // The same angle convention as the drawing above, so the colour under the mouse is
                // the one chosen. atan2f gives -0.5 to 0.5 of a turn and negatives are shifted up:
                // straight up on the screen is -0.25, so hue 0.75; halfway to the rim gives
                // saturation 0.5.
                float hue = atan2f(dy, dx) / (2 * PI);
                if (hue < 0) hue += 1;
                p.hue[s] = hue;
                p.saturation[s] = fminf(radius / (wheel / 2), 1);
                changed = true;
            }
        } else {
            p.dragging = false;
        }
        // The bar works in whole percents. The value is written back only when the bar moves, so a
        // finer brightness is not rounded just by being shown.
        int brightness = (int)lroundf(p.value[s] * 100);
        if (ImGui::SliderInt("Brillo", &brightness, 0, 100, "%d%%")) {
            p.value[s] = brightness / 100.0f;
            changed = true;
        }
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("Vista previa del personaje");
        float preview = fmaxf(fminf(wheel - 42, 192), 32);
        // Fetched only to choose the sentence under the preview; sprite_preview_draw asks for the
        // sprite itself.
        HeroSprite probe;
        const bool has_sprite =
            m->callbacks.get_sprite && m->callbacks.get_sprite(m->user, p.item, &probe);
        sprite_preview_draw(m, p.item, ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(), preview);
        // Drawing into the draw list does not move the layout cursor, so this reserves the
        // preview's area and keeps the text below it.
        ImGui::Dummy(ImVec2(preview, preview));
        ImGui::TextWrapped("%s", has_sprite ? "La vista previa usa el sprite de tu partida."
                                            : "Entra en una partida con este personaje para ver su sprite aqui.");
        ImGui::EndTable();
    }
    // Each change goes into the item at once, so the game can show it while the picker is open.
    // That is why cancelling has to write the old colours back, and why accepting has nothing left
    // to store.
    if (changed) {
        p.triple[s] = picker_hsv_to_rgb(p.hue[s], p.saturation[s], p.value[s]);
        store_working(m);
    }
    // Called every frame so that the latch can drop. It holds back keys and controller buttons
    // only; the two buttons on screen work from the start.
    const bool live = picker_keys_live(&p, in);
    bool done = ImGui::Button("Listo", ImVec2(110, 0));
    ImGui::SameLine();
    bool cancel = ImGui::Button("Cancelar", ImVec2(110, 0));
    if (live && accept_pressed(in)) done = true;
    if (live && imgui_compat::IsNamedKeyPressed(ImGuiKey_Escape, false)) cancel = true;
    ImGui::TextUnformatted("Listo guarda el personaje. Esc cancela todos sus cambios.");
    // Cancel wins if both are asked for in one frame. A single colour is restored from its own
    // saved copy, since the triple saved at opening does not serve it.
    if (cancel) {
        memcpy(p.triple, p.triple_at_open, sizeof p.triple);
        if (!triple) p.triple[0] = p.single_at_open;
        store_working(m);
        p.open = false;
    } else if (done) {
        p.open = false;
    }
    if (!p.open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void list_window_draw(RuntimeMenu *m, const RuntimeMenuTheme &t, bool nes, bool touch,
                      const RuntimeUiInput *in) {
    const ImGuiIO &io = ImGui::GetIO();
    const ImVec2 display = io.DisplaySize;
    const float min_side = fminf(display.x, display.y);
    const bool scaled = nes && !touch;
    float s = 1;
    // The title's list grows with the window within limits: 1280 by 720 gives 1, 1920 by 1080
    // would give 1.5 but stops at 1.25, and 640 by 480 stops at 0.75.
    if (scaled) s = fminf(fmaxf(fminf(display.y / 720, display.x / 960), 0.75f), 1.25f);
    // For touch the scale follows from a wanted row height of 92 to 124 pixels. A short side of
    // 1200 gives 102, and 102 / 44 is about 2.3.
    if (touch) s = fminf(fmaxf(0.085f * min_side, 92), 124) / t.row_height;
    // The background list lies behind every ImGui window, so this darkens the game picture but not
    // the menu.
    ImGui::GetBackgroundDrawList()->AddRectFilled(
        ImVec2(0, 0), display, IM_COL32(0, 0, 0, (int)lroundf(m->dim * 255)));
    float margin = 24;
    ImVec2 maximum(780, 680);
    if (scaled) {
        margin = fminf(fmaxf(0.025f * min_side, 8), 24);
        maximum = ImVec2(900 * s, 640 * s);
    }
    // Fits the window to the display less its margins, up to the maximum. At 1280 by 720 in the
    // title's style the margin is 18 and the result is 900 by 640. Touch ignores the maximum and
    // fills the display.
    ImVec2 size(fminf(display.x - 2 * margin, maximum.x), fminf(display.y - 2 * margin, maximum.y));
    if (touch) {
        margin = fmaxf(0.025f * min_side, 20);
        size = ImVec2(display.x - 2 * margin, display.y - 2 * margin);
    }
    ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(size);
    // Stays pushed until after list_picker_draw, so the picker popup wears the same theme;
    // pop_theme at the end of the function takes it off.
    runtime_ui_push_style(t, s, touch, m->opacity);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    // Normally the model moves the selection, and ImGui's own keyboard navigation would move a
    // second focus beside it. It is allowed only while a text entry or the picker has the input.
    if (!runtime_menu_captures_input(m)) flags |= ImGuiWindowFlags_NoNav;
    const ListLayout l = {s, touch, &t};
    if (ImGui::Begin("##nubrix-runtime-ui", nullptr, flags)) {
        ImDrawList *list = ImGui::GetWindowDrawList();
        const ImVec2 wmin = ImGui::GetWindowPos();
        const ImVec2 wmax(wmin.x + ImGui::GetWindowWidth(), wmin.y + ImGui::GetWindowHeight());
        if (nes) {
            list->AddRect(ImVec2(wmin.x + 4, wmin.y + 4), ImVec2(wmax.x - 4, wmax.y - 4),
                          IM_COL32(80, 194, 247, 255), 0, 0, 2);
            for (int k = 0; k < 12; k++) {
                // Twelve marks of 7 pixels, each centred in a twelfth of the width. In a window
                // 900 wide the cells are 75 wide, so the first mark starts at 37.5 - 3.5 = 34.
                // Every third one is orange.
                const float x = wmin.x + (wmax.x - wmin.x) * (k + 0.5f) / 12 - 3.5f;
                list->AddRectFilled(ImVec2(x, wmax.y - 14), ImVec2(x + 7, wmax.y - 7),
                                    opaque(k % 3 == 2 ? 0xF0552D : 0x37A5F5));
            }
        }
        ImGui::TextColored(t.colours[SLOT_ACCENT], "%s", m->title ? m->title : "Settings");
        if (m->system_label) {
            const float label_width = ImGui::CalcTextSize(m->system_label).x;
            // The system label shares the title's line only if both fit with 24 pixels between
            // them; otherwise it is left out rather than drawn over the title.
            if (ImGui::GetContentRegionAvail().x > ImGui::CalcTextSize(m->title ? m->title : "Settings").x + label_width + 24) {
                ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - label_width);
                ImGui::TextColored(t.colours[SLOT_DIM], "%s", m->system_label);
            }
        }
        ImGui::Separator();
        // Held back from the height of the panes so that the hints, toast and resume button below
        // them are not pushed out of a window that cannot scroll.
        const float footer = ImGui::GetFrameHeightWithSpacing() * 2;
        const float content_width = ImGui::GetContentRegionAvail().x;
        const bool two_panes = content_width >= (touch ? 900 : 640 * s);
        const float content_height = ImGui::GetContentRegionAvail().y - footer;
        if (two_panes) {
            // The title's pane is 23 percent of the content, between 136 and 190 pixels times the
            // scale: a content width of 852 at scale 1 gives 196, cut to 190.
            float pane = touch ? fminf(fmaxf(0.2f * content_width, 280), 520)
                         : scaled ? fminf(fmaxf(0.23f * content_width, 136 * s), 190 * s)
                                  : 190;
            if (imgui_compat::BeginChild("##sections", ImVec2(pane, content_height), true))
                sections_list_draw(m, l, true);
            ImGui::EndChild();
            ImGui::SameLine();
            if (imgui_compat::BeginChild("##items", ImVec2(0, content_height), true)) {
                if (m->in_section) {
                    breadcrumb_line(m, t, false);
                    settings_list_draw(m, l);
                }
            }
            ImGui::EndChild();
        } else if (imgui_compat::BeginChild("##content", ImVec2(0, content_height), false)) {
            if (m->in_section) {
                breadcrumb_line(m, t, true);
                settings_list_draw(m, l);
            } else {
                sections_list_draw(m, l, false);
            }
            ImGui::EndChild();
        } else {
            // EndChild is due even when BeginChild returned false, unlike the popup in
            // list_picker_draw.
            ImGui::EndChild();
        }
        // Footer: the hints, the toast and the resume button.
        char hints[TEXT_CHARS];
        if (touch)
            snprintf(hints, sizeof hints, "Tap a section or setting");
        else if (nes)
            snprintf(hints, sizeof hints, "Esc: Reanudar");
        else
            snprintf(hints, sizeof hints, "%s  Select    %s  Back    D-pad / Arrows  Navigate",
                     m->confirm_hint ? m->confirm_hint : "Select", m->back_hint ? m->back_hint : "Back");
        ImGui::TextColored(t.colours[SLOT_DIM], "%s", hints);
        if (m->toast_frames > 0 && m->toast[0]) {
            ImGui::SameLine();
            ImGui::TextColored(t.colours[SLOT_ACCENT], "%s", m->toast);
        }
        const char *resume = nes ? "Reanudar" : "Resume";
        // ImGui's own button width, text plus padding on both sides, worked out beforehand because
        // the button has to be placed by its left edge to end at the right margin.
        float button = ImGui::CalcTextSize(resume).x + 2 * ImGui::GetStyle().FramePadding.x;
        if (touch && button < 320) button = 320;
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - button);
        if (ImGui::Button(resume, ImVec2(button, 0))) runtime_menu_close(m);
    }
    ImGui::End();
    // Comes after End, so the popup is opened and begun outside the list window and its identity
    // does not depend on that window.
    if (m->picker.open) list_picker_draw(m, t, in);
    pop_theme();
}

void notice_draw(const RuntimeMenu *m, const RuntimeMenuTheme &t) {
    if (!runtime_menu_has_notice(m)) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot of 0.5, 0 hangs the box from its top centre, so it stays centred while its width
    // follows the text.
    ImGui::SetNextWindowPos(ImVec2(display.x / 2, t.window_padding), ImGuiCond_Always, ImVec2(0.5f, 0));
    ImGui::SetNextWindowBgAlpha(m->opacity * 0.92f);
    // Pushed directly and popped below, since the notice is also drawn with the menu closed, when
    // no theme has been pushed.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, t.colours[SLOT_CHILD]);
    ImGui::PushStyleColor(ImGuiCol_Border, with_alpha(t.colours[SLOT_ACCENT], 0.85f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 2.0f);
    ImGui::Begin("##nubrix-runtime-ui-toast", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::TextColored(t.colours[SLOT_ACCENT], "%s", m->notice_title);
    ImGui::Separator();
    ImGui::TextUnformatted(m->notice_body);
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

// The only section is "Pausa": the title's own pause page.
bool pause_tree(const RuntimeMenu *m) {
    // The one section must bear exactly this name; any other tree is drawn in the list window.
    return m->section_count == 1 && strcmp(m->sections[0], "Pausa") == 0;
}

} // namespace

RuntimeMenuTheme runtime_ui_theme(const char *platform) {
    RuntimeMenuTheme t = default_theme();
    if (!platform) return t;
    for (const PlatformTint &tint : TINTS) {
        if (!prefix_nocase(platform, tint.prefix)) continue;
        // Every matching platform gets these two colours. The "nes" entry goes on to replace most
        // of the rest, and its break-off at the first match keeps later entries from tinting
        // again.
        t.colours[SLOT_ACCENT] = tint.accent;
        t.colours[SLOT_SELECTED] = tint.selected;
        // Compares the table's prefix, not the platform, so "NES" or a longer name starting with
        // it gets this palette too. runtime_ui_draw applies nes_colours on top only when the
        // platform is exactly "nes".
        if (strcmp(tint.prefix, "nes") == 0) {
            // The title's palette: dark blue ground, orange ornaments.
            t.colours[0] = rgb(0.03f, 0.03f, 0.05f);
            t.colours[1] = rgb(0.05f, 0.06f, 0.09f);
            t.colours[2] = rgb(0.06f, 0.07f, 0.11f);
            t.colours[3] = rgb(0.11f, 0.16f, 0.25f);
            t.colours[4] = rgb(0.07f, 0.10f, 0.16f);
            t.colours[7] = rgb(0.96f, 0.32f, 0.17f);
            t.colours[8] = rgb(0.65f, 0.18f, 0.10f);
            t.colours[9] = rgb(0.12f, 0.20f, 0.30f);
            t.colours[11] = rgb(1, 1, 1);
            t.colours[12] = rgb(0.73f, 0.76f, 0.81f);
            t.colours[15] = rgb(0.02f, 0.02f, 0.03f);
            t.frame_rounding = 0;
            t.window_rounding = 0;
            t.flag = 0;
        }
        break;
    }
    return t;
}

void runtime_ui_value_text(const RuntimeMenu *m, const RuntimeMenuItem *item, char *buffer,
                           size_t size) {
    if (!buffer || size == 0) return;
    const bool nes = platform_is(m, "nes");
    // These kinds have a fixed word or a text of their own, so they are answered before a number
    // is asked for; asking first could label them "Unavailable".
    switch (item->kind) {
    case MENU_ITEM_ACTION: snprintf(buffer, size, "OPEN"); return;
    case MENU_ITEM_COLOUR: snprintf(buffer, size, "Elegir"); return;
    case MENU_ITEM_COLOUR_TRIPLE: snprintf(buffer, size, "Personalizar"); return;
    case MENU_ITEM_TEXT:
        if (!runtime_menu_get_text(m, item, buffer, size) || !buffer[0])
            snprintf(buffer, size, "(not set)");
        return;
    default: break;
    }
    int value = 0;
    if (!runtime_menu_value(m, item, &value)) {
        snprintf(buffer, size, "Unavailable");
        return;
    }
    if (item->kind == MENU_ITEM_TOGGLE) {
        snprintf(buffer, size, "%s", value ? (nes ? "Sí" : "On") : (nes ? "No" : "Off"));
        return;
    }
    if (item->kind == MENU_ITEM_CHOICE) {
        // A choice whose value has no label goes on to the plain number below instead of showing
        // nothing.
        const char *label = choice_label(item, value);
        if (label) {
            snprintf(buffer, size, "%s", label);
            return;
        }
    }
    // Stored in hundredths: 150 prints as "1.50x".
    if (is_id(item, "input.gyro_sensitivity"))
        snprintf(buffer, size, "%.2fx", value / 100.0);
    else
        snprintf(buffer, size, "%d", value);
}

void runtime_ui_draw(RuntimeMenu *m, ImVec2 picture_min, ImVec2 picture_max,
                     const RuntimeUiFonts *fonts, const RuntimeUiInput *input) {
    if (!m) return;
    const ImGuiIO &io = ImGui::GetIO();
    // Converts seconds into sixtieths, so a toast lasts equally long at any frame rate: a frame of
    // 1/30 s counts as 2. It runs before the open test, so the toast also ages while just a notice
    // is showing.
    runtime_menu_tick_toast(m, io.DeltaTime * 60);
    RuntimeMenuTheme theme = runtime_ui_theme(m->platform);
    const bool nes = platform_is(m, "nes");
    if (nes) nes_colours(&theme);
    if (!m->open) {
        notice_draw(m, theme);
        return;
    }
    const bool touch = (m->style_flags & MENU_STYLE_TOUCH) != 0;
    if (nes && !touch && pause_tree(m)) {
        // The picture's rectangle within the display, or the whole display.
        ImVec2 lo(fmaxf(picture_min.x, 0), fmaxf(picture_min.y, 0));
        ImVec2 hi(fminf(picture_max.x, io.DisplaySize.x), fminf(picture_max.y, io.DisplaySize.y));
        // A window without a picture hands in an empty rectangle, and one lying outside the
        // display becomes empty after the clamping; the page then uses the whole display.
        if (hi.x <= lo.x || hi.y <= lo.y) {
            lo = ImVec2(0, 0);
            hi = io.DisplaySize;
        }
        // Pushed and popped under the same condition, so the font stack stays balanced when there
        // is no pause font. The notice comes after the pop and uses the default font.
        if (fonts && fonts->pause) ImGui::PushFont(fonts->pause);
        pause_page_draw(m, lo, hi, fonts, input);
        if (fonts && fonts->pause) ImGui::PopFont();
        notice_draw(m, theme);
        return;
    }
    list_window_draw(m, theme, nes, touch, input);
    notice_draw(m, theme);
}
