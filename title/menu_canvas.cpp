/*
 * Draws the title menus in canvas units and turns Dear ImGui's item state into clicks, focus and
 * value steps. menu_canvas_fit sets the origin and scale, and shapes and texts reach the window
 * through menu_canvas_point. Texts are translated into a stack buffer before they are measured, so
 * widths match what is shown. A row is an invisible ImGui button with text drawn over it; the
 * button comes first because it settles the focus that the arrow shows. Apart from the text
 * observer, state lives in the caller's canvas, row and focus variables.
 */
#include "title/menu_canvas.h"

#include <float.h>
#include <math.h>
#include <stdio.h>

#include "platform/imgui_compat.h"
#include "title/menu_texts.h"

namespace {

// Buffer sizes in bytes, terminator included. menu_translate_into cuts a longer text at a whole
// character.
enum { TEXT_CHARS = 512, OPTION_CHARS = 128 };

const ImU32 WHITE = IM_COL32(255, 255, 255, 255);
const ImU32 BLACK = IM_COL32(0, 0, 0, 255);

// Takes 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0.
ImU32 opaque(uint32_t rgb) {
    return IM_COL32(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, 255);
}

ImFont *canvas_font(const MenuCanvas *canvas) {
    return canvas->font ? canvas->font : ImGui::GetFont();
}

// Whole frame-buffer pixels, so that scaled text stays sharp.
float snap(float window_coordinate, float framebuffer_scale) {
    if (framebuffer_scale <= 0) return roundf(window_coordinate);
    // At a framebuffer scale of 2, 10.3 becomes 20.6, rounds to 21 and returns as 10.5, a whole
    // pixel on the finer grid.
    return roundf(window_coordinate * framebuffer_scale) / framebuffer_scale;
}

void fill_canvas_rect(const MenuCanvas *canvas, float x0, float y0, float x1, float y1,
                      ImU32 colour) {
    canvas->draw_list->AddRectFilled(menu_canvas_point(canvas, x0, y0),
                                     menu_canvas_point(canvas, x1, y1), colour);
}

// Left and Right for an adjustable row: the arrow keys or the D-pad, with
// key repeat.
bool left_pressed() {
    return imgui_compat::IsNamedKeyPressed(ImGuiKey_LeftArrow, true) ||
           imgui_compat::IsGamepadDpadPressed(ImGuiNavInput_DpadLeft, true);
}
bool right_pressed() {
    return imgui_compat::IsNamedKeyPressed(ImGuiKey_RightArrow, true) ||
           imgui_compat::IsGamepadDpadPressed(ImGuiNavInput_DpadRight, true);
}

MenuTextObserver text_observer = nullptr;
void *text_observer_user = nullptr;

} // namespace

void menu_canvas_observe_text(MenuTextObserver observer, void *user) {
    text_observer = observer;
    text_observer_user = user;
}

MenuCanvas menu_canvas_fit(float x, float y, float width, float height, ImDrawList *draw_list,
                           ImFont *font, int language) {
    MenuCanvas canvas = {x, y, 0, draw_list, font, language};
    // The scale stays 0 here, and code that divides by the scale has to test for that.
    if (width <= 0 || height <= 0) return canvas;
    const float sx = width / MENU_CANVAS_WIDTH, sy = height / MENU_CANVAS_HEIGHT;
    // The smaller ratio makes both sides fit. A 1920 x 1080 rectangle gives 2 and 1.2, so the
    // scale is 1.2, the canvas is 1152 wide and its origin lies 384 to the right of x.
    canvas.scale = sx < sy ? sx : sy;
    canvas.origin_x = x + (width - MENU_CANVAS_WIDTH * canvas.scale) * 0.5f;
    canvas.origin_y = y + (height - MENU_CANVAS_HEIGHT * canvas.scale) * 0.5f;
    return canvas;
}

ImVec2 menu_canvas_point(const MenuCanvas *canvas, float x, float y) {
    return ImVec2(canvas->origin_x + x * canvas->scale, canvas->origin_y + y * canvas->scale);
}

float menu_canvas_text(const MenuCanvas *canvas, const char *text, float x, float y, ImU32 colour,
                       float align, float size) {
    char shown[TEXT_CHARS];
    menu_translate_into(shown, sizeof shown, canvas->language, text);
    ImFont *font = canvas_font(canvas);
    const float font_size = size * canvas->scale;
    const ImVec2 extent = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, shown);
    // The extent is in window units, so it is divided back before it is mixed with x, which is in
    // canvas units.
    const float width = canvas->scale > 0 ? extent.x / canvas->scale : 0.0f;
    // A text 200 units wide, centred (0.5) on 480, starts at 380.
    const float left = x - width * align;
    const ImVec2 fb = ImGui::GetIO().DisplayFramebufferScale;
    const ImVec2 at = menu_canvas_point(canvas, left, y);
    // Only the drawn position is snapped; the observer and the caller get the exact left edge. The
    // half height is subtracted after the conversion because extent.y is already in window units.
    canvas->draw_list->AddText(font, font_size,
                               ImVec2(snap(at.x, fb.x), snap(at.y - extent.y * 0.5f, fb.y)), colour,
                               shown);
    if (text_observer) text_observer(text_observer_user, shown, left, y, size);
    return left;
}

float menu_canvas_text_width(const MenuCanvas *canvas, const char *text, float size) {
    if (canvas->scale <= 0) return 0;
    char shown[TEXT_CHARS];
    menu_translate_into(shown, sizeof shown, canvas->language, text);
    return canvas_font(canvas)->CalcTextSizeA(size * canvas->scale, FLT_MAX, 0.0f, shown).x /
           canvas->scale;
}

void draw_menu_text(const MenuCanvas *canvas, const char *text, float x, float y, bool arrow,
                    float align) {
    // The arrow hangs on the returned left edge, so it follows the width of the translated text.
    const float left = menu_canvas_text(canvas, text, x, y, WHITE, align, 32);
    if (arrow) draw_selection_arrow(canvas, left, y);
}

void draw_selection_arrow(const MenuCanvas *canvas, float x, float y) {
    static const float widths[7] = {7, 14, 21, 28, 21, 14, 7};
    for (int i = 0; i < 7; i++) {
        const float top = y - 11.25f + 3.5f * i;
        fill_canvas_rect(canvas, x - 42, top, x - 42 + widths[i], top + 3.5f, WHITE);
    }
}

void menu_canvas_swatch(const MenuCanvas *canvas, float x, float y, uint32_t rgb) {
    fill_canvas_rect(canvas, x, y - 8, x + 16, y + 8, WHITE);
    fill_canvas_rect(canvas, x + 2, y - 6, x + 14, y + 6, opaque(rgb));
}

void menu_canvas_rect(const MenuCanvas *canvas, float x, float y, float width, float height,
                      ImU32 colour) {
    fill_canvas_rect(canvas, x, y, x + width, y + height, colour);
}

void menu_canvas_panel(const MenuCanvas *canvas, float width) {
    const float left = 480 - width * 0.5f, right = 480 + width * 0.5f;
    fill_canvas_rect(canvas, left, 146, right, 754, WHITE);
    fill_canvas_rect(canvas, left + 4, 150, right - 4, 750, BLACK);
}

void menu_canvas_color_field(const MenuCanvas *canvas, float x, float y, float size, float hue,
                             float saturation, float value) {
    ImDrawList *list = canvas->draw_list;
    float r, g, b;
    // The hue runs from 0 to 1. Full saturation and value give the colour of the square's upper
    // right corner.
    ImGui::ColorConvertHSVtoRGB(hue, 1, 1, r, g, b);
    const ImU32 pure = ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, 1));
    const ImVec2 p0 = menu_canvas_point(canvas, x, y), p1 = menu_canvas_point(canvas, x + size, y + size);
    // White to the pure hue across, then transparent to black down.
    list->AddRectFilledMultiColor(p0, p1, WHITE, pure, pure, WHITE);
    // The corners go upper left, upper right, lower right, lower left. This layer blends over the
    // first one, so it has to be drawn second.
    list->AddRectFilledMultiColor(p0, p1, IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 0), BLACK, BLACK);
    // The hue bar, red at the top through the six sectors back to red.
    const float bar = x + size + 14;
    // One quad per sector, because between neighbouring sector ends the hue's RGB changes in a
    // straight line, which is what the vertex blend draws: the first goes from red to yellow. A
    // single quad would have red at both ends and show no other hue.
    for (int i = 0; i < 6; i++) {
        float r0, g0, b0, r1, g1, b1;
        ImGui::ColorConvertHSVtoRGB(i / 6.0f, 1, 1, r0, g0, b0);
        ImGui::ColorConvertHSVtoRGB((i + 1) / 6.0f, 1, 1, r1, g1, b1);
        const ImU32 top = ImGui::ColorConvertFloat4ToU32(ImVec4(r0, g0, b0, 1));
        const ImU32 bottom = ImGui::ColorConvertFloat4ToU32(ImVec4(r1, g1, b1, 1));
        list->AddRectFilledMultiColor(menu_canvas_point(canvas, bar, y + size * i / 6),
                                      menu_canvas_point(canvas, bar + 14, y + size * (i + 1) / 6),
                                      top, top, bottom, bottom);
    }
    // Value 1 is at the top, hence 1 - value: saturation 0.25 and value 1 in a square of 200 put
    // the ring at x + 50, y.
    const ImVec2 ring = menu_canvas_point(canvas, x + saturation * size, y + (1 - value) * size);
    // The thicker black ring under the white one keeps the mark visible on light and dark colours.
    list->AddCircle(ring, 5 * canvas->scale, BLACK, 16, 3 * canvas->scale);
    list->AddCircle(ring, 5 * canvas->scale, WHITE, 16, 1.5f * canvas->scale);
}

// The label is also ImGui's ID for the button, so rows in the same ID scope need different labels.
bool menu_row_hit(MenuRow *row, const char *label, float y, bool enabled, float x0, float x1) {
    const MenuCanvas *canvas = row->canvas;
    ImGui::SetCursorScreenPos(menu_canvas_point(canvas, x0, y - 16));
    float width = (x1 - x0) * canvas->scale, height = 32 * canvas->scale;
    // A canvas of scale 0 would give an empty button, which ImGui's InvisibleButton does not
    // accept.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    ImGui::BeginDisabled(!enabled);
    bool clicked = ImGui::InvisibleButton(label, ImVec2(width, height));
    // Has to follow the button, since the focus goes to the last item. A disabled row leaves the
    // request standing for the next enabled one.
    if (enabled && row->focus_request) {
        imgui_compat::FocusLastItem();
        row->focus_request = false;
    }
    clicked = clicked || imgui_compat::LastItemEntered();
    ImGui::EndDisabled();
    row->focused = enabled && ImGui::IsItemFocused();
    // With input off the row can still hold the focus and show its arrow, but it reports no click.
    return clicked && enabled && row->input_enabled;
}

bool menu_action_row(MenuRow *row, const char *label, float y, bool enabled) {
    const bool clicked = menu_row_hit(row, label, y, enabled, 36, 924);
    draw_menu_text(row->canvas, label, 480, y, row->focused, 0.5f);
    return clicked;
}

int menu_option_row(MenuRow *row, const char *label, const char *value, float y, bool two_columns,
                    bool enabled, uint32_t swatch, float label_x, float value_x, bool adjustable) {
    const bool clicked = menu_row_hit(row, label, y, enabled, 36, 924);
    const MenuCanvas *canvas = row->canvas;
    if (two_columns) {
        draw_menu_text(canvas, label, label_x, y, row->focused, 1.0f);
        draw_menu_text(canvas, value, value_x, y, false, 1.0f);
        if (swatch) menu_canvas_swatch(canvas, value_x + 12, y, swatch);
    } else {
        // Each half translated on its own, then joined.
        char label_text[OPTION_CHARS], value_text[OPTION_CHARS], joined[2 * OPTION_CHARS + 2];
        // The table matches whole texts, so a joined label and value such as "VOLUMEN 50" would
        // find no row and stay Spanish.
        menu_translate_into(label_text, sizeof label_text, canvas->language, label);
        menu_translate_into(value_text, sizeof value_text, canvas->language, value);
        // Two halves of at most 127 bytes, the space and the terminator need 256 bytes, so joined
        // never cuts them.
        snprintf(joined, sizeof joined, "%s %s", label_text, value_text);
        draw_menu_text(canvas, joined, 480, y, row->focused, 0.5f);
    }
    if (!enabled) return 0;
    if (!adjustable || !row->input_enabled || !row->focused) return clicked ? 1 : 0;
    // The keys are read only for the focused row; otherwise one press would change every
    // adjustable row on the page.
    const bool left = left_pressed(), right = right_pressed();
    if (clicked || right) return left ? 0 : 1;
    return left ? -1 : 0;
}

int draw_menu_list(const MenuCanvas *canvas, const char *const *texts, int count, int *focus,
                   bool *focus_request, float start_y, bool gap) {
    int clicked = -1;
    // ImGui's own focus frame is made transparent, as the arrow already marks the focused row.
    ImGui::PushStyleColor(imgui_compat::Col_NavCursor, IM_COL32(0, 0, 0, 0));
    for (int i = 0; i < count; i++) {
        // The gap sets the last row apart: the fourth of four rows from 300 lies at 300 + 96 + 38
        // = 434. The drawing loop below repeats this sum and must stay equal to it, or texts and
        // buttons drift apart.
        const float y = start_y + 32 * i + (gap && i == count - 1 ? 38 : 0);
        ImGui::SetCursorScreenPos(menu_canvas_point(canvas, 36, y - 16));
        // The buttons share one label, so the index is what keeps their IDs apart.
        ImGui::PushID(i);
        const float scale = canvas->scale > 0 ? canvas->scale : 1;
        if (ImGui::InvisibleButton("##menu_row", ImVec2(888 * scale, 32 * scale)) ||
            imgui_compat::LastItemEntered())
            clicked = i;
        if (*focus_request && i == *focus) imgui_compat::FocusLastItem();
        if (ImGui::IsItemFocused()) *focus = i;
        ImGui::PopID();
    }
    ImGui::PopStyleColor();
    // A second pass, after the first has settled *focus, so that a frame in which the focus moves
    // does not draw the arrow on both the old and the new row.
    for (int i = 0; i < count; i++) {
        const float y = start_y + 32 * i + (gap && i == count - 1 ? 38 : 0);
        draw_menu_text(canvas, texts[i], 480, y, i == *focus, 0.5f);
    }
    *focus_request = false;
    return clicked;
}

bool menu_selectable(const MenuCanvas *canvas, const char *label, bool default_focus) {
    if (!canvas) return ImGui::Selectable(label, default_focus);
    // The indent leaves room for the arrow, which starts 42 units left of the text.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 50 * canvas->scale);
    char shown[TEXT_CHARS];
    menu_translate_into(shown, sizeof shown, canvas->language, label);
    const bool selected = ImGui::Selectable(shown, false);
    if (default_focus) ImGui::SetItemDefaultFocus();
    if (ImGui::IsItemFocused()) {
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        const float scale = canvas->scale > 0 ? canvas->scale : 1;
        // The same geometry with the draw list of the window that holds the selectable, so the
        // arrow is layered and clipped with that window.
        const MenuCanvas arrow = {canvas->origin_x, canvas->origin_y, canvas->scale,
                                  ImGui::GetWindowDrawList(), canvas->font, 0};
        // The item's rectangle is in window units and is turned back into canvas units. The 1 is
        // taken off because the arrow is centred one unit below the y it is given.
        draw_selection_arrow(&arrow, (min.x - canvas->origin_x) / scale,
                             ((min.y + max.y) * 0.5f - canvas->origin_y) / scale - 1);
    }
    return selected;
}
