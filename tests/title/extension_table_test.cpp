// The title's hook table as the host sees it: its slots, its option rows in
// the in-game menu's layout, and the calls at game start and per frame.
#include <string.h>

#include "host/game_extension.h"
#include "host/presentation_layers.h"
#include "tests/title/title_machine.h"
#include "title/hero_colors.h"
#include "title/records.h"
#include "title/title_layer.h"

namespace {

// Checks identity first, then which slots are filled or null, then the rows, then the operations.
// The rows are addressed by index at the end, so reordering them changes which row each call
// reaches.
TEST(TitleExtension, TheTableAndItsRows) {
    const GameExtension *g = game_extension_get();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(game_extension_get(), g);
    EXPECT_EQ(game_ext_get(), g); // the host runs with the title's table
    EXPECT_EQ(g->user, nullptr);
    EXPECT_EQ(g->audio_rate, 48000u);
    EXPECT_EQ(game_ext_audio_rate(), 48000);
    // Function pointers of different types are cast to one pointer type so that a single loop can
    // check them.
    for (const void *slot : {(const void *)g->picture, (const void *)g->config_key,
                             (const void *)g->config_write, (const void *)g->start,
                             (const void *)g->pre_frame, (const void *)g->post_frame,
                             (const void *)g->audio_mix, (const void *)g->music, (const void *)g->subframe,
                             (const void *)g->scale, g->menu_options, g->menu_option_ops})
        EXPECT_NE(slot, nullptr);
    // These slots must stay null. A title that starts using one has to move it to the list above.
    for (const void *slot : {(const void *)g->view, (const void *)g->options,
                             (const void *)g->option_apply, (const void *)g->debug_hook,
                             (const void *)g->pads, (const void *)g->input_event,
                             (const void *)g->state_loaded, g->reserved})
        EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(g->option_count, 0u);

    // In menu order: the calls further down use index 2 for Velto's colours, 3 for the slot, 4 for
    // storing and 5 for loading.
    struct Row {
        const char *id, *label;
        int kind, minimum, maximum, step;
    } rows[] = {
        {"quarle.color.enabled", "Personalizar personajes", MENU_ITEM_TOGGLE, 0, 1, 1},
        {"quarle.color.zorbo", "Zorbo", MENU_ITEM_COLOUR_TRIPLE, 0, 0, 0},
        {"quarle.color.velto", "Velto", MENU_ITEM_COLOUR_TRIPLE, 0, 0, 0},
        {"quarle.color.slot", "Preset (1-8)", MENU_ITEM_SLIDER, 1, 8, 1},
        {"quarle.color.store", "Guardar preset", MENU_ITEM_ACTION, 0, 0, 0},
        {"quarle.color.load", "Cargar preset", MENU_ITEM_ACTION, 0, 0, 0},
        {"quarle.color.reset", "Restaurar colores originales", MENU_ITEM_ACTION, 0, 0, 0},
    };
    // Stops the test on a mismatch, because the loop below would otherwise index past a shorter
    // table.
    ASSERT_EQ(g->menu_option_count, 7u);
    const RuntimeMenuItem *items = (const RuntimeMenuItem *)g->menu_options;
    for (size_t i = 0; i < 7; i++) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_STREQ(items[i].id, rows[i].id);
        EXPECT_STREQ(items[i].section, "Colores");
        EXPECT_STREQ(items[i].label, rows[i].label);
        // Only the length is checked, so the help can be reworded freely above ten characters.
        EXPECT_GT(strlen(items[i].help), 10u);
        EXPECT_EQ(items[i].kind, rows[i].kind);
        EXPECT_EQ(items[i].minimum, rows[i].minimum);
        EXPECT_EQ(items[i].maximum, rows[i].maximum);
        EXPECT_EQ(items[i].step, rows[i].step);
        EXPECT_EQ(items[i].choice_labels, nullptr);
        EXPECT_EQ(items[i].choice_count, 0u);
        EXPECT_EQ(items[i].choice_values, nullptr);
    }
    // The operations answer the rows through the table, as the menu calls them.
    const GameOptionOps *ops = (const GameOptionOps *)g->menu_option_ops;
    EXPECT_EQ(ops->enabled, nullptr);
    EXPECT_EQ(ops->reserved1, nullptr);
    hero_colors_reset();
    // Selects the preset that the load and store actions below work on, as neither takes a slot
    // number.
    EXPECT_EQ(ops->set_int(ops->user, &items[3], 4), 1);
    int slot = 0;
    EXPECT_EQ(ops->get_int(ops->user, &items[3], &slot), 1);
    EXPECT_EQ(slot, 4);
    // Loading has to be tried before storing: once the next call succeeds, slot 4 is no longer
    // empty.
    EXPECT_EQ(ops->action(ops->user, &items[5]), 0); // slot 4 is empty
    EXPECT_EQ(ops->action(ops->user, &items[4]), 1);
    uint32_t shades[3] = {};
    EXPECT_EQ(ops->get_colors(ops->user, &items[2], shades), 1);
    // The array starts zeroed, so a call that reported success without writing would fail here.
    EXPECT_EQ(shades[2], 0xFCFCFCu);
    hero_colors_reset();
}

class TitleStart : public InTempFolder {};

TEST_F(TitleStart, StartAndFramesDriveRecordsAndTheCompositor) {
    mkdir("Records", 0755);
    // Must exist before the start, which reads the best score from its second line.
    write_text(path("Records/record.dat"), "QUARLE_DUON_RECORD_V1\n4321\n");
    ASSERT_TRUE(power_on_image(QUARLE_DEMO_ROM));
    // Taken after power-on, so that the difference of one below belongs to the start alone.
    const uint64_t serial = present_picture_serial();
    // A failed assertion inside the lambda leaves only the lambda, and the checks below still run.
    std::string said = stderr_of([] { ASSERT_TRUE(game_ext_start()); });
    // The start still returns true with the music track unavailable; it only reports it.
    EXPECT_NE(said.find("[quarle music] pista no disponible (0x80004005)"), std::string::npos);
    EXPECT_EQ(present_picture_serial(), serial + 1);
    EXPECT_EQ(records_best(), 4321u);
    // The start installed the compositor's planes.
    EXPECT_TRUE(background_layer_on());
    EXPECT_NE(sprite_class_table(), nullptr);
    for (int f = 0; f < 3; f++) {
        game_ext_pre_frame();
        run_frame();
        game_ext_post_frame();
        // The demo clears its RAM when it starts; the record is back after
        // every frame.
        EXPECT_EQ(host_peek_byte(0x91), 0x00);
        // The record sits in RAM as two decimal digits a byte, highest first: 4321 is 00 43 21,
        // where binary would give 00 10 E1.
        EXPECT_EQ(host_peek_byte(0x92), 0x43);
        EXPECT_EQ(host_peek_byte(0x93), 0x21);
    }
    // Nothing to compose on the demo: the console's picture stands.
    int w = -1, h = -1;
    // Both sizes start at -1, so the zero width shows that the call wrote it.
    EXPECT_EQ(game_ext_picture(&w, &h), nullptr);
    EXPECT_EQ(w, 0);
    // The callback and the layer outlive this test's objects, so both are switched off for
    // whatever runs next in the process.
    sprite_class_set_callback(nullptr, nullptr);
    background_layer_enable(false);
}

} // namespace
