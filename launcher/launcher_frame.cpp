/*
 * Builds the launcher window anew for each frame with Dear ImGui. The frame function first hands
 * shared-window mode to a title hook; otherwise it opens one borderless window and draws backdrop,
 * header, navigation, body, footer and dialogs in that order. ctx->screen selects the body, the
 * navigation buttons and the footer controls, and clicks change it or set request bytes that the
 * dialogs follow. Two pieces of state outlive a call: the input snapshot, to be stored before the
 * frame that should see it, and the button rectangles, which are gathered while drawing and can be
 * looked up until the next frame clears them.
 */
#include "launcher/launcher_frame.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/emoji_glyphs.h"
#include "launcher/file_picker.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/launcher_textures.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/prepare_job.h"
#include "launcher/mod_job.h"
#include "launcher/netplay_provider.h"
#include "launcher/page_support.h"
#include "launcher/screen_hooks.h"
#include "launcher/theme.h"
#include "launcher/zel_text.h"
#include "platform/imgui_compat.h"

namespace {

// Holds the last snapshot stored by zel_set_frame_input; the footer reads its pad buttons to move
// focus to PLAY.
FrameInput frame_input;

// The label is kept as a bare pointer in its untranslated form, so it must outlive the frame; the
// callers here pass string literals. The corners are in screen coordinates, as ImGui reports them.
struct NavRect {
    const char *label;
    ImVec2 min, max;
};
// Emptied at the start of a frame and filled as buttons are drawn, so a button that was not drawn
// has no entry.
std::vector<NavRect> nav_rects;

// The window covers the whole viewport, so NoBringToFrontOnFocus matters: without it a click on
// the shell could raise it above other windows.
const ImGuiWindowFlags kShellFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse;

// A negative alpha keeps the palette's own; 0 is a real override and gives a fully transparent
// colour, which the gradients below use as their fading end.
ImU32 colour_u32(const ThemePalette *palette, int role, float alpha = -1) {
    ImVec4 c = zel_palette_colour(palette, role);
    if (alpha >= 0) c.w = alpha;
    return ImGui::GetColorU32(c);
}

// A missing job counts as not busy, so dialogs still appear when there is none.
bool job_busy() {
    ModJob *job = zel_mod_job();
    return job && job->busy;
}

// A navigation button whose rectangle is remembered for the automation.
bool nav_button(const char *label, float width, float height) {
    // ImGui derives the button's ID from the translated text, while the rectangle is filed under
    // the untranslated label. Lookups therefore work in whatever language is shown.
    bool pressed = ImGui::Button(launcher_translate(label), ImVec2(width, height));
    // GetItemRect describes the last submitted item, so this has to follow the button with nothing
    // drawn in between.
    nav_rects.push_back({label, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
    return pressed;
}

// Places the brand image, the title at 1.55 times the font size, and a second line holding either
// the second brand image or the console name. Image and title go straight to the draw list, which
// does not move the layout cursor, so the space is reserved by hand afterwards.
void draw_header(launcher_context *ctx, const ThemePalette *palette, float top) {
    LauncherTextures &t = zel_launcher_textures();
    float font = ImGui::GetFontSize();
    float title_size = font * 1.55f;
    ImVec2 start = ImGui::GetCursorScreenPos();
    bool profile_brand = ctx->profile && ctx->profile->brand_image && ctx->profile->brand_image[0];
    float box_w = profile_brand ? 130 : 44, box_h = profile_brand ? 32 : 33;
    float x = start.x;
    if (t.brand.id && t.brand.width > 0 && t.brand.height > 0) {
        // The smaller ratio fits the image into the box without distortion. An 88 by 33 image in
        // the 44 by 33 box gets min(0.5, 1) = 0.5 and is drawn 44 by 16.5, then centred on the
        // title's height.
        float factor = fminf(box_w / t.brand.width, box_h / t.brand.height);
        float w = t.brand.width * factor, h = t.brand.height * factor;
        float y = start.y + (title_size - h) * 0.5f;
        ImGui::GetWindowDrawList()->AddImage(imgui_compat::TextureId(t.brand.id), ImVec2(x, y),
                                             ImVec2(x + w, y + h));
        x += w + 12;
    }
    const char *title = ctx->title ? ctx->title : "";
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), title_size, ImVec2(x, start.y),
                                        colour_u32(palette, THEME_TEXT), title);
    // Reserves the title's height. Dummy also returns the cursor to the left margin, so the next
    // line moves it back to x to align the second line with the title rather than the image.
    ImGui::Dummy(ImVec2(0, title_size));
    ImGui::SetCursorScreenPos(ImVec2(x, ImGui::GetCursorScreenPos().y));
    if (t.second_brand.id) {
        zel_draw_image_fit(t.second_brand.id, t.second_brand.width, t.second_brand.height, 240, 20);
    } else {
        ImGui::TextColored(zel_palette_colour(palette, THEME_MUTED), "%s",
                           ctx->console_name ? ctx->console_name : "");
    }
    (void)top;
}

// Lays the buttons out from the right edge on the header's row, using window-local positions. The
// caller passes the row's top as measured before the header was drawn, because by now the cursor
// is already below it.
void draw_nav(launcher_context *ctx, const ThemePalette *palette, float top, float right) {
    const float h = 34, gap = 6;
    ImGuiStyle &style = ImGui::GetStyle();
    ImVec2 saved = ImGui::GetCursorPos();
    int screen = ctx->screen;
    if (screen == ZEL_SCREEN_HOME) {
        // Four slots match the four entries that can be added below; another entry needs a larger
        // array.
        struct Item {
            const char *label;
            int screen;
        } items[4];
        int count = 0;
        items[count++] = {"Settings", ZEL_SCREEN_SETTINGS};
        if (ctx->mod_provider) items[count++] = {"Mods", ZEL_SCREEN_MODS};
        if (ctx->cap_assist_tools) items[count++] = {"Assist Tools", ZEL_SCREEN_ASSIST_TOOLS};
        if (ctx->credits && *ctx->credits) items[count++] = {"Credits", ZEL_SCREEN_CREDITS};
        // One width serves the whole row and is measured from the translated "Settings", with 110
        // as the minimum. With three buttons of 110 and right = 1000, x is 1000 - 330 - 12 = 658,
        // so they start at 658, 774 and 890 and the last ends at 1000.
        float w = fmaxf(110, ImGui::CalcTextSize(launcher_translate("Settings")).x + 32);
        float x = right - count * w - (count - 1) * gap;
        for (int i = 0; i < count; i++) {
            ImGui::SetCursorPos(ImVec2(x + i * (w + gap), top + 6));
            if (nav_button(items[i].label, w, h)) zel_set_screen(ctx, items[i].screen);
        }
    } else if ((screen == ZEL_SCREEN_NETPLAY_LOBBIES || screen == ZEL_SCREEN_NETPLAY_MODE) &&
               ctx->netplay_enabled) {
        const NetplayProvider *p = ctx->netplay_provider;
        const char *name = nullptr;
        // The provider's name is used when its status is 2 and both callbacks exist. An empty or
        // null name falls through to the configured player name, and then to the prompt text.
        if (p && p->sign_in_status && p->signed_in_name && p->sign_in_status(p->user) == 2)
            name = p->signed_in_name(p->user);
        if (!name || !*name) name = ctx->cfg.player_name[0] ? ctx->cfg.player_name : nullptr;
        char label[96];
        emoji_text_encode(name ? name : launcher_translate("Set player name"), label, sizeof label);
        char id[120];
        // Text after "##" is hidden but counts towards the ID, which keeps this button apart from
        // another with the same caption. The label holds at most 95 characters, and with the
        // 13-character suffix and the terminator that makes 109 bytes, within the 120 available.
        snprintf(id, sizeof id, "%s##player_name", label);
        ImGui::SetCursorPos(ImVec2(right - 110 - gap - 170, top + 6));
        if (ImGui::Button(id, ImVec2(170, h))) {
            const LauncherScreenHooks *hooks = launcher_screen_hooks();
            // A dialog hook takes precedence; without one the request is left as a flag in the
            // context.
            if (hooks->open_player_name_dialog)
                hooks->open_player_name_dialog(ctx);
            else
                ctx->netplay.player_name_open = 1;
        }
        ImGui::SetCursorPos(ImVec2(right - 110, top + 6));
        // Back goes up one level: from the lobby list to the mode choice, and from there to the
        // home screen.
        if (nav_button("< Back", 110, h))
            zel_set_screen(ctx, screen == ZEL_SCREEN_NETPLAY_LOBBIES ? ZEL_SCREEN_NETPLAY_MODE
                                                                     : ZEL_SCREEN_HOME);
    } else if (screen == ZEL_SCREEN_LOBBY_ROOM) {
        // The room gets a caption instead of a Back button: launcher_draw_frame follows the
        // provider's room state and would return to this screen while the player is still in the
        // room.
        const char *word = "LOBBY";
        ImGui::SetCursorPos(
            ImVec2(right - ImGui::CalcTextSize(word).x, top + 6 + (h - ImGui::GetFontSize()) / 2));
        ImGui::TextColored(zel_palette_colour(palette, THEME_ACCENT), "%s", word);
    } else {
        // The lobby list reaches this branch when netplay is disabled, since the branch above
        // requires it to be enabled; that is why it is tested again here.
        ImGui::SetCursorPos(ImVec2(right - 110, top + 6));
        if (nav_button("< Back", 110, h))
            zel_set_screen(ctx, screen == ZEL_SCREEN_NETPLAY_LOBBIES || screen == ZEL_SCREEN_SIGN_IN
                                    ? ZEL_SCREEN_NETPLAY_MODE
                                    : ZEL_SCREEN_HOME);
    }
    (void)style;
    // Puts the cursor back below the header, so that the rule and body are not laid out from the
    // last button.
    ImGui::SetCursorPos(saved);
}

// Draws the accent line under the header. Both gradients are painted on the draw list without
// taking up space; the two Dummy calls then reserve the line's 2 pixels and a 12-pixel gap.
void draw_rule(const ThemePalette *palette) {
    ImDrawList *list = ImGui::GetWindowDrawList();
    ImVec2 at = ImGui::GetCursorScreenPos();
    float width = ImGui::GetContentRegionAvail().x;
    ImU32 left = colour_u32(palette, THEME_ACCENT, 0.9f);
    ImU32 right = colour_u32(palette, THEME_ACCENT, 0.15f);
    // A soft glow over the left half, then the 2-pixel line.
    list->AddRectFilledMultiColor(
        ImVec2(at.x, at.y - 3), ImVec2(at.x + width * 0.5f, at.y + 5),
        colour_u32(palette, THEME_ACCENT, 0.12f), colour_u32(palette, THEME_ACCENT, 0.0f),
        colour_u32(palette, THEME_ACCENT, 0.0f), colour_u32(palette, THEME_ACCENT, 0.12f));
    // Corner colours run clockwise from the upper left, so left, right, right, left gives a purely
    // horizontal fade from 0.9 to 0.15 alpha.
    list->AddRectFilledMultiColor(at, ImVec2(at.x + width, at.y + 2), left, right, right, left);
    ImGui::Dummy(ImVec2(width, 2));
    ImGui::Dummy(ImVec2(0, 12));
}

void draw_credits(launcher_context *ctx, const ThemePalette *palette) {
    if (imgui_compat::BeginAutoHeightChild("credits_page")) {
        zel_section_heading("CREDITS");
        ImGui::PushStyleColor(ImGuiCol_Text, zel_palette_colour(palette, THEME_TEXT));
        const char *text = ctx->credits && *ctx->credits
                               ? ctx->credits
                               : "Credits have not been supplied for this title.";
        ImGui::TextWrapped("%s", text);
        ImGui::PopStyleColor();
    }
    // The end call is made whether or not the begin call returned true, here and at the other uses
    // of this pair.
    imgui_compat::EndAutoHeightChild("credits_page");
}

// Chooses the page by ctx->screen, read after the navigation has run. Pages supplied by hooks may
// be absent, in which case the body stays empty.
void draw_body(launcher_context *ctx, const ThemePalette *palette) {
    const LauncherScreenHooks *hooks = launcher_screen_hooks();
    auto call = [ctx, palette](LauncherPageDraw draw) {
        if (draw) draw(ctx, palette);
    };
    switch (ctx->screen) {
    case ZEL_SCREEN_HOME: launcher_draw_dashboard(ctx, palette, true); break;
    case ZEL_SCREEN_SETTINGS: launcher_draw_settings(ctx, palette); break;
    case ZEL_SCREEN_CONTROLLER_CONFIG:
        if (ctx->profile) {
            // The page must be listed in the profile's controller_pages; if it is not found, or
            // has no draw function, nothing is drawn.
            const LauncherPage *page =
                launcher_find_page(ctx->profile->controller_pages, "controller_config", ctx);
            if (page && page->draw) page->draw(ctx, palette);
        }
        break;
    case ZEL_SCREEN_NETPLAY_LOBBIES: call(hooks->lobby_list); break;
    case ZEL_SCREEN_MODS: call(hooks->mods_page); break;
    case ZEL_SCREEN_ASSIST_TOOLS: call(hooks->assist_tools_page); break;
    case ZEL_SCREEN_CREDITS: draw_credits(ctx, palette); break;
    case ZEL_SCREEN_LOBBY_ROOM: call(hooks->lobby_room); break;
    case ZEL_SCREEN_NETPLAY_MODE: call(hooks->netplay_mode); break;
    case ZEL_SCREEN_SIGN_IN: call(hooks->sign_in); break;
    }
}

// One of the launcher's own confirmations: open while its request byte is
// set, closed when it is cleared.
bool begin_confirmation(const char *name, bool requested) {
    // Opening is tied to the popup not being open yet, so the request byte can stay set for many
    // frames. A true result obliges the caller to call EndPopup; on false there is nothing left to
    // end.
    if (requested && !ImGui::IsPopupOpen(name)) ImGui::OpenPopup(name);
    if (!ImGui::BeginPopupModal(
            name, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings))
        return false;
    // CloseCurrentPopup works between begin and end of the popup, so a cleared request is handled
    // here, after the popup has begun, and the pair is completed before returning false.
    if (!requested) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return false;
    }
    return true;
}

void wrapped(const char *text, float width = 520) {
    // An auto-resizing popup takes its width from its content and so offers no fixed edge to wrap
    // at; this sets one. Wrap positions are window-local, hence the cursor's x is added.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::TextWrapped("%s", text);
    ImGui::PopTextWrapPos();
}

// Submits the hook dialogs and the launcher's own confirmations. The buttons of the confirmations
// call an action or cancel function and do not close the popup themselves; begin_confirmation
// closes it once the request byte is clear.
void draw_modals(launcher_context *ctx, const ThemePalette *palette) {
    const LauncherScreenHooks *hooks = launcher_screen_hooks();
    auto call = [ctx, palette](LauncherPageDraw draw) {
        if (draw) draw(ctx, palette);
    };
    call(hooks->setup_wizard);
    call(hooks->bios_switch_dialog);
    call(hooks->bios_not_ready_dialog);

    if (begin_confirmation("Optimize FMV Playback?", ctx->fmv_training_request)) {
        wrapped("This will rebuild an instrumented binary, run the intro FMV in PGO training mode "
                "(video window open \xE2\x80\x94 do not close or interact with it), then rebuild "
                "the game with those profiles. Existing generated C is reused; the setup wizard "
                "is not run.");
        ImGui::PushStyleColor(ImGuiCol_Text, zel_palette_colour(palette, THEME_WARNING));
        wrapped("Expect several minutes. Keep this launcher open until training finishes, then "
                "the optimized binary relaunches.");
        ImGui::PopStyleColor();
        ImGui::PushStyleColor(ImGuiCol_Text, zel_palette_colour(palette, THEME_MUTED));
        wrapped("Each peer may run this independently for rollback netplay. Digests must still "
                "match.");
        ImGui::PopStyleColor();
        if (ImGui::Button("Start training", ImVec2(160, 32))) zel_start_fmv_optimize_job(ctx);
        ImGui::SameLine();
        if (ImGui::Button(launcher_translate("Cancel"), ImVec2(100, 32))) {
            zel_fmv_optimize_cancel(ctx);
        }
        ImGui::EndPopup();
    }
    if (begin_confirmation("Apply FMV Timing Opt?", ctx->fmv_timing_request)) {
        wrapped("This regenerates game C from game.toml (including load_charge_batch for VLC "
                "leaves), then rebuilds. It does not disable load-delay and does not run PGO "
                "training.");
        wrapped("Expect a few minutes for generate + rebuild. The launcher will relaunch the new "
                "binary when done.");
        wrapped("Both peers need the same load_charge_batch setting for matching rollback "
                "digests.");
        if (ImGui::Button("Generate & rebuild", ImVec2(180, 32))) start_fmv_rebuild_job(ctx);
        ImGui::SameLine();
        if (ImGui::Button(launcher_translate("Cancel"), ImVec2(100, 32))) {
            zel_fmv_timing_cancel(ctx);
        }
        ImGui::EndPopup();
    }

    const BuiltinFilePicker &picker = builtin_picker_state();
    // An inline picker is not drawn here. If show_inline is turned on or the picker is closed
    // while the modal is up, the modal closes itself below.
    bool picker_modal = picker.open && !picker.show_inline;
    const char *picker_name = "##builtin_picker_modal";
    if (picker_modal && !ImGui::IsPopupOpen(picker_name)) ImGui::OpenPopup(picker_name);
    ImGuiViewport *viewport = ImGui::GetMainViewport();
    // The pivot of 0.5, 0.5 centres the popup itself and not its corner. The position is applied
    // on each frame because the height follows the content and may change.
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f,
                                   viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(720, 0));
    if (ImGui::BeginPopupModal(picker_name, nullptr,
                               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoTitleBar |
                                   ImGuiWindowFlags_NoSavedSettings)) {
        if (!picker_modal)
            ImGui::CloseCurrentPopup();
        else
            builtin_picker_draw(ctx, palette, true);
        ImGui::EndPopup();
    }

    if (begin_confirmation("Skip the launcher on boot?", ctx->skip_launcher_request)) {
        wrapped("The launcher will no longer appear - the game boots straight in. Run with "
                "\"--launcher\" or set \"SkipLauncher = 0\" in config.ini to bring it back.");
        if (ImGui::Button(launcher_translate("Cancel"), ImVec2(120, 0))) zel_boot_popup_close(ctx);
        ImGui::SameLine();
        if (ImGui::Button("Skip on Boot", ImVec2(140, 0))) zel_skip_on_boot(ctx);
        ImGui::EndPopup();
    }
    call(hooks->player_name_dialog);
    call(hooks->network_settings_dialog);
    call(hooks->host_lobby_dialog);
    call(hooks->join_lobby_dialog);
    call(hooks->join_direct_dialog);
    call(hooks->automatch_dialog);
    call(hooks->moderation_dialog);
    call(hooks->report_dialog);
    if (begin_confirmation("Restore default settings?", ctx->restore_defaults_request)) {
        wrapped("This resets display, audio, controller, and launcher choices. Your selected ROM, "
                "SRAM, and save states are not changed.");
        if (ImGui::Button(launcher_translate("Cancel"), ImVec2(120, 0)))
            zel_restore_defaults_cancel(ctx);
        ImGui::SameLine();
        if (ImGui::Button(launcher_translate("Restore Defaults"), ImVec2(150, 0)))
            zel_restore_defaults(ctx);
        ImGui::EndPopup();
    }
}

// The order matters: a chosen game blocked by the BIOS leads to the explanatory dialog before any
// ROM work starts, and play is committed only once the patched ROM cache has been built. A failed
// build leaves the launcher as it is.
void press_play(launcher_context *ctx) {
    if (ctx->game.chosen && zel_bios_blocks_play(ctx)) {
        zel_bios_not_ready_open(ctx);
        return;
    }
    if (!build_patched_rom_cache(ctx)) return;
    zel_commit_play(ctx);
}

// Draws the lobby list's actions as a row of buttons, or as a single menu when space is short.
// Both forms call the same functions, so a new action has to be added to each.
void draw_lobbies_footer(launcher_context *ctx, const ThemePalette *palette, ImVec2 origin,
                         float width, float control_h) {
    const NetplayProvider *p = ctx->netplay_provider;
    // Direct mode replaces Automatch with Join Direct in the same place.
    bool direct = ctx->netplay.lobby_mode == 1;
    // Each provider callback is optional and tested before use; a missing one counts as not
    // offered or not queued.
    bool automatch = p && p->automatch_offered && p->automatch_offered(p->user);
    bool queued = p && p->automatch_state && p->automatch_state(p->user) == 1;
    ImGui::SetCursorScreenPos(origin);
    // The row needs 190 + 170 + 120 + 190 = 670 pixels of buttons, which leaves 38 for the gaps at
    // 708. Wider buttons need a higher limit, or the right-hand one would overlap Refresh.
    if (width < 708) {
        if (ImGui::Button("Actions##np_footer", ImVec2(160, control_h)))
            ImGui::OpenPopup("##netplay_footer_menu");
        if (ImGui::BeginPopup("##netplay_footer_menu")) {
            ImGui::BeginChild("##netplay_footer_list", ImVec2(220, 168), false);
            if (ImGui::Selectable("Host Lobby")) zel_netplay_host_lobby(ctx);
            if (ImGui::Selectable("Network Settings")) zel_netplay_network_settings(ctx);
            // The widget call comes first in the condition so that the entry is still drawn when
            // no provider can refresh; with the tests in front, short-circuiting would hide it.
            if (ImGui::Selectable(launcher_translate("Refresh")) && p && p->refresh_lobbies)
                p->refresh_lobbies(p->user);
            // The tooltip belongs to the last submitted item and so must follow Refresh directly.
            imgui_compat::SetItemTooltip("Reload server lobbies and rescan LAN/Direct IP");
            if (direct) {
                if (ImGui::Selectable("Join Direct")) ctx->netplay.join_direct_open = 1;
            } else if (ImGui::Selectable("Automatch")) {
                zel_netplay_automatch(ctx);
            }
            ImGui::EndChild();
            ImGui::EndPopup();
        }
        return;
    }
    if (zel_big_button("##np_host", "Host Lobby", ImVec2(190, control_h), true, palette))
        zel_netplay_host_lobby(ctx);
    ImGui::SameLine();
    if (ImGui::Button("Network Settings", ImVec2(170, control_h)))
        zel_netplay_network_settings(ctx);
    ImGui::SameLine();
    if (ImGui::Button(launcher_translate("Refresh"), ImVec2(120, control_h)) && p &&
        p->refresh_lobbies)
        p->refresh_lobbies(p->user);
    imgui_compat::SetItemTooltip("Reload server lobbies and rescan LAN/Direct IP");
    ImGui::SameLine();
    // Overrides the position given by SameLine to set the last button flush with the right edge.
    ImGui::SetCursorScreenPos(ImVec2(origin.x + width - 190, origin.y));
    if (direct) {
        if (ImGui::Button("Join Direct", ImVec2(190, control_h))) ctx->netplay.join_direct_open = 1;
        return;
    }
    char label[64];
    snprintf(label, sizeof label, "\xE2\x9A\xA1 %s", queued ? "Queued" : "Automatch");
    if (zel_big_button("##np_automatch", label, ImVec2(190, control_h), automatch, palette))
        zel_netplay_automatch(ctx);
    // The tests run from the most basic obstacle to the normal case: no support in the provider,
    // not offered by the server, already queued, ready to queue.
    const char *tip = !p || !p->automatch_offered ? "This build has no automatch support yet"
                      : !automatch                ? "This lobby server does not offer automatch"
                      : queued                    ? "Nobody else is waiting yet - click to leave"
                                                  : "Queue for a match against anyone else waiting";
    imgui_compat::SetItemTooltip(tip);
}

} // namespace

void zel_set_frame_input(const FrameInput &input) {
    // The copy stays until it is replaced, so a frame drawn without a fresh call sees the previous
    // button states again.
    frame_input = input;
}
const FrameInput &zel_frame_input() {
    return frame_input;
}

// Expects the untranslated label, such as "Settings", "< Back" or "PLAY", and compares it exactly;
// the label must not be null. Either output may be null. Returns false, leaving the outputs
// untouched, when that button was not drawn in the latest frame.
bool zel_nav_button_rect(const char *label, ImVec2 *min, ImVec2 *max) {
    for (const NavRect &r : nav_rects) {
        if (strcmp(r.label, label) != 0) continue;
        if (min) *min = r.min;
        if (max) *max = r.max;
        return true;
    }
    return false;
}

// Paints on the background draw list, behind all windows, which is why the shell window is given a
// transparent background.
void launcher_draw_backdrop(const ThemePalette *palette, ImVec2 pos, ImVec2 size) {
    ImDrawList *list = ImGui::GetBackgroundDrawList();
    ImU32 c0 = colour_u32(palette, THEME_BACKGROUND), c1 = colour_u32(palette, THEME_BACKDROP);
    // Two gradients meet 42 percent down: the colour runs from background to backdrop and back
    // again. For a height of 1000 the turning point is at 420.
    float split = pos.y + size.y * 0.42f;
    ImVec2 end(pos.x + size.x, pos.y + size.y);
    list->AddRectFilledMultiColor(pos, ImVec2(end.x, split), c0, c0, c1, c1);
    list->AddRectFilledMultiColor(ImVec2(pos.x, split), end, c1, c1, c0, c0);
    ImU32 tint = colour_u32(palette, THEME_HIGHLIGHT, 0.10f);
    ImU32 clear = colour_u32(palette, THEME_HIGHLIGHT, 0.0f);
    list->AddRectFilledMultiColor(pos, ImVec2(end.x, pos.y + 90), tint, tint, clear, clear);
    // Scanlines go on the foreground list so that they also cover windows and popups. One pixel in
    // three is drawn, so a height of 720 gives 240 rectangles.
    if (palette && palette->scanlines) {
        ImDrawList *front = ImGui::GetForegroundDrawList();
        ImU32 line = colour_u32(palette, THEME_SCANLINE);
        for (float y = pos.y; y < end.y; y += 3)
            front->AddRectFilled(ImVec2(pos.x, y), ImVec2(end.x, y + 1), line);
    }
}

// Looks up the five known pages and arranges them in two columns or one. A page the profile does
// not offer comes back null and is left out.
void launcher_draw_dashboard(launcher_context *ctx, const ThemePalette *palette, bool dashboard) {
    if (!ctx || !ctx->profile) return;
    const char *const *offered = ctx->profile->dashboard_pages;
    auto find = [ctx, offered](const char *id) { return launcher_find_page(offered, id, ctx); };
    const LauncherPage *game = find("game"), *controller = find("controller"), *tpak = find("tpak"),
                       *identity = find("identity"), *save = find("save");
    auto draw = [ctx, palette](const LauncherPage *page) {
        if (page && page->draw) page->draw(ctx, palette);
    };
    // Dashboard mode is shared state that the pages may consult while drawing. It is switched off
    // at the end of this function, so an early return added in between must reset it too.
    zel_set_dashboard_mode(dashboard);
    float width = ImGui::GetContentRegionAvail().x;
    if (width > 819) {
        // With a save page below, the columns take the height of their
        // content (a height of 0 would fill the body and push the save page
        // out of sight); without one they fill the body.
        float height = ImGui::GetContentRegionAvail().y;
        // The save page decides which kind of child is opened, and end_column makes the same test.
        // The two must stay in step, since a child opened one way has to be closed the matching
        // way.
        auto begin_column = [save, height](const char *id, float width) {
            if (save) return imgui_compat::BeginAutoHeightChild(id, width, false);
            return ImGui::BeginChild(id, ImVec2(width, height), false);
        };
        auto end_column = [save](const char *id) {
            if (save)
                imgui_compat::EndAutoHeightChild(id);
            else
                ImGui::EndChild();
        };
        begin_column("dash_l", 400);
        draw(game);
        end_column("dash_l");
        ImGui::SameLine();
        // Measured after SameLine, so the right column takes what the 400-pixel left column and
        // the spacing leave over.
        begin_column("dash_r", ImGui::GetContentRegionAvail().x);
        // With fewer than three players the controller page gets an auto-height child of its own;
        // with more it is drawn directly in the column.
        if (controller && ctx->players < 3) {
            if (imgui_compat::BeginAutoHeightChild("dash_ctrl")) draw(controller);
            imgui_compat::EndAutoHeightChild("dash_ctrl");
        } else {
            draw(controller);
        }
        if (tpak) {
            ImGui::Spacing();
            draw(tpak);
        }
        if (identity) {
            ImGui::Spacing();
            draw(identity);
        }
        end_column("dash_r");
        if (save) draw(save);
    } else {
        const LauncherPage *order[] = {game, controller, tpak, identity, save};
        bool first = true;
        for (const LauncherPage *page : order) {
            if (!page) continue;
            // Separators go before a page, not after it, so missing pages leave no stray lines:
            // with game and save alone there is exactly one.
            if (!first) ImGui::Separator();
            first = false;
            draw(page);
        }
    }
    zel_set_dashboard_mode(false);
}

// Sorts the profile's settings pages into a video column, an audio column with further pages under
// it, and full-width pages below. The order within each group is that of the profile's list.
void launcher_draw_settings(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx || !ctx->profile) return;
    if (ctx->show_saved_note) {
        ImGui::TextUnformatted(
            launcher_translate("Changes are saved when you press Play or close the launcher."));
        ImGui::Separator();
    }
    const char *const *offered = ctx->profile->settings_pages;
    if (!offered) return;
    float gap = palette ? palette->metric[THEME_COLUMN_GAP] : 14;
    float half = (ImGui::GetContentRegionAvail().x - gap) * 0.5f;
    float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Two columns are used if half the width holds a long label, a 150-pixel control and three
    // spacings. With a 190-pixel label and a spacing of 8, that is 190 + 150 + 24 = 364 per
    // column, or 742 in total with a gap of 14.
    bool two = half >= ImGui::CalcTextSize("Affine background smoothing").x + 150 + 3 * spacing;
    bool psx = zel_console_is_psx(ctx->profile->id);
    std::vector<const LauncherPage *> right, full;
    // The list ends with a null pointer. Video and audio are skipped because they have fixed
    // places and are fetched separately below; without the skip they could be drawn twice.
    for (const char *const *id = offered; *id; id++) {
        if (strcmp(*id, "video") == 0 || strcmp(*id, "audio") == 0) continue;
        const LauncherPage *page = launcher_find_page(offered, *id, ctx);
        // Drops ids that yield no page as well as pages meant for another screen.
        if (!page || page->screen != PAGE_SCREEN_SETTINGS) continue;
        // On PSX profiles the hotkeys page goes to the right column whatever its own setting says.
        bool in_column = page->column == PAGE_COLUMN_RIGHT || (psx && strcmp(*id, "hotkeys") == 0);
        (in_column ? right : full).push_back(page);
    }
    const LauncherPage *video = launcher_find_page(offered, "video", ctx);
    const LauncherPage *audio = launcher_find_page(offered, "audio", ctx);
    auto draw = [ctx, palette](const LauncherPage *page) {
        if (page && page->draw) page->draw(ctx, palette);
    };
    auto right_pages = [&]() {
        for (const LauncherPage *page : right) {
            char id[64];
            // The page id makes each child's ID distinct; children sharing one ID would be treated
            // as the same window.
            snprintf(id, sizeof id, "set_r_%s", page->id);
            if (imgui_compat::BeginAutoHeightChild(id, 0, false)) draw(page);
            imgui_compat::EndAutoHeightChild(id);
        }
    };
    if (two) {
        if (imgui_compat::BeginAutoHeightChild("set_l", half, false)) draw(video);
        imgui_compat::EndAutoHeightChild("set_l");
        ImGui::SameLine(0, gap);
        // The further pages are nested in this child to stay under audio in the right half. In the
        // single-column layout they follow it as separate children.
        if (imgui_compat::BeginAutoHeightChild("set_r", half, false)) {
            draw(audio);
            right_pages();
        }
        imgui_compat::EndAutoHeightChild("set_r");
    } else {
        if (imgui_compat::BeginAutoHeightChild("set_l", 0, false)) draw(video);
        imgui_compat::EndAutoHeightChild("set_l");
        if (imgui_compat::BeginAutoHeightChild("set_r", 0, false)) draw(audio);
        imgui_compat::EndAutoHeightChild("set_r");
        right_pages();
    }
    for (const LauncherPage *page : full) draw(page);
}

// Stays true for a chosen game that is blocked by its BIOS, although play cannot start: the button
// has to be clickable for press_play to open the dialog that explains the problem.
bool zel_play_enabled(const launcher_context *ctx) {
    if (!ctx) return false;
    if (zel_can_play(ctx)) return true;
    return ctx->game.chosen && zel_bios_blocks_play(ctx);
}

// Writes the first reason that applies, so the order of the tests sets their priority: missing
// BIOS, running job, rejected file, no file, unverified BIOS. The text is cut to fit and
// terminated; with a null context it is empty, and with a null buffer or zero size nothing is
// written.
void zel_play_block_reason(const launcher_context *ctx, char *out, size_t size) {
    if (!out || !size) return;
    out[0] = 0;
    if (!ctx) return;
    const char *media = ctx->media_noun && *ctx->media_noun ? ctx->media_noun : "ROM";
    const char *bios = ctx->bios_noun && *ctx->bios_noun ? ctx->bios_noun : "BIOS";
    if (zel_bios_missing(ctx)) {
        snprintf(out, size, "Select the %s first", bios);
        return;
    }
    if (ctx->job.busy) {
        snprintf(out, size, "%s", "Wait for the current setup job to finish");
        return;
    }
    int status = ctx->game.status;
    // Relies on the order of the status values: FILE_STATUS_NOT_VERIFIED and those above it count
    // as failures.
    bool failed = ctx->game.chosen && status >= FILE_STATUS_NOT_VERIFIED;
    if (failed) {
        char text[256] = "", details[1024] = "";
        zel_file_status_text(ctx, text, sizeof text);
        zel_file_details_text(ctx, details, sizeof details);
        // Details are shown only beneath a status text, on a line of their own; without a status
        // text the generic message is used.
        if (text[0])
            snprintf(out, size, "%s%s%s", text, details[0] ? "\n" : "", details);
        else
            snprintf(out, size, "Select a verified %s first", media);
        return;
    }
    if (!ctx->game.chosen) {
        snprintf(out, size, "Select a valid %s first", media);
        return;
    }
    if (ctx->needs_bios && !ctx->bios.verified) {
        snprintf(out, size, "%s",
                 "Select a valid BIOS first (or Use OpenBIOS when this build allows it).");
        return;
    }
    snprintf(out, size, "Select a valid %s first", media);
}

// Draws the accent line and the controls for the current screen at absolute positions within the
// given height.
void launcher_draw_footer(launcher_context *ctx, const ThemePalette *palette, float height) {
    ImDrawList *list = ImGui::GetWindowDrawList();
    ImVec2 top = ImGui::GetCursorScreenPos();
    float width = ImGui::GetContentRegionAvail().x;
    list->AddRectFilledMultiColor(
        top, ImVec2(top.x + width, top.y + 1.5f), colour_u32(palette, THEME_ACCENT, 0.8f),
        colour_u32(palette, THEME_ACCENT, 0.1f), colour_u32(palette, THEME_ACCENT, 0.1f),
        colour_u32(palette, THEME_ACCENT, 0.8f));
    const float control_h = 46;
    // Centres the 46-pixel controls in the space below the line. For a height of 92 the offset is
    // 1.5 + (92 - 1.5 - 46) / 2 = 23.75.
    float y = top.y + 1.5f + (height - 1.5f - control_h) * 0.5f;
    ImVec2 origin(top.x, y);
    int screen = ctx->screen;
    // The settings are compared byte by byte, so the button appears as soon as the stored
    // configuration differs from the defaults and goes away when they match again.
    if (screen == ZEL_SCREEN_SETTINGS && zel_defaults_available(ctx) &&
        memcmp(&ctx->cfg, &ctx->defaults, sizeof ctx->cfg) != 0) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x, y + (control_h - 34) * 0.5f));
        if (ImGui::Button(launcher_translate("Restore Defaults"), ImVec2(150, 34)))
            zel_restore_defaults_request(ctx);
    }
    if (screen == ZEL_SCREEN_LOBBY_ROOM) {
        const LauncherScreenHooks *hooks = launcher_screen_hooks();
        ImGui::SetCursorScreenPos(origin);
        if (hooks->lobby_room_footer) hooks->lobby_room_footer(ctx, palette);
    } else if (screen == ZEL_SCREEN_NETPLAY_LOBBIES) {
        draw_lobbies_footer(ctx, palette, origin, width, control_h);
    } else {
        // The shortcut is ignored while a popup is open, a widget is held or text is being typed;
        // otherwise Backspace in a text field would pull the focus away.
        bool idle = !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId) &&
                    !ImGui::IsAnyItemActive() && !ImGui::GetIO().WantTextInput;
        // These inputs only move the focus to PLAY; they do not press it.
        bool focus_next = idle && (frame_input.pad_face_right || frame_input.pad_start ||
                                   imgui_compat::IsNamedKeyPressed(ImGuiKey_Backspace));
        // PLAY is 210 wide and flush right, with a 170-pixel button 12 pixels to its left. For an
        // origin of 0 and a width of 1000, PLAY spans 790 to 1000 and its neighbour 608 to 778.
        float play_x = origin.x + width - 210;
        if (ctx->resume_mode) {
            ImGui::SetCursorScreenPos(ImVec2(play_x - 12 - 170, y));
            if (ImGui::Button(launcher_translate("QUIT GAME"), ImVec2(170, control_h)))
                ctx->action = ZEL_ACTION_QUIT;
        } else if (ctx->netplay_enabled && screen <= ZEL_SCREEN_CONTROLLER_CONFIG) {
            ImGui::SetCursorScreenPos(ImVec2(play_x - 12 - 170, y));
            if (ImGui::Button(launcher_translate("NETPLAY"), ImVec2(170, control_h)))
                zel_set_screen(ctx, ZEL_SCREEN_NETPLAY_MODE);
        }
        // The mode screen has no PLAY button, so no rectangle is recorded for one there.
        if (screen == ZEL_SCREEN_NETPLAY_MODE) return;
        bool enabled = zel_play_enabled(ctx);
        ImGui::SetCursorScreenPos(ImVec2(play_x, y));
        // Applies to the next submitted item, so it must stay directly before the button.
        if (focus_next) ImGui::SetKeyboardFocusHere();
        bool pressed = zel_big_button("##play", ctx->resume_mode ? "RESUME" : "PLAY",
                                      ImVec2(210, control_h), enabled, palette);
        // Recorded as "PLAY" even when the button reads RESUME, so a lookup needs one name for
        // both.
        nav_rects.push_back({"PLAY", ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
        if (pressed) press_play(ctx);
        if (enabled) {
            // A disabled button does not count as hovered by default, so the flag in the branch
            // below is needed for the tooltip to explain why play is blocked.
            ImGui::SetItemDefaultFocus();
        } else if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            // Large enough for the longest reason: 255 characters of status, a newline, 1023 of
            // details and the terminator make 1280 bytes.
            char reason[1400];
            zel_play_block_reason(ctx, reason, sizeof reason);
            ImGui::SetTooltip("%s", launcher_translate(reason));
        }
    }
    ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + height));
}

// Draws the complete frame. Room state is synchronised before the navigation and body so that both
// see the corrected screen, and the dialogs come last, after the body child has ended. A null
// context draws nothing and leaves the recorded rectangles alone.
void launcher_draw_frame(launcher_context *ctx, const ThemePalette *palette, float width,
                         float height, GameMenuState *state) {
    if (!ctx) return;
    // Done before the shared-window branch too, so rectangles from an earlier frame cannot be
    // mistaken for current ones.
    nav_rects.clear();
    if (ctx->shared_window) {
        const LauncherTitleHooks *title = launcher_title_hooks();
        if (title->draw_game_screen) title->draw_game_screen(ctx, state);
        return;
    }
    ImGuiViewport *viewport = ImGui::GetMainViewport();
    ImVec2 pos = viewport->Pos;
    // Both dimensions must be positive to be used; if either is not, the viewport's size replaces
    // the pair.
    ImVec2 size = width > 0 && height > 0 ? ImVec2(width, height) : viewport->Size;
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowBgAlpha(0.0f);
    // The border size is read when the window begins, so the override is popped right after Begin
    // and does not reach child windows or popups.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    bool open = ImGui::Begin("##launcher", nullptr, kShellFlags);
    ImGui::PopStyleVar();
    if (!open) {
        // ImGui requires End even when Begin returns false.
        ImGui::End();
        return;
    }
    launcher_draw_backdrop(palette, pos, size);
    ImDrawList *list = ImGui::GetWindowDrawList();
    ImVec2 min = pos, max(pos.x + size.x, pos.y + size.y);
    list->AddRect(ImVec2(min.x + 8, min.y + 8), ImVec2(max.x - 8, max.y - 8), 0xFFFAC3CB, 0, 0, 2);
    // Twelve 7-pixel squares at a 12-pixel pitch, starting 24 to 156 pixels from the left edge;
    // numbers 0, 3, 6 and 9 take the first colour.
    for (int i = 0; i < 12; i++) {
        float x = min.x + 24 + 12 * i, y = max.y - 23;
        list->AddRectFilled(ImVec2(x, y), ImVec2(x + 7, y + 7),
                            i % 3 == 0 ? 0xFF2D55F0 : 0xFFF5A437);
    }

    // Netplay presence follows the provider's room state.
    if (ctx->netplay_enabled && ctx->netplay_provider && ctx->netplay_provider->in_room) {
        bool in_room = ctx->netplay_provider->in_room(ctx->netplay_provider->user) != 0;
        // Both directions test the current screen first, so the switch happens on a mismatch and
        // not on each frame spent in the room.
        if (in_room && ctx->screen != ZEL_SCREEN_LOBBY_ROOM) {
            zel_set_screen(ctx, ZEL_SCREEN_LOBBY_ROOM);
        } else if (!in_room && ctx->screen == ZEL_SCREEN_LOBBY_ROOM) {
            // The selection and seat count are reset before the lobby list returns, so that
            // nothing from the room just left carries over.
            ctx->netplay.selected_lobby = -1;
            ctx->netplay.room_seats = 0;
            zel_set_screen(ctx, ZEL_SCREEN_NETPLAY_LOBBIES);
        }
    }

    // Taken before the header moves the cursor, as draw_nav needs the row's top to place its
    // buttons beside the title.
    float header_top = ImGui::GetCursorPosY();
    float right = ImGui::GetWindowContentRegionMax().x;
    draw_header(ctx, palette, header_top);
    draw_nav(ctx, palette, header_top, right);
    draw_rule(palette);
    // Leaves 92 pixels for the footer, the same height passed to launcher_draw_footer below;
    // change both together. With 700 available the body gets 608; with 150 the remaining 58 is
    // raised to 80.
    float body_h = fmaxf(80, ImGui::GetContentRegionAvail().y - 92);
    // A transparent child background lets the backdrop show through. It is popped straight after
    // BeginChild so that children inside the pages keep their normal colour.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::BeginChild("body", ImVec2(0, body_h), false);
    ImGui::PopStyleColor();
    draw_body(ctx, palette);
    ImGui::EndChild();
    launcher_draw_footer(ctx, palette, 92);
    // While the mod job is busy no dialog is submitted, including the hook dialogs and the file
    // picker.
    if (!job_busy()) draw_modals(ctx, palette);
    ImGui::End();
}
