// Evaluating one frame's keyboard and controller state into pad bytes,
// shortcut flags and the controllers the players read: one table of
// hand-made snapshots.
#include <gtest/gtest.h>

#include <string.h>

#include "host/input_bindings.h"

namespace {

// A pad binding below 100 names one of these bits, counted from 1: 2 is BTN_B (bit 1) and 11 is
// BTN_RB (bit 10). From 1000 up, the binding is a chord and the rest is a mask of these bits. 0
// binds nothing.
enum : uint32_t {
    BTN_A = 1u << 0,
    BTN_B = 1u << 1,
    BTN_X = 1u << 2,
    BTN_BACK = 1u << 4,
    BTN_START = 1u << 6,
    BTN_LB = 1u << 9,
    BTN_RB = 1u << 10,
    BTN_DPUP = 1u << 11,
    BTN_DPDOWN = 1u << 12,
    BTN_DPLEFT = 1u << 13,
    BTN_DPRIGHT = 1u << 14,
};
// Indexes into a controller's axes. An axis has two binding codes, 100 + 2 * axis for the negative
// side and one more for the positive: left x is 100 and 101, and the right trigger pulled is 100 +
// 2 * 5 + 1 = 111, the default fast forward.
enum { LEFT_X = 0, LEFT_Y = 1, RIGHT_TRIGGER = 5 };
enum { KEY_Z = 29, KEY_X = 27, KEY_ESCAPE = 41, KEY_F12 = 69, KEY_UP = 82, KEY_DOWN = 81 };

// The snapshot points into this object's own key array, so a copied Frame would still read the
// keys of the first one. That is why the setups take it by reference.
struct Frame {
    InputSettings input;
    uint8_t keys[INPUT_KEYS];
    InputSnapshot snapshot;

    // Starts from the default bindings with no key held and no controller connected, so a setup
    // states just what differs.
    Frame() {
        default_bindings(&input);
        memset(keys, 0, sizeof keys);
        memset(&snapshot, 0, sizeof snapshot);
        snapshot.keys = keys;
        snapshot.key_count = INPUT_KEYS;
    }
    // Connects controller i and returns it for the setup to fill. A second call for the same i
    // writes the GUID again, and without an argument that empties it.
    ControllerState &pad(int i, const char *guid = "") {
        // Lower controllers count as connected too: pad(2) on a new frame gives three, the first
        // two with nothing held.
        if (snapshot.controller_count <= i) snapshot.controller_count = i + 1;
        snprintf(snapshot.controllers[i].guid, INPUT_GUID_CHARS, "%s", guid);
        return snapshot.controllers[i];
    }
};

struct Case {
    const char *what;
    void (*setup)(Frame &);
    uint8_t pad1, pad2;
    uint8_t shortcuts; // bit i: shortcut i
    // Index of the controller the player reads, -1 for none.
    int32_t controller1, controller2;
};

const Case cases[] = {
    {"nothing held", [](Frame &) {}, 0, 0, 0, -1, -1},
    {"a key of player 1", [](Frame &f) { f.keys[KEY_Z] = 1; }, PAD_A, 0, 0, -1, -1},
    {"the menu shortcut on RB takes RB from the pad",
     [](Frame &f) {
         // 11 is also the menu's default, so RB is claimed twice and the shortcut wins. B is bound
         // to 2 to show that the rest of the pad is still read.
         f.input.buttons[0][0].pad = 11;
         f.pad(0).buttons = BTN_RB | BTN_B;
         f.input.buttons[0][1].pad = 2;
     },
     PAD_B, 0, 1 << SHORTCUT_MENU, 0, -1},
    {"the screenshot shortcut on a pad key sets both",
     [](Frame &f) {
         f.input.shortcuts[SHORTCUT_SCREENSHOT].key = KEY_Z;
         f.keys[KEY_Z] = 1;
     },
     PAD_A, 0, 1 << SHORTCUT_SCREENSHOT, -1, -1},
    {"the menu key is reserved",
     [](Frame &f) {
         // Escape is the menu's default key. Unlike the screenshot key above, it does not reach
         // the pad as well.
         f.input.buttons[0][0].key = KEY_ESCAPE;
         f.keys[KEY_ESCAPE] = 1;
     },
     0, 0, 1 << SHORTCUT_MENU, -1, -1},
    {"the disk shortcut on LB reserves nothing",
     [](Frame &f) {
         f.input.buttons[0][0].pad = 10;
         f.pad(0).buttons = BTN_LB;
     },
     PAD_A, 0, 1 << SHORTCUT_DISK, 0, -1},
    {"fullscreen on a chord reserves its buttons",
     [](Frame &f) {
         // 1000 + 16 + 64 = 1080. Back and Start are also the default select and start, and
         // neither shows in the expected pad.
         f.input.shortcuts[SHORTCUT_FULLSCREEN].pad = 1000 + (int32_t)(BTN_BACK | BTN_START);
         f.pad(0).buttons = BTN_BACK | BTN_START | BTN_A;
     },
     PAD_A, 0, 1 << SHORTCUT_FULLSCREEN, 0, -1},
    {"a chord of A and B with only A is not held",
     [](Frame &f) {
         f.input.buttons[0][0].pad = 1000 + (int32_t)(BTN_A | BTN_B);
         f.input.buttons[0][1].pad = 0;
         f.pad(0).buttons = BTN_A;
     },
     0, 0, 0, 0, -1},
    {"a chord of A and B held",
     [](Frame &f) {
         f.input.buttons[0][0].pad = 1000 + (int32_t)(BTN_A | BTN_B);
         f.pad(0).buttons = BTN_A | BTN_B;
     },
     PAD_A, 0, 0, 0, -1},
    {"an empty chord is never held",
     [](Frame &f) {
         // With no bits in the mask, a plain test that the whole mask is held would be true on any
         // frame, so the empty chord needs its own answer.
         f.input.buttons[0][0].pad = 1000;
         // The 21 button bits, less those that other default bindings and shortcuts use. A pad bit
         // in the result could then come from the empty chord alone.
         f.pad(0).buttons = 0x1FFFFF & ~(BTN_LB | BTN_RB | BTN_DPUP | BTN_DPDOWN | BTN_DPLEFT |
                                         BTN_DPRIGHT | BTN_BACK | BTN_START | BTN_X);
     },
     0, 0, 0, 0, -1},
    {"player 1 on the keyboard also gets the first controller; player 2 on the keyboard none",
     [](Frame &f) {
         f.input.source[1] = INPUT_SOURCE_KEYBOARD;
         f.pad(0).buttons = BTN_A;
         f.pad(1).buttons = BTN_A;
     },
     PAD_A, 0, 0, 0, -1},
    {"two players on controllers",
     [](Frame &f) {
         f.input.source[0] = INPUT_SOURCE_GAMEPAD;
         // Neither player names a device, so the controllers are dealt in order: 0 to player 1, 1
         // to player 2.
         f.pad(0).buttons = BTN_START;
         f.pad(1).buttons = BTN_A;
         f.keys[KEY_Z] = 1; // a controller player reads no keys
     },
     PAD_START, PAD_A, 0, 0, 1},
    {"a wanted controller goes first, by its GUID",
     [](Frame &f) {
         snprintf(f.input.device[1], INPUT_GUID_CHARS, "guid-2");
         f.pad(0, "guid-1").buttons = BTN_A;
         f.pad(1, "guid-2").buttons = BTN_X; // NES PAD_B
     },
     PAD_A, PAD_B, 0, 0, 1},
    {"a wanted controller that is absent: the first free one",
     [](Frame &f) {
         f.input.source[0] = INPUT_SOURCE_NONE;
         snprintf(f.input.device[1], INPUT_GUID_CHARS, "guid-9");
         f.pad(0, "guid-1").buttons = BTN_X;
         f.keys[KEY_Z] = 1;
     },
     0, PAD_B, 0, -1, 0},
    {"the keyboard player without the key reads the controller",
     [](Frame &f) { f.pad(0).buttons = BTN_A | BTN_DPUP; }, PAD_A | PAD_UP, 0, 0, 0, -1},
    {"dead zone 0 is 5 %: 1638 moves the stick",
     [](Frame &f) {
         // 5 % of 32767 is 1638.35, cut to 1638. That value already counts as moved; 1637 on the
         // other axis does not.
         f.input.deadzone[0] = 0;
         f.pad(0).axes[LEFT_X] = -1638;
         f.pad(0).axes[LEFT_Y] = 1637;
     },
     PAD_LEFT, 0, 0, 0, -1},
    {"dead zone 100 is 95 %: 31128",
     [](Frame &f) {
         // 95 % of 32767 is 31128.65, cut to 31128. The y axis stays one short of it, so no up
         // appears.
         f.input.deadzone[0] = 100;
         f.pad(0).axes[LEFT_X] = 31128;
         f.pad(0).axes[LEFT_Y] = -31127;
     },
     PAD_RIGHT, 0, 0, 0, -1},
    {"the left stick bound to B does not also move left",
     [](Frame &f) {
         // An unbound stick still works as a direction pad. Binding one side of an axis takes that
         // side out of this fallback.
         f.input.buttons[0][1].pad = 100; // left x, negative
         f.pad(0).axes[LEFT_X] = -20000;
     },
     PAD_B, 0, 0, 0, -1},
    {"an axis binding respects the player's dead zone",
     [](Frame &f) {
         f.input.buttons[0][1].pad = 100;
         f.pad(0).axes[LEFT_X] = -9000; // below 30 %
     },
     0, 0, 0, 0, -1},
    {"up and down together give neither",
     [](Frame &f) {
         // Opposites cancel whichever device they come from: here up and down are keys, left and
         // right are on the controller.
         f.keys[KEY_UP] = f.keys[KEY_DOWN] = 1;
         f.pad(0).buttons = BTN_DPLEFT | BTN_DPRIGHT;
     },
     0, 0, 0, 0, -1},
    {"fast forward on the right trigger, held from half way",
     [](Frame &f) { f.pad(0).axes[RIGHT_TRIGGER] = 16384; }, 0, 0, 1 << SHORTCUT_FAST_FORWARD, 0,
     -1},
    {"the right trigger below half way", [](Frame &f) { f.pad(0).axes[RIGHT_TRIGGER] = 16383; }, 0,
     0, 0, 0, -1},
    {"the menu on the stick takes that direction from the stick fallback",
     [](Frame &f) {
         f.input.shortcuts[SHORTCUT_MENU].pad = 101; // left x, positive
         f.pad(0).axes[LEFT_X] = 30000;
         // Positive y is down, and it stays in the fallback because the menu took just the right
         // side of x.
         f.pad(0).axes[LEFT_Y] = 30000;
     },
     PAD_DOWN, 0, 1 << SHORTCUT_MENU, 0, -1},
    {"a shortcut held on any controller; the menu key F12 too",
     [](Frame &f) {
         f.input.source[0] = INPUT_SOURCE_NONE;
         // Player 2 reads controller 0, yet LB on controller 2 still triggers the disk shortcut.
         // F12 is the default screenshot key, and X gives no B because player 1 has no source.
         f.pad(2).buttons = BTN_LB;
         f.keys[KEY_F12] = 1;
         f.keys[KEY_X] = 1;
     },
     0, 0, (1 << SHORTCUT_DISK) | (1 << SHORTCUT_SCREENSHOT), -1, 0},
    {"save and load states on F8 and F9", [](Frame &f) { f.keys[65] = f.keys[66] = 1; }, 0, 0,
     (1 << SHORTCUT_SAVE_STATE) | (1 << SHORTCUT_LOAD_STATE), -1, -1},
    {"key codes beyond the snapshot's key count are not held",
     [](Frame &f) {
         // A count of 29 covers codes 0 to 28, so Z, code 29, is the first one outside.
         f.snapshot.key_count = KEY_Z;
         f.keys[KEY_Z] = 1;
     },
     0, 0, 0, -1, -1},
    {"at most eight controllers are read",
     [](Frame &f) {
         f.input.source[0] = INPUT_SOURCE_NONE;
         for (int i = 0; i < INPUT_CONTROLLERS; i++) f.pad(i, "other");
         // The count exceeds the entries filled above, and the evaluation must stop at its own
         // limit instead of trusting it.
         f.snapshot.controller_count = 12;
     },
     0, 0, 0, -1, 0},
};

TEST(InputBindings, EvaluationTable) {
    for (const Case &c : cases) {
        Frame f;
        c.setup(f);
        BindingResult r;
        // A result field the evaluation leaves unwritten keeps 0x5A and fails the checks below.
        memset(&r, 0x5A, sizeof r);
        evaluate_bindings(&f.input, &f.snapshot, &r);
        uint8_t shortcuts = 0;
        for (int i = 0; i < SHORTCUTS; i++) {
            // The flags must be exactly 0 or 1. The fold into bits on the next line would hide a
            // 2.
            EXPECT_LE(r.shortcuts[i], 1) << c.what;
            if (r.shortcuts[i]) shortcuts |= (uint8_t)(1 << i);
        }
        EXPECT_EQ(r.pads[0], c.pad1) << c.what;
        EXPECT_EQ(r.pads[1], c.pad2) << c.what;
        EXPECT_EQ(shortcuts, c.shortcuts) << c.what;
        EXPECT_EQ(r.controller[0], c.controller1) << c.what;
        EXPECT_EQ(r.controller[1], c.controller2) << c.what;
    }
}

TEST(InputBindings, Defaults) {
    InputSettings in;
    // Filling with a non-zero pattern shows a default that is left unset, even one whose value is
    // 0.
    memset(&in, 0x77, sizeof in);
    default_bindings(&in);
    EXPECT_EQ(in.source[0], INPUT_SOURCE_KEYBOARD);
    EXPECT_EQ(in.source[1], INPUT_SOURCE_GAMEPAD);
    EXPECT_EQ(in.deadzone[0], 30);
    EXPECT_STREQ(in.device[1], "");
    // Key and pad code in the order a, b, select, start, up, down, left, right. Player 2 shares
    // the pad codes but has no keys.
    const BindingPair p1[8] = {{29, 1},  {27, 3},  {49, 5},  {40, 7},
                               {82, 12}, {81, 13}, {80, 14}, {79, 15}};
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(in.buttons[0][k].key, p1[k].key);
        EXPECT_EQ(in.buttons[0][k].pad, p1[k].pad);
        EXPECT_EQ(in.buttons[1][k].key, 0);
        EXPECT_EQ(in.buttons[1][k].pad, p1[k].pad);
    }
    // In the order of the shortcut bits: disk, menu, fast forward, screenshot, fullscreen, save
    // state, load state.
    const BindingPair shortcuts[7] = {{7, 10}, {41, 11}, {43, 111}, {69, 0},
                                      {68, 0}, {65, 0},  {66, 0}};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(in.shortcuts[i].key, shortcuts[i].key);
        EXPECT_EQ(in.shortcuts[i].pad, shortcuts[i].pad);
    }
}

} // namespace
