// The title menus' drawing surface: a virtual canvas of 960 x 900 units
// scaled into a rectangle of the window, with large centred upper-case texts
// (through title/menu_texts.h in the canvas language), the stepped white
// arrow before the focused row, swatches, panels, the picker's colour field
// and invisible buttons that carry keyboard and gamepad navigation. The
// title's screens and the host's pause page draw with it, on Dear ImGui.
#pragma once

#include <stdint.h>

#include <imgui.h>

constexpr float MENU_CANVAS_WIDTH = 960, MENU_CANVAS_HEIGHT = 900;

// One per frame, owned by the caller. Canvas point (u, v) is window point
// origin + (u, v) x scale.
struct MenuCanvas {
    float origin_x, origin_y;
    float scale; // window units per canvas unit
    ImDrawList *draw_list;
    ImFont *font; // null: ImGui's current font
    int language; // 0 Spanish, 1 English
};

// One per page, owned by the caller.
struct MenuRow {
    MenuCanvas *canvas;
    bool focus_request; // the next enabled row drawn takes keyboard focus (once)
    bool input_enabled; // clicks and keys count
    bool focused;       // set by the last row drawn
};

// The 960 x 900 canvas centred in a window rectangle at the largest scale
// that fits (scale 0 for an empty rectangle: draw nothing then).
MenuCanvas menu_canvas_fit(float x, float y, float width, float height, ImDrawList *draw_list,
                           ImFont *font, int language);
// A canvas point in window coordinates.
ImVec2 menu_canvas_point(const MenuCanvas *canvas, float x, float y);

// The translated text at font size `size` x scale, its left edge at
// x - width x align (0 left, 0.5 centre, 1 right), centred vertically on y.
// Returns the left edge in canvas units.
float menu_canvas_text(const MenuCanvas *canvas, const char *text, float x, float y, ImU32 colour,
                       float align, float size);
// Test seam: called with every text the canvas draws (as shown, after the
// translation), its left edge and centre line in canvas units and its size;
// null: none.
typedef void (*MenuTextObserver)(void *user, const char *text, float left, float y, float size);
void menu_canvas_observe_text(MenuTextObserver observer, void *user);

// The width in canvas units of the translated text at font size `size`.
float menu_canvas_text_width(const MenuCanvas *canvas, const char *text, float size);
// White text of size 32, with the selection arrow before it when `arrow`.
void draw_menu_text(const MenuCanvas *canvas, const char *text, float x, float y, bool arrow,
                    float align);
// Seven white bars (7 to 28 units wide, 3.5 high) ending in a point to the
// right, starting 42 units left of `x`, centred on y + 1.
void draw_selection_arrow(const MenuCanvas *canvas, float x, float y);
// A white 16-unit square centred on y, and the colour (0xRRGGBB, drawn
// opaque) as a 12-unit square inside it.
void menu_canvas_swatch(const MenuCanvas *canvas, float x, float y, uint32_t rgb);
void menu_canvas_rect(const MenuCanvas *canvas, float x, float y, float width, float height,
                      ImU32 colour);
// The pause page's panel: a white rectangle `width` wide centred on x 480,
// from y 146 to 754, black 4 units inside it.
void menu_canvas_panel(const MenuCanvas *canvas, float width);
// The picker's colour field: the saturation (left to right) and value (top
// to bottom) square of `hue` at (x, y), `size` units wide, the 14-unit hue
// bar 14 units to its right, and a ring of radius 5 at the colour.
void menu_canvas_color_field(const MenuCanvas *canvas, float x, float y, float size, float hue,
                             float saturation, float value);

// An invisible button over canvas (x0, y - 16) .. (x1, y + 16) with keyboard
// navigation. It takes keyboard focus when the row's focus request is set
// and it is enabled (the request is then used up); a disabled row is
// inactive and never takes focus. Sets the row's focused flag; true when
// clicked (or activated from the keyboard) while input is enabled.
bool menu_row_hit(MenuRow *row, const char *label, float y, bool enabled, float x0, float x1);
// A row from x 36 to 924 with its label centred on x 480; returns the click.
bool menu_action_row(MenuRow *row, const char *label, float y, bool enabled);
// A label and its value: two columns (label right-aligned at label_x, value
// right-aligned at value_x, a swatch at value_x + 12 when `swatch` is not 0)
// or one ("LABEL VALUE" centred on x 480). Returns 0 when disabled; the
// click when not adjustable, input is off or the row lacks focus; else +1
// for a click or Right (0 when Left is held too), -1 for Left.
int menu_option_row(MenuRow *row, const char *label, const char *value, float y, bool two_columns,
                    bool enabled, uint32_t swatch, float label_x, float value_x, bool adjustable);
// Rows of texts at start_y + 32 i (38 more for the last with `gap`), each an
// 888-unit invisible button, the remembered focus row focused when
// *focus_request is set (then cleared); the focused row becomes *focus.
// Returns the clicked index or -1.
int draw_menu_list(const MenuCanvas *canvas, const char *const *texts, int count, int *focus,
                   bool *focus_request, float start_y, bool gap);
// Without a canvas a plain selectable (`default_focus` is its selected
// state); with one, the translated label as a selectable indented 50 units,
// the default focus with the flag, the arrow before it while focused.
bool menu_selectable(const MenuCanvas *canvas, const char *label, bool default_focus);
