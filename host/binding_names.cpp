/*
 * Translates bindings between their integer codes and text in both directions, and builds the
 * upper-case label shown to the player. A controller code's range says what it is: 0 is unbound,
 * codes below BINDING_AXIS_BASE are a button number plus one, then come two codes for each axis,
 * and from BINDING_CHORD_BASE on the rest of the code is a mask of buttons. SDL supplies most
 * names, and small constant tables add key aliases, short controller names and the action and
 * shortcut words. The parse and format functions must agree on these ranges, or a stored binding
 * would not read back as the same input.
 */
#include "host/binding_names.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>
#include <stdio.h>
#include <string.h>

namespace {

// The position in the table is the action index, so reordering the words would change which button
// a stored name means.
const char *const action_names[NES_BUTTONS] = {"a",  "b",    "select", "start",
                                               "up", "down", "left",   "right"};
const char *const shortcut_names[SHORTCUTS] = {
    "disk", "menu", "fast_forward", "screenshot", "fullscreen", "save_state", "load_state"};
const char *const shortcut_labels[SHORTCUTS] = {"Disco (mostrar / cambiar cara)",
                                                "Menú",
                                                "Avance rápido (mantener)",
                                                "Captura de pantalla",
                                                "Pantalla completa",
                                                "Guardar estado",
                                                "Cargar estado"};

struct KeyAlias {
    const char *name;
    int32_t code;
};
// The numbers are SDL scancodes, for instance 40 for Return and 225 for the left Shift key.
const KeyAlias key_aliases[] = {{"enter", 40},   {"esc", 41},    {"lshift", 225},
                                {"rshift", 229}, {"lctrl", 224}, {"rctrl", 228}};

// Short controller names in labels, by controller code.
struct ShortName {
    // A code as stored in BindingPair.pad, so buttons are one above SDL's number: 10 is SDL button
    // 9, the left shoulder. The triggers' odd codes are their "+" directions.
    int32_t code;
    const char *name;
};
const ShortName short_names[] = {{10, "LB"},   {11, "RB"},   {8, "L3"},   {9, "R3"},  {5, "BACK"},
                                 {7, "START"}, {6, "GUIDE"}, {109, "LT"}, {111, "RT"}};

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

const char *skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// Bounded appending: the text is cut to fit, always terminated.
void append(char *out, size_t size, size_t *length, const char *text) {
    while (*text && *length + 1 < size) out[(*length)++] = *text++;
    // The loop stops one short of size to leave room for the terminator; with size 0 nothing is
    // written at all.
    if (size) out[*length < size ? *length : size - 1] = 0;
}

const char *button_name(int button) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return nullptr;
    return SDL_GameControllerGetStringForButton((SDL_GameControllerButton)button);
}

const char *axis_name(int axis) {
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return nullptr;
    return SDL_GameControllerGetStringForAxis((SDL_GameControllerAxis)axis);
}

} // namespace

bool equals_nocase(const char *a, const char *b) {
    for (; *a && *b; a++, b++)
        if (lower_ascii(*a) != lower_ascii(*b)) return false;
    // The loop ends when either string does, so this is true only if both ended: "ab" against
    // "abc" compares the terminator with "c".
    return *a == *b;
}

bool parse_key_name(const char *text, int32_t *code) {
    text = skip_blanks(text ? text : "");
    if (!*text || equals_nocase(text, "none")) {
        *code = 0;
        return true;
    }
    // SDL is asked first, so an alias counts only when SDL does not know the word.
    SDL_Scancode scancode = SDL_GetScancodeFromName(text);
    if (scancode != SDL_SCANCODE_UNKNOWN) {
        *code = (int32_t)scancode;
        return true;
    }
    for (const KeyAlias &alias : key_aliases) {
        if (equals_nocase(text, alias.name)) {
            *code = alias.code;
            return true;
        }
    }
    return false;
}

void format_key_name(int32_t code, char *out, size_t size) {
    const char *name =
        code >= 1 && code < SDL_NUM_SCANCODES ? SDL_GetScancodeName((SDL_Scancode)code) : nullptr;
    snprintf(out, size, "%s", name && name[0] ? name : "None");
}

bool parse_pad_input(const char *text, int32_t *code) {
    char name[128];
    size_t length = 0;
    for (const char *p = skip_blanks(text ? text : ""); *p && *p != ',' && length < 127; p++)
        name[length++] = lower_ascii(*p);
    while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\t')) length--;
    // At most 127 characters were copied into the 128 bytes, so the terminator has room.
    name[length] = 0;
    if (length == 0 || strcmp(name, "none") == 0) {
        *code = 0;
        return true;
    }
    // "+" both joins chords and marks an axis direction, so the last character decides before any
    // splitting: "lefttrigger+" is an axis, "a+b" is a chord.
    const char last = name[length - 1];
    if (last == '+' || last == '-') {
        name[length - 1] = 0;
        SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
        if (axis == SDL_CONTROLLER_AXIS_INVALID || !name[0]) return false;
        *code = binding_axis_code((int)axis, last == '+');
        return true;
    }
    uint32_t mask = 0;
    for (char *part = name;;) {
        char *plus = strchr(part, '+');
        if (plus) *plus = 0;
        SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(part);
        if (button == SDL_CONTROLLER_BUTTON_INVALID || !part[0]) return false;
        // A repeated button sets the same bit again, so "a+a" ends up as the plain button.
        mask |= 1u << (int)button;
        if (!plus) break;
        part = plus + 1;
    }
    // Clearing the lowest set bit leaves 0 only for a single button: for a alone 1 & 0 is 0, for
    // a+b 3 & 2 is 2. The mask is never 0 here, which the bit search below relies on to end.
    if ((mask & (mask - 1)) == 0) {
        int button = 0;
        while (!(mask & (1u << button))) button++;
        *code = binding_button_code(button);
    } else {
        *code = binding_chord_code(mask);
    }
    return true;
}

void format_pad_input(int32_t code, char *out, size_t size) {
    size_t length = 0;
    if (size) out[0] = 0;
    if (code >= 1 && code < BINDING_AXIS_BASE) {
        append(out, size, &length, button_name(code - 1) ? button_name(code - 1) : "");
    } else if (code >= BINDING_AXIS_BASE && code < BINDING_CHORD_BASE) {
        const char *name = axis_name((code - BINDING_AXIS_BASE) / 2);
        if (name) {
            append(out, size, &length, name);
            append(out, size, &length, (code & 1) ? "+" : "-");
        }
    } else if (code >= BINDING_CHORD_BASE) {
        // Buttons are written from the lowest bit up, so a chord entered as "b+a" comes back as
        // "a+b".
        const uint32_t mask = (uint32_t)(code - BINDING_CHORD_BASE);
        for (int b = 0; b < PAD_BUTTONS; b++) {
            if (!(mask & (1u << b))) continue;
            if (length) append(out, size, &length, "+");
            const char *name = button_name(b);
            append(out, size, &length, name && name[0] ? name : "?");
        }
    }
    if (length == 0) snprintf(out, size, "none");
}

void binding_label(const BindingPair *pair, char *out, size_t size) {
    char key[64] = "", pad[128] = "";
    if (pair->key != 0) format_key_name(pair->key, key, sizeof key);
    if (pair->pad != 0) {
        // Names are tried from shortest to longest form: the short table, then the plain button
        // name, then format_pad_input for axes, chords and codes without a name.
        for (const ShortName &s : short_names)
            if (s.code == pair->pad) snprintf(pad, sizeof pad, "%s", s.name);
        if (!pad[0] && pair->pad >= 1 && pair->pad < BINDING_AXIS_BASE &&
            button_name(pair->pad - 1))
            snprintf(pad, sizeof pad, "%s", button_name(pair->pad - 1));
        if (!pad[0]) format_pad_input(pair->pad, pad, sizeof pad);
    }
    if (key[0] && pad[0])
        snprintf(out, size, "%s / %s", key, pad);
    else
        snprintf(out, size, "%s", key[0] ? key : pad[0] ? pad : "DISK");
    // Only ASCII letters are raised, so the bytes of accented characters stay as they are. The
    // size test keeps a zero-sized buffer from being read.
    for (char *p = out; size && *p; p++)
        if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
}

const char *input_action_name(int index) {
    return index >= 0 && index < NES_BUTTONS ? action_names[index] : "";
}

const char *shortcut_name(int index) {
    return index >= 0 && index < SHORTCUTS ? shortcut_names[index] : "";
}

const char *shortcut_label(int index) {
    return index >= 0 && index < SHORTCUTS ? shortcut_labels[index] : "";
}
