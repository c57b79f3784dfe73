// The host program's entry: decides how the program was started (a
// preparation without a window, the player's start without arguments with
// the data folder and the launcher, or a game module and a ROM on the
// command line) and runs the host for it; and the start-up state that the
// launcher hand-off and the game window read.
#pragma once

// argc/argv as the program received them (UTF-8). Returns the exit code.
int host_main(int argc, char **argv);

// main_run, then the exit record of the diagnostics log.
int host_run(int argc, char **argv);

// -1 when no argument is "--prepare-only"; else the preparation's exit code
// (0 done or reused, 1 failed or cancelled, 2 bad input).
int prepare_only_run(int argc, char **argv);

struct SDL_Window;

// True for the start without arguments (the data folder and the launcher,
// which shares one window with the game).
bool host_launched_without_args(void);
// Test only: as if the program had started without arguments.
void host_set_launched_without_args(bool on);

// The slot of the SDL window that the launcher and the game window share in
// the start without arguments (null: none).
SDL_Window **host_shared_window(void);

// The title-menu choice the last PLAY started with, -1 for none.
int title_start_choice(void);

// True when a complete preparation is known: found at the start, or made
// by a PLAY or an import of this run.
bool title_prepared(void);

// The ROM of the last successful PLAY (the prepared cache folder's copy),
// or null.
const char *title_rom_path(void);

// The launcher's start callback in the start without arguments: a request
// below 0 imports a ROM, 0..3 is PLAY with that title-menu choice. Returns
// a TitleStartResult; a successful PLAY has loaded the prepared game module.
int title_start_callback(int request);

// Unloads the game module and forgets the PLAY's ROM path and choice.
void host_start_reset(void);
// Test only: as if a PLAY had kept `path` (copied; null forgets it).
void host_set_title_rom_path(const char *path);
