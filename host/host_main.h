// The host program's entry: decides how the program was started and runs
// the host command line for the start with a game module and a ROM.
#pragma once

// argc/argv as the program received them (UTF-8). Returns the exit code.
int host_main(int argc, char **argv);

// main_run, then the exit record of the diagnostics log.
int host_run(int argc, char **argv);

struct SDL_Window;

// True for the start without arguments (the data folder and the launcher);
// never in this program yet.
bool host_launched_without_args(void);
// Test only: as if the program had started without arguments.
void host_set_launched_without_args(bool on);

// The slot of the SDL window that the launcher and the game window share in
// the start without arguments (null: none).
SDL_Window **host_shared_window(void);

// The title-menu choice the last PLAY started with, -1 for none.
int title_start_choice(void);
