// One palette per console family: the default, and family palettes that
// replace some of its colours.
#include "launcher/theme.h"

#include <string.h>
#include <strings.h>

namespace {

void set_rgb(ThemePalette *palette, int role, uint32_t rgb) {
    palette->colour[role][0] = ((rgb >> 16) & 0xFF) / 255.0f;
    palette->colour[role][1] = ((rgb >> 8) & 0xFF) / 255.0f;
    palette->colour[role][2] = (rgb & 0xFF) / 255.0f;
    palette->colour[role][3] = 1.0f;
}

struct ColourEdit {
    int role;
    uint32_t rgb;
};

const uint32_t kDefaultColours[16] = {0x0A0D16, 0x121725, 0x141A28, 0x202A3E, 0x1B2335, 0x253047,
                                      0x2B3550, 0x9A5CFF, 0x6E3FCF, 0xFFFFFF, 0x9A5CFF, 0xECEEF6,
                                      0x8790A8, 0x46E39B, 0xF5B23C, 0x38E1E6};
const float kDefaultMetrics[THEME_METRICS] = {4, 8, 16, 24, 6, 14, 44, 18, 34, 13, 2.5f};

const ColourEdit kNesColours[] = {{0, 0x06070A},  {1, 0x090B11},  {2, 0x0E121B},  {3, 0x1B2940},
                                  {4, 0x121A28},  {5, 0x80291A},  {6, 0x4FC2F7},  {7, 0xF5522B},
                                  {8, 0xA62E1A},  {9, 0xFFFFFF},  {10, 0x4FC2F7}, {11, 0xFFFFFF},
                                  {12, 0xBAC2CF}, {15, 0x4FC2F7}};

// A console family: the first letters of its ids and its changes to the
// default palette. The other families have no colours of their own yet.
struct ThemeFamily {
    const char *prefix;
    const ColourEdit *edits;
    int edit_count;
    float font_size; // 0: the default's
};

// "gba" and "gbc" come before "gb", which would take them.
const ThemeFamily kFamilies[] = {
    {"ps", nullptr, 0, 0},
    {"gba", nullptr, 0, 0},
    {"nds", nullptr, 0, 0},
    {"n64", nullptr, 0, 0},
    {"nes", kNesColours, (int)(sizeof kNesColours / sizeof kNesColours[0]), 17},
    {"gbc", nullptr, 0, 0},
    {"gb", nullptr, 0, 0},
    {"ge", nullptr, 0, 0},
};

void default_palette(ThemePalette *palette) {
    memset(palette, 0, sizeof *palette);
    for (int role = 0; role < 16; role++) set_rgb(palette, role, kDefaultColours[role]);
    palette->colour[THEME_SCANLINE][3] = 0.18f; // black
    memcpy(palette->metric, kDefaultMetrics, sizeof kDefaultMetrics);
    palette->scanlines = 1;
}

} // namespace

ThemePalette theme_for_console(ThemePalette *out, const char *console_id) {
    ThemePalette palette;
    default_palette(&palette);
    if (console_id) {
        for (const ThemeFamily &family : kFamilies) {
            if (strncasecmp(console_id, family.prefix, strlen(family.prefix)) != 0) continue;
            for (int i = 0; i < family.edit_count; i++)
                set_rgb(&palette, family.edits[i].role, family.edits[i].rgb);
            if (family.font_size > 0) palette.metric[THEME_FONT_SIZE] = family.font_size;
            break;
        }
    }
    if (out) *out = palette;
    return palette;
}
