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
