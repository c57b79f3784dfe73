// The nes profile's keybinds.ini: four players of eight NES buttons, the
// Zapper switches and the twelve keys of an optional 3D camera.
#pragma once

void nes_keybinds_load(const char *path);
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
