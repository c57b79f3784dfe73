// The host's item table and callbacks on a fake host, without Dear ImGui:
// the pause tree's rows and pages, the value rules, "Cerrar juego", the
// disk rows, a full table, and config.ini's write after every change.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "console/machine.h"
#include "host/game_window.h"
#include "tests/menu/menu_fixture.h"

using namespace menu_fixture;

namespace {

// Builds the real item table over the fake host of menu_fixture.h and reads it either flat, in
// table order, or page by page as a player walks it. The fixture's settings record is shared by
// pointer, so a test may change a field directly and the menu sees it at once. The callback
// counters, the Zapper, the game window and the disk operations are global, which is why SetUp and
// TearDown put them back between tests.
class MenuModel : public ::testing::Test {
  protected:
    void SetUp() override {
        calls = Calls();
        settings_defaults(&settings);
        // A Zapper left by an earlier test would add its two rows to the table and upset the
        // expected ids and counts.
        zapper_clear();
        // ReturnToTheLauncherEndsTheGame leaves this flag set.
        game_window()->game_over = false;
    }
    void TearDown() override {
        runtime_menu_model_destroy();
        // Takes FAKE_DISK away again, so that the next test does not find the disk operations
        // still installed.
        runtime_menu_use_disk(nullptr);
    }
    RuntimeMenu *build(const GameExtension *g, bool disk = false) {
        const RuntimeMenuHost host = host_for(&settings, g, disk);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and so only
        // compile in void functions.
        EXPECT_TRUE(runtime_menu_build(&host));
        return runtime_menu_get();
    }
    // The whole table in its own order, including rows a page hides at the moment: the filter
    // intensity is listed here even while no filter is chosen.
    std::vector<std::string> table_ids() {
        size_t count = 0;
        const RuntimeMenuItem *items = runtime_menu_items(&count);
        std::vector<std::string> ids;
        for (size_t i = 0; i < count; i++) ids.push_back(items[i].id);
        return ids;
    }
    // The labels of the page at `path` below "Pausa".
    std::vector<std::string> page(RuntimeMenu *m, std::vector<std::string> path) {
        // Each call starts from the top of "Pausa", so the result does not depend on where the
        // menu stood. It also leaves the menu on the page it read, and the navigation tests use it
        // for that.
        EXPECT_TRUE(runtime_menu_open_section(m, "Pausa"));
        for (const std::string &level : path) EXPECT_TRUE(runtime_menu_enter_subsection(m, level.c_str()));
        std::vector<std::string> labels;
        const int count = runtime_menu_row_count(m);
        for (int r = 0; r < count; r++) {
            RuntimeMenuRow row;
            runtime_menu_row(m, r, &row);
            // A row is either an item or the way into a subsection; the latter has a null item and
            // shows the subsection's name.
            labels.push_back(row.item ? row.item->label : row.subsection);
        }
        return labels;
    }
    // Returns a pointer into the live table and not a copy, so a test can hold it and see a label
    // or help text change later. Null when no row has the id.
    const RuntimeMenuItem *item(const char *id) {
        size_t count = 0;
        const RuntimeMenuItem *items = runtime_menu_items(&count);
        for (size_t i = 0; i < count; i++)
            if (strcmp(items[i].id, id) == 0) return &items[i];
        return nullptr;
    }
    HostSettings settings;
    GameExtension colours = extension_with(COLOUR_ROWS, 7);
};

TEST_F(MenuModel, PauseTreeOfACartridgeGame) {
    RuntimeMenu *m = build(&colours);
    ASSERT_NE(m, nullptr);
    // The tree laid out depth first: a page's rows, then its own "cyc.quarle.back". That id
    // therefore comes up eight times, and two in a row mean that an inner page and the page around
    // it both end there. The total is 40 rows, seven of them the title's.
    const std::vector<std::string> expected = {
        "system.resume",
        "audio.enabled", "audio.volume", "cyc.quarle.music_enabled", "cyc.quarle.music_volume",
        "cyc.quarle.back",
        "cyc.controls.source.1", "cyc.controls.deadzone.1", "cyc.quarle.back",
        "cyc.controls.source.2", "cyc.controls.deadzone.2", "cyc.quarle.back", "cyc.quarle.back",
        "display.fullscreen", "graphics.integer_scale", "cyc.quarle.show_fps",
        "cyc.quarle.target_fps", "cyc.quarle.vsync", "cyc.quarle.frame_mode",
        "cyc.quarle.frame_rgb", "cyc.quarle.visual_filter", "cyc.quarle.filter_intensity",
        "cyc.quarle.game_outlines", "cyc.quarle.game_shadows", "cyc.quarle.shadow_intensity",
        "cyc.quarle.game_background_rgb", "cyc.quarle.back",
        "quarle.color.enabled", "quarle.color.zorbo", "quarle.color.velto", "quarle.color.slot",
        "quarle.color.store", "quarle.color.load", "quarle.color.reset", "cyc.quarle.back",
        "cyc.quarle.language", "cyc.quarle.back", "cyc.quarle.back",
        "cyc.return_to_launcher", "cyc.quit"};
    EXPECT_EQ(table_ids(), expected);
    EXPECT_STREQ(m->system_label, "NES");
    EXPECT_EQ(m->section_count, 1u) << "one section: the pause page";

    EXPECT_EQ(page(m, {}), (std::vector<std::string>{"Reanudar", "Opciones",
                                                     "Volver al menú principal", "Cerrar juego"}));
    EXPECT_EQ(page(m, {"Opciones"}), (std::vector<std::string>{"Audio", "Controles", "Gráficos",
                                                               "Colores", "Idioma", "Volver"}));
    EXPECT_EQ(page(m, {"Opciones", "Controles"}),
              (std::vector<std::string>{"Jugador 1", "Jugador 2", "Volver"}));
    EXPECT_EQ(page(m, {"Opciones", "Gráficos"}).size(), 13u) << "no intensity row without a filter";
    // The page follows the setting with no new build: 13 items and "Volver" make 14 once the
    // intensity row shows, and filter 4 hides it again as filter 0 does.
    settings.visual_filter = 2;
    const std::vector<std::string> graphics = page(m, {"Opciones", "Gráficos"});
    EXPECT_EQ(graphics.size(), 14u);
    // Index 5 is "cyc.quarle.frame_mode", after full screen, integer scale, FPS display, target
    // FPS and vsync.
    EXPECT_EQ(graphics[5], "Marco");
    EXPECT_EQ(graphics.back(), "Volver");
    settings.visual_filter = 4;
    EXPECT_EQ(page(m, {"Opciones", "Gráficos"}).size(), 13u);
}

TEST_F(MenuModel, ZapperRowsJoinTheGraphicsPage) {
    // Plugged in before the build, which is what makes the table.
    ASSERT_TRUE(hw_zapper_port(2));
    build(nullptr);
    const std::vector<std::string> ids = table_ids();
    // The 40 rows of the cartridge tree less the seven colour rows are 33; the two Zapper rows
    // make 35.
    EXPECT_EQ(ids.size(), 35u) << "33 without title rows, and the two Zapper rows";
    const RuntimeMenuItem *mouse = item("cyc.zapper.mouse");
    ASSERT_NE(mouse, nullptr);
    EXPECT_STREQ(mouse->section, "Pausa/Opciones/Gráficos");
}

// Some ids pull a value into range and store it, such as volume 250 as 100; others refuse what
// they do not offer, such as 90 for the target FPS, and must leave the settings alone.
TEST_F(MenuModel, ValueRules) {
    build(&colours);
    struct Case {
        const char *id;
        int value;
        bool stored;
        int expected; // the field afterwards, when stored
        // Names the field to check as a pointer to member, so one loop serves all ids; null where
        // nothing is to be read back.
        int32_t HostSettings::*field;
    } cases[] = {
        {"cyc.quarle.target_fps", 90, false, 0, nullptr},
        {"cyc.quarle.target_fps", 120, true, 120, &HostSettings::target_fps},
        {"display.window_scale", 12, true, 8, &HostSettings::window_scale},
        {"display.window_scale", 0, true, 1, &HostSettings::window_scale},
        {"audio.volume", -5, true, 0, &HostSettings::volume},
        {"audio.volume", 250, true, 100, &HostSettings::volume},
        {"display.fullscreen", 7, true, 2, &HostSettings::fullscreen},
        {"cyc.quarle.frame_mode", 5, false, 0, nullptr},
        {"cyc.quarle.language", 2, false, 0, nullptr},
        {"cyc.quarle.show_fps", 9, true, 1, &HostSettings::show_fps},
        {"cyc.controls.source.2", 3, false, 2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " = " + std::to_string(c.value));
        // Defaults again for each case, so that no case sees the value stored by the one before.
        settings_defaults(&settings);
        HostSettings before = settings;
        // The probe's own range is 0 to 2, yet 120 is stored for the target FPS: the rule hangs on
        // the id, not on the item's limits. It also reaches "display.window_scale", which has no
        // row in the pause tree.
        RuntimeMenuItem probe = {c.id, "", "", "", MENU_ITEM_SLIDER, 0, 2, 1, nullptr, 0, nullptr};
        EXPECT_EQ(runtime_menu_set_value(nullptr, &probe, c.value), c.stored);
        if (c.stored && c.field) {
            EXPECT_EQ(settings.*c.field, c.expected);
        }
        if (!c.stored) {
            // Comparing the whole record also catches a refused value that changed some other
            // field.
            EXPECT_EQ(memcmp(&before, &settings, sizeof settings), 0) << "unchanged";
        }
    }
    // The filter intensity is the current filter's, and there is none for
    // filters 0 and 4.
    const RuntimeMenuItem *intensity = item("cyc.quarle.filter_intensity");
    ASSERT_NE(intensity, nullptr);
    for (int filter : {0, 4}) {
        settings.visual_filter = filter;
        int value = 0;
        EXPECT_FALSE(runtime_menu_set_value(nullptr, intensity, 50)) << filter;
        EXPECT_FALSE(runtime_menu_get_value(nullptr, intensity, &value)) << filter;
        EXPECT_FALSE(runtime_menu_item_enabled(nullptr, intensity));
    }
    // With filter 3 the same row writes crt_intensity and takes its label from that filter.
    settings.visual_filter = 3;
    EXPECT_TRUE(runtime_menu_set_value(nullptr, intensity, 45));
    EXPECT_EQ(settings.crt_intensity, 45);
    char label[64];
    ASSERT_TRUE(runtime_menu_label(nullptr, intensity, label, sizeof label));
    EXPECT_STREQ(label, "INTENSIDAD CRT");
    // The title's ids go to its operations, the host's never.
    EXPECT_TRUE(runtime_menu_set_value(nullptr, &COLOUR_ROWS[3], 5));
    EXPECT_EQ(calls.title_values["quarle.color.slot"], 5);
    // Had this id been passed on, title_set would have made an entry for it in title_values; the
    // count of 0 below shows that it was not.
    RuntimeMenuItem host_id = {"cyc.unknown", "", "", "", 0, 0, 1, 1, nullptr, 0, nullptr};
    EXPECT_FALSE(runtime_menu_set_value(nullptr, &host_id, 1));
    EXPECT_EQ(calls.title_values.count("cyc.unknown"), 0u);
    // Enabled rules.
    settings.target_fps = 120;
    EXPECT_FALSE(runtime_menu_item_enabled(nullptr, item("cyc.quarle.vsync")));
    settings.target_fps = 60;
    EXPECT_TRUE(runtime_menu_item_enabled(nullptr, item("cyc.quarle.vsync")));
    // With outlines and shadows both off, the background colour and the shadow intensity have
    // nothing to act on and are disabled.
    settings.game_outlines = settings.game_shadows = 0;
    EXPECT_FALSE(runtime_menu_item_enabled(nullptr, item("cyc.quarle.game_background_rgb")));
    EXPECT_FALSE(runtime_menu_item_enabled(nullptr, item("cyc.quarle.shadow_intensity")));
}

TEST_F(MenuModel, EverySuccessfulChangeWritesTheSettingsOnce) {
    RuntimeMenu *m = build(&colours);
    page(m, {"Opciones", "Audio"});
    runtime_menu_navigate(m, RUNTIME_NAV_DOWN, true, false); // "Volumen"
    runtime_menu_navigate(m, RUNTIME_NAV_LEFT, true, false);
    EXPECT_EQ(settings.volume, 95);
    EXPECT_EQ(calls.changed, 1);
    EXPECT_STREQ(m->toast, "Saved");
    // Set behind the menu's back, so changed is not called here. Left at 0 then leaves the value
    // as it is, and a step without effect must not write config.ini.
    settings.volume = 0;
    runtime_menu_navigate(m, RUNTIME_NAV_LEFT, true, false);
    EXPECT_EQ(calls.changed, 1) << "no change at the bottom";
    runtime_menu_navigate(m, RUNTIME_NAV_UP, true, false); // "Audio del juego"
    runtime_menu_navigate(m, RUNTIME_NAV_ACCEPT, true, false);
    EXPECT_EQ(settings.audio_enabled, 0);
    EXPECT_EQ(calls.changed, 2);
    // A title colour action writes config.ini itself; a refused one says why.
    page(m, {"Opciones", "Colores"});
    // Four steps from the first row: Zorbo, Velto, the preset number, "Guardar preset".
    for (int i = 0; i < 4; i++) runtime_menu_navigate(m, RUNTIME_NAV_DOWN, true, false);
    runtime_menu_navigate(m, RUNTIME_NAV_ACCEPT, true, false); // "Guardar preset"
    EXPECT_EQ(calls.title_actions, 1);
    EXPECT_EQ(calls.changed, 3);
    // The fixture's title_action now returns 0, so the action still runs but counts as refused: no
    // write, and a toast with the reason.
    calls.title_action_result = false;
    runtime_menu_navigate(m, RUNTIME_NAV_DOWN, true, false);
    runtime_menu_navigate(m, RUNTIME_NAV_ACCEPT, true, false); // "Cargar preset"
    EXPECT_EQ(calls.changed, 3);
    EXPECT_STREQ(m->toast, "Preset vacio: guarda colores en esta ranura primero.");
}

// The clock is calls.ticks and moves only when the test adds to it, so the limit can be tried to
// the millisecond.
TEST_F(MenuModel, CloseGameNeedsTwoPressesWithinThreeSeconds) {
    RuntimeMenu *m = build(nullptr);
    auto press = [&] {
        // Goes back to the first row, from which three steps down reach "Cerrar juego". Opening
        // the page again does not forget an earlier first press, or the second press below could
        // not close the game.
        page(m, {});
        for (int i = 0; i < 3; i++) runtime_menu_navigate(m, RUNTIME_NAV_DOWN, true, false);
        RuntimeMenuRow row;
        ASSERT_TRUE(runtime_menu_row(m, m->selected, &row));
        ASSERT_STREQ(row.item->id, "cyc.quit");
        runtime_menu_navigate(m, RUNTIME_NAV_ACCEPT, true, false);
    };
    press();
    EXPECT_EQ(calls.quits, 0);
    EXPECT_STREQ(m->toast, "Pulsa de nuevo para cerrar el juego");
    // One millisecond short of the limit; the test at exactly 3000 further down shows that the
    // limit itself is already too late.
    calls.ticks += 2999;
    press();
    EXPECT_EQ(calls.quits, 1) << "the second press within 3000 ms";

    // Far past the limit, so that nothing before it can count as the first press.
    calls.ticks += 10000;
    press();
    calls.ticks += 3000;
    press();
    EXPECT_EQ(calls.quits, 1) << "3000 ms later is a first press again";

    calls.ticks += 10000;
    press();
    // Closing drops the pending press. The next one comes only 100 ms after the last and still
    // counts as the first, and the one after that quits.
    runtime_menu_close(m);
    calls.ticks += 100;
    press();
    EXPECT_EQ(calls.quits, 1) << "closing the menu in between starts over";
    calls.ticks += 100;
    press();
    EXPECT_EQ(calls.quits, 2);
}

TEST_F(MenuModel, ReturnToTheLauncherEndsTheGame) {
    RuntimeMenu *m = build(nullptr);
    page(m, {});
    runtime_menu_navigate(m, RUNTIME_NAV_UP, true, false); // wraps to "Cerrar juego"
    // The second step up lands on "Volver al menú principal". Unlike "Cerrar juego" it acts on a
    // single press, and it sets game_over besides calling quit.
    runtime_menu_navigate(m, RUNTIME_NAV_UP, true, false);
    runtime_menu_navigate(m, RUNTIME_NAV_ACCEPT, true, false);
    EXPECT_TRUE(game_window()->game_over);
    EXPECT_EQ(calls.quits, 1);
}

// A drive of the test's own with 20 sides.
DiskSwapStatus fake_status;
bool fake_disk_status(double, DiskSwapStatus *out) {
    *out = fake_status;
    return true;
}
// Starts a swap that nothing here ever finishes, so the test can look at the menu in the middle of
// it for as long as it likes.
int fake_select(double, long, int side) {
    fake_status.target = side;
    fake_status.swapping = 1;
    return DISK_ACTION_SWAP;
}
bool fake_eject(long) {
    return false;
}
bool fake_insert(long, int) {
    return false;
}
int fake_action(double, long) {
    return DISK_ACTION_PEEK;
}
void fake_label(char *buffer, size_t size, int side) {
    // Sides count from 0, two to a disk: side 3 gives 3 / 2 + 1 = 2 and 'A' + 1, "DISK 2 SIDE B";
    // side 15 gives "DISK 8 SIDE B".
    snprintf(buffer, size, "DISK %d SIDE %c", side / 2 + 1, 'A' + side % 2);
}
int fake_last_side(void) {
    return 3;
}
const FdsHleStatus *fake_hle(void) {
    // Static so that the returned pointer stays valid after the call; the fields are filled afresh
    // each time, so no caller's change lasts.
    static FdsHleStatus status;
    status = {};
    status.swap_refused = 1;
    status.swap_refusal = "the image has one side";
    status.swap_source = "default";
    status.fast_source = "game.toml";
    status.fast_load = 1;
    return &status;
}
void fake_toggle(int, int) {}
// The entries are matched by position, so their order must follow the fields of RuntimeMenuDisk.
const RuntimeMenuDisk FAKE_DISK = {fake_disk_status, fake_select, fake_eject, fake_insert,
                                   fake_action,      fake_label,  fake_last_side, fake_hle,
                                   fake_toggle};

TEST_F(MenuModel, DiskRowsOfATwentySideImage) {
    // Set in full here because fake_select changes this global: an empty drive and an image of 20
    // sides.
    fake_status = {0, 0, 0, -1, -1, 0, 20, 0, nullptr};
    runtime_menu_use_disk(&FAKE_DISK);
    RuntimeMenu *m = build(nullptr, true);
    EXPECT_STREQ(m->system_label, "FAMICOM DISK SYSTEM");
    const RuntimeMenuItem *side = item("cyc.disk.side");
    ASSERT_NE(side, nullptr);
    EXPECT_STREQ(side->section, "Pausa/Opciones/Gráficos");
    // The list stops at 16 sides, so sides 16 to 19 are not offered. "Empty" takes index 0 with
    // value -1, which puts each side one index after its number: index 16 is side 15.
    ASSERT_EQ(side->choice_count, 17u) << "16 sides and Empty";
    EXPECT_STREQ(side->choice_labels[0], "Empty");
    EXPECT_EQ(side->choice_values[0], -1);
    EXPECT_STREQ(side->choice_labels[16], "Disk 8 Side B");
    EXPECT_EQ(side->choice_values[16], 15);
    EXPECT_EQ(side->maximum, 15);
    EXPECT_STREQ(side->help, "The drive is empty.");
    EXPECT_STREQ(item("cyc.disk.eject")->label, "Insert DISK 2 SIDE B") << "last side 3";
    EXPECT_STREQ(item("cyc.hle.0")->help, "Unavailable: the image has one side.");
    EXPECT_STREQ(item("cyc.hle.1")->help,
                 "Runs disk loading without frame pacing. Now on (the game's default).");
    // Choosing a side asks the swap controller; the help follows.
    EXPECT_TRUE(runtime_menu_set_value(nullptr, side, 4));
    // The help text is worked out in the refresh and written into the same table row, so the
    // pointer taken earlier shows the new text.
    runtime_menu_refresh_status();
    EXPECT_STREQ(side->help, "Swapping: the drive is empty for a moment.");
    int value = 0;
    EXPECT_TRUE(runtime_menu_get_value(nullptr, side, &value));
    EXPECT_EQ(value, 4) << "the target while swapping";
}

TEST_F(MenuModel, AFullTableStillEndsWithTheLeaveRows) {
    // Each row's id points into names, so the strings must live as long as the rows do; both
    // arrays are static.
    static RuntimeMenuItem many[130];
    static char names[130][24];
    for (int i = 0; i < 130; i++) {
        snprintf(names[i], sizeof names[i], "quarle.row.%d", i);
        many[i] = {names[i], "Colores", "Row", "", MENU_ITEM_TOGGLE, 0, 1, 1, nullptr, 0, nullptr};
    }
    const GameExtension g = extension_with(many, 130);
    build(&g);
    const std::vector<std::string> ids = table_ids();
    // The 130 title rows alone would overfill the table's 128 places. The title's rows are cut
    // short, and the last two places still go to the rows that leave the game.
    ASSERT_EQ(ids.size(), 128u);
    EXPECT_EQ(ids[126], "cyc.return_to_launcher");
    EXPECT_EQ(ids[127], "cyc.quit");
}

} // namespace
