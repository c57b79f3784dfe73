// The control server's commands: each reads its request's fields, acts on
// the game window, the machine or the settings, and answers with one reply.
// A refused request changes nothing (but "menu" applies "open" before it
// looks at "nav"). Held inputs are counters the window counts down once a
// frame (tick_held_inputs).
#pragma once

enum {
    HOLD_DEFAULT_FRAMES = 3,
    HOLD_MAX_FRAMES = 36000,
    READ_RAM_MAX = 4096,
};

// Registers every command in the table's order (the server adds "help").
void debug_commands_register(void);
// The client went: a window screenshot it asked for is not taken.
void debug_commands_client_gone(void);

// A request's "frames": 3 when missing, held to 1..36000.
int hold_frames(const char *line);

// The input commands (host/debug_input_commands.cpp).
void debug_cmd_zapper(long id, const char *line);
void debug_cmd_key(long id, const char *line);
void debug_cmd_pad(long id, const char *line);
void debug_cmd_action(long id, const char *line);
// Forgets the virtual-controller holds (a new server).
void held_buttons_reset(void);
