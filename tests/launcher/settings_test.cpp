// The settings accessors, a table per family.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>

#include "launcher/launcher_settings.h"
#include "launcher/netplay_provider.h"
#include "model_fixture.h"

namespace {

// Drives the settings accessors on contexts from make_context and compares the resulting config
// fields or label texts. Accessors of the same shape run from tables, where a pointer to member
// names the config field to preset and read back; behaviour that depends on earlier calls is
// written out step by step. Optional features are switched on through the LauncherDescription
// given to make_context, so a context built without one also shows what a gated accessor refuses.
// Callbacks in the description report through the file-level variables below.
struct CycleCase {
    const char *name;
    std::function<void(launcher_context *)> cycle;
    int32_t LauncherConfig::*field;
    int from, to;
};

} // namespace

TEST(Accessors, Cyclers) {
    // The rewind and movie filter cyclers act only when the description offers them, so both flags
    // are set before the table runs.
    LauncherDescription d{};
    d.rewind_option = 1;
    d.fmv_filter_option = 1;
    auto ctx = make_context(&d);
    // Rows pair a start value with the value one step later. They cover wrapping, as rewind
    // interval 30 to 1, and starts that are not on the list: interval 7 counts as 15 and so steps
    // to 30, size 75 counts as 50 and steps to 100, and supersampling 7 counts as the top value
    // and wraps to 1.
    const CycleCase cases[] = {
        {"sample rate", zel_ctx_cycle_sample_rate, &LauncherConfig::sample_rate, 22050, 32000},
        {"sample rate", zel_ctx_cycle_sample_rate, &LauncherConfig::sample_rate, 48000, 32040},
        {"rewind interval", zel_ctx_cycle_rewind_interval, &LauncherConfig::rewind_interval, 7, 30},
        {"rewind interval", zel_ctx_cycle_rewind_interval, &LauncherConfig::rewind_interval, 30, 1},
        {"rewind size", zel_ctx_cycle_rewind_size, &LauncherConfig::rewind_size, 75, 100},
        {"antialiasing", zel_ctx_cycle_antialiasing, &LauncherConfig::antialiasing, 8, 0},
        {"antialiasing", zel_ctx_cycle_antialiasing, &LauncherConfig::antialiasing, 3, 0},
        {"present", zel_ctx_cycle_present_target, &LauncherConfig::present_target, 240, 0},
        {"present", zel_ctx_cycle_present_target, &LauncherConfig::present_target, 60, 90},
        {"fmv", zel_ctx_cycle_fmv_filter, &LauncherConfig::fmv_filter, 9, 1},
        {"supersampling", zel_ctx_cycle_supersampling, &LauncherConfig::supersampling, 0, 2},
        {"supersampling", zel_ctx_cycle_supersampling, &LauncherConfig::supersampling, 7, 1},
        {"width", zel_ctx_cycle_window_width, &LauncherConfig::window_width, 1920, 960},
        {"width", zel_ctx_cycle_window_width, &LauncherConfig::window_width, 1000, 1280},
        {"screen model", zel_ctx_cycle_screen_model, &LauncherConfig::screen_model, 3, 0},
        {"screen model", zel_ctx_cycle_screen_model, &LauncherConfig::screen_model, -2, 1},
        {"texture filter", zel_ctx_cycle_texture_filter, &LauncherConfig::texture_filter, 1, 0},
    };
    for (const CycleCase &c : cases) {
        ctx->cfg.*c.field = c.from;
        c.cycle(ctx.get());
        EXPECT_EQ(ctx->cfg.*c.field, c.to) << c.name << " from " << c.from;
    }
    // A gated cycler changes nothing without its offer.
    auto plain = make_context(nullptr);
    // This context has no description and so no rewind offer; 7 must survive, where the offered
    // cycler above turned it into 30.
    plain->cfg.rewind_interval = 7;
    zel_ctx_cycle_rewind_interval(plain.get());
    EXPECT_EQ(plain->cfg.rewind_interval, 7);
    // Nothing to compare here: the call only has to return on a null context.
    zel_ctx_cycle_sample_rate(nullptr);
}

TEST(Accessors, AspectCyclingFollowsTheMaskAndTheLock) {
    LauncherDescription d{};
    // Bit n of the mask offers aspect n. With only bit 2 set the cycle goes 0, 2, 0, so index 0 is
    // reachable without a bit of its own.
    d.aspect_mask = 1 << 2;
    auto ctx = make_context(&d);
    zel_ctx_cycle_aspect(ctx.get());
    EXPECT_EQ(ctx->cfg.aspect_index, 2);
    zel_ctx_cycle_aspect(ctx.get());
    EXPECT_EQ(ctx->cfg.aspect_index, 0);
    // An empty mask leaves index 0 as the one choice, and cycling stays there.
    ctx->aspect_mask = 0;
    zel_ctx_cycle_aspect(ctx.get());
    EXPECT_EQ(ctx->cfg.aspect_index, 0);
    // The lock holds while fullscreen is set, so the index stays 0 although two aspects are
    // offered. Clearing fullscreen alone releases it, and the next step takes the lowest set bit,
    // 1.
    ctx->aspect_mask = (1 << 1) | (1 << 2);
    ctx->cap_aspect_lock = 1;
    ctx->cfg.ignore_aspect_ratio = 1;
    ctx->cfg.fullscreen = 1;
    zel_ctx_cycle_aspect(ctx.get());
    EXPECT_EQ(ctx->cfg.aspect_index, 0);
    ctx->cfg.fullscreen = 0;
    zel_ctx_cycle_aspect(ctx.get());
    EXPECT_EQ(ctx->cfg.aspect_index, 1);
}

TEST(Accessors, Labels) {
    auto ctx = make_context(nullptr);
    // A width of 0 is shown as 960. The height follows from the aspect: 960 * 9 / 16 = 540. The
    // escaped bytes are the UTF-8 multiplication sign.
    ctx->cfg.window_width = 0;
    ctx->cfg.aspect_index = 1;
    EXPECT_STREQ(zel_ctx_window_size_label(ctx.get()), "960 \xC3\x97 540");
    // At 21:9 the height is 1920 * 9 / 21 = 822.86, cut to 822 and not rounded up.
    ctx->cfg.aspect_index = 5;
    ctx->cfg.window_width = 1920;
    EXPECT_STREQ(zel_ctx_window_size_label(ctx.get()), "1920 \xC3\x97 822");
    ctx->cfg.sample_rate = 44100;
    EXPECT_STREQ(zel_ctx_sample_rate_label(ctx.get()), "44100 Hz");
    ctx->cfg.rewind_interval = 30;
    EXPECT_STREQ(zel_ctx_rewind_interval_label(ctx.get()), "30");
    // Labels map unlisted values too: interval 7 reads as 15, and supersampling 9 below reads as
    // 4x. The label calls are not expected to correct the stored value.
    ctx->cfg.rewind_interval = 7;
    EXPECT_STREQ(zel_ctx_rewind_interval_label(ctx.get()), "15");
    ctx->cfg.supersampling = 9;
    EXPECT_STREQ(zel_ctx_supersampling_label(ctx.get()), "4x");
    ctx->cfg.vsync_mode = 3;
    EXPECT_STREQ(zel_ctx_vsync_mode_label(ctx.get()), "Adaptive");
    EXPECT_STREQ(zel_ctx_aspect_label(ctx.get()), "21:9 (Ultrawide)");
    // 17 is the last hotkey with a name; one past it gives "?" instead of reading beyond the
    // names.
    EXPECT_STREQ(zel_hotkey_label(17), "Fast-forward toggle");
    EXPECT_STREQ(zel_hotkey_label(18), "?");
    EXPECT_STREQ(zel_quality_preset_name(5), "Custom");
    // Without a context the labels fall back to fixed defaults, so a caller may ask before one
    // exists.
    EXPECT_STREQ(zel_ctx_audio_device_label(nullptr), "(system default)");
    EXPECT_STREQ(zel_ctx_antialiasing_label(nullptr), "Off");
    EXPECT_EQ(zel_ctx_scanline_strength(nullptr), 50);
    EXPECT_STREQ(zel_renderer_label(nullptr), "Software");

    LauncherDescription d = nes_description();
    auto nes = make_context(&d);
    EXPECT_STREQ(zel_renderer_name(nes.get(), 1), "Software");
    EXPECT_EQ(zel_renderer_count(nes.get()), 2);
    // The source label prefers a real device name. The generic "Gamepad" gives way to the device
    // id when there is one, and stays when the id is empty.
    zel_set_player_source(nes.get(), 1, 2, 5, "Gamepad", "");
    EXPECT_STREQ(zel_input_source_label(nes.get(), 1), "Gamepad");
    zel_set_player_source(nes.get(), 1, 2, 5, "Gamepad", "030000005e04");
    EXPECT_STREQ(zel_input_source_label(nes.get(), 1), "030000005e04");
    zel_set_player_source(nes.get(), 1, 2, 5, "8BitDo Pro", "030000005e04");
    EXPECT_STREQ(zel_input_source_label(nes.get(), 1), "8BitDo Pro");
    // The slot is stored one higher than the index passed in: 5 becomes 6.
    EXPECT_EQ(nes->pad_slot[1], 6);
    // Switching to the keyboard with null strings must also clear the id left by the pad.
    zel_set_player_source(nes.get(), 1, 1, 0, nullptr, nullptr);
    EXPECT_STREQ(zel_input_source_label(nes.get(), 1), "Keyboard");
    EXPECT_STREQ(nes->cfg.device_id[1], "");
}

TEST(Accessors, ClampingSetters) {
    LauncherDescription d = nes_description();
    auto ctx = make_context(&d);
    // Each row is a start value, the argument and the expected result. An out-of-range vsync mode
    // is ignored, so 2 stays 2 for both 0 and 4, while scale and fullscreen are clamped to the
    // nearest end. The volume argument is a change, not a level: 98 + 5 stops at 100 and 3 - 5 at
    // 0.
    struct Case {
        const char *name;
        std::function<void(launcher_context *, int)> set;
        int32_t LauncherConfig::*field;
        int start, value, want;
    } cases[] = {
        {"vsync 0", zel_ctx_set_vsync_mode, &LauncherConfig::vsync_mode, 2, 0, 2},
        {"vsync 4", zel_ctx_set_vsync_mode, &LauncherConfig::vsync_mode, 2, 4, 2},
        {"vsync 3", zel_ctx_set_vsync_mode, &LauncherConfig::vsync_mode, 2, 3, 3},
        {"scale 9", zel_ctx_set_window_scale, &LauncherConfig::window_scale, 2, 9, 8},
        {"scale 0", zel_ctx_set_window_scale, &LauncherConfig::window_scale, 2, 0, 1},
        {"fullscreen", zel_cfg_set_fullscreen, &LauncherConfig::fullscreen, 0, 5, 2},
        {"volume", zel_ctx_adjust_volume, &LauncherConfig::volume, 98, 5, 100},
        {"volume", zel_ctx_adjust_volume, &LauncherConfig::volume, 3, -5, 0},
    };
    for (const Case &c : cases) {
        ctx->cfg.*c.field = c.start;
        c.set(ctx.get(), c.value);
        EXPECT_EQ(ctx->cfg.*c.field, c.want) << c.name;
    }
    zel_set_player_deadzone(ctx.get(), 1, 130);
    EXPECT_EQ(ctx->cfg.deadzone[1], 100);
    zel_set_player_deadzone(ctx.get(), 9, 10); // never indexed
    // The vsync rows above left mode 3. The first toggle goes to 2 and the second to 1, so the
    // order of table and toggles matters.
    zel_cfg_toggle_vsync(ctx.get());
    EXPECT_EQ(ctx->cfg.vsync_mode, 2);
    zel_cfg_toggle_vsync(ctx.get());
    EXPECT_EQ(ctx->cfg.vsync_mode, 1);
    zel_cfg_toggle_integer_scale(ctx.get());
    EXPECT_EQ(ctx->cfg.integer_scale, 1);
    zel_ctx_set_run_ahead(ctx.get(), 3); // not offered
    EXPECT_EQ(ctx->cfg.run_ahead, 0);
    // A name is stored first, so that the empty result proves that null clears it.
    zel_ctx_set_audio_device(ctx.get(), "USB");
    zel_ctx_set_audio_device(ctx.get(), nullptr);
    EXPECT_STREQ(ctx->cfg.audio_device, "");
}

TEST(Accessors, MultitapOffMovesTheSelectedPlayer) {
    LauncherDescription d{};
    d.console_name = "PLAYSTATION";
    d.players = 4;
    LauncherConfig cfg{};
    cfg.multitap = 1;
    auto ctx = make_context(&d, &cfg);
    EXPECT_TRUE(zel_multitap_available(ctx.get()));
    EXPECT_EQ(zel_player_count(ctx.get()), 4);
    // Players count from 0. Dropping from four players to two leaves 0 and 1, so a selection of 2
    // has to move to 1, or it would point at a player who is no longer there.
    ctx->selected_player = 2;
    zel_toggle_multitap(ctx.get());
    EXPECT_EQ(ctx->cfg.multitap, 0);
    EXPECT_EQ(zel_player_count(ctx.get()), 2);
    EXPECT_EQ(ctx->selected_player, 1);
    LauncherDescription nes = nes_description();
    EXPECT_FALSE(zel_multitap_available(make_context(&nes).get()));
}

namespace {

// The callback gets no user pointer, so its calls are recorded in file-level variables. A test
// that counts them must reset the counter first.
int notify_calls;
int notify_last[2];
void record_notify(int lobby, int screen) {
    notify_calls++;
    notify_last[0] = lobby;
    notify_last[1] = screen;
}

} // namespace

TEST(Accessors, ScreenSwitchNotifiesTheProviderOnce) {
    NetplayProvider provider{};
    LauncherDescription d{};
    d.netplay_provider = &provider;
    d.screen_change_notify = record_notify;
    auto ctx = make_context(&d);
    notify_calls = 0;
    // 10 is out of range and is refused: the screen stays 0 and no notification is counted.
    zel_set_screen(ctx.get(), 10);
    EXPECT_EQ(ctx->screen, 0);
    // The second call asks for the screen already shown, so the count stays at 1. Screen 7 is
    // reported with the lobby argument 1.
    zel_set_screen(ctx.get(), 7);
    zel_set_screen(ctx.get(), 7);
    EXPECT_EQ(notify_calls, 1);
    EXPECT_EQ(notify_last[0], 1);
    EXPECT_EQ(notify_last[1], 7);
    // Writing the field directly skips the notification, which keeps the count at 1. The later
    // switch from 3 to 0 then reports lobby 0 and drops the pending list request.
    ctx->screen = 3;
    ctx->netplay.lobby_list_requested = 1;
    zel_set_screen(ctx.get(), 0);
    EXPECT_EQ(notify_calls, 2);
    EXPECT_EQ(notify_last[0], 0);
    EXPECT_EQ(ctx->netplay.lobby_list_requested, 0);
    // Player 12 is clamped to 7, the last index, while the screen changes to 2.
    zel_open_controller_config(ctx.get(), 12);
    EXPECT_EQ(ctx->screen, 2);
    EXPECT_EQ(ctx->selected_player, 7);
}

TEST(Accessors, RestoreDefaultsNormalisesRewind) {
    // The defaults go through limits on their way into the config: interval 30 becomes 15, size 75
    // becomes 50 and run-ahead 9 becomes 4. Volume 80 is in range and arrives unchanged.
    LauncherConfig defaults{};
    defaults.rewind_interval = 30;
    defaults.rewind_size = 75;
    defaults.run_ahead = 9;
    defaults.volume = 80;
    LauncherDescription d{};
    d.defaults = &defaults;
    auto ctx = make_context(&d);
    ASSERT_TRUE(zel_defaults_available(ctx.get()));
    // The request only raises a flag; the config changes with zel_restore_defaults, which lowers
    // the flag again.
    zel_restore_defaults_request(ctx.get());
    EXPECT_TRUE(ctx->restore_defaults_request);
    zel_restore_defaults(ctx.get());
    EXPECT_EQ(ctx->cfg.rewind_interval, 15);
    EXPECT_EQ(ctx->cfg.rewind_size, 50);
    EXPECT_EQ(ctx->cfg.run_ahead, 4);
    EXPECT_EQ(ctx->cfg.volume, 80);
    EXPECT_FALSE(ctx->restore_defaults_request);
    // With no defaults to restore, the request is not even recorded.
    auto without = make_context(nullptr);
    zel_restore_defaults_request(without.get());
    EXPECT_FALSE(without->restore_defaults_request);
}

namespace {

int applied_preset;
// Doubles the preset into antialiasing, so that a test can tell from the config which preset was
// applied: preset 1 gives 2.
void apply_preset(void *, int preset, LauncherConfig *cfg) {
    applied_preset = preset;
    cfg->antialiasing = preset * 2;
}
int detect_preset(void *) { return 3; }

} // namespace

TEST(Accessors, QualityPresetTrackingTurnsCustom) {
    LauncherDescription d{};
    d.quality_preset_mask = 0xF;
    d.quality_preset_apply = apply_preset;
    d.quality_preset_detect = detect_preset;
    auto ctx = make_context(&d);
    // Redetecting asks detect_preset, applies its answer 3 through apply_preset and records it as
    // both the detected and the current preset.
    zel_quality_preset_redetect(ctx.get());
    EXPECT_EQ(applied_preset, 3);
    EXPECT_EQ(ctx->detected_preset, 3);
    EXPECT_EQ(ctx->cfg.quality_preset, 3);
    // Tracking compares the config with what the preset set. Nothing has changed yet, so the
    // preset stays 3.
    zel_quality_preset_track(ctx.get());
    EXPECT_EQ(ctx->cfg.quality_preset, 3);
    // One setting changed by hand turns the preset into 5, the one labelled "Custom", and the base
    // remembers that it started from 3.
    ctx->cfg.supersampling = 4;
    zel_quality_preset_track(ctx.get());
    EXPECT_EQ(ctx->cfg.quality_preset, 5);
    EXPECT_EQ(ctx->cfg.quality_preset_base, 3);
    zel_quality_preset_apply(ctx.get(), 1);
    EXPECT_EQ(ctx->cfg.quality_preset, 1);
    EXPECT_EQ(ctx->cfg.antialiasing, 2);
}

TEST(Accessors, ZapperTogglesWithHostManagedInputSetOverrides) {
    LauncherDescription d = nes_description();
    d.zapper = 1;
    auto ctx = make_context(&d);
    // These two fields hold the state in effect, and toggling stores an override in the config: -1
    // forces off what was on, 1 forces on what was off. Toggling the mouse again turns -1 into 1,
    // not back to 0.
    ctx->zapper_mouse_on = 1;
    ctx->zapper_crosshair_on = 0;
    zel_zapper_toggle_mouse(ctx.get());
    EXPECT_EQ(ctx->cfg.zapper_mouse, -1);
    zel_zapper_toggle_crosshair(ctx.get());
    EXPECT_EQ(ctx->cfg.zapper_crosshair, 1);
    zel_zapper_toggle_mouse(ctx.get());
    EXPECT_EQ(ctx->cfg.zapper_mouse, 1);
}

TEST(Accessors, NetplayQueries) {
    EXPECT_FALSE(zel_netplay_media_ok(make_context(nullptr).get()));
    // An unknown error code gives null, so a caller must check before showing the text. A known
    // code can have two texts, chosen by the flag.
    EXPECT_EQ(zel_netplay_start_error_text("nope", false), nullptr);
    EXPECT_NE(zel_netplay_start_error_text("relay_unavailable", true),
              zel_netplay_start_error_text("relay_unavailable", false));
    LauncherDescription d{};
    // Even a description with a single player yields 2 for netplay.
    d.players = 1;
    EXPECT_EQ(zel_netplay_max_players(make_context(&d).get(), 1), 2);
}
