// The first-run set-up wizard: a full-window modal over the launcher while
// the context's set-up state asks for it, with its toolchain, BIOS, game (or
// disc set) and generate steps and the footer that continues or quits; the
// disc locator of a multi-disc set; and the progress overlay while a job of
// the build pipeline runs. The readiness tests, job starters and remembered
// paths are the core's set-up model (bios_flow.h, prepare_job.h); the job
// itself runs on the prepare worker, polled here once a frame.
#include <imgui.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "launcher/bios_flow.h"
#include "launcher/console_profile.h"
#include "launcher/file_picker.h"
#include "launcher/game_file.h"
#include "launcher/prepare_job.h"
#include "launcher/widget_labels.h"
#include "launcher_pages/file_url.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"
#include "platform/imgui_compat.h"

using namespace pages;

namespace {

// Both addresses stay empty until launcher_pages_set_setup_addresses is called; with an empty one
// the link is not drawn and its button is greyed.
std::string g_toolchain_releases; // the pellvor-toolchains release page
std::string g_dump_tool;          // the redumper page
// Kept between frames because the button reports its click in one frame only; the text then stays
// beside the button until the next click replaces it.
std::string g_locator_report;     // what "Find other discs" found

// These are compared with the result of zel_console_family, so the numbers must stay equal to the
// ones it returns.
enum { FAMILY_DISC = 1, FAMILY_GBA = 2, FAMILY_SNES = 3 };

const char *title_of(const launcher_context *ctx) {
    return ctx->title && ctx->title[0] ? ctx->title : "this game";
}
const char *noun_of(const launcher_context *ctx) {
    return ctx->media_noun && ctx->media_noun[0] ? ctx->media_noun : "ROM";
}
int family(const launcher_context *ctx) { return zel_console_family(ctx->console_name); }
bool disc_profile(const launcher_context *ctx) { return ctx->profile && ctx->profile->uses_discs; }
bool busy(const launcher_context *ctx) { return ctx->job.busy != 0; }
// True when the host names its own BIOS; bios_step then leaves out the OpenBIOS button and shows
// "Not selected" for an empty path.
bool has_noun(const launcher_context *ctx) { return ctx->bios_noun && ctx->bios_noun[0]; }
// A pipeline host that needs no set-up build: its build already exists.
bool build_generated(const launcher_context *ctx) {
    return ctx->build_pipeline && !ctx->jobs.setup_needed;
}

// The toolchain step stands until it is done, while the tools are missing
// or an update is offered and not declined.
bool toolchain_step_shown(const launcher_context *ctx) {
    const SetupState &s = ctx->setup;
    if (!ctx->jobs.toolchain_step_needed || s.toolchain_step_done) return false;
    // Missing tools show the step whatever keep_current says. With tools installed, update_offered
    // 1 and keep_current 0 shows it, and keep_current 1 hides it.
    return !s.toolchain_ready || (s.update_offered && !s.keep_current);
}

// Formats with a single %s may leave out b: printf ignores surplus arguments. Text longer than
// size is cut, and still terminated.
void format_text(char *out, size_t size, const char *format, const char *a, const char *b = "") {
    // Our own fixed formats only: at most two %s.
    snprintf(out, size, format, a, b);
}

// An address as a link: only web pages open; the address is the tooltip.
void address_link(const ThemePalette *palette, const std::string &address) {
    if (address.empty()) return;
    if (imgui_compat::TextLink(address.c_str(), colour(palette, THEME_ACCENT)))
        zel_open_url(address.c_str());
    if (ImGui::IsItemHovered()) ui::SetTooltip("%s", address.c_str());
}

// Unlike address_link, which draws nothing for an empty address, this keeps the button in place
// but greyed, so the layout does not change.
void open_button(const char *label, const std::string &address) {
    ImGui::BeginDisabled(address.empty());
    if (ui::Button(label)) zel_open_url(address.c_str());
    ImGui::EndDisabled();
}

void toolchain_step(launcher_context *ctx, const ThemePalette *palette) {
    SetupState &s = ctx->setup;
    // One step serves two situations: a first install, and an update of tools that already work.
    // This flag picks the texts and adds the skip button.
    bool older = s.toolchain_ready && s.update_offered;
    zel_section_heading(tr(older ? "Toolchain update" : "Build tools"));
    char text[512];
    format_text(text, sizeof text,
                older ? "%s found a newer portable cmake/clang pack. Update now (recommended), keep "
                        "your current install for this session, or install from an offline zip."
                      : "%s builds game sources on your machine. Install the portable cmake/clang "
                        "pack (cmake-clang-v1), or provide a matching zip for offline setup.",
                title_of(ctx));
    wrapped_text(palette, THEME_TEXT, text);
    ImGui::Spacing();
    ImGui::TextUnformatted("1. Portable toolchain");
    // The state keeps an int and the checkbox needs a bool, so a copy is edited and written back
    // only on a click.
    bool download = s.download_mode != 0;
    if (ui::Checkbox("Automatic download##tc", &download)) s.download_mode = download ? 1 : 0;
    wrapped_text(palette, THEME_MUTED,
                 "Automatic download pulls the latest cmake-clang-v1 release and caches it for reuse "
                 "across titles (no per-game version pin). Uncheck to browse a local zip instead (for "
                 "offline machines, grab a release asset from the repo below).");
    ImGui::Text("Installed: %s   Latest: %s", s.installed_version[0] ? s.installed_version : "--",
                s.latest_version[0] ? s.latest_version : "--");
    muted(palette, "Source / manual download:");
    address_link(palette, g_toolchain_releases);
    open_button("Open pellvor-toolchains releases", g_toolchain_releases);
    if (!s.download_mode) {
        zel_row_label("Toolchain zip", palette, 0);
        if (s.toolchain_zip[0])
            ImGui::TextUnformatted(zel_file_name_part(s.toolchain_zip));
        else
            ui::TextColored(colour(palette, THEME_WARNING), "%s", "(none selected)  Needed");
        ImGui::SameLine();
        // The callback holds the ctx pointer itself, so the context must outlive the file dialog.
        // A null path changes nothing, so an earlier pick stays.
        if (ui::Button("Browse zip\xe2\x80\xa6##tc"))
            zel_pick_file(ctx, "Select cmake-clang-v1 toolchain zip", {"*.zip"},
                          "Toolchain zip archives", [ctx](const char *path) {
                              if (path) zel_setup_set_toolchain_zip(ctx, path);
                          });
        wrapped_text(palette, THEME_MUTED,
                     "Pick a cmake-clang-v1 zip downloaded from the pellvor-toolchains releases.");
    }
    // Asked after the checkbox and the zip picker have been handled, so that a change of mode in
    // this frame already decides whether the button below is enabled.
    bool ready = zel_setup_toolchain_ready(ctx);
    if (s.download_mode) {
        if (ui::Button(older ? "Download toolchain update##tc" : "Download latest portable toolchain##tc"))
            zel_start_toolchain_job(ctx);
        ImGui::SameLine();
    }
    ImGui::BeginDisabled(!ready);
    // Starts the same job as the download button above. In zip mode this is the only button that
    // starts it, and it stays greyed until zel_setup_toolchain_ready agrees.
    if (ui::Button(older ? "Update##tc_next" : "Next##tc_next")) zel_start_toolchain_job(ctx);
    ImGui::EndDisabled();
    if (!ready) {
        ImGui::SameLine();
        ui::TextColored(colour(palette, THEME_WARNING), "%s",
                        "Enable automatic download or select a toolchain zip");
    }
    if (older) {
        ImGui::SameLine();
        if (ui::Button("Skip for now##tc_skip")) zel_setup_toolchain_skip(ctx);
        tooltip("Keep the installed toolchain for this session.");
    }
    // While this step is shown it displays the job's error itself; zel_draw_setup_wizard leaves
    // the error out in that case, so it does not appear twice.
    if (ctx->job.error[0]) wrapped_text(palette, THEME_WARNING, ctx->job.error);
    ImGui::Separator();
}

void heading_step(launcher_context *ctx, const ThemePalette *palette) {
    const char *title = title_of(ctx), *noun = noun_of(ctx);
    char heading[160], text[512];
    const bool generated = build_generated(ctx);
    const bool bios = ctx->needs_bios;
    // With the noun "ROM" this gives "Confirm BIOS and ROM" when a BIOS is needed and "Confirm
    // ROM" otherwise. An existing build is tested first, so it takes this heading even if the BIOS
    // would call for a rebuild.
    if (generated)
        format_text(heading, sizeof heading, bios ? "Confirm BIOS and %s" : "Confirm %s", noun);
    else if (zel_setup_bios_needs_build(ctx))
        snprintf(heading, sizeof heading, "Rebuild required for this BIOS");
    else
        snprintf(heading, sizeof heading, "Setup required");

    const int fam = family(ctx);
    // The first matching case wins, so the order matters: the three cases for an existing build
    // come before the rest, and the more specific cases before the general ones. A disc game that
    // needs a BIOS and has no build yet skips the disc case and ends in the general BIOS text.
    if (generated && disc_profile(ctx) && bios)
        snprintf(text, sizeof text, "%s",
                 "This build is already ready. Confirm a PlayStation BIOS (or OpenBIOS) and a .cue "
                 "with its .bin tracks below \xe2\x80\x94 previous picks were cleared from "
                 "settings.");
    else if (generated && bios)
        format_text(text, sizeof text,
                    "This build is already ready. Confirm a BIOS image and a playable %s below "
                    "\xe2\x80\x94 previous picks were cleared from settings.",
                    noun);
    else if (generated)
        format_text(text, sizeof text,
                    "This build is already ready. Confirm a playable %s below \xe2\x80\x94 the "
                    "previous pick was cleared from settings.",
                    noun);
    else if (disc_profile(ctx) && !bios)
        format_text(text, sizeof text, "%s needs a %s to launch. You must legally own the dumps.",
                    title, noun);
    else if (bios && fam == FAMILY_GBA)
        format_text(text, sizeof text,
                    "%s needs a Game Boy Advance BIOS dump and a playable %s before you can launch. "
                    "Pick both below (you must legally own these dumps).",
                    title, noun);
    else if (bios)
        format_text(text, sizeof text,
                    "%s needs a BIOS image and a playable %s before you can launch. Pick both below "
                    "(you must legally own these dumps).",
                    title, noun);
    else if (fam == FAMILY_SNES)
        format_text(text, sizeof text,
                    "%s needs a playable Super Nintendo %s before you can launch. Pick your file "
                    "below (you must legally own this dump).",
                    title, noun);
    else
        format_text(text, sizeof text,
                    "%s needs a playable %s before you can launch. Pick your file below (you must "
                    "legally own this dump).",
                    title, noun);
    zel_section_heading(heading);
    wrapped_text(palette, THEME_TEXT, text);
    ImGui::Spacing();
}

void bios_step(launcher_context *ctx, const ThemePalette *palette) {
    const int fam = family(ctx);
    // These are the texts for a console of neither family below; the two branches replace all
    // three together.
    const char *label = "1. BIOS", *help = "Browse for a BIOS image required by this console.",
               *picker = "Select BIOS file";
    if (fam == FAMILY_GBA) {
        label = "1. GBA BIOS (required)";
        help = "Browse for your gba_bios.bin dump (16 KB, SHA-1 300c20df\xe2\x80\xa6 \xe2\x80\x94 "
               "dumped from a Game Boy Advance). Setup packages do not ship a redistributable GBA "
               "BIOS.";
        picker = "Select GBA BIOS (gba_bios.bin)";
    } else if (fam == FAMILY_DISC) {
        label = "1. PlayStation BIOS (optional)";
        help = "Optional \xe2\x80\x94 OpenBIOS is used unless you browse for a retail dump (exactly "
               "512 KB).";
        picker = "Select PlayStation BIOS (SCPH1001.BIN)";
    }
    ImGui::TextUnformatted(label);
    wrapped_text(palette, THEME_MUTED, help);
    const char *path = ctx->cfg.bios_path;
    ui::TextColored(colour(palette, path[0] ? THEME_TEXT : THEME_MUTED), "%s",
                    path[0] ? path : has_noun(ctx) ? "Not selected" : "OpenBIOS");
    if (ui::Button("Browse BIOS##setup")) zel_pick_bios_file(ctx, picker, false);
    // The host-named BIOS and the GBA's have no open replacement.
    if (fam != FAMILY_GBA && !has_noun(ctx)) {
        ImGui::SameLine();
        ImGui::BeginDisabled(!path[0]);
        if (ui::Button("Use OpenBIOS##setup")) zel_select_bios(ctx, "");
        ImGui::EndDisabled();
        // Shown for the disabled button too, because the second text is needed exactly when the
        // button is greyed. It must follow the button directly, as it refers to the last item
        // drawn.
        tooltip_always(path[0] ? "Switch to bundled OpenBIOS (no rebuild)."
                               : "OpenBIOS is already selected.");
    }
    // The good colour needs both a verified BIOS and no rejection; a status in any other state is
    // drawn as a warning.
    if (ctx->bios.status[0])
        wrapped_text(palette, ctx->bios.verified && !ctx->bios.rejected ? THEME_GOOD : THEME_WARNING,
                     ctx->bios.status);
    // The prepare block appears only once a BIOS file is picked. Its button starts the same
    // generate job as the later steps and is greyed while a job runs.
    if (zel_bios_prepare_available(ctx) && path[0]) {
        ImGui::TextUnformatted(zel_bios_prepare_title(ctx));
        wrapped_text(palette, THEME_MUTED, zel_bios_prepare_hint(ctx));
        char button[160];
        snprintf(button, sizeof button, "%s##setup_bios_prepare", zel_bios_prepare_button_label(ctx));
        ImGui::BeginDisabled(busy(ctx));
        if (ui::Button(button)) zel_start_generate(ctx);
        ImGui::EndDisabled();
    }
    ImGui::Spacing();
}

// disc_request passes the length of this list as a plain 6, so adding or removing a pattern means
// changing that number and the description below as well.
const char *const kDiscPatterns[] = {"*.cue", "*.bin", "*.img", "*.iso", "*.car", "*.chd"};
const char kDiscDescription[] = "Disc image (.cue .bin .img .iso .car .chd)";

// Builds the dialog for one disc of a set (slot 0 and up) or for the single game image (slot -1).
// For -1 the request keeps what zel_game_file_request put in it; for a slot the completion is
// replaced.
FileDialogRequest disc_request(launcher_context *ctx, int slot) {
    char title[160];
    snprintf(title, sizeof title, "Select %s (.cue/.bin/.car/.chd)",
             slot >= 0 ? zel_disc_label(ctx, slot) : noun_of(ctx));
    FileDialogRequest request =
        zel_game_file_request(ctx, title, kDiscPatterns, 6, kDiscDescription, false);
    if (slot < 0) return request;
    // The slot is captured by value, because the row loop that asked for the dialog has moved on
    // when the pick arrives. The path is stored first and the disc selected second, so the
    // selection finds the new path.
    request.completion = [ctx, slot](const char *path) {
        if (!path) return;
        zel_set_disc_path(ctx, slot, path);
        zel_select_disc(ctx, slot);
    };
    return request;
}

void dump_note(launcher_context *ctx, const ThemePalette *palette) {
    wrapped_text(palette, THEME_MUTED,
                 "Accepted dumps: a .cue with its .bin tracks, a .chd, or an official re-release "
                 "image. Dump your own disc with redumper.");
    open_button("Open redumper", g_dump_tool);
    const char *path = ctx->game.path;
    const char *dot = strrchr(path, '.');
    // The extension is taken from the last dot and compared without regard to case, so
    // "Game.v1.BIN" counts as a track image and "game.cue" does not. Without a chosen game, or
    // without a dot, there is no warning.
    if (ctx->game.chosen && dot && (strcasecmp(dot, ".bin") == 0 || strcasecmp(dot, ".img") == 0)) {
        char text[768];
        format_text(text, sizeof text,
                    "You picked a track image (%s). Prefer the matching .cue in the same folder so "
                    "multitrack discs are handled correctly.",
                    zel_file_name_part(path));
        wrapped_text(palette, THEME_WARNING, text);
    }
}

void game_step(launcher_context *ctx, const ThemePalette *palette, int number) {
    const char *noun = noun_of(ctx);
    char step[160];
    // A set of two or more discs gets one row for each disc. Otherwise a single line with one
    // browse button is enough.
    if (zel_disc_count(ctx) > 1) {
        snprintf(step, sizeof step, "%d. Disc images (%d)", number, zel_disc_count(ctx));
        ImGui::TextUnformatted(step);
        zel_draw_setup_discs(ctx, palette);
    } else {
        // Both formats take the number and then the noun, so the arguments fit either one: step 2
        // with the noun "ROM" reads "2. ROM", or "2. ROM image" for a disc profile.
        snprintf(step, sizeof step, disc_profile(ctx) ? "%d. %s image" : "%d. %s", number, noun);
        ImGui::TextUnformatted(step);
        ui::TextColored(colour(palette, ctx->game.chosen ? THEME_TEXT : THEME_MUTED), "%s",
                        ctx->game.chosen ? ctx->game.display_name : "(none)");
        const int fam = family(ctx);
        wrapped_text(palette, THEME_MUTED,
                     fam == FAMILY_GBA    ? "Select your verified Game Boy Advance ROM (.gba)."
                     : fam == FAMILY_SNES ? "Select your Super Nintendo ROM (.sfc / .smc)."
                                          : "Select your game ROM file.");
        char button[160];
        snprintf(button, sizeof button, "Browse %s##setup", noun);
        if (ui::Button(button)) {
            if (disc_profile(ctx)) {
                // Slot -1 asks for the game image as a whole instead of one disc of a set.
                zel_run_file_dialog(ctx, disc_request(ctx, -1));
            } else {
                // Consoles without discs take their file patterns from the core, which fills in
                // the list and its length; the fixed disc patterns above are not used for them.
                const char *const *patterns = nullptr;
                int count = 0;
                zel_game_file_patterns(ctx, &patterns, &count, nullptr);
                zel_pick_named_game_file(ctx, noun, patterns, count, -1);
            }
        }
    }
    if (disc_profile(ctx)) {
        dump_note(ctx, palette);
        zel_draw_disc_verdicts(ctx, palette, ImGui::GetContentRegionAvail().x);
    }
    ImGui::Spacing();
}

// Draws two steps, number and number + 1. After a BIOS step and a game step, they are 3 and 4.
void generate_steps(launcher_context *ctx, const ThemePalette *palette, int number) {
    char step[96];
    snprintf(step, sizeof step, "%d. Generate from disc", number);
    ImGui::TextUnformatted(step);
    wrapped_text(palette, THEME_MUTED,
                 "Uses the selected disc image (.cue + track .bin files, or a single-file .bin/.car) "
                 "with the local SDK, then verifies digests against the game identity. Always point "
                 "Generate at the .cue when one exists.");
    // Null means that generating is possible. Otherwise the same string both greys the button and
    // is shown below it. A running job greys the button too, but adds no text here.
    const char *reason = zel_generate_unavailable_reason(ctx);
    ImGui::BeginDisabled(reason != nullptr || busy(ctx));
    if (ui::Button("Generate & rebuild\xe2\x80\xa6##setup")) zel_start_generate(ctx);
    ImGui::EndDisabled();
    if (reason) wrapped_text(palette, THEME_WARNING, reason);

    snprintf(step, sizeof step, "%d. Convert raw dump (optional)", number + 1);
    ImGui::TextUnformatted(step);
    wrapped_text(palette, THEME_MUTED,
                 "If your disc image is a raw dump that this game cannot boot directly, convert it "
                 "here. Output is written next to the game.");
    ImGui::BeginDisabled(busy(ctx));
    // This button and "Prepare disc" start the same job with the picked path and differ in the
    // file types they offer: raw dumps here, .cue, .bin and .car there. One disabled block covers
    // both while a job runs.
    if (ui::Button("Convert raw dump\xe2\x80\xa6##setup"))
        zel_pick_file(ctx, "Select raw disc dump to convert", {"*.bin", "*.img", "*.iso"}, "Disc dump",
                      [ctx](const char *path) {
                          if (path) zel_start_disc_prepare_job(ctx, path);
                      });
    ImGui::SameLine();
    if (ui::Button("Prepare disc\xe2\x80\xa6##setup"))
        zel_pick_file(ctx, "Select disc (.cue/.bin/.car)", {"*.cue", "*.bin", "*.car"},
                      "PlayStation disc (.cue/.bin/.car)", [ctx](const char *path) {
                          if (path) zel_start_disc_prepare_job(ctx, path);
                      });
    ImGui::EndDisabled();
    ImGui::Spacing();
}

void footer(launcher_context *ctx, const ThemePalette *palette) {
    ImGui::Separator();
    const bool rebuild = zel_setup_bios_needs_build(ctx);
    if (rebuild) {
        // Without a saved previous BIOS the condition ends early and the button is not drawn at
        // all, as there would be nothing to go back to.
        if (ctx->bios.previous_saved && ui::Button("Back##setup_footer")) zel_bios_switch_revert(ctx);
        ImGui::SameLine();
        const char *reason = zel_generate_unavailable_reason(ctx);
        ImGui::BeginDisabled(reason != nullptr);
        if (ui::Button("Generate & rebuild##setup_footer")) zel_start_generate(ctx);
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ui::Button("Use OpenBIOS##setup_footer")) zel_select_bios(ctx, "");
        tooltip("Play now with the bundled OpenBIOS (no rebuild).");
        ImGui::SameLine();
    }
    // Asked after the rebuild buttons have been handled, so their effect on the context is taken
    // into account in the same frame.
    bool can = zel_setup_can_continue(ctx);
    ImGui::BeginDisabled(!can);
    if (ui::Button("Continue to launcher##setup_footer")) zel_setup_finish(ctx);
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ui::Button("Quit##setup_footer")) {
        // Only the state is changed here. zel_draw_setup_wizard sees wizard_open at 0 at the end
        // of the frame and closes the popup, and the action tells the launcher to quit.
        ctx->action = ZEL_ACTION_QUIT;
        ctx->setup.wizard_open = 0;
    }
    if (can) return;
    char reason[160];
    zel_setup_blocked_reason(ctx, reason, sizeof reason);
    wrapped_text(palette, THEME_WARNING, reason);
}

} // namespace

// The strings are copied, so the caller's buffers may go away afterwards. Null counts as no
// address, which hides the link and greys the button.
void launcher_pages_set_setup_addresses(const char *toolchain_releases, const char *dump_tool) {
    g_toolchain_releases = toolchain_releases ? toolchain_releases : "";
    g_dump_tool = dump_tool ? dump_tool : "";
}

// Names the first thing that keeps the wizard from continuing, in the order of the tests: a
// running job hides a missing BIOS, and a missing BIOS check hides a missing game. It does not
// test whether anything blocks at all, so call it only after zel_setup_can_continue has said no;
// otherwise the last text comes out regardless.
void zel_setup_blocked_reason(const launcher_context *ctx, char *out, size_t size) {
    const char *noun = noun_of(ctx);
    if (busy(ctx))
        snprintf(out, size, "Wait for the current job to finish");
    else if (zel_setup_bios_needs_build(ctx) && ctx->jobs.bios_prepare)
        snprintf(out, size, "Prepare this BIOS first, or switch to OpenBIOS");
    else if (zel_setup_bios_needs_build(ctx))
        snprintf(out, size, "Generate & rebuild with this BIOS first, or switch to OpenBIOS");
    else if (ctx->needs_bios && !ctx->bios.verified)
        snprintf(out, size, "BIOS check required");
    else if (disc_profile(ctx) && ctx->game.chosen && !zel_disc_verdict_accepted(ctx))
        snprintf(out, size, "Disc mount / track layout not accepted");
    else if (!ctx->game.chosen || !ctx->game.path[0])
        snprintf(out, size, "Select a %s first", noun);
    else
        snprintf(out, size, "Select a verified %s first", noun);
}

void zel_draw_setup_wizard(launcher_context *ctx, const ThemePalette *palette) {
    // Drawn every frame: the job runs on past the wizard (a started build
    // closes it), and its overlay stands over the launcher until it ends.
    poll_prepare_job(ctx);
    // With the wizard closed the progress dialog is drawn from here, on its own; with it open, the
    // call further down draws it inside the wizard's popup.
    if (!ctx->setup.wizard_open) {
        zel_draw_setup_progress(ctx, palette);
        return;
    }
    const char *name = "First-run setup";
    // BeginPopupModal draws only a popup that has been opened, and opening it again every frame
    // would restart it, hence the test.
    if (!ImGui::IsPopupOpen(name)) ImGui::OpenPopup(name);
    const ImGuiViewport *viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    // When this returns false no popup was begun, so EndPopup must not be called on that path.
    if (!ImGui::BeginPopupModal(name, nullptr,
                                ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings))
        return;
    if (toolchain_step_shown(ctx)) toolchain_step(ctx, palette);
    heading_step(ctx, palette);
    // The steps are numbered as they are drawn: with a BIOS step the game is 2 and generating
    // starts at 3; without one the game is 1 and generating starts at 2.
    int number = 1;
    if (ctx->needs_bios) {
        bios_step(ctx, palette);
        number = 2;
    }
    game_step(ctx, palette, number);
    if (zel_setup_offers_generate(ctx)) generate_steps(ctx, palette, number + 1);
    // The toolchain step shows the error itself, so it is left out here while that step stands.
    // The status is drawn only when no job runs, since during a job the progress dialog carries
    // it.
    if (ctx->job.error[0] && !toolchain_step_shown(ctx))
        wrapped_text(palette, THEME_WARNING, ctx->job.error);
    else if (ctx->job.status[0] && !busy(ctx))
        wrapped_text(palette, THEME_MUTED, ctx->job.status);
    footer(ctx, palette);
    // Called before EndPopup so that the progress dialog is stacked on the wizard. ImGui closes
    // other popups of the same level when a new one opens, so from outside it would replace the
    // wizard.
    zel_draw_setup_progress(ctx, palette);
    // A button in this frame may have cleared wizard_open. CloseCurrentPopup works only between
    // begin and end, so it has to come before EndPopup.
    if (!ctx->setup.wizard_open) ImGui::CloseCurrentPopup();
    ui::EndPopup();
}

void zel_draw_setup_discs(launcher_context *ctx, const ThemePalette *palette) {
    const int count = zel_disc_count(ctx);
    if (count <= 0) return;
    char line[96];
    snprintf(line, sizeof line, "%d of %d located", zel_discs_located(ctx), count);
    ImGui::TextUnformatted(line);
    if (count > 1) {
        ImGui::SameLine();
        muted(palette, "- all discs are required.");
    }
    if (imgui_compat::BeginAutoHeightChild("##setup_discs")) {
        for (int n = 0; n < count; n++) {
            // The Browse buttons of all rows have the same label; the row number on the id stack
            // keeps their ids apart.
            ImGui::PushID(n);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(zel_disc_label(ctx, n));
            ImGui::SameLine(120);
            // Leaves 100 pixels for the button of 90 and a gap. With 400 available the path gets
            // 300; with 120 it would get 20, so the minimum of 50 below applies.
            float room = ImGui::GetContentRegionAvail().x - 100;
            if (zel_disc_present(ctx, n)) {
                char fitted[192];
                zel_fit_text_left(zel_disc_path(ctx, n), room > 50 ? room : 50, fitted, sizeof fitted);
                ImGui::TextUnformatted(fitted);
            } else {
                muted(palette, "(not selected)");
                if (ImGui::IsItemHovered())
                    ui::SetTooltip("Look for a file named:\n%s", zel_disc_default_name(ctx, n));
            }
            ImGui::SameLine();
            // The width must equal that of the button below, or its right edge misses the end of
            // the row.
            to_right_edge(90);
            if (ui::Button(tr("Browse"), ImVec2(90, 0))) zel_run_file_dialog(ctx, disc_request(ctx, n));
            ImGui::PopID();
        }
    }
    // Stands outside the if because the child has to be ended whether or not its content was
    // drawn, as with ImGui's own BeginChild and EndChild.
    imgui_compat::EndAutoHeightChild("##setup_discs");
    if (ui::Button("Find other discs")) {
        char report[160];
        // The search looks next to a disc that is already located, so with none there is no place
        // to start and the player is told to pick one first.
        if (zel_discs_located(ctx) == 0)
            snprintf(report, sizeof report, "Pick one disc first, then this looks for the rest.");
        else if (int found = zel_find_sibling_discs(ctx); found > 0)
            snprintf(report, sizeof report, "Located %d more disc image(s).", found);
        else
            snprintf(report, sizeof report,
                     "No sibling disc images found next to the one you picked -- browse for them.");
        g_locator_report = report;
    }
    if (!g_locator_report.empty()) {
        ImGui::SameLine();
        muted(palette, g_locator_report.c_str());
    }
}

void zel_draw_setup_progress(launcher_context *ctx, const ThemePalette *palette) {
    const char *name = "Setup progress";
    if (!busy(ctx)) {
        // The job has ended but its popup may still be open. It can only be closed from inside, so
        // it is begun once more, closed and ended; in later idle frames the first test fails and
        // nothing is drawn.
        if (ImGui::IsPopupOpen(name) && ImGui::BeginPopupModal(name)) {
            ImGui::CloseCurrentPopup();
            ui::EndPopup();
        }
        return;
    }
    if (!ImGui::IsPopupOpen(name)) {
        ImGui::OpenPopup(name);
        // The position is the centre of the main viewport, and the pivot of 0.5 places the middle
        // of the dialog there. It applies only when the dialog appears.
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing,
                                ImVec2(0.5f, 0.5f));
    }
    // A height of 0 lets the dialog fit its content; the width stays at 520, so a long status
    // cannot stretch it and is cut below.
    ImGui::SetNextWindowSize(ImVec2(520, 0));
    if (!ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove))
        return;
    char text[256];
    format_text(text, sizeof text, "Please wait \xe2\x80\x94 %s is working. Do not close this window.",
                title_of(ctx));
    wrapped_text(palette, THEME_TEXT, text);
    // The job's text on one line, cut with "…" to the dialog's width.
    const char *status = ctx->job.status;
    float width = ImGui::GetContentRegionAvail().x;
    // The four extra bytes hold the three bytes of the ellipsis in UTF-8 and the terminator.
    char shown[ZEL_STATUS_CHARS + 4];
    snprintf(shown, sizeof shown, "%s", status);
    // Each round cuts the original status again, one byte shorter, so ellipses do not pile up.
    // "Working" is tried whole, then with 6 bytes and the ellipsis, then 5, until it fits or one
    // byte is left. An empty status starts at -1 and skips the loop.
    for (int n = (int)strlen(status) - 1; n > 0 && ImGui::CalcTextSize(shown).x > width; n--)
        snprintf(shown, sizeof shown, "%.*s\xe2\x80\xa6", n, status);
    ui::TextColored(colour(palette, THEME_MUTED), "%s", shown);
    // A negative progress means that the job cannot tell how far it is, so a bar without a value
    // is drawn. Otherwise the value is a fraction, with 1 as a full bar.
    if (ctx->job.progress >= 0)
        ImGui::ProgressBar(ctx->job.progress, ImVec2(-1, 0));
    else
        imgui_compat::IndeterminateProgressBar(ImVec2(-1, 0));
    ImGui::TextUnformatted("Working\xe2\x80\xa6");
    ImGui::PushStyleColor(ImGuiCol_Text, colour(palette, THEME_WARNING));
    ImGui::TextUnformatted("WARNING");
    ImGui::SameLine();
    ImGui::TextUnformatted("Do not close");
    ImGui::SameLine();
    ImGui::TextUnformatted("DO NOT");
    ImGui::PopStyleColor();
    if (disc_profile(ctx)) dump_note(ctx, palette);
    ui::EndPopup();
}
