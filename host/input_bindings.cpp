/*
 * Turns one frame's keyboard and controller snapshot into two pad bytes and the shortcut flags.
 * evaluate_bindings runs the shortcuts first, because they fill the Reserved record that the
 * players' evaluation then reads to leave out inputs a reserving shortcut has taken. Controllers
 * are handed out next, and each player is then evaluated with the index received, or -1. No state
 * is kept between calls, so a result depends on nothing but the settings and the snapshot passed
 * in.
 */
#include "host/input_bindings.h"

#include <string.h>

namespace {

// The SDL scancodes and controller codes of the stock bindings.
const BindingPair stock_buttons[NES_BUTTONS] = {
    {29, 1},  // a: Z, button A
    {27, 3},  // b: X, button X
    {49, 5},  // select: Backslash, Back
    {40, 7},  // start: Return, Start
    {82, 12}, // up: Up, D-pad up
    {81, 13}, // down
    {80, 14}, // left
    {79, 15}, // right
};

// The entries must stay in ShortcutId order: evaluate_shortcuts uses the array index as the id.
const BindingPair stock_shortcuts[SHORTCUTS] = {
    {7, 10},   // disk: D, left shoulder
    {41, 11},  // menu: Escape, right shoulder
    {43, 111}, // fast_forward: Tab, right trigger
    {69, 0},   // screenshot: F12
    {68, 0},   // fullscreen: F11
    {65, 0},   // save_state: F8
    {66, 0},   // load_state: F9
};

enum { AXIS_PRESS = 16384 }; // where an axis counts as pressed for a shortcut

// What the reserving shortcuts hold on one controller.
struct Reserved {
    // Keys are shared by both players, while buttons and axes are kept per controller, so a
    // shortcut held on one controller leaves the same button on another controller working.
    uint8_t keys[INPUT_KEYS];
    uint32_t buttons[INPUT_CONTROLLERS];
    int32_t axis[INPUT_CONTROLLERS]; // one axis code, 0 for none
};

// Code 0 is never held, which is how an unbound key stays silent. A true result also proves that
// the code is below INPUT_KEYS, and callers rely on that when they index Reserved::keys with it.
bool key_held(const InputSnapshot *snapshot, int32_t code) {
    int count = snapshot->key_count < INPUT_KEYS ? snapshot->key_count : INPUT_KEYS;
    return snapshot->keys && code >= 1 && code < count && snapshot->keys[code];
}

// The button mask a controller code needs held (0 for axes and none).
uint32_t code_buttons(int32_t code) {
    // Code 12 gives 1 << 11 = 0x800. Codes 33 to 99 give 0, since shifting a 32-bit value by 32 or
    // more is undefined.
    if (code >= 1 && code < BINDING_AXIS_BASE) return code - 1 < 32 ? 1u << (code - 1) : 0;
    // Code 1003 gives mask 3, so buttons 0 and 1 must be held together.
    if (code >= BINDING_CHORD_BASE) return (uint32_t)(code - BINDING_CHORD_BASE);
    return 0;
}

bool is_axis_code(int32_t code) {
    return code >= BINDING_AXIS_BASE && code < BINDING_CHORD_BASE;
}

// Whether a controller code is held on one controller, an axis direction
// counting from `threshold` on.
bool pad_held(const ControllerState *pad, int32_t code, int threshold) {
    if (is_axis_code(code)) {
        // Code 103 gives axis 1 and is odd, so it is the positive direction; 102 is the same axis,
        // negative.
        int axis = (code - BINDING_AXIS_BASE) / 2;
        if (axis >= PAD_AXES) return false;
        int value = pad->axes[axis];
        return (code & 1) ? value >= threshold : value <= -threshold;
    }
    uint32_t mask = code_buttons(code);
    // A zero mask would equal its own masked value and count as held, so unbound codes have to be
    // refused first.
    return mask != 0 && (pad->buttons & mask) == mask;
}

int controller_count(const InputSnapshot *snapshot) {
    int count = snapshot->controller_count;
    return count < 0 ? 0 : count > INPUT_CONTROLLERS ? INPUT_CONTROLLERS : count;
}

void evaluate_shortcuts(const InputSettings *input, const InputSnapshot *snapshot,
                        BindingResult *out, Reserved *reserved) {
    const int pads = controller_count(snapshot);
    for (int id = 0; id < SHORTCUTS; id++) {
        const BindingPair &pair = input->shortcuts[id];
        const bool reserves = id == SHORTCUT_MENU || id == SHORTCUT_FULLSCREEN;
        bool held = false;
        if (key_held(snapshot, pair.key)) {
            held = true;
            if (reserves) reserved->keys[pair.key] = 1;
        }
        // The loop goes on after the first hit because each controller holding the shortcut needs
        // its own reservation.
        for (int i = 0; i < pads; i++) {
            // Shortcuts use a fixed threshold, so a player's dead zone has no effect on them.
            if (!pad_held(&snapshot->controllers[i], pair.pad, AXIS_PRESS)) continue;
            held = true;
            if (!reserves) continue;
            reserved->buttons[i] |= code_buttons(pair.pad);
            if (is_axis_code(pair.pad)) reserved->axis[i] = pair.pad;
        }
        out->shortcuts[id] = held ? 1 : 0;
    }
}

// `controller` must be -1 or an index below controller_count, as assign_controllers delivers it.
uint8_t evaluate_player(const InputSettings *input, const InputSnapshot *snapshot, int player,
                        int controller, const Reserved *reserved) {
    const int source = input->source[player];
    if (source == INPUT_SOURCE_NONE) return 0;
    int deadzone = input->deadzone[player];
    // With a dead zone of 0 the threshold would be 0, and a resting axis would count as held in
    // both directions. The default 30 gives 30 * 32767 / 100 = 9830.
    deadzone = deadzone < 5 ? 5 : deadzone > 95 ? 95 : deadzone;
    const int threshold = deadzone * 32767 / 100;
    const ControllerState *pad = controller >= 0 ? &snapshot->controllers[controller] : nullptr;
    const BindingPair *buttons = input->buttons[player];

    uint8_t bits = 0;
    for (int k = 0; k < NES_BUTTONS; k++) {
        const uint8_t bit = (uint8_t)(0x80 >> k);
        const int32_t key = buttons[k].key;
        // key_held must come first, as it checks the range of the index into reserved->keys. A
        // reserved key does not end the search: the controller binding of the same button is still
        // tried.
        if (source == INPUT_SOURCE_KEYBOARD && key_held(snapshot, key) && !reserved->keys[key]) {
            bits |= bit;
            continue;
        }
        const int32_t code = buttons[k].pad;
        if (!pad || !pad_held(pad, code, threshold)) continue;
        // One shared button is enough to drop the binding, so a chord is dropped when the shortcut
        // holds just part of it. Axis codes have mask 0 and pass on to the next test.
        if (code_buttons(code) & reserved->buttons[controller]) continue;
        if (is_axis_code(code) && code == reserved->axis[controller]) continue;
        bits |= bit;
    }

    // The left stick as the D-pad, for the directions the player has not
    // bound elsewhere.
    if (pad) {
        struct Direction {
            int32_t code;
            uint8_t bit;
        };
        const Direction directions[4] = {
            {binding_axis_code(1, false), PAD_UP},
            {binding_axis_code(1, true), PAD_DOWN},
            {binding_axis_code(0, false), PAD_LEFT},
            {binding_axis_code(0, true), PAD_RIGHT},
        };
        for (const Direction &d : directions) {
            if (d.code == reserved->axis[controller]) continue;
            bool bound = false;
            // A direction bound to a button was already decided in the loop above. Adding it here
            // as well would make the stick press both that button and the D-pad.
            for (int k = 0; k < NES_BUTTONS; k++) bound = bound || buttons[k].pad == d.code;
            if (!bound && pad_held(pad, d.code, threshold)) bits |= d.bit;
        }
    }
    const uint8_t vertical = PAD_UP | PAD_DOWN, horizontal = PAD_LEFT | PAD_RIGHT;
    // This runs after keys, buttons and stick are merged, so Up (0x08) from a key and Down (0x04)
    // from the stick also cancel, leaving neither bit.
    if ((bits & vertical) == vertical) bits &= (uint8_t)~vertical;
    if ((bits & horizontal) == horizontal) bits &= (uint8_t)~horizontal;
    return bits;
}

} // namespace

void default_bindings(InputSettings *input) {
    memset(input, 0, sizeof *input);
    input->source[0] = INPUT_SOURCE_KEYBOARD;
    input->source[1] = INPUT_SOURCE_GAMEPAD;
    for (int p = 0; p < INPUT_PLAYERS; p++) {
        input->deadzone[p] = 30;
        for (int k = 0; k < NES_BUTTONS; k++) {
            // Key code 0 leaves player 2 without keyboard bindings.
            input->buttons[p][k].key = p == 0 ? stock_buttons[k].key : 0;
            input->buttons[p][k].pad = stock_buttons[k].pad;
        }
    }
    memcpy(input->shortcuts, stock_shortcuts, sizeof stock_shortcuts);
}

void assign_controllers(const InputSettings *input, const InputSnapshot *snapshot,
                        int32_t out[INPUT_PLAYERS]) {
    out[0] = out[1] = -1;
    const int count = controller_count(snapshot);
    bool taken[INPUT_CONTROLLERS] = {};
    // Does nothing for a player who already has a controller, so the passes below can overlap. A
    // null guid accepts whichever controller is free.
    auto take_first = [&](int player, const char *guid) {
        for (int i = 0; i < count && out[player] < 0; i++) {
            if (taken[i]) continue;
            if (guid && strncmp(snapshot->controllers[i].guid, guid, INPUT_GUID_CHARS) != 0)
                continue;
            taken[i] = true;
            out[player] = i;
        }
    };
    // Wanted GUIDs are served first, or a player content with any controller could take the one
    // another player asked for.
    for (int p = 0; p < INPUT_PLAYERS; p++)
        if (input->source[p] == INPUT_SOURCE_GAMEPAD && input->device[p][0])
            take_first(p, input->device[p]);
    // The keyboard player also plays with a controller.
    if (input->source[0] == INPUT_SOURCE_KEYBOARD) take_first(0, nullptr);
    // Also the fallback for a player whose wanted GUID was not found. With the default settings
    // and one controller, player 1 has taken it by now and player 2 stays at -1.
    for (int p = 0; p < INPUT_PLAYERS; p++)
        if (input->source[p] == INPUT_SOURCE_GAMEPAD) take_first(p, nullptr);
}

void evaluate_bindings(const InputSettings *input, const InputSnapshot *snapshot,
                       BindingResult *out) {
    memset(out, 0, sizeof *out);
    Reserved reserved;
    memset(&reserved, 0, sizeof reserved);
    evaluate_shortcuts(input, snapshot, out, &reserved);
    assign_controllers(input, snapshot, out->controller);
    for (int p = 0; p < INPUT_PLAYERS; p++)
        out->pads[p] = evaluate_player(input, snapshot, p, out->controller[p], &reserved);
}
