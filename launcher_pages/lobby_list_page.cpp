// The lobby list page: the lobbies of the LAN or the lobby server, the
// players online and the server chat.
#include "launcher/launcher_settings.h"
#include "launcher_pages/moderation_list.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

// Draws the lobby table and, in online mode when there is room, the online players beside it and
// the server chat below. Each frame polls the provider first, then handles errors, a pending
// launch and the connection status, and only then draws, so the panels show the state after that
// poll. Rows carry the provider's index as their selection, and joining goes through that
// selection. The one-time start work and the chat panel's state live in a static record that lasts
// until it is reset.
enum { LOBBY_CAP = 256, PLAYER_CAP = 512 };

struct LobbyListState {
    bool first_frame_done; // once per process
    ChatPanelState server_chat;
};
LobbyListState list_state;

bool starts_with(const char *text, const char *prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

void status_upkeep(launcher_context *ctx, const NetplayProvider *p) {
    NetplayState &np = ctx->netplay;
    bool connected = netplay::call(p, &NetplayProvider::is_connected, 0) != 0;
    bool connecting = netplay::call(p, &NetplayProvider::is_connecting, 0) != 0;
    // Only texts that start with "Connecting" are touched, so an error or other message in the
    // status survives.
    if (connected && starts_with(np.lobby_status, "Connecting")) np.lobby_status[0] = 0;
    // The attempt has ended without a connection. The new text no longer starts with "Connecting",
    // so this happens once per attempt.
    if (!connected && !connecting && np.lobby_list_requested &&
        starts_with(np.lobby_status, "Connecting"))
        zel_copy(np.lobby_status, "Could not reach lobby server.");
}

// Text of a 32-high row, centred on it.
void row_cell() {
    netplay::centre_in_row(32);
}

void lobby_row(launcher_context *ctx, const ThemePalette *palette, int index,
               const LobbyInfo &lobby) {
    NetplayState &np = ctx->netplay;
    ImGui::TableNextRow(0, 32);
    ImGui::TableNextColumn();
    char id[32];
    // The id comes from the index, not the name, so two lobbies with the same name stay separate
    // items.
    snprintf(id, sizeof id, "##lobby_row%d", index);
    bool selected = np.selected_lobby == index;
    // The selectable covers the whole row. The overlap flag lets the Join button in the last
    // column still take its own clicks, and the double-click flag makes the second click report
    // here too.
    if (ui::Selectable(id, selected,
                       ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick |
                           ImGuiSelectableFlags_AllowItemOverlap,
                       ImVec2(0, 32))) {
        np.selected_lobby = index;
        // An old message is removed before the join call, so whatever that call writes to the
        // status stays visible.
        np.lobby_status[0] = 0;
        // The first click of a pair selects the row and the second one joins.
        if (ImGui::IsMouseDoubleClicked(0)) netplay_join_selected_lobby(ctx);
    }
    ImGui::SameLine();
    row_cell();
    draw_country_flag(palette, lobby.country);
    char name[512];
    // The name was chosen by another player. It is passed through peer_encode and drawn
    // unformatted, so a percent sign in it isn't read as a format.
    netplay::peer_encode(lobby.name, name, sizeof name);
    ImGui::TextUnformatted(name[0] ? name : netplay::tr("Unnamed lobby"));
    // Kind 1 and the lock are independent, which gives four cases; a plain open lobby has no tag.
    const char *tags = lobby.kind == 1 && lobby.locked ? "  [RAD-Azed] [locked]"
                       : lobby.kind == 1               ? "  [RAD-Azed]"
                       : lobby.locked                  ? "  [locked]"
                                                       : "";
    if (*tags) {
        ImGui::SameLine(0, 0);
        ImGui::TextUnformatted(tags);
    }
    ImGui::TableNextColumn();
    row_cell();
    ImGui::Text("%d/%d", lobby.players, lobby.max_players);
    ImGui::TableNextColumn();
    row_cell();
    // Needs both the permission and at least one place: a lobby that allows spectators but has a
    // maximum of 0 shows "No".
    if (lobby.spectators_allowed && lobby.spectator_max > 0)
        ImGui::Text("%d/%d", lobby.spectator_count, lobby.spectator_max);
    else
        netplay::role_text(palette, THEME_MUTED, "No");
    ImGui::TableNextColumn();
    row_cell();
    // A negative latency means there is no value. An estimate of 45 is drawn muted as "~45 ms", a
    // measured one as "45 ms".
    if (lobby.latency_ms < 0)
        ImGui::TextUnformatted("—");
    else if (lobby.latency_estimated)
        ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "~%d ms", lobby.latency_ms);
    else
        ImGui::Text("%d ms", lobby.latency_ms);
    ImGui::TableNextColumn();
    // Centres the 24-high button in the 32-high row, leaving 4 above and below.
    netplay::centre_in_row(32, 24);
    char join[32];
    // ImGui shows only the part before "##", so row 3 reads "Join" while its id stays unique as
    // "Join##join3".
    snprintf(join, sizeof join, "%s##join%d", netplay::tr("Join"), index);
    // The button is greyed out while the media check fails. Begin and end must stay paired around
    // it, or the rows after it would be disabled too.
    ImGui::BeginDisabled(!zel_netplay_media_ok(ctx));
    if (ui::Button(join, ImVec2(64, 24))) {
        // Selects first, because the join call takes no index and works on the selected lobby.
        np.selected_lobby = index;
        np.lobby_status[0] = 0;
        netplay_join_selected_lobby(ctx);
    }
    ImGui::EndDisabled();
}

void lobby_list(launcher_context *ctx, const NetplayProvider *p, const ThemePalette *palette,
                ImVec2 size) {
    NetplayState &np = ctx->netplay;
    ImGui::BeginChild("##lobby_list", size, true);
    netplay::role_text(palette, THEME_ACCENT, "LOBBIES");
    if (np.lobby_status[0]) netplay::role_text(palette, THEME_WARNING, np.lobby_status);
    // Called on each drawn frame; it sends only after a new connection or a change of the list.
    netplay_push_blocked_list(ctx);
    // Set before the count and rows are read below, so they come from the source of the current
    // mode: 1 for mode 1, otherwise 2.
    netplay::act(p, &NetplayProvider::set_lobby_source, np.lobby_mode == 1 ? 1 : 2);
    ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_ScrollY;
    // EndTable may be called only when BeginTable returned true, while EndChild is always
    // required. That is why one sits inside the condition and the other outside.
    if (ImGui::BeginTable("netplay_lobby_table", 5, flags)) {
        ImGui::TableSetupColumn(netplay::tr("Lobby"), ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn(netplay::tr("Players"), ImGuiTableColumnFlags_WidthFixed, 64);
        ImGui::TableSetupColumn(netplay::tr("Spectators"), ImGuiTableColumnFlags_WidthFixed, 82);
        ImGui::TableSetupColumn(netplay::tr("Latency"), ImGuiTableColumnFlags_WidthFixed, 64);
        ImGui::TableSetupColumn(netplay::tr("Join"), ImGuiTableColumnFlags_WidthFixed, 80);
        ImGui::TableHeadersRow();
        // The provider's count is limited to 256 rows per frame.
        int count = netplay::bounded(netplay::call(p, &NetplayProvider::lobby_count, 0), LOBBY_CAP);
        int shown = 0;
        for (int i = 0; i < count; i++) {
            LobbyInfo lobby;
            if (!netplay::get(p, &NetplayProvider::get_lobby, i, &lobby)) continue;
            // Passes the provider's index i rather than the number of rows shown, so the selection
            // stays right when an entry before it was skipped.
            lobby_row(ctx, palette, i, lobby);
            shown++;
        }
        // Tests the rows drawn, not the count, so the hint also appears when no entry could be
        // read.
        if (shown == 0) {
            ImGui::TableNextRow(0, 32);
            ImGui::TableNextColumn();
            netplay::role_text(palette, THEME_MUTED, "No lobbies yet - host one.");
        }
        ImGui::EndTable();
    }
    ImGui::EndChild();
}

void players_panel(launcher_context *ctx, const NetplayProvider *p, const ThemePalette *palette,
                   ImVec2 size) {
    ImGui::BeginChild("##players_online", size, true);
    netplay::role_text(palette, THEME_ACCENT, "PLAYERS ONLINE");
    // Limited to 512 and taken before blocked players are left out, so the number can be higher
    // than the rows below it.
    int count =
        netplay::bounded(netplay::call(p, &NetplayProvider::online_player_count, 0), PLAYER_CAP);
    ImGui::SameLine();
    ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "%d", count);
    netplay::tooltip("Players on the lobby server for this game.");
    if (count == 0) {
        netplay::role_text(palette, THEME_MUTED, "Nobody else is online for this game.");
    } else if (ImGui::BeginTable("players_online_table", 2,
                                 ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH)) {
        ImGui::TableSetupColumn(netplay::tr("Player"), ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn(netplay::tr("Where"), ImGuiTableColumnFlags_WidthFixed, 72);
        ImGui::TableHeadersRow();
        for (int i = 0; i < count; i++) {
            OnlinePlayer player;
            if (!netplay::get(p, &NetplayProvider::get_online_player, i, &player)) continue;
            // Blocked players get no row; the local player is exempt from the check.
            if (!player.local && moderation_is_blocked(player.account_id)) continue;
            ImGui::TableNextRow(0, 26);
            ImGui::TableNextColumn();
            draw_country_flag(palette, player.country);
            char name[256];
            // An empty name is replaced by the translated "Player" before encoding.
            netplay::peer_encode(player.name[0] ? player.name : netplay::tr("Player"), name,
                                 sizeof name);
            if (player.local) {
                ImGui::TextColored(netplay::colour(palette, THEME_ACCENT), "%s", name);
                ImGui::SameLine();
                netplay::role_text(palette, THEME_MUTED, "(you)");
            } else {
                ImGui::TextUnformatted(name);
                char id[32];
                snprintf(id, sizeof id, "##online_player%d", i);
                // The menu gets the name as the provider gave it and the account id, not the
                // encoded text drawn in the row.
                draw_player_context_menu(ctx, palette, id, player.name, player.account_id, nullptr);
                // Ignored players stay in the list with a mark, unlike blocked ones, which were
                // skipped above.
                if (moderation_kind(player.account_id) == MODERATION_IGNORED) {
                    ImGui::SameLine();
                    netplay::role_text(palette, THEME_MUTED, "(ignored)");
                }
            }
            ImGui::TableNextColumn();
            if (player.in_lobby) {
                netplay::role_text(palette, player.hosting ? THEME_GOOD : THEME_TEXT,
                                   player.hosting ? "Hosting" : "In lobby");
                char lobby[256];
                netplay::peer_encode(player.lobby, lobby, sizeof lobby);
                // The lobby's name appears only as a tooltip on the "Hosting" or "In lobby" text,
                // and not at all when it is empty.
                if (lobby[0]) netplay::tooltip_text(lobby);
            } else {
                netplay::role_text(palette, THEME_MUTED, "Browsing");
            }
        }
        ImGui::EndTable();
    }
    ImGui::EndChild();
}

void first_frame(launcher_context *ctx, const NetplayProvider *p) {
    if (list_state.first_frame_done) return;
    // Set before the work, so it runs on the first drawn frame only, until
    // netplay_lobby_list_reset clears the flag.
    list_state.first_frame_done = true;
    netplay_settings_read(ctx);
    netplay::act(p, &NetplayProvider::lobby_list_shown_a, 1);
    netplay::act(p, &NetplayProvider::lobby_list_shown_b, 1);
    zel_netplay_refresh_local_addresses(ctx);
}

} // namespace

void netplay_lobby_list_reset() {
    // Drops the chat panel's state as well and makes the next drawn frame run the first-frame work
    // again.
    list_state = LobbyListState{};
}

void draw_lobby_list_page(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    netplay::draw_view_size_combo(ctx, palette);
    first_frame(ctx, p);
    // The name dialog opens by itself only when there is neither a signed-in nor a configured
    // name. The auto-opened flag keeps it from coming back on the next frame after the player
    // closes it without entering one.
    if (!netplay_display_name(ctx)[0] && !ctx->cfg.player_name[0] && !np.player_name_open &&
        !np.player_name_auto_opened) {
        np.player_name_auto_opened = 1;
        zel_open_player_name_dialog(ctx);
    }
    // The refresh sets lobby_list_requested, so this runs until the first request and not on each
    // frame.
    if (!np.lobby_list_requested) zel_netplay_refresh_lobbies(ctx);
    // Polls before the calls below, so they work with this frame's error, launch and connection
    // state.
    netplay::act(p, &NetplayProvider::poll);
    // Comes before the status upkeep: a specific error replaces the "Connecting" text first, and
    // the upkeep then doesn't overwrite it with the general "Could not reach lobby server."
    lobby_error_text(ctx, p);
    if (netplay::call(p, &NetplayProvider::launch_pending, 0)) zel_netplay_launch_guard(ctx);
    status_upkeep(ctx, p);

    bool online = np.lobby_mode == 2;
    ImVec2 avail = ImGui::GetContentRegionAvail();
    // The panel needs both provider functions, which may be null, and enough width: at 880 the
    // lobby list still gets 880 - 300 - 20 = 560.
    bool players = online && p->online_player_count && p->get_online_player && avail.x >= 880;
    // The chat also needs a live connection and more than 430 of height, so that its 230 doesn't
    // squeeze out the lobby list.
    bool chat = online && p->server_chat_send && p->server_chat_count && p->server_chat_get &&
                netplay::call(p, &NetplayProvider::is_connected, 0) && avail.y > 430;
    float chat_height = 230;
    // The spacing ImGui puts between the two children is taken off as well: a height of 600 with a
    // spacing of 8 leaves 362 for the list.
    float list_height = chat ? avail.y - chat_height - ImGui::GetStyle().ItemSpacing.y : avail.y;
    float list_width = players ? avail.x - 300 - 20 : avail.x;
    lobby_list(ctx, p, palette, ImVec2(list_width, list_height));
    if (players) {
        // The same gap of 20 that was taken off the list width, so both panels fill the row
        // exactly.
        ImGui::SameLine(0, 20);
        players_panel(ctx, p, palette, ImVec2(300, list_height));
    }
    if (chat) {
        ImGui::BeginChild("##server_chat", ImVec2(0, chat_height), false);
        // The shared chat panel reaches the server chat only through these three functions,
        // checked for null above. Its state is passed by address from the static record, because
        // it must last from one frame to the next.
        ChatPanelOps ops{p->server_chat_send, p->server_chat_count, p->server_chat_get};
        draw_chat_panel(ctx, palette, ops, "server_chat", "SERVER CHAT",
                        "No messages yet. Say hello to everyone on the server.",
                        "Message everyone on the server…", "Chat is not available on this server.",
                        &list_state.server_chat);
        ImGui::EndChild();
    }
}
