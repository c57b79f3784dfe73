// The pause menu over the title's own hook table: its colour rows on the
// "Colores" page, changed through the menu's navigation, reach the title's
// colours and config.ini's writer.
#include <gtest/gtest.h>

#include "host/runtime_menu_picker.h"
#include "tests/menu/menu_fixture.h"
#include "title/hero_colors.h"
#include "title/title_layer.h"

using namespace menu_fixture;

namespace {

TEST(MenuWithTheTitle, ColourRowsReachTheTitle) {
    // The call counter and the title's colours both outlive a test, so both are reset before the
    // menu is built.
    calls = Calls();
    hero_colors_reset();
    HostSettings settings;
    settings_defaults(&settings);
    const RuntimeMenuHost host = host_for(&settings, game_extension_get());
    ASSERT_TRUE(runtime_menu_build(&host));
    RuntimeMenu *m = runtime_menu_get();
    ASSERT_TRUE(runtime_menu_open_section(m, "Pausa"));
    ASSERT_TRUE(runtime_menu_enter_subsection(m, "Opciones"));
    ASSERT_TRUE(runtime_menu_enter_subsection(m, "Colores"));
    ASSERT_EQ(runtime_menu_row_count(m), 8) << "the title's seven rows and Volver";

    uint32_t colours[HERO_COLOURS];
    // The result is 0 while the custom colours are off, which gives the 3 after the accept
    // something to be compared with.
    EXPECT_EQ(hero_colors_get(colours), 0);
    runtime_menu_navigate(m, RUNTIME_NAV_ACCEPT, true, false); // "Personalizar personajes"
    EXPECT_EQ(hero_colors_get(colours), 3) << "the title's colours are on";
    EXPECT_EQ(calls.changed, 1) << "config.ini written";

    for (int i = 0; i < 5; i++) runtime_menu_navigate(m, RUNTIME_NAV_DOWN, true, false);
    RuntimeMenuRow row;
    ASSERT_TRUE(runtime_menu_row(m, m->selected, &row));
    // Confirms by id that the five steps reached the intended row, so a reordered page fails here
    // and not in some later check.
    ASSERT_STREQ(row.item->id, "quarle.color.load");
    runtime_menu_navigate(m, RUNTIME_NAV_ACCEPT, true, false);
    EXPECT_STREQ(m->toast, "Preset vacio: guarda colores en esta ranura primero.") << "an empty slot";
    // Loading from an empty slot changes nothing, so no second write is counted.
    EXPECT_EQ(calls.changed, 1);

    // Zorbo's shades through the picker: one step of hue, kept.
    runtime_menu_navigate(m, RUNTIME_NAV_UP, true, false);
    // Four steps up in all, counting the one before the loop, from the load row back to Zorbo's.
    for (int i = 0; i < 3; i++) runtime_menu_navigate(m, RUNTIME_NAV_UP, true, false);
    ASSERT_TRUE(runtime_menu_row(m, m->selected, &row));
    ASSERT_STREQ(row.item->id, "quarle.color.zorbo");
    runtime_menu_navigate(m, RUNTIME_NAV_ACCEPT, true, false);
    ASSERT_TRUE(runtime_menu_captures_input(m));
    // Copied before the keys are sent, because the picker edits its triple in place.
    const uint32_t before = m->picker.triple[0];
    EXPECT_EQ(before, 0xF83800u) << "Zorbo's first shade";
    picker_key(m, PICKER_KEY_DOWN);
    picker_key(m, PICKER_KEY_RIGHT);
    picker_key(m, PICKER_KEY_ACCEPT);
    EXPECT_FALSE(runtime_menu_captures_input(m));
    hero_colors_get(colours);
    // The mask leaves only the 24 colour bits, so whatever the top byte holds can't make the
    // values differ.
    EXPECT_NE(colours[0] & 0xFFFFFF, before) << "the title took the new shade";
    // The whole visit to the picker costs one write, not one for each key.
    EXPECT_EQ(calls.changed, 2);
    // The menu reached through runtime_menu_get() belongs to no fixture, so the test removes it
    // itself.
    runtime_menu_model_destroy();
}

} // namespace
