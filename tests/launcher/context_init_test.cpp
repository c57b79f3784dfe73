// Building the context: defaults without a description, clamps of stored and
// described values, option lists, shortcut defaults and the default labels.
#include <gtest/gtest.h>
#include <string.h>

#include "model_fixture.h"

// With no description the context is still usable: it falls back to the snes profile with two
// players, and -1 says that no shortcut is highlighted.
TEST(ContextInit, NullDescriptionGivesTheDefaults) {
    auto ctx = make_context(nullptr);
    EXPECT_STREQ(ctx->title, "Unknown Game");
    EXPECT_STREQ(ctx->subtitle, "");
    EXPECT_STREQ(ctx->media_noun, "ROM");
    EXPECT_EQ(ctx->players, 2);
    EXPECT_EQ(ctx->highlighted_shortcut, -1);
    EXPECT_STREQ(ctx->profile->id, "snes");
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_HOME);
    EXPECT_EQ(ctx->action, ZEL_ACTION_NONE);
}

TEST(ContextInit, PlayerCountsClampAndTheProfileCaps) {
    struct Case {
        int described;
        const char *console;
        int players;
    } cases[] = {{0, nullptr, 2}, {12, "SUPER NINTENDO", 2}, {12, "PLAYSTATION", 8},
                 {12, "NINTENDO ENTERTAINMENT SYSTEM", 4}, {-3, "PLAYSTATION", 1}};
    for (const Case &c : cases) {
        LauncherDescription d{};
        d.players = c.described;
        d.console_name = c.console;
        auto ctx = make_context(&d);
        EXPECT_EQ(ctx->players, c.players) << c.described << " " << (c.console ? c.console : "-");
    }
}

TEST(ContextInit, StoredRewindValuesAreNormalised) {
    struct Case {
        int size, interval, want_size, want_interval;
    } cases[] = {{75, 30, 50, 15}, {150, 7, 150, 15}, {200, 12, 200, 12}, {0, 1, 50, 1}};
    for (const Case &c : cases) {
        LauncherConfig cfg{};
        cfg.rewind_size = c.size;
        cfg.rewind_interval = c.interval;
        auto ctx = make_context(nullptr, &cfg);
        EXPECT_EQ(ctx->cfg.rewind_size, c.want_size);
        EXPECT_EQ(ctx->cfg.rewind_interval, c.want_interval);
    }
}

TEST(ContextInit, DiscListCountsLeadingRowsThatNameAFile) {
    DiscRow rows[12];
    for (int i = 0; i < 12; i++) rows[i] = {i + 1, "disc", "disc.cue"};
    LauncherDescription d{};
    d.discs = rows;
    d.disc_count = 12;
    // Twelve usable rows are cut to eight.
    EXPECT_EQ(make_context(&d)->discs.count, 8);
    // An empty path ends the list. Rows 2 and up still name files but are not counted, so one disc
    // remains.
    rows[1].path = "";
    auto one = make_context(&d);
    EXPECT_EQ(one->discs.count, 1);
    EXPECT_EQ(one->discs.selected, 0);
    d.disc_count = 0;
    auto none = make_context(&d);
    EXPECT_EQ(none->discs.count, 0);
    EXPECT_EQ(none->discs.list, nullptr);
    // With no discs the list pointer is null and the selection is -1, so nothing may index it
    // before checking the count.
    EXPECT_EQ(none->discs.selected, -1);
}

TEST(ContextInit, PatchFlagNeedsSupportAndAPath) {
    LauncherConfig cfg{};
    cfg.rom_patch_enabled = 1;
    LauncherDescription d{};
    d.rom_patch_support = 1;
    // The flag was stored as on, but without a patch path it is switched off.
    EXPECT_EQ(make_context(&d, &cfg)->cfg.rom_patch_enabled, 0);
    strcpy(cfg.rom_patch_path, "fix.ips");
    EXPECT_EQ(make_context(&d, &cfg)->cfg.rom_patch_enabled, 1);
    d.rom_patch_support = 0;
    auto unsupported = make_context(&d, &cfg);
    EXPECT_EQ(unsupported->cfg.rom_patch_enabled, 0);
    // Without support the stored path is dropped along with the flag.
    EXPECT_STREQ(unsupported->cfg.rom_patch_path, "");
}

TEST(ContextInit, ShortcutDefaultsComeFromTheDescriptionOrTheConfig) {
    LauncherDescription d = nes_description();
    LauncherConfig cfg{};
    cfg.shortcut_keys[1] = 99; // a stored code stays; a 0 takes its default
    auto ctx = make_context(&d, &cfg);
    EXPECT_EQ(ctx->shortcut_count, 2);
    EXPECT_EQ(ctx->default_shortcut_keys[0], 41);
    EXPECT_EQ(ctx->cfg.shortcut_keys[0], 41);
    EXPECT_EQ(ctx->cfg.shortcut_keys[1], 99);
    EXPECT_EQ(ctx->cfg.shortcut_pads[0], 7);

    // Both default tables are needed, so removing the pad table makes the key table unused as
    // well.
    d.shortcut_default_pads = nullptr; // one table only: the config's codes are the defaults
    auto from_config = make_context(&d, &cfg);
    EXPECT_EQ(from_config->default_shortcut_keys[1], 99);
    // Still 0, the value in cfg: the first context filled in 41 in its own copy and left the
    // caller's config alone.
    EXPECT_EQ(from_config->default_shortcut_keys[0], 0);

    d.shortcut_count = 12;
    d.highlighted_shortcut = 9;
    auto clamped = make_context(&d, &cfg);
    EXPECT_EQ(clamped->shortcut_count, 8);
    // 9 lies outside the eight shortcuts kept, so none is highlighted.
    EXPECT_EQ(clamped->highlighted_shortcut, -1);
    // The description counts shortcuts from 1 and the context from 0, so 2 becomes index 1. A
    // zeroed description therefore highlights nothing.
    d.highlighted_shortcut = 2;
    EXPECT_EQ(make_context(&d, &cfg)->highlighted_shortcut, 1);
}

TEST(ContextInit, OfferedOptionsAreClamped) {
    static const char *const names[] = {"Software", "OpenGL 3.3", "Vulkan"};
    LauncherDescription d{};
    d.renderer_choice = 1;
    d.renderer_names = names;
    d.renderer_count = 3;
    d.deadzone_steps = 1;
    d.vsync_option = 1;
    d.fmv_filter_option = 1;
    d.window_size_option = 1;
    d.antialiasing_option = 1;
    LauncherConfig cfg{};
    // Nearly every stored value here is one the options do not accept: there is no renderer 7
    // among three names, and 1000 is not kept as a width.
    cfg.renderer_index = 7;
    cfg.deadzone[0] = 23;
    cfg.deadzone[1] = 90;
    cfg.vsync_mode = 9;
    cfg.fmv_filter = 0;
    cfg.window_width = 1000;
    cfg.antialiasing = 3;
    auto ctx = make_context(&d, &cfg);
    EXPECT_EQ(ctx->cfg.renderer_index, 1);
    EXPECT_EQ(ctx->cfg.deadzone[0], 20);
    // The second player follows the first. Its own 90 is not what gets clamped; it ends at 20
    // because the first player's 23 did.
    EXPECT_EQ(ctx->cfg.deadzone[1], 20);
    EXPECT_EQ(ctx->cfg.vsync_mode, 1);
    EXPECT_EQ(ctx->cfg.fmv_filter, 4);
    EXPECT_EQ(ctx->cfg.window_width, 960);
    EXPECT_EQ(ctx->cfg.antialiasing, 0);
    cfg.deadzone[0] = 80;
    // The upper limit is 50: the first player's 80 is brought down to it, and the second player
    // follows.
    EXPECT_EQ(make_context(&d, &cfg)->cfg.deadzone[1], 50);

    // Without the offer nothing is touched, and an empty list is no list.
    LauncherDescription plain{};
    plain.renderer_names = names;
    plain.renderer_count = 0;
    auto untouched = make_context(&plain, &cfg);
    // The same stored values that were corrected above pass through unchanged when the description
    // does not offer the option.
    EXPECT_EQ(untouched->cfg.renderer_index, 7);
    EXPECT_EQ(untouched->renderer_names, nullptr);
    EXPECT_EQ(untouched->cfg.deadzone[0], 80);
}

TEST(ContextInit, DefaultBindingLabels) {
    LauncherDescription d = nes_description();
    auto ctx = make_context(&d);
    EXPECT_STREQ(ctx->key_label[0][0], "Up");
    EXPECT_STREQ(ctx->key_label[1][7], "A");
    // A row the console does not have gets an empty label, while an existing row with no input
    // reads "(unbound)".
    EXPECT_STREQ(ctx->key_label[0][8], ""); // nes has 8 rows
    EXPECT_STREQ(ctx->key_alt_label[0][0], "(unbound)");
    EXPECT_STREQ(ctx->pad_label[0][3], "(unbound)");
    // Returns the description by value into a local, which stays alive for as long as the context
    // built from its address.
    auto psx = [] {
        LauncherDescription p{};
        p.console_name = "PLAYSTATION";
        return p;
    }();
    auto wide = make_context(&psx);
    EXPECT_STREQ(wide->key_label[0][11], "RShift");
    // Default keys stop at row 11. The later rows exist here, so they read "(unbound)" and not as
    // empty text.
    EXPECT_STREQ(wide->key_label[0][12], "(unbound)");
    EXPECT_STREQ(wide->key_label[0][23], "(unbound)");
    EXPECT_STREQ(wide->hotkey_label[0], "");
}

TEST(ContextInit, TransientFieldsAreClearedAndStoredValuesKept) {
    LauncherConfig cfg{};
    strcpy(cfg.patched_sha1, "abc");
    strcpy(cfg.rom_patch_from, "old.nes");
    // A byte in the middle of the session, so clearing only the first byte, as for a string, would
    // not pass.
    cfg.netplay_session[10] = 7;
    cfg.window_scale = 3;
    strcpy(cfg.player_name, "Ana");
    LauncherDescription d = nes_description();
    auto ctx = make_context(&d, &cfg);
    EXPECT_STREQ(ctx->cfg.patched_sha1, "");
    EXPECT_STREQ(ctx->cfg.rom_patch_from, "");
    EXPECT_EQ(ctx->cfg.netplay_session[10], 0);
    EXPECT_EQ(ctx->cfg.window_scale, 3);
    // Built from the stored player name, "Ana" plus "'s Lobby".
    EXPECT_STREQ(ctx->netplay.lobby_title, "Ana's Lobby");
    EXPECT_STREQ(ctx->netplay.direct_address, "127.0.0.1");
    EXPECT_STREQ(ctx->paths_file, "rom.cfg");
    EXPECT_TRUE(ctx->host_manages_input);
}
