// Synthetic SDL events for the capture tests.
#pragma once

#include <SDL.h>

// Builds input events without a device, for tests that feed code SDL_Event values directly. Each
// helper zeroes the event first and fills in a few fields, so the rest, such as timestamps, read
// 0. chord_down starts from key_down, then replaces the key code that SDL derived from the
// scancode and adds the modifiers.
inline SDL_Event key_down(SDL_Scancode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = SDL_GetKeyFromScancode(key);
    e.key.repeat = repeat;
    return e;
}

// A key with its key code and modifier bits, as a chord arrives.
inline SDL_Event chord_down(SDL_Scancode key, SDL_Keycode sym, Uint16 modifiers) {
    SDL_Event e = key_down(key);
    e.key.keysym.sym = sym;
    e.key.keysym.mod = modifiers;
    return e;
}

inline SDL_Event pad_button(int instance, int button, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = instance;
    e.cbutton.button = (Uint8)button;
    return e;
}

// The cast keeps 16 bits: 40000 would arrive as -25536.
inline SDL_Event pad_axis(int instance, int axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = instance;
    e.caxis.axis = (Uint8)axis;
    e.caxis.value = (Sint16)value;
    return e;
}

inline SDL_Event mouse_button(int button, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = (Uint8)button;
    return e;
}
