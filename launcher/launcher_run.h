// The launcher's entry point: opens the window, builds the context, loads
// bindings, picks the theme, runs the UI, writes back the window size and the
// settings and returns a LauncherExitCode.
#pragma once

#include <stddef.h>

struct LauncherConfig;
struct LauncherDescription;

int run_window(const char *window_title, LauncherConfig *config, const LauncherDescription *desc,
               const char *base_folder, const char *rom_path, char *game_path_out,
               size_t game_path_size);
int netplay_launch_handoff(LauncherConfig *config, const LauncherDescription *desc,
                           const char *rom_path, char *game_path_out, size_t game_path_size,
                           int *result);
// keep 1: closing the launcher leaves SDL initialised (the game window reuses it).
void zel_platform_keep_sdl(int keep);
// The program a restart (exit code 3) is to start, empty otherwise.
const char *zel_relaunch_path();

// The exit code of a run's final action: play (1) and restart (3) give the
// launch path, else the chosen ROM path, as the game path (restart keeps
// `relaunch` for the host); anything else clears the netplay session and
// quits.
int zel_map_launch_action(int action, const char *launch_path, const char *rom_path,
                          const char *relaunch, LauncherConfig *config, char *game_path_out,
                          size_t game_path_size);

// launcher-window.ini: the launcher's size in logical units, accepted in
// 200..16384. A missing file or a bad value gives 1100 x 880.
void zel_read_window_size(const char *path, int *width, int *height);
bool zel_write_window_size(const char *path, int width, int height);
// The size file beside the description's config path (empty when there is
// none or the path does not fit).
bool zel_window_size_path(const LauncherDescription *desc, char *out, size_t size);
