// Key and controller input names through SDL's tables, with the aliases that
// hand-edited binding files use.
#include "launcher/bind_key_names.h"

#include <SDL.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "launcher/ini_text.h"

namespace {

// `name` is kept in lower case because the lookup lowers its text first; `code` is an SDL scancode
// or a mouse code from 513 up, and `full_only` hides the row from the NES form.
struct Alias {
    const char *name;
    int code;
    bool full_only;
};

const Alias kAliases[] = {
    {"enter", 40, false},  {"return", 40, false},  {"tab", 43, false},
    {"space", 44, false},  {"lshift", 225, false}, {"rshift", 229, false},
    {"lctrl", 224, false}, {"rctrl", 228, false},  {"backslash", 49, false},
    {"escape", 41, false}, {"esc", 41, false},     {"backspace", 42, false},
    {"lalt", 226, true},   {"ralt", 230, true},    {"mouse1", 513, true},
    {"mouse2", 514, true}, {"mouse3", 515, true},  {"mouse4", 516, true},
    {"mouse5", 517, true}, {"lmb", 513, true},     {"mmb", 514, true},
    {"rmb", 515, true},
};

const char *const kMouseNames[] = {"Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5"};

// SDL answers an unnamed code with an empty string; that and a code out of range both become null,
// so callers have one thing to test. Mouse codes lie above SDL_NUM_SCANCODES (512) and give null
// too.
const char *scancode_name(int code) {
    if (code <= 0 || code >= SDL_NUM_SCANCODES) return nullptr;
    const char *name = SDL_GetScancodeName((SDL_Scancode)code);
    return name && *name ? name : nullptr;
}

bool is_mouse_code(int code) {
    return code >= ZEL_MOUSE_CODE_FIRST && code <= ZEL_MOUSE_CODE_LAST;
}

} // namespace

int parse_bind_key_name(const char *text, bool nes_form) {
    if (!text || !*text) return 0;
    int code = (int)SDL_GetScancodeFromName(text);
    if (code > 0) return code;
    // Cutting at 31 characters cannot make a false match, since every alias is far shorter.
    // "enter" is no SDL name, so it misses the first lookup and gives 40 here.
    std::string lower = ini_lower(std::string_view(text).substr(0, 31));
    for (const Alias &alias : kAliases)
        if ((!nes_form || !alias.full_only) && lower == alias.name) return alias.code;
    return 0;
}

// With `mouse` off, 514 goes on to the scancode lookup and is stored as "None"; with it on, 514 -
// 513 = 1 picks "Mouse2".
const char *bind_key_file_name(int code, bool mouse) {
    if (mouse && is_mouse_code(code)) return kMouseNames[code - ZEL_MOUSE_CODE_FIRST];
    const char *name = scancode_name(code);
    return name ? name : "None";
}

const char *bind_key_label(int code) {
    if (is_mouse_code(code)) return kMouseNames[code - ZEL_MOUSE_CODE_FIRST];
    const char *name = scancode_name(code);
    return name ? name : "(unbound)";
}

const char *bind_scancode_label(int code) {
    const char *name = scancode_name(code);
    return name ? name : "(unbound)";
}

const char *bind_pad_button_name(int button) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return nullptr;
    const char *name = SDL_GameControllerGetStringForButton((SDL_GameControllerButton)button);
    return name && *name ? name : nullptr;
}

const char *bind_pad_axis_name(int axis) {
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return nullptr;
    const char *name = SDL_GameControllerGetStringForAxis((SDL_GameControllerAxis)axis);
    return name && *name ? name : nullptr;
}

// Direction 0 counts as positive. Axis 0 with direction -1 gives "leftx-"; snprintf cuts a longer
// text to `size`.
void bind_pad_axis_text(int axis, int direction, char *out, size_t size) {
    const char *name = bind_pad_axis_name(axis);
    snprintf(out, size, "%s%c", name ? name : "axis", direction < 0 ? '-' : '+');
}
