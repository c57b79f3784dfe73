// The launcher serves several consoles from one code base. A console profile
// decides its pages, binding-file format and labels; console presets fill the
// console part of a description from a short id; the page table maps page ids
// to draw functions with optional visibility predicates.
#pragma once

#include <stdint.h>

struct launcher_context;
struct LauncherDescription;
struct ThemePalette;

struct ProfileAction {
    const char *name;
    int32_t index;
};

// A pad variant (stick mode): the rows it binds and its picture.
struct ProfileVariant {
    const char *name;
    int32_t kind; // the stick mode or pad type it stands for
    int32_t rows;
};

struct ConsoleProfile {
    const char *id;
    const char *display_name;
    const char *binding_format; // null: none
    const char *media_noun;
    const ProfileAction *actions;
    int32_t action_count;
    const char *pad_image;
    const char *variant_image[2];
    int32_t max_players;
    int32_t memcard_mode; // 0 none, 1 with a host memory-card callback, 2 always
    int32_t card_count;
    int32_t paks_follow_players;
    int32_t count_option;     // offers the profile-specific count
    int32_t verify_mode;      // 1: the chosen file must verify
    int32_t uses_discs;
    const char *const *dashboard_pages; // null-terminated
    const char *const *settings_pages;
    const char *const *controller_pages;
    const char *const *screen_models;
    int32_t screen_model_count;
    const char *const *file_patterns;
    int32_t file_pattern_count;
    const char *file_description;
    const char *const *renderer_names;
    int32_t renderer_default;
    const char *brand_image;
    const char *second_brand_image;
    const ProfileVariant *variants; // also the stick-mode list
    int32_t variant_count;
    uint32_t hotkey_mask; // bit n: host hotkey n is shown
    int32_t hides_sample_rate;
    int32_t binding_slots; // key columns per action
    int32_t binds_pads;    // the launcher edits controller bindings of its own
    int32_t keyboard_variant;
    const int32_t *grid_order; // optional grid layout of the binding rows
    int32_t grid_columns;
};

typedef bool (*LauncherPagePredicate)(launcher_context *ctx);
typedef void (*LauncherPageDraw)(launcher_context *ctx, const ThemePalette *palette);

enum { PAGE_SCREEN_HOME = 0, PAGE_SCREEN_SETTINGS = 1, PAGE_SCREEN_CONTROLLER = 2 };
enum { PAGE_COLUMN_LEFT = 0, PAGE_COLUMN_RIGHT = 1, PAGE_COLUMN_FULL = 2 };

struct LauncherPage {
    const char *id;
    int32_t screen;
    int32_t column;
    LauncherPagePredicate visible; // null: always
    LauncherPageDraw draw;
};

// The profile a description names (never null): null gives snes.
const ConsoleProfile *find_console_profile(const LauncherDescription *desc);
// Fills the console part of a description for a known id; 1 when known, 0
// otherwise (id null, media noun "ROM").
int console_preset_fill(const char *console_id, LauncherDescription *desc);

bool zel_console_is_gb(const char *id);
bool zel_console_is_gbc(const char *id);
bool zel_console_is_genesis(const char *id);
bool zel_console_is_nds(const char *id);
bool zel_console_is_nes(const char *id);
bool zel_console_is_psx(const char *id);
bool zel_console_is_snes(const char *id);

// The page table: 12 rows and a null row.
const LauncherPage *launcher_page_table();
// The row with that id, when the id is in the offered (null-terminated) list
// and the row's predicate passes for the context; null otherwise.
const LauncherPage *launcher_find_page(const char *const *offered_ids, const char *id,
                                       launcher_context *ctx);

// The pages of the launcher's page library, registered once by whoever starts
// the launcher; an empty slot draws nothing (and a predicate slot hides its
// page).
struct LauncherPageHooks {
    void (*game_page)(launcher_context *ctx, const ThemePalette *palette, bool borderless);
    LauncherPageDraw controller_card;
    LauncherPageDraw video_page;
    void (*audio_page)(launcher_context *ctx, const ThemePalette *palette, bool with_heading);
    LauncherPageDraw input_page;
    LauncherPageDraw system_page;
    LauncherPagePredicate system_visible;
    LauncherPageDraw solar_page;
    LauncherPageDraw hotkeys_page;
    void (*controller_config_page)(launcher_context *ctx, const ThemePalette *palette,
                                   bool focus_request);
    void (*memory_card_page)(launcher_context *ctx, const ThemePalette *palette, int slot);
    void (*pak_slot_card)(launcher_context *ctx, const ThemePalette *palette, int player,
                          float width);
    void (*save_card)(launcher_context *ctx, const ThemePalette *palette);
    bool (*video_has_options)(launcher_context *ctx);
};
void launcher_register_page_hooks(const LauncherPageHooks *hooks);
const LauncherPageHooks *launcher_page_hooks();

// Whether the page being drawn is part of the home dashboard (set by the
// dashboard around its pages).
void zel_set_dashboard_mode(bool on);
bool zel_dashboard_mode();

// Images the pak panel draws, loaded by the UI back end: GL texture ids with
// their sizes (id 0: not loaded).
struct LauncherImage {
    uint32_t texture;
    int32_t width;
    int32_t height;
};
void zel_set_pak_images(const LauncherImage *empty_pak, const LauncherImage cartridges[5]);

// The pages drawn by the table itself.
void draw_identity_page(launcher_context *ctx, const ThemePalette *palette);
void draw_saves_page(launcher_context *ctx, const ThemePalette *palette);
void draw_tpak_page(launcher_context *ctx, const ThemePalette *palette);
void draw_transfer_pak_panel(launcher_context *ctx, const ThemePalette *palette, int player);
