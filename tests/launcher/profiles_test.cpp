// Console profiles, presets, id matchers and the page table.
#include <gtest/gtest.h>

#include "model_fixture.h"

// Names are compared without case. For a name that is not known, needs_bios decides: "Some
// Console" gives psx with 1 and snes with 0.
TEST(Profiles, DescriptionNamesChooseTheProfile) {
    struct Case {
        const char *name;
        int32_t needs_bios;
        const char *id;
    } cases[] = {{"famicom disk system", 0, "nes"}, {"Nintendo", 0, "nes"},
                 {"GAME BOY", 0, "gb"},             {"game boy color", 0, "gbc"},
                 {"Genesis", 0, "genesis"},         {"Some Console", 1, "psx"},
                 {"Some Console", 0, "snes"},       {nullptr, 0, "snes"}};
    for (const Case &c : cases) {
        LauncherDescription d{};
        d.console_name = c.name;
        d.needs_bios = c.needs_bios;
        EXPECT_STREQ(find_console_profile(&d)->id, c.id) << (c.name ? c.name : "null");
    }
    // No description at all ends at the same fallback as an unknown or null name.
    EXPECT_STREQ(find_console_profile(nullptr)->id, "snes");
}

TEST(Profiles, PresetsFillByConsoleId) {
    LauncherDescription d{};
    EXPECT_EQ(console_preset_fill("NES", &d), 1);
    EXPECT_STREQ(d.console_id, "nes");
    EXPECT_STREQ(d.console_name, "NINTENDO ENTERTAINMENT SYSTEM");
    EXPECT_TRUE(d.renderer_choice && d.integer_scaling && d.hd_textures);
    // The name written by the preset has to be one that the profile lookup knows, so the two
    // tables must be changed together.
    EXPECT_STREQ(find_console_profile(&d)->id, "nes");

    LauncherDescription unknown{};
    // Set beforehand so that the reset to null can be seen: an unknown id returns 0 but still
    // writes the general defaults, such as "ROM".
    unknown.console_id = "x";
    EXPECT_EQ(console_preset_fill("nes2", &unknown), 0);
    EXPECT_EQ(unknown.console_id, nullptr);
    EXPECT_STREQ(unknown.media_noun, "ROM");
    EXPECT_EQ(console_preset_fill(nullptr, &unknown), 0);

    LauncherDescription psx{};
    EXPECT_EQ(console_preset_fill("PlayStation", &psx), 1);
    EXPECT_STREQ(psx.media_noun, "Disc");
    EXPECT_TRUE(psx.needs_bios);
}

// A prefix comparison would take "nes2" for a NES and "gbc" for a Game Boy. Each matcher also
// knows other names of its console, such as "sfc" or "DMG".
TEST(Profiles, IdMatchersCompareWholeIdsWithoutCase) {
    EXPECT_TRUE(zel_console_is_nes("Famicom"));
    EXPECT_FALSE(zel_console_is_nes("nes2"));
    EXPECT_TRUE(zel_console_is_gb("DMG"));
    EXPECT_FALSE(zel_console_is_gb("gbc"));
    EXPECT_TRUE(zel_console_is_psx("ps1"));
    EXPECT_TRUE(zel_console_is_genesis("MegaDrive"));
    EXPECT_TRUE(zel_console_is_snes("sfc"));
    EXPECT_TRUE(zel_console_is_nds("ds"));
    EXPECT_TRUE(zel_console_is_gbc("cgb"));
    EXPECT_FALSE(zel_console_is_psx(nullptr));
}

TEST(Profiles, BindingRowsAndRenderers) {
    auto rows = [](const char *name) {
        LauncherDescription d{};
        d.console_name = name;
        return find_console_profile(&d)->action_count;
    };
    EXPECT_EQ(rows("NINTENDO ENTERTAINMENT SYSTEM"), 8);
    EXPECT_EQ(rows("PLAYSTATION"), 24);
    EXPECT_EQ(rows("NINTENDO 64"), 18);
    EXPECT_EQ(rows("GAME BOY ADVANCE"), 10);
    LauncherDescription d = nes_description();
    const ConsoleProfile *nes = find_console_profile(&d);
    EXPECT_STREQ(nes->renderer_names[0], "Accelerated");
    EXPECT_STREQ(nes->renderer_names[1], "Software");
    // Pins the order of the rows as well as their number: of the eight rows, 0 to 7, Start is row
    // 6.
    EXPECT_STREQ(nes->actions[6].name, "Start");
}

TEST(PageTable, IdentityIsAbsentForThisTitleAndPredicatesGateRows) {
    LauncherDescription d = nes_description();
    auto ctx = make_context(&d);
    // The list ends with a null pointer, since the lookup is given no length.
    const char *const all[] = {"game", "identity", "save", "tpak", "input", "system", "solar",
                               "video", nullptr};
    EXPECT_NE(launcher_find_page(all, "game", ctx.get()), nullptr);
    EXPECT_NE(launcher_find_page(all, "video", ctx.get()), nullptr);
    // These ids are in the list, so a null result comes from the page's own predicate refusing
    // this description.
    for (const char *hidden : {"identity", "save", "tpak", "input", "system", "solar"})
        EXPECT_EQ(launcher_find_page(all, hidden, ctx.get()), nullptr) << hidden;
    EXPECT_EQ(launcher_find_page(all, "hotkeys", ctx.get()), nullptr); // not offered
    EXPECT_EQ(launcher_find_page(ctx->profile->dashboard_pages, "identity", ctx.get()), nullptr);

    LauncherDescription nds{};
    console_preset_fill("nds", &nds);
    // Set after the preset, which writes into the same description. With the flag on, the page
    // refused above is found.
    nds.identity_page = 1;
    auto dsctx = make_context(&nds);
    EXPECT_NE(launcher_find_page(dsctx->profile->dashboard_pages, "identity", dsctx.get()), nullptr);

    int rows = 0;
    // The table ends with a row whose id is null. The fixed count makes adding or removing a page
    // a deliberate change here too.
    for (const LauncherPage *p = launcher_page_table(); p->id; p++) rows++;
    EXPECT_EQ(rows, 12);
}
