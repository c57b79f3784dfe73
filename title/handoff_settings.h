// The host settings as the launcher's settings block and back: what the
// launcher's pages and the title's menus show and change. Back in the host,
// every value is clamped or checked, so a launcher block can never put a
// value into config.ini that the host would not accept.
#pragma once

struct HostSettings;
struct LauncherConfig;

// Launcher shortcut slot i shows host shortcut map[i] (this title: 1 the
// menu, 4 fullscreen).
void settings_to_launcher_config(const HostSettings *settings, LauncherConfig *config,
                                 const int *shortcut_map, int count);
void launcher_config_to_settings(const LauncherConfig *config, HostSettings *settings,
                                 const int *shortcut_map, int count);

// The launcher's binding rows 0..7 (Up, Down, Left, Right, A, B, Start,
// Select) as the host's buttons (A, B, Select, Start, Up, Down, Left, Right).
extern const int handoff_row_button[8];
