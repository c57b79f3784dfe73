// The generic keybinds.ini of profiles without a format of their own: two
// players of 16 keyboard buttons in the file's row order a, b, x, y, l, r,
// start, select, up, down, left, right, l2, r2, l3, r3. The launcher edits
// 12 of them (10 for gba) through its row map.
#pragma once

enum { DEFAULT_KEYBIND_ROWS = 16 };

// The file is the folder of `path` followed by "keybinds.ini" (when that
// fits 511 characters), else "keybinds.ini". Read when it opens, else
// written with the tables.
void default_keybinds_load(const char *path);
// Player 2 uses the second table, any other player the first.
int default_keybinds_get(int player, int row);
void default_keybinds_set(int player, int row, int code);
void default_keybinds_reset_player(int player);
void default_keybinds_write();
// The file row of a launcher binding row; -1 outside the profile's rows.
int default_keybinds_file_row(bool gba, int row);
int default_keybinds_row_count(bool gba);
