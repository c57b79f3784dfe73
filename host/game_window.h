// The game window: an SDL2 window with its renderer, the audio device and
// the controllers, and the frame loop that runs one emulated frame per
// iteration: virtual-controller steps, the control server's poll, SDL
// events (the in-game menu sees each first), the bindings into pad bytes
// and shortcut edges, the frame, the sound drain, and presentation and
// pacing to the NES frame period.
#pragma once

#include <stdint.h>

#include <SDL.h>

#include "host/input_bindings.h"

enum {
    WINDOW_TOAST_TITLE_CHARS = 64,
    WINDOW_TOAST_BODY_CHARS = 128,
    WINDOW_STATUS_TITLE_CHARS = 64,
    WINDOW_STATUS_BODY_CHARS = 256,
    WINDOW_SHOT_PATH_CHARS = 1024,
    WINDOW_TITLE_CHARS = 256,
};

// The window's state, read by the renderer, the services, the in-game menu
// and the control server.
struct GameWindowState {
    bool running;
    bool game_over;      // run_game_window returns 4 (back to the launcher)
    bool launcher_once;  // the next settings step shows the launcher
    bool disk_program;   // the loaded program is a disk-system program
    bool menu_exists;    // runtime_menu_create succeeded
    bool shared;         // the launcher's window is reused (start without arguments)
    uint32_t frame;      // the window frame counter: the clock of every window log line
    bool screenshot_requested;
    char toast_title[WINDOW_TOAST_TITLE_CHARS];
    char toast_body[WINDOW_TOAST_BODY_CHARS];
    uint64_t toast_expiry; // SDL milliseconds
    // The status lines in force this frame, kept for the control server.
    bool status_shown;
    char status_title[WINDOW_STATUS_TITLE_CHARS];
    char status_body[WINDOW_STATUS_BODY_CHARS];
    char disk_status_title[WINDOW_STATUS_TITLE_CHARS];
    char disk_status_body[WINDOW_STATUS_BODY_CHARS];
    // Inputs the control server holds, in frames left.
    int32_t held_keys[INPUT_KEYS];
    int32_t held_pads[INPUT_PLAYERS][NES_BUTTONS];
    int32_t held_shortcuts[SHORTCUTS];
    // The control server aims the Zapper (the mouse does not).
    bool zapper_from_server;
    // The control server's pending window screenshot, taken at the next
    // present and answered to request ui_shot_id.
    bool ui_shot_pending;
    long ui_shot_id;
    char ui_shot_path[WINDOW_SHOT_PATH_CHARS];
    SDL_Window *window;
    SDL_Renderer *renderer;
    char title[WINDOW_TITLE_CHARS];
    char renderer_name[32]; // of the last window's renderer ("software", "opengl" ...)
    // Presentation timing shared with the renderer and the menu.
    bool vsync_available, vsync_active;
    int subframes, subframe_index;
    double nes_rate, screen_rate, interp_rate; // frames per second, for the FPS line
    bool uncapped;
};

// The process's one window state.
GameWindowState *game_window(void);

// Opens the window and runs the loop. `title` names the window (a path is
// cut to its file name without extension); a scale above 0 replaces
// WindowScale for this window. Returns 0 when the loop ended, 4 after a game
// over, 1 when SDL, the window, the renderer or the picture texture cannot
// be set up, 2 for --uncapped without a positive --exit-after.
int run_game_window(const char *title, int scale_override);

// The --present-out pattern and --present-every interval of the window's
// frame-sequence pictures.
void set_present_output(const char *pattern, long interval);
