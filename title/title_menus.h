// The title's own menus in the launcher's window (the host started without
// arguments): the title screens over the live preview (header, main menu,
// the mode lists, credits, the options list, the status line and the border
// around the picture) and the options pages they open (audio, controls with
// the binding grid and the system shortcuts, graphics with the two colour
// editors, language). They edit the launcher's working configuration; the
// host reads it back when the launcher ends.
#pragma once

#include <stdint.h>

#include "launcher/screen_hooks.h"
#include "title/menu_canvas.h"

struct launcher_context;

enum GameMenuPage {
    MENU_PAGE_LIST = 0,
    MENU_PAGE_AUDIO = 1,
    MENU_PAGE_CONTROLS = 2,
    MENU_PAGE_GRAPHICS = 3,
    MENU_PAGE_FRAME_COLOUR = 4,
    MENU_PAGE_BINDINGS = 5,
    MENU_PAGE_SHORTCUTS = 6,
    MENU_PAGE_BACKGROUND_COLOUR = 7,
    MENU_PAGE_LANGUAGE = 8,
};

enum TitleScreen {
    TITLE_SCREEN_MAIN = 0,
    TITLE_SCREEN_ONE_PLAYER = 1,
    TITLE_SCREEN_TWO_PLAYERS = 2,
    TITLE_SCREEN_CREDITS = 3,
};

// The title style of the launcher's input-source combo: its rows are drawn
// on this canvas (the launcher only passes it through).
struct MenuStyle {
    MenuCanvas canvas;
};

// The whole window, once a frame, in place of the launcher's pages.
void draw_game_screen(launcher_context *ctx, GameMenuState *state);

// The options page `state->options_page` (1..8) on the canvas.
void draw_options_page(launcher_context *ctx, GameMenuState *state, MenuCanvas *canvas);
// One step back from the open page (`escape`: the back was Escape or the
// pad's back button, which also drops a colour editor's edit).
void menu_options_back(launcher_context *ctx, GameMenuState *state, bool escape);
// The colour editor's working copy of `colour` (0xRRGGBB).
void menu_colour_editor_open(GameMenuState *state, uint32_t colour);

// The status line: one line centred at y 862 when it fits 890 units, else
// split at the space nearest before its middle over y 830 and 862.
void draw_menu_status(const MenuCanvas *canvas, const char *text);

// The map-all sequence of the binding grid: its step (-1 none, 0..8) and its
// player (-1 none).
struct MapAllSequence {
    int32_t step;
    int32_t player;
};
MapAllSequence *menu_map_all_sequence();

// This frame's back press: Escape, or the pad's right face button going
// down.
bool menu_back_pressed();

// Registers the title's screens, frame and filter drawing and its menu row
// with the launcher (before its window opens).
void title_menus_register();
