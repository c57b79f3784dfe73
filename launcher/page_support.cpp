/*
 * Gives the launcher's pages their shared actions for netplay, mods and input, working on the
 * launcher_context the caller passes in. Netplay and mod work goes through provider tables of
 * function pointers whose entries may be absent, so most entries are tested before use. Results
 * return through the context: flags that open a dialog, and status or error text for a page to
 * show. Choosing mod files is a chain, in which the completion of one picker stores the path and
 * may start the picker for the next requirement.
 */
#include "launcher/page_support.h"

#include <imgui.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "launcher/file_picker.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/bios_flow.h"
#include "launcher/mod_access.h"
#include "launcher/netplay_provider.h"
#include "launcher/netplay_records.h"
#include "launcher/screen_hooks.h"
#include "launcher/theme.h"
#include "launcher/zel_text.h"

namespace {

// Folds empty text into null, so callers can choose their fallback message with a single test.
const char *provider_text(const char *text) {
    return text && *text ? text : nullptr;
}

// True needs status 2 and a non-empty name. zel_netplay_host_lobby relies on this when it calls
// signed_in_name without testing the pointer again.
bool signed_in(const launcher_context *ctx) {
    const NetplayProvider *p = ctx->netplay_provider;
    if (!ctx->netplay_enabled || !p || !p->sign_in_status || !p->signed_in_name) return false;
    if (p->sign_in_status(p->user) != 2) return false;
    const char *name = p->signed_in_name(p->user);
    return name && *name;
}

// The requirements of one feature whose get succeeds.
std::vector<ModFileRequirement> requirements(const ModProvider *provider, const char *package,
                                             const char *feature) {
    std::vector<ModFileRequirement> out;
    if (!provider || !provider->get_file) return out;
    int count = zel_mod_count(provider, &ModProvider::file_count, package, feature);
    // Requirements whose get fails are left out, so a position in the result need not be the
    // provider's index. zel_mod_file_pick_next runs its own loop because it has to resume at a
    // provider index.
    for (int i = 0; i < count; i++) {
        ModFileRequirement requirement;
        if (zel_mod_get(provider, &ModProvider::get_file, &requirement, package, feature, i))
            out.push_back(requirement);
    }
    return out;
}

} // namespace

void zel_netplay_network_settings(launcher_context *ctx) {
    if (!ctx) return;
    const NetplayProvider *p = ctx->netplay_provider;
    const char *url =
        ctx->netplay_enabled && p && p->get_lobby_url ? p->get_lobby_url(p->user) : "";
    zel_copy(ctx->netplay.lobby_url, url);
    ctx->netplay.network_settings_open = 1;
}

// Checks come first and the dialog opens last: game media, then a name to play under, then the
// connection. An early return leaves host_lobby_open untouched, so the user starts hosting again
// after settling the problem.
void zel_netplay_host_lobby(launcher_context *ctx) {
    if (!ctx) return;
    const LauncherScreenHooks *hooks = launcher_screen_hooks();
    if (!zel_netplay_media_ok(ctx)) {
        zel_copy(ctx->netplay.lobby_status, "Mount the supported .cue dump before hosting.");
        return;
    }
    bool in = signed_in(ctx);
    // A guest without a configured name is asked for one, by the screen's own dialog if it has a
    // hook for that and by the flag otherwise.
    if (!in && !ctx->cfg.player_name[0]) {
        if (hooks->open_player_name_dialog)
            hooks->open_player_name_dialog(ctx);
        else
            ctx->netplay.player_name_open = 1;
        return;
    }
    // Mode 1 is LAN only and skips the connection to the lobby server; the local addresses are
    // refreshed in both modes.
    ctx->netplay.lan_only = ctx->netplay.lobby_mode == 1;
    if (!ctx->netplay.lan_only && hooks->netplay_connect_server) hooks->netplay_connect_server(ctx);
    if (hooks->netplay_refresh_local_addresses) hooks->netplay_refresh_local_addresses(ctx);
    // A title already present is kept. An empty one is built from the signed-in name or else the
    // configured one, so "Player1" gives "Player1's Lobby".
    if (!ctx->netplay.lobby_title[0]) {
        const NetplayProvider *p = ctx->netplay_provider;
        const char *name = in ? p->signed_in_name(p->user) : ctx->cfg.player_name;
        snprintf(ctx->netplay.lobby_title, sizeof ctx->netplay.lobby_title, "%s's Lobby", name);
    }
    // Cleared on each opening, so a password from an earlier lobby does not carry over unnoticed.
    ctx->netplay.lobby_password[0] = 0;
    ctx->netplay.host_lobby_open = 1;
}

// One action that serves as a toggle: it leaves the queue if the player waits in one, opens the
// chooser if there are several queues, and otherwise joins directly.
void zel_netplay_automatch(launcher_context *ctx) {
    const NetplayProvider *p = ctx ? ctx->netplay_provider : nullptr;
    if (!p) return;
    // State 1: this player waits in a queue.
    if (p->automatch_state && p->automatch_state(p->user) == 1) {
        // Comes before the netplay_enabled test, so a player who is already queued can still leave
        // after netplay is switched off.
        if (p->automatch_leave) p->automatch_leave(p->user);
        return;
    }
    if (p->automatch_queue_count && p->automatch_queue_count(p->user) > 1) {
        ctx->netplay.automatch_open = 1;
        return;
    }
    if (!ctx->netplay_enabled || !p->automatch_join) return;
    AutomatchQueue queue;
    // The queue is passed zeroed, with no particular one chosen. A result of 0 means success and
    // clears an older message from the status line.
    memset(&queue, 0, sizeof queue);
    if (p->automatch_join(p->user, &queue) == 0) {
        ctx->netplay.lobby_status[0] = 0;
        return;
    }
    const char *error = p->automatch_error ? provider_text(p->automatch_error(p->user)) : nullptr;
    zel_copy(ctx->netplay.lobby_status, error ? error : "Could not join the automatch queue.");
}

// Draws seats from first up to but not including count, so count is an end index: first = 2 and
// count = 6 gives seats 2 to 5. The rows come from a screen hook; without it the table has just
// its header.
void draw_lobby_slot_table(launcher_context *ctx, const ThemePalette *palette, const char *id,
                           const char *title, const int *member_index, int first, int count,
                           bool spectators) {
    if (title && *title)
        ImGui::TextColored(zel_palette_colour(palette, THEME_ACCENT), "%s",
                           launcher_translate(title));
    ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_SizingStretchProp;
    // ImGui wants EndTable only after a BeginTable that returned true, hence the return here. The
    // 6 has to match the number of TableSetupColumn calls that follow.
    if (!ImGui::BeginTable(id, 6, flags)) return;
    ImGui::TableSetupColumn("##move", ImGuiTableColumnFlags_WidthFixed, 32);
    ImGui::TableSetupColumn("Slot", ImGuiTableColumnFlags_WidthFixed, 40);
    ImGui::TableSetupColumn(spectators ? "Spectator" : "Player",
                            ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Status", ImGuiTableColumnFlags_WidthFixed, 100);
    ImGui::TableSetupColumn("Latency", ImGuiTableColumnFlags_WidthFixed, 72);
    ImGui::TableSetupColumn("Kick", ImGuiTableColumnFlags_WidthFixed, 56);
    ImGui::TableHeadersRow();
    const LauncherScreenHooks *hooks = launcher_screen_hooks();
    for (int seat = first; seat < count; seat++)
        if (hooks->lobby_member_row) hooks->lobby_member_row(ctx, palette, member_index, seat);
    ImGui::EndTable();
}

// Adds the display names of a feature's required files to the caller's list, whether or not a file
// has been chosen yet. Existing entries stay, so the call can be repeated over several features to
// build one list without duplicates.
void zel_mod_file_names(launcher_context *ctx, const char *package_and_feature,
                        std::vector<std::string> *names) {
    if (!ctx || !package_and_feature || !names) return;
    // Splits at the first slash, so "pack/a/b" means package "pack" and feature "a/b". Text
    // without a slash adds nothing.
    const char *slash = strchr(package_and_feature, '/');
    if (!slash) return;
    std::string package(package_and_feature, (size_t)(slash - package_and_feature));
    std::string feature = slash + 1;
    std::vector<std::string> found;
    for (const ModFileRequirement &r :
         requirements(ctx->mod_provider, package.c_str(), feature.c_str()))
        if (r.required) found.push_back(r.display_name);
    // A feature with no required file, or whose files cannot be read, is represented by its own id
    // so that it still appears in the list.
    if (found.empty()) found.push_back(feature);
    for (const std::string &name : found)
        if (std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
}

void zel_mod_collect_files(launcher_context *ctx, const char *package, const char *feature,
                           const char *package_name, std::vector<ModFileRow> *rows) {
    if (!ctx || !rows) return;
    for (const ModFileRequirement &r : requirements(ctx->mod_provider, package, feature)) {
        // Only required files that have no path yet become rows; a path means the choice has been
        // made.
        if (!r.required || r.path[0]) continue;
        bool listed = false;
        // Duplicates are judged by display name across all rows, including those from other
        // packages, so a file wanted by two features is listed once, under the first.
        for (const ModFileRow &row : *rows)
            listed |= strcmp(row.requirement.display_name, r.display_name) == 0;
        if (!listed) rows->push_back({package, feature, package_name ? package_name : "", r});
    }
}

// The comparison is exact and case-sensitive. The answer selects the folder picker or the file
// picker in zel_mod_file_pick.
bool zel_mod_requirement_is_folder(const ModFileRequirement &requirement) {
    return strcmp(requirement.kind, "directory") == 0 || strcmp(requirement.kind, "folder") == 0;
}

std::vector<std::string> zel_mod_requirement_patterns(const ModFileRequirement &requirement) {
    // An explicit pattern list takes precedence over whatever the kind holds.
    if (requirement.patterns[0]) return zel_split_list(requirement.patterns, ',');
    // A kind of its own may hold the patterns ("*.bin,*.rom").
    if (!zel_mod_requirement_is_folder(requirement) && strchr(requirement.kind, '*'))
        return zel_split_list(requirement.kind, ',');
    return {};
}

// Opens a picker for one requirement and hands the chosen path to the provider. The continuation
// gets the path and the outcome: a null path means nothing was chosen, while a path with ok false
// means the provider refused it. Without a provider or its set_file the call returns with no
// picker and no continuation.
void zel_mod_file_pick(launcher_context *ctx, const char *package, const char *feature,
                       const ModFileRequirement &requirement,
                       std::function<void(const char *path, bool ok)> continuation) {
    const ModProvider *provider = ctx ? ctx->mod_provider : nullptr;
    if (!provider || !provider->set_file) return;
    // Copies go into the completion, which may run after the caller's strings and requirement are
    // gone. The context is captured as a plain pointer and has to outlive the picker.
    std::string package_id = package ? package : "", feature_id = feature ? feature : "";
    ModFileRequirement copy = requirement;
    auto completion = [ctx, package_id, feature_id, copy, continuation](const char *path) {
        bool ok = false;
        // Fetched again from the context, so the completion uses the provider set at the time the
        // picker ends.
        const ModProvider *provider = ctx->mod_provider;
        if (path) {
            ok = zel_mod_act(provider, &ModProvider::set_file, package_id.c_str(),
                             feature_id.c_str(), copy.id, path);
            if (ok)
                snprintf(ctx->status, sizeof ctx->status, "%s verified. Changes apply on PLAY.",
                         copy.display_name);
            else
                zel_copy(ctx->status, zel_mod_error_text(provider).c_str());
        }
        if (continuation) continuation(path, ok);
    };
    if (zel_mod_requirement_is_folder(requirement)) {
        zel_pick_folder(ctx, requirement.display_name, completion);
    } else {
        zel_pick_file(ctx, requirement.display_name, zel_mod_requirement_patterns(requirement),
                      requirement.description[0] ? requirement.description : nullptr, completion);
    }
}

// Asks for the missing required files one after another, beginning at the provider's index start.
// A negative start counts as 0.
void zel_mod_file_pick_next(launcher_context *ctx, const char *package, const char *feature,
                            int start) {
    const ModProvider *provider = ctx ? ctx->mod_provider : nullptr;
    if (!provider || !package || !feature) return;
    int count = zel_mod_count(provider, &ModProvider::file_count, package, feature);
    for (int i = start < 0 ? 0 : start; i < count; i++) {
        ModFileRequirement requirement;
        if (!zel_mod_get(provider, &ModProvider::get_file, &requirement, package, feature, i))
            continue;
        // With three requirements of which the first already has a path, index 0 is passed over
        // and the picker opens for index 1. Success there continues the search at 2.
        if (!requirement.required || requirement.path[0]) continue;
        std::string package_id = package, feature_id = feature, name = requirement.display_name;
        zel_mod_file_pick(
            ctx, package, feature, requirement,
            [ctx, package_id, feature_id, name, i](const char *path, bool ok) {
                // Only success moves the chain on. After a cancel the status tells the user where
                // to select the file later; after a refusal the provider's error, put there by
                // zel_mod_file_pick, stays visible.
                if (ok)
                    zel_mod_file_pick_next(ctx, package_id.c_str(), feature_id.c_str(), i + 1);
                else if (!path)
                    snprintf(ctx->status, sizeof ctx->status,
                             "%s not selected. Select it under Files before PLAY.", name.c_str());
            });
        // One picker at a time: the loop ends here and the continuation carries on with the rest.
        return;
    }
}

// Takes both a marker on the feature and a provider that restricts marked features; either alone
// gives false.
bool zel_mod_feature_is_restricted(const ModProvider *provider, const ModFeature *feature) {
    return provider && feature && feature->restricted_marker && provider->restricts_badged;
}

// Switches off the enabled features as a unit: on a failure it tries to restore those already
// switched and returns false with the reason in the status.
bool mods_disable_all(launcher_context *ctx) {
    const ModProvider *p = ctx ? ctx->mod_provider : nullptr;
    if (!p || !p->feature_count || !p->get_feature || !p->set_feature_enabled) return false;
    int count = zel_mod_count(p, &ModProvider::feature_count);
    // All features are read before any is changed, so a failed read returns with nothing switched.
    // The copies also hold the earlier enabled values needed for going back.
    std::vector<ModFeature> features((size_t)count);
    for (int i = 0; i < count; i++) {
        if (!zel_mod_get(p, &ModProvider::get_feature, &features[(size_t)i], i)) {
            zel_copy(ctx->status, zel_mod_error_text(p).c_str());
            return false;
        }
    }
    std::vector<int> switched;
    for (int i = 0; i < count; i++) {
        const ModFeature &f = features[(size_t)i];
        // Features already off and restricted ones are skipped, and so are not part of a later
        // restore.
        if (!f.enabled || zel_mod_feature_is_restricted(p, &f)) continue;
        if (!zel_mod_act(p, &ModProvider::set_feature_enabled, f.package_id, f.feature_id, 0)) {
            // The message is saved before the restore, whose own provider calls could replace the
            // last error.
            std::string kept = zel_mod_last_error(p);
            // Goes back in the reverse of the switching order, so the most recent change is undone
            // first.
            for (auto it = switched.rbegin(); it != switched.rend(); ++it) {
                const ModFeature &back = features[(size_t)*it];
                zel_mod_act(p, &ModProvider::set_feature_enabled, back.package_id,
                            back.feature_id, back.enabled);
            }
            zel_copy(ctx->status, !kept.empty() ? kept.c_str() : zel_mod_error_text(p).c_str());
            return false;
        }
        switched.push_back(i);
    }
    // Runs after the last switch, so that the BIOS check sees the final set of features.
    if (zel_bios_host_verifies(ctx)) verify_bios(ctx);
    zel_copy(ctx->status, "All mod features disabled. Changes apply on PLAY.");
    return true;
}

// Draws one of three views by status: 2 is signed in, 1 is waiting for the browser, and other
// values offer the sign-in. The return value tells the page whether the player is signed in; false
// also covers the case where nothing is drawn because sign-in is not on offer.
bool draw_sign_in_panel(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = ctx ? ctx->netplay_provider : nullptr;
    if (!ctx || !ctx->netplay_enabled || !p || !p->sign_in_status || !p->sign_in_offered ||
        !p->sign_in_offered(p->user))
        return false;
    // Read once per call, so a click on a button below does not alter the view or the return value
    // until the next frame's call.
    int status = p->sign_in_status(p->user);
    if (status == 2) {
        const char *name = p->signed_in_name ? p->signed_in_name(p->user) : nullptr;
        char shown[128];
        zel_copy(shown, name && *name ? name : "Signed in");
        ImGui::TextColored(zel_palette_colour(palette, THEME_MUTED), "%s",
                           launcher_translate("Signed in as"));
        ImGui::SameLine();
        ImGui::TextUnformatted(shown);
        const char *handle = p->signed_in_handle ? p->signed_in_handle(p->user) : nullptr;
        if (handle && *handle)
            ImGui::TextColored(zel_palette_colour(palette, THEME_MUTED), "@%s", handle);
        if (ImGui::Button(launcher_translate("Sign out"), ImVec2(120, 0))) {
            if (p->sign_out) p->sign_out(p->user);
            ctx->netplay.name_error[0] = 0;
        }
    } else if (status == 1) {
        ImGui::TextUnformatted("Waiting for Discord\xE2\x80\xA6");
        // The limit is 360 pixels from the current cursor, and each push needs its pop, or the
        // wrapping would carry over to later text in the window.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 360);
        ImGui::TextWrapped(
            "%s",
            "Finish signing in on the page that opened in your browser, then come back here.");
        ImGui::PopTextWrapPos();
    } else {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 360);
        ImGui::TextWrapped("%s", "Sign in with Discord so your name is yours across sessions. "
                                 "Optional \xE2\x80\x94 you can play as a guest.");
        ImGui::PopTextWrapPos();
        if (ImGui::Button("Sign in with Discord", ImVec2(200, 0))) {
            // Nonzero means failure, and a provider without sign_in_start counts as failed, so the
            // click still produces a message.
            int failed = p->sign_in_start ? p->sign_in_start(p->user) : 1;
            if (failed) {
                const char *error =
                    p->sign_in_error ? provider_text(p->sign_in_error(p->user)) : nullptr;
                zel_copy(ctx->netplay.name_error, error ? error : "Could not start the sign-in.");
            } else {
                ctx->netplay.name_error[0] = 0;
            }
        }
        // Status 3 adds the provider's error under the button, which stays available for another
        // try.
        if (status == 3 && p->sign_in_error) {
            const char *error = provider_text(p->sign_in_error(p->user));
            if (error) ImGui::TextColored(zel_palette_colour(palette, THEME_WARNING), "%s", error);
        }
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    return status == 2;
}

// For consoles other than PSX, or without a profile, the column is always shown. On PSX the first
// player's input source must be 2 and that player's pad must be among the connected ones.
bool zel_shortcut_pad_column_shown(const launcher_context *ctx) {
    if (!ctx || !ctx->profile || !zel_console_is_psx(ctx->profile->id)) return true;
    if (ctx->cfg.input_source[0] != 2) return false;
    const char *saved = ctx->cfg.device_id[0];
    // The second bound keeps the index inside the array if the count is larger than the number of
    // slots.
    for (int i = 0; i < ctx->connected_pad_count && i < ZEL_GAMEPAD_SLOTS; i++) {
        const ConnectedPad &pad = ctx->connected_pads[i];
        // A pad matches by its live instance id when the player has a slot, or else by its name
        // against the saved device id. The name lets a pad be recognised even if its instance id
        // differs from the recorded one.
        if (ctx->pad_slot[0] > 0 && pad.instance_id == ctx->pad_instance[0]) return true;
        if (saved[0] && strcmp(pad.name, saved) == 0) return true;
    }
    return false;
}

// Empty pieces are dropped and nothing is trimmed: "a,,b" gives "a" and "b", while "a, b" gives
// "a" and " b". Null text gives an empty list.
std::vector<std::string> zel_split_list(const char *text, char separator) {
    std::vector<std::string> out;
    std::string piece;
    // The loop has no end condition because the terminator is handled in the body, where it closes
    // the last piece before the break.
    for (const char *p = text ? text : "";; p++) {
        if (!*p || *p == separator) {
            if (!piece.empty()) out.push_back(piece);
            piece.clear();
            if (!*p) break;
        } else {
            piece += *p;
        }
    }
    return out;
}
