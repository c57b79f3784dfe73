// The dashboard's game card: the chosen file's verdict and details, its
// name, the browse buttons (with the built-in browser when no desktop
// picker runs), the BIOS and MSU-1 notices and the save card; beside it the
// ROM patch row of the mods page and the named game-file picker.
#include <imgui.h>
#include <stdio.h>
#include <string.h>

#include "launcher/bios_flow.h"
#include "launcher/console_profile.h"
#include "launcher/file_picker.h"
#include "launcher/game_file.h"
#include "launcher/widget_labels.h"
#include "launcher/zel_text.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"
#include "platform/imgui_compat.h"

using namespace pages;

namespace {

// The noun is optional in the context; null and empty both fall back to "ROM", so labels built
// from it never have a gap.
const char *media_noun(const launcher_context *ctx) {
    return ctx->media_noun && *ctx->media_noun ? ctx->media_noun : "ROM";
}

bool disc_mode(const launcher_context *ctx) { return zel_disc_count(ctx) > 0; }

bool accepts_sbi(const launcher_context *ctx) {
    return desc_value(ctx, &LauncherDescription::sbi_select) != nullptr;
}

// The request for the chosen slot: a disc of the set, or the game file.
FileDialogRequest game_request(launcher_context *ctx, const char *title, const char *const *patterns,
                               int count, const char *description, int slot) {
    FileDialogRequest request =
        zel_game_file_request(ctx, title, patterns, count, description, false);
    // The lambda keeps the ctx pointer and a copy of slot, so the context has to outlive the
    // dialog. A null path means nothing was picked and leaves the current game as it was.
    request.completion = [ctx, slot](const char *path) {
        if (!path) return;
        // The slot is checked against the disc count at the time the answer arrives, not when the
        // button was drawn. A slot of -1 fails the first test, so the path goes to
        // select_game_file alone.
        if (slot >= 0 && slot < zel_disc_count(ctx)) {
            zel_set_disc_path(ctx, slot, path);
            zel_select_disc(ctx, slot);
        }
        // Runs for discs too, after the slot has its path and is the selected one.
        select_game_file(ctx, path);
    };
    return request;
}

// A disc set has its own verdict drawing and returns early, so the centred status line and the
// checksum details below belong to single-file games.
void verdict_block(launcher_context *ctx, const ThemePalette *palette) {
    if (disc_mode(ctx)) {
        zel_draw_disc_verdicts(ctx, palette, ImGui::GetContentRegionAvail().x);
        return;
    }
    bool good = zel_game_verified(ctx);
    char status[64];
    zel_file_status_text(ctx, status, sizeof status);
    const char *shown = tr(status);
    // The verdict mark is counted as one font size wide, followed by the item gap and the text.
    // With 400 pixels available and a sum of 200, the row starts 100 pixels in.
    float width = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.x + ImGui::CalcTextSize(shown).x;
    float start = ImGui::GetCursorPosX();
    float offset = (ImGui::GetContentRegionAvail().x - width) * 0.5f;
    // A row wider than the card gives a negative offset; it then starts at the normal left edge
    // instead of being pushed out of the card.
    if (offset > 0) ImGui::SetCursorPosX(start + offset);
    zel_draw_verdict_mark(good, palette);
    ImGui::SameLine();
    ui::TextColored(colour(palette, good ? THEME_GOOD : THEME_WARNING), "%s", shown);

    // The details appear once identification has read the file.
    const GameFileState &game = ctx->game;
    // An empty SHA-256 text stands for "not hashed yet", which keeps half-filled checksums off the
    // card and out of the clipboard.
    if (!game.chosen || !game.sha256_text[0]) return;
    // Holds the game's own detail text when there is one, otherwise the CRC32 and the first 12
    // digits of the SHA-1 followed by a UTF-8 ellipsis. The full details are fetched separately
    // when the copy button is clicked.
    char line[160];
    if (game.detail[0])
        zel_copy(line, game.detail);
    else
        snprintf(line, sizeof line, "CRC32 %s  SHA-1 %.12s\xE2\x80\xA6", game.crc32_text, game.sha1_text);
    wrapped_text(palette, THEME_MUTED, line);
    if (ui::Button(tr("Copy details"))) {
        char details[2048];
        zel_file_details_text(ctx, details, sizeof details);
        ImGui::SetClipboardText(details);
    }
    tooltip("Copy this file's checksums and the required ROM");
}

void meta_table(launcher_context *ctx) {
    // ImGui wants EndTable only after a BeginTable that returned true, hence the early return.
    if (!ImGui::BeginTable("meta", 2)) return;
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, 76);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(tr("File"));
    ImGui::TableSetColumnIndex(1);
    ImGui::TextUnformatted(ctx->game.display_name[0] ? ctx->game.display_name : tr("(none)"));
    ImGui::EndTable();
}

// Draws the desktop picker's button, and below it a second button for the built-in browser when
// the desktop picker is absent or has failed. Both build their request through game_request, so a
// pick ends in the same completion.
void browse_buttons(launcher_context *ctx, const ThemePalette *palette) {
    const char *noun = media_noun(ctx);
    const char *const *patterns;
    int count;
    const char *description;
    zel_game_file_patterns(ctx, &patterns, &count, &description);
    const char *sbi = accepts_sbi(ctx) ? " / SBI" : "";
    // -1 means the pick is a plain game file and not a disc of a set.
    int slot = -1;
    char label[128], title[128];
    // With two or more discs the label and title name the selected disc, such as "Browse For ROM
    // 2". A single disc still passes its slot but shows no number. ImGui hides everything from
    // "##" on.
    if (zel_disc_count(ctx) >= 2) {
        slot = zel_disc_selected(ctx);
        int number = zel_disc_number(ctx, slot);
        snprintf(label, sizeof label, "%s %s %d##browse", tr("Browse For"), tr(noun), number);
        snprintf(title, sizeof title, "Select %s %d", noun, number);
    } else {
        snprintf(label, sizeof label, "%s %s%s##browse", tr("Browse For"), tr(noun), sbi);
        snprintf(title, sizeof title, "Select %s%s", noun, sbi);
        if (disc_mode(ctx)) slot = zel_disc_selected(ctx);
    }
    if (ui::Button(label, ImVec2(-1, 0)))
        zel_run_file_dialog(ctx, game_request(ctx, title, patterns, count, description, slot));

    // Both conditions are needed: a picker can be installed and still have failed to run, and then
    // the built-in browser must be offered.
    if (!zel_desktop_picker_failed() && zel_desktop_picker_available()) return;
    wrapped(palette, THEME_MUTED,
            zel_desktop_picker_failed() ? "The desktop file picker could not run."
                                        : "No desktop file picker (zenity/kdialog) found.");
    snprintf(label, sizeof label, "%s %s (built-in)##builtin", tr("Browse For"), tr(noun));
    if (ui::Button(label, ImVec2(-1, 0))) {
        snprintf(title, sizeof title, "Select %s", noun);
        builtin_picker_open(ctx, game_request(ctx, title, patterns, count, description, slot));
    }
}

// Draws nothing unless the console names a BIOS and that BIOS is missing. The hint from the
// description is optional.
void bios_notice(launcher_context *ctx, const ThemePalette *palette) {
    const char *bios = ctx->bios_noun;
    if (!bios || !*bios || !zel_bios_missing(ctx)) return;
    char text[128];
    snprintf(text, sizeof text, "%s %s", tr(bios), tr("required"));
    ui::TextColored(colour(palette, THEME_WARNING), "%s", text);
    const char *hint = desc_value(ctx, &LauncherDescription::bios_hint);
    if (hint && *hint) wrapped(palette, THEME_MUTED, hint);
    muted(palette, "Select it in Settings > System.");
}

void msu1_offer(launcher_context *ctx, const ThemePalette *palette) {
    // msu1_handled ends the offer, so the block stops being drawn once the player's answer has
    // been recorded.
    if (!ctx->game.msu1_offer || ctx->game.msu1_handled) return;
    if (imgui_compat::BeginAutoHeightChild("msu1_patch_block")) {
        role_text(palette, THEME_ACCENT, "MSU-1 patch available");
        const char *text = desc_value(ctx, &LauncherDescription::msu1_patch_text);
        wrapped(palette, THEME_TEXT,
                text && *text ? text
                              : "An MSU-1 patch exists for this game. Patch a copy beside your ROM "
                                "(the original is never modified)?");
        if (ui::Button(tr("Patch ROM"))) write_msu1_patched_rom(ctx);
        ImGui::SameLine();
        if (ui::Button(tr("Skip (Play Unpatched)"))) zel_msu1_patch_skip(ctx);
    }
    // The End call stands outside the if, following ImGui's rule for child windows: it is due even
    // when Begin returned false.
    imgui_compat::EndAutoHeightChild("msu1_patch_block");
}

// A game qualifies through a password, given by a positive offset or by a text path, or through a
// battery save path. Empty paths count as not given, and without a description there is no card.
bool offers_save_card(const launcher_context *ctx) {
    const LauncherDescription *d = ctx->desc;
    if (!d) return false;
    bool password = (d->password_offset > 0 || (d->password_text_path && *d->password_text_path));
    return password || (d->battery_save_path && *d->battery_save_path);
}

void game_card(launcher_context *ctx, const ThemePalette *palette) {
    verdict_block(ctx, palette);
    meta_table(ctx);
    browse_buttons(ctx, palette);
    bios_notice(ctx, palette);
    if (ctx->game.error[0]) wrapped(palette, THEME_MUTED, ctx->game.error);
    if (ctx->game.patch_message[0]) wrapped(palette, THEME_MUTED, ctx->game.patch_message);
    msu1_offer(ctx, palette);
    const LauncherPageHooks *hooks = launcher_page_hooks();
    // The card itself is drawn by a hook, so a game that offers saves still shows nothing here
    // until a save_card hook is set.
    if (offers_save_card(ctx) && hooks->save_card) hooks->save_card(ctx, palette);
}

} // namespace

void zel_draw_game_page(launcher_context *ctx, const ThemePalette *palette, bool borderless) {
    if (!ctx) return;
    // `borderless` is inverted because the last argument asks for a border.
    if (imgui_compat::BeginAutoHeightChild("game", 0, !borderless)) game_card(ctx, palette);
    imgui_compat::EndAutoHeightChild("game");
}

void zel_draw_rom_patch_row(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx) return;
    zel_section_heading("ROM PATCH");
    // The checkbox works on a local copy. The setting changes through zel_rom_patch_toggle, and
    // the next frame reads the copy again from the configuration.
    bool on = ctx->cfg.rom_patch_enabled != 0;
    if (ui::Checkbox(tr("Enable ROM patch"), &on)) zel_rom_patch_toggle(ctx);
    const char *patch = ctx->cfg.rom_patch_path;
    float gap = ImGui::GetStyle().ItemSpacing.x;
    // Room kept for the two buttons: both texts, two frame paddings per button and the two gaps
    // before them. With texts of 60 and 40, padding 4 and gap 8 that is 60 + 40 + 16 + 16 = 132,
    // and the patch name gets the rest.
    float buttons = ImGui::CalcTextSize(tr("Browse...")).x + ImGui::CalcTextSize(tr("Clear")).x +
                    4 * ImGui::GetStyle().FramePadding.x + 2 * gap;
    char fitted[320];
    ImGui::AlignTextToFramePadding();
    if (patch[0])
        ImGui::TextUnformatted(zel_fit_text_left(zel_file_name_part(patch),
                                                 ImGui::GetContentRegionAvail().x - buttons, fitted,
                                                 sizeof fitted));
    else
        muted(palette, "No patch selected");
    ImGui::SameLine();
    if (ui::Button(with_id("Browse...", "patch").text))
        zel_pick_file(ctx, "Select ROM patch", {"*.ips", "*.ips32", "*.bps"}, "ROM patches",
                      [ctx](const char *path) {
                          // A null path leaves the current patch selected.
                          if (path) zel_rom_patch_select(ctx, path);
                      });
    ImGui::SameLine();
    if (ui::Button(with_id("Clear", "patch").text)) zel_rom_patch_clear(ctx);
}

// The context's own patterns win; the console profile fills in only when the context has none.
// Without a profile the result may have a count of 0. `description` may be null, but `patterns`
// and `count` must point to storage.
void zel_game_file_patterns(const launcher_context *ctx, const char *const **patterns, int *count,
                            const char **description) {
    const char *unused;
    if (!description) description = &unused;
    *patterns = ctx->content_patterns;
    *count = ctx->content_pattern_count;
    *description = ctx->content_description;
    if (*count > 0 || !ctx->profile) return;
    *patterns = ctx->profile->file_patterns;
    *count = ctx->profile->file_pattern_count;
    *description = ctx->profile->file_description;
}

// Lets other pages start the same pick with their own noun and patterns. `slot` is a disc slot, or
// -1 for the game file; the completion in game_request sorts them out.
void zel_pick_named_game_file(launcher_context *ctx, const char *noun,
                              const char *const *patterns, int count, int slot) {
    if (!ctx) return;
    char title[128];
    snprintf(title, sizeof title, "Select %s", noun && *noun ? noun : media_noun(ctx));
    zel_run_file_dialog(ctx, game_request(ctx, title, patterns, count, nullptr, slot));
}

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 characters pass through
// untouched.
std::string zel_to_lower_string(const std::string &text) {
    std::string lower = text;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return lower;
}
