// The settings accessors over the working configuration: labels, cyclers,
// toggles and clamping setters, each gated by what the host offers.
#include "launcher/launcher_settings.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "launcher/binding_model.h"
#include "launcher/launcher_context.h"
#include "launcher/bios_flow.h"
#include "launcher/file_picker.h"
#include "launcher/game_file.h"
#include "launcher/media.h"
#include "launcher/nes_keybinds.h"
#include "launcher/netplay_provider.h"
#include "launcher/zel_text.h"

namespace {

// Gives the label functions a configuration to read when they are called without a context.
const LauncherConfig kUnsetConfig{};

// Returns a reference, not a copy, so a label shows the current value of the working
// configuration.
const LauncherConfig &config_of(const launcher_context *ctx) { return ctx ? ctx->cfg : kUnsetConfig; }

// The entry after `value` in a cycle (the last wraps to the first), or
// `unknown` for a value the cycle does not hold.
int next_in_cycle(int value, std::initializer_list<int> cycle, int unknown) {
    // In {0, 2, 4, 8} the value 8 sits at i = 3, and (3 + 1) % 4 leads back to 0. A stray 3
    // matches no entry and gives `unknown`.
    const int *entries = cycle.begin();
    int count = (int)cycle.size();
    for (int i = 0; i < count; i++)
        if (entries[i] == value) return entries[(i + 1) % count];
    return unknown;
}

bool one_of(int value, std::initializer_list<int> table) {
    for (int entry : table)
        if (entry == value) return true;
    return false;
}

// An index outside the list is clamped, so 7 in a list of three shows the last entry. The fallback
// is for an absent or empty list; a null entry inside a list gives an empty string instead.
const char *list_entry(const char *const *list, int count, int index, const char *fallback) {
    if (!list || count <= 0) return fallback;
    const char *entry = list[zel_clamp(index, 0, count - 1)];
    return entry ? entry : "";
}

// A negative index counts as 0, the entry the labels show for it, so -1 moves on to 1. With three
// entries, 2 wraps to 0.
int next_index(int index, int count) { return ((index < 0 ? 0 : index) + 1) % count; }

// Any non-zero value counts as on, so a field that holds 2 or -1 becomes 0 and not 1.
void toggle(int32_t &value) { value = value ? 0 : 1; }

bool valid_player(int player) { return player >= 0 && player < ZEL_MAX_PLAYERS; }

// Both capabilities are needed; the stick mode setters and defaults do nothing without them.
bool analog_sticks_offered(const launcher_context *ctx) {
    return ctx->cap_analog_pad_types && ctx->cap_analog_sticks;
}

// Such a profile brings its own list of modes, so the generic rule of 2 for keyboards and 1 for
// pads must not overwrite the player's choice.
bool profile_has_stick_modes(const launcher_context *ctx) {
    return ctx->profile && ctx->profile->variant_count > 0;
}

bool is_psx(const launcher_context *ctx) { return ctx && ctx->profile && zel_console_is_psx(ctx->profile->id); }

// The configuration holds the renderer both as an index and as the host's id, so this has to
// follow each change of the index. Without a host id list, or with an index outside it, the name
// is emptied so that no old id remains.
void refresh_renderer_name(launcher_context *ctx) {
    int n = ctx->cfg.renderer_index;
    const char *id = ctx->renderer_ids && n >= 0 && n < ctx->renderer_count ? ctx->renderer_ids[n] : nullptr;
    zel_copy(ctx->cfg.renderer_name, id ? id : "");
}

// Names and ids are parallel arrays and the configuration stores the id, so the option functions
// below need both before they touch either.
bool resolution_choice(const launcher_context *ctx) {
    return ctx && ctx->cap_resolution_options && ctx->resolution_names && ctx->resolution_ids &&
           ctx->resolution_count > 0;
}

// The position is the hotkey number, so the order must match the numbering used elsewhere. Too few
// strings would still compile and leave null entries at the end.
const char *const kHotkeyLabels[ZEL_HOTKEYS] = {
    "Fullscreen",     "Reset",           "Pause",           "Pause (dimmed)",
    "Fast-forward",   "Window bigger",   "Window smaller",  "Volume up",
    "Volume down",    "FPS readout",     "Toggle renderer", "Solar level up",
    "Solar level down", "Resume live solar", "Rewind",      "Save states menu",
    "Open launcher",  "Fast-forward toggle"};

// The cycler and the window size label rely on this order: 0 is 4:3, 1 is 16:9 and 2 is 21:9.
const char *const kBuiltInAspects[3] = {"4:3 (Native)", "16:9 (Widescreen)", "21:9 (Ultrawide)"};
// The label's clamp to 3 and the cycler's fallback count of 4 depend on the length of this table.
const char *const kBuiltInScreenModels[4] = {"Raw", "CRT", "Composite", "Trinitron"};

} // namespace

// Snaps anything off the list to the default instead of to the nearest entry: 120 becomes 50, not
// 100.
int zel_normal_rewind_size(int size) { return one_of(size, {50, 100, 150, 200}) ? size : 50; }
int zel_normal_rewind_interval(int interval) {
    return one_of(interval, {1, 4, 8, 12, 15}) ? interval : 15;
}

// ---- Labels ----

const char *zel_hotkey_label(int n) { return n >= 0 && n < ZEL_HOTKEYS ? kHotkeyLabels[n] : "?"; }

// A value outside the cycle, such as 1 or 16, reads "On"; the cycler then takes it to 0.
const char *zel_ctx_antialiasing_label(const launcher_context *ctx) {
    switch (config_of(ctx).antialiasing) {
    case 0: return "Off";
    case 2: return "2x";
    case 4: return "4x";
    case 8: return "8x";
    default: return "On";
    }
}

const char *zel_ctx_aspect_label(const launcher_context *ctx) {
    int index = config_of(ctx).aspect_index;
    // The host's list, when given, replaces the built-in names entirely, and the index then counts
    // in that list.
    if (ctx && ctx->aspect_options) return list_entry(ctx->aspect_options, ctx->aspect_option_count, index, "");
    return kBuiltInAspects[zel_clamp(index, 0, 2)];
}

const char *zel_ctx_audio_device_label(const launcher_context *ctx) {
    const char *name = config_of(ctx).audio_device;
    return name[0] ? name : "(system default)";
}

const char *zel_ctx_screen_layout_label(const launcher_context *ctx) {
    if (!ctx) return "Default";
    return list_entry(ctx->screen_layouts, ctx->screen_layout_count, ctx->cfg.screen_layout, "Default");
}

const char *zel_ctx_fmv_filter_label(const launcher_context *ctx) {
    switch (config_of(ctx).fmv_filter) {
    case 1: return "Nearest";
    case 2: return "Bilinear";
    case 3: return "Sharp";
    // Values outside 1 to 3 read as "Bicubic", which is why the cycler treats them as 4.
    default: return ctx ? "Bicubic" : "Nearest";
    }
}

const char *zel_ctx_sample_rate_label(const launcher_context *ctx) {
    // Each label function that formats a number has its own static buffer. The pointer stays
    // valid, but the next call to the same function overwrites the text, so copy it if two values
    // are needed at once.
    static char label[16];
    snprintf(label, sizeof label, "%d Hz", config_of(ctx).sample_rate);
    return label;
}

const char *zel_ctx_present_target_label(const launcher_context *ctx) {
    static char label[16];
    int target = config_of(ctx).present_target;
    // 0 is not a rate but the setting that follows the display.
    if (target == 0) return "Display refresh";
    snprintf(label, sizeof label, "%d fps", target);
    return label;
}

const char *zel_ctx_language_label(const launcher_context *ctx) {
    if (!ctx) return "";
    return list_entry(ctx->languages, ctx->language_count, ctx->cfg.language, "");
}

const char *zel_ctx_rewind_size_label(const launcher_context *ctx) {
    static char label[16];
    snprintf(label, sizeof label, "%d", zel_normal_rewind_size(config_of(ctx).rewind_size));
    return label;
}

const char *zel_ctx_rewind_interval_label(const launcher_context *ctx) {
    static char label[16];
    int interval = config_of(ctx).rewind_interval;
    // 30 is a step of the cycler but not of zel_normal_rewind_interval, which would turn it into
    // 15, so it is let through separately.
    snprintf(label, sizeof label, "%d", interval == 30 ? 30 : zel_normal_rewind_interval(interval));
    return label;
}

const char *zel_ctx_scaling_filter_label(const launcher_context *ctx) {
    const LauncherConfig &cfg = config_of(ctx);
    // Sharp fractional is tested first and wins if both flags are set. The setters that turn one
    // flag on clear the other, so that the label and the flags agree.
    return cfg.sharp_fractional ? "Sharp fractional" : cfg.linear_filter ? "Linear" : "Nearest";
}

const char *zel_ctx_screen_model_label(const launcher_context *ctx) {
    int index = config_of(ctx).screen_model;
    const ConsoleProfile *p = ctx ? ctx->profile : nullptr;
    if (p && p->screen_models && p->screen_model_count > 0)
        return list_entry(p->screen_models, p->screen_model_count, index, "");
    return kBuiltInScreenModels[zel_clamp(index, 0, 3)];
}

const char *zel_ctx_supersampling_label(const launcher_context *ctx) {
    static char label[16];
    int factor = config_of(ctx).supersampling;
    // Factors below 2 read as "1x" and those above 4 as "4x", whatever number the configuration
    // holds.
    if (factor < 2) return "1x";
    snprintf(label, sizeof label, "%dx", factor > 4 ? 4 : factor);
    return label;
}

const char *zel_ctx_texture_filter_label(const launcher_context *ctx) {
    int id = config_of(ctx).texture_filter;
    // The setting holds an id and not a position, so the name is found by searching the parallel
    // id list. An id that is not listed shows the first name.
    if (ctx && ctx->texture_filter_names && ctx->texture_filter_ids) {
        for (int i = 0; i < ctx->texture_filter_count; i++)
            if (ctx->texture_filter_ids[i] == id) return ctx->texture_filter_names[i] ? ctx->texture_filter_names[i] : "";
        return ctx->texture_filter_names[0] ? ctx->texture_filter_names[0] : "";
    }
    return id ? "Bilinear" : "Nearest";
}

const char *zel_ctx_vsync_mode_label(const launcher_context *ctx) {
    int mode = config_of(ctx).vsync_mode;
    // 2 is off and 3 is adaptive; every other value, including an unset 0, reads as on.
    return mode == 2 ? "Off" : mode == 3 ? "Adaptive" : "On";
}

const char *zel_ctx_window_size_label(const launcher_context *ctx) {
    static char label[32];
    const LauncherConfig &cfg = config_of(ctx);
    // Only the width is stored and the height follows from the aspect. A width of 960 gives 720 at
    // 4:3, 540 at 16:9 and 411 at 21:9, where the integer division drops the fraction. The bytes
    // in the format are the UTF-8 multiplication sign.
    int width = cfg.window_width > 0 ? cfg.window_width : 960;
    int height = cfg.aspect_index <= 0 ? width * 3 / 4 : cfg.aspect_index == 1 ? width * 9 / 16 : width * 9 / 21;
    snprintf(label, sizeof label, "%d \xC3\x97 %d", width, height);
    return label;
}

const char *zel_quality_preset_name(int n) {
    // Index 0 is the empty name for no preset. 1 to 4 are the presets a host can offer, and 5 is
    // the state that zel_quality_preset_track sets after a manual change.
    static const char *const names[6] = {"", "Low", "Medium", "High", "Ultra", "Custom"};
    return n >= 0 && n < 6 ? names[n] : "";
}

const char *zel_input_source_label(const launcher_context *ctx, int player) {
    if (!ctx) return "None";
    player = zel_clamp(player, 0, ZEL_MAX_PLAYERS - 1);
    int source = ctx->cfg.input_source[player];
    if (source < 0) return "None";
    if (source == 2) {
        const char *name = ctx->pad_name[player];
        // "Gamepad" is the placeholder zel_set_player_source stores for a pad without a name. It
        // says less than the device id, so the id is preferred when there is one.
        if (name[0] && strcmp(name, "Gamepad") != 0) return name;
        if (ctx->cfg.device_id[player][0]) return ctx->cfg.device_id[player];
        return "Gamepad";
    }
    // Only the first player can have the mouse, so the two keyboard variants are told apart for
    // player 0 alone.
    if (source == 1 && player == 0 && ctx->cap_keyboard_mouse)
        return ctx->cfg.keyboard_mouse ? "Keyboard + Mouse" : "Keyboard";
    return source == 1 ? "Keyboard" : source == 0 ? "None" : "Gamepad";
}

int zel_ctx_scanline_strength(const launcher_context *ctx) {
    int strength = config_of(ctx).scanline_strength;
    // A strength outside 1 to 100 reads as 50, the same value that zel_ctx_toggle_scanlines fills
    // in for an unset 0.
    return strength >= 1 && strength <= 100 ? strength : 50;
}

// ---- Cyclers ----

void zel_ctx_cycle_antialiasing(launcher_context *ctx) {
    if (ctx) ctx->cfg.antialiasing = next_in_cycle(ctx->cfg.antialiasing, {0, 2, 4, 8}, 0);
}

void zel_ctx_cycle_aspect(launcher_context *ctx) {
    if (!ctx) return;
    LauncherConfig &cfg = ctx->cfg;
    // While the picture is stretched over a full screen the aspect has no effect, so hosts with
    // this lock keep the choice frozen.
    if (ctx->cap_aspect_lock && cfg.ignore_aspect_ratio && cfg.fullscreen != 0) return;
    if (ctx->aspect_options) {
        cfg.aspect_index = next_index(cfg.aspect_index, ctx->aspect_option_count);
        return;
    }
    // Tries the other built-in aspects in order and skips those whose bit is missing from the
    // mask. With a mask of 4, 16:9 (bit value 2) is skipped, so 0 goes to 2 and 2 back to 0. 4:3
    // needs no bit, so the loop always finds an entry.
    int choice = zel_clamp(cfg.aspect_index, 0, 2);
    for (int step = 1; step <= 3; step++) {
        int next = (choice + step) % 3;
        if (next == 0 || (ctx->aspect_mask & (1 << next))) {
            cfg.aspect_index = next;
            return;
        }
    }
}

void zel_ctx_cycle_screen_layout(launcher_context *ctx) {
    if (ctx && ctx->screen_layouts)
        ctx->cfg.screen_layout = next_index(ctx->cfg.screen_layout, ctx->screen_layout_count);
}

void zel_ctx_cycle_fmv_filter(launcher_context *ctx) {
    if (!ctx || !ctx->cap_fmv_filter) return;
    int filter = ctx->cfg.fmv_filter;
    // An unset value shows as "Bicubic", which is 4, so it advances from there: 4 % 4 + 1 is 1,
    // "Nearest". Values in range simply step on, as 2 % 4 + 1 is 3.
    if (filter < 1 || filter > 4) filter = 4;
    ctx->cfg.fmv_filter = filter % 4 + 1;
}

void zel_ctx_cycle_sample_rate(launcher_context *ctx) {
    // A rate outside the cycle goes to 32000, while 48000 wraps to 32040, the first entry.
    if (ctx) ctx->cfg.sample_rate = next_in_cycle(ctx->cfg.sample_rate, {32040, 32000, 44100, 48000}, 32000);
}

void zel_ctx_cycle_present_target(launcher_context *ctx) {
    if (ctx)
        ctx->cfg.present_target =
            next_in_cycle(ctx->cfg.present_target, {0, 90, 120, 144, 165, 240}, 90);
}

void zel_ctx_cycle_language(launcher_context *ctx) {
    if (ctx && ctx->languages) ctx->cfg.language = next_index(ctx->cfg.language, ctx->language_count);
}

void zel_ctx_cycle_rewind_size(launcher_context *ctx) {
    // An unlisted size is shown as 50, so the step after it is 100; falling back to 50 would look
    // as if the click had done nothing.
    if (ctx && ctx->cap_rewind)
        ctx->cfg.rewind_size = next_in_cycle(ctx->cfg.rewind_size, {50, 100, 150, 200}, 100);
}

void zel_ctx_cycle_rewind_interval(launcher_context *ctx) {
    // As with the size, an unlisted interval is shown as 15 and therefore moves on to 30.
    if (ctx && ctx->cap_rewind)
        ctx->cfg.rewind_interval = next_in_cycle(ctx->cfg.rewind_interval, {1, 4, 8, 12, 15, 30}, 30);
}

void zel_ctx_cycle_scaling_filter(launcher_context *ctx) {
    if (!ctx || !ctx->cap_scaling_filter) return;
    LauncherConfig &cfg = ctx->cfg;
    // The order is Nearest, Linear, Sharp fractional and back to Nearest, with two flags holding
    // the three states. Each branch leaves at most one of them set.
    if (cfg.sharp_fractional) {
        cfg.sharp_fractional = cfg.linear_filter = 0;
    } else if (cfg.linear_filter) {
        cfg.linear_filter = 0;
        cfg.sharp_fractional = 1;
    } else {
        cfg.linear_filter = 1;
    }
}

void zel_ctx_cycle_screen_model(launcher_context *ctx) {
    if (!ctx) return;
    const ConsoleProfile *p = ctx->profile;
    int models = p && p->screen_models && p->screen_model_count > 0 ? p->screen_model_count : 4;
    int model = ctx->cfg.screen_model;
    // A negative model is displayed as entry 0, so the next one is 1. The remainder in `1 %
    // models` keeps a profile with a single model at 0.
    ctx->cfg.screen_model = model < 0 ? 1 % models : (model + 1) % models;
}

void zel_ctx_cycle_supersampling(launcher_context *ctx) {
    if (!ctx) return;
    int factor = ctx->cfg.supersampling;
    // 0 and 1 both mean no supersampling, so either goes to 2; then come 3 and 4, and 4 or more
    // returns to 1.
    ctx->cfg.supersampling = factor <= 0 ? 2 : factor >= 4 ? 1 : factor + 1;
}

void zel_ctx_cycle_window_width(launcher_context *ctx) {
    // The fallback is the step after 960, the width the label shows when none is set.
    if (ctx) ctx->cfg.window_width = next_in_cycle(ctx->cfg.window_width, {960, 1280, 1600, 1920}, 1280);
}

void zel_ctx_cycle_texture_filter(launcher_context *ctx) {
    if (!ctx) return;
    int &filter = ctx->cfg.texture_filter;
    // Without a list from the host the setting is a plain switch between nearest (0) and bilinear
    // (1).
    if (!ctx->texture_filter_ids) {
        filter = filter ? 0 : 1;
        return;
    }
    for (int i = 0; i < ctx->texture_filter_count; i++) {
        if (ctx->texture_filter_ids[i] == filter) {
            // Stores the id of the next entry, not its position: with ids {0, 5, 9}, 5 becomes 9
            // and 9 becomes 0.
            filter = ctx->texture_filter_ids[(i + 1) % ctx->texture_filter_count];
            return;
        }
    }
    // The current id is not in the list, so the cycle starts at the first entry.
    filter = ctx->texture_filter_ids[0];
}

// ---- Toggles ----

void zel_ctx_toggle_affine_smoothing(launcher_context *ctx) {
    if (ctx && ctx->cap_affine) toggle(ctx->cfg.affine_smoothing);
}
void zel_cfg_toggle_linear_filter(launcher_context *ctx) {
    if (!ctx) return;
    toggle(ctx->cfg.linear_filter);
    // Where the three-way scaling filter is offered, sharp fractional has to go off here, or it
    // would hide the linear filter in the label.
    if (ctx->cfg.linear_filter && ctx->cap_scaling_filter) ctx->cfg.sharp_fractional = 0;
}
void zel_ctx_toggle_frame_blending(launcher_context *ctx) {
    if (ctx && ctx->cap_frame_blending) toggle(ctx->cfg.frame_blending);
}
void zel_ctx_toggle_frame_interpolation(launcher_context *ctx) {
    if (ctx) toggle(ctx->cfg.frame_interpolation);
}
void zel_ctx_toggle_hd_textures(launcher_context *ctx) {
    if (ctx && ctx->cap_hd_textures) toggle(ctx->cfg.hd_pack_enabled);
}
void zel_cfg_toggle_integer_scale(launcher_context *ctx) {
    if (ctx && ctx->cap_integer_scaling) toggle(ctx->cfg.integer_scale);
}
void zel_memcard_toggle(launcher_context *ctx, int slot) {
    // There are two memory card slots; any other number is ignored rather than clamped, so a wrong
    // slot cannot switch a card.
    if (ctx && (slot == 0 || slot == 1)) toggle(ctx->cfg.memcard_enabled[slot]);
}
void zel_ctx_toggle_invert_x(launcher_context *ctx) {
    if (ctx) toggle(ctx->cfg.mouse_invert_x);
}
void zel_ctx_toggle_invert_y(launcher_context *ctx) {
    if (ctx) toggle(ctx->cfg.mouse_invert_y);
}
void zel_ctx_toggle_msu1_music(launcher_context *ctx) {
    if (ctx && ctx->cap_msu1) toggle(ctx->cfg.msu1_enabled);
}
void zel_toggle_multitap(launcher_context *ctx) {
    // The availability test also covers a null context, so `ctx` may be used after it.
    if (!zel_multitap_available(ctx)) return;
    toggle(ctx->cfg.multitap);
    // Without the multitap zel_player_count drops to 2, so a selected third or later player would
    // no longer exist; the selection moves to the second player.
    if (!ctx->cfg.multitap && ctx->selected_player >= 2) ctx->selected_player = 1;
}
void zel_toggle_multitap_analog(launcher_context *ctx) {
    if (zel_multitap_analog_available(ctx)) toggle(ctx->cfg.multitap_analog);
}
void zel_ctx_toggle_perspective_textures(launcher_context *ctx) {
    if (ctx) toggle(ctx->cfg.perspective_textures);
}
void zel_ctx_toggle_rewind(launcher_context *ctx) {
    if (ctx && ctx->cap_rewind) toggle(ctx->cfg.rewind_enabled);
}
void zel_ctx_toggle_scanlines(launcher_context *ctx) {
    if (!ctx || !ctx->cap_scanlines) return;
    toggle(ctx->cfg.scanlines);
    // Turning scanlines on with a strength of 0 would show nothing, so an unset strength starts at
    // 50. A strength chosen earlier is kept.
    if (ctx->cfg.scanlines && ctx->cfg.scanline_strength == 0) ctx->cfg.scanline_strength = 50;
}
void zel_ctx_toggle_skip_fmv(launcher_context *ctx) {
    if (ctx) toggle(ctx->cfg.skip_fmv);
}
void zel_ctx_toggle_hq_spu(launcher_context *ctx) {
    if (ctx) toggle(ctx->cfg.hq_spu);
}
void zel_toggle_virtual_stylus(launcher_context *ctx) {
    // The field uses 1 for on and -1 for off. An unset 0 counts as not yet off, so the first
    // toggle writes -1.
    if (ctx && ctx->cap_virtual_stylus) ctx->cfg.virtual_stylus = ctx->cfg.virtual_stylus <= -1 ? 1 : -1;
}
void zel_cfg_toggle_vsync(launcher_context *ctx) {
    // The switch goes between off (2) and on (1). From adaptive (3) it turns vsync off, and the
    // next toggle gives plain on, not adaptive.
    if (ctx && ctx->cap_vsync) ctx->cfg.vsync_mode = ctx->cfg.vsync_mode == 2 ? 1 : 2;
}

namespace {

// The Zapper switches go to the host's overrides when it manages input, else
// to keybinds.ini's [zapper] section.
void zapper_changed(launcher_context *ctx, bool mouse_changed) {
    if (ctx->host_manages_input) {
        // Only the switch that changed is written. The override is 1 or -1 and never 0, so it
        // stays distinct from a field that was not set.
        int32_t &override = mouse_changed ? ctx->cfg.zapper_mouse : ctx->cfg.zapper_crosshair;
        override = (mouse_changed ? ctx->zapper_mouse_on : ctx->zapper_crosshair_on) ? 1 : -1;
        return;
    }
    const char *path = binds_keybinds_path();
    // The file is given both switches whichever of them changed, so both context fields must be up
    // to date. Without a known path the file is looked for in the working directory.
    nes_keybinds_set_zapper(path && *path ? path : "keybinds.ini", ctx->zapper_mouse_on,
                            ctx->zapper_crosshair_on);
}

} // namespace

void zel_zapper_toggle_crosshair(launcher_context *ctx) {
    if (!ctx || !ctx->cap_zapper) return;
    // The state is flipped before the call because zapper_changed reads the new value from the
    // context.
    ctx->zapper_crosshair_on = !ctx->zapper_crosshair_on;
    zapper_changed(ctx, false);
}
void zel_zapper_toggle_mouse(launcher_context *ctx) {
    if (!ctx || !ctx->cap_zapper) return;
    ctx->zapper_mouse_on = !ctx->zapper_mouse_on;
    zapper_changed(ctx, true);
}

// ---- Clamping setters ----

void zel_cfg_set_fullscreen(launcher_context *ctx, int value) {
    if (ctx) ctx->cfg.fullscreen = zel_clamp(value, 0, 2);
}
void zel_ctx_set_window_scale(launcher_context *ctx, int value) {
    if (ctx) ctx->cfg.window_scale = zel_clamp(value, 1, 8);
}
void zel_ctx_adjust_volume(launcher_context *ctx, int step) {
    if (ctx) ctx->cfg.volume = zel_clamp(ctx->cfg.volume + step, 0, 100);
}
void zel_set_player_deadzone(launcher_context *ctx, int player, int value) {
    if (ctx && valid_player(player)) ctx->cfg.deadzone[player] = zel_clamp(value, 0, 100);
}
void zel_ctx_set_gyro_sensitivity(launcher_context *ctx, float value) {
    // NaN is the one value that differs from itself. It would fail both range comparisons below
    // and be stored, so it is refused here.
    if (!ctx || !ctx->cap_gyro || value != value) return;
    ctx->cfg.gyro_sensitivity = value < 0.25f ? 0.25f : value > 4.0f ? 4.0f : value;
}
void zel_ctx_set_mouse_sensitivity(launcher_context *ctx, float value) {
    if (!ctx || value != value) return;
    ctx->cfg.mouse_sensitivity = value < 0.01f ? 0.01f : value > 0.5f ? 0.5f : value;
}
void zel_ctx_set_mouse_button_action(launcher_context *ctx, int button, int action) {
    // All negative actions are stored as -1, so other code needs to test for one such value only.
    // No upper limit is applied here.
    if (ctx && button >= 0 && button < 3) ctx->cfg.mouse_button_action[button] = action < 0 ? -1 : action;
}
void zel_ctx_set_run_ahead(launcher_context *ctx, int value) {
    if (ctx && ctx->cap_run_ahead) ctx->cfg.run_ahead = zel_clamp(value, 0, 4);
}
void zel_ctx_set_scanline_strength(launcher_context *ctx, int value) {
    // The lowest strength is 1, because 0 stands for unset; scanlines are switched off by their
    // own toggle.
    if (ctx && ctx->cap_scanlines) ctx->cfg.scanline_strength = zel_clamp(value, 1, 100);
}
void zel_ctx_set_vsync_mode(launcher_context *ctx, int value) {
    // An invalid mode is ignored and not clamped, since the numbers are separate choices: clamping
    // 0 or 4 would pick a mode nobody asked for.
    if (ctx && ctx->cap_vsync && value >= 1 && value <= 3) ctx->cfg.vsync_mode = value;
}
void zel_ctx_set_audio_device(launcher_context *ctx, const char *name) {
    if (ctx) zel_copy(ctx->cfg.audio_device, name);
}
void zel_cfg_set_msu1_folder(launcher_context *ctx, const char *path) {
    if (ctx) zel_copy(ctx->cfg.msu1_dir, path);
}
void zel_cfg_set_hd_pack_folder(launcher_context *ctx, const char *path) {
    if (ctx) zel_copy(ctx->cfg.hd_pack_dir, path);
}
void zel_shader_preset_select(launcher_context *ctx, const char *path) {
    if (!ctx || !ctx->cap_shaders) return;
    zel_copy(ctx->cfg.shader_preset, path);
    // An empty path clears the preset but leaves the output method and the renderer as they are.
    if (!ctx->cfg.shader_preset[0]) return;
    // A preset also moves the output method to 2 and the renderer to index 1, "OpenGL" in the
    // built-in list. This happens even if the host offers no renderer choice, as only cap_shaders
    // is asked.
    ctx->cfg.output_method = 2;
    ctx->cfg.renderer_index = 1;
    refresh_renderer_name(ctx);
}
void zel_shader_preset_clear(launcher_context *ctx) {
    // Only the path is removed; the output method and renderer set by the selection stay in force.
    if (ctx && ctx->cap_shaders) ctx->cfg.shader_preset[0] = 0;
}

namespace {

void set_trimmed(char *out, size_t size, const char *text) {
    // The output is emptied before the text is read, so `text` must not point into `out`. A null
    // text therefore clears the field.
    out[0] = 0;
    if (!text) return;
    while (*text == ' ' || *text == '\t') text++;
    size_t length = strlen(text);
    while (length && (text[length - 1] == ' ' || text[length - 1] == '\t')) length--;
    // The cut comes after the trimming, so leading blanks do not use up room: "  12 " is stored as
    // "12". One byte is kept for the terminator.
    if (length > size - 1) length = size - 1;
    memcpy(out, text, length);
    out[length] = 0;
}

} // namespace

void zel_solar_set_country(launcher_context *ctx, const char *text) {
    if (ctx && ctx->solar_page) set_trimmed(ctx->cfg.solar_country, sizeof ctx->cfg.solar_country, text);
}
void zel_solar_set_postal_code(launcher_context *ctx, const char *text) {
    if (ctx && ctx->solar_page)
        set_trimmed(ctx->cfg.solar_postal_code, sizeof ctx->cfg.solar_postal_code, text);
}
void zel_solar_set_full_sun(launcher_context *ctx, int value) {
    if (ctx && ctx->solar_page) ctx->cfg.solar_full_sun = zel_clamp(value, 300, 1200);
}
void zel_solar_set_level(launcher_context *ctx, int value) {
    if (ctx && ctx->solar_page) ctx->cfg.solar_level = zel_clamp(value, 0, 8);
}
void zel_solar_set_fixed(launcher_context *ctx, int fixed) {
    if (ctx && ctx->solar_page) ctx->cfg.solar_fixed = fixed ? 1 : 0;
}
void zel_ctx_select_resolution_option(launcher_context *ctx, int n) {
    // `n` is a position in the list, but the id is stored, so the choice still holds if the host
    // reorders its options.
    if (resolution_choice(ctx) && n >= 0 && n < ctx->resolution_count)
        ctx->cfg.resolution_option_id = ctx->resolution_ids[n];
}
void zel_ctx_select_renderer(launcher_context *ctx, int n) {
    if (!ctx || !ctx->cap_renderer_choice) return;
    int count = zel_renderer_count(ctx);
    // A host id list can be empty, and clamping to 0..-1 would then have no valid result.
    if (count <= 0) return;
    ctx->cfg.renderer_index = zel_clamp(n, 0, count - 1);
    refresh_renderer_name(ctx);
}
void zel_set_stick_mode(launcher_context *ctx, int player, int mode) {
    if (!ctx || !analog_sticks_offered(ctx)) return;
    player = zel_clamp(player, 0, 1);
    if (profile_has_stick_modes(ctx)) {
        // The mode is accepted only if one of the profile's variants has that kind; otherwise the
        // old mode stays.
        for (int v = 0; v < ctx->profile->variant_count; v++)
            if (ctx->profile->variants[v].kind == mode) ctx->cfg.stick_mode[player] = mode;
        return;
    }
    // A keyboard player can only have mode 2, the one zel_default_stick_mode gives to keyboards,
    // so a request for another mode is ignored.
    if (ctx->cfg.input_source[player] == 1) {
        if (mode == 2) ctx->cfg.stick_mode[player] = 2;
        return;
    }
    // For the other sources the mode is forced into 1..2, so 0 becomes 1 and 3 becomes 2.
    ctx->cfg.stick_mode[player] = mode <= 0 ? 1 : mode > 2 ? 2 : mode;
}

// ---- Option lists ----

int zel_ctx_resolution_option_count(const launcher_context *ctx) {
    return resolution_choice(ctx) ? ctx->resolution_count : 0;
}
int zel_ctx_resolution_option_selected(const launcher_context *ctx) {
    // -1 means either that no options are offered or that the stored id is not among them.
    // zel_ctx_resolution_option_name rejects -1, so the label is then empty.
    if (!resolution_choice(ctx)) return -1;
    for (int i = 0; i < ctx->resolution_count; i++)
        if (ctx->resolution_ids[i] == ctx->cfg.resolution_option_id) return i;
    return -1;
}
const char *zel_ctx_resolution_option_name(const launcher_context *ctx, int n) {
    if (!resolution_choice(ctx) || n < 0 || n >= ctx->resolution_count) return "";
    return ctx->resolution_names[n] ? ctx->resolution_names[n] : "";
}
const char *zel_ctx_resolution_option_label(const launcher_context *ctx) {
    return zel_ctx_resolution_option_name(ctx, zel_ctx_resolution_option_selected(ctx));
}
const char *zel_ctx_resolution_option_note(const launcher_context *ctx) {
    // Null means no note, unlike the name and label functions, which return an empty string.
    return resolution_choice(ctx) ? ctx->resolution_note : nullptr;
}
bool zel_ctx_has_resolution_options(const launcher_context *ctx) { return resolution_choice(ctx); }

int zel_renderer_count(const launcher_context *ctx) {
    if (!ctx) return 2;
    // An id list is taken at its word, so an empty one gives 0 renderers. With names alone, a
    // missing count falls back to 2, the size of the built-in pair.
    if (ctx->renderer_ids) return ctx->renderer_count > 0 ? ctx->renderer_count : 0;
    if (ctx->renderer_names) return ctx->renderer_count > 0 ? ctx->renderer_count : 2;
    return 2;
}
const char *zel_renderer_name(const launcher_context *ctx, int n) {
    if (ctx && ctx->renderer_ids) {
        // With ids an index out of range gives an empty name, while the plain name list below
        // clamps it to the nearest entry.
        if (n < 0 || n >= ctx->renderer_count) return "";
        const char *name = ctx->renderer_names ? ctx->renderer_names[n] : nullptr;
        // The id serves as the name when the host gives no display name for this renderer.
        if (name && *name) return name;
        return ctx->renderer_ids[n] ? ctx->renderer_ids[n] : "";
    }
    if (ctx && ctx->renderer_names) return list_entry(ctx->renderer_names, ctx->renderer_count, n, "");
    const ConsoleProfile *p = ctx ? ctx->profile : nullptr;
    // A profile names two renderers, so every index above 0 uses the second name.
    if (p && p->renderer_names) return p->renderer_names[n <= 0 ? 0 : 1];
    return n == 0 ? "Software" : "OpenGL";
}
const char *zel_renderer_label(const launcher_context *ctx) {
    return zel_renderer_name(ctx, config_of(ctx).renderer_index);
}
const char *zel_renderer_note(const launcher_context *ctx) { return ctx ? ctx->renderer_note : nullptr; }
bool zel_renderer_choice_available(const launcher_context *ctx) {
    // An empty id list hides the choice even when the host claims to support it, because there
    // would be nothing to choose from.
    return ctx && ctx->cap_renderer_choice && (!ctx->renderer_ids || ctx->renderer_count > 0);
}
bool zel_render_thread_available(const launcher_context *ctx) {
    // The render thread goes with renderer index 1 only, so choosing another renderer makes this
    // false without changing the stored setting.
    return ctx && ctx->cap_render_thread && ctx->cfg.renderer_index == 1;
}
bool zel_present_thread_allowed(const launcher_context *ctx) {
    // The present thread depends on the render thread being both available and switched on.
    return zel_render_thread_available(ctx) && ctx->cfg.render_thread;
}

// ---- Quality presets ----

namespace {

bool preset_offered(const launcher_context *ctx, int n) {
    // Bit 0 of the mask stands for preset 1, so preset 3 is tested with 1 << 2, which is 4. The
    // capability must be set only when `desc` is valid, as the mask is read through it.
    return ctx && ctx->cap_quality_presets && n >= 1 && n <= 4 &&
           (ctx->desc->quality_preset_mask & (1 << (n - 1)));
}

// The video fields that a preset sets.
bool preset_fields_differ(const LauncherConfig &a, const LauncherConfig &b) {
    // zel_quality_preset_track relies on this list: a change to a field that is missing here, such
    // as the volume, does not turn the preset into "Custom". A new field that presets set has to
    // be added.
    return a.resolution_option_id != b.resolution_option_id || a.supersampling != b.supersampling ||
           a.antialiasing != b.antialiasing || a.texture_filter != b.texture_filter ||
           a.fmv_filter != b.fmv_filter || a.frame_interpolation != b.frame_interpolation ||
           a.present_target != b.present_target || a.internal_scale != b.internal_scale ||
           a.dynamic_resolution != b.dynamic_resolution ||
           a.dynamic_resolution_min != b.dynamic_resolution_min || a.scanlines != b.scanlines ||
           a.scanline_strength != b.scanline_strength || a.frame_blending != b.frame_blending ||
           a.screen_model != b.screen_model;
}

} // namespace

bool zel_quality_presets_available(const launcher_context *ctx) {
    return ctx && ctx->cap_quality_presets;
}

void zel_quality_preset_apply(launcher_context *ctx, int n) {
    if (!preset_offered(ctx, n)) return;
    // The host's callback writes its values straight into the working configuration.
    ctx->desc->quality_preset_apply(ctx->desc->quality_preset_user, n, &ctx->cfg);
    ctx->cfg.quality_preset = ctx->cfg.quality_preset_base = n;
    // The snapshot is taken after the callback and the preset number, so it holds exactly what the
    // preset produced and the next tracking call finds no difference.
    ctx->preset_snapshot = ctx->cfg;
    ctx->preset_snapshot_valid = 1;
}

void zel_quality_preset_redetect(launcher_context *ctx) {
    if (!zel_quality_presets_available(ctx) || !ctx->desc->quality_preset_detect) return;
    int detected = ctx->desc->quality_preset_detect(ctx->desc->quality_preset_user);
    // A detector answer outside 1 to 4 means no result, and the current settings stay as they are.
    if (detected < 1 || detected > 4) return;
    // Recorded even if the host's mask does not offer this preset, in which case the apply call
    // below changes nothing.
    ctx->detected_preset = detected;
    zel_quality_preset_apply(ctx, detected);
}

void zel_quality_preset_track(launcher_context *ctx) {
    // Only presets 1 to 4 are tracked. Once the setting is 5 this returns at once, so later edits
    // do not overwrite the remembered base.
    if (!ctx || ctx->cfg.quality_preset < 1 || ctx->cfg.quality_preset > 4) return;
    // The first call after a configuration was loaded has nothing to compare with, so the current
    // values become the reference.
    if (!ctx->preset_snapshot_valid) {
        ctx->preset_snapshot = ctx->cfg;
        ctx->preset_snapshot_valid = 1;
        return;
    }
    if (!preset_fields_differ(ctx->cfg, ctx->preset_snapshot)) return;
    // The base has to be saved before the preset is replaced. If High (3) is active and the user
    // changes the antialiasing, the base becomes 3 and the preset 5, "Custom".
    ctx->cfg.quality_preset_base = ctx->cfg.quality_preset;
    ctx->cfg.quality_preset = 5;
}

// ---- Players and input sources ----

void zel_set_player_source(launcher_context *ctx, int player, int source, int pad,
                           const char *name, const char *id) {
    if (!ctx) return;
    player = zel_clamp(player, 0, ZEL_MAX_PLAYERS - 1);
    source = zel_clamp(source, 0, 2);
    ctx->cfg.input_source[player] = source;
    if (source == 2) {
        // The slot is stored one higher than the pad number, so pad 0 gives slot 1 and 0 is left
        // to mean no pad.
        ctx->pad_slot[player] = pad + 1;
        ctx->pad_instance[player] = pad;
        zel_copy(ctx->pad_name[player], name ? name : "Gamepad");
        zel_copy(ctx->cfg.device_id[player], id);
    } else {
        // All traces of the former pad are cleared, or zel_input_source_label could later show its
        // name or device id for another pad.
        ctx->pad_slot[player] = 0;
        ctx->pad_instance[player] = 0;
        ctx->pad_name[player][0] = 0;
        ctx->cfg.device_id[player][0] = 0;
    }
    // Called last, since the default depends on the source that was just stored.
    zel_default_stick_mode(ctx, player);
}

void zel_set_keyboard_source(launcher_context *ctx, int mouse) {
    if (!ctx || !ctx->cap_keyboard_mouse) return;
    // The keyboard and mouse setting belongs to player 0, so only that player's pad data is
    // cleared.
    ctx->cfg.input_source[0] = 1;
    ctx->pad_slot[0] = 0;
    ctx->pad_instance[0] = 0;
    ctx->pad_name[0][0] = 0;
    ctx->cfg.device_id[0][0] = 0;
    // Sets the same mode that zel_default_stick_mode gives a keyboard, and likewise leaves a
    // profile's own modes alone.
    if (analog_sticks_offered(ctx) && !profile_has_stick_modes(ctx)) ctx->cfg.stick_mode[0] = 2;
    ctx->cfg.keyboard_mouse = mouse ? 1 : 0;
}

void zel_default_stick_mode(launcher_context *ctx, int player) {
    if (!ctx || !valid_player(player) || !analog_sticks_offered(ctx) || profile_has_stick_modes(ctx))
        return;
    int source = ctx->cfg.input_source[player];
    // Keyboards get mode 2 and pads mode 1; with source 0 the old mode is kept, as there is no
    // device to fit.
    if (source == 1) ctx->cfg.stick_mode[player] = 2;
    if (source == 2) ctx->cfg.stick_mode[player] = 1;
}

int zel_player_count(const launcher_context *ctx) {
    if (!ctx) return 2;
    // An unset or negative count means one player, and more than eight is cut to eight.
    int players = ctx->players <= 0 ? 1 : zel_clamp(ctx->players, 1, 8);
    // Without a multitap this console has two ports, so a four-player game shows two players until
    // the multitap is switched on.
    if (is_psx(ctx) && !ctx->cfg.multitap && players > 2) players = 2;
    return players;
}

// Tests the count the game declares and not zel_player_count, which stays at 2 while the multitap
// is off and would make it impossible to turn on.
bool zel_multitap_available(const launcher_context *ctx) { return is_psx(ctx) && ctx->players > 2; }
bool zel_multitap_enabled(const launcher_context *ctx) {
    return zel_multitap_available(ctx) && ctx->cfg.multitap;
}
bool zel_multitap_analog_available(const launcher_context *ctx) {
    return zel_multitap_available(ctx) && (ctx->cap_analog_pad_types || ctx->cfg.pad_type[0] != 2);
}
bool zel_multitap_analog_enabled(const launcher_context *ctx) {
    // The stored flag may still be set while the multitap is off, so all three conditions are
    // checked.
    return zel_multitap_analog_available(ctx) && ctx->cfg.multitap && ctx->cfg.multitap_analog;
}
bool zel_virtual_stylus_available(const launcher_context *ctx) { return ctx && ctx->cap_virtual_stylus; }
bool zel_virtual_stylus_enabled(const launcher_context *ctx) {
    // Both 0 and -1 count as off; only a positive value turns the stylus on.
    return zel_virtual_stylus_available(ctx) && ctx->cfg.virtual_stylus > 0;
}
bool zel_input_page_available(launcher_context *ctx) {
    return zel_multitap_available(ctx) || zel_multitap_analog_available(ctx) ||
           zel_virtual_stylus_available(ctx);
}

// ---- Screens ----

void zel_set_screen(launcher_context *ctx, int screen) {
    if (!ctx || screen < 0 || screen > 9) return;
    bool lobby = screen == 3 || screen == 7 || screen == 8 || screen == 9;
    if (ctx->netplay_provider) {
        // The flag makes the notice go out once per visit: moving from screen 3 to 7 does not
        // repeat it. Screens that are neither lobby screens nor screen 0 change nothing, so a
        // detour through them keeps the announcement. Only a return to screen 0 withdraws it.
        if (lobby && !ctx->netplay_announced) {
            ctx->netplay_announced = 1;
            if (ctx->screen_change_notify) ctx->screen_change_notify(1, screen);
        } else if (screen == 0 && ctx->netplay_announced) {
            ctx->netplay_announced = 0;
            if (ctx->screen_change_notify) ctx->screen_change_notify(0, 0);
        }
    }
    // Compares with the screen being left, so it has to run before `ctx->screen` is replaced.
    // Clearing the flag lets the lobby list be requested again on the next visit.
    if (ctx->screen == ZEL_SCREEN_NETPLAY_LOBBIES && screen != ZEL_SCREEN_NETPLAY_LOBBIES)
        ctx->netplay.lobby_list_requested = 0;
    ctx->screen = screen;
}

void zel_open_controller_config(launcher_context *ctx, int player) {
    if (!ctx) return;
    zel_set_screen(ctx, ZEL_SCREEN_CONTROLLER_CONFIG);
    ctx->selected_player = zel_clamp(player, 0, ZEL_MAX_PLAYERS - 1);
}

// ---- Netplay queries ----

bool zel_netplay_media_ok(const launcher_context *ctx) {
    if (!ctx || !ctx->netplay_provider) return false;
    // Games without discs have nothing to verify, so a provider is enough for them.
    if (!ctx->profile || !ctx->profile->uses_discs) return true;
    int verdict = ctx->discs.identity.verdict;
    // A disc game must be chosen and its identity verdict must be neither 0 nor 3; any other
    // verdict lets the player go on.
    return ctx->game.chosen && verdict != 0 && verdict != 3;
}

int zel_netplay_max_players(const launcher_context *ctx, int online) {
    if (!ctx) return 2;
    // The lobby's own seat count is the starting point, and 2 stands in while it is not known.
    int seats = ctx->netplay.seat_count > 0 ? ctx->netplay.seat_count : 2;
    const NetplayProvider *provider = ctx->netplay_provider;
    if (provider && provider->max_players) {
        int answer = provider->max_players(provider->user, online ? 1 : 0);
        // An answer of 1 or less is taken as no answer and leaves the seat count as it was. The
        // final clamp limits even the provider's number to 2..8.
        if (answer > 1) seats = answer;
    }
    return zel_clamp(seats, 2, 8);
}

const char *zel_netplay_start_error_text(const char *code, bool has_guests) {
    // Null, here and for an unknown code at the end, tells the caller that there is no text of
    // ours for this error.
    if (!code) return nullptr;
    if (strcmp(code, "ice_not_connected") == 0)
        return "Couldn't start: not every player has a connection to the host yet. Wait for each "
               "seat to show connected, remove anyone stuck, and press Play again. Spectators "
               "can't join a match carried by the host.";
    if (strcmp(code, "host_relay_unproven") == 0)
        return "Couldn't start through the host: a guest hasn't proven it can reach you. Wait for "
               "every seat to show connected, then press Play again.";
    if (strcmp(code, "host_relay_spectators") == 0)
        return "A match carried by the host can't include spectators. Remove them and press Play "
               "again.";
    if (strcmp(code, "relay_unavailable") == 0)
        return has_guests ? "Couldn't start through the host. A guest has no connection to you "
                            "yet. Wait for each seat to show connected and remove any spectators."
                          : "Couldn't start through the host. A guest can't reach your port, or "
                            "no public endpoint was found. Check port forwarding/UPnP and remove "
                            "any spectators.";
    return nullptr;
}

// ---- Defaults, the boot popup and the write-back ----

bool zel_defaults_available(const launcher_context *ctx) { return ctx && ctx->defaults_available; }
void zel_restore_defaults_request(launcher_context *ctx) {
    // Only marks the request. Nothing is reset until zel_restore_defaults runs, and the cancel
    // function takes the mark back.
    if (zel_defaults_available(ctx)) ctx->restore_defaults_request = 1;
}
void zel_restore_defaults_cancel(launcher_context *ctx) {
    if (ctx) ctx->restore_defaults_request = 0;
}
void zel_restore_defaults(launcher_context *ctx) {
    if (!zel_defaults_available(ctx)) return;
    // This replaces the whole working configuration, including paths and input sources, and not
    // just the values on one page.
    ctx->cfg = ctx->defaults;
    // The host's defaults may hold values the settings cannot show, so these three are brought
    // into their valid ranges after the copy.
    ctx->cfg.rewind_size = zel_normal_rewind_size(ctx->cfg.rewind_size);
    ctx->cfg.rewind_interval = zel_normal_rewind_interval(ctx->cfg.rewind_interval);
    ctx->cfg.run_ahead = zel_clamp(ctx->cfg.run_ahead, 0, 4);
    ctx->restore_defaults_request = 0;
}
void zel_skip_on_boot(launcher_context *ctx) {
    if (!ctx) return;
    // Takes effect in the working configuration only; the host sees it after
    // zel_config_write_back. Closing the popup without agreeing clears the request alone.
    ctx->cfg.skip_launcher = 1;
    ctx->skip_launcher_request = 0;
}
void zel_boot_popup_close(launcher_context *ctx) {
    if (ctx) ctx->skip_launcher_request = 0;
}
void zel_config_write_back(launcher_context *ctx, LauncherConfig *out) {
    if (!ctx) return;
    // The host's configuration is replaced as a whole. The ROM path is remembered even if `out` is
    // null.
    if (out) *out = ctx->cfg;
    zel_remember_rom_path(ctx);
}
