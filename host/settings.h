// The host settings: the one record of the player's window, picture, sound,
// input, launcher, netplay, Zapper, disk-system and game settings that
// config.ini stores (host/settings_file.h reads and writes it). The game
// window, the in-game menu, the control server and the launcher hand-off
// read and change it.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "host/input_bindings.h"

enum {
    SETTINGS_NAME_CHARS = 64,  // PlayerName, terminator included
    SETTINGS_TEXT_CHARS = 512, // HdPackDir and Bios, terminator included
};

// Bits of HostSettings::zapper_keys_seen.
enum { ZAPPER_SEEN_MOUSE = 1, ZAPPER_SEEN_CROSSHAIR = 2 };

// Fields in config.ini's order of sections; the comment names the key.
// "bool" fields hold 0 or 1.
struct HostSettings {
    int32_t window_scale;           // [Display] WindowScale 1..8: windowed size = picture x scale
    int32_t fullscreen;             // Fullscreen: 0 windowed, 1 desktop, 2 exclusive
    int32_t integer_scale;          // IntegerScale bool
    int32_t linear_filter;          // LinearFilter bool
    int32_t show_fps;               // ShowFPS bool
    int32_t language;               // [Launcher] Language: 0 Spanish "es", 1 English "en"
    int32_t frame_mode;             // [Display] FrameMode 0..4
    uint32_t frame_color;           // FrameColor 0xRRGGBB
    int32_t visual_filter;          // VisualFilter 0..4
    int32_t display_aspect;         // DisplayAspect 0..3, for the launcher
    int32_t grid_intensity;         // GridIntensity 0..100
    int32_t scanline_intensity;     // ScanlineIntensity 0..100
    int32_t crt_intensity;          // CrtIntensity 0..100
    int32_t game_outlines;          // GameOutlines 0..1
    int32_t game_shadows;           // GameShadows 0..1
    int32_t shadow_intensity;       // ShadowIntensity 0..100
    uint32_t game_background_color; // GameBackgroundColor 0xRRGGBB
    int32_t target_fps;             // TargetFPS 30, 60, 120 or 180
    int32_t vsync;                  // VSync bool
    int32_t audio_enabled;          // [Audio] Enabled bool
    int32_t volume;                 // Volume 0..100
    int32_t music_enabled;          // MusicEnabled bool
    int32_t music_volume;           // MusicVolume 0..100
    int32_t skip_launcher;          // [Launcher] SkipLauncher bool
    char player_name[SETTINGS_NAME_CHARS]; // [Netplay] PlayerName
    int32_t view_mode;                     // [Game] ViewMode 0..2
    int32_t zapper_mouse;                  // [Zapper] Mouse bool
    int32_t zapper_crosshair;              // [Zapper] Crosshair bool
    uint32_t zapper_keys_seen;             // ZAPPER_SEEN_* of the keys read from a file
    int32_t hd_pack_enabled;               // [Display] HdPackEnabled bool
    char hd_pack_dir[SETTINGS_TEXT_CHARS]; // [Display] HdPackDir
    int8_t fds_auto_swap;                  // [FDS] AutoSwap: -1 the game's own, 0 off, 1 on
    int8_t fds_fast_load;                  // [FDS] FastLoad, the same
    char fds_bios[SETTINGS_TEXT_CHARS];    // [FDS] Bios; empty: the launcher asks
    InputSettings input;                   // [Input], [Keyboard.*], [Gamepad.*]
};

// Every field at its default, default_bindings for the input block; the
// padding is zeroed too, so two default records compare equal byte for byte.
void settings_defaults(HostSettings *settings);

// The process's one record (starts zeroed: fill it with settings_defaults
// and the settings file).
HostSettings *host_settings(void);

// The two [FDS] options as the host run takes them: AutoSwap in the low
// byte, FastLoad in the high byte, each -1 (0xFF) for the game's own setting.
uint16_t settings_fds_options(const HostSettings *settings);

// How the title keeps its own keys in config.ini's [Game] section. Both
// hooks may be null.
struct SettingsHooks {
    void *user;
    // A [Game] key the host does not know, with its value.
    void (*game_key)(void *user, const char *key, const char *value);
    // Writes the title's keys at the end of [Game] ("Key = Value\n" lines).
    void (*write)(void *user, FILE *file);
};

// The title's hooks: the game extension's config-key and config-writer
// slots (a hook is null where its slot is empty). The record is rebuilt on
// each call from the table in use.
const SettingsHooks *settings_title_hooks(void);
