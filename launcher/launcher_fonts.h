// The launcher window's font atlas and style: the main font with three
// merged fallback fonts, the colour emoji glyphs, an optional 36-pixel title
// font, and Dear ImGui's dark style coloured from the palette.
#pragma once

struct ImFont;
struct ThemePalette;

// Rebuilds the atlas at the palette's font size for a display `scale` times
// denser than its logical units (a scale not above 0 counts as 1). A font
// file that is missing or not a font is left out (the main font then falls
// back to Dear ImGui's default); recreates the GL font texture when a
// renderer is running.
void build_launcher_fonts(const ThemePalette *palette, float scale, const char *main_font,
                          const char *second_font, const char *third_font, const char *fourth_font,
                          bool shared_window);
// Adds the file merged into the previous font when the path is non-empty,
// ranges are given and the file is a font; false otherwise.
bool add_fallback_font(const char *path, float size, float scale, const unsigned short *ranges);
// Whether the file opens and parses as a TrueType/OpenType font that the
// atlas can rasterise.
bool launcher_font_file_usable(const char *path);
// The 36-pixel title font of shared-window mode, null otherwise.
ImFont *zel_title_font();
// Whether the main font came from its file (not the built-in default).
bool zel_main_font_loaded();
