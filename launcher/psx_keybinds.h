// The psx profile's keybinds.ini: five players of 24 pad inputs, a primary
// and an alternate key each (codes 513..517 are mouse buttons 1..5). A game
// runtime of that console reads and regenerates the same file, so its
// format is fixed. Players and actions from 0; slot 0 primary, 1 alternate.
#pragma once

enum { PSX_KEYBIND_PLAYERS = 5, PSX_KEYBIND_ACTIONS = 24 };

void psx_keybinds_load(const char *path);
int psx_keybinds_get(const char *path, int player, int action, int slot);
// A non-zero code equal to the other slot of the action clears that slot.
void psx_keybinds_set(const char *path, int player, int action, int slot, int code);
void psx_keybinds_reset_player(const char *path, int player);
void psx_keybinds_save(const char *path);
void psx_keybinds_write(const char *path);
