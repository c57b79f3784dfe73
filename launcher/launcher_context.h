// The one state record of a launcher run. `run_window` owns it for the run;
// `launcher_context_init` fills it from the description and the configuration
// before the first frame, and every accessor, page, widget and modal reads
// and changes it. A plain record of fixed-size fields: it owns no heap
// memory, and its pointers point into the description, the host or static
// data, which outlive the run.
#pragma once

#include <stdint.h>

#include "launcher/console_profile.h"
#include "launcher/gamepad_registry.h"
#include "launcher/launcher_config.h"
#include "launcher/launcher_description.h"
#include "launcher/netplay_records.h"

enum LauncherAction {
    ZEL_ACTION_NONE = 0,
    ZEL_ACTION_PLAY = 1,
    ZEL_ACTION_QUIT = 2,
    ZEL_ACTION_RESTART = 3,
};

enum LauncherScreen {
    ZEL_SCREEN_HOME = 0,
    ZEL_SCREEN_SETTINGS = 1,
    ZEL_SCREEN_CONTROLLER_CONFIG = 2,
    ZEL_SCREEN_NETPLAY_LOBBIES = 3,
    ZEL_SCREEN_MODS = 4,
    ZEL_SCREEN_ASSIST_TOOLS = 5,
    ZEL_SCREEN_CREDITS = 6,
    ZEL_SCREEN_LOBBY_ROOM = 7,
    ZEL_SCREEN_NETPLAY_MODE = 8,
    ZEL_SCREEN_SIGN_IN = 9,
};

enum LauncherExitCode {
    ZEL_EXIT_PLAY = 0,
    ZEL_EXIT_QUIT = 1,
    ZEL_EXIT_FAILURE = 2,
    ZEL_EXIT_RESTART = 3,
};

enum FileStatus {
    FILE_STATUS_NONE = 0,
    FILE_STATUS_VERIFIED = 1,
    FILE_STATUS_NOT_VERIFIED = 2,
    FILE_STATUS_WRONG_DUMP = 3,
    FILE_STATUS_NOT_RECOGNISED = 4,
    FILE_STATUS_ARCHIVE = 5,
    FILE_STATUS_UNREADABLE = 6,
};

enum PrepareJobKind {
    JOB_DISC_PREPARE = 0,
    JOB_REBUILD = 1,
    JOB_TOOLCHAIN = 2,
    JOB_PGO_OPTIMIZE = 3,
    JOB_FMV_TIMING = 4,
    JOB_BIOS_PREPARE = 5,
};

enum {
    ZEL_STATUS_CHARS = 256,
    ZEL_LABEL_CHARS = 32,
    ZEL_HOTKEYS = 18,
    ZEL_CAMERA_ACTIONS = 12,
    ZEL_MAX_DISCS = 8,
    ZEL_LOCAL_ADDRESSES = 8,
};

// What a binding capture waits for. Captured codes are binding_codes written
// into the working configuration.
struct BindingCapture {
    uint8_t active;          // a game-action or shortcut capture waits for input
    int32_t row;             // game-action row of the selected player, or shortcut row
    int32_t alternate;       // 1: the alternate column of a two-column table
    uint8_t controller_side; // 1: wants a controller input; 0: a key
    uint8_t map_all;         // a map-all sequence runs
    uint8_t wait_release;    // controller input is ignored until the player's pad is idle
    int32_t map_all_step;    // rows already visited by the sequence (0..23)
    uint8_t game_action;     // the capture is for a game-action row
    uint8_t camera;          // a camera action capture is active
    int32_t camera_row;      // 0..11
    uint8_t shortcut;        // the capture is for a host shortcut row
    uint8_t hotkey;          // a hotkey capture is active
    int32_t hotkey_row;      // 0..17
    uint8_t escape_cancelled; // the last capture ended with Escape (cleared by every begin)
    char conflict[160];       // last refusal message, empty when none
};

// The chosen game file and its verdict.
struct GameFileState {
    uint8_t chosen;
    char path[ZEL_PATH_CHARS];
    char display_name[128]; // "(none)" without a file
    char size_text[48];     // "--" when unknown
    uint8_t crc_match;
    uint8_t sha256_match;
    uint8_t sha1_match;
    int32_t status; // FileStatus
    char sha256_text[65];
    char crc32_text[9];
    char sha1_text[41];
    char identified_as[128];
    char detail[1024];
    char error[ZEL_STATUS_CHARS];
    char patched_output[ZEL_PATH_CHARS];
    char patched_sha1[41];
    char patch_message[ZEL_STATUS_CHARS];
    uint8_t msu1_offer;
    uint8_t msu1_handled;
    uint8_t usable; // identified as playable (the mod runner's gate)
};

struct DiscSetState {
    const DiscRow *list;
    int32_t count; // at most 8
    int32_t selected; // -1 none
    char located[ZEL_MAX_DISCS][ZEL_PATH_CHARS];
    char label[ZEL_MAX_DISCS][32];
    DiscIdentity identity;
};

struct BiosState {
    uint8_t verified;
    uint8_t retail;
    uint8_t needs_build;
    uint8_t openbios;
    uint8_t rejected;
    char status[ZEL_STATUS_CHARS];
    uint8_t switch_dialog;
    char pending_path[ZEL_PATH_CHARS];
    uint8_t previous_saved;
    char previous_path[ZEL_PATH_CHARS];
    uint8_t return_to_setup;
    uint8_t not_ready_dialog;
};

struct SetupState {
    uint8_t wizard_open;
    uint8_t toolchain_step_done;
    uint8_t download_mode;
    uint8_t toolchain_ready;
    uint8_t update_offered;
    uint8_t keep_current;
    char toolchain_zip[ZEL_PATH_CHARS];
    uint8_t disc_prepared;
    char installed_version[32];
    char latest_version[32];
};

struct JobState {
    uint8_t busy;
    char title[128];
    char status[ZEL_STATUS_CHARS];
    char error[ZEL_STATUS_CHARS];
    float progress; // -1 none
    float spinner;  // 0..1
    char built_program[ZEL_PATH_CHARS];
};

struct MediaState {
    uint32_t memcard_used[2]; // bit i: block i + 1 in use
    uint8_t memcard_probe_valid[2];
    uint8_t memcard_formatted[2];
    uint8_t memcard_new[2];
    PakInfo pak_info[ZEL_MAX_PAKS];
    uint8_t pak_info_valid[ZEL_MAX_PAKS];
    char password[128];
};

struct NetplayState {
    uint8_t signed_in;
    int32_t seat_count; // 2..8
    int32_t lobby_mode; // 1 LAN / Direct IP, 2 online server list
    int32_t selected_lobby; // -1 none
    uint8_t lobby_list_requested;
    char lobby_status[160];
    uint8_t lan_room;
    char lan_room_address[96];
    int32_t room_seats;
    char lobby_url[256];
    char preferred_ip[64];
    char preferred_port[16];
    char shown_ip[64];
    int32_t local_address_count;
    LocalAddress local_addresses[ZEL_LOCAL_ADDRESSES];
    char name_edit[64];
    char name_error[128];
    char lobby_name_error[128];
    char server[256];
    char lobby_title[96];
    char port[16];
    char sign_in_name[96];
    char direct_address[64];
    char direct_port[16];
    char direct_password[64];
    char lobby_password[64];
    int32_t view_columns; // lobby view defaults
    int32_t view_rows;
    uint8_t player_name_open;
    uint8_t player_name_auto_opened;
    uint8_t host_lobby_open;
    uint8_t network_settings_open;
    uint8_t join_lobby_open;
    uint8_t join_direct_open;
    uint8_t moderation_open;
    uint8_t report_open;
    uint8_t automatch_open;
    uint8_t match_found_shown;
    uint8_t lan_only;
    int32_t input_delay;
    uint8_t input_delay_manual;
    int32_t prediction;
    uint8_t prediction_manual;
    uint8_t rollback;
    int32_t room_flag_a;
    int32_t room_flag_b;
};

struct ModsScreenState {
    int32_t tab; // 0 features, 1 installed packages
    int32_t selected_feature;
    int32_t selected_package;
    char search[96];
};

struct launcher_context {
    const LauncherDescription *desc; // null without a description

    // 1. Game strings.
    const char *title;
    const char *subtitle;
    const char *console_name;
    char paths_file[1100];

    // 2. Host capabilities and callbacks.
    uint8_t resume_mode;
    uint8_t solar_page;
    uint8_t memcard_callback;
    bool (*memcard_probe)(const char *path, MemcardProbe *out);
    uint8_t shared_window; // the host's title menus draw the whole window
    uint8_t host_manages_input;

    // 3. The build pipeline.
    uint8_t build_pipeline;
    PrepareJobCallbacks jobs;

    // 4. Accessory paks.
    const char *box_art_path;
    int32_t pak_slot_count; // 0..4: slots offered by the host
    int32_t pak_slots;      // slots in use: players, limited as the profile says
    bool (*pak_identify)(const char *rom_path, const char *save_path, PakInfo *out);

    // 5. Host option lists (borrowed; pointer and count zero when empty).
    const char *const *audio_devices;
    int32_t audio_device_count;
    const char *const *renderer_names;
    const char *const *renderer_ids;
    int32_t renderer_count;
    const char *renderer_note;
    const char *const *resolution_names;
    const int32_t *resolution_ids;
    int32_t resolution_count;
    const char *resolution_note;
    const char *const *texture_filter_names;
    const int32_t *texture_filter_ids;
    int32_t texture_filter_count;
    const char *const *screen_layouts;
    int32_t screen_layout_count;
    const char *const *aspect_options;
    int32_t aspect_option_count;
    const char *const *languages;
    int32_t language_count;
    const char *const *lobby_servers;
    int32_t lobby_server_count; // at most 16
    const char *const *content_patterns;
    int32_t content_pattern_count;
    const char *content_description;

    // 6. Capability bytes of the settings pages.
    uint8_t cap_advanced_video;
    uint8_t cap_renderer_choice;
    uint8_t cap_resolution_options;
    uint8_t cap_audio;
    uint8_t cap_keyboard_source;
    uint8_t cap_keyboard_mouse;
    uint8_t cap_analog_pad_types;
    uint8_t cap_analog_sticks;
    uint8_t cap_pad_types_selectable;
    uint8_t cap_controller_options;
    uint8_t cap_shaders;
    uint8_t cap_frame_blending;
    uint8_t cap_run_ahead;
    uint8_t cap_rewind;
    uint8_t cap_vsync;
    uint8_t cap_gyro;
    uint8_t cap_linear_filter;
    uint8_t cap_affine;
    uint8_t cap_virtual_stylus;
    uint8_t cap_fmv_filter;
    uint8_t cap_scanlines;
    uint8_t cap_identity_page;
    uint8_t cap_assist_tools;
    uint8_t cap_integer_scaling;
    uint8_t cap_hd_textures;
    uint8_t cap_zapper;
    uint8_t cap_msu1;
    uint8_t cap_rom_patches;
    uint8_t cap_aspect_lock;
    int32_t aspect_mask;
    uint8_t cap_scaling_filter;
    uint8_t cap_render_thread;
    uint8_t cap_quality_presets;
    uint8_t cap_accessory_paks;
    int32_t default_input_source; // 0..2

    // 7. Providers and netplay.
    const NetplayProvider *netplay_provider;
    const ModProvider *mod_provider;
    uint8_t netplay_enabled;   // the description's flag and a provider
    uint8_t netplay_announced; // the host was told that a lobby screen is open
    void (*screen_change_notify)(int lobby, int screen);

    // 8. Status line (mod and job errors).
    char status[ZEL_STATUS_CHARS];

    // 9. Host shortcuts.
    const char *const *shortcut_labels;
    int32_t shortcut_count;       // 0..8
    int32_t highlighted_shortcut; // the chord row, -1 none
    int32_t default_shortcut_keys[ZEL_SHORTCUT_SLOTS];
    int32_t default_shortcut_pads[ZEL_SHORTCUT_SLOTS];
    uint8_t shortcuts_share_bindings;

    // 10. Assist tools.
    const char *assist_note;
    int32_t assist_speed_min;
    int32_t assist_speed_max;

    // 11. Game, players and the title's front end.
    const char *credits;
    int32_t players; // 1..8
    const uint8_t (*expected_sha256)[32];
    int32_t expected_sha256_count;
    const KnownDump *known_dumps;
    int32_t known_dump_count;
    int (*start)(int choice);
    void (*language_changed)(void *user, int language);
    void *language_user;
    uint8_t local_rom_prepared;
    const uint32_t *(*live_preview)(int sound_on, int volume, int audible);
    void (*input_hook)(int event_type, int scancode);
    const char *media_noun;
    uint8_t needs_bios;
    const char *bios_noun;
    const char *const *bios_patterns;
    int32_t bios_pattern_count;
    const char *bios_description;
    const char *identity_note;
    const ConsoleProfile *profile;

    // 12-13. Game file and disc set.
    GameFileState game;
    DiscSetState discs;

    // 14. Working configuration (every settings page edits it) and defaults.
    LauncherConfig cfg;
    LauncherConfig defaults;
    uint8_t defaults_available;

    // 15. Page state.
    uint8_t show_saved_note;
    int32_t screen; // LauncherScreen
    int32_t action; // LauncherAction
    int32_t selected_player;
    uint8_t skip_launcher_request; // the "Skip the launcher on boot?" popup
    uint8_t fmv_training_request;
    uint8_t fmv_timing_request;
    uint8_t setup_request;
    JobState job;
    BiosState bios;
    SetupState setup;
    MediaState media;
    const char *title_status; // owned by the title's menus: one of their fixed texts, or null

    // Per-player device identity and the frame's controller list.
    int32_t pad_instance[ZEL_MAX_PLAYERS];
    int32_t pad_slot[ZEL_MAX_PLAYERS]; // assigned pad + 1, 0 none
    char pad_name[ZEL_MAX_PLAYERS][64];
    ConnectedPad connected_pads[ZEL_GAMEPAD_SLOTS];
    int32_t connected_pad_count;
    uint8_t zapper_mouse_on;
    uint8_t zapper_crosshair_on;

    // Quality presets.
    int32_t detected_preset;
    uint8_t preset_snapshot_valid;
    LauncherConfig preset_snapshot;

    // 16. Netplay and mods pages.
    NetplayState netplay;
    ModsScreenState mods;

    // 17. Restore defaults, binding capture and labels.
    uint8_t restore_defaults_request;
    BindingCapture capture;
    char key_label[ZEL_MAX_PLAYERS][ZEL_BINDING_ROWS][ZEL_LABEL_CHARS];
    char key_alt_label[ZEL_MAX_PLAYERS][ZEL_BINDING_ROWS][ZEL_LABEL_CHARS];
    char pad_label[ZEL_MAX_PLAYERS][ZEL_BINDING_ROWS][ZEL_LABEL_CHARS];
    char pad_alt_label[ZEL_MAX_PLAYERS][ZEL_BINDING_ROWS][ZEL_LABEL_CHARS];
    char camera_label[ZEL_CAMERA_ACTIONS][ZEL_LABEL_CHARS];
    char hotkey_label[ZEL_HOTKEYS][ZEL_LABEL_CHARS];
};

// Fills the record from the configuration (copied into the working copy) and
// the description, both optional, and selects the game file (the remembered
// one when `rom_path` does not open).
void launcher_context_init(launcher_context *ctx, const LauncherConfig *config,
                           const LauncherDescription *desc, const char *rom_path);
