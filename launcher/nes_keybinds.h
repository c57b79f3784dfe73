// The nes profile's keybinds.ini: four players of eight NES buttons, the
// Zapper switches and the twelve keys of an optional 3D camera, plus two
// gamepad sections that only a game runtime reads (kept by every edit). The
// tables live for the process; every operation loads the file first when it
// has not been loaded, and every change is written at once. Players and
// actions are numbered from 0; action order up, down, left, right, a, b,
// start, select.
#pragma once

enum { NES_KEYBIND_PLAYERS = 4, NES_KEYBIND_ACTIONS = 8, NES_CAMERA_KEYS = 12 };

// Defaults, then the file: a file without some camera keys gains them, a
// missing file is written with the defaults.
void nes_keybinds_load(const char *path);
// The parser alone; false when the file does not open.
bool nes_keybinds_read(const char *path);
void nes_keybinds_write_default(const char *path);
int nes_keybinds_get_key(const char *path, int player, int action);
void nes_keybinds_set_key(const char *path, int player, int action, int code);
void nes_keybinds_reset_player(const char *path, int player);
int nes_keybinds_camera_get(const char *path, int row);
void nes_keybinds_camera_set(const char *path, int row, int code);
void nes_keybinds_camera_reset(const char *path);
void nes_keybinds_get_zapper(const char *path, bool *mouse, bool *crosshair);
void nes_keybinds_set_zapper(const char *path, bool mouse, bool crosshair);
// The names the file uses.
const char *nes_keybinds_action_name(int action);
const char *nes_keybinds_camera_name(int row);
