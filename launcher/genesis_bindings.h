// The genesis profile's bindings in the sections [input.p1] to [input.p4] of
// its runner's settings.ini; the rest of that file belongs to the runner and
// is kept line for line. Players and buttons from 0; button order Up, Down,
// Left, Right, A, B, C, Start, X, Y, Z, Mode.
#pragma once

enum { GENESIS_PLAYERS = 4, GENESIS_BUTTONS = 12 };

// A controller binding: kind 0 none, 1 button, 2 axis; direction -1 or +1
// for axes, 0 otherwise.
struct GenesisPadBinding {
    int kind;
    int value;
    int direction;
};

void genesis_bindings_load(const char *path);
int genesis_bindings_get_key(const char *path, int player, int button);
GenesisPadBinding genesis_bindings_get_pad(const char *path, int player, int button);
void genesis_bindings_set_key(const char *path, int player, int button, int code);
void genesis_bindings_set_pad(const char *path, int player, int button, int kind, int value,
                              int direction);
void genesis_bindings_reset_player(const char *path, int player);
void genesis_bindings_write_player(const char *path, int player);
