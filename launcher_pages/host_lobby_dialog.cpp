// The Host Lobby dialog: name, lobby type, seats, spectators, the advertised
// address and port, the password, and Create Lobby.
#include <stdlib.h>

#include "launcher/launcher_settings.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

// The dialog's own state: its error line and the seats chosen.
struct HostDialog {
    // Shown at the bottom of the dialog until it is closed or a later failure replaces the text.
    char error[160];
    // Kept as chosen, even if the limit drops below it; readers clamp it to the current limit.
    int seats;
    bool spectators;
};
// Lives across frames, because ImGui redraws the dialog from nothing each time.
HostDialog host;

// The note left by disc identification is more precise than the caller's general text, so it is
// preferred when there is one.
const char *media_refusal(const launcher_context *ctx, const char *fallback) {
    return ctx->discs.identity.note[0] ? ctx->discs.identity.note : fallback;
}

// shown_ip can hold a placeholder instead of an address. Those two texts and the empty string must
// not be advertised to other players.
bool address_usable(const char *ip) {
    return ip[0] && strcmp(ip, "Unavailable") != 0 && strcmp(ip, "Detecting...") != 0;
}

// The password is wiped with explicit_bzero, which the compiler may not drop as a dead store the
// way it may drop a plain memset.
void close_dialog(launcher_context *ctx) {
    host.error[0] = 0;
    explicit_bzero(ctx->netplay.lobby_password, sizeof ctx->netplay.lobby_password);
    netplay::close_modal(&ctx->netplay.host_lobby_open);
}

// A LAN lobby needs exactly the port typed, so its text asks for another one. An online lobby has
// already tried the ports nearby, so its text says none was free.
void port_error(launcher_context *ctx, bool lan_only) {
    const char *port = ctx->netplay.port[0] ? ctx->netplay.port : "7777";
    if (lan_only)
        snprintf(host.error, sizeof host.error,
                 "Port %s is already in use. Choose a different port for this LAN lobby.", port);
    else
        snprintf(host.error, sizeof host.error, "No free UDP port near %s. Try again.", port);
}

// Checks the name, the media and the port in that order, then hands the settings over and creates
// the lobby. A failure returns with the dialog still open and a message set; only success saves
// the settings and closes it. `limit` must be at least 2 for the clamp to make sense.
void create(launcher_context *ctx, const NetplayProvider *p, int limit) {
    NetplayState &np = ctx->netplay;
    bool lan_only = np.lan_only;
    if (netplay::call(p, &NetplayProvider::name_rejected, 0, (const char *)np.lobby_title)) {
        zel_copy(np.lobby_name_error, "That lobby name can't be used. Please rename the lobby.");
        return;
    }
    if (!zel_netplay_media_ok(ctx)) {
        zel_copy(host.error, media_refusal(ctx, "Disc TOC not valid for netplay."));
        return;
    }
    if (!lan_only) zel_netplay_connect_server(ctx);
    char address[96];
    // Empty fields are filled in, so the address is complete: with both empty it is the loopback
    // address and port 7777.
    snprintf(address, sizeof address, "%s:%s", np.shown_ip[0] ? np.shown_ip : "127.0.0.1",
             np.port[0] ? np.port : "7777");
    int port = port_from_address(address);
    // A LAN lobby keeps its port or fails, since players type that port by hand. An online lobby
    // may move: if 7777 is taken and 7778 is free, the address is rewritten to end in 7778.
    // Failing to fit the new port counts as having no port.
    if (lan_only) {
        if (!udp_port_free(port)) {
            port_error(ctx, true);
            return;
        }
    } else {
        int free_port = first_free_udp_port(port, 32);
        if (free_port < 0 ||
            (free_port != port && address_with_port(address, sizeof address, free_port) != 0)) {
            port_error(ctx, false);
            return;
        }
    }
    // The limit can have shrunk since the seats were chosen: 4 seats with a limit of 2 become 2,
    // and an unset 0 also becomes 2.
    int seats = zel_clamp(host.seats < 2 ? 2 : host.seats, 2, limit);
    // These three go to the provider before create_lobby, so the values on screen are in place
    // when the lobby is made.
    netplay::act(p, &NetplayProvider::set_rollback, (int)np.rollback);
    netplay::act(p, &NetplayProvider::set_prediction, (int)np.prediction);
    netplay::act(p, &NetplayProvider::set_input_delay, (int)np.input_delay);
    const char *name = np.lobby_title[0] ? np.lobby_title : "Netplay Lobby";
    // The address is passed as a writable buffer, and the code below reads it back rather than
    // relying on the text built above.
    int result = netplay::call(p, &NetplayProvider::create_lobby, 1, name, (char *)address,
                               (const char *)np.lobby_password, &ctx->cfg, lan_only ? 1 : 0, seats);
    // Wiped before the result is looked at, so no failure path can leave the password behind. A
    // retry therefore needs it typed again.
    explicit_bzero(np.lobby_password, sizeof np.lobby_password);
    // Guarantees a terminator before the address is parsed and copied.
    address[sizeof address - 1] = 0;
    // -4 is the provider's answer for a port problem and gets the port message instead of the
    // general one.
    if (result == -4) {
        port_error(ctx, lan_only);
        return;
    }
    if (result != 0) {
        zel_copy(host.error, "Could not create lobby.");
        return;
    }
    // Saves the port found in the final address, which may differ from the one typed.
    snprintf(np.preferred_port, sizeof np.preferred_port, "%d", port_from_address(address));
    zel_copy(np.lan_room_address, address);
    zel_copy(np.preferred_ip, np.shown_ip);
    netplay_settings_write(ctx);
    np.room_seats = seats;
    // A lobby created while the provider has no server connection is treated as a LAN room too,
    // even when the player asked for an online one.
    if (lan_only || !netplay::call(p, &NetplayProvider::is_connected, 0)) np.lan_room = 1;
    close_dialog(ctx);
}

void seats_row(launcher_context *ctx, const NetplayProvider *p, int limit, bool kind_offered,
               const ThemePalette *palette) {
    NetplayState &np = ctx->netplay;
    int kind = netplay::call(p, &NetplayProvider::lobby_kind, 0);
    // Where a lobby type is offered it dictates the seats on each frame: type 1 gives 4, anything
    // else gives 2. An earlier choice is overwritten.
    if (kind_offered) host.seats = kind == 1 ? 4 : 2;
    // The list is locked when the lobby type has settled the seats or when the limit leaves 2 as
    // the only value.
    bool decided = kind_offered || limit < 3;
    netplay::role_text(palette, THEME_MUTED, "Max Players");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(140);
    ImGui::BeginDisabled(decided);
    char preview[8];
    // Clamped for display only; host.seats itself keeps the larger choice, which returns if the
    // limit rises again.
    snprintf(preview, sizeof preview, "%d", zel_clamp(host.seats, 2, limit));
    if (ui::BeginCombo("##max_players", preview)) {
        for (int n = 2; n <= limit; n++) {
            char label[8];
            snprintf(label, sizeof label, "%d", n);
            if (ui::Selectable(label, n == host.seats)) {
                host.seats = n;
                // The provider may answer a new seat count with a rollback setting of its own. A
                // negative answer leaves np.rollback alone.
                int rollback = netplay::call(p, &NetplayProvider::set_max_players, -1, n);
                if (rollback >= 0) np.rollback = rollback ? 1 : 0;
            }
        }
        ui::EndCombo();
    }
    ImGui::EndDisabled();
    int online_limit = netplay_seat_rule(ctx, true);
    // Explains a limit caused by the LAN option, and takes precedence over the notes about lobby
    // type or a 2-player game.
    if (np.lan_only && limit < online_limit) {
        ImGui::SameLine();
        char note[64];
        snprintf(note, sizeof note, "(LAN / Direct IP rooms are %d-player)", limit);
        ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "%s", note);
        snprintf(note, sizeof note, "Host online for up to %d players.", online_limit);
        ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "%s", note);
    } else if (decided) {
        ImGui::SameLine();
        netplay::role_text(palette, THEME_MUTED,
                           kind_offered
                               ? (kind == 1 ? "(set by lobby type)" : "(one console seats 2)")
                               : "(this game is 2-player)");
    }
}

void address_rows(launcher_context *ctx, const ThemePalette *palette) {
    NetplayState &np = ctx->netplay;
    if (!ImGui::BeginTable("host_address", 2)) return;
    ImGui::TableSetupColumn(netplay::tr("Advertised IP Address"),
                            ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn(netplay::tr("Port"), ImGuiTableColumnFlags_WidthFixed, 120);
    ImGui::TableHeadersRow();
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-1);
    int count = netplay::bounded(np.local_address_count, ZEL_LOCAL_ADDRESSES);
    // With fewer than two addresses there is nothing to choose, so the field is read-only.
    if (count < 2) {
        draw_readonly_field("##advertised_ip", np.shown_ip, sizeof np.shown_ip, palette);
    } else if (ui::BeginCombo("##advertised_ip", np.shown_ip)) {
        for (int i = 0; i < count; i++) {
            const LocalAddress &entry = np.local_addresses[i];
            std::string text = entry.label[0]
                                   ? std::string(entry.label) + " (" + entry.address + ")"
                                   : std::string(entry.address);
            // The index goes into the id so that entries with the same visible text remain
            // separate items for ImGui.
            char id[16];
            snprintf(id, sizeof id, "address%d", i);
            if (ui::Selectable(netplay::peer_label(text.c_str(), id).c_str(),
                               strcmp(entry.address, np.shown_ip) == 0)) {
                char chosen[64];
                zel_copy(chosen, entry.address);
                zel_copy(np.shown_ip, chosen);
                zel_copy(np.preferred_ip, chosen);
                netplay_settings_write(ctx);
            }
        }
        ui::EndCombo();
    }
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-1);
    ui::InputText("##host_port", np.port, sizeof np.port, ImGuiInputTextFlags_CharsDecimal);
    // True once, when the field is left after a change, so the settings are not written at each
    // keystroke.
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        zel_copy(np.preferred_port, np.port);
        netplay_settings_write(ctx);
    }
    ImGui::EndTable();
}

} // namespace

// Puts the seats back to 0 and empties the error; the seats are filled again when the dialog next
// appears.
void netplay_host_dialog_reset() {
    host = HostDialog{};
}

void draw_host_lobby_dialog(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    if (!netplay::modal_flag("Host Lobby", &np.host_lobby_open, 520)) {
        // The error is dropped only when the dialog is really closed, not when the popup merely
        // was not drawn this frame.
        if (!np.host_lobby_open) host.error[0] = 0;
        return;
    }
    // Runs on the first frame of each opening, so later edits are not overwritten. The saved port
    // replaces the current one only if it is valid.
    if (ImGui::IsWindowAppearing()) {
        host.seats = np.seat_count;
        if (np.preferred_port[0] && netplay_port_text_valid(np.preferred_port))
            zel_copy(np.port, np.preferred_port);
    }
    // Worked out on each frame because the LAN option changes which seat rule applies.
    int limit = zel_clamp(netplay_seat_rule(ctx, !np.lan_only), 2, NETPLAY_MAX_SEATS);

    netplay::role_text(palette, THEME_MUTED, "Lobby name");
    ImGui::SetNextItemWidth(430);
    if (ui::InputText("##host_lobby_name", np.lobby_title, sizeof np.lobby_title))
        np.lobby_name_error[0] = 0;
    if (np.lobby_name_error[0]) netplay::role_text(palette, THEME_WARNING, np.lobby_name_error);

    bool kind_offered = netplay::call(p, &NetplayProvider::lobby_kind_offered, 0) != 0;
    if (kind_offered) {
        int kind = netplay::call(p, &NetplayProvider::lobby_kind, 0);
        const char *kinds[2] = {"Standard — 1 console, 2 players",
                                "RAD-Azed — 2 consoles, 4 players"};
        netplay::role_text(palette, THEME_MUTED, "Lobby Type");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(220);
        if (ui::BeginCombo("##lobby_type", netplay::tr(kinds[kind == 1 ? 1 : 0]))) {
            // `kind` was read before the list was drawn, so a new choice shows here on the next
            // frame. seats_row asks the provider again and follows at once.
            for (int k = 0; k < 2; k++)
                if (ui::Selectable(netplay::tr(kinds[k]), (kind == 1 ? 1 : 0) == k))
                    netplay::act(p, &NetplayProvider::set_lobby_kind, k);
            ui::EndCombo();
        }
        if (kind == 1)
            netplay::role_text(palette, THEME_MUTED, "P1/P2 on console A, P3/P4 on console B");
    }
    seats_row(ctx, p, limit, kind_offered, palette);

    // Needs both the getter and the setter, since the box has to show the state and change it. LAN
    // lobbies do not offer it.
    if (p->spectators_allowed && p->set_spectators_allowed && !np.lan_only) {
        bool allowed = netplay::call(p, &NetplayProvider::spectators_allowed, 0) != 0;
        if (ui::Checkbox(netplay::tr("Allow Spectators"), &allowed))
            netplay::act(p, &NetplayProvider::set_spectators_allowed, allowed ? 1 : 0);
        ImGui::SameLine();
        ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "up to %d, on top of the players",
                           4);
    }
    address_rows(ctx, palette);

    netplay::role_text(palette, THEME_MUTED, "Password (optional)");
    ImGui::SetNextItemWidth(430);
    ui::InputText("##host_password", np.lobby_password, sizeof np.lobby_password,
                  ImGuiInputTextFlags_Password);

    if (ui::Button(netplay::tr("Cancel"), ImVec2(120, 0))) {
        close_dialog(ctx);
        // The popup was begun by modal_flag, so this early return has to end it itself.
        ui::EndPopup();
        return;
    }
    ImGui::SameLine();
    bool media = zel_netplay_media_ok(ctx);
    // The button stays disabled until the port, the address and the media are all usable; create
    // checks the media once more.
    bool ready = netplay_port_text_valid(np.port) && address_usable(np.shown_ip) && media;
    ImGui::BeginDisabled(!ready);
    bool clicked = ui::Button(netplay::tr("Create Lobby"), ImVec2(150, 0));
    ImGui::EndDisabled();
    if (!media)
        netplay::tooltip_text(media_refusal(ctx, "Mount the supported .cue dump for netplay."));
    if (ready && clicked) create(ctx, p, limit);
    // Drawn after create has run, so a failure shows in the same frame as the click.
    if (host.error[0]) netplay::role_text(palette, THEME_WARNING, host.error);
    ui::EndPopup();
}
