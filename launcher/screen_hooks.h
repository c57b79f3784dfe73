// What the launcher's frame calls of the page library above it (its
// screens, dialogs and netplay helpers) and of the title layer (its screens
// in shared-window mode, the picture's frame and filter). Both register
// their functions once; an empty slot draws nothing and does nothing.
#pragma once

#include <imgui.h>
#include <stdint.h>

#include "launcher/console_profile.h"

struct launcher_context;
struct ThemePalette;

// The title's menu state, kept by the UI back end across the frames of one
// launcher run (zeroed at its start) and handed to the title's screens. The
// title's record, in the title's own field order; it is declared here
// because the back end holds it (and reads the options page by name).
struct GameMenuState {
    int32_t title_screen; // 0 main menu, 1 and 2 the mode lists, 3 the credits
    int32_t main_focus;
    uint8_t main_focus_request;
    int32_t options_page; // 0: the options list (no page open)
    int32_t options_focus;
    uint8_t options_focus_request;
    uint8_t input_busy; // a capture ran or a popup was open in the previous frame
    int32_t edited_colour; // the colour editor's colour before the edit
    float hue;
    float saturation;
    float value;
};

// A picture fitted into a frame buffer (pixels): the outer rectangle, the
// inner one inside the border, and the border's thickness.
struct PictureFit {
    int x, y, w, h;
    int inner_x, inner_y, inner_w, inner_h;
    int thickness;
};

struct LauncherTitleHooks {
    // Draws the whole window in shared-window mode.
    void (*draw_game_screen)(launcher_context *ctx, GameMenuState *state);
    PictureFit (*fit_game_picture)(int width, int height, int picture_width, int picture_height);
    // The border around the picture (frame-buffer pixels converted by the
    // scale and the viewport position).
    void (*draw_game_border)(ImDrawList *list, ImVec2 viewport, float scale, const PictureFit *fit,
                             int style, uint32_t colour);
    // The grid, scanline or CRT overlay over the picture rectangle.
    void (*draw_game_filter_overlay)(ImDrawList *list, ImVec2 viewport, float scale, int x, int y,
                                     int w, int h, int columns, int rows, int filter,
                                     int intensity);
};
void launcher_register_title_hooks(const LauncherTitleHooks *hooks);
const LauncherTitleHooks *launcher_title_hooks();

struct LauncherScreenHooks {
    // Screens.
    LauncherPageDraw lobby_list;
    LauncherPageDraw mods_page;
    LauncherPageDraw assist_tools_page;
    LauncherPageDraw lobby_room;
    LauncherPageDraw netplay_mode;
    LauncherPageDraw sign_in;
    LauncherPageDraw lobby_room_footer;
    // Dialogs, drawn in this order after the page.
    LauncherPageDraw setup_wizard;
    LauncherPageDraw bios_switch_dialog;
    LauncherPageDraw bios_not_ready_dialog;
    LauncherPageDraw player_name_dialog;
    LauncherPageDraw network_settings_dialog;
    LauncherPageDraw host_lobby_dialog;
    LauncherPageDraw join_lobby_dialog;
    LauncherPageDraw join_direct_dialog;
    LauncherPageDraw automatch_dialog;
    LauncherPageDraw moderation_dialog;
    LauncherPageDraw report_dialog;
    // Netplay helpers.
    void (*open_player_name_dialog)(launcher_context *ctx);
    void (*netplay_connect_server)(launcher_context *ctx);
    void (*netplay_refresh_local_addresses)(launcher_context *ctx);
    void (*lobby_member_row)(launcher_context *ctx, const ThemePalette *palette,
                             const int *member_index, int seat);
    // The moderation list, loaded once when the back end starts.
    void (*moderation_load)(const char *folder);
};
void launcher_register_screen_hooks(const LauncherScreenHooks *hooks);
const LauncherScreenHooks *launcher_screen_hooks();

// Images the title draws, loaded by the back end (id 0: none).
const LauncherImage *zel_title_image();
