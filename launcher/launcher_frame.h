// One frame of the stand-alone launcher: backdrop, header with the brand and
// title, navigation buttons, the current screen's body, the footer with the
// PLAY button, and the modal dialogs in a fixed order. In shared-window mode
// the whole frame is the title's.
#pragma once

#include <imgui.h>
#include <stddef.h>

struct launcher_context;
struct ThemePalette;
struct GameMenuState;

// Controller buttons that went down in this frame's events.
struct FrameInput {
    bool pad_face_down;
    bool pad_face_right;
    bool pad_start;
    bool dpad_up;
    bool dpad_down;
};
void zel_set_frame_input(const FrameInput &input);
const FrameInput &zel_frame_input();

void launcher_draw_frame(launcher_context *ctx, const ThemePalette *palette, float width,
                         float height, GameMenuState *state);
void launcher_draw_backdrop(const ThemePalette *palette, ImVec2 position, ImVec2 size);
void launcher_draw_dashboard(launcher_context *ctx, const ThemePalette *palette, bool dashboard);
void launcher_draw_settings(launcher_context *ctx, const ThemePalette *palette);
void launcher_draw_footer(launcher_context *ctx, const ThemePalette *palette, float height);

// Why PLAY is disabled: the hover text of the disabled button.
void zel_play_block_reason(const launcher_context *ctx, char *out, size_t size);
// Whether PLAY is enabled: the game can be played, or the chosen BIOS still
// has to go through the BIOS flow.
bool zel_play_enabled(const launcher_context *ctx);

// The screen rectangle (logical units) of a navigation button of the last
// frame, by its label before translation ("Settings", "Credits", "< Back",
// and "PLAY" for the footer's big button).
bool zel_nav_button_rect(const char *label, ImVec2 *min, ImVec2 *max);
