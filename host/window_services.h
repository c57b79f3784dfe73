// Small services around the game window: the save-state path and the
// shortcut and menu callbacks that save and load it with their notice,
// numbered screenshots and the renderer read-back they share with
// frame-sequence pictures and the control server, the list of open game
// controllers, synthetic key events, the immediate settings save, and the
// little callbacks the in-game menu holds.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <SDL.h>

#include "host/input_bindings.h"

enum { GAME_PATH_CHARS = 1023, STATE_PATH_CAPACITY = 1200, STATE_MESSAGE_CHARS = 256 };

// The ROM path of the current run (null or empty: none), for the state file's name.
void set_game_path(const char *path);
const char *game_path(void);

// "<settings folder>/saves/<ROM file name without its last extension>.cycstate"
// (".state" for a disk-system program; "game" without a ROM path; a name
// whose only dot is its first character is kept whole). The saves folder is
// created. Returns the length the whole path needs, as snprintf does.
int state_file_path(char *out, size_t size);

// Save or load the state file, with the notice ("STATE SAVED", "STATE NOT
// LOADED" and the reason ...) for 2.5 s and the "[cyc state]" line. After a
// load the window frame counter is the state's frame.
bool on_save_state(void);
bool on_load_state(void);
// After any state load: the window frame counter takes the state's frame
// and the title hears of the load.
void window_state_loaded(void);

// The notice shown for 2.5 s from now (body may be empty).
void show_toast(const char *title, const char *body);

// Writes the next free "cyc_shot_NNNN.png" of the current folder (created
// exclusively, so an existing file is never written over) with what the
// renderer shows now. A write that fails removes the file.
void take_screenshot(void);

// The renderer's whole output of width x height as a PNG. False with the
// reason (the read-back's or the PNG writer's) when `reason` is given.
bool screenshot_readback(const char *path, int width, int height, char *reason, size_t capacity);

// Re-opens every game controller, at most 8, printing "[cyc input]
// controller N: NAME (GUID)" for each. Index i of the list is controller i
// of the bindings.
void open_game_controllers(void);
void close_game_controllers(void);
int open_controller_count(void);
SDL_GameController *open_controller(int index);
const char *open_controller_guid(int index);

// Pushes one key event for the window, as a real key would arrive.
void inject_key(int scancode, bool down);

// Write the host settings to the window's config path now (the title's
// language change; the in-game menu's changes).
void settings_save_now(void);
void on_settings_changed(void);

// The in-game menu's callbacks: the window frame counter, SDL's
// milliseconds, and the end of the loop.
uint32_t menu_host_frame(void);
uint64_t menu_host_ticks(void);
void menu_host_quit(void);
