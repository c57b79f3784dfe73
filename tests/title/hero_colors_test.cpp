// The heroes' colours and presets: the menu's operations, the config.ini
// keys through a write and a read, and the sprite shapes the colour editor
// previews.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include <string>

#include "title/hero_colors.h"

namespace {

// Builds a menu row with nothing but its id, the rest zero. The id pointer is kept and not copied,
// so the text must outlive the row; the tests pass literals or table entries.
RuntimeMenuItem item(const char *id) {
    RuntimeMenuItem row = {};
    row.id = id;
    return row;
}

// Also fails the test when the id is not readable as a number, so it is no use for checking a
// refusal.
int get_int(const char *id) {
    RuntimeMenuItem row = item(id);
    int value = -1;
    EXPECT_EQ(gamext_option_get_int(nullptr, &row, &value), 1) << id;
    return value;
}

// Hands the result back unchecked, 1 for taken and 0 for refused, because several tests expect the
// refusal.
int set_int(const char *id, unsigned value) {
    RuntimeMenuItem row = item(id);
    return gamext_option_set_int(nullptr, &row, value);
}

int act(const char *id) {
    RuntimeMenuItem row = item(id);
    return gamext_option_action(nullptr, &row);
}

std::string config_text(void) {
    char *text = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&text, &size);
    gamext_config_write(nullptr, stream);
    // The stream must be closed before `text` and `size` are read, as open_memstream settles them
    // only on a flush or close. The buffer then belongs to the caller, hence the free().
    fclose(stream);
    std::string out(text, size);
    free(text);
    return out;
}

// Feeds "Key = Value" lines to the config-key slot as the settings reader
// does.
void read_config(const std::string &text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find(" = ");
        // A line without " = " is skipped. In "ColorsSlot = 7" the separator is at 10, so the key
        // is the first 10 characters and the value starts at 13.
        if (eq != std::string::npos)
            gamext_config_key(nullptr, line.substr(0, eq).c_str(), line.substr(eq + 3).c_str());
        start = end + 1;
    }
}

class HeroColours : public testing::Test {
  protected:
    // Colours, slot, presets and sprites live outside the fixture, so without this reset a test
    // would see what the one before it stored.
    void SetUp() override { hero_colors_reset(); }
};

TEST_F(HeroColours, StartValues) {
    uint32_t six[HERO_COLOURS];
    // The return value is 0 while the colours are switched off, yet the six colours are filled in
    // all the same.
    EXPECT_EQ(hero_colors_get(six), 0);
    // Colours come out with a full alpha byte on top, while the menu and config.ini use the lower
    // 24 bits: 0xFFF83800 is written as F83800.
    const uint32_t expected[HERO_COLOURS] = {0xFFF83800, 0xFFFFB8B0, 0xFF0078F8,
                                             0xFF00B800, 0xFFFFB8B0, 0xFFFCFCFC};
    EXPECT_EQ(memcmp(six, expected, sizeof six), 0);
    EXPECT_EQ(get_int("quarle.color.slot"), 1);
    EXPECT_EQ(config_text(), "ColorsEnabled = 0\nColorsSlot = 1\n"
                             "ColorsActive = F83800,FFB8B0,0078F8,00B800,FFB8B0,FCFCFC\n");
}

TEST_F(HeroColours, TheOperationsTakeWhatTheirRowsAllow) {
    // The rows build on each other. Slot 9 and slot 0 are refused and still read 8 because the row
    // before them set it, so reordering the table changes the expected values.
    struct Case {
        const char *id;
        unsigned value;
        int handled;
        int read_back; // -1: not readable
    } cases[] = {
        {"quarle.color.z1", 0x123456, 1, 0x123456},   {"quarle.color.v3", 0xFFFFFF, 1, 0xFFFFFF},
        {"quarle.color.z2", 0x1000000, 0, 0xFFB8B0},  {"quarle.color.enabled", 1, 1, 1},
        {"quarle.color.enabled", 2, 0, 1},            {"quarle.color.slot", 8, 1, 8},
        {"quarle.color.slot", 9, 0, 8},               {"quarle.color.slot", 0, 0, 8},
        {"quarle.color.zorbo", 5, 0, -1},             {"cyc.quarle.language", 1, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.value);
        EXPECT_EQ(set_int(c.id, c.value), c.handled);
        if (c.read_back >= 0) {
            EXPECT_EQ(get_int(c.id), c.read_back);
        }
    }
    // One leading '#' is optional on input, and the text is shown with it in upper case. A refused
    // text leaves the colour of the last accepted row, #ABCDEF.
    struct Text {
        const char *text;
        int handled;
        const char *shown;
    } texts[] = {
        {"#00ff7F", 1, "#00FF7F"}, {"abcdef", 1, "#ABCDEF"}, {"##123456", 0, "#ABCDEF"},
        {"12345", 0, "#ABCDEF"},   {"1234567", 0, "#ABCDEF"}, {"12345G", 0, "#ABCDEF"},
    };
    for (const Text &t : texts) {
        SCOPED_TRACE(t.text);
        RuntimeMenuItem row = item("quarle.color.v1");
        EXPECT_EQ(gamext_option_set_text(nullptr, &row, t.text), t.handled);
        char shown[16] = "";
        EXPECT_EQ(gamext_option_get_text(nullptr, &row, shown, sizeof shown), 1);
        EXPECT_STREQ(shown, t.shown);
    }
    RuntimeMenuItem velto = item("quarle.color.velto");
    // A single colour above 0xFFFFFF is enough to have all three refused.
    const uint32_t good[3] = {1, 2, 0xFFFFFF}, bad[3] = {1, 0x1000000, 3};
    EXPECT_EQ(gamext_option_set_colors(nullptr, &velto, bad), 0);
    EXPECT_EQ(gamext_option_set_colors(nullptr, &velto, good), 1);
    uint32_t three[3] = {};
    EXPECT_EQ(gamext_option_get_colors(nullptr, &velto, three), 1);
    EXPECT_EQ(memcmp(three, good, sizeof good), 0);
    RuntimeMenuItem shade = item("quarle.color.v1");
    EXPECT_EQ(gamext_option_get_colors(nullptr, &shade, three), 0); // hero keys only
}

TEST_F(HeroColours, PresetsStoreLoadAndReset) {
    set_int("quarle.color.slot", 3);
    EXPECT_EQ(act("quarle.color.load"), 0); // an empty slot is refused
    // A refused load must not switch the colours on, although a successful one does.
    EXPECT_EQ(get_int("quarle.color.enabled"), 0);
    set_int("quarle.color.z1", 0x111111);
    EXPECT_EQ(act("quarle.color.store"), 1);
    // Changed after the store, so that reading 0x111111 later can only be the preset's copy coming
    // back.
    set_int("quarle.color.z1", 0x222222);
    EXPECT_EQ(act("quarle.color.load"), 1);
    EXPECT_EQ(get_int("quarle.color.z1"), 0x111111);
    EXPECT_EQ(get_int("quarle.color.enabled"), 1);
    uint32_t six[HERO_COLOURS];
    EXPECT_EQ(hero_colors_get(six), HERO_SHADES);
    EXPECT_EQ(six[0], 0xFF111111u);
    // "Restaurar colores originales" only switches them off.
    EXPECT_EQ(act("quarle.color.reset"), 1);
    EXPECT_EQ(hero_colors_get(six), 0);
    EXPECT_EQ(six[0], 0xFF111111u);
    set_int("quarle.color.enabled", 1);
    EXPECT_EQ(hero_colors_get(six), HERO_SHADES);
    EXPECT_EQ(act("quarle.color.nothing"), 0);
}

TEST_F(HeroColours, WritingThenReadingRestoresExactlyTheStoredPresets) {
    set_int("quarle.color.v2", 0xABCDEF);
    set_int("quarle.color.slot", 2);
    act("quarle.color.store");
    // Changed between the two stores so that the presets differ: preset 2 keeps 0078F8 for z3,
    // while preset 7 and the active colours have 010203.
    set_int("quarle.color.z3", 0x010203);
    set_int("quarle.color.slot", 7);
    act("quarle.color.store");
    set_int("quarle.color.enabled", 1);
    const std::string written = config_text();
    EXPECT_EQ(written, "ColorsEnabled = 1\nColorsSlot = 7\n"
                       "ColorsActive = F83800,FFB8B0,010203,00B800,ABCDEF,FCFCFC\n"
                       "ColorsPreset2 = F83800,FFB8B0,0078F8,00B800,ABCDEF,FCFCFC\n"
                       "ColorsPreset7 = F83800,FFB8B0,010203,00B800,ABCDEF,FCFCFC\n");
    // Without this reset the old state would still be in place, and a reader that did nothing
    // would pass.
    hero_colors_reset();
    read_config(written);
    EXPECT_EQ(config_text(), written);
    set_int("quarle.color.slot", 3); // no preset 3 came back
    EXPECT_EQ(act("quarle.color.load"), 0);
}

TEST_F(HeroColours, UnusableConfigValuesChangeNothing) {
    const std::string six = "123456,ABCDEF,abcdef,000000,FFFFFF,0F0F0F";
    // Config values are read more strictly than menu texts: '#' is refused, numbers are a single
    // digit, and key names must match in case. A list counts only as six full colours separated by
    // commas.
    struct Case {
        const char *key, *value;
        bool changes;
    } cases[] = {
        {"ColorsEnabled", "1", true},       {"ColorsEnabled", "2", false},
        {"ColorsEnabled", "01", false},     {"ColorsEnabled", "", false},
        {"ColorsSlot", "8", true},          {"ColorsSlot", "9", false},
        {"ColorsSlot", "0", false},         {"ColorsSlot", "18", false},
        {"ColorsActive", six.c_str(), true},
        {"ColorsActive", "#123456,#ABCDEF,#abcdef,#000000,#FFFFFF,#0F0F0F", false},
        {"ColorsActive", "123456,ABCDEF,abcdef,000000,FFFFFF,0F0F0", false},
        {"ColorsActive", "123456,ABCDEF,abcdef,000000,FFFFFF,0F0F0F0", false},
        {"ColorsActive", "123456;ABCDEF,abcdef,000000,FFFFFF,0F0F0F", false},
        {"ColorsActive", "12345G,ABCDEF,abcdef,000000,FFFFFF,0F0F0F", false},
        {"ColorsPreset1", six.c_str(), true},
        {"ColorsPreset9", six.c_str(), false},
        {"ColorsPreset", six.c_str(), false},
        {"ColorsPreset10", six.c_str(), false},
        {"colorsactive", six.c_str(), false},
        {"ViewMode", "1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.value);
        hero_colors_reset();
        const std::string before = config_text();
        gamext_config_key(nullptr, c.key, c.value);
        // Compares the whole written text, so a list whose last colour is bad is also caught if
        // its first five were taken over.
        EXPECT_EQ(config_text() != before, c.changes) << config_text();
    }
}

TEST_F(HeroColours, ASpriteNarrowerThan32KeepsItsRows) {
    RuntimeMenuItem zorbo = item("quarle.color.zorbo"), v3 = item("quarle.color.v3");
    HeroSprite sprite = {};
    EXPECT_EQ(gamext_option_get_sprite(nullptr, &zorbo, &sprite), 0); // none seen yet
    // A 5 x 3 shape: each row different, so that rows read at stride 5
    // instead of 32 would come out sheared.
    uint8_t area[32 * 32] = {};
    const uint8_t rows[3][5] = {{1, 0, 0, 0, 2}, {0, 3, 0, 3, 0}, {2, 2, 2, 0, 1}};
    // The area is always 32 pixels wide whatever the shape's width, so row y starts at y * 32 and
    // only its first 5 bytes are filled.
    for (int y = 0; y < 3; y++) memcpy(area + y * 32, rows[y], 5);
    area[3 * 32] = 1; // below the shape: not part of it
    gamext_set_hero_sprite(0, area, 5, 3);
    ASSERT_EQ(gamext_option_get_sprite(nullptr, &zorbo, &sprite), 1);
    EXPECT_EQ(sprite.width, 5);
    EXPECT_EQ(sprite.height, 3);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_EQ(sprite.pixels[y * 32 + x], y < 3 && x < 5 ? rows[y][x] : 0) << x << "," << y;
    EXPECT_EQ(sprite.shades[0], 0xFFF83800u);
    // A hero's own id reports shade 0 as selected; an id for one shade reports that shade, so v3
    // gives index 2 below.
    EXPECT_EQ(sprite.selected, 0);
    EXPECT_EQ(gamext_option_get_sprite(nullptr, &v3, &sprite), 0); // Velto not seen yet
    // Shapes that are not taken.
    struct Bad {
        int hero, width, height;
        // When not 0, this value is written to row 1, column 1, which lies inside the shape. The 4
        // is one above the largest pixel value the accepted shape uses.
        uint8_t poison;
    } bad[] = {{2, 5, 3, 0}, {-1, 5, 3, 0}, {1, 0, 3, 0}, {1, 33, 3, 0}, {1, 5, 33, 0},
               {1, 5, 3, 4}};
    for (const Bad &b : bad) {
        uint8_t copy[32 * 32];
        memcpy(copy, area, sizeof copy);
        if (b.poison) copy[32 + 1] = b.poison;
        gamext_set_hero_sprite(b.hero, copy, b.width, b.height);
    }
    gamext_set_hero_sprite(1, nullptr, 5, 3);
    uint8_t empty[32 * 32] = {};
    gamext_set_hero_sprite(1, empty, 5, 3);
    // One check covers all the refused calls above, an area of nothing but zeros included. The
    // accepted call after it shows that hero 1 itself can be set.
    EXPECT_EQ(gamext_option_get_sprite(nullptr, &v3, &sprite), 0);
    gamext_set_hero_sprite(1, area, 5, 3);
    ASSERT_EQ(gamext_option_get_sprite(nullptr, &v3, &sprite), 1);
    EXPECT_EQ(sprite.selected, 2);
    EXPECT_EQ(sprite.shades[2], 0xFFFCFCFCu);
    // A null target is answered with 0 even though Velto's sprite is now there.
    EXPECT_EQ(gamext_option_get_sprite(nullptr, &v3, nullptr), 0);
}

} // namespace
