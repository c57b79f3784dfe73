// The media pages: a memory card slot, a player's accessory pak card, the
// save card (game password and battery save) and the solar sensor page.
// The media state and its actions are the core's (media.h, the solar
// setters of launcher_settings.h); the edit buffers below are the pages'
// own and live for the program, shared by every context.
#include <imgui.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "launcher/console_profile.h"
#include "launcher/file_picker.h"
#include "launcher/game_file.h"
#include "launcher/launcher_settings.h"
#include "launcher/launcher_textures.h"
#include "launcher/media.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"
#include "launcher_pages/pak_kinds.h"
#include "platform/imgui_compat.h"

using namespace pages;

namespace {

// Draws the pages afresh each frame from the context's config and media state, and hands each
// click to a zel_ function instead of changing that state here. What persists between frames is
// three edit fields, each either showing its stored text or being edited. Edit copies the stored
// text into the buffer and sets the flag, later frames draw the edit row, and leaving by Save
// passes the buffer to the core while Cancel only drops the flag. File choices come back through
// callbacks that capture the context pointer, so the context must still exist when one runs.
struct EditField {
    bool editing;
    // Upper limit for the `chars` a caller gives edit_row, which passes that number to the text
    // field as the buffer size.
    char buffer[128];
};
EditField g_password;
EditField g_postal_code;
EditField g_country;

float metric(const ThemePalette *palette, int which) { return palette->metric[which]; }

int bit_count(uint32_t mask) {
    int n = 0;
    // Each pass clears the lowest set bit, so the loop runs once per set bit: 1011 becomes 1010,
    // 1000, then 0, giving 3.
    for (; mask; mask &= mask - 1) n++;
    return n;
}

// The text, or the longest prefix that fits as "%.*s…" in `width`, or "…".
void fitted_right(const char *text, float width, char *out, size_t size) {
    // The whole text is written first, so the early return leaves it uncut; a zero or negative
    // width takes that return too.
    snprintf(out, size, "%s", text);
    if (width <= 0 || ImGui::CalcTextSize(out).x <= width) return;
    // Drops one byte more on each try and measures with the ellipsis included, so the first hit is
    // the longest that fits. An 8-byte name is first tried as 7 bytes plus the ellipsis.
    for (int n = (int)strlen(text) - 1; n > 0; n--) {
        snprintf(out, size, "%.*s\xe2\x80\xa6", n, text);
        if (ImGui::CalcTextSize(out).x <= width) return;
    }
    // Reached when not even one byte fits; the ellipsis is written whether or not it fits itself.
    snprintf(out, size, "\xe2\x80\xa6");
}

const std::vector<std::string> kCardPatterns = {"*.mcd", "*.mcr", "*.mc"};

// An edit row's field and its Save and Cancel buttons; true when the text
// is to be stored (Save, or Enter with `enter_saves`).
bool edit_row(EditField &field, const char *id, int chars, float min_width, float button_w,
              float button_h, const char *save, const char *cancel, const ThemePalette *palette,
              bool enter_saves) {
    float item_gap = metric(palette, THEME_ITEM_GAP);
    // The field takes what two buttons and two gaps leave: 400 available with 78-wide buttons and
    // a gap of 8 gives 228. In a narrow card min_width wins and the buttons move right instead.
    float width = ImGui::GetContentRegionAvail().x - 2 * button_w - 2 * item_gap;
    if (width < min_width) width = min_width;
    ImGui::SetNextItemWidth(width);
    ImGuiInputTextFlags flags = enter_saves ? ImGuiInputTextFlags_EnterReturnsTrue : 0;
    // Without the Enter flag the input reports true on every change, so `enter_saves` masks it;
    // otherwise each keystroke would count as a save. The input stands first in the condition so
    // that it is drawn in both modes.
    bool stored = ui::InputText(id, field.buffer, (size_t)chars, flags) && enter_saves;
    ImGui::SameLine();
    if (ui::Button(tr(save), ImVec2(button_w, button_h))) stored = true;
    ImGui::SameLine();
    // Leaves the typed text in the buffer, which is harmless because the next Edit overwrites it.
    if (ui::Button(tr(cancel), ImVec2(button_w, button_h))) field.editing = false;
    return stored;
}

// A stored text with "Edit" at the right edge, or its edit row.
void solar_text_row(launcher_context *ctx, const ThemePalette *palette, const char *label,
                    EditField &field, const char *stored, const char *empty_text, const char *id,
                    int chars, float min_width, const char *save, const char *cancel,
                    const char *edit, void (*set)(launcher_context *, const char *)) {
    zel_row_label(tr(label), palette, 0);
    if (field.editing) {
        if (edit_row(field, id, chars, min_width, 78, 28, save, cancel, palette, true)) {
            set(ctx, field.buffer);
            field.editing = false;
        }
        // The edit row replaces the stored text and the Edit button, also in the frame that saves;
        // the stored text is back on the next one.
        return;
    }
    // The placeholder is for display only and is never copied into the buffer, so editing an unset
    // value starts empty.
    if (stored[0])
        ui::TextColored(colour(palette, THEME_TEXT), "%s", stored);
    else
        ui::TextColored(colour(palette, THEME_MUTED), "%s", tr(empty_text));
    ImGui::SameLine();
    to_right_edge(78);
    if (ui::Button(tr(edit), ImVec2(78, 28))) {
        snprintf(field.buffer, sizeof field.buffer, "%s", stored);
        field.editing = true;
    }
}

bool offers_password(const LauncherDescription *d) {
    // An offset of 0 counts as no password, as does a null or empty path; either source alone is
    // enough.
    return d && (d->password_offset > 0 || (d->password_text_path && d->password_text_path[0]));
}

// Needs a non-null description, which zel_draw_save_card checks before calling. The label is the
// first non-empty one of the description's two, else "Password".
void password_row(launcher_context *ctx, const ThemePalette *palette) {
    const LauncherDescription *d = ctx->desc;
    const char *label = d->password_label && d->password_label[0]           ? d->password_label
                        : d->password_label_alt && d->password_label_alt[0] ? d->password_label_alt
                                                                            : "Password";
    ImGui::AlignTextToFramePadding();
    ui::TextColored(colour(palette, THEME_MUTED), "%s", label);
    ImGui::SameLine(0, metric(palette, THEME_LABEL_GAP));
    if (g_password.editing) {
        // Enter does not save here, unlike in the solar rows; only the Save button stores the
        // password.
        if (edit_row(g_password, "##pwedit", 128, 80, 84, 30, "Save", "Cancel", palette, false)) {
            zel_save_game_password(ctx, g_password.buffer);
            g_password.editing = false;
        }
        return;
    }
    const char *shown = ctx->media.password;
    if (shown[0])
        ui::TextColored(colour(palette, THEME_TEXT), "%s", shown);
    else
        ui::TextColored(colour(palette, THEME_MUTED), "%s", tr("(Not set)"));
    ImGui::SameLine();
    to_right_edge(84);
    if (ui::Button(tr("Edit"), ImVec2(84, 30))) {
        snprintf(g_password.buffer, sizeof g_password.buffer, "%s", shown);
        g_password.editing = true;
    }
}

// Whether the save opens for reading as a regular file (a folder does
// not) and seeks to its end; a 0-byte save counts.
bool save_present(const char *path) {
    if (!path || !path[0]) return false;
    FILE *file = zel_open_regular(path);
    if (!file) return false;
    bool ok = fseek(file, 0, SEEK_END) == 0 && ftell(file) >= 0;
    fclose(file);
    return ok;
}

// Looks at the file on every frame instead of caching the answer, so the name and the Clear button
// follow an import, a clear or an outside change without any refresh call.
void save_row(launcher_context *ctx, const ThemePalette *palette) {
    const char *path = ctx->desc->battery_save_path;
    float left = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    muted(palette, "Save");
    ImGui::SameLine(left + 76);
    bool present = save_present(path);
    float item_gap = metric(palette, THEME_ITEM_GAP);
    if (!present) {
        muted(palette, "no save yet");
    } else {
        char name[128];
        snprintf(name, sizeof name, "%s", zel_file_name_part(path));
        // Room for the name once both 84-wide buttons, the gap between them and a gap before them
        // are taken: 400 available with gaps of 8 and 10 leaves 214.
        float room = ImGui::GetContentRegionAvail().x - item_gap - 168 - metric(palette, THEME_LABEL_GAP);
        // Holds the longest case: 127 bytes of name, 3 of ellipsis and the terminator.
        char shown[160];
        fitted_right(name, room, shown, sizeof shown);
        ui::TextColored(colour(palette, THEME_TEXT), "%s", shown);
    }
    ImGui::SameLine();
    to_right_edge(168 + item_gap);
    // Enabled even when no save exists, so a first one can be brought in. A null choice changes
    // nothing.
    if (ui::Button("Import", ImVec2(84, 30)))
        zel_pick_file(ctx, "Import SRAM save", {"*.srm", "*.sav"}, "Battery save (.srm .sav)",
                      [ctx](const char *chosen) {
                          if (chosen) zel_save_file_import(ctx, chosen);
                      });
    ImGui::SameLine();
    ImGui::BeginDisabled(!present);
    if (ui::Button(tr("Clear"), ImVec2(84, 30))) zel_save_file_clear(ctx);
    ImGui::EndDisabled();
}

} // namespace

void zel_draw_memory_card_page(launcher_context *ctx, const ThemePalette *palette, int slot) {
    // The slot indexes the config arrays below, so other values are refused, and before PushID so
    // that the push and pop stay paired.
    if (slot != 0 && slot != 1) return;
    ImGui::PushID(slot);
    // Keeps the low 15 bits, one per block, so the count can't exceed the 15 it is shown against.
    uint32_t used = zel_memcard_used_blocks(ctx, slot) & 0x7FFF;
    int used_count = bit_count(used);
    ImVec2 avail = ImGui::GetContentRegionAvail();
    float height = 108;
    if (zel_dashboard_mode()) {
        // Height follows the card's width, then gives way to the 110 kept for what lies below,
        // then is held to 92..200. A 300 by 400 area gives about 166; at 180 high the 70 left over
        // is raised to 92.
        height = avail.x * 0.5f * 1.1081082f;
        if (avail.y - 110 < height) height = avail.y - 110;
        if (height < 92) height = 92;
        if (height > 200) height = 200;
    }
    ImVec2 top = ImGui::GetCursorPos();
    const GlTexture &card = zel_launcher_textures().memcard;
    float picture_w = height * 0.902439f;
    if (card.id && card.height > 0) {
        picture_w = height * (float)card.width / (float)card.height;
        ImGui::Image((ImTextureID)(intptr_t)card.id, ImVec2(picture_w, height));
    } else {
        // Without a texture the same space is reserved, so the column beside it keeps its place.
        ImGui::Dummy(ImVec2(picture_w, height));
    }

    bool enabled = ctx->cfg.memcard_enabled[slot] != 0;
    float column = top.x + picture_w + 14;
    ImGui::SetCursorPos(ImVec2(column, top.y));
    // The checkbox flips a copy; the config changes only through the toggle call, and this frame
    // goes on drawing with the old `enabled`.
    bool box = enabled;
    if (ui::Checkbox(tr("Enabled"), &box)) zel_memcard_toggle(ctx, slot);

    const char *path = ctx->cfg.memcard_path[slot];
    const char *file = zel_file_name_part(path);
    char name[40];
    if (!file[0])
        snprintf(name, sizeof name, "%s %d", tr("Memory Card"), slot + 1);
    else
        snprintf(name, sizeof name, "%s", file);
    float name_y = top.y + ImGui::GetFrameHeight() + 10;
    ImGui::SetCursorPos(ImVec2(column, name_y));
    ui::TextColored(colour(palette, enabled ? THEME_HIGHLIGHT : THEME_MUTED), "%s", name);
    ImGui::SetCursorPos(ImVec2(column, name_y + ImGui::GetTextLineHeight() + 6));
    ui::TextColored(colour(palette, THEME_MUTED), "%d / 15", used_count);

    // The block strip and the buttons, dimmed for a switched-off slot.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * (enabled ? 1.0f : 0.4f));
    ImGui::SetCursorPos(ImVec2(top.x, top.y + height + 14));
    // 56 is the 14 gaps of 4 between 15 squares: 296 wide gives squares of 16, and from 326 up
    // they stay at 18.
    float side = (avail.x - 56) / 15;
    if (side > 18) side = 18;
    if (side < 1) side = 1;
    ImDrawList *list = ImGui::GetWindowDrawList();
    ImVec2 at = ImGui::GetCursorScreenPos();
    // Shapes added straight to the draw list ignore the style's alpha, so it is applied by hand to
    // each colour. The fade is only visual: Browse and New still work for a switched-off slot.
    float alpha = ImGui::GetStyle().Alpha;
    for (int block = 0; block < 15; block++) {
        ImVec2 min(at.x + block * (side + 4), at.y), max(min.x + side, min.y + side);
        ImU32 fill = ImGui::ColorConvertFloat4ToU32(
            colour(palette, (used >> block) & 1 ? THEME_HIGHLIGHT : THEME_DARK_FILL));
        ImU32 line = ImGui::ColorConvertFloat4ToU32(colour(palette, THEME_FRAME_LINE));
        list->AddRectFilled(min, max, zel_palette_alpha(fill, alpha), 3);
        list->AddRect(min, max, zel_palette_alpha(line, alpha), 3, 0, 1);
    }
    // Draw-list shapes don't move the cursor, so this reserves the strip's space for the layout.
    ImGui::Dummy(ImVec2(15 * side + 56, side));
    // In a dashboard card the buttons sit at the card's foot.
    float below = ImGui::GetContentRegionAvail().y - 32 - ImGui::GetStyle().ItemSpacing.y;
    // `below` is what remains after the 32-high buttons and the spacing that follows this filler:
    // 100 left with a spacing of 4 gives 64. It never drops under 16.
    ImGui::Dummy(ImVec2(0, zel_dashboard_mode() ? std::max(16.0f, below) : 16));

    float item_gap = metric(palette, THEME_ITEM_GAP);
    float button_w = (ImGui::GetContentRegionAvail().x - item_gap) / 2;
    if (ui::Button(tr("Browse"), ImVec2(button_w, 32)))
        zel_pick_file(ctx, "Select memory card image", kCardPatterns,
                      "PS1 memory card (.mcd .mcr .mc)", [ctx, slot](const char *chosen) {
                          if (chosen) zel_memcard_select(ctx, slot, chosen);
                      });
    ImGui::SameLine(0, item_gap);
    if (ui::Button(tr("New"), ImVec2(button_w, 32)))
        zel_pick_save_file(ctx, "Create new memory card", kCardPatterns, "PS1 memory card (.mcd)",
                           [ctx, slot](const char *chosen) {
                               if (chosen) zel_memcard_create(ctx, slot, chosen);
                           });
    ImGui::PopStyleVar();
    ImGui::PopID();
}

void zel_draw_pak_slot_card(launcher_context *ctx, const ThemePalette *palette, int player,
                            float width) {
    char outer[16], inner[16];
    // The player number keeps the child ids apart when several cards share a window.
    snprintf(outer, sizeof outer, "pk%d", player);
    snprintf(inner, sizeof inner, "pak%d", player);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    bool outer_open = imgui_compat::BeginAutoHeightChild(outer, width, false);
    // Popped before the inner child begins, so only the outer one is transparent.
    ImGui::PopStyleColor();
    if (outer_open) {
        if (imgui_compat::BeginAutoHeightChild(inner, width, true)) {
            ImGui::PushID(player);
            const PakKindRow *row = zel_pak_kind_row(ctx, player);
            zel_draw_player_header(player, tr(row->name));
            if (row->draw) row->draw(ctx, palette, player);
            ImGui::PopID();
        }
        // Ended even when its begin returned false, as child windows require; the same holds for
        // the outer one.
        imgui_compat::EndAutoHeightChild(inner);
    }
    imgui_compat::EndAutoHeightChild(outer);
}

void zel_draw_save_card(launcher_context *ctx, const ThemePalette *palette) {
    const LauncherDescription *d = ctx->desc;
    if (!d) return;
    if (offers_password(d)) {
        password_row(ctx, palette);
        // Returns before the spacer, so a card with only a password has no empty strip under it.
        if (!d->battery_save_path || !d->battery_save_path[0]) return;
        ImGui::Dummy(ImVec2(0, 4));
    }
    if (d->battery_save_path && d->battery_save_path[0]) save_row(ctx, palette);
}

void zel_draw_solar_page(launcher_context *ctx, const ThemePalette *palette) {
    zel_section_heading(tr("SOLAR SENSOR"));
    const LauncherConfig &cfg = ctx->cfg;
    bool fixed = cfg.solar_fixed != 0;
    zel_row_label(tr("Light source"), palette, 0);
    float item_gap = metric(palette, THEME_ITEM_GAP);
    to_right_edge(2 * 96 + item_gap);
    // The tick marks the active source. Text after ## is not displayed but still counts towards
    // the button's id.
    if (ui::Button(fixed ? tr("Live") : "Live \xe2\x9c\x93##live", ImVec2(96, 28)))
        zel_solar_set_fixed(ctx, 0);
    tooltip("Read the current sunlight where you are.");
    ImGui::SameLine(0, item_gap);
    if (ui::Button(fixed ? "Fixed \xe2\x9c\x93##fixed" : tr("Fixed"), ImVec2(96, 28)))
        zel_solar_set_fixed(ctx, 1);
    tooltip("Hold a chosen level. Makes no network request.");

    if (fixed) {
        ImGui::Dummy(ImVec2(0, 4));
        zel_row_label(tr("Level"), palette, 0);
        to_right_edge(200);
        // Clamps a local copy for the slider, so a stored 12 shows as 8 while the config stays as
        // it is until the slider is moved.
        int level = cfg.solar_level < 0 ? 0 : cfg.solar_level > 8 ? 8 : cfg.solar_level;
        ImGui::SetNextItemWidth(200);
        if (ui::SliderInt("##solarlevel", &level, 0, 8, "%d / 8")) zel_solar_set_level(ctx, level);
        // The location and full-sun rows belong to the live source only. An edit left open there
        // keeps its flag and text and reappears on switching back.
        return;
    }
    solar_text_row(ctx, palette, "Postal code", g_postal_code, cfg.solar_postal_code,
                   "(not set \xe2\x80\x94 sensor stays dark)", "##solarzip", 16, 80, "Save",
                   "Cancel", "Edit", zel_solar_set_postal_code);
    // The ##cc suffixes keep these buttons' ids apart from the postal code row's, as both rows can
    // be in edit mode at once. The size of 8 leaves 7 bytes for text.
    solar_text_row(ctx, palette, "Country", g_country, cfg.solar_country, "us", "##solarcc", 8, 60,
                   "Save##cc", "Cancel##cc", "Edit##cc", zel_solar_set_country);
    zel_row_label(tr("Full sun"), palette, 0);
    to_right_edge(200);
    // Zero or less means unset and shows 900; other values are pulled into the slider's range, so
    // 100 becomes 300 and 5000 becomes 1200. Nothing is stored until the slider moves.
    int full_sun = cfg.solar_full_sun > 0 ? cfg.solar_full_sun : 900;
    if (full_sun < 300) full_sun = 300;
    if (full_sun > 1200) full_sun = 1200;
    ImGui::SetNextItemWidth(200);
    if (ui::SliderInt("##solarfullsun", &full_sun, 300, 1200, "%d W/m\xc2\xb2"))
        zel_solar_set_full_sun(ctx, full_sun);
    tooltip("Irradiance that reads as a full gauge. Lower it in winter or at high latitude.");
}
