// The launcher window from its first frame to its last: the Dear ImGui
// context with its SDL2 and OpenGL3 back ends, the launcher's textures and
// fonts, and the loop (wait for events, route them, keep window and fonts in
// step with the settings, refresh the gamepads, draw the launch overlay, the
// title's live picture or the launcher frame, render, present) until an
// action is set or the window closes.
#pragma once

#include <stdint.h>

#include <vector>

#include "launcher/launcher_frame.h"
#include "launcher/screen_hooks.h"

union SDL_Event;
struct launcher_context;
struct PlatformWindow;
struct ThemePalette;

// Returns the final LauncherAction (1 play, 2 quit, 3 restart).
int backend_run(PlatformWindow *window, launcher_context *ctx, const ThemePalette *palette);

// The event type that asks the launcher window to close (registered with
// SDL once; 0 when SDL has no user events left).
uint32_t zel_launcher_close_event_type();

// Where each event of one batch goes.
struct EventRouteState {
    int hook_key;            // scancode given to the title's input hook, swallowed until released
    bool picture_shown;      // the live picture was shown in the previous frame
    bool gamepad_navigation; // the last input was a controller button
};
struct EventRouteSetup {
    bool shared_window;
    float ratio;      // window size / logical size
    bool job_running; // a mod job: events go to Dear ImGui only
    bool has_input_hook;
    launcher_context *ctx;
    bool (*filter)(launcher_context *ctx, const SDL_Event *event); // null: none
};
struct EventRouteResult {
    std::vector<SDL_Event> to_imgui; // coordinates already divided by the ratio
    std::vector<int> hook_types;     // (event type, scancode) pairs for the input hook
    std::vector<int> hook_scancodes;
    bool close = false;
    FrameInput pressed{};
    bool enter_or_arrow_pressed = false; // Enter, Up or Down went down
    bool mouse_seen = false;             // the last mouse position of the batch
    float mouse_x = 0, mouse_y = 0;
};
void zel_route_events(EventRouteState *state, const EventRouteSetup &setup,
                      std::vector<SDL_Event> &events, EventRouteResult *result);

// Dear ImGui 1.86 reads keys as held states once a frame, so a key that
// goes down and up within one frame (a quick tap, the automation's key
// command, two taps in a row) would be seen once or not at all. Each frame
// takes the queued events in order up to the first key event of a key this
// frame has already changed; the rest wait in `queue` for the next frame.
void zel_take_frame_events(std::vector<SDL_Event> *queue, std::vector<SDL_Event> *frame);

// Where the title's 256 x 240 picture goes in a frame buffer of the given
// size (pixels), and how it is sampled.
struct LivePictureLayout {
    PictureFit fit; // border rectangles (zero without the title's fit)
    int x, y, w, h; // the picture
    bool linear;    // linear filtering
    bool prescale;  // doubled to 512 x 480 by pixel repetition first
};
LivePictureLayout zel_live_picture_layout(int target_width, int target_height, int frame_mode,
                                          bool integer_scale, int visual_filter);
// 0x00RRGGBB pixels to RGBA bytes (alpha 255), doubled when `prescale`;
// the staging buffer only grows.
void zel_live_picture_convert(const uint32_t *picture, bool prescale, std::vector<uint8_t> *out);
