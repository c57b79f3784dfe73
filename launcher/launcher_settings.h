// The launcher's settings accessors: every option row reads its label here
// and changes its value through a cycler, toggle or clamping setter that
// edits the working configuration in the context. A null context reads as
// the row's default and changes nothing. Formatted labels live in one static
// buffer per accessor until it runs again; labels are translated by the
// caller.
#pragma once

#include <stdint.h>

// Gives the launcher's option rows their text and carries their edits into a configuration held
// behind an opaque context. A row asks a label accessor for its text, calls a cycler, toggle or
// setter when the user acts, and then asks again, because the editing calls return nothing. Lists
// such as the resolutions and renderers are reached by number through count, name and select
// calls. Edits gather in the context, and zel_config_write_back is the call that takes a
// LauncherConfig to receive them. The declarations use struct names without the struct keyword, so
// including files must be C++.
struct launcher_context;
// Declared by name only, which is enough for the pointer parameter below. A caller that creates
// the object passed to zel_config_write_back needs the full definition.
struct LauncherConfig;

// Fixed-text labels.
const char *zel_hotkey_label(int n);
// The caller doesn't own the returned text and must not free it. Where the label is formatted, a
// pointer kept from before a change shows the new text once the accessor runs again, so copy the
// old label first if both are to be compared or shown.
const char *zel_ctx_antialiasing_label(const launcher_context *ctx);
const char *zel_ctx_aspect_label(const launcher_context *ctx);
const char *zel_ctx_audio_device_label(const launcher_context *ctx);
const char *zel_ctx_screen_layout_label(const launcher_context *ctx);
const char *zel_ctx_fmv_filter_label(const launcher_context *ctx);
const char *zel_ctx_sample_rate_label(const launcher_context *ctx);
const char *zel_ctx_present_target_label(const launcher_context *ctx);
// Labels come back in English. launcher_translate compares whole strings, so changing a label's
// wording, case or punctuation also means changing its table entry, or the row stays in English.
const char *zel_ctx_language_label(const launcher_context *ctx);
const char *zel_ctx_rewind_size_label(const launcher_context *ctx);
const char *zel_ctx_rewind_interval_label(const launcher_context *ctx);
const char *zel_ctx_scaling_filter_label(const launcher_context *ctx);
const char *zel_ctx_screen_model_label(const launcher_context *ctx);
const char *zel_ctx_supersampling_label(const launcher_context *ctx);
const char *zel_ctx_texture_filter_label(const launcher_context *ctx);
const char *zel_ctx_vsync_mode_label(const launcher_context *ctx);
const char *zel_ctx_window_size_label(const launcher_context *ctx);
const char *zel_quality_preset_name(int n);
const char *zel_input_source_label(const launcher_context *ctx, int player);
// Gives a number where its neighbours give text, so the caller does the formatting and no static
// buffer is involved.
int zel_ctx_scanline_strength(const launcher_context *ctx);

// Cyclers.
void zel_ctx_cycle_antialiasing(launcher_context *ctx);
// A cycler takes no target value and reports nothing back. To learn where it landed, read the
// matching label afterwards; code that needs one particular value can't ask for it in a single
// call.
void zel_ctx_cycle_aspect(launcher_context *ctx);
void zel_ctx_cycle_screen_layout(launcher_context *ctx);
void zel_ctx_cycle_fmv_filter(launcher_context *ctx);
void zel_ctx_cycle_sample_rate(launcher_context *ctx);
void zel_ctx_cycle_present_target(launcher_context *ctx);
void zel_ctx_cycle_language(launcher_context *ctx);
void zel_ctx_cycle_rewind_size(launcher_context *ctx);
void zel_ctx_cycle_rewind_interval(launcher_context *ctx);
void zel_ctx_cycle_scaling_filter(launcher_context *ctx);
void zel_ctx_cycle_screen_model(launcher_context *ctx);
void zel_ctx_cycle_supersampling(launcher_context *ctx);
void zel_ctx_cycle_window_width(launcher_context *ctx);
void zel_ctx_cycle_texture_filter(launcher_context *ctx);

// Toggles.
void zel_ctx_toggle_affine_smoothing(launcher_context *ctx);
void zel_cfg_toggle_linear_filter(launcher_context *ctx);
void zel_ctx_toggle_frame_blending(launcher_context *ctx);
void zel_ctx_toggle_frame_interpolation(launcher_context *ctx);
void zel_ctx_toggle_hd_textures(launcher_context *ctx);
void zel_cfg_toggle_integer_scale(launcher_context *ctx);
void zel_memcard_toggle(launcher_context *ctx, int slot);
void zel_ctx_toggle_invert_x(launcher_context *ctx);
void zel_ctx_toggle_invert_y(launcher_context *ctx);
void zel_ctx_toggle_msu1_music(launcher_context *ctx);
void zel_toggle_multitap(launcher_context *ctx);
void zel_toggle_multitap_analog(launcher_context *ctx);
void zel_ctx_toggle_perspective_textures(launcher_context *ctx);
void zel_ctx_toggle_rewind(launcher_context *ctx);
void zel_ctx_toggle_scanlines(launcher_context *ctx);
void zel_ctx_toggle_skip_fmv(launcher_context *ctx);
void zel_ctx_toggle_hq_spu(launcher_context *ctx);
void zel_toggle_virtual_stylus(launcher_context *ctx);
void zel_cfg_toggle_vsync(launcher_context *ctx);
void zel_zapper_toggle_crosshair(launcher_context *ctx);
void zel_zapper_toggle_mouse(launcher_context *ctx);

// Clamping setters.
void zel_cfg_set_fullscreen(launcher_context *ctx, int value);
void zel_ctx_set_window_scale(launcher_context *ctx, int value);
// Takes a change relative to the present volume, while the neighbouring setters take the new value
// itself. Passing a wanted level here would be applied as a step of that size.
void zel_ctx_adjust_volume(launcher_context *ctx, int step);
void zel_set_player_deadzone(launcher_context *ctx, int player, int value);
void zel_ctx_set_gyro_sensitivity(launcher_context *ctx, float value);
void zel_ctx_set_mouse_sensitivity(launcher_context *ctx, float value);
// Both the button and the action are plain ints, so the compiler accepts them in either order; the
// button comes first. The player setters follow the same pattern, with the player ahead of the
// value.
void zel_ctx_set_mouse_button_action(launcher_context *ctx, int button, int action);
void zel_ctx_set_run_ahead(launcher_context *ctx, int value);
void zel_ctx_set_scanline_strength(launcher_context *ctx, int value);
void zel_ctx_set_vsync_mode(launcher_context *ctx, int value);
void zel_ctx_set_audio_device(launcher_context *ctx, const char *name);
void zel_cfg_set_msu1_folder(launcher_context *ctx, const char *path);
void zel_cfg_set_hd_pack_folder(launcher_context *ctx, const char *path);
void zel_shader_preset_select(launcher_context *ctx, const char *path);
void zel_shader_preset_clear(launcher_context *ctx);
void zel_solar_set_country(launcher_context *ctx, const char *text);
void zel_solar_set_postal_code(launcher_context *ctx, const char *text);
void zel_solar_set_full_sun(launcher_context *ctx, int value);
void zel_solar_set_level(launcher_context *ctx, int value);
void zel_solar_set_fixed(launcher_context *ctx, int fixed);
void zel_ctx_select_resolution_option(launcher_context *ctx, int n);
void zel_ctx_select_renderer(launcher_context *ctx, int n);
void zel_set_stick_mode(launcher_context *ctx, int player, int mode);

// Option-list queries.
int zel_ctx_resolution_option_count(const launcher_context *ctx);
int zel_ctx_resolution_option_selected(const launcher_context *ctx);
const char *zel_ctx_resolution_option_label(const launcher_context *ctx);
// When several names are shown at once, use or copy each one before asking for the next: if the
// name is formatted, the results for n = 0 and n = 1 share one buffer and both pointers would show
// the second text.
const char *zel_ctx_resolution_option_name(const launcher_context *ctx, int n);
const char *zel_ctx_resolution_option_note(const launcher_context *ctx);
bool zel_ctx_has_resolution_options(const launcher_context *ctx);
int zel_renderer_count(const launcher_context *ctx);
const char *zel_renderer_label(const launcher_context *ctx);
const char *zel_renderer_name(const launcher_context *ctx, int n);
const char *zel_renderer_note(const launcher_context *ctx);
bool zel_renderer_choice_available(const launcher_context *ctx);
bool zel_render_thread_available(const launcher_context *ctx);
bool zel_present_thread_allowed(const launcher_context *ctx);

// Quality presets.
bool zel_quality_presets_available(const launcher_context *ctx);
void zel_quality_preset_apply(launcher_context *ctx, int n);
void zel_quality_preset_redetect(launcher_context *ctx);
void zel_quality_preset_track(launcher_context *ctx);

// Players and input sources.
void zel_set_player_source(launcher_context *ctx, int player, int source, int pad,
                           const char *name, const char *id);
// Unlike zel_set_player_source this takes no player number, so the caller has no say here in which
// player is affected. The mouse argument is an int used beside the bool results of this header, so
// pass 0 or 1.
void zel_set_keyboard_source(launcher_context *ctx, int mouse);
void zel_default_stick_mode(launcher_context *ctx, int player);
int zel_player_count(const launcher_context *ctx);
bool zel_multitap_available(const launcher_context *ctx);
bool zel_multitap_enabled(const launcher_context *ctx);
bool zel_multitap_analog_available(const launcher_context *ctx);
bool zel_multitap_analog_enabled(const launcher_context *ctx);
bool zel_virtual_stylus_available(const launcher_context *ctx);
bool zel_virtual_stylus_enabled(const launcher_context *ctx);
// Whether the settings screen shows the input page.
bool zel_input_page_available(launcher_context *ctx);

// Screens.
void zel_set_screen(launcher_context *ctx, int screen);
void zel_open_controller_config(launcher_context *ctx, int player);

// Netplay queries.
bool zel_netplay_media_ok(const launcher_context *ctx);
int zel_netplay_max_players(const launcher_context *ctx, int online);
// Needs no context: the text is chosen from the code and from whether there are guests, so the
// same code may read differently in the two cases.
const char *zel_netplay_start_error_text(const char *code, bool has_guests);

// Defaults, the boot popup and the write-back.
bool zel_defaults_available(const launcher_context *ctx);
void zel_restore_defaults_request(launcher_context *ctx);
void zel_restore_defaults_cancel(launcher_context *ctx);
void zel_restore_defaults(launcher_context *ctx);
void zel_skip_on_boot(launcher_context *ctx);
void zel_boot_popup_close(launcher_context *ctx);
// The setters above change the context's working configuration, so a LauncherConfig held by the
// caller doesn't follow them by itself. Call this after the last edit that should be kept; later
// edits need another call.
void zel_config_write_back(launcher_context *ctx, LauncherConfig *out);

// The rewind values the launcher accepts: other sizes read as 50, other
// intervals as 15.
int zel_normal_rewind_size(int size);
// Works on a bare int, so a stored value can be normalised before any context exists. Normalising
// twice is harmless: 15 gives 15 whether it counts as accepted or as the fallback. For the same
// reason, a result of 15 doesn't tell whether the input was valid.
int zel_normal_rewind_interval(int interval);
