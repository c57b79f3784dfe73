// The launcher's colour themes: one palette per console family, passed to
// every page and widget.
#pragma once

#include <stdint.h>

enum ThemeColour {
    THEME_BACKGROUND = 0, // window background and clear colour
    THEME_BACKDROP = 1,   // backdrop gradient
    THEME_PANEL = 2,
    THEME_FRAME = 3,
    THEME_DARK_FILL = 4,
    THEME_ROOM = 5,
    THEME_FRAME_LINE = 6,
    THEME_HIGHLIGHT = 7, // backdrop tint
    THEME_HIGHLIGHT_DARK = 8,
    THEME_WHITE = 9,
    THEME_ACCENT = 10,
    THEME_TEXT = 11,
    THEME_MUTED = 12,
    THEME_GOOD = 13,
    THEME_WARNING = 14,
    THEME_CYAN = 15,
    THEME_SCANLINE = 16,
    THEME_COLOURS = 17,
};

enum ThemeMetric {
    THEME_ROUNDING = 0,
    THEME_ITEM_GAP = 1,
    THEME_PADDING = 2,
    THEME_LABEL_GAP = 3,
    THEME_FRAME_ROUNDING = 4,
    THEME_COLUMN_GAP = 5,
    THEME_LABEL_COLUMN = 6,
    THEME_FONT_SIZE = 7, // base font size in pixels
    THEME_BUTTON_HEIGHT = 8,
    THEME_SMALL_TEXT = 9,
    THEME_BORDER = 10,
    THEME_METRICS = 11,
};

struct ThemePalette {
    float colour[THEME_COLOURS][4]; // RGBA, 0..1
    float metric[THEME_METRICS];
    int32_t scanlines;
};

// The palette of a console family, chosen by the first letters of its id
// (any case); null or unknown ids give the default palette.
ThemePalette theme_for_console(ThemePalette *out, const char *console_id);
