// Connecting to the lobby server and refreshing the list, the blocked-list
// push, the player's name, the local seat and what this room's mods need.
#include <string>
#include <vector>

#include "launcher/launcher_settings.h"
#include "launcher/mod_provider.h"
#include "launcher/page_support.h"
#include "launcher_pages/moderation_list.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

// Starts the server connection, requests lobby lists and answers questions about the local player
// and the mods a lobby needs. The list page calls the refresh once to get its first list and the
// blocked-list push on each drawn frame, so the push remembers what it sent and skips an unchanged
// list. Name, seat and mod lookups are worked out anew from the provider and the settings at each
// call. Apart from the push record and its text buffer, the state lives in the launcher context.
enum { MEMBER_CAP = 64, MOD_OFFER_CAP = 64 };

// The list last handed to the matchmaker, and whether one was since the
// last disconnection: sized for every entry the table can hold.
struct BlockedPush {
    bool pushed;
    char last[MODERATION_BLOCKED_LIST_BYTES];
};
BlockedPush blocked_push;

// Two names "A" and "B" give "A, B"; no names give an empty text.
std::string join(const std::vector<std::string> &names) {
    std::string out;
    for (const std::string &name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

} // namespace

void netplay_blocked_push_reset() {
    // Clears the sent flag too, so the next push goes out even if the list is the same as before.
    blocked_push = BlockedPush{};
}

int netplay_seat_rule(launcher_context *ctx, bool online) {
    return zel_netplay_max_players(ctx, online ? 1 : 0);
}

void zel_netplay_connect_server(launcher_context *ctx) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    // The name is handed over before connecting, so it is already set when the connection starts.
    if (ctx->cfg.player_name[0])
        netplay::act(p, &NetplayProvider::set_player_name, (const char *)ctx->cfg.player_name);
    bool connected = netplay::call(p, &NetplayProvider::is_connected, 0) != 0;
    bool connecting = netplay::call(p, &NetplayProvider::is_connecting, 0) != 0;
    // An attempt in progress is left to finish; the list is requested in either case.
    if (!connected && !connecting) netplay::act(p, &NetplayProvider::connect);
    netplay::act(p, &NetplayProvider::refresh_lobbies);
    ctx->netplay.lobby_list_requested = 1;
    // The list page's status upkeep recognises this text by its first word, "Connecting", to clear
    // or replace it later. Rewording the start would leave the text standing.
    if (!connected) zel_copy(ctx->netplay.lobby_status, "Connecting to lobby server…");
}

void zel_netplay_refresh_lobbies(launcher_context *ctx) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    // Mode 1 asks for its list without connecting to the lobby server. Both branches set
    // lobby_list_requested, which stops the list page from refreshing again on each frame.
    if (ctx->netplay.lobby_mode == 1) {
        netplay::act(p, &NetplayProvider::set_lobby_source, 1);
        netplay::act(p, &NetplayProvider::refresh_lobbies);
        ctx->netplay.lobby_list_requested = 1;
        ctx->netplay.lobby_status[0] = 0;
    } else {
        zel_netplay_connect_server(ctx);
    }
    // The selection is an index into the list, and after a refresh that index could stand for
    // another lobby.
    ctx->netplay.selected_lobby = -1;
}

void netplay_push_blocked_list(launcher_context *ctx) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    if (!netplay::call(p, &NetplayProvider::is_connected, 0)) {
        // A new connection must get the list again even when it hasn't changed, so the sent mark
        // is dropped while disconnected.
        blocked_push.pushed = false;
        return;
    }
    // Static, so calls share this buffer; that relies on the pages running on the UI thread only.
    static char list[MODERATION_BLOCKED_LIST_BYTES];
    moderation_blocked_list(list, sizeof list);
    if (blocked_push.pushed && strcmp(list, blocked_push.last) == 0) return;
    netplay::act(p, &NetplayProvider::push_blocked_list, (const char *)list);
    // Both buffers have the same size, so the whole block, terminator included, is kept for the
    // next comparison.
    memcpy(blocked_push.last, list, sizeof list);
    blocked_push.pushed = true;
}

const char *netplay_display_name(launcher_context *ctx) {
    if (!ctx) return "";
    const NetplayProvider *p = netplay::provider(ctx);
    // Status 2 puts the signed-in name first; an empty one falls through to the configured name.
    // The result points into the provider's or the settings' text, so copy it if it must last.
    if (netplay::call(p, &NetplayProvider::sign_in_status, 0) == 2) {
        const char *name = netplay::text(p, &NetplayProvider::signed_in_name);
        if (*name) return name;
    }
    return ctx->cfg.player_name;
}

void zel_open_player_name_dialog(launcher_context *ctx) {
    if (!ctx) return;
    zel_copy(ctx->netplay.name_edit, netplay_display_name(ctx));
    // Opening clears the old error, so a caller that wants to show one must write it after this
    // call.
    ctx->netplay.name_error[0] = 0;
    ctx->netplay.player_name_open = 1;
}

// Takes the seat from a valid launch record first, then looks for the local name among the lobby
// members. The result 0 means either the first seat or that nothing was found.
int netplay_local_player_index(launcher_context *ctx) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return 0;
    // Indexes feed eight-seat tables: anything above 7 counts as unknown.
    NetplayLaunchRecord launch;
    if (netplay::get(p, &NetplayProvider::get_launch, &launch) && launch.valid &&
        launch.local_player >= 0 && launch.local_player < NETPLAY_MAX_SEATS)
        return launch.local_player;
    // The configured name comes first; the provider's own name for the local member is used only
    // when that is empty.
    const char *name = ctx->cfg.player_name[0]
                           ? ctx->cfg.player_name
                           : netplay::text(p, &NetplayProvider::local_member_name);
    if (!*name) return 0;
    int count = netplay::bounded(netplay::call(p, &NetplayProvider::member_count, 0), MEMBER_CAP);
    for (int i = 0; i < count; i++) {
        LobbyMember member;
        if (!netplay::get(p, &NetplayProvider::get_member, i, &member)) continue;
        if (strcmp(member.name, name) != 0) continue;
        // A negative slot means the position in the member list counts: the third member with slot
        // -1 gets seat 2. With equal names, the first member with a usable seat wins.
        int seat = member.slot < 0 ? i : member.slot;
        if (seat < NETPLAY_MAX_SEATS) return seat;
    }
    return 0;
}

// Gives -1 when the profile isn't psx, 1 when the first card is enabled and has a path, and 0
// otherwise.
int netplay_memory_card_state(launcher_context *ctx) {
    if (!ctx || !ctx->profile || strcmp(ctx->profile->id, "psx") != 0) return -1;
    return ctx->cfg.memcard_enabled[0] && ctx->cfg.memcard_path[0][0] ? 1 : 0;
}

std::string lobby_needed_mod_names(launcher_context *ctx, const char *ids) {
    std::vector<std::string> names;
    for (const std::string &id : zel_split_list(ids, ';'))
        zel_mod_file_names(ctx, id.c_str(), &names);
    return join(names);
}

std::vector<std::string> lobby_files_to_select(launcher_context *ctx,
                                               const NetplayProvider *provider) {
    std::vector<std::string> names;
    const ModProvider *mods = ctx ? ctx->mod_provider : nullptr;
    // The mod provider's file functions are optional; without them there is nothing to select and
    // the list stays empty.
    if (!provider || !mods || !mods->file_count || !mods->get_file) return names;
    int count = netplay::bounded(netplay::call(provider, &NetplayProvider::lobby_mod_count, 0),
                                 MOD_OFFER_CAP);
    std::vector<ModFileRow> rows;
    for (int i = 0; i < count; i++) {
        LobbyModOffer offer;
        if (!netplay::get(provider, &NetplayProvider::get_lobby_mod, i, &offer) || !offer.usable)
            continue;
        for (const std::string &id : zel_split_list(offer.features, ',')) {
            // A feature reads "mod/feature" and is split at the first slash: "pack/hd" is looked
            // up as "pack" and "hd". An entry without a slash is skipped.
            size_t slash = id.find('/');
            if (slash == std::string::npos) continue;
            zel_mod_collect_files(ctx, id.substr(0, slash).c_str(), id.substr(slash + 1).c_str(),
                                  nullptr, &rows);
        }
    }
    for (const ModFileRow &row : rows) names.push_back(row.requirement.display_name);
    return names;
}
