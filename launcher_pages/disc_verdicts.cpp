// The verdict of a disc set's chosen disc: one verdict line, the disc
// choice, and a checklist of what the disc probe read (serial, region, ISO
// header, SBI file and, for netplay, the track check).
#include <imgui.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <system_error>

#include "launcher/bios_flow.h"
#include "launcher/launcher_textures.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"

using namespace pages;

namespace {

// Placeholder for a value cell when no disc is chosen or the field came back empty.
const char kDash[] = "\xE2\x80\x94";

struct DiscVerdict {
    const char *text;
    // Theme colour role for the text. verdict_line also compares it with THEME_GOOD to pick the
    // fallback mark.
    int role;
    int icon; // verdict texture: 0 ok, 1 warn, 2 bad, 3 none
};

DiscVerdict disc_verdict(const launcher_context *ctx) {
    // Tested first, so whatever identity.verdict holds is ignored while no disc is chosen.
    if (!ctx->game.chosen) return {"No disc selected", THEME_MUTED, 3};
    switch (ctx->discs.identity.verdict) {
    case 1: return {"Disc verified", THEME_GOOD, 0};
    case 2: return {"Disc verified (warnings)", THEME_WARNING, 1};
    case 3: return {"Disc verification failed", THEME_WARNING, 2};
    // Verdict 0 and any value outside 1 to 3 land here.
    default: return {"Disc not recognized", THEME_WARNING, 2};
    }
}

// "OK" when an .sbi file of the disc's name lies beside it, "Missing" when
// not, "N/A" when the host takes no SBI files.
const char *sbi_state(const launcher_context *ctx) {
    if (!desc_value(ctx, &LauncherDescription::sbi_select)) return "N/A";
    std::filesystem::path sbi(ctx->game.path);
    // Swaps only the last extension: "games/a.cue" becomes "games/a.sbi", and "a.1.bin" becomes
    // "a.1.sbi".
    sbi.replace_extension(".sbi");
    // With an error_code the check returns false instead of throwing, so an unreadable path counts
    // as "Missing".
    std::error_code error;
    return std::filesystem::is_regular_file(sbi, error) ? "OK" : "Missing";
}

void verdict_line(launcher_context *ctx, const ThemePalette *palette) {
    DiscVerdict verdict = disc_verdict(ctx);
    float height = ImGui::GetTextLineHeight() * 1.35f;
    const GlTexture &icon = zel_launcher_textures().verdict[verdict.icon];
    // Later vertical positions are computed from this saved top, so icon and text centre on the
    // same row whatever each one's own height.
    float top = ImGui::GetCursorPosY();
    // A zero id means there is no texture to draw. The drawn mark that replaces it only tells good
    // from not good, so warning, bad and none look alike.
    if (icon.id) {
        zel_draw_image_fit(icon.id, icon.width, icon.height, height, height);
    } else {
        // With a font size of 20 the row is 27 high, so the mark starts 3.5 below top.
        ImGui::SetCursorPosY(top + (height - ImGui::GetFontSize()) * 0.5f);
        zel_draw_verdict_mark(verdict.role == THEME_GOOD, palette);
    }
    ImGui::SameLine();
    ImGui::SetCursorPosY(top + (height - ImGui::GetTextLineHeight()) * 0.5f);
    role_text(palette, verdict.role, verdict.text);
    ImGui::SetCursorPosY(top + height + ImGui::GetStyle().ItemSpacing.y);
}

void disc_choice(launcher_context *ctx, const ThemePalette *palette) {
    muted(palette, "Disc Selection");
    int selected = zel_disc_selected(ctx);
    ImGui::SetNextItemWidth(-1);
    // EndCombo may only follow a BeginCombo that returned true, hence the early return. A negative
    // selection shows an empty preview.
    if (!ui::BeginCombo("##disc_selection", selected >= 0 ? zel_disc_label(ctx, selected) : "")) return;
    for (int i = 0; i < zel_disc_count(ctx); i++) {
        // The index keeps ImGui IDs distinct when two discs share a label.
        ImGui::PushID(i);
        if (ui::Selectable(zel_disc_label(ctx, i), i == selected)) zel_select_disc(ctx, i);
        ImGui::PopID();
    }
    ui::EndCombo();
}

} // namespace

// Must be called inside an open table with at least three columns. Label and value are passed
// untranslated; a null value leaves its cell blank, and good is ignored unless show_mark is set.
void zel_draw_verdict_row(const char *label, const char *value, const ThemePalette *palette,
                          bool show_mark, bool good) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    muted(palette, label);
    ImGui::TableSetColumnIndex(1);
    ImGui::TextUnformatted(value ? tr(value) : "");
    ImGui::TableSetColumnIndex(2);
    if (show_mark) zel_draw_verdict_mark(good, palette);
}

void zel_draw_disc_verdicts(launcher_context *ctx, const ThemePalette *palette, float width) {
    if (!ctx) return;
    verdict_line(ctx, palette);
    if (zel_disc_count(ctx) > 1) disc_choice(ctx, palette);

    const DiscIdentity &id = ctx->discs.identity;
    bool chosen = ctx->game.chosen != 0;
    bool netplay = ctx->netplay_enabled != 0;
    // These must match the row labels below, since the widest translated one sizes the first
    // column. "Tracks" is measured even without netplay, so toggling netplay doesn't shift the
    // columns.
    static const char *const kLabels[] = {"Serial", "Region", "ISO header", "SBI File", "Tracks"};
    float label_width = 0;
    for (const char *label : kLabels) label_width = fmaxf(label_width, ImGui::CalcTextSize(tr(label)).x);
    // A widest label of 70 gives 88 and is raised to 96; one of 100 gives 118.
    label_width = fmaxf(96, label_width + 18);
    bool track_problem = id.host_value[1] != 0;
    if (ImGui::BeginTable("verdict_checklist", 3, 0, ImVec2(width > 0 ? width : 0, 0))) {
        ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, label_width);
        ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("mark", ImGuiTableColumnFlags_WidthFixed, 28);
        const char *sbi = chosen ? sbi_state(ctx) : kDash;
        zel_draw_verdict_row("Serial", chosen && id.serial[0] ? id.serial : kDash, palette, chosen,
                             id.serial[0] != 0);
        zel_draw_verdict_row("Region", chosen && id.region[0] ? id.region : kDash, palette, chosen,
                             id.region[0] != 0);
        zel_draw_verdict_row("ISO header", chosen ? (id.known ? "OK" : "Mismatch") : kDash, palette,
                             chosen, id.known != 0);
        // The comparison needs sbi_state's untranslated text; translation happens inside the row.
        // "N/A" therefore gets a good mark, just like "OK".
        zel_draw_verdict_row("SBI File", sbi, palette, chosen, strcmp(sbi, "Missing") != 0);
        if (netplay) {
            char tracks[16];
            snprintf(tracks, sizeof tracks, "%d", id.host_value[0]);
            zel_draw_verdict_row("Tracks", chosen && !track_problem ? tracks : kDash, palette, chosen,
                                 !track_problem);
        }
        ImGui::EndTable();
    }
    if (netplay && track_problem && id.note[0]) wrapped(palette, THEME_WARNING, id.note);
}
