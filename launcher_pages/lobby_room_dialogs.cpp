// The lobby room's footer (Leave Lobby, Settings or Room Info, PLAY) and its
// dialogs: Lobby Settings, the seat-swap offer and "Game ROM needed".
#include <string>

#include "launcher/bios_flow.h"
#include "launcher/launcher_settings.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/lobby_room_state.h"
#include "launcher_pages/netplay_common.h"

namespace {

// Draws the lobby room's footer and three popups on top of the shared RoomPageState. The footer
// leaves the room, opens the settings popup, or starts the match through zel_start_lobby_match
// once lobby_play_block_reason finds nothing in the way. Each popup has an open flag in that
// state, which modal_flag follows and close_modal ends. Match settings are copied from the
// provider into ctx->netplay when the popup opens, edited there and sent back change by change.
// Host rights and the PLAY check come from room.view, so build_room_view has to run first.
const char kDelayHelp[] =
    "Committed input delay D (send lead / buffer).\n\nWith rollback (Disable Rollback off), auto D "
    "from max peer RTT (§59/§60 WAN-aware):\n  0–50 ms → 4, 50–80 → 5, 80–120 → 7,\n  120–160 → "
    "8, 160–200 → 9, 200+ → 10.\nForced TURN floors at 6 (lobby RTT underestimates the relay "
    "path).\n\nWith delay-sync (Disable Rollback on), auto D covers one-way RTT at 60 Hz plus a "
    "3-frame jitter pad:\n  D = ceil(RTT_ms / 33.3) + 3  (min 3, max 20)\n\nToo low stalls when "
    "packets arrive late. Too high adds input lag for everyone.";
const char kPredictionHelp[] =
    "How far ahead of the remote tip a peer may invent hold-last inputs before stalling "
    "(phase_lock).\n\nTip: prediction should be 4 + delay.\n\nAuto (checkbox off): P = 4 + D "
    "(clamped 6..16).\nManual: keep the same relationship unless you are deliberately "
    "tuning.\n\nOutside this window the fast peer freezes until the buffer refills; sustained "
    "freezes raise delay.";
const char kPortHelp[] =
    "Direct IP over the internet needs UDP port forwarding on your router.\n\n1. On your router, "
    "forward the Port shown above (UDP) from the Public IP Address to this PC's LAN IP "
    "Address.\n2. Remote friends Join Direct with your Public IP and that Port.\n3. Players on "
    "your local network can keep using the LAN IP Address.\n\nRouter menus differ (Port "
    "Forwarding, Virtual Server, or NAT). Leave the lobby open while they connect.";

const char kDelayTip[] =
    "Off (default): at match start the host sets input delay from the highest peer latency in the "
    "lobby.\n\nOn: use the frame value to the right for every player.";
const char kPredictionTip[] =
    "Rollback invent runway P. Off (default): host sets P from peer RTT at match start. On: use "
    "the frame value to the right.\n\nLocked when Disable Rollback is on (delay-sync).";

// A null or empty noun becomes "ROM", so the labels and sentences built from it have no gap.
const char *media_noun(const launcher_context *ctx) {
    return ctx->media_noun && *ctx->media_noun ? ctx->media_noun : "ROM";
}

// The tooltip attaches to the button drawn just before it, so the two calls must stay together. A
// click does nothing.
void help_button(const char *id, const char *text) {
    ui::Button(id);
    netplay::tooltip(text);
}

// The game-file picker: the description's patterns, else the profile's.
void pick_game(launcher_context *ctx) {
    const char *const *patterns = ctx->content_patterns;
    int count = ctx->content_pattern_count;
    // A count of zero or less means the description gave no patterns. Without a profile as well,
    // the picker gets that pointer and count as they are.
    if (count <= 0 && ctx->profile) {
        patterns = ctx->profile->file_patterns;
        count = ctx->profile->file_pattern_count;
    }
    zel_pick_named_game_file(ctx, media_noun(ctx), patterns, count, -1);
}

// A LAN room is shown by address, port and public IP; a server room by its URL, plus the match
// relay when the provider reports one. The fields are read-only, so nothing here changes the
// connection.
void room_info(launcher_context *ctx, const NetplayProvider *p, const ThemePalette *palette) {
    NetplayState &np = ctx->netplay;
    RoomPageState &room = room_state();
    netplay::role_text(palette, THEME_ROOM, "ROOM");
    if (np.lan_room) {
        std::string address = np.lan_room_address;
        // Splits at the last colon: "myhost:9000" gives "myhost" and "9000". Without a colon the
        // whole text is the address and the port stays empty, which is shown as 7777.
        size_t colon = address.rfind(':');
        std::string ip = colon == std::string::npos ? address : address.substr(0, colon);
        std::string port = colon == std::string::npos ? "" : address.substr(colon + 1);
        netplay::role_text(palette, THEME_MUTED, "LAN IP Address");
        draw_readonly_field("##room_lan_ip", ip.c_str(), 64, palette);
        netplay::role_text(palette, THEME_MUTED, "Port");
        draw_readonly_field("##room_port", port.empty() ? "7777" : port.c_str(), 16, palette);
        if (!room.public_ip_asked) {
            // Set before the call, so the provider is asked once and not on every frame. A failed
            // answer is kept too, and reads "Unavailable" until netplay_room_reset clears the
            // state.
            room.public_ip_asked = true;
            if (!netplay::call(p, &NetplayProvider::get_public_ip, 0, (char *)room.public_ip,
                               (int)sizeof room.public_ip))
                room.public_ip[0] = 0;
            // Ends the buffer whatever the callback wrote, so the field below reads a terminated
            // string.
            room.public_ip[sizeof room.public_ip - 1] = 0;
        }
        netplay::role_text(palette, THEME_MUTED, "Public IP Address");
        draw_readonly_field("##room_public_ip", room.public_ip[0] ? room.public_ip : "Unavailable",
                            64, palette);
        ImGui::SameLine();
        help_button("?##port_help", kPortHelp);
    } else {
        const char *url = netplay::text(p, &NetplayProvider::get_lobby_url);
        // An empty provider URL falls back to the one in NetplayState, then to fixed words, so the
        // field is not blank.
        if (!*url) url = np.lobby_url[0] ? np.lobby_url : "lobby server";
        netplay::role_text(palette, THEME_MUTED, "Lobby Server");
        draw_readonly_field("##room_server", url, 256, palette);
        char relay[200] = "";
        if (netplay::call(p, &NetplayProvider::match_relay_text, 0, (char *)relay,
                          (int)sizeof relay)) {
            relay[sizeof relay - 1] = 0;
            netplay::role_text(palette, THEME_MUTED, "Match Relay");
            draw_readonly_field("##room_relay", relay, sizeof relay, palette);
        }
    }
}

// Draws nothing unless the provider has all four callbacks and lists at least one type. The ids
// are the provider's own and need not equal the list positions, so the current type is found by
// comparing ids.
void connection_type_row(const NetplayProvider *p) {
    if (!p->connection_type_count || !p->get_connection_type || !p->connection_type ||
        !p->set_connection_type)
        return;
    int count = netplay::bounded(netplay::call(p, &NetplayProvider::connection_type_count, 0), 32);
    if (count == 0) return;
    int current = netplay::call(p, &NetplayProvider::connection_type, 0);
    // Stays on screen when the current id matches none of the listed types.
    const char *preview = "Unsupported connection type";
    for (int i = 0; i < count; i++) {
        int id = 0;
        const char *label =
            netplay::call(p, &NetplayProvider::get_connection_type, nullptr, i, &id);
        if (label && id == current) preview = label;
    }
    std::string shown = netplay::peer_label(preview, "");
    // Relies on peer_label ending its result with a two-character id separator when the key is
    // empty. Cutting those two leaves the bare label for the preview, so the result must be at
    // least two characters long.
    shown.resize(shown.size() - 2);
    if (ui::BeginCombo(netplay::tr("Connection type"), shown.c_str())) {
        for (int i = 0; i < count; i++) {
            int id = 0;
            const char *label =
                netplay::call(p, &NetplayProvider::get_connection_type, nullptr, i, &id);
            if (!label) continue;
            char key[16];
            // The key is built from the position, so two types with the same label still get
            // different ids.
            snprintf(key, sizeof key, "type%d", i);
            if (ui::Selectable(netplay::peer_label(label, key).c_str(), id == current))
                netplay::act(p, &NetplayProvider::set_connection_type, id);
        }
        ui::EndCombo();
    }
}

// A "manual" checkbox with its frame count: the field is enabled with the
// checkbox, clamped and sent on change and when it loses focus.
struct ManualFrames {
    const char *label, *checkbox, *checkbox_tip, *field, *help_id, *help;
    int low, high;
    // The provider callback that receives the clamped value; holding it here lets one row function
    // serve both delay and prediction.
    void (*NetplayProvider::*send)(void *, int);
};
void manual_frames_row(const NetplayProvider *p, const ThemePalette *palette,
                       const ManualFrames &row, uint8_t *manual_flag, int32_t *frames) {
    // The checkbox needs a bool and the setting is a byte, so a local copy is edited and written
    // back on a click. The flag itself is not sent from here: zel_start_lobby_match reads it to
    // choose between this value and an automatic one.
    bool manual = *manual_flag != 0;
    netplay::role_text(palette, THEME_TEXT, row.label);
    ImGui::SameLine();
    netplay::role_text(palette, THEME_MUTED, "(frames)");
    ImGui::SameLine();
    if (ui::Checkbox(row.checkbox, &manual)) *manual_flag = manual;
    netplay::tooltip(row.checkbox_tip);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(140);
    ImGui::BeginDisabled(!manual);
    // Editing a copy keeps a number outside the range from reaching *frames: with limits 2 and 20,
    // typing 25 stores and sends 20.
    int value = *frames;
    bool changed = ImGui::InputInt(row.field, &value, 1);
    ui_probe_report("input", row.field);
    // The deactivation test looks at the last widget drawn, so no other widget may come between
    // the input field and this line.
    if (changed || ImGui::IsItemDeactivated()) {
        *frames = zel_clamp(value, row.low, row.high);
        netplay::act(p, row.send, (int)*frames);
    }
    // Ends before the help button, so an unticked checkbox does not grey out the help as well.
    ImGui::EndDisabled();
    ImGui::SameLine();
    help_button(row.help_id, row.help);
}

void match_settings(launcher_context *ctx, const NetplayProvider *p, const ThemePalette *palette,
                    bool host) {
    NetplayState &np = ctx->netplay;
    netplay::role_text(palette, THEME_ACCENT, "MATCH SETTINGS");
    if (!host) {
        ImGui::SameLine(0, 0);
        netplay::role_text(palette, THEME_MUTED, " (set by the host)");
    }
    // Guests see the same rows greyed out and can still read the values. A nested
    // BeginDisabled(false) does not lift an outer one, so a ticked manual box does not open its
    // field to a guest.
    ImGui::BeginDisabled(!host);
    connection_type_row(p);

    manual_frames_row(p, palette,
                      {"Manual Input Delay", "##manual_input_delay", kDelayTip,
                       "##lobby_input_delay", "?##input_delay_help", kDelayHelp, 2, 20,
                       &NetplayProvider::set_input_delay},
                      &np.input_delay_manual, &np.input_delay);
    // Matches zel_start_lobby_match, which sets no automatic prediction while rollback is off.
    ImGui::BeginDisabled(!np.rollback);
    manual_frames_row(p, palette,
                      {"Manual Input Prediction", "##manual_input_prediction", kPredictionTip,
                       "##lobby_input_prediction", "?##input_prediction_help", kPredictionHelp, 2,
                       16, &NetplayProvider::set_prediction},
                      &np.prediction_manual, &np.prediction);
    ImGui::EndDisabled();

    if (zel_multitap_enabled(ctx)) {
        // The provider's value wins when it has a getter; otherwise the local config is shown. A
        // click writes the config and notifies the provider, so both get the same choice.
        bool analog = p->multitap_analog
                          ? netplay::call(p, &NetplayProvider::multitap_analog, 0) != 0
                          : ctx->cfg.multitap_analog != 0;
        if (ui::Checkbox(netplay::tr("Multitap analog (hack)"), &analog)) {
            ctx->cfg.multitap_analog = analog ? 1 : 0;
            netplay::act(p, &NetplayProvider::set_multitap_analog, analog ? 1 : 0);
        }
        netplay::tooltip("Host-enforced DualShock sticks on multitap tap seats for this match "
                         "(match_caps.multitap_analog). Off = faithful digital taps. Peers apply "
                         "the host setting at launch.");
    }
    ImGui::EndDisabled();
}

} // namespace

// Refreshes ctx->netplay from the provider, with the present values handed in as defaults. Delay
// is held to 2 to 20 and prediction to 2 to 16, the same limits as the input rows, so a reported
// delay of 0 becomes 2.
void lobby_read_match_settings(launcher_context *ctx, const NetplayProvider *p) {
    NetplayState &np = ctx->netplay;
    np.input_delay =
        zel_clamp(netplay::call(p, &NetplayProvider::get_input_delay, np.input_delay), 2, 20);
    np.prediction =
        zel_clamp(netplay::call(p, &NetplayProvider::get_prediction, np.prediction), 2, 16);
    np.rollback = netplay::call(p, &NetplayProvider::rollback_enabled, (int)np.rollback) ? 1 : 0;
    // A LAN room leaves both flags as they were.
    if (!np.lan_room) {
        np.room_flag_a = netplay::call(p, &NetplayProvider::room_flag_a, 0);
        np.room_flag_b = netplay::call(p, &NetplayProvider::room_flag_b, 0);
    }
}

void draw_lobby_settings_modal(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    RoomPageState &room = room_state();
    // From here on the popup has been begun, so the code below must reach EndPopup.
    if (!netplay::modal_flag("Lobby Settings", &room.settings_open, 520)) return;
    // Read on the frame the popup appears and not on later ones, because match_settings edits
    // these same fields while the popup is open.
    if (ImGui::IsWindowAppearing()) lobby_read_match_settings(ctx, p);
    room_info(ctx, p, palette);
    ImGui::Dummy(ImVec2(0, 14));
    match_settings(ctx, p, palette, room.view.host);
    if (ui::Button(netplay::tr("Close"), ImVec2(120, 0))) netplay::close_modal(&room.settings_open);
    ui::EndPopup();
}

void draw_swap_offer(launcher_context *ctx, const ThemePalette *palette) {
    (void)palette;
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    RoomPageState &room = room_state();
    double now = netplay_clock();
    // Offers are polled only while the dialog is closed, so the name and slot on screen stay those
    // of the offer being answered.
    if (!room.swap_open) {
        char name[64] = "";
        int slot = 0;
        if (netplay::call(p, &NetplayProvider::pending_swap_offer, 0, (char *)name,
                          (int)sizeof name, &slot)) {
            name[sizeof name - 1] = 0;
            if (now < room.decline_until) {
                // "Keep my seat" still holds: further offers are declined unasked.
                netplay::act(p, &NetplayProvider::answer_swap, 0);
            } else {
                zel_copy(room.swap_name, name);
                room.swap_slot = slot;
                room.swap_open = 1;
            }
        }
    }
    if (!netplay::modal_flag("Swap seats?", &room.swap_open, 520)) return;
    char asker[256];
    // The name was chosen by another player, so it goes through peer_encode before it is drawn. An
    // empty one reads "Another player".
    netplay::peer_encode(room.swap_name[0] ? room.swap_name : "Another player", asker,
                         sizeof asker);
    char line[400];
    snprintf(line, sizeof line, "%s wants to swap seats with you.", asker);
    ImGui::TextUnformatted(line);
    const LobbyRoomView &view = room.view;
    // Slots from spectator_base upwards are spectator seats, and both kinds are counted from 1 on
    // screen. With a base of 8, slot 9 reads S2, while slot 1 reads P2.
    if (view.spectator_count > 0 && room.swap_slot >= view.spectator_base)
        ImGui::Text(
            "They are watching from S%d; you would move there and they would take your seat.",
            room.swap_slot - view.spectator_base + 1);
    else
        ImGui::Text("They are in P%d; you would move there.", room.swap_slot + 1);
    if (ui::Button(netplay::tr("Swap"), ImVec2(120, 0))) {
        netplay::act(p, &NetplayProvider::answer_swap, 1);
        netplay::close_modal(&room.swap_open);
    }
    ImGui::SameLine();
    if (ui::Button(netplay::tr("Keep my seat"), ImVec2(140, 0))) {
        netplay::act(p, &NetplayProvider::answer_swap, 0);
        // Starts the 30 seconds during which the polling above declines new offers without opening
        // the dialog. Accepting a swap starts no such period.
        room.decline_until = now + 30.0;
        netplay::close_modal(&room.swap_open);
    }
    ui::EndPopup();
}

void draw_rom_needed_dialog(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    RoomPageState &room = room_state();
    bool ready = zel_can_play(ctx);
    if (ready) {
        // ImGui closes a popup from inside it, so the dialog is begun once more just to call
        // CloseCurrentPopup. This is the path taken when a usable game gets selected while the
        // dialog is open.
        if (room.rom_needed_open && ImGui::IsPopupOpen("Game ROM needed") &&
            netplay::begin_modal("Game ROM needed", 520)) {
            ImGui::CloseCurrentPopup();
            ui::EndPopup();
        }
        room.rom_needed_open = 0;
        return;
    }
    // The dialog opens by itself, but waits while another popup is open. Later sets
    // rom_needed_dismissed, which then holds until the player leaves the lobby or the room state
    // is reset.
    if (!room.rom_needed_dismissed && !room.rom_needed_open && !netplay::any_popup_open())
        room.rom_needed_open = 1;
    if (!netplay::modal_flag("Game ROM needed", &room.rom_needed_open, 520)) return;
    const char *title = ctx->title && *ctx->title ? ctx->title : "this game";
    char text[512];
    snprintf(text, sizeof text,
             "Every player runs the match from their own copy of %s. Select your %s so the match "
             "can start.",
             title, media_noun(ctx));
    // The wrap position is measured from the window's edge and not from the cursor, so the
    // cursor's offset is added to the 520 width.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 520);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    // A file was chosen but not verified, so the dialog stays and says why. The buffer can be
    // reused because the first message has already been drawn.
    if (ctx->game.chosen && ctx->game.status != FILE_STATUS_VERIFIED) {
        snprintf(text, sizeof text, "%s is not a recognized copy of %s.", ctx->game.display_name,
                 title);
        ImGui::TextColored(netplay::colour(palette, THEME_WARNING), "%s", text);
    }
    char select[96];
    snprintf(select, sizeof select, "Select %s…##rom_needed_select", media_noun(ctx));
    if (ui::Button(select, ImVec2(180, 0))) pick_game(ctx);
    ImGui::SameLine();
    if (ui::Button(netplay::tr("Later"), ImVec2(120, 0))) {
        room.rom_needed_dismissed = true;
        netplay::close_modal(&room.rom_needed_open);
    }
    ui::EndPopup();
}

void draw_lobby_room_footer(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    RoomPageState &room = room_state();
    float height = 46;
    // Both are taken before the first button, because the right-hand item is placed from the full
    // row: a start of 20 and a width of 900 put a 210-wide button at 710.
    float start_x = ImGui::GetCursorPosX();
    float width = ImGui::GetContentRegionAvail().x;
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.62f, 0.16f, 0.18f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.74f, 0.22f, 0.24f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.52f, 0.12f, 0.14f, 1));
    bool leave = ui::Button(netplay::tr("Leave Lobby"), ImVec2(150, height));
    // All three colours are popped before the early return below; otherwise they would stay on
    // ImGui's stack and tint later buttons.
    ImGui::PopStyleColor(3);
    if (leave) {
        np.lan_room = 0;
        room.settings_open = 0;
        // Forgets the learned seat count. build_room_view would otherwise use it for the next room
        // until the provider reports a count there.
        np.room_seats = 0;
        room.rom_needed_dismissed = false;
        netplay::act(p, &NetplayProvider::leave_lobby);
        zel_set_screen(ctx, ZEL_SCREEN_NETPLAY_LOBBIES);
        np.lobby_list_requested = 0;
        // The screen has changed, so the rest of the row is skipped.
        return;
    }
    ImGui::SameLine();
    bool host = room.view.host;
    if (ui::Button(netplay::tr(host ? "Settings##lobby_settings" : "Room Info##lobby_settings"),
                   ImVec2(130, height))) {
        lobby_read_match_settings(ctx, p);
        room.settings_open = 1;
    }
    netplay::tooltip(host ? "Room address, match settings, and the mod plan"
                          : "Room address and the settings the host chose");
    ImGui::SameLine();
    if (host) {
        // Null means the match may start. Any other result disables PLAY and becomes its tooltip.
        const char *reason = lobby_play_block_reason(room.view);
        ImGui::SetCursorPosX(start_x + width - 210);
        if (zel_big_button("##lobby_play", "PLAY", ImVec2(210, height), reason == nullptr, palette))
            zel_start_lobby_match(ctx, p);
        if (reason) netplay::tooltip(reason);
    } else if (!zel_can_play(ctx)) {
        char label[96];
        snprintf(label, sizeof label, "Select %s…##lobby_select_rom", media_noun(ctx));
        ImGui::SetCursorPosX(start_x + width - 210);
        if (ui::Button(label, ImVec2(210, height))) pick_game(ctx);
        netplay::tooltip("The match cannot start until you select your copy of the game.");
    } else {
        ImGui::SetCursorPosX(start_x + width - 260);
        ImGui::AlignTextToFramePadding();
        netplay::role_text(palette, THEME_MUTED, "Waiting for the host to start…");
    }
}
