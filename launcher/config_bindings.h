// config.ini's binding sections: [KeyMap] with the 18 hotkeys of every
// profile, and the snes profile's [GamepadMap] lists and [Controller.<id>]
// pad profiles. Every write goes through ini_set_key, so the host's other
// sections of the same file are never touched. The file is the config path
// given to binds_load, or "config.ini".
#pragma once

#include <stddef.h>

#include <array>
#include <string>

struct launcher_context;

enum { ZEL_GAMEPAD_MAP_POSITIONS = 12 };

typedef std::array<std::string, ZEL_GAMEPAD_MAP_POSITIONS> GamepadMapList;

// [KeyMap] names ("Fullscreen" ... "TurboToggle"), "" outside 0..17.
const char *keymap_hotkey_name(int index);
// The hotkey labels: the defaults, then config.ini's [KeyMap].
void keymap_read_labels(launcher_context *ctx);
// "Ctrl+", "Alt+", "Shift+" by the modifier bits, then SDL's key name; empty
// for key 0 or a key without a name.
void keymap_chord_text(int key, int modifiers, char *out, size_t size);

// The snes profile's [GamepadMap] lists of player 0 ("Controls") or 1
// ("ControlsP2"); other players are refused.
GamepadMapList gamepad_map_read(int player);
void gamepad_map_write(int player, const GamepadMapList &list);
// The list position of a launcher binding row (up, down, left, right, a, b,
// x, y, l, r, start, select); -1 outside 0..11.
int gamepad_map_position(int row);
// The label of a list entry ("D-Pad Up", "L1", "(unbound)" ...).
std::string gamepad_map_label(const std::string &entry);
// The 12 controller labels of a player.
void gamepad_map_refresh_labels(launcher_context *ctx, int player);
void gamepad_map_reset(int player);
// A button, the positive direction of axis 4 or 5, or kind 0 (unbound) into
// the row's position; false when the input is refused.
bool gamepad_map_set(launcher_context *ctx, int player, int row, int kind, int index,
                     int direction);
