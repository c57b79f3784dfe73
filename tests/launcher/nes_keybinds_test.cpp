// The nes profile's keybinds.ini on real files: the default file byte for
// byte, the parser's rules, the camera keys added to old files, and the
// one-key edits that keep every other line.
#include <gtest/gtest.h>

#include <memory>

#include "file_text.h"
#include "launcher/binding_model.h"
#include "launcher/launcher_settings.h"
#include "launcher/nes_keybinds.h"
#include "model_fixture.h"
#include "tests/common/temp_folder.h"

namespace {

// Players 3 and 4 and the two gamepad sections of the default file.
#define UNBOUND_PLAYER(n)                                                                          \
    "[player" n "]\na = None\nb = None\nselect = None\nstart = None\nup = None\ndown = None\n"     \
    "left = None\nright = None\n\n"
// n has to be a string literal, because the section name is formed by joining adjacent literals:
// GAMEPAD_BLOCK("1") starts with [gamepad1].
#define GAMEPAD_BLOCK(n)                                                                           \
    "[gamepad" n "]\na = a,b\nb = x,y\nselect = back\nstart = start\nup = dpup\ndown = dpdown\n"   \
    "left = dpleft\nright = dpright\ndeadzone = 16000\nanalog = true\n\n"

// Raw strings keep the lone backslash of "select = \" and "start = \" as a key name, where an
// ordinary literal would treat it as an escape. The tests compare this text byte for byte with the
// written file, so a changed space or blank line here fails them.
const char kDefaultFile[] = R"(# NES Controller Keybinds
# Edit key names to customize. Use SDL key names.
# Common keys: Z, X, Tab, Return, Up, Down, Left, Right
# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift

[player1]
a = Z
b = X
select = \
start = Return
up = Up
down = Down
left = Left
right = Right

[player2]
a = K
b = L
select = Right Shift
start = \
up = W
down = S
left = A
right = D

)" UNBOUND_PLAYER("3") UNBOUND_PLAYER("4") R"([zapper]
# Mouse as the Zapper light gun (default on for Zapper games):
# left click = trigger, mouse position = aim.  Set false to disable.
mouse = true
# Show a crosshair at the aim point (and hide the OS cursor).
crosshair = true

[camera]
# Optional Voxel/3D camera keys. Gamepad look defaults to the right stick.
look_up = Keypad 8
look_down = Keypad 2
look_left = Keypad 4
look_right = Keypad 6
roll_left = Keypad 7
roll_right = Keypad 9
zoom_in = Keypad +
zoom_out = Keypad -
sprite_smaller = Keypad 1
sprite_larger = Keypad 3
reset = Keypad 5
toggle = Keypad 0

# Gamepad bindings (SDL game-controller button names).
# Values may list multiple buttons separated by commas, e.g. "a, b".
# Valid names: a b x y back start guide leftshoulder rightshoulder
#   leftstick rightstick dpup dpdown dpleft dpright (use "none" to unbind).
# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.
# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).

)" GAMEPAD_BLOCK("1") GAMEPAD_BLOCK("2");

// googletest builds a new fixture object for each test, so each test begins with its own folder
// and no keybinds.ini left by another.
class NesKeybinds : public ::testing::Test {
  protected:
    std::string path(const char *name = "keybinds.ini") { return (folder.path() / name).string(); }
    // Loads a file holding `text`.
    std::string load(const std::string &text) {
        // The same path is used on each call, so a second load in one test replaces the first
        // file.
        std::string p = path();
        put_file(p, text);
        nes_keybinds_load(p.c_str());
        return p;
    }
    TempFolder folder;
};

TEST_F(NesKeybinds, MissingFileIsWrittenWithTheDefaultsAndReadsBackTheSame) {
    std::string p = path();
    nes_keybinds_load(p.c_str());
    EXPECT_EQ(file_text(p), kDefaultFile);
    // The second load finds an existing, complete file and must leave it unchanged.
    nes_keybinds_load(p.c_str());
    EXPECT_EQ(file_text(p), kDefaultFile);
    // SDL scancodes in the order of the action index: up, down, left, right, a, b, start, select.
    // That is not the order of the file's lines. For player 1, 82 is Up, 29 is Z and 49 is the
    // backslash.
    const int player1[8] = {82, 81, 80, 79, 29, 27, 40, 49};
    const int player2[8] = {26, 22, 4, 7, 14, 15, 49, 229};
    for (int a = 0; a < 8; a++) {
        EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 0, a), player1[a]) << a;
        EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 1, a), player2[a]) << a;
        EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 2, a), 0);
        EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 3, a), 0);
    }
    // Camera keys are indexed in the order of their lines in the file, from look_up (Keypad 8,
    // scancode 96) to toggle (Keypad 0, scancode 98).
    const int camera[12] = {96, 90, 92, 94, 95, 97, 87, 86, 89, 91, 93, 98};
    for (int r = 0; r < 12; r++) EXPECT_EQ(nes_keybinds_camera_get(p.c_str(), r), camera[r]);
    // Both start as false, so a true below can only come from the call.
    bool mouse = false, crosshair = false;
    nes_keybinds_get_zapper(p.c_str(), &mouse, &crosshair);
    EXPECT_TRUE(mouse);
    EXPECT_TRUE(crosshair);
    // Out of range reads as unbound.
    EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 4, 0), 0);
    // Valid indices are 0 to 3 for players, 0 to 7 for actions and 0 to 11 for camera keys; each
    // of these three calls goes one past an end.
    EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 0, 8), 0);
    EXPECT_EQ(nes_keybinds_camera_get(p.c_str(), 12), 0);
}

TEST_F(NesKeybinds, ParserRules) {
    // A complete camera section, so that loading has no missing keys to add to this file.
    std::string camera =
        "[camera]\nlook_up = Keypad 8\nlook_down = Keypad 2\nlook_left = Keypad 4\n"
        "look_right = Keypad 6\nroll_left = Keypad 7\nroll_right = Keypad 9\n"
        "zoom_in = Keypad +\nzoom_out = Keypad -\nsprite_smaller = Keypad 1\n"
        "sprite_larger = Keypad 3\nreset = Keypad 5\ntoggle = Keypad 0\n";
    std::string p = load("a = Q\n"                    // before any section: ignored
                         "[Player1]\nup = T\n"        // section names are case-sensitive
                         "[player2]\n  UP = W \t\r\n" // keys are not
                         "down = None\n"              // unbound
                         "left = enter\n"             // alias
                         "right = Return\n"
                         "a = Mouse1\n" // the NES form knows no mouse
                         "b = lshift\n"
                         "start = backslash\n"
                         "select = X\nselect = C\n" // the last value wins
                         "nonsense line\n; comment\n# comment\n"
                         "[zapper]\nmouse = Yes\ncrosshair = on\n" +
                         camera);
    EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 0, 0), 82); // untouched default
    // 29 is Z, the default for a, so the "a = Q" line above the first section had no effect.
    EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 0, 4), 29);
    // In action order: W is 26, None is 0, both enter and Return are 40, Mouse1 is 0 and does not
    // fall back to the default K, lshift is 225, backslash is 49, and C is 6 because it comes
    // after X.
    const int player2[8] = {26, 0, 40, 40, 0, 225, 49, 6};
    for (int a = 0; a < 8; a++) EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 1, a), player2[a]) << a;
    // Each variable starts at the opposite of the expected value, so the test notices a call that
    // leaves one alone. "Yes" reads as true whatever its case, while "on" reads as false.
    bool mouse = false, crosshair = true;
    nes_keybinds_get_zapper(p.c_str(), &mouse, &crosshair);
    EXPECT_TRUE(mouse);
    EXPECT_FALSE(crosshair);
}

TEST_F(NesKeybinds, FilesWithoutCameraKeysGainOnlyTheMissingOnes) {
    std::string old = "# mine\n[player1]\nup = W\n";
    std::string p = load(old);
    // The old text stays as it was, and the new section follows after a blank line.
    EXPECT_EQ(file_text(p),
              old + "\n[camera]\nlook_up = Keypad 8\nlook_down = Keypad 2\n"
                    "look_left = Keypad 4\nlook_right = Keypad 6\nroll_left = Keypad 7\n"
                    "roll_right = Keypad 9\nzoom_in = Keypad +\nzoom_out = Keypad -\n"
                    "sprite_smaller = Keypad 1\nsprite_larger = Keypad 3\n"
                    "reset = Keypad 5\ntoggle = Keypad 0\n");
    EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 0, 0), 26);

    // The section exists but holds one key of twelve. The other eleven go directly after it,
    // before the blank line that leads to [zapper], and look_up keeps the user's F1, scancode 58.
    std::string partial = "[camera]\nlook_up = F1\n\n[zapper]\nmouse = false\n";
    p = load(partial);
    EXPECT_EQ(file_text(p), "[camera]\nlook_up = F1\nlook_down = Keypad 2\nlook_left = Keypad 4\n"
                            "look_right = Keypad 6\nroll_left = Keypad 7\nroll_right = Keypad 9\n"
                            "zoom_in = Keypad +\nzoom_out = Keypad -\nsprite_smaller = Keypad 1\n"
                            "sprite_larger = Keypad 3\nreset = Keypad 5\ntoggle = Keypad 0\n\n"
                            "[zapper]\nmouse = false\n");
    EXPECT_EQ(nes_keybinds_camera_get(p.c_str(), 0), 58);
}

TEST_F(NesKeybinds, EditsWriteOneLineEach) {
    std::string p = path();
    nes_keybinds_load(p.c_str());
    // Replaces the file after it was loaded, so the edits below have to work from the text now on
    // disk and not from the defaults read earlier.
    put_file(p, "# hand note\n[player1]\nup = Up\n[gamepad1]\na = a,b\n");
    nes_keybinds_set_key(p.c_str(), 0, 0, 0);  // unbinding writes "None"
    // Index 2 is the third player, action 4 is a, and scancode 44 is Space.
    nes_keybinds_set_key(p.c_str(), 2, 4, 44); // a new section for player 3
    nes_keybinds_set_key(p.c_str(), 4, 0, 44); // out of range: nothing
    // Camera key 11 is toggle, and 0 unbinds it. Setting one key writes just that line; the other
    // camera keys are not filled in by the edit.
    nes_keybinds_camera_set(p.c_str(), 11, 0);
    nes_keybinds_set_zapper(p.c_str(), false, true);
    // Missing sections are appended in the order of the edits, each after a blank line, while the
    // hand note and the gamepad section keep their place.
    EXPECT_EQ(file_text(p), "# hand note\n[player1]\nup = None\n[gamepad1]\na = a,b\n\n"
                            "[player3]\na = Space\n\n[camera]\ntoggle = None\n\n"
                            "[zapper]\nmouse = false\ncrosshair = true\n");
    nes_keybinds_load(p.c_str());
    EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 0, 0), 0); // "None" reads as unbound
    EXPECT_EQ(nes_keybinds_get_key(p.c_str(), 2, 4), 44);
    bool mouse = true, crosshair = false;
    nes_keybinds_get_zapper(p.c_str(), &mouse, &crosshair);
    EXPECT_FALSE(mouse);
    EXPECT_TRUE(crosshair);

    put_file(p, "[player2]\nup = X\n");
    nes_keybinds_load(p.c_str());
    // Player indices start at 0, so this resets [player2] and the next call creates [player4],
    // whose defaults are all None.
    nes_keybinds_reset_player(p.c_str(), 1);
    nes_keybinds_reset_player(p.c_str(), 3);
    std::string text = file_text(p);
    // Here up already had a line and is rewritten in place; the other keys are added after it in
    // action order. The test searches for the section because loading also added camera keys to
    // the file.
    EXPECT_NE(text.find("[player2]\nup = W\ndown = S\nleft = A\nright = D\na = K\nb = L\n"
                        "start = \\\nselect = Right Shift\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[player4]\nup = None\ndown = None\nleft = None\nright = None\na = None\n"
                        "b = None\nstart = None\nselect = None\n"),
              std::string::npos)
        << text;
}

TEST_F(NesKeybinds, ZapperSwitchesWithoutHostInputGoToTheFile) {
    LauncherDescription d = nes_description();
    // With input not managed by the host, the zapper switches are kept in keybinds.ini and not in
    // the config.
    d.host_manages_input = 0;
    d.zapper = 1;
    auto ctx = make_context(&d);
    std::string p = path();
    // keybinds.ini does not exist yet, so loading writes the default file, where the mouse switch
    // is true.
    binds_load(ctx.get(), path("config.ini").c_str(), p.c_str());
    EXPECT_TRUE(ctx->zapper_mouse_on);
    zel_zapper_toggle_mouse(ctx.get());
    // The comment lines around the switch are part of the expected text: the toggle may change
    // only the value of mouse.
    EXPECT_NE(file_text(p).find("mouse = false\n# Show a crosshair at the aim point (and hide the "
                                "OS cursor).\ncrosshair = true\n"),
              std::string::npos);
    EXPECT_EQ(ctx->cfg.zapper_mouse, 0); // the host's override stays unset
}

} // namespace
