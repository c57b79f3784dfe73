/*
 * Turns held shortcuts into single presses and maps keys and buttons to menu navigation, with
 * latches that swallow input still held from before. The functions keep nothing themselves: the
 * caller owns the latches and passes them in again each time.
 */
#include "host/window_input_rules.h"

#include <SDL.h>
#include <string.h>

void shortcut_edges_step(ShortcutLatch *latch, uint8_t flags[SHORTCUTS], bool menu_captures,
                         ShortcutEdges *out) {
    memset(out, 0, sizeof *out);
    if (menu_captures || latch->latched) {
        bool any = false;
        for (int i = 0; i < SHORTCUTS; i++) {
            any = any || flags[i];
            flags[i] = 0;
            latch->level[i] = 0;
        }
        // With a key held as the capture ends, the latch stays set. The first iteration with all
        // flags clear releases it but still yields no edge, so only a later press acts.
        latch->latched = menu_captures || any;
        return;
    }
    for (int i = 0; i < SHORTCUTS; i++) {
        const uint8_t held = flags[i] ? 1 : 0;
        // Fast-forward acts as a level, so its edge stays 0.
        if (i != SHORTCUT_FAST_FORWARD) out->edge[i] = held && !latch->level[i];
        latch->level[i] = held;
    }
    out->fast_forward = flags[SHORTCUT_FAST_FORWARD] != 0;
}

void release_latch_apply(bool *latch, uint8_t pads[INPUT_PLAYERS]) {
    if (!*latch) return;
    // Tested before the pads are cleared, or the latch would release at once.
    if (pads[0] == 0 && pads[1] == 0) *latch = false;
    pads[0] = pads[1] = 0;
}

int menu_nav_for_key(int scancode, int32_t menu_key) {
    switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_KP_ENTER: return MENU_NAV_ACCEPT;
    case SDL_SCANCODE_ESCAPE: return menu_key == SDL_SCANCODE_ESCAPE ? MENU_NAV_NONE : MENU_NAV_BACK;
    case SDL_SCANCODE_BACKSPACE: return MENU_NAV_BACK;
    case SDL_SCANCODE_UP: return MENU_NAV_UP;
    case SDL_SCANCODE_DOWN: return MENU_NAV_DOWN;
    case SDL_SCANCODE_LEFT: return MENU_NAV_LEFT;
    case SDL_SCANCODE_RIGHT: return MENU_NAV_RIGHT;
    default: return MENU_NAV_NONE;
    }
}

int menu_nav_for_button(int button, int32_t menu_pad) {
    // Comes before the switch, so a menu shortcut bound to A or B loses its accept or back role.
    if (menu_pad == binding_button_code(button)) return MENU_NAV_NONE;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return MENU_NAV_ACCEPT;
    case SDL_CONTROLLER_BUTTON_B: return MENU_NAV_BACK;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return MENU_NAV_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return MENU_NAV_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return MENU_NAV_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return MENU_NAV_RIGHT;
    default: return MENU_NAV_NONE;
    }
}
