// The window run's start before the ROM is read: config.ini and its legacy
// keybinds.ini fallback, the mods notice and the hand-off to the launcher;
// and the error box of the window run's start-up failures.
#pragma once

#include <stdint.h>

// Reads the settings (the --config path, else config.ini in the settings
// folder, which becomes the window's config path), runs the launcher when
// it is due, and reports the settings in force. *rom_path (in/out) is the
// ROM to run, which the launcher may change; *fds_bios_option the
// --fds-bios value (in/out). On 0 *fds_options holds the two [FDS] option
// bytes (AutoSwap low, FastLoad high) and *bios_path the configured BIOS
// (null when empty). Returns 0 to go on, the launcher's non-zero result to
// end the run, or 2 when the mods step fails.
int load_settings_and_launch(const char **rom_path, const char **fds_bios_option,
                             uint16_t *fds_options, const char **bios_path);

// The settings file of the window run ("" until load_settings_and_launch
// chose one).
const char *window_config_path(void);

struct SDL_Window;

// Logs "error title=... text=..." and, unless the window is hidden, the
// video driver is "dummy" or "offscreen" or there is no display, shows an
// SDL error box (owned by `owner` when given). Returns whether a box was
// shown.
bool error_box(const char *title, const char *text, SDL_Window *owner = nullptr);

// The title's error message: an error box titled with the product title,
// else (no box could be shown) a line on standard error.
void title_error_message(SDL_Window *owner, const char *text);
