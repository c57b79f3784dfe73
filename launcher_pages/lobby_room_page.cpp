// The lobby room page: the seat tables with their member rows and drag and
// drop, the side panel's chat, and the room view behind them.
#include <string>

#include "launcher/bios_flow.h"
#include "launcher/launcher_settings.h"
#include "launcher/page_support.h"
#include "launcher_pages/lobby_room_state.h"
#include "launcher_pages/netplay_common.h"

namespace {

// Draws the lobby room page and owns the RoomPageState that the footer and dialogs share. On each
// frame draw_lobby_room_page polls the provider, runs the launch guard if a launch is pending, and
// has build_room_view sort the members into seats, spectators and unseated. The tables, the PLAY
// check and the dialogs work from that view. Table rows are named by a code: 0 and up for player
// seats, small negative numbers for spectators, -100 and below for unseated members. A drop goes
// through lobby_room_drop to the provider, and its effect appears when the view is built again.
enum { MEMBER_CAP = 64 };
// The drag source and the drop target must use the same type string, or ImGui does not deliver the
// payload.
const char kPayload[] = "NETPLAY_MEMBER_SLOT";

// One state for the whole launcher; other pages reach it through room_state().
RoomPageState room;

// Appends to a ", "-joined list, cut at the buffer.
template <size_t N>
void append_name(char (&list)[N], const std::string &text) {
    // Joined in a separate string first, because list is both an input and the destination.
    std::string joined = list[0] ? std::string(list) + ", " + text : text;
    zel_copy(list, joined.c_str());
}

// The range leaves out its end: base 8 with 4 seats covers slots 8 to 11. With no spectator seats
// the answer is false for any slot, whatever the base.
bool in_spectators(const LobbyRoomView &view, int slot) {
    return view.spectator_count > 0 && slot >= view.spectator_base &&
           slot < view.spectator_base + view.spectator_count;
}

// The member in a slot, null when nobody is there.
const LobbyMember *member_at(const LobbyRoomView &view, int slot) {
    // Spectator slots are tested first and turned into an index from their base; the remaining
    // slots are checked against seat_count before they index the seats. The returned pointer
    // points into the view and goes stale when the view is rebuilt.
    if (in_spectators(view, slot)) {
        const RoomSeat &seat = view.spectators[slot - view.spectator_base];
        return seat.occupied ? &seat.member : nullptr;
    }
    if (slot >= 0 && slot < view.seat_count && view.seats[slot].occupied)
        return &view.seats[slot].member;
    return nullptr;
}

// The member who was dragged: seated, watching or unseated.
const LobbyMember *dragged(const LobbyRoomView &view, int slot) {
    if (const LobbyMember *m = member_at(view, slot)) return m;
    for (int i = 0; i < view.unseated_count; i++)
        if (view.unseated[i].slot == slot) return &view.unseated[i];
    return nullptr;
}

// Slots count from 0 and labels from 1: slot 0 is P1, and with a spectator base of 8, slot 8 is
// S1.
void seat_name(const LobbyRoomView &view, int slot, char *out, size_t size) {
    if (in_spectators(view, slot))
        snprintf(out, size, "S%d", slot - view.spectator_base + 1);
    else
        snprintf(out, size, "P%d", slot + 1);
}

void status(launcher_context *ctx, const char *text) {
    zel_copy(ctx->netplay.lobby_status, text);
}

const char *or_player(const char *name) {
    return name[0] ? name : "Player";
}

// Draws the grip and leaves its invisible button as ImGui's last item. The caller's
// BeginDragDropSource attaches to that item, so nothing else may be drawn between the two.
void drag_handle(const char *id, ImVec2 size, const ThemePalette *palette) {
    // Read before the button is placed, because placing it moves the cursor.
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(id, size);
    ui_probe_report("button", id);
    ImDrawList *list = ImGui::GetWindowDrawList();
    ImU32 line = ImGui::GetColorU32(netplay::colour(palette, THEME_MUTED));
    float cx = at.x + size.x * 0.5f, cy = at.y + size.y * 0.5f;
    for (int i = -1; i <= 1; i++)
        list->AddLine(ImVec2(cx - 7, cy + i * 5.0f), ImVec2(cx + 7, cy + i * 5.0f), line, 2);
}

// The first match wins, so a host who is watching still reads "Host", and missing mods come before
// missing files. status_cell compares these exact words, so a changed word has to be changed there
// too.
const char *status_word(const LobbyMember &m, bool spectator_table) {
    if (m.host) return "Host";
    if (spectator_table) return "Watching";
    if (m.uses_mods && m.missing_mods > 0) return "Needs mods";
    if (m.missing_files > 0) return "Needs files";
    if (m.ready) return "Connected";
    return "Not ready";
}

void status_cell(launcher_context *ctx, const ThemePalette *palette, const LobbyMember &m,
                 bool spectator_table) {
    const char *word = status_word(m, spectator_table);
    int role = strcmp(word, "Host") == 0 || strcmp(word, "Connected") == 0 ? THEME_GOOD
               : strcmp(word, "Watching") == 0                             ? THEME_MUTED
                                                                           : THEME_WARNING;
    netplay::role_text(palette, role, word);
    std::string tip;
    if (strcmp(word, "Not ready") == 0) tip = "Has not selected their copy of the game yet.";
    if (strcmp(word, "Needs files") == 0)
        tip = "Has to select: " + lobby_needed_mod_names(ctx, m.needed_mods);
    // Replaces a tip set above, because the spectator explanation applies whatever the member's
    // readiness.
    if (spectator_table || m.spectator)
        tip = "Runs the match in sync. Its controllers do not reach the game.";
    // The BIOS line goes below an existing tip, or stands alone when there is none.
    if (m.bios_info) {
        char bios[64];
        snprintf(bios, sizeof bios, "BIOS: %s%s", m.open_bios ? "OpenBIOS" : "SCPH-1001",
                 m.has_bios_dump ? "" : " (no SCPH dump)");
        tip = tip.empty() ? bios : tip + "\n" + bios;
    }
    if (!tip.empty()) netplay::tooltip_text(tip.c_str());
}

// The code only makes the widget id unique in the table; the kick itself uses the member's slot. A
// row that cannot be kicked keeps a disabled button of the same size, so the column stays aligned
// and the tooltip can say why.
void kick_cell(const NetplayProvider *p, const LobbyMember *m, bool spectator_table, int code) {
    char id[32];
    snprintf(id, sizeof id, "%s##kick%d", netplay::kick_glyph(), code);
    bool can = m && p->kick && room.view.host && !m->local && !m->host;
    if (can) {
        if (ui::Button(id, ImVec2(34, 34))) netplay::act(p, &NetplayProvider::kick, m->slot);
        netplay::tooltip("Kick player");
        return;
    }
    // The order matters: m is tested for null before anything else, and the last text is left for
    // the row of the local player or the host when the viewer is the host.
    const char *why = !m                ? (spectator_table ? "Open seat" : "Open slot")
                      : !p->kick        ? "Kick unavailable"
                      : !room.view.host ? "Only the host can kick"
                                        : "Cannot kick the host";
    ImGui::BeginDisabled();
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
    ui::Button(id, ImVec2(34, 34));
    ImGui::PopStyleVar();
    ImGui::EndDisabled();
    netplay::tooltip(why);
}

// The P2 memory card: the host allows guest cards, the P2 member offers its
// own; everyone sees the card's state.
void memory_card_button(launcher_context *ctx, const NetplayProvider *p, const LobbyMember &m) {
    int state = netplay_memory_card_state(ctx);
    // Without the callback guest cards count as allowed.
    bool allowed =
        !p->guest_cards_allowed || netplay::call(p, &NetplayProvider::guest_cards_allowed, 1);
    bool may_change = room.view.host || m.local;
    ImGui::SameLine();
    bool clicked = ui::Button("##memcard", ImVec2(22, 18));
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x + 5, min.y + 3), ImVec2(max.x - 5, max.y - 3),
                                        ImGui::GetColorU32(ImGuiCol_Text), 2);
    if (clicked) {
        // The same button does two jobs: the host switches permission for guest cards, and the P2
        // member switches their own offer. For anyone else a click does nothing.
        if (room.view.host)
            netplay::act(p, &NetplayProvider::set_guest_cards_allowed, allowed ? 0 : 1);
        else if (m.local && state >= 0)
            netplay::act(p, &NetplayProvider::set_memory_card, state, m.card_offered ? 0 : 1);
    }
    char name[64];
    zel_copy(name, or_player(m.name));
    char tip[512];
    // Goes from the strongest obstacle to the weakest: the host's ban, a launcher without card
    // support, no enabled card, then whether the card is offered. Each later branch relies on the
    // earlier ones having failed, so the order cannot be changed freely.
    if (!allowed) {
        snprintf(tip, sizeof tip,
                 "Guest memory cards are turned off by the host — the match uses the\nhost's slot "
                 "choices only.%s",
                 room.view.host ? "\nClick to allow P2's card." : "");
    } else if (!m.card_capable) {
        snprintf(tip, sizeof tip, "%s's launcher cannot bring a memory card (older build).", name);
    } else if (m.local && state == 0) {
        snprintf(tip, sizeof tip,
                 "No memory card enabled in your slot 1. Enable one on the\n"
                 "dashboard to bring it to the match.");
    } else if (!m.has_card) {
        snprintf(tip, sizeof tip, "%s has no slot-1 memory card to bring.", name);
    } else if (m.card_offered) {
        snprintf(tip, sizeof tip,
                 "P2's memory card is in: %s brings their slot-1 card and it becomes\nslot 2 for "
                 "everyone this match. The host's slot-2 card is not used.%s",
                 name, may_change ? "\nClick to turn it off." : "");
    } else if (m.local) {
        snprintf(tip, sizeof tip,
                 "Bring your slot-1 memory card to this match: it becomes slot 2 for everyone\n"
                 "this match, which games where each player uses their own card need.\nClick to "
                 "turn it on.");
    } else {
        snprintf(tip, sizeof tip,
                 "%s has a memory card but has not offered it. Only %s can turn\nthat on.", name,
                 name);
    }
    netplay::tooltip_text(tip);
}

// Cards take part only when the provider can receive the state and that state is 0 or 1; any other
// value hides the button and the note in the seat panel.
bool memory_cards_apply(launcher_context *ctx, const NetplayProvider *p) {
    int state = netplay_memory_card_state(ctx);
    return p->set_memory_card && (state == 0 || state == 1);
}

} // namespace

RoomPageState &room_state() {
    return room;
}

// Overwrites the object in place, so references from room_state() stay valid. This also forgets
// the public IP answer, the declining period, the dismissed ROM dialog and the chat state.
void netplay_room_reset() {
    room = RoomPageState{};
}

void build_room_view(launcher_context *ctx, const NetplayProvider *p, LobbyRoomView *view) {
    // Clears the view before the null check, so a caller without a provider gets an empty one.
    // Clearing by bytes needs LobbyRoomView to stay plain data, with no std::string or other
    // member that has a constructor.
    memset(view, 0, sizeof *view);
    if (!ctx || !p) return;
    NetplayState &np = ctx->netplay;
    int reported = netplay::call(p, &NetplayProvider::room_seat_count, 0);
    int seats;
    // A report of 0 or 1 is not taken as a seat count. If the provider said 4 earlier and now says
    // 0, the remembered 4 is used; with nothing remembered, netplay_seat_rule decides.
    if (reported > 1) {
        seats = reported > NETPLAY_MAX_SEATS ? NETPLAY_MAX_SEATS : reported;
        np.room_seats = seats;
    } else {
        seats = np.room_seats >= 2 ? np.room_seats : netplay_seat_rule(ctx, !np.lan_room);
    }
    view->seat_count = zel_clamp(seats, 2, NETPLAY_MAX_SEATS);
    view->spectator_base = netplay::call(p, &NetplayProvider::spectator_base, 0, 0);
    // A base of 0 would place spectators on top of the player seats, so the table stays off then.
    // The count must be set before the member loop, because in_spectators reads it.
    if (netplay::call(p, &NetplayProvider::spectators_on, 0) && view->spectator_base > 0)
        view->spectator_count = netplay::bounded(
            netplay::call(p, &NetplayProvider::spectator_seats, 0), ROOM_SPECTATOR_SEATS);
    int count = netplay::bounded(netplay::call(p, &NetplayProvider::member_count, 0), MEMBER_CAP);
    for (int i = 0; i < count; i++) {
        LobbyMember m;
        if (!netplay::get(p, &NetplayProvider::get_member, i, &m)) continue;
        RoomSeat *seat = nullptr;
        // A spectator is matched only with spectator seats and a player only with player seats. A
        // slot outside its own table leaves seat null.
        if (m.spectator) {
            if (in_spectators(*view, m.slot))
                seat = &view->spectators[m.slot - view->spectator_base];
        } else if (m.slot >= 0 && m.slot < view->seat_count) {
            seat = &view->seats[m.slot];
        }
        // A member no seat can show stays visible (and kickable) below them.
        if (!seat || seat->occupied) {
            // The list has a fixed size, so members beyond ROOM_UNSEATED are not shown.
            if (view->unseated_count < ROOM_UNSEATED) view->unseated[view->unseated_count++] = m;
            continue;
        }
        seat->occupied = true;
        seat->member = m;
    }
    // Only player seats are examined, so a spectator neither counts towards the two players needed
    // nor holds up the start. The local member counts as seated but is skipped for readiness,
    // which local_not_ready and local_files cover.
    for (int s = 0; s < view->seat_count; s++) {
        if (!view->seats[s].occupied) continue;
        view->occupied++;
        const LobbyMember &m = view->seats[s].member;
        if (m.local) continue;
        // Each member lands in at most one list: somebody who is not ready or lacks mods is not
        // also listed for missing files.
        if (!m.ready || (m.uses_mods && m.missing_mods > 0)) {
            view->not_ready_count++;
            append_name(view->not_ready, m.name);
        } else if (m.uses_mods && m.missing_files > 0) {
            view->need_files_count++;
            append_name(view->need_files, std::string(m.name) + " (" +
                                              lobby_needed_mod_names(ctx, m.needed_mods) + ")");
        }
    }
    for (const std::string &name : lobby_files_to_select(ctx, p)) {
        view->local_files_count++;
        append_name(view->local_files, name);
    }
    view->local_not_ready = !zel_can_play(ctx);
    view->host = netplay::call(p, &NetplayProvider::is_host, 0) != 0;
    // Needs at least four seats because the linked layout reads seats 2 and 3 for the second
    // console.
    view->linked =
        view->seat_count >= 4 && (netplay::call(p, &NetplayProvider::lobby_kind, 0) == 1 ||
                                  netplay::call(p, &NetplayProvider::lobby_kind_offered, 0));
}

// Gives the first obstacle found, or null when the match may start. Something the local player can
// fix is named before waiting for others. A host in a seat with one spectator has occupied at 1,
// so the first test still blocks. The texts are literals, so the pointer stays valid.
const char *lobby_play_block_reason(const LobbyRoomView &view) {
    if (view.occupied < 2) return "Waiting for another player to join";
    if (view.local_not_ready) return "Select your copy of the game first";
    if (view.local_files_count > 0) return "Select the files this lobby's mods need first";
    if (view.not_ready_count > 0)
        return "Waiting for every player to be ready (their copy of the game, or this lobby's "
               "mods)";
    if (view.need_files_count > 0)
        return "Waiting for every player to select the files this lobby's mods need";
    return nullptr;
}

// Carries out a drop from one slot to another. The host moves other members directly; everyone
// else can move only themselves, by asking for an empty seat or offering a swap for a taken one.
// Nothing in the view is changed here, and failures go to lobby_status.
void lobby_room_drop(launcher_context *ctx, const LobbyRoomView &view, int from, int to) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p || from == to) return;
    const LobbyMember *source = dragged(view, from);
    if (!source) return;
    const LobbyMember *target = member_at(view, to);
    bool spectators = in_spectators(view, from) || in_spectators(view, to);
    bool may_spectate = netplay::call(p, &NetplayProvider::host_may_spectate, 0) != 0;
    char where[16];
    seat_name(view, to, where, sizeof where);
    char text[256];
    // The host's own row comes through here only when a spectator seat is involved and the
    // provider lets the host watch. A host moving from P1 to P3 falls through to the seat request
    // below.
    if (view.host && p->move_member && (!source->local || (spectators && may_spectate))) {
        if (netplay::call(p, &NetplayProvider::move_member, 1, from, to) != 0) {
            snprintf(text, sizeof text, "Could not move %s to %s.", or_player(source->name), where);
            status(ctx, text);
        }
        return;
    }
    if (!source->local) return;
    const char *no_host_spectating =
        "This room cannot run the match with the host in the spectator table.";
    // The host is not let into the spectator table when the provider does not support it.
    if (view.host && in_spectators(view, to) && !may_spectate) {
        status(ctx, no_host_spectating);
        return;
    }
    // The same rule from the other side: a spectator swapping with the seated host would put the
    // host among the spectators.
    if (!view.host && in_spectators(view, from) && target && target->host && !may_spectate) {
        status(ctx, no_host_spectating);
        return;
    }
    // An empty seat needs nobody's consent but the host's, so it is requested and not swapped for.
    if (!target) {
        if (netplay::call(p, &NetplayProvider::request_seat, 1, to) != 0) {
            snprintf(text, sizeof text, "Could not move to %s (seat refused by the host).", where);
            status(ctx, text);
        }
        return;
    }
    if (p->ask_swap) {
        if (netplay::call(p, &NetplayProvider::ask_swap, 1, to) != 0) {
            snprintf(text, sizeof text, "Could not ask %s to swap seats.", or_player(target->name));
            status(ctx, text);
        }
    } else if (spectators) {
        snprintf(text, sizeof text, "%s is taken.", where);
        status(ctx, text);
    }
}

void draw_lobby_member_row(launcher_context *ctx, const ThemePalette *palette,
                           const int *member_index, int seat) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p || !member_index || seat < 0) return;
    const LobbyRoomView &view = room.view;
    // The table holds codes, and the code alone says which list the row belongs to. The code is
    // also used in the widget ids, so it must be unique among the rows.
    int code = member_index[seat];
    bool spectator_table = code <= ROOM_SPECTATOR_CODE && code > ROOM_UNSEATED_CODE;
    bool unseated = code <= ROOM_UNSEATED_CODE;
    const LobbyMember *m = nullptr;
    int slot = code;
    if (unseated) {
        // Codes count downwards, so subtracting turns them into indexes: with a first unseated
        // code of -100, code -102 is entry 2.
        int i = ROOM_UNSEATED_CODE - code;
        if (i >= view.unseated_count) return;
        m = &view.unseated[i];
        // An unseated row keeps the member's reported slot, since its code says nothing about a
        // seat.
        slot = m->slot;
    } else if (spectator_table) {
        int i = ROOM_SPECTATOR_CODE - code;
        if (i >= view.spectator_count) return;
        slot = view.spectator_base + i;
        m = view.spectators[i].occupied ? &view.spectators[i].member : nullptr;
    } else {
        if (code >= view.seat_count) return;
        m = view.seats[code].occupied ? &view.seats[code].member : nullptr;
    }
    // The early returns all come before this push, so PushID and PopID stay paired.
    ImGui::PushID(code);
    ImGui::TableNextRow(0, 42);
    ImGui::TableNextColumn();
    // The whole row takes drops; the handle on it starts drags.
    ImVec2 cell = ImGui::GetCursorPos();
    char row_id[32];
    snprintf(row_id, sizeof row_id, "##seat_row%d", code);
    // Spans all columns so the whole row is one drop target. The overlap flag lets the handle,
    // menu and buttons drawn on top of it still take the mouse.
    ui::Selectable(row_id, false,
                   ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap,
                   ImVec2(0, 42));
    // Refers to the selectable just drawn. Unseated rows take no drops, because they stand for no
    // seat.
    if (!unseated && ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload *payload = ImGui::AcceptDragDropPayload(kPayload)) {
            // Only a payload of our own shape: one 4-byte slot number.
            if (payload->DataSize == (int)sizeof(int)) {
                int from;
                memcpy(&from, payload->Data, sizeof from);
                lobby_room_drop(ctx, view, from, slot);
            }
        }
        ImGui::EndDragDropTarget();
    }
    // Goes back to the start of the cell, so the handle lies over the selectable and not below it.
    ImGui::SetCursorPos(cell);
    // The host can drag anyone when the provider has move_member; other members can drag their own
    // row if there is a way to ask for a seat or a swap.
    bool draggable =
        m && ((view.host && p->move_member) || (m->local && (p->request_seat || p->ask_swap)));
    if (draggable) {
        char handle[32];
        snprintf(handle, sizeof handle, "##drag%d", code);
        drag_handle(handle, ImVec2(28, 42), palette);
        if (ImGui::BeginDragDropSource()) {
            // ImGui copies the slot number, so the payload does not depend on m. Its size must
            // stay that of an int, or the drop check above ignores it.
            ImGui::SetDragDropPayload(kPayload, &m->slot, sizeof m->slot);
            char where[16];
            seat_name(view, m->slot, where, sizeof where);
            ImGui::TextUnformatted(where);
            ImGui::SameLine();
            draw_peer_text(or_player(m->name));
            ImGui::SameLine();
            ImGui::TextUnformatted(netplay::tr(m->host           ? "Host"
                                               : spectator_table ? "Watching"
                                                                 : "Connected"));
            ImGui::EndDragDropSource();
        }
    }
    ImGui::TableNextColumn();
    netplay::centre_in_row(42);
    if (unseated) {
        ImGui::TextUnformatted("—");
    } else {
        char where[16];
        seat_name(view, slot, where, sizeof where);
        ImGui::TextUnformatted(where);
    }
    ImGui::TableNextColumn();
    netplay::centre_in_row(42);
    if (m) {
        draw_country_flag(palette, m->country);
        char name[256];
        netplay::peer_encode(or_player(m->name), name, sizeof name);
        ImGui::TextUnformatted(name);
        if (!m->local) {
            char id[32];
            snprintf(id, sizeof id, "##member_menu%d", code);
            draw_player_context_menu(ctx, palette, id, m->name, m->account_id, nullptr);
        }
        // Code 1 is the P2 seat, the one whose card can become slot 2.
        if (!spectator_table && !unseated && code == 1 && memory_cards_apply(ctx, p))
            memory_card_button(ctx, p, *m);
    } else {
        netplay::role_text(palette, THEME_MUTED, spectator_table ? "Open seat" : "Open slot");
    }
    ImGui::TableNextColumn();
    netplay::centre_in_row(42);
    if (m)
        status_cell(ctx, palette, *m, spectator_table);
    else
        netplay::role_text(palette, THEME_MUTED, "Waiting");
    ImGui::TableNextColumn();
    netplay::centre_in_row(42);
    // The local member and a negative latency both show a dash; 0 ms is shown as a real value.
    if (m && !m->local && m->latency_ms >= 0)
        ImGui::Text("%d ms", m->latency_ms);
    else
        ImGui::TextUnformatted("—");
    ImGui::TableNextColumn();
    netplay::centre_in_row(42, 34);
    kick_cell(p, m, spectator_table, code);
    ImGui::PopID();
}

namespace {

// Row codes for draw_lobby_slot_table, which is given a range of them: 2 to 4 picks codes 2 and 3,
// the second console's seats.
int player_codes[NETPLAY_MAX_SEATS] = {0, 1, 2, 3, 4, 5, 6, 7};
// These must count down from ROOM_SPECTATOR_CODE and stay above ROOM_UNSEATED_CODE, because
// draw_lobby_member_row computes the seat from the difference.
int spectator_codes[ROOM_SPECTATOR_SEATS] = {-2, -3, -4, -5};
// Kept well away from the spectator codes so that the two ranges cannot meet.
int unseated_codes[ROOM_UNSEATED] = {-100, -101, -102, -103, -104, -105, -106, -107};

// Sums up the BIOS reports of the seated players, and says nothing when no seat has one. A host on
// OpenBIOS decides the text first; otherwise one player without a dump is enough for the warning.
// Two players with one dump between them therefore get the OpenBIOS fallback text.
void bios_note(launcher_context *ctx, const ThemePalette *palette, const LobbyRoomView &view) {
    if (!ctx->profile || strcmp(ctx->profile->id, "psx") != 0) return;
    bool any = false, host_open = false, all_dump = true;
    for (int s = 0; s < view.seat_count; s++) {
        if (!view.seats[s].occupied || !view.seats[s].member.bios_info) continue;
        const LobbyMember &m = view.seats[s].member;
        any = true;
        host_open |= m.host && m.open_bios;
        all_dump &= m.has_bios_dump != 0;
    }
    if (!any) return;
    const char *note = "\nNote: Save states are not cross compatible with SCPH1001 and OpenBIOS "
                       "sessions";
    std::string text = host_open ? "Host has selected OpenBIOS for this session."
                       : all_dump
                           ? "All users agree on proprietary BIOS SCPH1001.bin for this session."
                           : "1 or more users lacks proprietary BIOS, using OpenBIOS for this "
                             "session instead.";
    netplay::wrapped(palette, host_open || all_dump ? THEME_GOOD : THEME_WARNING,
                     (text + note).c_str(), 0);
}

void seat_panel(launcher_context *ctx, const NetplayProvider *p, const ThemePalette *palette) {
    const LobbyRoomView &view = room.view;
    NetplayState &np = ctx->netplay;
    netplay::role_text(palette, THEME_ACCENT, "PLAYERS");
    ImGui::SameLine(0, 0);
    ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "  %d / %d seated", view.occupied,
                       view.seat_count);
    if (np.lobby_status[0]) netplay::role_text(palette, THEME_WARNING, np.lobby_status);
    if (view.linked) {
        ImGui::TextColored(netplay::colour(palette, THEME_HIGHLIGHT), "%s",
                           netplay::tr("RAD-Azed lobby"));
        ImGui::SameLine(0, 0);
        ImGui::TextUnformatted(netplay::tr(" — two linked consoles, 2 players each"));
        draw_lobby_slot_table(ctx, palette, "lobby_console_a", "Console A — Players 1 & 2",
                              player_codes, 0, 2, false);
        draw_lobby_slot_table(ctx, palette, "lobby_console_b", "Console B — Players 3 & 4",
                              player_codes, 2, 4, false);
        // Seats 2 and 3 exist here, because linked is set only with four seats or more.
        if (!view.seats[2].occupied && !view.seats[3].occupied)
            netplay::wrapped(palette, THEME_MUTED,
                             "Console B is empty — the match will start as a standard 2-player "
                             "race.",
                             0);
    } else {
        draw_lobby_slot_table(ctx, palette, "lobby_players",
                              view.spectator_count > 0 ? "Players" : nullptr, player_codes, 0,
                              view.seat_count, false);
    }
    if (view.seats[1].occupied && memory_cards_apply(ctx, p)) {
        const LobbyMember &m = view.seats[1].member;
        bool allowed =
            !p->guest_cards_allowed || netplay::call(p, &NetplayProvider::guest_cards_allowed, 1);
        // The announcement needs all four conditions, so it disappears as soon as the host bans
        // guest cards or P2 withdraws the offer.
        if (m.card_capable && m.has_card && m.card_offered && allowed) {
            char name[256];
            netplay::peer_encode(or_player(m.name), name, sizeof name);
            char line[400];
            snprintf(line, sizeof line,
                     "P2 (%s) brings their memory card — it is slot 2 for everyone this match.",
                     name);
            ImGui::TextUnformatted(line);
        }
    }
    if (view.spectator_count > 0) {
        draw_lobby_slot_table(ctx, palette, "lobby_spectators", "Spectators", spectator_codes, 0,
                              view.spectator_count, true);
        for (int i = 0; i < view.spectator_count; i++) {
            const RoomSeat &seat = view.spectators[i];
            // Just the host's own seat gets the explanation, worded for the host or for the
            // others.
            if (!seat.occupied || !seat.member.host) continue;
            netplay::wrapped(palette, THEME_MUTED,
                             seat.member.local
                                 ? "You are hosting from the spectator table: you keep save states "
                                   "and the host controls; your controller is not in the game."
                                 : "The host is spectating and still runs the match.",
                             0);
        }
    }
    if (view.unseated_count > 0)
        draw_lobby_slot_table(ctx, palette, "lobby_unseated", "Unseated", unseated_codes, 0,
                              view.unseated_count, false);
    bios_note(ctx, palette, view);
    // State 1 is a request still waiting, and -1 a refusal that stays on screen until OK is
    // pressed. State 2 is cleared straight away without a message.
    int swap = netplay::call(p, &NetplayProvider::swap_state, 0);
    if (swap == 1) {
        netplay::role_text(palette, THEME_MUTED,
                           "Waiting for the other player to accept the seat swap…");
    } else if (swap == -1) {
        netplay::role_text(palette, THEME_WARNING, "That player kept their seat.");
        ImGui::SameLine();
        if (ui::Button("OK##swapres")) netplay::act(p, &NetplayProvider::clear_swap_state);
    } else if (swap == 2) {
        netplay::act(p, &NetplayProvider::clear_swap_state);
    }
    double left = room.decline_until - netplay_clock();
    // Adding 1 after the cut to whole seconds keeps the count from showing 0 while the period
    // runs: 29.4 left reads 30, and 0.2 reads 1.
    if (left > 0)
        ImGui::TextColored(netplay::colour(palette, THEME_MUTED),
                           "Declining seat requests for another %d s.", (int)left + 1);
    if (view.host && (p->move_member || p->kick))
        netplay::wrapped(palette, THEME_MUTED,
                         view.spectator_count > 0
                             ? "Drag a row to move a player; drag between the tables to move "
                               "somebody in or out of play."
                             : "Drag a row to move a player to another seat.",
                         0);
}

void side_panel(launcher_context *ctx, const NetplayProvider *p, const ThemePalette *palette) {
    // All three callbacks are needed, since the panel is handed the set as one; with any of them
    // missing a short note takes its place.
    if (p->room_chat_send && p->room_chat_count && p->room_chat_get) {
        ChatPanelOps ops{p->room_chat_send, p->room_chat_count, p->room_chat_get};
        draw_chat_panel(ctx, palette, ops, "room_chat", "CHAT",
                        "Say hello — everyone in the room sees this.", "Message the lobby…",
                        "Chat is not available in this room.", &room.chat);
    } else {
        netplay::role_text(palette, THEME_ACCENT, "CHAT");
        netplay::role_text(palette, THEME_MUTED, "This build does not have lobby chat.");
    }
}

} // namespace

void draw_lobby_room_page(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    netplay::draw_view_size_combo(ctx, palette);
    // Polled before the state is read below, so this frame works with what the poll brought in.
    netplay::act(p, &NetplayProvider::poll);
    lobby_error_text(ctx, p);
    int card = netplay_memory_card_state(ctx);
    // The card state is reported on each frame with -1 in the place where a click on the card
    // button sends 0 or 1.
    if (p->set_memory_card && (card == 0 || card == 1))
        netplay::act(p, &NetplayProvider::set_memory_card, card, -1);
    netplay::act(p, &NetplayProvider::set_can_play, zel_can_play(ctx) ? 1 : 0);
    if (netplay::call(p, &NetplayProvider::launch_pending, 0)) zel_netplay_launch_guard(ctx);
    // Without an in_room callback, the LAN flag decides whether there is still a room to show.
    bool in_room = p->in_room ? netplay::call(p, &NetplayProvider::in_room, 0) != 0
                              : ctx->netplay.lan_room != 0;
    if (!in_room) {
        netplay::role_text(palette, THEME_MUTED, "Leaving lobby…");
        return;
    }
    // Must come before the panels and dialogs, which read room.view. On the early return above the
    // previous view is left as it was.
    build_room_view(ctx, p, &room.view);
    ImVec2 avail = ImGui::GetContentRegionAvail();
    // The 400 taken from the seats is the 380 side panel plus the 20 gap: a width of 1000 leaves
    // 600 for the seats. Below 920 the panels are stacked instead.
    if (avail.x >= 920) {
        ImGui::BeginChild("lobby_seats", ImVec2(avail.x - 400, avail.y), false);
        seat_panel(ctx, p, palette);
        ImGui::EndChild();
        ImGui::SameLine(0, 20);
        ImGui::BeginChild("lobby_side", ImVec2(380, avail.y), true);
        side_panel(ctx, p, palette);
        ImGui::EndChild();
    } else {
        // Leaves room for the 12 gap and the 320 chat: a height of 700 gives the seats 368. The
        // floor of 120 keeps them visible in a low window, where the page then needs more height
        // than there is.
        float seats_height = avail.y - 12 - 320;
        ImGui::BeginChild("lobby_seats", ImVec2(0, seats_height > 120 ? seats_height : 120), false);
        seat_panel(ctx, p, palette);
        ImGui::EndChild();
        ImGui::Dummy(ImVec2(0, 12));
        ImGui::BeginChild("lobby_side", ImVec2(0, 320), true);
        side_panel(ctx, p, palette);
        ImGui::EndChild();
    }
    // The popups are drawn outside the child windows. The ROM dialog comes last because it opens
    // by itself only when no other popup is open, so the two before it go first.
    draw_lobby_settings_modal(ctx, palette);
    draw_swap_offer(ctx, palette);
    draw_rom_needed_dialog(ctx, palette);
}
