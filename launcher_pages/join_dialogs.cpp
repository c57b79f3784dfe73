// Joining a lobby: the selected row of the list, the Join Lobby dialog (a
// locked lobby's password) and the Join Direct dialog (a LAN or Direct IP
// lobby by its address).
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

const char kNoPort[] = "No free UDP port near 7778. Try again.";
// join's answer when no port was free (its text is shown already).
enum { NO_FREE_PORT = 1 << 30 };

// The dialogs here display this same text, so a message set by join or by a button appears in
// whichever is open.
void status(launcher_context *ctx, const char *text) {
    zel_copy(ctx->netplay.lobby_status, text);
}

// Passwords stay in memory only as long as their dialog needs them.
template <size_t N>
void forget(char (&password)[N]) {
    // N is the size of the whole array, so bytes beyond the terminator go too. A plain pointer
    // would not match the parameter.
    explicit_bzero(password, N);
}

// The room the player joined: a LAN / Direct IP room keeps its address.
void joined(launcher_context *ctx, const LobbyInfo &lobby) {
    NetplayState &np = ctx->netplay;
    // A LAN id carries its address after the prefix: "lan:host:7777" is kept as "host:7777". Other
    // rooms clear the address, so none is left from an earlier room.
    bool lan = strncmp(lobby.id, "lan:", 4) == 0;
    np.lan_room = lan ? 1 : 0;
    zel_copy(np.lan_room_address, lan ? lobby.id + 4 : "");
    int seats = lobby.max_players;
    // A lobby that states fewer than 2 seats has not given a usable number, so the local seat rule
    // decides, with the online rule only for a lobby that is neither LAN nor listed in mode 1.
    if (seats < 2) seats = netplay_seat_rule(ctx, !lan && np.lobby_mode != 1);
    np.room_seats = zel_clamp(seats, 2, NETPLAY_MAX_SEATS);
}

// Picks a local port to bind before asking the provider. Callers read 0 as joined, -2 as a wrong
// password and -3 as no lobby at that address. NO_FREE_PORT means the message is already set, so
// they must not replace it.
int join(launcher_context *ctx, const NetplayProvider *p, const LobbyInfo &lobby,
         const char *password) {
    char bind[32];
    if (pick_bind_address(bind, sizeof bind) != 0) {
        status(ctx, kNoPort);
        return NO_FREE_PORT;
    }
    return netplay::call(p, &NetplayProvider::join_lobby, 1, &lobby, password, (const char *)bind);
}

// Asks the provider again by index, because the list can change after the row was selected. False
// covers both no selection and a row that is gone.
bool selected_lobby(launcher_context *ctx, const NetplayProvider *p, LobbyInfo *lobby) {
    int selected = ctx->netplay.selected_lobby;
    return selected >= 0 && netplay::get(p, &NetplayProvider::get_lobby, selected, lobby);
}

// The "lan:<host>:<port>" id of a Join Direct request, false when the host or
// port cannot be sent or the id does not fit.
bool direct_id(const NetplayState &np, char (&id)[40]) {
    if (!netplay_direct_host_valid(np.direct_address) || !netplay_port_text_valid(np.direct_port))
        return false;
    // snprintf returns the length it needed, so 40 or more means the id was cut. With a 5-digit
    // port, 10 of the 39 usable characters are taken and the host may have up to 29.
    int n = snprintf(id, sizeof id, "lan:%s:%s", np.direct_address, np.direct_port);
    return n > 0 && (size_t)n < sizeof id;
}

} // namespace

// Joins an open lobby at once. A locked one only opens the Join Lobby dialog, which makes the
// attempt itself when its button is pressed.
void netplay_join_selected_lobby(launcher_context *ctx) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    if (np.selected_lobby < 0) {
        status(ctx, "Select a lobby from the server list.");
        return;
    }
    LobbyInfo lobby;
    if (!selected_lobby(ctx, p, &lobby)) {
        status(ctx, "Selected lobby is no longer available.");
        return;
    }
    if (lobby.locked) {
        // The buffer is shared with the Host Lobby dialog, so the prompt has to start empty.
        forget(np.lobby_password);
        np.join_lobby_open = 1;
        return;
    }
    int result = join(ctx, p, lobby, "");
    // join has already shown its own text; falling through would replace it with the general one.
    if (result == NO_FREE_PORT) return;
    if (result == 0)
        joined(ctx, lobby);
    else if (result == -3)
        status(ctx, "No LAN/Direct IP lobby at that address. If the host is online, join from the "
                    "server list.");
    else
        status(ctx, "Could not join lobby.");
}

void draw_join_lobby_dialog(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    if (!netplay::modal_flag("Join Lobby", &np.join_lobby_open, 520)) {
        // Host Lobby uses the same password buffer. Wiping it while that dialog is open would
        // erase what the player is typing there.
        if (!np.join_lobby_open && !np.host_lobby_open) forget(np.lobby_password);
        return;
    }
    netplay::role_text(palette, THEME_MUTED, "Password");
    ImGui::SetNextItemWidth(320);
    ui::InputText("##join_password", np.lobby_password, sizeof np.lobby_password,
                  ImGuiInputTextFlags_Password);
    if (np.lobby_status[0]) netplay::role_text(palette, THEME_WARNING, np.lobby_status);
    if (ui::Button(netplay::tr("Cancel"), ImVec2(120, 0))) {
        forget(np.lobby_password);
        // There is no return here, so the code runs on to EndPopup, which the opened popup still
        // needs.
        netplay::close_modal(&np.join_lobby_open);
    }
    ImGui::SameLine();
    if (ui::Button(netplay::tr("Join"), ImVec2(120, 0))) {
        LobbyInfo lobby;
        // Looked up at the click rather than at opening, since the lobby may have gone while the
        // password was typed.
        if (!selected_lobby(ctx, p, &lobby)) {
            status(ctx, "Selected lobby is no longer available.");
        } else {
            int result = join(ctx, p, lobby, np.lobby_password);
            // Wiped as soon as join has used it, whatever the result, so another try after a wrong
            // password starts from an empty field.
            forget(np.lobby_password);
            if (result == 0) {
                joined(ctx, lobby);
                // Removes the message of an earlier failed try, which would otherwise reappear
                // with the next dialog.
                np.lobby_status[0] = 0;
                netplay::close_modal(&np.join_lobby_open);
            } else if (result == -2) {
                status(ctx, "Incorrect password.");
            } else if (result == -3) {
                status(ctx, "No LAN/Direct IP lobby at that address.");
            } else if (result != NO_FREE_PORT) {
                status(ctx, "Could not join lobby.");
            }
        }
    }
    ui::EndPopup();
}

void draw_join_direct_dialog(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    if (!netplay::modal_flag("Join Direct", &np.join_direct_open, 520)) {
        // This dialog has a password buffer of its own, so it can be wiped without regard to the
        // other dialogs.
        if (!np.join_direct_open) forget(np.direct_password);
        return;
    }
    netplay::wrapped(palette, THEME_TEXT,
                     "Join a LAN or Direct IP lobby by its address. LAN lobbies on your network "
                     "also appear in the list after Refresh (hosts announce them by UDP "
                     "broadcast). The host must create the lobby with the LAN / Direct IP only "
                     "option and keep the room open. Use the host's LAN IP on the same network, "
                     "or their public IP with the UDP port forwarded on their router. Online "
                     "lobbies are joined from the server list.",
                     0);
    netplay::role_text(palette, THEME_MUTED, "Host IP");
    ImGui::SetNextItemWidth(280);
    ui::InputText("##direct_host", np.direct_address, sizeof np.direct_address);
    netplay::role_text(palette, THEME_MUTED, "Port");
    ImGui::SetNextItemWidth(160);
    ui::InputText("##direct_port", np.direct_port, sizeof np.direct_port,
                  ImGuiInputTextFlags_CharsDecimal);
    netplay::role_text(palette, THEME_MUTED, "Password (optional)");
    ImGui::SetNextItemWidth(280);
    ui::InputText("##direct_password", np.direct_password, sizeof np.direct_password,
                  ImGuiInputTextFlags_Password);
    if (np.lobby_status[0]) netplay::role_text(palette, THEME_WARNING, np.lobby_status);
    if (ui::Button(netplay::tr("Cancel"), ImVec2(120, 0))) {
        forget(np.direct_password);
        netplay::close_modal(&np.join_direct_open);
    }
    ImGui::SameLine();
    LobbyInfo lobby;
    // Only the id is filled in afterwards. The rest must be zero, because join hands the whole
    // struct to the provider.
    memset(&lobby, 0, sizeof lobby);
    // Rebuilt on each frame from the typed fields, so the button enables as soon as host and port
    // are valid. A cut id can remain in the struct, but then `ready` is false and it is not used.
    bool ready = direct_id(np, lobby.id);
    ImGui::BeginDisabled(!ready);
    bool clicked = ui::Button(netplay::tr("Join Direct"), ImVec2(140, 0));
    ImGui::EndDisabled();
    if (ready && clicked) {
        int result = join(ctx, p, lobby, np.direct_password);
        forget(np.direct_password);
        if (result == 0) {
            // The room is recorded here instead of through joined, since a typed address has no
            // listed seat count; the LAN seat rule supplies it, held between 2 and
            // NETPLAY_MAX_SEATS.
            np.lan_room = 1;
            snprintf(np.lan_room_address, sizeof np.lan_room_address, "%s:%s", np.direct_address,
                     np.direct_port);
            np.room_seats = zel_clamp(netplay_seat_rule(ctx, false), 2, NETPLAY_MAX_SEATS);
            np.lobby_status[0] = 0;
            netplay::close_modal(&np.join_direct_open);
        } else if (result == -2) {
            status(ctx, "Incorrect password.");
        } else if (result == -3) {
            // For a typed address -3 can have several causes, so the text names what to check on
            // the host's side.
            status(ctx, "No response from that IP:port. Check the host is in the LAN waiting "
                        "room, UDP is forwarded, and the firewall allows the game port.");
        } else if (result != NO_FREE_PORT) {
            status(ctx, "Could not join (lobby full, already started, or game/version mismatch).");
        }
    }
    ui::EndPopup();
}
