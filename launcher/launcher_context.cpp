// Building the state record of a launcher run from the description and the
// configuration, with every stored value validated before the first frame.
#include "launcher/launcher_context.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "launcher/launcher_settings.h"
#include "launcher/bios_flow.h"
#include "launcher/file_picker.h"
#include "launcher/game_file.h"
#include "launcher/media.h"
#include "launcher/netplay_provider.h"
#include "launcher/zel_text.h"

namespace {

// A list is taken only when it has entries.
template <typename T>
void take_list(T &out, int32_t &out_count, T list, int32_t count, int32_t cap = 0x7FFFFFFF) {
    if (list && count >= 1) {
        out = list;
        // A count above the cap is cut to it: 20 lobby servers with a cap of 16 leave 16. In the
        // other branch both outputs are cleared, so later code may test either the list or the
        // count.
        out_count = count < cap ? count : cap;
    } else {
        out = nullptr;
        out_count = 0;
    }
}

// Maps every nonzero value to 1. A plain conversion to a byte would turn 256 into 0.
uint8_t flag(int32_t value) { return value ? 1 : 0; }

// Strings and lists are taken as pointers, not copied, so the description and what it points to
// must outlive the context. Fields skipped here rely on the context having been zeroed.
void copy_description(launcher_context *ctx, const LauncherDescription *d) {
    ctx->title = d->title && *d->title ? d->title : "Unknown Game";
    ctx->subtitle = d->subtitle ? d->subtitle : "";
    ctx->console_name = d->console_name;
    ctx->media_noun = d->media_noun && *d->media_noun ? d->media_noun : "ROM";
    // Zero means unset and gives 2 players; other values are limited, so -3 gives 1 and 12 gives
    // 8.
    ctx->players = d->players == 0 ? 2 : zel_clamp(d->players, 1, 8);
    ctx->default_input_source = zel_clamp(d->default_input_source, 0, 2);
    ctx->shortcut_count = zel_clamp(d->shortcut_count, 0, 8);
    ctx->shortcut_labels = d->shortcut_labels;
    // The description counts from 1 and the context from 0: 3 of 4 shortcuts becomes 2, while 0 or
    // 5 becomes -1 for none. The shortcut count must already be limited here.
    ctx->highlighted_shortcut = d->highlighted_shortcut >= 1 && d->highlighted_shortcut <= ctx->shortcut_count
                                    ? d->highlighted_shortcut - 1
                                    : -1;
    ctx->shortcuts_share_bindings = flag(d->shortcuts_share_bindings);
    ctx->assist_note = d->assist_note;
    ctx->assist_speed_min = d->assist_speed_min > 0 ? d->assist_speed_min : 2;
    // The maximum never falls below the minimum, so the later clamp of the speed has a valid
    // range: a minimum of 3 with a maximum of 1 gives 3 to 3.
    ctx->assist_speed_max =
        d->assist_speed_max > ctx->assist_speed_min ? d->assist_speed_max : ctx->assist_speed_min;
    ctx->pak_slot_count = zel_clamp(d->pak_slot_count, 0, ZEL_MAX_PAKS);
    ctx->pak_identify = d->pak_identify;
    ctx->box_art_path = d->box_art_path;

    // 2. Host capabilities and callbacks.
    ctx->resume_mode = flag(d->resume_mode);
    ctx->solar_page = flag(d->solar_page);
    ctx->memcard_callback = flag(d->memcard_callback_present || d->memcard_probe);
    ctx->memcard_probe = d->memcard_probe;
    // A start callback in the description is what marks the launcher as sharing its window.
    ctx->shared_window = flag(d->start != nullptr);
    ctx->host_manages_input = flag(d->host_manages_input);

    // 3. The build pipeline.
    ctx->build_pipeline = flag(d->build_pipeline);
    // Without the pipeline the jobs stay zeroed, so their callbacks are null.
    if (ctx->build_pipeline) ctx->jobs = d->jobs;

    // 5. Option lists.
    take_list(ctx->audio_devices, ctx->audio_device_count, d->audio_devices, d->audio_device_count);
    take_list(ctx->renderer_names, ctx->renderer_count, d->renderer_names, d->renderer_count);
    ctx->renderer_ids = d->renderer_ids && d->renderer_count >= 1 ? d->renderer_ids : nullptr;
    // A host may give ids without names. take_list has then set the count to 0, so it is restored
    // for the id list; readers must test each of the two arrays for null.
    if (ctx->renderer_ids && !ctx->renderer_names) ctx->renderer_count = d->renderer_count;
    ctx->renderer_note = d->renderer_note;
    take_list(ctx->resolution_names, ctx->resolution_count, d->resolution_names,
              d->resolution_count);
    // The count belongs to the name list, so ids are kept only together with names. Ids that are
    // kept therefore have at least one entry, which nearest_listed needs.
    ctx->resolution_ids = ctx->resolution_names ? d->resolution_ids : nullptr;
    ctx->resolution_note = d->resolution_note;
    take_list(ctx->texture_filter_names, ctx->texture_filter_count, d->texture_filter_names,
              d->texture_filter_count);
    ctx->texture_filter_ids = ctx->texture_filter_names ? d->texture_filter_ids : nullptr;
    take_list(ctx->screen_layouts, ctx->screen_layout_count, d->screen_layouts,
              d->screen_layout_count);
    take_list(ctx->aspect_options, ctx->aspect_option_count, d->aspect_options,
              d->aspect_option_count);
    take_list(ctx->languages, ctx->language_count, d->languages, d->language_count);
    take_list(ctx->content_patterns, ctx->content_pattern_count, d->content_patterns,
              d->content_pattern_count);
    ctx->content_description = d->content_description;

    // 6. Capability bytes.
    ctx->cap_advanced_video = flag(d->advanced_video);
    ctx->cap_renderer_choice = flag(d->renderer_choice);
    ctx->cap_resolution_options = flag(d->resolution_options);
    ctx->cap_audio = flag(d->audio_option);
    ctx->cap_keyboard_source = flag(d->keyboard_source);
    ctx->cap_keyboard_mouse = flag(d->keyboard_mouse_source);
    ctx->cap_analog_pad_types = flag(d->analog_pad_types);
    ctx->cap_analog_sticks = flag(d->analog_sticks);
    ctx->cap_pad_types_selectable = flag(d->pad_types_selectable);
    ctx->cap_controller_options = flag(d->controller_options);
    ctx->cap_shaders = flag(d->shader_presets);
    ctx->cap_frame_blending = flag(d->frame_blending);
    ctx->cap_run_ahead = flag(d->run_ahead);
    ctx->cap_rewind = flag(d->rewind_option);
    ctx->cap_vsync = flag(d->vsync_option);
    ctx->cap_gyro = flag(d->gyro_option || d->motion_option);
    ctx->cap_linear_filter = flag(d->linear_filter_option);
    ctx->cap_affine = flag(d->affine_option);
    ctx->cap_virtual_stylus = flag(d->virtual_stylus);
    ctx->cap_fmv_filter = flag(d->fmv_filter_option);
    ctx->cap_scanlines = flag(d->scanlines);
    ctx->cap_identity_page = flag(d->identity_page);
    ctx->cap_assist_tools = flag(d->assist_tools);
    ctx->cap_integer_scaling = flag(d->integer_scaling);
    ctx->cap_hd_textures = flag(d->hd_textures);
    ctx->cap_zapper = flag(d->zapper);
    ctx->cap_msu1 = flag(d->msu1_music);
    ctx->cap_rom_patches = flag(d->rom_patch_support);
    ctx->cap_aspect_lock = flag(d->aspect_lock);
    ctx->aspect_mask = d->aspect_mask;
    ctx->cap_scaling_filter = flag(d->scaling_filter_option);
    ctx->cap_render_thread = flag(d->render_thread_option);
    // Presets are offered only when there is both a mask of presets and a function to apply them.
    ctx->cap_quality_presets = flag(d->quality_preset_mask && d->quality_preset_apply);
    ctx->cap_accessory_paks = flag(d->accessory_paks);

    // 7. Providers.
    ctx->netplay_provider = d->netplay_provider;
    ctx->mod_provider = d->mod_provider;
    // The host's switch alone is not enough: without a provider netplay stays off, and the lobby
    // list below stays empty.
    ctx->netplay_enabled = flag(d->netplay && d->netplay_provider);
    ctx->screen_change_notify = d->screen_change_notify;
    if (ctx->netplay_enabled)
        take_list(ctx->lobby_servers, ctx->lobby_server_count, d->lobby_servers,
                  d->lobby_server_count, 16);

    // 11. Game and the title's front end.
    ctx->credits = d->credits;
    ctx->expected_sha256 = d->expected_sha256;
    // A count without its list is dropped, so loops over the count never read through null. The
    // known dumps below follow the same rule.
    ctx->expected_sha256_count = d->expected_sha256 ? d->expected_sha256_count : 0;
    ctx->known_dumps = d->known_dumps;
    ctx->known_dump_count = d->known_dumps ? d->known_dump_count : 0;
    ctx->start = d->start;
    ctx->language_changed = d->language_changed;
    ctx->language_user = d->language_user;
    ctx->local_rom_prepared = flag(d->local_rom_prepared);
    ctx->live_preview = d->live_preview;
    ctx->input_hook = d->input_hook;
    ctx->needs_bios = flag(d->needs_bios);
    ctx->bios_noun = d->bios_noun;
    take_list(ctx->bios_patterns, ctx->bios_pattern_count, d->bios_patterns, d->bios_pattern_count);
    ctx->bios_description = d->bios_description;
    ctx->identity_note = d->identity_note;

    // 13. The disc set: the leading rows that name a file.
    int discs = 0;
    // Stops at the first row without a path, even if later rows have one: paths A, B, empty, D
    // give two discs.
    while (d->discs && discs < d->disc_count && discs < ZEL_MAX_DISCS && d->discs[discs].path &&
           d->discs[discs].path[0])
        discs++;
    ctx->discs.list = discs ? d->discs : nullptr;
    ctx->discs.count = discs;
}

// Returns the value when it is listed, otherwise the first entry and not the closest one: 5 in {1,
// 2, 4} gives 1. The list must have at least one entry.
int nearest_listed(int value, const int32_t *ids, int count) {
    for (int i = 0; i < count; i++)
        if (ids[i] == value) return value;
    return ids[0];
}

bool in_table(int value, std::initializer_list<int> table) {
    for (int entry : table)
        if (entry == value) return true;
    return false;
}

// Needs the description's capabilities, list counts and speed range in place, so it runs after
// copy_description. Without a description these are zero, and the fast-forward speed is then
// limited to 0.
void validate_config(launcher_context *ctx) {
    LauncherConfig &cfg = ctx->cfg;
    // With no servers the index becomes 0, which is not a valid entry; users of it must check the
    // server count first, as netplay_defaults does.
    if (cfg.selected_lobby_server < 0 || cfg.selected_lobby_server >= ctx->lobby_server_count)
        cfg.selected_lobby_server = 0;
    // The preferred disc counts from 1. With two discs, an unset 0 selects index 0 and a 3 selects
    // index 1; without discs the selection is -1.
    ctx->discs.selected =
        ctx->discs.count ? zel_clamp(cfg.preferred_disc - 1, 0, ctx->discs.count - 1) : -1;
    cfg.rewind_size = zel_normal_rewind_size(cfg.rewind_size);
    cfg.rewind_interval = zel_normal_rewind_interval(cfg.rewind_interval);
    // The patch switch can stay on only when the title supports patches and a path is stored.
    // Without support the path is forgotten too.
    if (!ctx->cap_rom_patches) {
        cfg.rom_patch_enabled = 0;
        cfg.rom_patch_path[0] = 0;
    } else if (!cfg.rom_patch_path[0]) {
        cfg.rom_patch_enabled = 0;
    }
    cfg.fast_forward_speed =
        zel_clamp(cfg.fast_forward_speed, ctx->assist_speed_min, ctx->assist_speed_max);
    cfg.rom_patch_from[0] = 0;
    cfg.patched_sha1[0] = 0;
    cfg.patched_crc32[0] = 0;
    // A session stored by an earlier run is not carried into this one.
    memset(cfg.netplay_session, 0, sizeof cfg.netplay_session);
    // The host fills this buffer, so its last byte is forced to zero to end the string before it
    // is read.
    if (ctx->cap_shaders) cfg.shader_preset[sizeof cfg.shader_preset - 1] = 0;
    if (ctx->cap_frame_blending) cfg.frame_blending = cfg.frame_blending ? 1 : 0;
    if (ctx->cap_run_ahead) cfg.run_ahead = zel_clamp(cfg.run_ahead, 0, 4);
}

void shortcut_defaults(launcher_context *ctx, const LauncherDescription *d) {
    LauncherConfig &cfg = ctx->cfg;
    // Both default lists are needed. With only one of them, the values configured at the start of
    // the run serve as the defaults.
    bool from_description = d && d->shortcut_default_keys && d->shortcut_default_pads;
    for (int i = 0; i < ZEL_SHORTCUT_SLOTS; i++) {
        bool given = from_description && i < ctx->shortcut_count;
        // Three cases: a slot the description covers takes its default, a slot past the shortcut
        // count takes 0, and without described defaults the configured value is kept.
        ctx->default_shortcut_keys[i] =
            given ? d->shortcut_default_keys[i] : from_description ? 0 : cfg.shortcut_keys[i];
        ctx->default_shortcut_pads[i] =
            given ? d->shortcut_default_pads[i] : from_description ? 0 : cfg.shortcut_pads[i];
    }
    // Zero counts as unset, so an empty key or pad shortcut takes its default. Keys and pads are
    // filled independently of each other.
    for (int i = 0; i < ctx->shortcut_count; i++) {
        if (!cfg.shortcut_keys[i]) cfg.shortcut_keys[i] = ctx->default_shortcut_keys[i];
        if (!cfg.shortcut_pads[i]) cfg.shortcut_pads[i] = ctx->default_shortcut_pads[i];
    }
}

void netplay_defaults(launcher_context *ctx) {
    LauncherConfig &cfg = ctx->cfg;
    NetplayState &np = ctx->netplay;
    const NetplayProvider *provider = ctx->netplay_provider;
    // The provider's name is used only when none is saved. This comes first because the edit field
    // and the lobby title below are built from the result.
    if (!cfg.player_name[0] && provider && provider->local_member_name)
        zel_copy(cfg.player_name, provider->local_member_name(provider->user));
    zel_copy(np.name_edit, cfg.player_name);
    if (ctx->lobby_server_count) zel_copy(np.server, ctx->lobby_servers[cfg.selected_lobby_server]);
    snprintf(np.lobby_title, sizeof np.lobby_title, "%s's Lobby", cfg.player_name);
    zel_copy(np.port, "7777");
    zel_copy(np.direct_port, "7777");
    zel_copy(np.shown_ip, "Detecting...");
    zel_copy(np.direct_address, "127.0.0.1");
    // Index 0 would be the first lobby, so "none selected" has to be set explicitly over the
    // zeroed context.
    np.selected_lobby = -1;
    np.view_columns = 6;
    np.view_rows = 10;
}

// Leaves every player with a type the profile knows, or with the fixed one when the choice is not
// offered. The profile must be set before this runs.
void pad_types(launcher_context *ctx, const LauncherDescription *d) {
    const ConsoleProfile *p = ctx->profile;
    for (int player = 0; player < ZEL_MAX_PLAYERS; player++) {
        int32_t &type = ctx->cfg.pad_type[player];
        if (!ctx->cap_pad_types_selectable) {
            // With no choice to offer, a stored type is overwritten, so a value from other
            // settings cannot remain.
            type = d ? d->default_pad_type : 0;
            continue;
        }
        if (p->variant_count) {
            bool known = false;
            // A stored type that matches none of the profile's variants is replaced by the first
            // variant.
            for (int v = 0; v < p->variant_count; v++) known |= p->variants[v].kind == type;
            if (!known) type = p->variants[0].kind;
        } else {
            // Without variants the type follows the source: 2 for the keyboard, 1 for a gamepad
            // and also for no device.
            type = ctx->cfg.input_source[player] == 1 ? 2 : 1;
        }
    }
}

void identify_paks(launcher_context *ctx) {
    int slots = ctx->players;
    // Without the multitap only two pak slots remain: a four-player title shows 2, and 4 once the
    // multitap is on.
    if (zel_console_is_psx(ctx->profile->id) && !ctx->cfg.multitap && slots > 2) slots = 2;
    // Profiles whose paks follow the players skip the host's slot limit; for the others the
    // smaller of the two numbers counts.
    if (!ctx->profile->paks_follow_players && slots > ctx->pak_slot_count)
        slots = ctx->pak_slot_count;
    // The pak arrays hold four entries, so eight players still give four slots.
    ctx->pak_slots = zel_clamp(slots, 0, ZEL_MAX_PAKS);
    for (int i = 0; i < ctx->pak_slots; i++) {
        const LauncherConfig &cfg = ctx->cfg;
        // A slot without a ROM path keeps the zeroed, invalid info it started with.
        if (!ctx->pak_identify || !cfg.pak_rom_path[i][0]) continue;
        PakInfo info{};
        bool ok = ctx->pak_identify(cfg.pak_rom_path[i],
                                    cfg.pak_save_path[i][0] ? cfg.pak_save_path[i] : nullptr, &info);
        // A failed call may have filled part of the record, so an empty one is stored in its
        // place.
        ctx->media.pak_info[i] = ok ? info : PakInfo{};
        ctx->media.pak_info_valid[i] = ok;
    }
}

// Corrects only settings the host offers, so most others go back to the host as they came. It
// reads the description directly and must not be called with null.
void clamp_offered_options(launcher_context *ctx, const LauncherDescription *d) {
    LauncherConfig &cfg = ctx->cfg;
    if (ctx->cap_renderer_choice && ctx->renderer_count > 0 &&
        (cfg.renderer_index < 0 || cfg.renderer_index >= ctx->renderer_count)) {
        // An index outside the list selects the first renderer whose name or id contains "OpenGL",
        // or entry 0 when there is none. A valid index is left alone.
        cfg.renderer_index = 0;
        for (int i = 0; i < ctx->renderer_count; i++) {
            const char *name = ctx->renderer_names ? ctx->renderer_names[i] : nullptr;
            const char *id = ctx->renderer_ids ? ctx->renderer_ids[i] : nullptr;
            if ((name && strstr(name, "OpenGL")) || (id && strstr(id, "OpenGL"))) {
                cfg.renderer_index = i;
                break;
            }
        }
    }
    if (ctx->cap_resolution_options) {
        cfg.internal_scale = zel_clamp(cfg.internal_scale, 1, 4);
        if (ctx->resolution_ids)
            cfg.resolution_option_id =
                nearest_listed(cfg.resolution_option_id, ctx->resolution_ids, ctx->resolution_count);
    }
    if (d->texture_filter_option) {
        // With ids the value is one of the host's ids; without them it is a plain switch of 0 or
        // 1.
        if (ctx->texture_filter_ids)
            cfg.texture_filter =
                nearest_listed(cfg.texture_filter, ctx->texture_filter_ids, ctx->texture_filter_count);
        else
            cfg.texture_filter = cfg.texture_filter ? 1 : 0;
    }
    if (d->screen_model_option) {
        // A profile without its own number of screen models is treated as having four, which
        // allows 0 to 3.
        int models = ctx->profile->screen_model_count ? ctx->profile->screen_model_count : 4;
        cfg.screen_model = zel_clamp(cfg.screen_model, 0, models - 1);
    }
    // An unset 0 is out of range here and becomes 4, just as an unset vsync mode becomes 1 below.
    if (ctx->cap_fmv_filter && (cfg.fmv_filter < 1 || cfg.fmv_filter > 4)) cfg.fmv_filter = 4;
    if (ctx->cap_vsync && (cfg.vsync_mode < 1 || cfg.vsync_mode > 3)) cfg.vsync_mode = 1;
    if (d->window_size_option && !in_table(cfg.window_width, {960, 1280, 1600, 1920}))
        cfg.window_width = 960;
    if (d->antialiasing_option && !in_table(cfg.antialiasing, {0, 2, 4, 8})) cfg.antialiasing = 0;
    if (d->deadzone_steps) {
        // The integer division rounds down to a step of 5: 23 gives 20, and 98 gives 95, which is
        // then limited to 50. Player 2 always takes player 1's value.
        int deadzone = zel_clamp(cfg.deadzone[0] / 5 * 5, 0, 50);
        cfg.deadzone[0] = cfg.deadzone[1] = deadzone;
    }
    if (ctx->cap_gyro)
        cfg.gyro_sensitivity = cfg.gyro_sensitivity <= 0     ? 1.0f
                               : cfg.gyro_sensitivity < 0.25f ? 0.25f
                               : cfg.gyro_sensitivity > 4.0f  ? 4.0f
                                                              : cfg.gyro_sensitivity;
    if (d->mouse_look) {
        // A sensitivity of zero marks settings that were never set up for mouse look. Only then is
        // player 1 moved to keyboard and mouse and each button given the action row of its own
        // number; once it is positive, a changed source is respected.
        if (cfg.mouse_sensitivity <= 0) {
            cfg.input_source[0] = 1;
            cfg.keyboard_mouse = 1;
            cfg.mouse_sensitivity = 0.06f;
            for (int b = 0; b < 3; b++) cfg.mouse_button_action[b] = b;
        } else {
            cfg.mouse_sensitivity = cfg.mouse_sensitivity < 0.01f  ? 0.01f
                                    : cfg.mouse_sensitivity > 0.5f ? 0.5f
                                                                   : cfg.mouse_sensitivity;
        }
    }
    if (ctx->profile->count_option)
        cfg.profile_count = cfg.profile_count == 0 ? 8 : zel_clamp(cfg.profile_count, 1, 16);
}

void choose_game_file(launcher_context *ctx, const LauncherDescription *d, const char *rom_path) {
    // A BIOS path in the configuration wins over the remembered one. The path must be settled here
    // because verify_bios runs later.
    if (ctx->needs_bios && d && d->remember_bios && !ctx->cfg.bios_path[0])
        read_remembered_path("bios.cfg", ctx->cfg.bios_path, sizeof ctx->cfg.bios_path);
    // Declared outside the condition because path may point into it until select_game_file has
    // run.
    char remembered[ZEL_PATH_CHARS] = "";
    const char *path = rom_path ? rom_path : "";
    // Only a result of 1 replaces the path that was passed in; with any other result that path, or
    // the empty string for null, is used.
    if (zel_find_remembered_game(d, path, remembered, sizeof remembered) == 1) path = remembered;
    zel_load_remembered_discs(ctx);
    select_game_file(ctx, path);
    zel_load_game_password(ctx);
    // Sets the home screen before bios_and_netplay_start runs, which may replace it with the lobby
    // screen.
    ctx->screen = ZEL_SCREEN_HOME;
    ctx->action = ZEL_ACTION_NONE;
    ctx->job.progress = -1;
    ctx->setup.download_mode = 1;
}

void bios_and_netplay_start(launcher_context *ctx, const LauncherDescription *d) {
    verify_bios(ctx);
    const NetplayProvider *provider = ctx->netplay_provider;
    if (!d || !d->start_on_netplay || !ctx->netplay_enabled || !provider) return;
    // The callback is optional, and a provider without it counts as not connected.
    bool connected = provider->is_connected && provider->is_connected(provider->user);
    // The lobby screen opens whether or not there is a connection; only the signed-in state below
    // needs a connection and a name.
    zel_set_screen(ctx, ZEL_SCREEN_NETPLAY_LOBBIES);
    if (connected && d->sign_in_name) {
        zel_copy(ctx->netplay.sign_in_name, d->sign_in_name);
        ctx->netplay.signed_in = 1;
    }
}

const char *const kDefaultKeyNames[12] = {"Up", "Down", "Left",  "Right", "X",     "Z",
                                          "S",  "A",    "D",     "C",     "Enter", "RShift"};

void default_labels(launcher_context *ctx) {
    // Without a profile the 12 named rows are filled. A larger action count is limited to the size
    // of the label arrays, and rows past the count stay empty.
    int rows = ctx->profile ? zel_clamp(ctx->profile->action_count, 0, ZEL_BINDING_ROWS) : 12;
    for (int player = 0; player < ZEL_MAX_PLAYERS; player++) {
        for (int row = 0; row < rows; row++) {
            // The name table has 12 entries, so the test guards the read: in a profile with 16
            // actions, rows 12 to 15 show "(unbound)".
            zel_copy(ctx->key_label[player][row], row < 12 ? kDefaultKeyNames[row] : "(unbound)");
            zel_copy(ctx->key_alt_label[player][row], "(unbound)");
            zel_copy(ctx->pad_label[player][row], "(unbound)");
            zel_copy(ctx->pad_alt_label[player][row], "(unbound)");
        }
    }
    memset(ctx->hotkey_label, 0, sizeof ctx->hotkey_label);
}

} // namespace

void launcher_context_init(launcher_context *ctx, const LauncherConfig *config,
                           const LauncherDescription *desc, const char *rom_path) {
    if (!ctx) return;
    // Every later step relies on this: a field it does not set is null, zero or empty. The old
    // content is overwritten without being released.
    memset(ctx, 0, sizeof *ctx);
    ctx->desc = desc;
    if (desc) {
        copy_description(ctx, desc);
        zel_copy(ctx->paths_file, desc->paths_file && *desc->paths_file ? desc->paths_file : "rom.cfg");
    } else {
        // Without a description only the fields whose zero would be wrong are set, such as the -1
        // for no shortcut and no disc.
        ctx->title = "Unknown Game";
        ctx->subtitle = "";
        ctx->media_noun = "ROM";
        ctx->players = 2;
        ctx->highlighted_shortcut = -1;
        ctx->discs.selected = -1;
        zel_copy(ctx->paths_file, "rom.cfg");
    }
    // A whole copy, so the launcher edits its own settings and the caller's record stays as it
    // was. With null, the steps below start from zeros.
    if (config) ctx->cfg = *config;
    validate_config(ctx);
    shortcut_defaults(ctx, desc);
    netplay_defaults(ctx);
    if (desc && desc->defaults) {
        ctx->defaults = *desc->defaults;
        ctx->defaults_available = 1;
    }

    // The result is used without a test, so the lookup has to give a profile for a null
    // description too. The pad, pak and option steps below depend on it.
    ctx->profile = find_console_profile(desc);
    // A maximum of 0 means the profile sets no limit. The count is lowered before the seats and
    // pak slots are worked out from it.
    if (ctx->profile->max_players > 0 && ctx->players > ctx->profile->max_players)
        ctx->players = ctx->profile->max_players;
    const NetplayProvider *provider = ctx->netplay_provider;
    int seats = provider && provider->max_players ? provider->max_players(provider->user, 1) : 0;
    // The provider's number is taken only between 2 and 8. Otherwise the player count is used,
    // raised to at least 2: a one-player title still gets two seats.
    ctx->netplay.seat_count = seats >= 2 && seats <= 8 ? seats : zel_clamp(ctx->players, 2, 8);

    pad_types(ctx, desc);
    identify_paks(ctx);
    if (desc) clamp_offered_options(ctx, desc);
    choose_game_file(ctx, desc, rom_path);
    if (ctx->build_pipeline && ctx->jobs.toolchain_step_needed) {
        // A missing probe counts as not ready, so the status text is shown in that case as well.
        ctx->setup.toolchain_ready =
            ctx->jobs.toolchain_probe ? flag(ctx->jobs.toolchain_probe(ctx)) : 0;
        if (!ctx->setup.toolchain_ready) zel_copy(ctx->status, ctx->jobs.toolchain_status_text);
    }
    // Runs after choose_game_file, which fills the BIOS path and would otherwise set the screen
    // back to home.
    bios_and_netplay_start(ctx, desc);
    default_labels(ctx);
}
