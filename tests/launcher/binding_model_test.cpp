// The binding model with real contexts, fake connected-pad lists and
// temporary folders: this title's host-managed nes case, the psx pad store
// and assignment, the snes assignment and the host-input assignment.
#include <gtest/gtest.h>

#include <filesystem>

#include "binding_fixture.h"
#include "launcher/ini_key_writer.h"
#include "launcher/launcher_settings.h"
#include "launcher/psx_keybinds.h"

namespace {

using BindingModel = BindingFolder;

// Counts only direct entries of the folder, not what lies in subfolders. The iterator leaves out
// "." and "..", so an untouched temporary folder gives 0.
int files_in(const std::filesystem::path &folder) {
    int n = 0;
    for (auto &entry : std::filesystem::directory_iterator(folder)) n += entry.exists();
    return n;
}

TEST_F(BindingModel, HostManagedNesReadsNoBindingFileAndFollowsTheZapperOverrides) {
    // An override below 0 forces the feature off and one above 0 forces it on. At 0 the
    // description decides, and its zapper is 1 here. So {-1, 0} gives mouse off and crosshair on,
    // while {0, -1} gives the reverse.
    struct Case {
        int mouse, crosshair;
        bool mouse_on, crosshair_on;
    };
    const Case cases[] = {{-1, 0, false, true}, {0, -1, true, false}, {1, 1, true, true}};
    for (const Case &c : cases) {
        LauncherDescription &d = descriptions.emplace_back(nes_description());
        d.zapper = 1;
        LauncherConfig config{};
        config.zapper_mouse = c.mouse;
        config.zapper_crosshair = c.crosshair;
        auto ctx = make_context(&d, &config);
        binds_load(ctx.get(), path("config.ini").c_str(), path("keybinds.ini").c_str());
        EXPECT_EQ(ctx->zapper_mouse_on, c.mouse_on) << c.mouse;
        EXPECT_EQ(ctx->zapper_crosshair_on, c.crosshair_on) << c.crosshair;
        EXPECT_STREQ(ctx->key_label[0][0], "Up"); // the host's labels stay
        // These edits have no result to check here. They are made so that the folder count after
        // the loop can show that none of them wrote a file.
        binds_set_key(ctx.get(), 1, 0, 4);
        binds_reset_player(ctx.get(), 1);
        binds_nes_camera_set(ctx.get(), 0, 4);
        binds_nes_camera_reset(ctx.get());
        zel_zapper_toggle_mouse(ctx.get());
        // The toggle starts from the state in effect, not from the stored override, and stores an
        // explicit opposite. With an override of 0 the mouse is on, so the result is -1, not 1.
        EXPECT_EQ(ctx->cfg.zapper_mouse, c.mouse_on ? -1 : 1);
    }
    // SetUp made this folder the current one, so a file written under a bare relative name would
    // be counted as well.
    EXPECT_EQ(files_in(folder.path()), 0);
    EXPECT_STREQ(binds_config_path(), path("config.ini").c_str());
    EXPECT_STREQ(binds_keybinds_path(), path("keybinds.ini").c_str());
}

TEST_F(BindingModel, PsxFilesLabelsAndPadNames) {
    auto ctx = context("psx", "keybinds.ini", 4);
    EXPECT_TRUE(std::filesystem::exists(path("keybinds.ini")));
    EXPECT_TRUE(std::filesystem::exists(path("input.ini")));
    EXPECT_STREQ(ctx->key_label[0][6], "X");
    EXPECT_STREQ(ctx->key_alt_label[0][6], "(unbound)");
    EXPECT_STREQ(ctx->pad_label[0][6], "a");
    // Players are numbered from 1 in the calls but from 0 in the context's arrays: player 2 is
    // key_alt_label[1]. The last two arguments are column 1, the alternate one, and 513, which is
    // 512 plus mouse button 1.
    binds_set_key_slot(ctx.get(), 2, 6, 1, 513);
    EXPECT_STREQ(ctx->key_alt_label[1][6], "Mouse1");
    binds_set_key(ctx.get(), 6, 6, 4); // no sixth keyboard player
    EXPECT_STREQ(ctx->key_label[5][6], "(unbound)");

    // A 12-character id is named by its last 8 characters, a short one whole.
    on_pad(ctx.get(), 0, "0123456789ab");
    on_pad(ctx.get(), 1, "abcde");
    on_pad(ctx.get(), 2, "feed", "Kept");
    binds_psx_pad_names(ctx.get());
    // The literal is in two pieces because a hex escape takes every hex digit after it: joined,
    // \xA6 would run on into 456789ab. The three escaped bytes are the UTF-8 ellipsis.
    EXPECT_STREQ(ctx->pad_name[0], "Controller \xE2\x80\xA6"
                                   "456789ab");
    EXPECT_STREQ(ctx->pad_name[1], "Controller abcde");
    EXPECT_STREQ(ctx->pad_name[2], "Kept");

    // Controller bindings go to the pad's mapping.
    binds_set_pad_binding(ctx.get(), 1, 16, 2, 1, -1);
    // The call above passed kind 2, axis 1 and direction -1, which reads as "lefty-". The next one
    // passes kind 1 and button 2, which reads as "x", with the direction left at 0.
    EXPECT_STREQ(ctx->pad_label[0][16], "lefty-");
    binds_set_pad_binding(ctx.get(), 1, 6, 1, 2, 0);
    EXPECT_STREQ(ctx->pad_label[0][6], "x");
    ctx->pad_name[0][0] = 0;
    strcpy(ctx->pad_name[0], "Gamepad");
    ctx->cfg.deadzone[0] = 140;
    // "Gamepad" counts as a placeholder, not as a name worth storing, so saving builds the name
    // from the id again. The deadzone of 140 goes through the same save and is checked further
    // down.
    binds_psx_profile_save(ctx.get(), 1);
    EXPECT_STREQ(ctx->pad_name[0], "Controller \xE2\x80\xA6"
                                   "456789ab");
    EXPECT_EQ(binds_psx_pad_count(ctx.get()), 1);
    binds_psx_pad_rename(ctx.get(), 1, "Mine");
    // The id is asked for in capitals, although it was stored in small letters: pad ids are
    // matched without regard to case.
    EXPECT_TRUE(binds_psx_pad_name_custom(ctx.get(), "0123456789AB"));
    char id[40], name[64];
    ASSERT_TRUE(binds_psx_pad_at(ctx.get(), 0, id, sizeof id, name, sizeof name));
    EXPECT_STREQ(id, "0123456789ab");
    EXPECT_STREQ(name, "Mine");
    ctx->cfg.deadzone[0] = 5;
    binds_psx_pad_refresh(ctx.get(), 1);
    // The refresh replaces the 5 in the configuration with the stored value. It is 100, not 140,
    // because the deadzone was limited on its way through the store.
    EXPECT_EQ(ctx->cfg.deadzone[0], 100);
    binds_reset_player(ctx.get(), 1);
    EXPECT_STREQ(ctx->pad_label[0][6], "a");

    // Reloaded from the files.
    pad_binds_release_all();
    auto again = context("psx", "keybinds.ini", 4);
    EXPECT_STREQ(again->key_alt_label[1][6], "Mouse1");
    EXPECT_EQ(binds_psx_pad_count(again.get()), 1);
}

TEST_F(BindingModel, DeletingAPsxPadReturnsEveryPlayerOnItToTheKeyboard) {
    auto ctx = context("psx", "keybinds.ini", 3);
    on_pad(ctx.get(), 0, "abc", "Pad");
    on_pad(ctx.get(), 2, "ABC", "Pad");
    on_pad(ctx.get(), 1, "other", "Other");
    binds_psx_profile_save(ctx.get(), 1);
    binds_psx_profile_save(ctx.get(), 2);
    // The call names player 3, whose id is "ABC", yet player 1 with "abc" loses the pad too, since
    // the ids match without case. Source 1 is the keyboard and 2 a gamepad; player 2 on "other"
    // keeps both source and stored profile.
    binds_psx_pad_delete(ctx.get(), 3);
    EXPECT_EQ(ctx->cfg.input_source[0], 1);
    EXPECT_EQ(ctx->cfg.input_source[2], 1);
    EXPECT_STREQ(ctx->cfg.device_id[0], "");
    EXPECT_EQ(ctx->cfg.input_source[1], 2);
    EXPECT_EQ(binds_psx_pad_count(ctx.get()), 1);
    EXPECT_EQ(file_text(path("input.ini")).find("abc"), std::string::npos);
}

TEST_F(BindingModel, PsxAssignmentEachFrame) {
    auto ctx = context("psx", "keybinds.ini", 3);
    // Two players on gamepads, one pad: the first takes it, the second too.
    ctx->cfg.input_source[0] = ctx->cfg.input_source[1] = 2;
    // Only the first entry is ever offered in this test, because the calls below pass a count of 1
    // or 0.
    ConnectedPad pads[2] = {pad(5, "Live Pad", "g1"), pad(6, "Gamepad", "g2")};
    binds_assign_pads(ctx.get(), pads, 1);
    EXPECT_STREQ(ctx->cfg.device_id[0], "g1");
    EXPECT_STREQ(ctx->cfg.device_id[1], "g1");
    // A slot holds the pad's instance id plus one, which leaves 0 free to mean no pad: instance 5
    // gives slot 6.
    EXPECT_EQ(ctx->pad_slot[1], 6);
    // Next frame with the pad id: a new live name is taken and saved.
    snprintf(ctx->pad_name[0], sizeof ctx->pad_name[0], "Old");
    binds_assign_pads(ctx.get(), pads, 1);
    EXPECT_STREQ(ctx->pad_name[0], "Live Pad");
    EXPECT_EQ(std::string(pad_binds_name(pad_spec_psx(), path("input.ini").c_str(), "g1")),
              "Live Pad");
    // Renamed by the user: the stored name wins over the pad's.
    binds_psx_pad_rename(ctx.get(), 1, "Sofa");
    binds_assign_pads(ctx.get(), pads, 1);
    // The rename went through player 1, but the name belongs to the stored pad. Player 2 is on the
    // same GUID and therefore shows it as well.
    EXPECT_STREQ(ctx->pad_name[1], "Sofa");
    // Gone: instance and mark cleared, the store's name kept.
    binds_assign_pads(ctx.get(), pads, 0);
    EXPECT_EQ(ctx->pad_slot[0], 0);
    EXPECT_STREQ(ctx->pad_name[0], "Sofa");
    // A third player on a gamepad without pads connected takes the stored
    // pad no other player holds.
    pad_binds_save_name(pad_spec_psx(), path("input.ini").c_str(), "stored", "", 20);
    ctx->cfg.input_source[2] = 2;
    binds_assign_pads(ctx.get(), pads, 0);
    EXPECT_STREQ(ctx->cfg.device_id[2], "stored");
    // The pad was stored with an empty name, so the label is made from its id, which is short
    // enough to be used whole.
    EXPECT_STREQ(ctx->pad_name[2], "Controller stored");
    EXPECT_EQ(ctx->pad_slot[2], 0);
}

TEST_F(BindingModel, PsxSaveOnLeaving) {
    auto ctx = context("psx", "keybinds.ini", 3);
    ctx->cfg.input_source[0] = 2; // no pad yet
    on_pad(ctx.get(), 1, "g2", "Gamepad");
    ctx->cfg.deadzone[0] = 33;
    ctx->cfg.deadzone[1] = 250;
    ConnectedPad pads[2] = {pad(1, "First", "g1"), pad(2, "Second", "g2")};
    // Unlike the assignment made each frame, this save is given no pad list and works on the one
    // kept in the context, so the test has to fill that first.
    ctx->connected_pad_count = 2;
    ctx->connected_pads[0] = pads[0];
    ctx->connected_pads[1] = pads[1];
    binds_save_pad_assignments(ctx.get());
    std::string file = path("input.ini");
    EXPECT_STREQ(ctx->cfg.device_id[0], "g1");
    EXPECT_STREQ(pad_binds_name(pad_spec_psx(), file.c_str(), "g1"), "First");
    EXPECT_EQ(pad_binds_deadzone(pad_spec_psx(), file.c_str(), "g1"), 33);
    // Player 2 already had this GUID, but its name was the placeholder "Gamepad", so the live name
    // is stored instead. Its deadzone of 250 is cut to 100, while player 1's 33 is kept.
    EXPECT_STREQ(pad_binds_name(pad_spec_psx(), file.c_str(), "g2"), "Second");
    EXPECT_EQ(pad_binds_deadzone(pad_spec_psx(), file.c_str(), "g2"), 100);
}

TEST_F(BindingModel, SnesAssignmentAppliesThePadsProfile) {
    // The profile must be on disk before the context is made, since loading the model reads
    // config.ini.
    put_file("config.ini", "[Controller.g2]\nName = Stored\nDeadzone = 40\nControls = Start\n");
    auto ctx = context("snes", nullptr);
    ctx->cfg.input_source[0] = ctx->cfg.input_source[1] = 2;
    ConnectedPad pads[2] = {pad(3, "Gamepad", ""), pad(4, "Live", "g2")};
    binds_assign_pads(ctx.get(), pads, 2);
    EXPECT_STREQ(ctx->cfg.device_id[0], "g2"); // pads without a GUID are skipped
    EXPECT_EQ(ctx->cfg.deadzone[0], 40);
    EXPECT_STREQ(ctx->pad_name[0], "Stored");
    EXPECT_STREQ(ctx->pad_label[0][0], "Start");
    EXPECT_STREQ(ctx->cfg.device_id[1], ""); // the other player holds it
    binds_assign_pads(ctx.get(), pads, 2);
    EXPECT_EQ(ctx->pad_slot[0], 5);
    // With a count of 1 only the pad without a GUID is offered, so "g2" counts as unplugged: the
    // slot goes to 0 while the profile's name stays.
    binds_assign_pads(ctx.get(), pads, 1);
    EXPECT_EQ(ctx->pad_slot[0], 0);
    EXPECT_STREQ(ctx->pad_name[0], "Stored");
}

struct AssignCase {
    const char *name;
    int sources[2];
    const char *guids[2];
    int pad_count;
    int expected_slot[2]; // instance + 1, 0 none
};

TEST(GamepadAssignment, HostInputGivesConnectedPadsToPlayers) {
    // Nine pads are one more than the context's list takes. Instance ids start at 10, so pad i is
    // expected in slot 11 + i.
    ConnectedPad pads[9];
    for (int i = 0; i < 9; i++) {
        pads[i] = ConnectedPad{};
        pads[i].instance_id = 10 + i;
        snprintf(pads[i].name, sizeof pads[i].name, "Pad %d", i);
        snprintf(pads[i].guid, sizeof pads[i].guid, "guid%d", i);
    }
    const AssignCase cases[] = {
        {"two pads, two gamepad players", {2, 2}, {"", ""}, 2, {11, 12}},
        {"player 1 on the keyboard takes the only pad", {1, 2}, {"", ""}, 1, {11, 0}},
        {"saved GUIDs first", {2, 2}, {"", "guid0"}, 2, {12, 11}},
        {"a saved GUID not connected", {2, 0}, {"guid1", ""}, 1, {11, 0}},
        {"only the first 8 pads", {2, 2}, {"guid8", ""}, 9, {11, 12}},
        {"no pads", {2, 1}, {"", ""}, 0, {0, 0}},
    };
    // In the third case player 2's saved "guid0" claims pad 0 (slot 11) before player 1 is served,
    // who gets pad 1 (slot 12). In the fifth, "guid8" is the ninth pad and beyond the limit, so
    // player 1 is served as if nothing were saved.
    for (const AssignCase &c : cases) {
        LauncherDescription d = nes_description();
        auto ctx = make_context(&d);
        for (int p = 0; p < 2; p++) {
            ctx->cfg.input_source[p] = c.sources[p];
            snprintf(ctx->cfg.device_id[p], sizeof ctx->cfg.device_id[p], "%s", c.guids[p]);
            // A leftover name shows that the assignment also clears the name of a player who ends
            // up without a pad.
            snprintf(ctx->pad_name[p], sizeof ctx->pad_name[p], "stale");
        }
        binds_assign_pads(ctx.get(), pads, c.pad_count);
        for (int p = 0; p < 2; p++) {
            EXPECT_EQ(ctx->pad_slot[p], c.expected_slot[p]) << c.name << " player " << p + 1;
            const char *name = c.expected_slot[p] ? pads[c.expected_slot[p] - 11].name : "";
            EXPECT_STREQ(ctx->pad_name[p], name) << c.name;
        }
        EXPECT_EQ(ctx->connected_pad_count, c.pad_count > 8 ? 8 : c.pad_count);
    }
    // Without host-managed input nothing is assigned this way.
    LauncherDescription d = nes_description();
    d.host_manages_input = 0;
    auto ctx = make_context(&d);
    ctx->cfg.input_source[0] = 2;
    assign_gamepads_by_name(ctx.get(), pads, 2);
    EXPECT_EQ(ctx->pad_slot[0], 0);
}

} // namespace
