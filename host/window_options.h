// The seven options of the game window, taken from the host command line.
#pragma once

enum { WINDOW_CONFIG_PATH_CHARS = 1023 };

struct WindowOptions {
    const char *virtual_pad;                   // virtual-controller script, or null
    long exit_after;                           // the window's last frame; negative: no limit
    char config[WINDOW_CONFIG_PATH_CHARS + 1]; // empty: config.ini beside the program
    long tcp;                                  // control-server port; 0 unset, negative off
    bool hidden;
    bool uncapped;
    bool pause_unfocused;
};

// Stores one option: "--virtual-pad", "--exit-after", "--config" and "--tcp"
// with their value, "--hidden", "--uncapped" and "--pause-unfocused" with an
// empty one; other names are ignored. False (nothing stored) for a number
// that is not a whole decimal or a config path longer than the record holds.
bool parse_window_option(const char *name, const char *value);
const WindowOptions *window_options(void);
// Back to the defaults.
void window_options_reset(void);
