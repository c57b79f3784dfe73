// The launcher's page library: the controller card and screen, the video,
// audio, hotkeys and input settings pages, the Assist Tools screen and the
// game card. Each page is one draw function over the launcher context; they
// read and change it only through the launcher core's accessors, captures
// and binding stores. All run on the UI thread, inside a launcher frame.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

struct launcher_context;
struct ThemePalette;
struct ModLink;

// Fills the launcher core's page, screen and predicate slots with this
// library's pages. Called once by whoever starts the launcher.
void launcher_pages_register();

// Controller pages.
void zel_draw_controller_card(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_player_tabs(launcher_context *ctx, const ThemePalette *palette, int count);
void zel_draw_player_card(launcher_context *ctx, const ThemePalette *palette, int player,
                          float width);
// A true focus request puts keyboard focus on the input-source combo.
void zel_draw_controller_config_page(launcher_context *ctx, const ThemePalette *palette,
                                     bool focus_request);
// The player tab of the controller card (0..7).
int zel_controller_tab();
// Auto map: the next row it captures (-1 idle) and the player it maps (-1
// none).
int zel_auto_map_row();
int zel_auto_map_player();
void zel_auto_map_stop();
// The gyro meter's output for a yaw rate (rad/s) and a sensitivity:
// -rate x 128 x sensitivity, clamped to -1536..1536.
float zel_gyro_meter_output(float rate, float sensitivity);

// The host (or assist) shortcut table of the controller screen, and the psx
// Select-chord hint.
void zel_draw_pad_shortcut_table(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_chord_hint(launcher_context *ctx, const ThemePalette *palette);
// The same table on the Assist Tools screen: `row_limit` 1..count shows that
// many rows (anything else all), with a reset button when asked.
void zel_draw_shortcut_table(launcher_context *ctx, const ThemePalette *palette,
                             const char *table_id, int row_limit, bool with_reset);

// Video page.
void zel_draw_video_page(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_graphics_preset_row(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_shader_preset_row(launcher_context *ctx, const ThemePalette *palette,
                                float label_width);
// Whether the video page has rows beyond the plain ones of its own: the
// title's rows (the core's other video options it asks itself).
bool zel_video_page_has_title_rows(launcher_context *ctx);
// The shader row's "Folder": creates assets/shaders (resolved like every
// asset) when missing and opens it in the desktop's file manager. False,
// with one "[zel] cannot create ..." line, when the folder cannot be made.
bool zel_open_shader_folder();

// Audio page.
void zel_draw_audio_page(launcher_context *ctx, const ThemePalette *palette, bool with_heading);

// Hotkeys, input and Assist Tools.
void zel_draw_hotkeys_page(launcher_context *ctx, const ThemePalette *palette);
// Bit n: host hotkey n is shown.
uint32_t zel_hotkey_mask(const launcher_context *ctx);
// Columns of the hotkey grid for an available width: 1..3.
int zel_hotkey_columns(float width);
void zel_draw_input_page(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_assist_tools_page(launcher_context *ctx, const ThemePalette *palette);

// Game card and its helpers.
void zel_draw_game_page(launcher_context *ctx, const ThemePalette *palette, bool borderless);
void zel_draw_disc_verdicts(launcher_context *ctx, const ThemePalette *palette, float width);
void zel_draw_verdict_row(const char *label, const char *value, const ThemePalette *palette,
                          bool show_mark, bool good);
void zel_draw_rom_patch_row(launcher_context *ctx, const ThemePalette *palette);
// The game-file picker titled "Select <noun>" over the patterns; its file
// becomes disc `slot` of a disc set, else (slot < 0, or outside the set)
// the game file.
void zel_pick_named_game_file(launcher_context *ctx, const char *noun,
                              const char *const *patterns, int count, int slot);
// The game-file picker's patterns: the description's, else the profile's
// (description may be null).
void zel_game_file_patterns(const launcher_context *ctx, const char *const **patterns, int *count,
                            const char **description);
// Lower-cased byte by byte (ASCII letters only).
std::string zel_to_lower_string(const std::string &text);

// System page and the BIOS dialogs.
void zel_draw_system_page(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_bios_row(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_bios_switch_dialog(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_bios_not_ready_dialog(launcher_context *ctx, const ThemePalette *palette);
// The settings screen shows the system page: the host names a BIOS, or the
// profile is gba or psx.
bool zel_system_page_visible(launcher_context *ctx);

// Media pages.
void zel_draw_memory_card_page(launcher_context *ctx, const ThemePalette *palette, int slot);
void zel_draw_pak_slot_card(launcher_context *ctx, const ThemePalette *palette, int player,
                            float width);
void zel_draw_save_card(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_solar_page(launcher_context *ctx, const ThemePalette *palette);

// First-run set-up wizard, its disc locator and the job progress overlay.
// The wizard slot is drawn every frame: it polls the prepare job, and
// shows the overlay over the launcher while a job runs without it.
void zel_draw_setup_wizard(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_setup_discs(launcher_context *ctx, const ThemePalette *palette);
void zel_draw_setup_progress(launcher_context *ctx, const ThemePalette *palette);
// Why "Continue to launcher" is disabled, in the order the checks run.
void zel_setup_blocked_reason(const launcher_context *ctx, char *out, size_t size);
// The host's addresses behind "Open pellvor-toolchains releases" and "Open
// redumper" (empty: the buttons are disabled).
void launcher_pages_set_setup_addresses(const char *toolchain_releases, const char *dump_tool);

// The Mods screen (LauncherScreen 4) and the checks PLAY runs with mods.
void zel_draw_mods_page(launcher_context *ctx, const ThemePalette *palette);
// "by: " and the author text, each occurrence of a link's name (the
// earliest first) drawn as its link.
void zel_draw_author_line(const char *text, const ModLink *links, int count,
                          const ThemePalette *palette);
// Only these addresses of a mod's manifest open on a click: "http:" and
// "https:" (any other stays text, the address in its tooltip).
bool zel_is_web_address(const char *address);
// The provider's game check and, when the host verifies a BIOS, the BIOS
// check; false (with the reason in the status text) when either fails.
bool zel_mods_check_before_play(launcher_context *ctx);
