// The record a host fills to describe its game to the launcher: titles,
// console, what the host offers (capability flags and option lists), its
// callbacks with their user data, and the expectations of the game file. The
// launcher only reads it; the context copies what it needs when it is built.
// Texts are borrowed NUL-terminated pointers, flags are ints (non-zero = yes),
// lists are a pointer and a count.
#pragma once

#include <stdint.h>

struct LauncherConfig;
struct launcher_context;
struct ModProvider;
struct NetplayProvider;
struct SDL_Window;

// Progress reported from a worker job: a value (negative = none) and a text.
typedef void (*PrepareProgressFn)(void *job, float value, const char *text);
// Host step of the build pipeline: input path, result path out (512), error
// out (256), progress callback and the job; non-zero = success.
typedef int (*PrepareStepFn)(const char *input, char *output, int output_size, char *error,
                             int error_size, PrepareProgressFn progress, void *job);

enum { ZEL_JOB_KINDS = 6 };

// The build pipeline's host operations, copied into the context only when the
// description's build-pipeline flag is set.
struct PrepareJobCallbacks {
    PrepareStepFn prepare_with_progress;
    int (*prepare)(const char *input, char *output, int output_size, char *error, int error_size);
    PrepareStepFn rebuild;
    PrepareStepFn pgo_optimize;
    PrepareStepFn fmv_timing_optimize;
    int (*bios_prepare)(const char *bios_path, char *error, int error_size,
                        PrepareProgressFn progress, void *job);
    bool (*toolchain_probe)(launcher_context *ctx);
    int (*toolchain_ensure)(int mode, const char *zip_path, char *error, int error_size,
                            PrepareProgressFn progress, void *job);
    // Texts per PrepareJobKind (null = the launcher's own).
    const char *job_title[ZEL_JOB_KINDS];
    const char *running_status[ZEL_JOB_KINDS];
    const char *success_status[ZEL_JOB_KINDS];
    const char *bios_ready_text;
    const char *disc_ready_text;
    const char *toolchain_status_text;
    int32_t build_after_disc_prepare;
    int32_t restart_after_build;
    int32_t toolchain_step_needed;
    int32_t disc_prepare_before_play;
    int32_t setup_needed;
};

// One known dump of the game file.
struct KnownDump {
    const char *name;
    const char *sha256; // hex texts, compared without case; null = not given
    const char *sha1;
    const char *crc32;
    int32_t accepted;
    const char *note;
};

// One disc of a multi-disc set.
struct DiscRow {
    int32_t number; // 0: its index + 1
    const char *name;
    const char *path; // default path; the set ends at the first row without one
};

// What the host's BIOS check says of one file.
struct BiosVerdict {
    int32_t ok;
    int32_t retail;
    char message[160];
    int32_t needs_build;
    int32_t openbios;
};

// What the host's memory-card probe says of one card image.
struct MemcardProbe {
    int32_t formatted;
    uint8_t block_used[15];
    uint8_t reserved[5];
};

// What the host's accessory-pak probe says of one cartridge (and its save).
struct PakInfo {
    int32_t kind;     // cartridge colour 1..4, 0 unknown
    int32_t has_save; // the save file holds data
    char title[64];
    char game_id[16];
    char save_name[64];
};

// Identity of a disc as a disc probe reads it.
struct DiscIdentity {
    char serial[16];
    char region[8];
    int32_t known;
    int32_t verdict; // 0 none, 3 rejected, other values accepted
    int32_t netplay_capable;
    int32_t host_value[2];
    char title[65];
    char note[160];
};

struct LauncherDescription {
    // Titles.
    const char *title;
    const char *subtitle;

    // Expected dumps.
    uint32_t expected_crc32;
    int32_t expected_crc32_set;
    const uint8_t (*expected_sha256)[32];
    int32_t expected_sha256_count;
    const char *const *expected_sha1; // 40-digit texts
    int32_t expected_sha1_count;

    // Other consoles' options.
    int32_t host_config_16bit;
    int32_t msu1_music;
    const char *msu1_help;
    const char *msu1_patch_path;
    const char *msu1_patch_text;
    bool (*memcard_probe)(const char *path, MemcardProbe *out);
    int32_t memcard_callback_present; // the host's memory cards are offered

    // Console.
    const char *console_name;
    const char *console_id;
    const char *config_path;
    const char *keybinds_path;
    int32_t players; // 0 means 2

    // Input and video capabilities.
    int32_t keyboard_source;
    int32_t analog_pad_types;
    int32_t default_input_source; // 0..2
    int32_t accessory_paks;
    int32_t aspect_mask;          // bit 1: 16:9 allowed, bit 2: 21:9 allowed
    int32_t aspect_lock;
    int32_t advanced_video;
    int32_t renderer_choice;
    int32_t resolution_options;
    int32_t supersampling_option;
    int32_t antialiasing_option;
    int32_t texture_filter_option;
    int32_t audio_option;
    int32_t window_size_option;
    int32_t needs_bios;
    int32_t deadzone_steps; // the dead zone is offered in steps of 5
    int32_t pad_types_selectable;
    int32_t default_pad_type; // every player's pad type when it is not selectable
    int32_t analog_sticks;  // with analog_pad_types: per-player stick modes
    int32_t mouse_look;
    int32_t motion_option;  // gyro aiming
    int32_t no_bindings;    // the binding section is hidden
    int32_t pak_card_page;  // paks drawn on their own page, not on the controller card
    int32_t host_manages_input; // bindings are host binding_codes, checked for conflicts
    int32_t title_rows;         // the title draws its own video and audio rows
    int32_t hq_spu_option;
    int32_t skip_fmv_option;
    int32_t screen_model_option;
    int32_t scaling_filter_option;
    int32_t interpolation_option;
    int32_t perspective_option;
    int32_t dynamic_resolution_option;
    int32_t renderer_override;
    int32_t open_launcher_hotkey;

    // Media.
    const char *media_noun;

    // Languages.
    const char *const *languages;
    int32_t language_count;

    // Host callbacks and lists (1).
    void (*screen_model_changed)(void *user, int model);
    void *screen_model_user;
    const char *box_art_path;
    const char *const *aspect_options;
    int32_t aspect_option_count;
    const char *aspect_row_label;
    const char *aspect_row_tooltip;
    int32_t aspect_experimental;
    const char *const *audio_devices;
    int32_t audio_device_count;
    const char *const *renderer_names;
    const char *const *renderer_ids;
    int32_t renderer_count;
    const char *renderer_note;
    void (*renderer_changed)(void *user, int index);
    void *renderer_user;
    int32_t pak_slot_count; // 0..4
    bool (*pak_identify)(const char *rom_path, const char *save_path, PakInfo *out);
    int32_t controller_options;
    int32_t keyboard_mouse_source;
    int32_t integer_scaling;
    int32_t hd_textures;
    int32_t zapper;
    int32_t solar_page;
    int32_t netplay;
    const NetplayProvider *netplay_provider;
    int32_t start_on_netplay;
    const char *sign_in_name;
    const char *const *netplay_view_sizes;
    int32_t netplay_view_size_count;

    // Build pipeline (copied only with the pipeline flag).
    PrepareJobCallbacks jobs;

    // Game files.
    const char *paths_file; // the remembered-paths file ("rom.cfg")
    void (*remember_paths)(void *user, const char *game_path, const char *bios_path);
    void (*remember_disc_paths)(void *user, const char *const *disc_paths, int count,
                                const char *bios_path);
    void *remember_user;
    int32_t host_remembers_paths;
    const ModProvider *mod_provider;
    int32_t gyro_option;
    int32_t linear_filter_option;
    int32_t affine_option;
    const char *const *screen_layouts;
    int32_t screen_layout_count;

    // Video.
    int32_t rewind_option;
    int32_t vsync_option;
    int32_t build_pipeline;
    const LauncherConfig *defaults;

    // Assist tools and credits.
    int32_t assist_tools;
    const char *assist_note;
    const char *credits;
    int32_t shortcuts_share_bindings;
    const char *const *shortcut_labels;
    int32_t shortcut_count;
    int32_t shortcuts_are_assist; // the shortcut table is the assist-controls table
    int32_t identity_page;
    const char *identity_note;
    int32_t shader_presets;
    int32_t fmv_filter_option;
    const int32_t *shortcut_default_keys;
    const int32_t *shortcut_default_pads;
    int32_t assist_speed_min;
    int32_t assist_speed_max;

    // ROM patches.
    int32_t rom_patch_support;
    const char *patch_cache_dir;
    const char *expected_patched_sha1;

    // Discs.
    const DiscRow *discs;
    int32_t disc_count;
    const char *icon_path;
    bool (*sbi_select)(const char *game_path, const char *sbi_path, char *out, int out_size,
                       char *error, int error_size);
    bool (*disc_probe)(const char *path, DiscIdentity *out);
    int32_t virtual_stylus;
    int32_t frame_blending;
    int32_t run_ahead;
    int32_t resume_mode;
    int32_t hotkeys;
    int32_t scanlines;

    // Lobby and content.
    const char *const *lobby_servers;
    int32_t lobby_server_count;
    const char *const *content_patterns;
    int32_t content_pattern_count;
    const char *content_description;

    // BIOS.
    const char *bios_noun;
    const char *const *bios_patterns;
    int32_t bios_pattern_count;
    const char *bios_description;
    const char *bios_hint;
    int (*bios_verify)(void *user, const char *bios_path, const char *game_path, BiosVerdict *out);
    void *bios_verify_user;
    int (*bios_verify_simple)(const char *bios_path, BiosVerdict *out);
    int32_t remember_bios;

    // Internal resolution and threads.
    const char *const *resolution_names;
    const int32_t *resolution_ids;
    int32_t resolution_count;
    const char *resolution_note;
    int32_t render_thread_option;
    void (*screen_change_notify)(int lobby, int screen);

    // BIOS build.
    const char *bios_prepare_title;
    const char *bios_prepare_hint;
    const char *bios_prepare_button;
    int32_t highlighted_shortcut; // 1-based, 0 none

    // Presets and filters.
    void (*quality_preset_apply)(void *user, int preset, LauncherConfig *config);
    int (*quality_preset_detect)(void *user);
    void *quality_preset_user;
    int32_t quality_preset_mask; // bit n-1: preset n offered
    const char *quality_preset_note;
    const char *const *texture_filter_names;
    const int32_t *texture_filter_ids;
    int32_t texture_filter_count;
    const KnownDump *known_dumps;
    int32_t known_dump_count;
    bool (*identify)(void *user, const uint8_t *data, long size, char *text, int text_size);
    void *identify_user;
    const char *identify_hint;

    // Saves.
    const char *battery_save_path;
    long password_offset;
    long password_min_size;
    const char *password_text_path;
    const char *password_label;
    const char *password_label_alt;

    // The title's front end (shared-window mode).
    int32_t host_music;
    int (*start)(int choice); // choice (players - 1) * 2 + mode, -1 imports a ROM
    void (*language_changed)(void *user, int language);
    void *language_user;
    int32_t local_rom_prepared;
    const uint32_t *(*live_preview)(int sound_on, int volume, int audible);
    void (*input_hook)(int event_type, int scancode);
    SDL_Window **shared_window_slot;
};
