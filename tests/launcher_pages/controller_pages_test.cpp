// The controller card and the controller configuration screen: this title's
// host-managed bindings and shortcuts, tabs, the dead-zone slider, pad
// profile buttons, the psx grid, a profile's own grid, auto map, the gyro
// meter, and stored values out of range.
#include <SDL.h>
#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/binding_capture.h"
#include "launcher/capture_filter.h"
#include "launcher/console_profile.h"
#include "launcher/mod_provider.h"
#include "launcher/mod_records.h"
#include "launcher_pages/launcher_pages.h"
#include "tests/common/file_text.h"
#include "tests/launcher/sdl_events.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

// Tests put stored values into rig.config() before this call and read the live ones from
// rig.ctx()->cfg afterwards. The player is chosen ahead of the first draw, and the lambda fetches
// the context anew each time, so later changes to it show up in the next frame.
void show_config(PageRig &rig, int player = 0) {
    rig.ctx()->selected_player = player;
    rig.show([&rig] { zel_draw_controller_config_page(rig.ctx(), rig.palette(), false); });
    rig.settle();
}

// Draws the card alone, so a click on its configure button changes ctx->screen without the
// configuration page appearing in the rig.
void show_card(PageRig &rig) {
    rig.show([&rig] { zel_draw_controller_card(rig.ctx(), rig.palette()); });
    rig.settle();
}

// The visible labels of the binding buttons (one "##b" button per action).
std::vector<std::string> binding_buttons(const PageRig &rig) {
    std::vector<std::string> out;
    // Dear ImGui does not display what follows "##", so "Up##b" reads "Up" on screen. The size
    // check leaves out a label that is nothing but the suffix.
    for (const ProbedItem *item : rig.all("button"))
        if (item->label.size() > 3 && item->label.compare(item->label.size() - 3, 3, "##b") == 0)
            out.push_back(item->visible());
    return out;
}

// The lines of a frame's text that begin with `start`.
std::string line_starting(const std::string &text, const std::string &start) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Table rows begin with separators and blanks, which are skipped before comparing: "| Up |
        // Cross" counts as starting with "Up ". Only the first such line is returned, unstripped,
        // or an empty text if there is none.
        size_t first = line.find_first_not_of("| ");
        if (first != std::string::npos && line.compare(first, start.size(), start) == 0) return line;
    }
    return "";
}

} // namespace

TEST(ControllerScreen, ThisTitleBindsOneColumnOfHostCodesAndResetsToTheHostDefaults) {
    PageRig rig;
    // The description keeps a pointer to the defaults, so they are static.
    static LauncherConfig defaults{};
    // In SDL's numbering these are Up, Down, Left, Right, Z, X, Return and backslash.
    const int32_t host_defaults[8] = {82, 81, 80, 79, 29, 27, 40, 49};
    for (int row = 0; row < 8; row++) defaults.key_bindings[0][row] = host_defaults[row];
    rig.desc().defaults = &defaults;
    // Unbound, negative, a code without a name and one past SDL's table.
    const int32_t stored[8] = {26, 0, -5, 500, 9999, 27, 40, 49};
    for (int row = 0; row < 8; row++) rig.config().key_bindings[0][row] = stored[row];
    rig.config().input_source[0] = 1;
    show_config(rig);

    // Rows 1 to 4 each hold a different kind of unusable code and all show the same text, while
    // 26, 27, 40 and 49 get their SDL key names.
    const std::vector<std::string> expected = {"W", "(sin asignar)", "(sin asignar)", "(sin asignar)",
                                               "(sin asignar)", "X", "Return", "\\"};
    EXPECT_EQ(binding_buttons(rig), expected);
    EXPECT_EQ(rig.cut_off_labels(), "");
    EXPECT_TRUE(rig.has_text("INPUT BINDINGS - PLAYER 1")) << rig.text();
    EXPECT_TRUE(rig.has_text(
        "Conflictos: borra la entrada anterior con Retroceso antes de reasignarla."));

    // The reset has to overwrite all eight rows, the unusable codes included. The first button
    // then reads "Up", because 82 has replaced 26.
    ASSERT_TRUE(rig.click("Reset to Defaults##reset"));
    for (int row = 0; row < 8; row++) EXPECT_EQ(rig.ctx()->cfg.key_bindings[0][row], host_defaults[row]);
    EXPECT_EQ(binding_buttons(rig)[0], "Up");
}

TEST(ControllerScreen, ThisTitlesPadBindingsAndItsTwoShortcutsWithBothColumns) {
    PageRig rig;
    rig.config().input_source[0] = 2;
    // A pad button is stored as its number plus one, so that 0 can stand for unbound.
    rig.config().pad_bindings[0][0] = 12; // button 11: dpup
    rig.config().pad_bindings[0][4] = 1000; // a chord of no buttons
    rig.config().pad_bindings[0][5] = 101;  // leftx+
    show_config(rig);
    std::vector<std::string> pads = binding_buttons(rig);
    ASSERT_EQ(pads.size(), 8u);
    EXPECT_EQ(pads[0], "dpup");
    EXPECT_EQ(pads[4], "(sin asignar)");
    EXPECT_EQ(pads[5], "leftx+");

    EXPECT_TRUE(rig.has_text("ATAJOS DEL SISTEMA")) << rig.text();
    EXPECT_TRUE(rig.has_text("Menú"));
    EXPECT_TRUE(rig.has_text("Pantalla completa"));
    EXPECT_TRUE(rig.has_text("Mando")); // the controller column's header
    // Two shortcuts with two columns each give two of either suffix. The keyboard column is there
    // although the player's input source is a pad.
    int keys = 0, controller = 0;
    for (const ProbedItem *item : rig.all("button")) {
        keys += item->label.find("##key") != std::string::npos;
        controller += item->label.find("##pad") != std::string::npos;
    }
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(controller, 2);
    // The current key is part of the label, so the button is found as "Escape##key" before the
    // click and under its waiting text afterwards.
    ASSERT_TRUE(rig.click("Escape##key"));
    EXPECT_TRUE(rig.ctx()->capture.active && rig.ctx()->capture.shortcut);
    EXPECT_NE(rig.find("[ key... ]##key"), nullptr);
}

TEST(ControllerCard, TabsFollowThePlayerCount) {
    {
        PageRig rig;
        // The rig comes with this title's description, which is cleared first so that nothing of
        // it mixes with the preset.
        rig.desc() = LauncherDescription{};
        console_preset_fill("gba", &rig.desc());
        show_card(rig);
        EXPECT_EQ(rig.find("JUGADOR 1###ptab0"), nullptr) << "a one-player console has no tab row";
        EXPECT_NE(rig.find("Configurar##cfg0"), nullptr);
    }
    {
        PageRig rig;
        rig.desc().players = 4;
        show_card(rig);
        ASSERT_TRUE(rig.click("JUGADOR 4###ptab3"));
        EXPECT_EQ(zel_controller_tab(), 3);
        EXPECT_NE(rig.find("Configurar##cfg3"), nullptr);
    }
    // The same tab against a two-player description falls back to player 1.
    PageRig rig;
    // zel_controller_tab() takes no context: the tab chosen in the block above outlives its rig,
    // and this rig starts with tab 3 still selected. The two blocks therefore have to stay in this
    // order.
    show_card(rig);
    EXPECT_EQ(zel_controller_tab(), 0);
    EXPECT_NE(rig.find("JUGADOR 2###ptab1"), nullptr);
    ASSERT_TRUE(rig.click("Configurar##cfg0"));
    EXPECT_EQ(rig.ctx()->screen, ZEL_SCREEN_CONTROLLER_CONFIG);
    EXPECT_EQ(rig.ctx()->selected_player, 0);
}

TEST(ControllerScreen, DeadZoneSliderRange) {
    // The slider ends at 50 for stored values up to 50 and at 100 for larger ones. A stored 75
    // thus keeps a range that contains it, and 200 ends at 100.
    struct Case {
        int stored;
        int right_end;
    } cases[] = {{20, 50}, {50, 50}, {75, 100}, {200, 100}};
    for (const Case &c : cases) {
        PageRig rig;
        rig.config().deadzone[0] = c.stored;
        show_config(rig);
        ASSERT_TRUE(rig.click_at("##dz", 1.0f)) << c.stored;
        EXPECT_EQ(rig.ctx()->cfg.deadzone[0], c.right_end) << "stored " << c.stored;
    }
    PageRig rig;
    show_config(rig);
    // Half of the 0 to 50 range is 25; the margin of 2 allows for the width of the grab and for
    // whole pixels.
    ASSERT_TRUE(rig.drag("##dz", 0.0f, 0.5f));
    EXPECT_NEAR(rig.ctx()->cfg.deadzone[0], 25, 2) << "dragged to the middle of 0..50";
}

TEST(ControllerScreen, PadProfileButtonsNeedAPadAndTheSnesRenameReachesTheStore) {
    LauncherDescription snes{};
    snes.console_name = "SUPER NINTENDO";
    {
        PageRig rig;
        rig.desc() = snes;
        show_config(rig);
        // Without a pad the buttons are still drawn, only disabled, so find() returns them and
        // their state can be read.
        const ProbedItem *save = rig.find("Guardar perfil");
        ASSERT_NE(save, nullptr);
        EXPECT_FALSE(save->enabled);
        EXPECT_FALSE(rig.find("Rename")->enabled);
        EXPECT_FALSE(rig.find("Delete Profile")->enabled);
        rig.hover("Guardar perfil");
        EXPECT_FALSE(rig.has_text("Store this controller")) << "no tooltip while disabled";
    }
    PageRig pad;
    pad.desc() = snes;
    pad.config().input_source[0] = 2;
    strcpy(pad.config().device_id[0], "030000005e0400008e02000010010000");
    show_config(pad);
    // The name is put into the live context after the first draw, so the page has to settle again
    // before it can show it.
    strcpy(pad.ctx()->pad_name[0], "Pad One");
    pad.settle();
    EXPECT_TRUE(pad.find("Guardar perfil")->enabled);
    pad.hover("Guardar perfil");
    EXPECT_TRUE(pad.has_text("Store this controller's mapping")) << pad.text();
    ASSERT_TRUE(pad.click("Rename"));
    pad.settle();
    ASSERT_NE(pad.find("##snes_rename_pad"), nullptr) << pad.text();
    EXPECT_TRUE(pad.has_text("Display name for this controller:"));
    ASSERT_TRUE(pad.click("##snes_rename_pad"));
    pad.key(ImGuiKey_End);
    // "Pad One" has seven characters. The End key puts the cursor behind them, so seven backspaces
    // empty the field and the typed name does not mix with the old one.
    for (int i = 0; i < 7; i++) pad.key(ImGuiKey_Backspace);
    pad.type("##snes_rename_pad", "Mando Azul");
    pad.settle();
    EXPECT_EQ(pad.find("##snes_rename_pad"), nullptr) << "Enter closes the modal";
    EXPECT_STREQ(pad.ctx()->pad_name[0], "Mando Azul");
    // The section is named after the device id set above. Confirming the dialog is enough to write
    // it: the test makes no separate call to save.
    std::string config = file_text(pad.file("config.ini"));
    EXPECT_NE(config.find("[Controller.030000005e0400008e02000010010000]"), std::string::npos) << config;
    EXPECT_NE(config.find("Name = Mando Azul"), std::string::npos) << config;
}

TEST(ControllerScreen, PsxGridRows) {
    PageRig rig;
    rig.desc() = LauncherDescription{};
    console_preset_fill("psx", &rig.desc());
    rig.config().input_source[0] = 1;
    show_config(rig);
    EXPECT_TRUE(rig.has_text("KEYBOARD BINDINGS - PLAYER 1")) << rig.text();
    // The blank after "Up" keeps longer words with the same beginning from matching.
    std::string first = line_starting(rig.text(), "Up ");
    size_t cross = first.find("Cross"), l1 = first.find("L1");
    // npos is the largest size_t, so a missing L1 would pass cross < l1 by itself; the explicit
    // checks prevent that.
    EXPECT_TRUE(cross != std::string::npos && l1 != std::string::npos && cross < l1) << first;
    std::string last = line_starting(rig.text(), "L-Stick Right");
    size_t right_stick = last.find("R-Stick Right"), r3 = last.find("R3");
    EXPECT_TRUE(right_stick != std::string::npos && r3 != std::string::npos && right_stick < r3)
        << last;
    EXPECT_EQ(rig.cut_off_labels(), "");
    // Two key buttons per action.
    int keys = 0;
    // That is 24 actions with two keys each. The search text "##k" would match a "##key" shortcut
    // button too, so the exact count leaves no room for one.
    for (const ProbedItem *item : rig.all("button")) keys += item->label.find("##k") != std::string::npos;
    EXPECT_EQ(keys, 48);

}

TEST(ControllerScreen, PsxGridOnAPad) {
    PageRig pad;
    pad.desc() = LauncherDescription{};
    console_preset_fill("psx", &pad.desc());
    pad.config().input_source[0] = 2;
    strcpy(pad.config().device_id[0], "030000004c050000c405000000010000");
    show_config(pad);
    EXPECT_TRUE(pad.has_text("GAMEPAD BINDINGS - PLAYER 1")) << pad.text();
    std::vector<const ProbedItem *> cells;
    for (const ProbedItem *item : pad.all("button"))
        if (item->label.find("##p") != std::string::npos) cells.push_back(item);
    // On a pad an action has a single button, half as many as in the keyboard grid.
    ASSERT_EQ(cells.size(), 24u);
    EXPECT_EQ(pad.cut_off_labels(), "");
    ASSERT_TRUE(pad.click_item(cells[6])); // the third row's first cell: Left
    // The grid has three cells to a row, so cell 6 opens the third line. The capture holds the
    // action's own row, not the position of the cell: Left is action 2, not 6.
    EXPECT_EQ(pad.ctx()->capture.row, 2);
    EXPECT_TRUE(pad.ctx()->capture.active);
    EXPECT_TRUE(pad.has_text("Map an input to Left")) << pad.text();
}

TEST(ControllerScreen, AProfileGridPlacesActionsColumnByColumn) {
    PageRig rig;
    rig.config().input_source[0] = 1;
    rig.ctx();
    static const ProfileAction actions[] = {{"Up", 0}, {"Down", 1}, {"Left", 2},
                                            {"Right", 3}, {"A", 4}, {"B", 5}};
    // Entries past the rows (and far past 23) leave their cell empty.
    static const int32_t order[] = {5, 4, 3, 2, 1, 40};
    // The copy keeps the rest of the live profile and replaces only the grid. It is static because
    // the context goes on pointing at it, and it has to be in place before the page is drawn.
    static ConsoleProfile grid = *rig.ctx()->profile;
    grid.actions = actions;
    grid.action_count = 6;
    grid.grid_order = order;
    // Six entries in two columns make three lines, filled downwards. Cell 1, the right one of the
    // first line, takes order[3] = 2, Left; cell 5 takes order[5] = 40, which names no action and
    // stays empty.
    grid.grid_columns = 2;
    rig.ctx()->profile = &grid;
    show_config(rig);
    // Cell k shows order[k / 2 + 3 * (k % 2)]: B, Left / A, Down / Right and
    // an empty cell.
    EXPECT_NE(line_starting(rig.text(), "B ").find("Left"), std::string::npos) << rig.text();
    EXPECT_NE(line_starting(rig.text(), "A ").find("Down"), std::string::npos) << rig.text();
    EXPECT_NE(line_starting(rig.text(), "Right "), "");
    // Six cells less the empty one. Up is missing from the order, so it gets no button at all.
    EXPECT_EQ(binding_buttons(rig).size(), 5u);
}

TEST(ControllerScreen, AutoMapWalksTheRowsAndStopsOnAConflictOrEscape) {
    // Walks every row in order, one captured key each.
    {
        PageRig rig;
        rig.config().input_source[0] = 1;
        show_config(rig);
        ASSERT_TRUE(rig.click("Auto Map All##automap"));
        // The keys all differ, since a key that another row holds would stop the walk.
        const SDL_Scancode keys[8] = {SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_J, SDL_SCANCODE_L,
                                      SDL_SCANCODE_F, SDL_SCANCODE_D, SDL_SCANCODE_G, SDL_SCANCODE_H};
        // The filter only takes the key; the frame after it lets the page accept the result and
        // start the capture for the next row. The status counts from 1, so row 0 reads "Auto Map
        // 1/8".
        for (int row = 0; row < 8; row++) {
            ASSERT_TRUE(rig.ctx()->capture.active) << "row " << row;
            EXPECT_EQ(rig.ctx()->capture.row, row);
            char status[64];
            snprintf(status, sizeof status, "Auto Map %d/8 - press", row + 1);
            EXPECT_TRUE(rig.has_text(status)) << rig.text();
            SDL_Event e = key_down(keys[row]);
            EXPECT_TRUE(zel_filter_event(rig.ctx(), &e));
            rig.frame();
        }
        rig.frame();
        // -1 means that no automatic mapping is running, both after a full walk and after one that
        // was stopped.
        EXPECT_EQ(zel_auto_map_row(), -1);
        EXPECT_FALSE(rig.ctx()->capture.active);
        for (int row = 0; row < 8; row++) EXPECT_EQ(rig.ctx()->cfg.key_bindings[0][row], keys[row]);
    }
    // A key another row holds is refused: auto map stops with the text.
    {
        PageRig rig;
        rig.config().input_source[0] = 1;
        // The walk starts at row 0 while Q belongs to row 5, so the check has to look at rows that
        // the walk has not reached yet.
        rig.config().key_bindings[0][5] = SDL_SCANCODE_Q;
        show_config(rig);
        ASSERT_TRUE(rig.click("Auto Map All##automap"));
        SDL_Event e = key_down(SDL_SCANCODE_Q);
        zel_filter_event(rig.ctx(), &e);
        rig.frame();
        rig.frame();
        EXPECT_EQ(zel_auto_map_row(), -1);
        EXPECT_FALSE(rig.ctx()->capture.active);
        EXPECT_TRUE(rig.has_text("Conflicto")) << rig.text();
    }
    // Escape reaches the event filter, which consumes it and cancels the
    // capture: auto map stops on the capture's mark.
    {
        PageRig rig;
        rig.config().input_source[0] = 1;
        show_config(rig);
        ASSERT_TRUE(rig.click("Auto Map All##automap"));
        SDL_Event w = key_down(SDL_SCANCODE_W);
        zel_filter_event(rig.ctx(), &w);
        rig.frame();
        // W was accepted for row 0, so the capture has moved on and the Escape below hits the
        // second row. That is the "row 2" of the message, index 1 in the array.
        ASSERT_EQ(rig.ctx()->capture.row, 1);
        SDL_Event escape = key_down(SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(zel_filter_event(rig.ctx(), &escape));
        rig.frame();
        rig.frame();
        EXPECT_EQ(zel_auto_map_row(), -1);
        EXPECT_FALSE(rig.ctx()->capture.active);
        EXPECT_EQ(rig.ctx()->cfg.key_bindings[0][1], 0) << "row 2 was never bound";
        EXPECT_TRUE(rig.find("Auto Map All##automap")) << "the button reads Auto Map All again";
    }
}

TEST(ControllerScreen, GyroMeter) {
    // The output is minus the sensor value times the sensitivity times 128, held within -1536 to
    // 1536. So -2.0 at 2.0 gives 512, while 50 at 4.0 would give -25600 and is cut to -1536.
    EXPECT_FLOAT_EQ(zel_gyro_meter_output(0.5f, 1.0f), -64.0f);
    EXPECT_FLOAT_EQ(zel_gyro_meter_output(-2.0f, 2.0f), 512.0f);
    EXPECT_FLOAT_EQ(zel_gyro_meter_output(50.0f, 4.0f), -1536.0f);
    EXPECT_FLOAT_EQ(zel_gyro_meter_output(-50.0f, 4.0f), 1536.0f);

    PageRig rig;
    rig.desc().motion_option = 1;
    show_config(rig);
    EXPECT_TRUE(rig.has_text("No gyro controller detected")) << rig.text();
    EXPECT_TRUE(rig.has_text("Output +0 / 1536   Sensor +0.00 rad/s"));

    launcher_context *ctx = rig.ctx();
    ctx->cfg.gyro_sensitivity = 2.0f;
    ctx->connected_pad_count = 1;
    ctx->connected_pads[0] = ConnectedPad{7, "Motion Pad", "guid-7", 0, 0};
    ctx->pad_slot[0] = 1;
    // The same 7 is the first field of the connected pad, which ties player 1 to that entry.
    ctx->pad_instance[0] = 7;
    rig.frame();
    EXPECT_TRUE(rig.has_text("Selected controller has no gyro sensor")) << rig.text();
    ctx->connected_pads[0].gyro_valid = 1;
    ctx->connected_pads[0].gyro = -1.5f;
    rig.frame();
    EXPECT_TRUE(rig.has_text("Motion Pad"));
    // With the sensitivity of 2.0 set above, -1.5 gives 1.5 * 2 * 128 = 384.
    EXPECT_TRUE(rig.has_text("Output +384 / 1536   Sensor -1.50 rad/s")) << rig.text();
}

TEST(ControllerScreen, StoredValuesOutOfRangeNeverIndexATable) {
    PageRig rig;
    rig.config().input_source[0] = 2;
    rig.config().pad_bindings[0][0] = 1000;
    rig.config().pad_bindings[0][1] = 99;      // button 98
    rig.config().pad_bindings[0][2] = 998;     // an axis far past SDL's
    rig.config().pad_bindings[0][3] = 1 << 30; // a chord of buttons SDL does not name
    rig.config().shortcut_keys[0] = 70000;
    rig.config().deadzone[0] = 200;
    show_config(rig, 9);
    EXPECT_TRUE(rig.has_text("INPUT BINDINGS - PLAYER 8")) << "player 9 is the last player";
    // Index 9 was cut to the eighth player, but the odd values were stored for the first one, so
    // the page returns there before its buttons are read.
    rig.ctx()->selected_player = 0;
    rig.settle();
    std::vector<std::string> pads = binding_buttons(rig);
    ASSERT_EQ(pads.size(), 8u);
    // Each code falls back in its own way: a chord of no buttons counts as unassigned, while a
    // button or an axis that SDL has no name for gets a general word, the axis with its direction.
    EXPECT_EQ(pads[0], "(sin asignar)");
    EXPECT_EQ(pads[1], "button");
    EXPECT_EQ(pads[2], "axis-");
    EXPECT_NE(rig.find("(sin asignar)##key"), nullptr);
    EXPECT_TRUE(rig.has_text("100%")) << "the dead zone shows clamped";
}

namespace {

// What the hook last saw. A player of -1 means that it has not been called since the record was
// reset.
struct PakCard {
    int player = -1;
    float width = 0;
    ImVec2 at;
};
// The hook is a plain function that cannot capture anything, so it leaves its record in a global.
PakCard pak_card;
void record_pak_card(launcher_context *, const ThemePalette *, int player, float width) {
    // The position is read before the text is drawn, because drawing moves the cursor.
    pak_card = {player, width, ImGui::GetCursorScreenPos()};
    ImGui::TextUnformatted("pak card");
}

// A mod provider with one enabled feature that carries the camera mark.
int one_feature(void *) { return 1; }
// The index is ignored, since one_feature() reports a single feature.
int camera_feature(void *, int, ModFeature *out) {
    out->enabled = 1;
    out->camera_feature = 1;
    return 1;
}

} // namespace

TEST(ControllerCard, APakCardStandsBesideThePlayerCardWhenThereIsRoom) {
    PageRig rig;
    rig.desc() = LauncherDescription{};
    console_preset_fill("n64", &rig.desc());
    rig.config().pak_state[0] = 1;
    LauncherPageHooks hooks{};
    hooks.pak_slot_card = record_pak_card;
    launcher_register_page_hooks(&hooks);
    show_card(rig); // 1600 wide: side by side
    ASSERT_EQ(pak_card.player, 0);
    float gap = ImGui::GetStyle().ItemSpacing.x;
    // Two cards share the window less its padding on both sides and one gap. With Dear ImGui's
    // default padding and spacing of 8 that would be (1600 - 16 - 8) / 2 = 788.
    EXPECT_NEAR(pak_card.width, (1600 - 2 * ImGui::GetStyle().WindowPadding.x - gap) / 2, 1);
    const ProbedItem *configure = rig.find("Configurar##cfg0");
    ASSERT_NE(configure, nullptr);
    EXPECT_GT(pak_card.at.x, configure->max.x) << "beside";

    // No pak in the slot: no card.
    pak_card = {};
    rig.ctx()->cfg.pak_state[0] = -1;
    rig.settle();
    // The record was reset before the slot was emptied, so a player still at -1 shows that the new
    // frames did not call the hook.
    EXPECT_EQ(pak_card.player, -1);
}

TEST(ControllerScreen, MouseCameraAndZapperSections) {
    PageRig rig;
    rig.desc().host_manages_input = 0; // the launcher's own keybinds.ini
    rig.desc().mouse_look = 1;
    rig.desc().zapper = 1;
    // The description refers to the provider by pointer, so it is static; the entries not set
    // below stay null.
    static ModProvider mods{};
    mods.feature_count = one_feature;
    mods.get_feature = camera_feature;
    rig.desc().mod_provider = &mods;
    rig.config().input_source[0] = 1;
    show_config(rig);
    EXPECT_NE(rig.find("##msens"), nullptr) << rig.text();
    EXPECT_TRUE(rig.has_text("Middle click"));
    // The first click opens the list of the third mouse button, index 2, and the second click
    // picks an entry from it.
    ASSERT_TRUE(rig.click("##mbtn", 2));
    ASSERT_TRUE(rig.click("B"));
    EXPECT_EQ(rig.ctx()->cfg.mouse_button_action[2], 5);

    EXPECT_TRUE(rig.has_text("3D CAMERA"));
    EXPECT_TRUE(rig.has_text("Toggle Voxel 3D"));
    EXPECT_TRUE(rig.has_text("Right stick left"));
    std::vector<const ProbedItem *> camera;
    for (const ProbedItem *item : rig.all("button"))
        if (item->label.find("##cam") != std::string::npos) camera.push_back(item);
    ASSERT_EQ(camera.size(), 12u);
    ASSERT_TRUE(rig.click_item(camera[3]));
    // Camera keys are captured with a flag and a row of their own, apart from the row used for the
    // game's bindings.
    EXPECT_TRUE(rig.ctx()->capture.camera);
    EXPECT_EQ(rig.ctx()->capture.camera_row, 3);
    EXPECT_TRUE(rig.has_text("[ press a key... ]"));
    SDL_Event key = key_down(SDL_SCANCODE_KP_6);
    // As with automatic mapping, the filter takes the key and the frame after it finishes the
    // capture. "Keypad 6" is SDL's name for the key.
    EXPECT_TRUE(zel_filter_event(rig.ctx(), &key));
    rig.frame();
    EXPECT_FALSE(rig.ctx()->capture.camera);
    EXPECT_TRUE(rig.has_text("Keypad 6")) << rig.text();

    EXPECT_TRUE(rig.has_text("ZAPPER (LIGHT GUN)"));
    // The starting state is read instead of assumed, so the check holds whichever way the switch
    // stood before the click.
    bool mouse = rig.ctx()->zapper_mouse_on;
    ASSERT_TRUE(rig.click("Mouse acts as the Zapper"));
    EXPECT_NE(rig.ctx()->zapper_mouse_on != 0, mouse);
}

TEST(ControllerScreen, TheSharedWindowsSpanishRows) {
    PageRig rig;
    rig.config().input_source[0] = 1;
    // The flag is set on the context before the first draw, so the page comes up with its Spanish
    // labels straight away.
    rig.ctx()->shared_window = 1;
    show_config(rig);
    EXPECT_TRUE(rig.has_text("ENTRADA")) << rig.text();
    EXPECT_EQ(rig.find("##csrc")->value, "TECLADO");
    EXPECT_TRUE(rig.has_text("ZONA MUERTA"));
    EXPECT_TRUE(rig.has_text("TECLAS DEL JUEGO"));
    EXPECT_EQ(rig.cut_off_labels(), "");
    ASSERT_TRUE(rig.click("ASIGNAR TODOS##automap"));
    // One button both starts and cancels the mapping. Its label changes with the state, so the
    // test has to look it up under the new text, as it does for the binding button that waits for
    // a key.
    EXPECT_NE(rig.find("CANCELAR ASIGNACIÓN##automap"), nullptr);
    EXPECT_NE(rig.find("PULSA UNA TECLA##b"), nullptr);
    ASSERT_TRUE(rig.click("CANCELAR ASIGNACIÓN##automap"));
    // Cancelling has to end both the walk and the capture; a capture left active would still take
    // the next key.
    EXPECT_EQ(zel_auto_map_row(), -1);
    EXPECT_FALSE(rig.ctx()->capture.active);
}
