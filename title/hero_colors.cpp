/*
 * Keeps the heroes' colours, presets and sprite shapes in one file-wide structure and serves it to
 * the in-game menu, the config file and whoever draws the picture. Menu calls find their target by
 * comparing the row's id with the key strings, and return 1 when they acted and 0 when the key or
 * value was refused. Text from the menu or the config is parsed completely before it replaces a
 * colour, so bad input leaves the old value. The selected slot decides which preset storing and
 * loading use, and a bit mask tells filled slots from empty ones. There is no locking around the
 * shared state.
 */
#include "title/hero_colors.h"

#include <string.h>

#include "title/hex_digit.h"

namespace {

// Six colours of six digits plus the five commas between them: 36 + 5 = 41.
enum { SIX_COLOUR_CHARS = 6 * 6 + 5 };

// A hero's shape at the fixed stride of HERO_SPRITE_SIDE, whatever its width. Pixels are shade
// indices, not colours, so a colour change shows without a new shape.
struct HeroShape {
    int32_t width; // 0: not seen yet
    int32_t height;
    uint8_t pixels[HERO_SPRITE_SIDE * HERO_SPRITE_SIDE];
};

// Colours are held as 0xRRGGBB without alpha, which is added on the way out where needed. Bit n of
// preset_mask is set once presets[n] holds something; a preset of all black could not be told from
// an empty one otherwise.
struct HeroColours {
    uint32_t active[HERO_COLOURS];
    uint32_t enabled;
    int32_t slot; // 0..7
    uint32_t preset_mask;
    uint32_t presets[HERO_PRESETS][HERO_COLOURS];
    HeroShape shapes[HERO_COUNT];
};

// Zorbo's three shades, then Velto's.
#define DEFAULT_COLOURS 0xF83800, 0xFFB8B0, 0x0078F8, 0x00B800, 0xFFB8B0, 0xFCFCFC

// Starts with the default colours in place, so the getters work even before hero_colors_reset is
// called.
HeroColours colours = {{DEFAULT_COLOURS}, 0, 0, 0, {}, {}};

// Which colour a shade key names (0..5), or -1.
int shade_index(const char *key) {
    static const char *const keys[HERO_COLOURS] = {
        "quarle.color.z1", "quarle.color.z2", "quarle.color.z3",
        "quarle.color.v1", "quarle.color.v2", "quarle.color.v3",
    };
    // The position in this list is the index into the active colours, so the order must stay three
    // shades of hero 0, then three of hero 1. A null key matches nothing.
    for (int i = 0; i < HERO_COLOURS; i++)
        if (key && strcmp(key, keys[i]) == 0) return i;
    return -1;
}

// Which hero a hero key names, or -1.
int hero_index(const char *key) {
    if (!key) return -1;
    if (strcmp(key, "quarle.color.zorbo") == 0) return 0;
    if (strcmp(key, "quarle.color.velto") == 0) return 1;
    return -1;
}

// Null-tolerant match: a missing item or id is simply not this key.
bool is(const RuntimeMenuItem *item, const char *key) {
    return item && item->id && strcmp(item->id, key) == 0;
}

const char *id_of(const RuntimeMenuItem *item) {
    return item ? item->id : nullptr;
}

// Exactly six hex digits at `text`.
bool parse_six_hex(const char *text, uint32_t *value) {
    // Each digit moves the earlier ones up four bits: "F8" gives 0xF, then 0xF8. The text's
    // terminator is not a digit, so a short string stops the loop there.
    uint32_t v = 0;
    for (int i = 0; i < 6; i++) {
        const int d = hex_digit_value(text[i]);
        if (d < 0) return false;
        v = v << 4 | (uint32_t)d;
    }
    *value = v;
    return true;
}

// Six colours, exactly "RRGGBB,RRGGBB,...": 41 characters.
bool parse_six_colours(const char *text, uint32_t out[HERO_COLOURS]) {
    // The exact length is checked first, which keeps every fixed offset below inside the string.
    if (!text || strlen(text) != SIX_COLOUR_CHARS) return false;
    // Parsed into a copy, so a fault in the last colour does not leave the caller with the first
    // five changed.
    uint32_t parsed[HERO_COLOURS];
    for (int i = 0; i < HERO_COLOURS; i++) {
        // Each colour takes seven characters with its comma: the third one starts at 14 and its
        // comma is at 20. The sixth has no comma to check.
        const char *at = text + i * 7;
        if (!parse_six_hex(at, &parsed[i])) return false;
        if (i < HERO_COLOURS - 1 && at[6] != ',') return false;
    }
    memcpy(out, parsed, sizeof parsed);
    return true;
}

// Writes the form parse_six_colours accepts, with leading zeros kept: 0x0078F8 becomes "0078F8".
void write_six_colours(FILE *file, const uint32_t values[HERO_COLOURS]) {
    for (int i = 0; i < HERO_COLOURS; i++)
        fprintf(file, "%s%06X", i ? "," : "", (unsigned)(values[i] & 0xFFFFFF));
    fputc('\n', file);
}

} // namespace

const uint32_t hero_default_colours[HERO_COLOURS] = {DEFAULT_COLOURS};

// The clearing also empties the preset mask and sets both widths to 0, which marks the shapes as
// not seen. The colours must be copied after it.
void hero_colors_reset(void) {
    memset(&colours, 0, sizeof colours);
    memcpy(colours.active, hero_default_colours, sizeof colours.active);
}

int hero_colors_get(uint32_t out[HERO_COLOURS]) {
    // The colours are written even while the feature is off, so the caller has to look at the
    // return value before using them.
    for (int i = 0; i < HERO_COLOURS; i++) out[i] = 0xFF000000u | (colours.active[i] & 0xFFFFFF);
    return colours.enabled ? HERO_SHADES : 0;
}

// Checks the whole shape before touching the stored one, so a refused shape leaves the last good
// one in place. Rows are read at stride HERO_SPRITE_SIDE, not at width.
void gamext_set_hero_sprite(int hero, const uint8_t *pixels, int width, int height) {
    if (hero < 0 || hero >= HERO_COUNT || !pixels || width < 1 || width > HERO_SPRITE_SIDE ||
        height < 1 || height > HERO_SPRITE_SIDE)
        return;
    bool any = false;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const uint8_t p = pixels[y * HERO_SPRITE_SIDE + x];
            if (p > 3) return;
            any = any || p != 0;
        }
    }
    // A fully blank shape would replace a usable preview with nothing.
    if (!any) return;
    HeroShape &shape = colours.shapes[hero];
    shape.width = width;
    shape.height = height;
    // The area keeps its stride of 32: a narrower shape copied row after row
    // without it would come out sheared.
    memset(shape.pixels, 0, sizeof shape.pixels);
    for (int y = 0; y < height; y++)
        memcpy(shape.pixels + y * HERO_SPRITE_SIDE, pixels + y * HERO_SPRITE_SIDE, (size_t)width);
}

// The slot is given out as 1..8 although it is held as 0..7. An unknown key returns 0 and leaves
// the output unwritten.
int gamext_option_get_int(void *, const RuntimeMenuItem *item, int *out) {
    if (!out) return 0;
    const int shade = shade_index(id_of(item));
    if (shade >= 0) {
        *out = (int)colours.active[shade];
    } else if (is(item, "quarle.color.enabled")) {
        *out = (int)colours.enabled;
    } else if (is(item, "quarle.color.slot")) {
        *out = colours.slot + 1;
    } else {
        return 0;
    }
    return 1;
}

// The value is unsigned, so a negative number passed in arrives as a huge one and fails the upper
// limits. Setting a shade does not turn the colours on.
int gamext_option_set_int(void *, const RuntimeMenuItem *item, unsigned value) {
    const int shade = shade_index(id_of(item));
    if (shade >= 0) {
        if (value > 0xFFFFFF) return 0;
        colours.active[shade] = value;
    } else if (is(item, "quarle.color.enabled")) {
        if (value > 1) return 0;
        colours.enabled = value;
    } else if (is(item, "quarle.color.slot")) {
        if (value < 1 || value > HERO_PRESETS) return 0;
        colours.slot = (int32_t)value - 1;
    } else {
        return 0;
    }
    return 1;
}

int gamext_option_action(void *, const RuntimeMenuItem *item) {
    if (is(item, "quarle.color.store")) {
        // Overwrites whatever the slot held, without asking. The mask bit is what makes the slot
        // loadable and gets it written to the config.
        memcpy(colours.presets[colours.slot], colours.active, sizeof colours.active);
        colours.preset_mask |= 1u << colours.slot;
        return 1;
    }
    if (is(item, "quarle.color.load")) {
        // The shift binds before the &, so this tests the slot's own bit: slot 2 tests bit value
        // 4. An empty slot is refused before the active colours are touched.
        if (!(colours.preset_mask & 1u << colours.slot)) return 0;
        memcpy(colours.active, colours.presets[colours.slot], sizeof colours.active);
        colours.enabled = 1;
        return 1;
    }
    if (is(item, "quarle.color.reset")) {
        // Only the switch goes off: the active colours and the presets remain, and turning it on
        // again brings the same colours back.
        colours.enabled = 0;
        return 1;
    }
    return 0;
}

int gamext_option_get_text(void *, const RuntimeMenuItem *item, char *buffer, size_t size) {
    const int shade = shade_index(id_of(item));
    if (shade < 0 || !buffer || size == 0) return 0;
    snprintf(buffer, size, "#%06X", (unsigned)colours.active[shade]);
    return 1;
}

int gamext_option_set_text(void *, const RuntimeMenuItem *item, const char *text) {
    const int shade = shade_index(id_of(item));
    if (shade < 0 || !text) return 0;
    // One leading # is optional, so text from gamext_option_get_text can be fed straight back. The
    // length check then refuses both shorter and longer text.
    if (text[0] == '#') text++;
    uint32_t value;
    if (strlen(text) != 6 || !parse_six_hex(text, &value)) return 0;
    colours.active[shade] = value;
    return 1;
}

// Takes a hero's key or the key of one of its shades; a hero's key selects shade 0. Returns 0
// until gamext_set_hero_sprite has accepted a shape for that hero.
int gamext_option_get_sprite(void *, const RuntimeMenuItem *item, HeroSprite *out) {
    int hero = hero_index(id_of(item)), selected = 0;
    const int shade = shade_index(id_of(item));
    if (shade >= 0) {
        // Shade 4 gives hero 4 / 3 = 1 and selected 4 % 3 = 1, the second hero's middle shade.
        hero = shade / HERO_SHADES;
        selected = shade % HERO_SHADES;
    }
    if (hero < 0 || !out || colours.shapes[hero].width == 0) return 0;
    const HeroShape &shape = colours.shapes[hero];
    out->width = shape.width;
    out->height = shape.height;
    memcpy(out->pixels, shape.pixels, sizeof out->pixels);
    for (int i = 0; i < HERO_SHADES; i++)
        out->shades[i] = 0xFF000000u | colours.active[hero * HERO_SHADES + i];
    out->selected = selected;
    return 1;
}

// The three shades come out as plain 0xRRGGBB, unlike those of gamext_option_get_sprite, which
// carry alpha 0xFF.
int gamext_option_get_colors(void *, const RuntimeMenuItem *item, uint32_t out[3]) {
    const int hero = hero_index(id_of(item));
    if (hero < 0 || !out) return 0;
    memcpy(out, colours.active + hero * HERO_SHADES, HERO_SHADES * sizeof(uint32_t));
    return 1;
}

int gamext_option_set_colors(void *, const RuntimeMenuItem *item, const uint32_t in[3]) {
    const int hero = hero_index(id_of(item));
    if (hero < 0 || !in) return 0;
    // All three are checked before any is copied, so a hero never ends up with a mix of old and
    // new shades.
    for (int i = 0; i < HERO_SHADES; i++)
        if (in[i] > 0xFFFFFF) return 0;
    memcpy(colours.active + hero * HERO_SHADES, in, HERO_SHADES * sizeof(uint32_t));
    return 1;
}

// Called once for each key, in any order, because no key depends on another having been read.
void gamext_config_key(void *, const char *key, const char *value) {
    if (!key || !value) return;
    if (strcmp(key, "ColorsEnabled") == 0) {
        if (strcmp(value, "0") == 0 || strcmp(value, "1") == 0) colours.enabled = value[0] - '0';
    } else if (strcmp(key, "ColorsSlot") == 0) {
        // The second character must be the terminator, so "12" is refused rather than read as slot
        // 1. An empty value fails the first test.
        if (value[0] >= '1' && value[0] <= '8' && value[1] == 0) colours.slot = value[0] - '1';
    } else if (strcmp(key, "ColorsActive") == 0) {
        parse_six_colours(value, colours.active);
    } else if (strncmp(key, "ColorsPreset", 12) == 0 && key[12] >= '1' && key[12] <= '8' &&
               key[13] == 0) {
        // "ColorsPreset3" gives n = 2. The digit and end tests above keep n in 0..7, inside the
        // preset array.
        const int n = key[12] - '1';
        // The bit is set only after a full parse, so a damaged line leaves an empty slot empty.
        if (parse_six_colours(value, colours.presets[n])) colours.preset_mask |= 1u << n;
    }
}

// Writes the keys gamext_config_key reads, with the slot and preset numbers counted from 1. Empty
// slots are left out, and so stay empty when read back.
void gamext_config_write(void *, FILE *file) {
    if (!file) return;
    fprintf(file, "ColorsEnabled = %u\nColorsSlot = %d\nColorsActive = ",
            (unsigned)colours.enabled, colours.slot + 1);
    write_six_colours(file, colours.active);
    for (int n = 0; n < HERO_PRESETS; n++) {
        if (!(colours.preset_mask & 1u << n)) continue;
        fprintf(file, "ColorsPreset%d = ", n + 1);
        write_six_colours(file, colours.presets[n]);
    }
}
