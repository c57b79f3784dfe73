// The netplay client pages: the mode choice and sign-in screens, the lobby
// list with its players-online panel and server chat, every lobby dialog, the
// lobby room with its seats, chat and match settings, and the helpers they
// share (error texts, UDP port probes, address texts, the network settings
// file, connecting, the blocked-list push, match start and the launch guard).
// Everything works through the host's NetplayProvider and returns at once
// without one or while netplay is off. UI thread only.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "launcher/netplay_records.h"

struct launcher_context;
struct NetplayProvider;
struct ThemePalette;

// Puts the netplay screens, dialogs and helpers into the launcher core's
// screen hooks (called by launcher_pages_register).
void netplay_pages_register();

// The UI clock in seconds that the pages' timers read (tests inject their
// own; null restores the steady clock).
void netplay_set_clock(double (*clock)());
double netplay_clock();

// Forgets the process-wide state of the pages: the first-frame work of the
// lobby list, the last blocked list pushed, timers (tests).
void netplay_pages_reset();

// ---- Lobby errors ----

// The text of a lobby error code and where it goes: writes it (name errors
// into the Player Name dialog, lobby name errors into Host Lobby, the rest
// into the lobby status), then clears the provider's error.
void lobby_error_text(launcher_context *ctx, const NetplayProvider *provider);

// ---- Ports and addresses ----

// The port after the last ':' of "host:port"; 7777 for null, empty, no ':',
// nothing after it or a number outside 1..65535.
int port_from_address(const char *text);
// Rewrites "host:port" (or a bare host, or "") in place with a new port; the
// host is at most 63 characters, "0.0.0.0" when empty. 0, or -1 when the
// capacity is 3 or less, the port is outside 1..65535 or the result does not
// fit.
int address_with_port(char *buffer, size_t capacity, int port);
// The first of `count` ports from `start` that a UDP socket binds on all
// interfaces, -1 when none (start outside 1..65535: 7777; count 0 or less:
// 32).
int first_free_udp_port(int start, int count);
int udp_port_free(int port);
// "0.0.0.0:<port>" with the first free port of 7778..7809: 0, or -1.
int pick_bind_address(char *buffer, size_t capacity);
// Whether a port text is 1..65535 in digits only.
bool netplay_port_text_valid(const char *text);
// Whether a Join Direct host may be sent: not empty, no ':' and no blanks.
bool netplay_direct_host_valid(const char *host);

// ---- Network settings file ("saves/netplay/network settings") ----

// Lobby server URLs are accepted only over TLS: "wss://" or "https://".
bool netplay_lobby_url_allowed(const char *url);
void netplay_settings_read(launcher_context *ctx);
void netplay_settings_write(launcher_context *ctx);

// ---- Connection and lists ----

void zel_netplay_connect_server(launcher_context *ctx);
void zel_netplay_refresh_lobbies(launcher_context *ctx);
void zel_netplay_refresh_local_addresses(launcher_context *ctx);
void netplay_push_blocked_list(launcher_context *ctx);
const char *netplay_display_name(launcher_context *ctx);
void zel_open_player_name_dialog(launcher_context *ctx);
// The seat (0..7) of the local player in the room or the pending match, 0
// when unknown.
int netplay_local_player_index(launcher_context *ctx);
// -1 outside the psx profile; else 1 when the local player's slot-1 memory
// card can be brought to a match.
int netplay_memory_card_state(launcher_context *ctx);
// The seat-count rule for a room (online or LAN): the provider's limit.
int netplay_seat_rule(launcher_context *ctx, bool online);
// The file names the ';'-separated "package/feature" ids need, ", "-joined.
std::string lobby_needed_mod_names(launcher_context *ctx, const char *ids);
// The names of the files this room's mods need that the local player has
// not chosen yet.
std::vector<std::string> lobby_files_to_select(launcher_context *ctx,
                                               const NetplayProvider *provider);

// ---- Match start and the launch guard ----

// The automatic input delay for a round trip of `rtt_ms`, and the prediction
// window for a delay.
int netplay_auto_input_delay(int rtt_ms, bool rollback);
int netplay_auto_prediction(int delay);
void zel_start_lobby_match(launcher_context *ctx, const NetplayProvider *provider);
void zel_netplay_launch_guard(launcher_context *ctx);

// ---- Drawing helpers ----

void draw_readonly_field(const char *label, const char *text, size_t capacity,
                         const ThemePalette *palette);
void draw_country_flag(const ThemePalette *palette, const char *code);
// Text a peer chose (names, chat, lobby names), drawn as text with its emoji
// as colour glyphs (within the peers' share of the glyph cache).
void draw_peer_text(const char *text);
// The chat panel of the lobby list's server chat and the room.
struct ChatPanelOps {
    int (*send)(void *user, const char *text);
    int (*count)(void *user);
    int (*get)(void *user, int index, struct ChatMessage *out);
};
struct ChatPanelState {
    char input[256];
    bool focus_request;
    int last_sequence;
    bool seen_any;
};
void draw_chat_panel(launcher_context *ctx, const ThemePalette *palette, const ChatPanelOps &ops,
                     const char *id, const char *title, const char *empty_text, const char *hint,
                     const char *failure_text, ChatPanelState *state);
// The right-click menu on a player's name (online mode only). `reference`
// is the chat line's message reference when the name belongs to one.
void draw_player_context_menu(launcher_context *ctx, const ThemePalette *palette, const char *id,
                              const char *name, const char *account_id, const char *reference);

// ---- Pages and dialogs ----

void draw_netplay_mode_page(launcher_context *ctx, const ThemePalette *palette);
void draw_sign_in_page(launcher_context *ctx, const ThemePalette *palette);
void draw_lobby_list_page(launcher_context *ctx, const ThemePalette *palette);
void draw_lobby_room_page(launcher_context *ctx, const ThemePalette *palette);
void draw_lobby_room_footer(launcher_context *ctx, const ThemePalette *palette);
void draw_player_name_dialog(launcher_context *ctx, const ThemePalette *palette);
void draw_network_settings_dialog(launcher_context *ctx, const ThemePalette *palette);
void draw_host_lobby_dialog(launcher_context *ctx, const ThemePalette *palette);
void draw_join_lobby_dialog(launcher_context *ctx, const ThemePalette *palette);
void draw_join_direct_dialog(launcher_context *ctx, const ThemePalette *palette);
void draw_automatch_dialog(launcher_context *ctx, const ThemePalette *palette);
void draw_moderation_dialog(launcher_context *ctx, const ThemePalette *palette);
void draw_report_dialog(launcher_context *ctx, const ThemePalette *palette);
// Joins the selected lobby of the list (a click on Join, a double click).
void netplay_join_selected_lobby(launcher_context *ctx);
// The Player Name dialog's Save.
void netplay_save_player_name(launcher_context *ctx);

// ---- The room ----

struct RoomSeat {
    bool occupied;
    LobbyMember member;
};

enum { ROOM_SPECTATOR_SEATS = 4, ROOM_UNSEATED = 8 };

// The room as the page draws it, rebuilt from the provider every frame.
struct LobbyRoomView {
    RoomSeat seats[8];
    RoomSeat spectators[ROOM_SPECTATOR_SEATS];
    int seat_count;      // 2..8
    int spectator_count; // 0..4
    int spectator_base;  // slot number of spectator seat 0
    int occupied;
    int not_ready_count;
    char not_ready[160];
    int need_files_count;
    char need_files[256];
    int local_files_count;
    char local_files[160];
    bool local_not_ready;
    bool host;
    bool linked; // two linked consoles
    // Members whose slot fits no seat, or repeats a seated one's.
    int unseated_count;
    LobbyMember unseated[ROOM_UNSEATED];
};
void build_room_view(launcher_context *ctx, const NetplayProvider *provider, LobbyRoomView *view);
// The reasons PLAY stays disabled for the host, the first that applies
// (null: PLAY is enabled).
const char *lobby_play_block_reason(const LobbyRoomView &view);
// A drop of the member in slot `from` on slot `to`, as a drag and drop of
// the seat tables does it.
void lobby_room_drop(launcher_context *ctx, const LobbyRoomView &view, int from, int to);
