// The title's bridge from the host's settings to the launcher and back; its
// entry, launcher_handoff, is in title/title_layer.h.
#pragma once

#include <stddef.h>

struct LauncherConfig;
struct LauncherDescription;

// The launcher's window as the hand-off calls it (run_window of
// launcher/launcher_run.h).
typedef int (*LauncherRunFn)(const char *window_title, LauncherConfig *config,
                             const LauncherDescription *desc, const char *base_folder,
                             const char *rom_path, char *game_path_out, size_t game_path_size);

// Test only: the hand-off calls `run` in place of the launcher's window
// (null: the window again).
void launcher_handoff_set_run(LauncherRunFn run);

// The title's credits text.
extern const char *const handoff_credits;

// The BIOS verdict callback of the description; `user` is the hand-off's
// copy of the host's BIOS sources (console/fds_bios.h), whose configured
// entry is cleared: the configured BIOS is the launcher's own row, the path
// it asks about. Returns 1 when a verdict was given, 0 without sources.
struct BiosVerdict;
int fds_bios_verdict(void *user, const char *bios_path, const char *game_path, BiosVerdict *out);
