// Names of keys and controller inputs as config.ini stores them, and the
// labels the player sees.
#include <gtest/gtest.h>

#include <string>

#include "host/binding_names.h"

namespace {

// Checks the conversions between input codes and text in both directions: names are formatted and
// parsed back, fixed tables pin spellings and refusals, and labels are compared with what the
// player should see. One number covers all controller inputs: buttons start at 1, axis directions
// at 100, and chords are 1000 plus a bit mask of buttons. The two small helpers wrap the
// formatters, which write into a caller's buffer.
std::string key_name(int32_t code) {
    char out[64];
    format_key_name(code, out, sizeof out);
    return out;
}

std::string pad_name(int32_t code) {
    char out[256];
    format_pad_input(code, out, sizeof out);
    return out;
}

// Walks the scancodes and reads each name back, so that a key saved to the settings loads as a key
// of the same name.
TEST(BindingNames, EveryNamedScancodeRoundTrips) {
    int named = 0;
    for (int32_t code = 1; code < INPUT_KEYS; code++) {
        const std::string name = key_name(code);
        // Scancodes without a name format as "None", which would read back as no key at all, so
        // they are left out.
        if (name == "None") continue;
        named++;
        // SDL gives a few names to two scancodes ("Return" is 40 and 158):
        // the name reads back as one of them.
        int32_t back = -1;
        ASSERT_TRUE(parse_key_name(name.c_str(), &back)) << code << " " << name;
        EXPECT_EQ(key_name(back), name) << code;
        if (back != code) {
            // Of two scancodes with one name the lower wins: 158 gives "Return", which reads back
            // as 40.
            EXPECT_LT(back, code) << name;
        }
    }
    // Guards the loop itself: if names stopped being found, every code would be skipped and the
    // test would pass without checking anything.
    EXPECT_GT(named, 200);
}

// Formats and parses every single button and axis direction and a few chords; unlike key names,
// these must come back as exactly the same code.
TEST(BindingNames, ButtonsAxesAndChordsRoundTrip) {
    std::vector<int32_t> codes;
    for (int b = 0; b < PAD_BUTTONS; b++) codes.push_back(binding_button_code(b));
    for (int a = 0; a < PAD_AXES; a++) {
        codes.push_back(binding_axis_code(a, false));
        codes.push_back(binding_axis_code(a, true));
    }
    codes.insert(codes.end(), {binding_chord_code(0x3), binding_chord_code(0x10040),
                               binding_chord_code(0x7FFF), binding_chord_code(0x100001)});
    // 21 buttons, 6 axes in two directions and 4 chords; a change in the number of inputs shows up
    // here first.
    ASSERT_EQ(codes.size(), 21u + 12u + 4u);
    for (int32_t code : codes) {
        const std::string name = pad_name(code);
        int32_t back = -1;
        EXPECT_NE(name, "none") << code;
        ASSERT_TRUE(parse_pad_input(name.c_str(), &back)) << name;
        EXPECT_EQ(back, code) << name;
    }
    EXPECT_EQ(pad_name(1), "a");
    // An axis direction is 100 + 2 * axis, plus 1 for the positive side: axis 5 gives 100 + 10 + 1
    // = 111.
    EXPECT_EQ(pad_name(111), "righttrigger+");
    EXPECT_EQ(pad_name(100), "leftx-");
    EXPECT_EQ(pad_name(binding_chord_code(0x3)), "a+b");
}

// Pins what the parsers accept from a hand-edited file: case and outer blanks are ignored, empty
// text and "none" mean unbound (0), and only the first name of a comma list is taken. In chords
// the order does not matter, as the names become bits: back is bit 4 and start bit 6, so
// start+back is 1000 + 0x50.
TEST(BindingNames, ParseTable) {
    struct Case {
        bool pad;
        const char *text;
        bool ok;
        int32_t code;
    } cases[] = {
        {false, "", true, 0},
        {false, " \tNONE", true, 0},
        {false, "Return", true, 40},
        {false, "  return", true, 40},
        {false, "enter", true, 40},
        {false, "ESC", true, 41},
        {false, "Escape", true, 41},
        {false, "lshift", true, 225},
        {false, "RShift", true, 229},
        {false, "lctrl", true, 224},
        {false, "rctrl", true, 228},
        {false, "Left Shift", true, 225},
        {false, "Keypad Enter", true, 88},
        {false, "\\", true, 49},
        {false, "Mouse1", false, 0},
        {true, "", true, 0},
        {true, "None", true, 0},
        {true, "A", true, 1},
        {true, "  leftshoulder, rightshoulder", true, 10},
        {true, "dpright \t", true, 15},
        {true, "a+b", true, 1003},
        {true, "b+a", true, 1003},
        {true, "a+a", true, 1}, // the same button twice is that button
        {true, "start+back", true, 1000 + 0x50},
        {true, "lefttrigger+", true, 109},
        {true, "RIGHTY+", true, 107},
        {true, "leftx-", true, 100},
        {true, "a+", false, 0}, // ends in "+": an axis, and "a" is none
        {true, "a-", false, 0},
        {true, "+", false, 0},
        {true, "a+bogus", false, 0},
        {true, "a++b", false, 0},
        {true, "trigger", false, 0},
    };
    for (const Case &c : cases) {
        // Starts at a value no row expects, so a parser that reports success without writing a
        // code is caught.
        int32_t code = -7;
        const bool ok = c.pad ? parse_pad_input(c.text, &code) : parse_key_name(c.text, &code);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.text;
        }
    }
    // At most 127 characters are read.
    int32_t code = -7;
    // Leading blanks do not use up the limit: the "a" is the 128th character here and is still
    // read.
    EXPECT_TRUE(parse_pad_input((std::string(127, ' ') + "a").c_str(), &code));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(parse_pad_input(("a" + std::string(126, ' ') + "+b").c_str(), &code));
    EXPECT_EQ(code, 1); // "+b" lies past the 127th character
}

// Codes outside the known ranges must give the word for unbound, and a short buffer must cut the
// text and still end it.
TEST(BindingNames, FormatsOfCodesWithoutNames) {
    EXPECT_EQ(key_name(0), "None");
    EXPECT_EQ(key_name(-1), "None");
    EXPECT_EQ(key_name(512), "None");
    EXPECT_EQ(pad_name(0), "none");
    EXPECT_EQ(pad_name(-100), "none");
    EXPECT_EQ(pad_name(22), "none");                // button 21
    EXPECT_EQ(pad_name(112), "none");               // axis 6
    EXPECT_EQ(pad_name(1000), "none");              // an empty chord
    EXPECT_EQ(pad_name(1000 + (1 << 25) + 1), "a"); // only buttons 0..20 count
    // Room for three characters and the zero: "a+b" just fits, while "Return" is cut to "Ret".
    char small[4];
    format_pad_input(binding_chord_code(0x3), small, sizeof small);
    EXPECT_STREQ(small, "a+b");
    format_key_name(40, small, sizeof small);
    EXPECT_STREQ(small, "Ret");
}

// Labels are upper case, with key and controller input joined by " / " and an unbound side (0)
// left out. With both sides 0 the label is "DISK". A code that is not 0 but has no name is still
// shown, so {41, -3} gives "ESCAPE / NONE".
TEST(BindingNames, Labels) {
    struct Case {
        BindingPair pair;
        const char *label;
    } cases[] = {
        {{0, 0}, "DISK"},        {{29, 10}, "Z / LB"},
        {{7, 0}, "D"},           {{0, 11}, "RB"},
        {{0, 8}, "L3"},          {{0, 9}, "R3"},
        {{0, 5}, "BACK"},        {{0, 7}, "START"},
        {{0, 6}, "GUIDE"},       {{0, 109}, "LT"},
        {{43, 111}, "TAB / RT"}, {{0, 1}, "A"},
        {{0, 12}, "DPUP"},       {{0, 1003}, "A+B"},
        {{0, 101}, "LEFTX+"},    {{41, -3}, "ESCAPE / NONE"},
        {{600, 0}, "NONE"},      {{225, 0}, "LEFT SHIFT"},
    };
    for (const Case &c : cases) {
        char out[64];
        binding_label(&c.pair, out, sizeof out);
        EXPECT_STREQ(out, c.label) << c.pair.key << "/" << c.pair.pad;
    }
}

// Pins the names that settings are stored under and the Spanish labels of the menu; renaming a
// stored name would orphan the bindings in existing files.
TEST(BindingNames, ActionAndShortcutNames) {
    const char *actions[] = {"a", "b", "select", "start", "up", "down", "left", "right"};
    for (int i = 0; i < 8; i++) EXPECT_STREQ(input_action_name(i), actions[i]);
    EXPECT_STREQ(shortcut_name(SHORTCUT_FAST_FORWARD), "fast_forward");
    EXPECT_STREQ(shortcut_name(SHORTCUT_LOAD_STATE), "load_state");
    EXPECT_STREQ(shortcut_label(SHORTCUT_DISK), "Disco (mostrar / cambiar cara)");
    EXPECT_STREQ(shortcut_label(SHORTCUT_MENU), "Menú");
    EXPECT_STREQ(shortcut_label(SHORTCUT_FAST_FORWARD), "Avance rápido (mantener)");
    EXPECT_STREQ(shortcut_label(SHORTCUT_FULLSCREEN), "Pantalla completa");
    // An index outside the table gives an empty string, not null, so the result can be printed or
    // compared without a check.
    EXPECT_STREQ(input_action_name(-1), "");
    EXPECT_STREQ(input_action_name(8), "");
    EXPECT_STREQ(shortcut_name(7), "");
    EXPECT_STREQ(shortcut_label(-1), "");
    EXPECT_TRUE(equals_nocase("Keyboard.SHORTCUTS", "keyboard.shortcuts"));
    EXPECT_FALSE(equals_nocase("abc", "abcd"));
    // These are the UTF-8 bytes of a capital and a small ñ. The second bytes differ by 0x20, just
    // as ASCII cases do, but must not be folded.
    EXPECT_FALSE(equals_nocase("\xC3\x91", "\xC3\xB1")); // ASCII only
}

} // namespace
