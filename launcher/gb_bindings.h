// The gb and gbc profiles' keyboard bindings: player 1, two keys per button,
// as "keyboard.<action>.<slot>" lines of the runner's runtime_prefs.ini;
// every other line of that file belongs to the runner and is kept. Actions
// from 0 in the order up, down, left, right, a, b, start, select.
#pragma once

enum { GB_ACTIONS = 8, GB_SLOTS = 2 };

void gb_bindings_load(const char *path);
int gb_bindings_get(const char *path, int action, int slot);
// Codes below 512 only; the code leaves every other action and slot.
void gb_bindings_set(const char *path, int action, int slot, int code);
void gb_bindings_reset(const char *path);
void gb_bindings_write(const char *path);
