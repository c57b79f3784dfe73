// The title's own rows on the launcher's settings pages: its window and
// display rows, drawn by the video page in place of the generic rows, and
// its yes/no row, used by the audio page. The title layer registers them
// when it starts the launcher (tests register fixtures). Without them the
// video page shows only its headings, and the yes/no row is a plain
// labelled checkbox.
#pragma once

struct launcher_context;
struct ThemePalette;

struct TitleRowHooks {
    void (*window_rows)(launcher_context *ctx, const ThemePalette *palette);
    // Returns the label column width it used (0 outside the shared window).
    float (*display_rows)(launcher_context *ctx, const ThemePalette *palette);
    // A labelled row with a checkbox, or with a yes/no button of that width
    // when `button_width` > 0; true when clicked.
    bool (*yes_no_row)(const char *label, const char *id, bool value, float button_width,
                       const ThemePalette *palette);
};

// Null clears every slot.
void launcher_register_title_rows(const TitleRowHooks *hooks);
const TitleRowHooks *launcher_title_rows();

// The registered yes/no row, or the plain checkbox row.
bool zel_yes_no_row(const char *label, const char *id, bool value, float button_width,
                    const ThemePalette *palette);
