// The pure rules of the game window's input between the bindings and what
// acts on them: shortcut flags to edges with the latch that keeps a held
// shortcut from acting once the in-game menu lets go of the input, the
// release latch that keeps the pads at 0 after the menu closes, and the keys
// and buttons that navigate the open menu.
#pragma once

#include <stdint.h>

#include "host/input_bindings.h"

// The levels of the previous iteration and the latch.
struct ShortcutLatch {
    bool latched;
    uint8_t level[SHORTCUTS];
};

// What the shortcuts do this iteration: edge[i] for a press of shortcut i
// (disk, menu, screenshot, fullscreen, save_state, load_state), and
// fast_forward while it is held.
struct ShortcutEdges {
    uint8_t edge[SHORTCUTS];
    bool fast_forward;
};

// One iteration. While the menu captures input, or the latch is set, every
// flag is cleared (in `flags` too), no edge comes, and the latch stays set
// as long as the capture lasts or any flag was held; the remembered levels
// are cleared. Otherwise an edge is a flag set now and clear the iteration
// before.
void shortcut_edges_step(ShortcutLatch *latch, uint8_t flags[SHORTCUTS], bool menu_captures,
                         ShortcutEdges *out);

// The release latch after the menu closes: while set, both pads read 0; it
// clears in the first frame whose pads were both 0 already.
void release_latch_apply(bool *latch, uint8_t pads[INPUT_PLAYERS]);

// Navigation codes of the open menu.
enum MenuNav {
    MENU_NAV_NONE = -1,
    MENU_NAV_TOGGLE = 0,
    MENU_NAV_BACK = 1,
    MENU_NAV_UP = 2,
    MENU_NAV_DOWN = 3,
    MENU_NAV_LEFT = 4,
    MENU_NAV_RIGHT = 5,
    MENU_NAV_ACCEPT = 6,
};

// A key pressed while the menu is open: Return, Space and keypad Enter
// accept; Escape and Backspace go back, except that Escape does nothing
// when it is the menu shortcut's own key (`menu_key`: that key closes the
// menu through the shortcut); the arrows move.
int menu_nav_for_key(int scancode, int32_t menu_key);
// A controller button (SDL's index) pressed while the menu is open: A
// accepts, B goes back, the D-pad moves; nothing for the menu shortcut's
// own button (`menu_pad`, a controller binding code).
int menu_nav_for_button(int button, int32_t menu_pad);
