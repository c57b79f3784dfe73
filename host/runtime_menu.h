// The in-game pause menu as the game window sees it: the host record the
// window fills for it, and the entry points the frame loop, the renderer and
// the control server call (host/runtime_menu.cpp defines them).
#pragma once

#include <stdint.h>

#include <SDL.h>

#include "host/game_extension.h"
#include "host/settings.h"

struct ModProvider;
struct RuntimeMenu;

// Filled by the game window, in this order, and copied by the menu.
struct RuntimeMenuHost {
    HostSettings *settings;
    const GameExtension *extension;
    uint8_t disk_program;
    void (*apply_display_settings)(void);
    void (*settings_changed)(void); // writes config.ini
    void (*quit)(void);             // ends the frame loop
    uint32_t (*frame)(void);        // the window frame counter
    uint64_t (*ticks)(void);        // SDL milliseconds
    const char *game_name;
    bool (*save_state)(void);
    bool (*load_state)(void);
    const ModProvider *mods; // none in this build
    const char *mods_root;
    void (*diagnostics_hook)(void);
};

// The menu for the window's renderer; false when there is none (the window
// runs without a menu then).
bool runtime_menu_create(SDL_Window *window, SDL_Renderer *renderer, const RuntimeMenuHost *host);
void runtime_menu_destroy(void);
// Every SDL event, before the window looks at it.
void runtime_menu_event(const SDL_Event *event);
// Draws the open menu and its notices over the picture.
void runtime_menu_draw(void);
bool runtime_menu_host_is_open(void);
// Open with a text entry or colour picker active: the game gets no keys,
// text or controller events then.
bool runtime_menu_host_captures_input(void);
// A navigation code (MenuNav of host/window_input_rules.h); returns it.
int runtime_menu_navigate_host(int code, bool repeat);
// Closes the open menu, or opens it at "Pausa".
void runtime_menu_toggle(void);
// The window's two status lines (null clears them).
void runtime_menu_set_notice(const char *title, const char *body);
// Refreshes the disk rows' status texts when a menu exists.
void runtime_menu_refresh(void);
// The menu object, or null.
RuntimeMenu *runtime_menu_get(void);
// Test only: the folder whose assets/fonts/ the menu's fonts come from
// (null or empty: the program's folder).
void runtime_menu_set_asset_folder(const char *folder);
