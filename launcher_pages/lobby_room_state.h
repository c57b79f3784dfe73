// The lobby room page's own state, shared by the page, its footer and its
// dialogs: this frame's view, the room chat's field, the Lobby Settings
// flag, the "Game ROM needed" dismissal, the swap-offer cool-down and the
// public address asked once.
#pragma once

#include "launcher_pages/netplay_pages.h"

struct RoomPageState {
    LobbyRoomView view;
    ChatPanelState chat;
    uint8_t settings_open;
    uint8_t rom_needed_open;
    bool rom_needed_dismissed;
    uint8_t swap_open;
    char swap_name[64];
    int swap_slot;
    double decline_until; // offers are answered "keep" until then
    bool public_ip_asked;
    char public_ip[64];
};
RoomPageState &room_state();

// Member row codes handed to the slot table: 0..7 a player seat, -2..-5 a
// spectator seat, -100 and below an unseated member.
enum { ROOM_SPECTATOR_CODE = -2, ROOM_UNSEATED_CODE = -100 };

void draw_lobby_member_row(launcher_context *ctx, const ThemePalette *palette,
                           const int *member_index, int seat);
void draw_lobby_settings_modal(launcher_context *ctx, const ThemePalette *palette);
void draw_swap_offer(launcher_context *ctx, const ThemePalette *palette);
void draw_rom_needed_dialog(launcher_context *ctx, const ThemePalette *palette);
// Reads the match settings into the context (the Lobby Settings modal's
// opening).
void lobby_read_match_settings(launcher_context *ctx, const NetplayProvider *provider);
