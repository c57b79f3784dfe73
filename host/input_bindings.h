// Input bindings: the eight NES buttons of two players and seven window
// shortcuts bound to keyboard keys and game-controller inputs, and the
// per-frame evaluation of keyboard and controller state into two pad bytes
// and seven shortcut flags. The names of keys and controller inputs are in
// host/binding_names.h.
//
// A binding code is one integer. Keyboard codes are SDL scancodes (0 none,
// 1..511). Controller codes are:
//   0            none
//   1..99        game-controller button index + 1 (SDL's buttons 0..20)
//   100..999     axis direction: 100 + 2 x axis index, + 1 for the positive
//                direction (SDL's axes 0..5, so 100..111 in use)
//   1000 and up  chord: 1000 + bit mask of button indices, all held together
#pragma once

#include <stdint.h>

enum {
    INPUT_PLAYERS = 2,
    NES_BUTTONS = 8, // a, b, select, start, up, down, left, right: PadBit 0x80 >> k
    SHORTCUTS = 7,
    INPUT_KEYS = 512,
    INPUT_CONTROLLERS = 8,
    PAD_BUTTONS = 21, // SDL's game-controller buttons
    PAD_AXES = 6,     // left x, left y, right x, right y, left trigger, right trigger
    INPUT_GUID_CHARS = 40,
};

// The bits of a pad byte.
enum PadBit : uint8_t {
    PAD_A = 0x80,
    PAD_B = 0x40,
    PAD_SELECT = 0x20,
    PAD_START = 0x10,
    PAD_UP = 0x08,
    PAD_DOWN = 0x04,
    PAD_LEFT = 0x02,
    PAD_RIGHT = 0x01,
};

enum { BINDING_AXIS_BASE = 100, BINDING_CHORD_BASE = 1000 };

enum ShortcutId {
    SHORTCUT_DISK = 0,
    SHORTCUT_MENU = 1,
    SHORTCUT_FAST_FORWARD = 2,
    SHORTCUT_SCREENSHOT = 3,
    SHORTCUT_FULLSCREEN = 4,
    SHORTCUT_SAVE_STATE = 5,
    SHORTCUT_LOAD_STATE = 6,
};

enum InputSource { INPUT_SOURCE_NONE = 0, INPUT_SOURCE_KEYBOARD = 1, INPUT_SOURCE_GAMEPAD = 2 };

inline int32_t binding_button_code(int button) {
    return button + 1;
}
inline int32_t binding_axis_code(int axis, bool positive) {
    return BINDING_AXIS_BASE + 2 * axis + (positive ? 1 : 0);
}
inline int32_t binding_chord_code(uint32_t mask) {
    return BINDING_CHORD_BASE + (int32_t)mask;
}

struct BindingPair {
    int32_t key; // keyboard code
    int32_t pad; // controller code
};

// The input block of the host settings (config.ini's [Input],
// [Keyboard.*] and [Gamepad.*] sections).
struct InputSettings {
    int32_t source[INPUT_PLAYERS];                // InputSource
    char device[INPUT_PLAYERS][INPUT_GUID_CHARS]; // GUID text of the wanted controller; empty: any
    int32_t deadzone[INPUT_PLAYERS];              // axis dead zone, percent
    BindingPair buttons[INPUT_PLAYERS][NES_BUTTONS];
    BindingPair shortcuts[SHORTCUTS]; // by ShortcutId
};

// One open game controller as the frame saw it.
struct ControllerState {
    uint32_t buttons; // bit b: SDL button b held (bits 0..20)
    int16_t axes[PAD_AXES];
    char guid[INPUT_GUID_CHARS];
};

// Keyboard and controller state of one frame. Controller i is entry i of the
// window's list of open controllers.
struct InputSnapshot {
    const uint8_t *keys; // key_count states by scancode, non-zero: held; may be null
    int key_count;       // at most INPUT_KEYS
    int controller_count;
    ControllerState controllers[INPUT_CONTROLLERS];
};

struct BindingResult {
    uint8_t pads[INPUT_PLAYERS];  // pad bytes: bit 7 A, 6 B, 5 Select, 4 Start, 3 Up ... 0 Right
    uint8_t shortcuts[SHORTCUTS]; // 1 while the shortcut is held
    int32_t controller[INPUT_PLAYERS]; // the controller each player reads, -1 for none
};

// Player 1 on the keyboard, player 2 on a game controller, dead zones 30 %,
// the stock keys and controller inputs and shortcut bindings; the rest 0.
void default_bindings(InputSettings *input);

// Which open controller each player reads: a player on a game controller
// with a wanted GUID takes the first free controller of that GUID (player 1
// first); player 1 on the keyboard then takes the first free controller too;
// then a player on a game controller still without one takes the first free
// controller. -1 for none.
void assign_controllers(const InputSettings *input, const InputSnapshot *snapshot,
                        int32_t out[INPUT_PLAYERS]);

// One frame's evaluation (also run for controller axis events). The menu and
// fullscreen shortcuts take what sets them away from the pads while held:
// the key, and on that controller the buttons and the axis direction. The
// other shortcuts reserve nothing. A player's left stick also acts as the
// D-pad for each direction not reserved and not bound to one of the
// player's buttons; opposite directions held together cancel. No allocation.
void evaluate_bindings(const InputSettings *input, const InputSnapshot *snapshot,
                       BindingResult *out);
