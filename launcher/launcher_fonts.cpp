/*
 * Turns up to four font files and a palette into Dear ImGui's font atlas, its texture and the
 * global style. A rebuild refills the atlas from scratch, bakes it, copies the emoji pixels in,
 * replaces the OpenGL texture and then sets the style. Each file is checked in memory before the
 * atlas takes it over, and a missing or refused file is skipped rather than ending the build. The
 * fill step also records the title font and whether the main file loaded, which the accessors at
 * the end report. An ImGui context must exist, and a rebuild must happen between frames because
 * ImGui locks the atlas during one.
 */
#include "launcher/launcher_fonts.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "launcher/emoji_glyphs.h"
#include "launcher/launcher_widgets.h"
#include "launcher/theme.h"
#include "platform/font_check.h"
#include "platform/imgui_compat.h"

// stb_truetype comes with Debian's libstb; only its declarations here.
#include <stb_truetype.h>

namespace {

// Belongs to the atlas, so each rebuild invalidates the old pointer. Null unless the shared window
// is used and the main file loaded.
ImFont *title_font;
// False while ImGui's built-in font stands in for the main file, also after a failed build was
// retried without files.
bool main_font_loaded;
bool first_build_logged;

// Inclusive first/last pairs ended by 0. The atlas keeps the pointer instead of copying the
// ranges, so these arrays must have static lifetime.
const ImWchar kMainRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
const ImWchar kSymbolRanges[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2300, 0x23FF,
                                 0x2460, 0x24FF, 0x25A0, 0x25FF, 0x2600, 0x26FF,
                                 0x2700, 0x27BF, 0x2B00, 0x2BFF, 0};
// Characters above U+FFFF need 32-bit ImWchar, which this Dear ImGui is
// not built with: the fourth font's ranges are kept here for that build and
// skipped otherwise.
const unsigned kPictographRanges[] = {0x1F300, 0x1F5FF, 0x1F600, 0x1F64F, 0x1F680,
                                      0x1F6FF, 0x1F900, 0x1F9FF, 0};

// The ranges a 16- or 32-bit ImWchar can hold; empty when none.
const ImWchar *pictograph_ranges() {
    // Static because the atlas keeps the pointer; the vector is not changed once filled, so its
    // data stays in place.
    static std::vector<ImWchar> ranges;
    // With a 16-bit ImWchar the limit is 0xFFFF: every pair fails, only the closing 0 is stored,
    // and size 1 gives null. With 32 bits all four pairs pass and the size is 9. The closing 0
    // also keeps later calls from filling again.
    if (ranges.empty()) {
        for (int i = 0; kPictographRanges[i]; i += 2)
            if (kPictographRanges[i + 1] <= (unsigned)(ImWchar)~0u) {
                ranges.push_back((ImWchar)kPictographRanges[i]);
                ranges.push_back((ImWchar)kPictographRanges[i + 1]);
            }
        ranges.push_back(0);
    }
    return ranges.size() > 1 ? ranges.data() : nullptr;
}

// The whole file in memory from IM_ALLOC (the atlas frees it), when it is a
// font stb_truetype accepts; null otherwise.
void *read_font(const char *path, int *size) {
    *size = 0;
    if (!path || !*path) return nullptr;
    FILE *file = fopen(path, "rb");
    if (!file) return nullptr;
    void *data = nullptr;
    if (fseek(file, 0, SEEK_END) == 0) {
        long length = ftell(file);
        // Refuses an empty file and ftell's -1; the upper bound keeps the length within the int
        // that the atlas takes.
        if (length > 0 && length < (1L << 30) && fseek(file, 0, SEEK_SET) == 0) {
            data = IM_ALLOC((size_t)length);
            if (fread(data, 1, (size_t)length, file) != (size_t)length) {
                IM_FREE(data);
                data = nullptr;
            } else {
                *size = (int)length;
            }
        }
    }
    fclose(file);
    if (!data) return nullptr;
    const unsigned char *bytes = (const unsigned char *)data;
    // Runs before stb_truetype sees the bytes, because that parser does not range-check the
    // offsets it reads from the file.
    if (!font_bytes_sane(bytes, (size_t)*size)) {
        IM_FREE(data);
        return nullptr;
    }
    // Index 0 picks the first face of a font collection; a negative offset means the bytes are not
    // a font it knows.
    int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    stbtt_fontinfo info;
    // A colour bitmap font (no outlines, only bitmap strikes) is refused
    // here: the atlas could not draw it.
    bool ok = offset >= 0 && stbtt_InitFont(&info, bytes, offset) && info.numGlyphs > 0;
    if (!ok) {
        IM_FREE(data);
        return nullptr;
    }
    return data;
}

ImFontConfig base_config(float scale) {
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    (void)scale; // no rasterizer density here: sizes are multiplied instead
    return config;
}

// Returns null when the file is refused, leaving the atlas as it was. The config is a by-value
// copy, so the ownership flag does not reach the caller's. In merge mode the glyphs join the font
// added last.
ImFont *add_file_font(const char *path, float pixels, ImFontConfig config, const ImWchar *ranges) {
    int size = 0;
    void *data = read_font(path, &size);
    if (!data) return nullptr;
    config.FontDataOwnedByAtlas = true;
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(data, size, pixels, &config, ranges);
}

ImVec4 with_alpha(ImVec4 c, float alpha) {
    return ImVec4(c.x, c.y, c.z, alpha);
}

// Starts from a fresh style, so nothing carries over from an earlier palette. Without a palette,
// ImGui's dark colours and default metrics remain.
void apply_style(const ThemePalette *palette) {
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    if (palette) {
        auto c = [palette](int role) { return zel_palette_colour(palette, role); };
        ImVec4 *colours = style.Colors;
        colours[ImGuiCol_WindowBg] = c(THEME_BACKGROUND);
        colours[ImGuiCol_ChildBg] = with_alpha(c(THEME_PANEL), 0.55f);
        colours[ImGuiCol_PopupBg] = c(THEME_PANEL);
        colours[ImGuiCol_Border] = c(THEME_FRAME_LINE);
        colours[ImGuiCol_FrameBg] = c(THEME_DARK_FILL);
        colours[ImGuiCol_FrameBgHovered] = c(THEME_FRAME);
        colours[ImGuiCol_FrameBgActive] = c(THEME_FRAME);
        colours[ImGuiCol_TitleBg] = c(THEME_PANEL);
        colours[ImGuiCol_TitleBgActive] = c(THEME_FRAME);
        colours[ImGuiCol_Button] = c(THEME_FRAME);
        colours[ImGuiCol_ButtonHovered] = c(THEME_HIGHLIGHT_DARK);
        colours[ImGuiCol_ButtonActive] = c(THEME_HIGHLIGHT);
        colours[ImGuiCol_Header] = c(THEME_FRAME);
        colours[ImGuiCol_HeaderHovered] = c(THEME_HIGHLIGHT_DARK);
        colours[ImGuiCol_HeaderActive] = c(THEME_HIGHLIGHT);
        colours[ImGuiCol_Text] = c(THEME_TEXT);
        colours[ImGuiCol_TextDisabled] = c(THEME_MUTED);
        colours[ImGuiCol_CheckMark] = c(THEME_ACCENT);
        colours[ImGuiCol_SliderGrab] = c(THEME_ACCENT);
        colours[ImGuiCol_SliderGrabActive] = c(THEME_HIGHLIGHT);
        colours[ImGuiCol_Separator] = c(THEME_FRAME_LINE);
        colours[ImGuiCol_NavHighlight] = c(THEME_ACCENT);
        colours[ImGuiCol_PlotHistogram] = c(THEME_ACCENT);
        colours[ImGuiCol_ScrollbarBg] = c(THEME_BACKGROUND);
        colours[ImGuiCol_ScrollbarGrab] = c(THEME_FRAME);
        const float *m = palette->metric;
        style.WindowRounding = style.ChildRounding = style.PopupRounding = m[THEME_ROUNDING];
        style.FrameRounding = style.GrabRounding = m[THEME_FRAME_ROUNDING];
        style.ItemSpacing = ImVec2(m[THEME_ITEM_GAP], m[THEME_ITEM_GAP]);
        style.WindowPadding = ImVec2(m[THEME_PADDING], m[THEME_PADDING]);
        style.FramePadding = ImVec2(10, 6);
    }
    // Replaces the whole global style, including any change made to it elsewhere since the last
    // build.
    ImGui::GetStyle() = style;
}

// Fills the atlas from the font files; false when nothing could be added.
void add_fonts(const ThemePalette *palette, float scale, const char *main_font,
               const char *second_font, const char *third_font, const char *fourth_font,
               bool shared_window, bool with_files) {
    ImFontAtlas *atlas = ImGui::GetIO().Fonts;
    // Deletes the earlier fonts and frees their file data; ImFont pointers taken before this are
    // dead.
    atlas->Clear();
    float size = palette ? palette->metric[THEME_FONT_SIZE] : 18.0f;
    float pixels = imgui_compat::RasterSize(size, scale);
    ImFontConfig config = base_config(scale);
    ImFont *main = with_files ? add_file_font(main_font, pixels, config, kMainRanges) : nullptr;
    main_font_loaded = main != nullptr;
    // Some base font must exist before the merges below, which need a font to join.
    if (!main) {
        ImFontConfig fallback = config;
        fallback.SizePixels = pixels;
        main = atlas->AddFontDefault(&fallback);
    }
    if (with_files) {
        ImFontConfig merged = config;
        merged.MergeMode = true;
        merged.PixelSnapH = true;
        // Merging keeps a glyph the font already has, so earlier files win: Latin letters in the
        // Japanese ranges come from here only where the main font lacks them.
        add_file_font(second_font, pixels, merged, atlas->GetGlyphRangesJapanese());
        add_fallback_font(third_font, size, scale, kSymbolRanges);
        add_fallback_font(fourth_font, size, scale, pictograph_ranges());
    }
    emoji_cache_attach(main, pixels);
    title_font = nullptr;
    // Added after all merges; if it came earlier, the fallback glyphs would join the title font
    // instead of the main one.
    if (shared_window && main_font_loaded) {
        ImFontConfig title = base_config(scale);
        // Without oversampling each glyph takes about a quarter of the atlas area that 2 x 2 would
        // need, which matters at this large size.
        title.OversampleH = title.OversampleV = 1;
        title_font =
            add_file_font(main_font, imgui_compat::RasterSize(36, scale), title, kMainRanges);
    }
}

} // namespace

// Applies the same checks as a real load but leaves the atlas alone, reading the whole file and
// freeing it again.
bool launcher_font_file_usable(const char *path) {
    int size;
    void *data = read_font(path, &size);
    if (!data) return false;
    IM_FREE(data);
    return true;
}

// Merges into the font added last, so one must already be in the atlas, and the atlas must still
// be built afterwards. Null ranges are refused because ImGui would take them as its default Latin
// set.
bool add_fallback_font(const char *path, float size, float scale, const unsigned short *ranges) {
    if (!path || !*path || !ranges) return false;
    ImFontConfig config = base_config(scale);
    config.MergeMode = true;
    config.PixelSnapH = true;
    return add_file_font(path, imgui_compat::RasterSize(size, scale), config, ranges) != nullptr;
}

void build_launcher_fonts(const ThemePalette *palette, float scale, const char *main_font,
                          const char *second_font, const char *third_font, const char *fourth_font,
                          bool shared_window) {
    // Written as a negation so that NaN, as well as zero and negative scales, becomes 1.
    if (!(scale > 0)) scale = 1;
    ImFontAtlas *atlas = ImGui::GetIO().Fonts;
    add_fonts(palette, scale, main_font, second_font, third_font, fourth_font, shared_window, true);
    if (!atlas->Build()) {
        // A file that parsed but does not build: the default font alone.
        fprintf(stderr, "[zel] font atlas did not build; using the default font\n");
        add_fonts(palette, scale, main_font, second_font, third_font, fourth_font, shared_window,
                  false);
        atlas->Build();
    }
    // Must follow the build, which creates the pixels, and precede the texture upload, or the
    // emoji would not reach the GPU.
    emoji_cache_blit(atlas);
    emoji_clear_rebuild_needed();
    if (!first_build_logged) {
        first_build_logged = true;
        fprintf(stderr, "[zel] color emoji backend: %s; flags: %s\n", emoji_backend_name(),
                emoji_flag_sheet_loaded() ? "bundled sheet" : "provider");
    }
    imgui_compat::SetFontRasterScale(scale);
    // The name is set once a renderer backend is initialised. Before that there is no texture to
    // replace, and the OpenGL backend creates it itself from the built atlas.
    if (ImGui::GetIO().BackendRendererName) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    apply_style(palette);
}

// Fetch it again after each rebuild instead of keeping the pointer, and be ready for null.
ImFont *zel_title_font() {
    return title_font;
}
bool zel_main_font_loaded() {
    return main_font_loaded;
}
