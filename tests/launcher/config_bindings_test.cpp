// config.ini's binding sections through the binding model: [KeyMap] labels
// and hotkeys, the snes profile's [GamepadMap] lists with their row map, and
// its [Controller.<id>] pad profiles; every other line of the file stays.
#include <SDL.h>
#include <gtest/gtest.h>

#include "binding_fixture.h"
#include "launcher/config_bindings.h"
#include "launcher/ini_key_writer.h"

namespace {

using ConfigSections = BindingFolder;

TEST_F(ConfigSections, KeyMapLabels) {
    auto ctx = context("nes", nullptr, 2, true);
    EXPECT_STREQ(ctx->hotkey_label[0], "Alt+Return"); // no config.ini: the defaults
    EXPECT_STREQ(ctx->hotkey_label[5], "");
    EXPECT_STREQ(ctx->hotkey_label[17], "F9");
    // Section and key names match in any case, and the indent, trailing note and carriage return
    // are dropped. None, (UNBOUND) and an empty value all read as unbound.
    put_file("config.ini", "[Display]\nFullscreen = 1\n[keymap]\n  fullscreen = F11 # mine \r\n"
                           "Reset = None\nPause = (UNBOUND)\nTurbo =\n# Rewind = X\n"
                           "SaveStateMenu = Ctrl+Shift+Keypad MemStore Andromeda\nunknown = 3\n"
                           "[Other]\nVolumeUp = Q\n");
    binds_load(ctx.get(), path("config.ini").c_str(), nullptr);
    EXPECT_STREQ(ctx->hotkey_label[0], "F11");
    EXPECT_STREQ(ctx->hotkey_label[1], "(unbound)");
    EXPECT_STREQ(ctx->hotkey_label[2], "(unbound)");
    EXPECT_STREQ(ctx->hotkey_label[4], "(unbound)");
    // The Rewind line is commented out, so the hotkey keeps its default F8 instead of becoming
    // unbound.
    EXPECT_STREQ(ctx->hotkey_label[14], "F8");
    // The label holds 31 characters plus the terminator, so "Andromeda" is cut after "Andr".
    EXPECT_STREQ(ctx->hotkey_label[15], "Ctrl+Shift+Keypad MemStore Andr"); // 31 characters
    // VolumeUp = Q stands under [Other], so it does not count as a key map entry.
    EXPECT_STREQ(ctx->hotkey_label[7], "Keypad +");
}

TEST_F(ConfigSections, HotkeysAreWrittenAsChords) {
    auto ctx = context("nes", nullptr, 2, true);
    put_file("config.ini",
             "[Display]\nWindowScale = 3\n\n[KeyMap]\nFullscreen = F11\n\n[Game]\nViewMode = 1\n");
    // Fullscreen already has a line, so its value is replaced in place. Keys without a line are
    // added at the end of [KeyMap], before the blank line.
    binds_set_hotkey(ctx.get(), 0, SDLK_F5, KMOD_LCTRL);
    // The left and right variants of a modifier are written alike, always in the order Ctrl, Alt,
    // Shift, and the letter is upper-cased.
    binds_set_hotkey(ctx.get(), 16, 'l', KMOD_RCTRL | KMOD_LALT | KMOD_RSHIFT);
    // Key 0 means unbound: None is written and the modifier is dropped.
    binds_set_hotkey(ctx.get(), 1, 0, KMOD_LCTRL);
    // Index 18 is not a hotkey, so the call adds no line to the file.
    binds_set_hotkey(ctx.get(), 18, SDLK_F1, 0);
    EXPECT_EQ(file_text("config.ini"),
              "[Display]\nWindowScale = 3\n\n[KeyMap]\nFullscreen = Ctrl+F5\n"
              "OpenLauncher = Ctrl+Alt+Shift+L\nReset = None\n\n[Game]\n"
              "ViewMode = 1\n");
    EXPECT_STREQ(ctx->hotkey_label[0], "Ctrl+F5");
    EXPECT_STREQ(ctx->hotkey_label[16], "Ctrl+Alt+Shift+L");
    EXPECT_STREQ(ctx->hotkey_label[1], "(unbound)");
}

TEST_F(ConfigSections, GamepadMapListsAndTheRowMap) {
    put_file(
        "config.ini",
        "[GamepadMap]\nControls = A, B\nControlsP2 = Lb ,, Rb,x,x,x,x,x,x,x,x,x,x,x # a note\n");
    auto ctx = context("snes", nullptr);
    GamepadMapList one = gamepad_map_read(0);
    // The file names only two inputs. Positions 2 to 11 are filled from the default list, so a
    // short list is still complete.
    const char *expected[12] = {"A", "B", "DpadLeft", "DpadRight", "Back", "Start",
                                "B", "A", "Y",        "X",         "Lb",   "Rb"};
    for (int i = 0; i < 12; i++) EXPECT_EQ(one[i], expected[i]) << i;
    GamepadMapList two = gamepad_map_read(1);
    EXPECT_EQ(two[0], "Lb");
    // An empty item keeps its place, so the entries after it do not shift.
    EXPECT_EQ(two[1], "");
    EXPECT_EQ(two[11], "x"); // at most 12 items
    // Rows up, down, left, right, a, b, x, y, l, r, start, select.
    const int positions[12] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};
    for (int row = 0; row < 12; row++) EXPECT_EQ(gamepad_map_position(row), positions[row]);
    EXPECT_EQ(gamepad_map_position(12), -1);
    // Labels are in row order with display names: row 4 reads position 6, "B", and row 8 reads
    // position 10, where "Lb" is shown as "L1".
    const char *labels[12] = {"A", "B", "D-Pad Left", "D-Pad Right", "B",     "A",
                              "Y", "X", "L1",         "R1",          "Start", "Back"};
    for (int row = 0; row < 12; row++) EXPECT_STREQ(ctx->pad_label[0][row], labels[row]) << row;
    EXPECT_STREQ(ctx->pad_label[1][0], "L1");
    EXPECT_STREQ(ctx->pad_label[1][1], "(unbound)");

    // A controller input into the row's position.
    binds_set_pad_binding(ctx.get(), 1, 4, 1, 9, 0);  // a <- Lb
    // Kind 2 is an axis, and SDL's axis 4 is the left trigger, which counts only when pushed
    // positive.
    binds_set_pad_binding(ctx.get(), 1, 8, 2, 4, 1);  // l <- L2
    binds_set_pad_binding(ctx.get(), 1, 9, 2, 4, -1); // negative: refused
    binds_set_pad_binding(ctx.get(), 1, 9, 2, 0, 1);  // a stick: refused
    binds_set_pad_binding(ctx.get(), 1, 9, 1, 15, 0); // beyond the d-pad: refused
    // Kind 0 empties the item but keeps its comma, which is the gap at position 4 in the line
    // below.
    binds_set_pad_binding(ctx.get(), 1, 11, 0, 0, 0); // select unbound
    binds_set_pad_binding(ctx.get(), 3, 0, 1, 0, 0);  // player 3: refused
    // The first edit writes out all twelve items of player 1's short list. Player 2's line stays
    // as typed, with its odd spacing and note.
    EXPECT_EQ(file_text("config.ini"),
              "[GamepadMap]\nControls = A, B, DpadLeft, DpadRight, , Start, Lb, A, Y, X, L2, Rb\n"
              "ControlsP2 = Lb ,, Rb,x,x,x,x,x,x,x,x,x,x,x # a note\n");
    EXPECT_STREQ(ctx->pad_label[0][4], "L1");
    EXPECT_STREQ(ctx->pad_label[0][8], "L2");
    EXPECT_STREQ(ctx->pad_label[0][11], "(unbound)");

    // A reset replaces the whole line: the search text has its newline right after Rb, so the old
    // note is gone.
    binds_reset_player(ctx.get(), 2);
    EXPECT_NE(file_text("config.ini")
                  .find("ControlsP2 = DpadUp, DpadDown, DpadLeft, DpadRight, Back, "
                        "Start, B, A, Y, X, Lb, Rb\n"),
              std::string::npos);
    EXPECT_STREQ(ctx->pad_label[1][0], "D-Pad Up");
}

TEST_F(ConfigSections, SnesPadProfiles) {
    put_file("config.ini", "[Display]\nWindowScale = 2\n[GamepadMap]\nControls = X, Y\n");
    auto ctx = context("snes", nullptr);
    on_pad(ctx.get(), 0, "abc", "Pad");
    ctx->cfg.deadzone[0] = 25;
    binds_snes_profile_save(ctx.get(), 1);
    // The line break becomes a space, since a value has to stay on one line of the file. The empty
    // name after it is ignored.
    binds_snes_pad_rename(ctx.get(), 1, "New\nName");
    binds_snes_pad_rename(ctx.get(), 1, "");
    EXPECT_STREQ(ctx->pad_name[0], "New Name");
    // The profile goes into a new section named after the pad's id, with the two-item list
    // expanded to twelve. The earlier sections keep their text.
    const std::string saved =
        "[Display]\nWindowScale = 2\n[GamepadMap]\nControls = X, Y\n\n"
        "[Controller.abc]\nControls = X, Y, DpadLeft, DpadRight, Back, Start, "
        "B, A, Y, X, Lb, Rb\nDeadzone = 25\nName = New Name\nNameCustom = 1\n";
    EXPECT_EQ(file_text("config.ini"), saved);

    // Apply: the pad's list into [GamepadMap], its dead zone and name.
    ini_set_key(path("config.ini").c_str(), "Controller.abc", "Controls", "Start, Back");
    ini_set_key(path("config.ini").c_str(), "Controller.abc", "Deadzone", "150");
    // Blanked so that the name found afterwards must have come from the profile.
    ctx->pad_name[0][0] = 0;
    binds_snes_apply_pad(ctx.get(), 1);
    // The stored 150 is limited to 100.
    EXPECT_EQ(ctx->cfg.deadzone[0], 100);
    EXPECT_STREQ(ctx->pad_name[0], "New Name");
    EXPECT_STREQ(ctx->pad_label[0][0], "Start");
    EXPECT_STREQ(ctx->pad_label[0][1], "Back");

    // Deleting empties the values but leaves the section and its keys in the file.
    binds_snes_profile_delete(ctx.get(), 1);
    EXPECT_NE(file_text("config.ini")
                  .find("[Controller.abc]\nControls = \nDeadzone = \nName = \n"
                        "NameCustom = 0\n"),
              std::string::npos);
    binds_snes_apply_pad(ctx.get(), 1); // emptied: the dead zone default, nothing else
    EXPECT_EQ(ctx->cfg.deadzone[0], 10);

    // Without a pad, and on another profile, nothing happens.
    std::string before = file_text("config.ini");
    // Player 1 no longer uses a pad as its source, so the save has no profile to write.
    ctx->cfg.input_source[0] = 1;
    binds_snes_profile_save(ctx.get(), 1);
    auto nes = context("nes", nullptr, 2, true);
    // This context does have a pad, which leaves its nes profile as the reason nothing is written.
    on_pad(nes.get(), 0, "abc", "Pad");
    binds_snes_profile_save(nes.get(), 1);
    EXPECT_EQ(file_text("config.ini"), before);
}

} // namespace
