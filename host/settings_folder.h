// Where the player's files live: config.ini and the files that follow it
// (keybinds.ini, debug.ini, the saves folder of battery saves and states).
//
// The folder is the program's own (the kit folder) when this process may
// write there; otherwise, as for an installation the player cannot write to,
// the user's state folder "$XDG_STATE_HOME/Velmorant" (default
// ~/.local/state/Velmorant), created with its parents when missing.
#pragma once

#include <stddef.h>

enum { SETTINGS_PATH_CAPACITY = 1024 };

// The settings folder, without a trailing separator. The program's folder
// is its path up to the last "/" or "\", or "." when that path cannot be read
// in 899 characters. False only when the result does not fit.
bool settings_folder(char *out, size_t capacity);

// The program's folder: its path up to the last "/" or "\", without the
// separator. False when the path cannot be read in 899 characters or the
// folder does not fit.
bool program_folder(char *out, size_t capacity);

// "<settings folder>/config.ini", in a static buffer of
// SETTINGS_PATH_CAPACITY bytes that the next call overwrites.
const char *settings_path(void);

// "<settings folder>/<name>" (keybinds.ini, debug.ini, ...). False when it
// does not fit.
bool settings_file_path(const char *name, char *out, size_t capacity);

// "<settings folder>/saves", created when missing (an existing folder is
// fine). False when it cannot be made or does not fit.
bool saves_folder(char *out, size_t capacity);

// "$XDG_STATE_HOME/Velmorant" (default ~/.local/state/Velmorant), created
// for this user alone with any missing parents. False when there is no
// state folder, it cannot be made or the path does not fit (errno says
// which).
bool user_state_folder(char *out, size_t capacity);

// Test only: the program path the settings folder is taken from (copied;
// null or empty: the running program's).
void settings_folder_set_program_path(const char *path);
