// The title's rows on the launcher's video page, in place of the generic
// ones: its display rows (fullscreen in the shared window, integer scaling,
// linear filter outside it, FPS display and limit, VSync) and its window
// rows (fullscreen mode, window scale 1x..8x). In the shared window the
// labels are upper case and the rows of no use there are left out.
#pragma once

struct launcher_context;
struct ThemePalette;

// Returns the label column width it used (0 outside the shared window).
float draw_title_display_rows(launcher_context *ctx, const ThemePalette *palette);
void draw_title_window_rows(launcher_context *ctx, const ThemePalette *palette);

// Puts both into the page library's title-row slots.
void title_rows_register();
