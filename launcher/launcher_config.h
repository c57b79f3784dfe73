// The launcher's settings block. The host fills it from its own settings
// before the launcher runs and reads it back afterwards; the launcher edits a
// working copy inside its context and writes that copy back when it closes.
// A plain record: copied whole, zero means "unset" for every field.
#pragma once

#include <stdint.h>

enum {
    ZEL_MAX_PLAYERS = 8,
    ZEL_BINDING_ROWS = 24,
    ZEL_SHORTCUT_SLOTS = 8,
    ZEL_NETPLAY_SESSION_BYTES = 248,
    ZEL_PATH_CHARS = 512,
    ZEL_DEVICE_ID_CHARS = 40,
    ZEL_MAX_PAKS = 4,
};

struct LauncherConfig {
    // Window and picture.
    int32_t window_scale;   // 1..8
    int32_t fullscreen;     // 0 windowed, 1 and 2 the host's two fullscreen modes
    int32_t linear_filter;  // 0/1
    int32_t sharp_fractional;
    int32_t integer_scale;
    int32_t output_method; // 0 SDL, 1 SDL software, 2 OpenGL
    int32_t ignore_aspect_ratio; // with the host's lock flag and fullscreen: aspect cycling locked
    int32_t aspect_index;        // the launcher's aspect choice (host list index or 0..2)
    int32_t window_width;        // 960, 1280, 1600, 1920
    int32_t renderer_index;
    char renderer_name[64];
    int32_t internal_scale;       // 1..4
    int32_t resolution_option_id; // id of the chosen internal-resolution option
    int32_t supersampling;        // 1..4
    int32_t antialiasing;         // 0, 2, 4, 8
    int32_t texture_filter;       // id from the host's list, or 0/1
    int32_t screen_model;
    int32_t screen_layout;
    int32_t frame_interpolation;
    int32_t present_target; // 0 display refresh, else frames per second
    int32_t affine_smoothing;
    int32_t perspective_textures;
    int32_t frame_blending;
    int32_t run_ahead; // 0..4
    int32_t scanlines;
    int32_t scanline_strength; // 1..100
    int32_t fmv_filter;        // 1..4
    int32_t skip_fmv;
    int32_t vsync_mode; // 1 on, 2 off, 3 adaptive
    int32_t render_thread;
    int32_t present_thread;
    int32_t frame_generation;
    int32_t dynamic_resolution;
    int32_t dynamic_resolution_min; // 1 native, 720, 1080, 1440
    int32_t quality_preset;         // 0 none, 1..4, 5 custom
    int32_t quality_preset_base;    // the last preset applied
    char shader_preset[ZEL_PATH_CHARS];
    int32_t hd_pack_enabled; // the HD textures switch
    char hd_pack_dir[ZEL_PATH_CHARS];

    // Sound.
    int32_t audio_enabled;
    int32_t volume; // 0..100
    int32_t sample_rate;
    int32_t hq_spu;
    char audio_device[128];
    int32_t msu1_enabled;
    char msu1_dir[ZEL_PATH_CHARS];

    // Input.
    int32_t input_source[ZEL_MAX_PLAYERS]; // 0 none, 1 keyboard, 2 gamepad
    int32_t deadzone[ZEL_MAX_PLAYERS];     // 0..100
    int32_t pad_type[ZEL_MAX_PLAYERS];
    int32_t stick_mode[ZEL_MAX_PLAYERS]; // 1 analog, 2 D-pad
    char device_id[ZEL_MAX_PLAYERS][ZEL_DEVICE_ID_CHARS];
    int32_t key_bindings[ZEL_MAX_PLAYERS][ZEL_BINDING_ROWS]; // binding_code
    int32_t pad_bindings[ZEL_MAX_PLAYERS][ZEL_BINDING_ROWS]; // binding_code
    int32_t shortcut_keys[ZEL_SHORTCUT_SLOTS];
    int32_t shortcut_pads[ZEL_SHORTCUT_SLOTS];
    int32_t keyboard_mouse; // player 1 uses keyboard and mouse
    float mouse_sensitivity;
    int32_t mouse_invert_x;
    int32_t mouse_invert_y;
    int32_t mouse_button_action[3]; // action row, -1 none
    float gyro_sensitivity;
    int32_t multitap;
    int32_t multitap_analog;
    int32_t virtual_stylus; // +1 on, -1 off
    int32_t zapper_mouse;     // host-side override: +1 on, -1 off, 0 unset
    int32_t zapper_crosshair; // the same

    // Launcher, system and media.
    int32_t skip_launcher;
    char bios_path[ZEL_PATH_CHARS];
    int32_t profile_count; // a profile-specific count, 1..16
    int32_t rewind_enabled;
    int32_t rewind_size;     // 50, 100, 150, 200
    int32_t rewind_interval; // 1, 4, 8, 12, 15, 30
    int32_t rom_patch_enabled;
    char rom_patch_path[ZEL_PATH_CHARS];
    // Results of this run's patched-ROM cache, cleared whenever the context is
    // built.
    char rom_patch_from[ZEL_PATH_CHARS];
    char patched_sha1[41];
    char patched_crc32[9];
    int32_t preferred_disc; // 1-based
    int32_t memcard_enabled[2];
    char memcard_path[2][ZEL_PATH_CHARS];
    char pak_rom_path[ZEL_MAX_PAKS][ZEL_PATH_CHARS];
    char pak_save_path[ZEL_MAX_PAKS][ZEL_PATH_CHARS];
    int32_t pak_state[ZEL_MAX_PAKS]; // 1 inserted, -1 removed, 0 inserted when a ROM path is set
    int32_t pak_kind[ZEL_MAX_PAKS];  // 0 none, 1 Transfer Pak
    char solar_country[8];
    char solar_postal_code[16];
    int32_t solar_full_sun; // 300..1200 W/m2
    int32_t solar_level;    // 0..8
    int32_t solar_fixed;
    int32_t assist_enabled;
    int32_t fast_forward_speed;

    // Netplay.
    char player_name[64];
    int32_t selected_lobby_server;
    int32_t netplay_view;
    uint8_t netplay_session[ZEL_NETPLAY_SESSION_BYTES];

    // The title's settings, in this order at the end of the record.
    int32_t show_fps;
    int32_t target_fps;     // 30, 60, 120, 180
    int32_t display_aspect; // 0..3
    int32_t music_enabled;
    int32_t music_volume; // 0..100
    int32_t language;     // 0 Spanish, 1 English
    int32_t frame_mode;   // 0..4
    int32_t frame_color;  // 0xRRGGBB
    int32_t visual_filter; // 0..4
    int32_t grid_intensity;
    int32_t scanline_intensity;
    int32_t crt_intensity;
    int32_t outlines;
    int32_t shadows;
    int32_t shadow_intensity;
    int32_t game_background_color; // 0xRRGGBB
};
