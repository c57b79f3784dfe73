// The settings screen's system page: the BIOS choice, as the host-named
// BIOS row ("FDS BIOS" for a disk image with a BIOS source) or the generic
// row of the gba and psx profiles; and the two BIOS dialogs the launcher
// frame draws while their flags are set. The BIOS state and every action
// are the core's (bios_flow.h); this file only draws and routes clicks.
#include <imgui.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "launcher/bios_flow.h"
#include "launcher/file_picker.h"
#include "launcher/prepare_job.h"
#include "launcher/widget_labels.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"

using namespace pages;

namespace {

enum BiosProfile { BIOS_OTHER, BIOS_GBA, BIOS_PSX };

// Ids are compared exactly; a missing profile, a missing id or any other id gives BIOS_OTHER, for
// which the page shows only if the host names a BIOS.
BiosProfile bios_profile(const launcher_context *ctx) {
    if (!ctx->profile || !ctx->profile->id) return BIOS_OTHER;
    if (strcmp(ctx->profile->id, "gba") == 0) return BIOS_GBA;
    if (strcmp(ctx->profile->id, "psx") == 0) return BIOS_PSX;
    return BIOS_OTHER;
}

bool has_noun(const launcher_context *ctx) { return ctx->bios_noun && ctx->bios_noun[0]; }
// An empty string, not null, stands for no chosen file; callers test the first character.
const char *bios_path(const launcher_context *ctx) { return ctx->cfg.bios_path; }
bool job_running(const launcher_context *ctx) { return ctx->job.busy != 0; }

float gap(const ThemePalette *palette, int metric) { return palette->metric[metric]; }

void label(const ThemePalette *palette, const char *text) {
    ImGui::AlignTextToFramePadding();
    muted(palette, text);
    ImGui::SameLine(0, gap(palette, THEME_LABEL_GAP));
}

// The value text fitted from the left into what the button beside it
// leaves, then the cursor at the button's place at the row's right edge.
void value_then_button_place(const ThemePalette *palette, const char *value, bool chosen,
                             float button_width) {
    float item_gap = gap(palette, THEME_ITEM_GAP);
    float avail = ImGui::GetContentRegionAvail().x;
    // With 600 available, a 96-wide button and a gap of 8, the text gets 496. In a very narrow
    // window the result could fall to zero or below, so 50 is the floor.
    float width = avail - button_width - item_gap;
    if (width < 50) width = 50;
    char fitted[192];
    zel_fit_text_left(value, width, fitted, sizeof fitted);
    ui::TextColored(colour(palette, chosen ? THEME_TEXT : THEME_MUTED), "%s", fitted);
    ImGui::SameLine();
    to_right_edge(button_width);
}

void pick_bios(launcher_context *ctx, const char *title) { zel_pick_bios_file(ctx, title, false); }

void generic_row(launcher_context *ctx, const ThemePalette *palette) {
    BiosProfile kind = bios_profile(ctx);
    const char *path = bios_path(ctx);
    bool chosen = path[0] != 0;
    // Taken before the label moves the cursor; the second line's indent is measured from here.
    float start = ImGui::GetCursorPosX();
    label(palette, "BIOS");
    const char *value = chosen ? path : kind == BIOS_GBA ? tr("Retail GBA BIOS required") : "OpenBIOS";
    value_then_button_place(palette, value, chosen, 96);
    if (ui::Button(tr("Browse"), ImVec2(96, 34)))
        pick_bios(ctx, kind == BIOS_GBA ? "Select Game Boy Advance BIOS (gba_bios.bin)"
                                        : "Select BIOS file");
    // With no file chosen there is nothing to clear, so the row ends here. The psx profile goes
    // on, since its buttons are drawn even then.
    if (kind != BIOS_PSX && !chosen) return;

    // Start plus label gap plus label width puts the second line under the value: 20 + 12 + 30
    // gives 62.
    float indent = start + gap(palette, THEME_LABEL_GAP) + ImGui::CalcTextSize(tr("BIOS")).x;
    ImGui::SetCursorPosX(indent);
    if (kind == BIOS_PSX) {
        ImGui::BeginDisabled(!chosen);
        if (ui::Button(tr("Use OpenBIOS"), ImVec2(0, 34))) zel_select_bios(ctx, "");
        ImGui::EndDisabled();
        tooltip_always(chosen ? "Switch to bundled OpenBIOS (no rebuild)."
                              : "OpenBIOS is already selected.");
        if (!ctx->jobs.pgo_optimize) return;
        ImGui::Dummy(ImVec2(0, 14));
        wrapped(palette, THEME_MUTED,
                "Train this PC on the intro FMV, then rebuild with profile-guided optimization. "
                "Safe for rollback netplay \xe2\x80\x94 each peer may optimize independently.");
        ImGui::Dummy(ImVec2(0, 8));
        bool no_game = !ctx->game.chosen || strcmp(ctx->game.size_text, "--") == 0;
        bool disabled = no_game || job_running(ctx);
        ImGui::BeginDisabled(disabled);
        if (ui::Button(tr("Optimize FMV Playback"), ImVec2(0, 34))) zel_fmv_optimize_request(ctx);
        ImGui::EndDisabled();
        // A running job is named first when both reasons hold, because choosing a disc would not
        // enable the button then.
        if (disabled)
            tooltip_always(job_running(ctx) ? "A build job is already running."
                                            : "Select a disc image first.");
        else
            tooltip("Instrument \xe2\x86\x92 play intro (~3 min) \xe2\x86\x92 rebuild with PGO. Uses "
                    "existing generated C (no setup wizard).");
        return;
    }
    if (ui::Button(tr("Clear"), ImVec2(0, 34))) zel_select_bios(ctx, "");
    tooltip(kind == BIOS_GBA
                ? "Remove this selection. A retail GBA BIOS is required before the game can launch."
                : "Stop using this BIOS and go back to the one included with this build.");
}

// The two dialogs' differences.
struct BiosDialog {
    const char *title;
    // A member pointer lets one drawing function test either dialog's flag, before drawing and
    // again after a button's action.
    uint8_t BiosState::*flag;
    float wrap;
    const char *body;
    const char *path_label; // "Selected:" / "Current selection:"
    bool pending;           // the pending path, else the chosen one
    // The dialog runs at most one of these three per frame, and stays open until its flag is
    // cleared.
    void (*generate)(launcher_context *);
    void (*use_openbios)(launcher_context *);
    void (*cancel)(launcher_context *);
};

// The pending switch is dropped first, so the cancel acts on the old request and not on a
// selection already changed to OpenBIOS.
void switch_to_openbios(launcher_context *ctx) {
    zel_bios_switch_cancel(ctx);
    zel_select_bios(ctx, "");
}

// The values follow the field order of BiosDialog. The title doubles as the popup's ImGui id, so
// the two dialogs need different ones.
const BiosDialog kSwitchDialog = {
    "Switch BIOS?", &BiosState::switch_dialog, 420,
    "This retail BIOS is not compiled into the current build yet. Generate & rebuild will emit its "
    "BIOS C and rebuild the game binary with your current disc and toolchain. OpenBIOS switches "
    "never need this \xe2\x80\x94 use Use OpenBIOS instead.",
    "Selected:", true, zel_bios_switch_confirm, switch_to_openbios, zel_bios_switch_cancel};

// Here pending is false: the retail file is already the current selection, so the dialog shows
// cfg.bios_path.
const BiosDialog kNotReadyDialog = {
    "BIOS not ready to Play", &BiosState::not_ready_dialog, 440,
    "The selected retail BIOS is not compiled into this build. Generate & rebuild with it (same "
    "disc and toolchain), switch to OpenBIOS to Play without rebuilding, or cancel and keep the "
    "current selection.",
    "Current selection:", false, zel_bios_not_ready_prepare, zel_bios_not_ready_use_openbios,
    zel_bios_not_ready_close};

void draw_bios_dialog(launcher_context *ctx, const ThemePalette *palette, const BiosDialog &d) {
    // The flag drives the popup, not the other way round: while it is clear nothing is drawn, and
    // if the popup closes while it is still set, the next frame opens it again.
    if (!(ctx->bios.*d.flag)) return;
    if (!ImGui::IsPopupOpen(d.title)) {
        ImGui::OpenPopup(d.title);
        // Centred by its own middle, and only when it appears, so the user can move it afterwards.
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing,
                                ImVec2(0.5f, 0.5f));
    }
    // On false the popup has not begun, so returning without EndPopup keeps the calls paired.
    if (!ImGui::BeginPopupModal(d.title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // When true, this replaces the body and the caption and enables the button without a chosen
    // game or a disc job.
    bool prepare = zel_bios_prepare_available(ctx);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + d.wrap);
    ImGui::TextUnformatted(prepare ? zel_bios_prepare_hint(ctx) : d.body);
    ImGui::Dummy(ImVec2(0, 8));
    const char *path = d.pending ? ctx->bios.pending_path : bios_path(ctx);
    ImGui::PushStyleColor(ImGuiCol_Text, colour(palette, THEME_MUTED));
    if (path[0])
        ImGui::Text("%s %s", d.path_label, path);
    else
        ImGui::Text("%s OpenBIOS", d.path_label);
    ImGui::PopStyleColor();
    if (ctx->bios.status[0]) {
        ImGui::Dummy(ImVec2(0, 6));
        ui::TextColored(colour(palette, THEME_WARNING), "%s", ctx->bios.status);
    }
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 12));

    bool disc_slot = ctx->jobs.prepare || ctx->jobs.prepare_with_progress;
    bool can_generate = prepare || (ctx->game.chosen && disc_slot);
    const char *caption = prepare ? zel_bios_prepare_button_label(ctx) : "Generate & rebuild\xe2\x80\xa6";
    char generate_label[160];
    snprintf(generate_label, sizeof generate_label, "%s##bios_generate", caption);
    ImGui::BeginDisabled(!can_generate);
    bool generate = ui::Button(generate_label, ImVec2(200, 32));
    ImGui::EndDisabled();
    // A disabled item reports no hover unless the flag allows it. A missing job is named before a
    // missing disc, since choosing a disc would not help without the job.
    if (!can_generate && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ui::SetTooltip("%s", disc_slot ? "Select a disc image first"
                                       : "Generate is unavailable (project/SDK not found).\nLaunch "
                                         "from Vintrel Launcher, or run the game from its source "
                                         "tree (src/current).");
    ImGui::SameLine();
    bool openbios = ui::Button("Use OpenBIOS##bios_dialog", ImVec2(130, 32));
    ImGui::SameLine();
    bool cancel = ui::Button("Cancel##bios_dialog", ImVec2(100, 32));
    // The clicks are acted on after all three buttons are drawn, so an action cannot change the
    // state the row is drawn from.
    if (generate) d.generate(ctx);
    else if (openbios) d.use_openbios(ctx);
    else if (cancel) d.cancel(ctx);
    // The flag is read again because the action may have cleared it; if it is still set, the
    // dialog stays. The close must come before EndPopup.
    if (!(ctx->bios.*d.flag)) ImGui::CloseCurrentPopup();
    ui::EndPopup();
}

} // namespace

bool zel_system_page_visible(launcher_context *ctx) {
    return has_noun(ctx) || bios_profile(ctx) != BIOS_OTHER;
}

void zel_draw_bios_row(launcher_context *ctx, const ThemePalette *palette) {
    const char *path = bios_path(ctx);
    bool chosen = path[0] != 0;
    const char *noun = has_noun(ctx) ? ctx->bios_noun : "";
    label(palette, "BIOS");
    // With no chosen path, a verified BIOS is reported as one the automatic search found.
    const char *value = chosen ? path
                        : ctx->bios.verified ? tr("Found automatically")
                                             : tr("Not selected");
    // 120 wide, or as wide as the translated caption needs.
    const char *select = tr("Select BIOS...");
    // With frame padding 14, a caption 130 wide needs 158; one of 90 needs 118 and gets 120.
    float select_width =
        std::max(120.0f, ImGui::CalcTextSize(select).x + 2 * ImGui::GetStyle().FramePadding.x);
    value_then_button_place(palette, value, chosen, select_width);
    if (ui::Button(select, ImVec2(select_width, 34))) {
        // The picker keeps the title for the program.
        static char title[160];
        snprintf(title, sizeof title, "Select %s", noun);
        // Without a noun the title would end after "Select ", so the picker is given none.
        pick_bios(ctx, noun[0] ? title : nullptr);
    }
    char status[320];
    // A status from the BIOS flow wins; otherwise the noun is completed, as in "FDS BIOS
    // required".
    if (ctx->bios.status[0])
        snprintf(status, sizeof status, "%s", ctx->bios.status);
    else
        snprintf(status, sizeof status, "%s %s", noun, tr(ctx->bios.verified ? "OK" : "required"));
    // Verified alone is not enough: while a rejection is set the line stays in the warning colour.
    bool good = ctx->bios.verified && !ctx->bios.rejected;
    ImGui::PushTextWrapPos(0);
    ui::TextColored(colour(palette, good ? THEME_GOOD : THEME_WARNING), "%s", status);
    ImGui::PopTextWrapPos();
    // An automatically found file leaves no selection to clear.
    if (!chosen) return;
    if (ui::Button(tr("Clear"), ImVec2(0, 34))) zel_select_bios(ctx, "");
    if (ImGui::IsItemHovered()) {
        char tip[320];
        snprintf(tip, sizeof tip,
                 tr("Forget this file and look for %s automatically (beside the game, then in bios/)."),
                 noun);
        ui::SetTooltip("%s", tip);
    }
}

void zel_draw_system_page(launcher_context *ctx, const ThemePalette *palette) {
    zel_section_heading(tr("SYSTEM"));
    // The padding is pushed around whichever row is drawn, and zel_draw_bios_row measures its
    // button from it.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14, 8));
    // A host noun wins over the profile, so a gba title with one gets the host-named row.
    if (has_noun(ctx))
        zel_draw_bios_row(ctx, palette);
    else
        generic_row(ctx, palette);
    ImGui::PopStyleVar();
}

void zel_draw_bios_switch_dialog(launcher_context *ctx, const ThemePalette *palette) {
    draw_bios_dialog(ctx, palette, kSwitchDialog);
}

void zel_draw_bios_not_ready_dialog(launcher_context *ctx, const ThemePalette *palette) {
    draw_bios_dialog(ctx, palette, kNotReadyDialog);
}
