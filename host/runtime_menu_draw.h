// Drawing the in-game menu with Dear ImGui, between the caller's NewFrame
// and Render: for the "nes" platform with the single section "Pausa" the
// title's pause page on its 960 x 900 menu canvas, otherwise a list-style
// settings window; then the colour picker, the toast and the notice. Also
// the menu themes.
#pragma once

#include <stdint.h>

#include <imgui.h>

#include "host/runtime_menu_object.h"

enum { RUNTIME_THEME_COLOURS = 17 };

// Colour slots: 0 window background, 2 child background, 3 row hover,
// 4 button, 5 selected row and button hover, 6 border, 8 active row and
// button press, 10 accent, 11 text, 12 dim text, 16 shadow.
struct RuntimeMenuTheme {
    ImVec4 colours[RUNTIME_THEME_COLOURS];
    float small_spacing;   // 4
    float item_spacing;    // 8
    float inner_padding;   // 16
    float window_padding;  // 24
    float frame_rounding;  // 6
    float window_rounding; // 14
    float row_height;      // 44
    float help_height;     // 18
    float button_height;   // 34
    float small_text;      // 13
    float border_width;    // 2.5
    int flag;              // 1 in the default theme
};

// The theme of a platform id, by its first letters in any case ("ps",
// "gba", "nds", "n64", "nes", "gbc", "gb", "ge..."); others get the default.
RuntimeMenuTheme runtime_ui_theme(const char *platform);

// What the frame's input gave that ImGui 1.86 cannot tell: the game
// controller buttons (bits of SDL's button numbers) pressed this frame and
// held now.
struct RuntimeUiInput {
    uint32_t pad_pressed;
    uint32_t pad_held;
};

// The fonts the drawing uses: the list's 17-pixel font and the pause
// page's "Quarle Pause" font (either may be null: ImGui's current font).
struct RuntimeUiFonts {
    ImFont *list;
    ImFont *pause;
};

// One frame of the menu over `picture` (window coordinates; empty: the
// whole display). Ticks the toast by the frame's time.
void runtime_ui_draw(RuntimeMenu *menu, ImVec2 picture_min, ImVec2 picture_max,
                     const RuntimeUiFonts *fonts, const RuntimeUiInput *input);

// The value text a row shows in the list (its "(5)" form): "OPEN",
// "Elegir", "Sí"/"No" ... into `buffer`.
void runtime_ui_value_text(const RuntimeMenu *menu, const RuntimeMenuItem *item, char *buffer,
                           size_t size);
