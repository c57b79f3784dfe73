// The host's netplay operations, a table of optional callbacks that the
// launcher holds by pointer and never frees or copies. The first field is the
// host's user data, passed back first to every operation. Any slot may be
// null; every caller tests it first and then leaves the feature out. Actions
// that can be refused return 0 for success. "Get" operations fill a record
// the caller zeroed and return non-zero for a valid index (records in
// launcher/netplay_records.h); texts returned are borrowed from the provider,
// null or empty meaning none.
//
// The launcher offers host-only actions (moving and kicking members, match
// settings, starting the match) only to the room's host, but a page is no
// guard: the provider must refuse them for anyone else itself, as it must
// check everything a peer sends before it reaches these records.
#pragma once

#include <stdint.h>

// Describes the netplay operations once, as a macro list, and expands that list into both a slot
// enumeration and a struct of function pointers, so numbers and fields follow the same order. A
// caller tests a slot, then calls it with the table's user pointer ahead of the listed parameters.
// Records cross this boundary by pointer, which is why forward declarations are enough here; code
// that zeroes a record or reads its fields needs the full definitions.
struct LauncherConfig;
// Filled by get_lobby and handed back whole to join_lobby, so joining does not depend on the index
// still naming the same room after a refresh. Between the two, the caller forces the text endings
// with netplay_record_terminate.
struct LobbyInfo;
// get_member takes a list index, while move_member, kick, request_seat and ask_swap take slots.
// Use the record's slot field for those and not the index: if the member at index 1 reports slot
// 4, the call is kick with 4.
struct LobbyMember;
// Filled by get_launch and checked with netplay_launch_record_check before use: it needs a
// non-zero valid field and a local player below 8. Player 7 passes, 8 is refused, and -1 passes
// because a negative index means not known. It holds no text fields, so its terminate overload
// does nothing.
struct NetplayLaunchRecord;
// Used by two slots with different shapes: get_lan_address takes an output pointer with a
// capacity, get_local_address takes an index and fills one record. Each text holds at most 63
// characters once its last byte has been forced to 0.
struct LocalAddress;
// The room chat and the server chat share this record, so one reader can show both. Their counts
// and indexes are separate: an index checked against room_chat_count says nothing about
// server_chat_get.
struct ChatMessage;
// Read by index through get_online_player, with online_player_count giving the length of the list.
// All four of its texts need terminating after the get, the lobby name and the country included.
struct OnlinePlayer;
// automatch_join takes the whole record and not an index, so a caller can keep a copy of the
// chosen queue and join it even if the list has changed since it was read.
struct AutomatchQueue;
// get_match has no index and answer_match names no match, so both concern the provider's one
// current match. A negative latency means unknown, while 0 is an ordinary value; a zeroed record
// that was never filled therefore reads as 0 ms, and the get's result has to be tested first.
struct AutomatchMatch;
// The feature ids here are separated by ',', whereas a member's needed_mods uses ';', so the two
// lists cannot share a splitter with a fixed separator. The text is 1024 bytes wide, and forcing
// the last byte leaves room for 1023 characters, separators included.
struct LobbyModOffer;
// Filled by settle_match, after check_launch_record has accepted the text and before
// match_accepted is called. Its size is 4 + 4 + 240 = 248 bytes, the same as NetplayLaunchRecord,
// and both go into the same session block. Their first fields differ, a session id here and a
// valid flag there, so a reader must know which kind of match it has.
struct NetplaySession;

// X(result, name, parameters after the user data)
#define ZEL_NETPLAY_PROVIDER_SLOTS(X)                                                              \
    X(const char *, get_lobby_url, ())                                                             \
    X(void, set_server_url, (const char *url))                                                     \
    X(void, connect, ())                                                                           \
    X(int, is_connected, ())                                                                       \
    X(void, poll, ())                                                                              \
    X(void, set_player_name, (const char *name))                                                   \
    X(const char *, local_member_name, ())                                                         \
    X(void, refresh_lobbies, ())                                                                   \
    X(int, lobby_count, ())                                                                        \
    X(int, get_lobby, (int index, LobbyInfo *out))                                                 \
    X(int, get_lan_address, (LocalAddress *out, int capacity))                                     \
    X(int, get_public_ip, (char *out, int capacity))                                               \
    X(int, create_lobby,                                                                           \
      (const char *name, char *address, const char *password, LauncherConfig *config,              \
       int lan_only, int seats))                                                                   \
    X(int, join_lobby, (const LobbyInfo *lobby, const char *password, const char *bind_address))   \
    X(void, leave_lobby, ())                                                                       \
    X(int, in_room, ())                                                                            \
    X(int, is_host, ())                                                                            \
    X(int, member_count, ())                                                                       \
    X(int, get_member, (int index, LobbyMember *out))                                              \
    X(int, move_member, (int from_slot, int to_slot))                                              \
    X(void, set_start_flag, (int flag))                                                            \
    X(int, start_match, (LauncherConfig * config))                                                 \
    X(int, launch_pending, ())                                                                     \
    X(void, launch_consumed, ())                                                                   \
    X(int, get_launch, (NetplayLaunchRecord * out))                                                \
    X(int, get_local_address, (int index, LocalAddress *out))                                      \
    X(void, kick, (int slot))                                                                      \
    X(const char *, last_lobby_error, ())                                                          \
    X(void, clear_lobby_error, ())                                                                 \
    X(int, get_input_delay, ())                                                                    \
    X(void, set_input_delay, (int frames))                                                         \
    X(int, room_flag_a, ())                                                                        \
    X(int, room_flag_b, ())                                                                        \
    X(int, room_seat_count, ())                                                                    \
    X(int, rollback_enabled, ())                                                                   \
    X(void, set_rollback, (int on))                                                                \
    X(int, get_prediction, ())                                                                     \
    X(void, set_prediction, (int frames))                                                          \
    X(int, multitap_analog, ())                                                                    \
    X(void, set_multitap_analog, (int on))                                                         \
    X(int, is_connecting, ())                                                                      \
    X(int, lobby_kind_offered, ())                                                                 \
    X(int, lobby_kind, ())                                                                         \
    X(void, set_lobby_kind, (int kind))                                                            \
    X(int, lobby_mod_count, ())                                                                    \
    X(int, get_lobby_mod, (int index, LobbyModOffer *out))                                         \
    X(int, start_flag_source, ())                                                                  \
    X(int, request_seat, (int slot))                                                               \
    X(int, ask_swap, (int slot))                                                                   \
    X(int, pending_swap_offer, (char *name, int capacity, int *slot))                              \
    X(void, answer_swap, (int accept))                                                             \
    X(int, swap_state, ())                                                                         \
    X(void, clear_swap_state, ())                                                                  \
    X(int, spectators_allowed, ())                                                                 \
    X(void, set_spectators_allowed, (int on))                                                      \
    X(int, spectators_on, ())                                                                      \
    X(int, spectator_seats, ())                                                                    \
    X(int, spectator_base, (int zero))                                                             \
    X(void, set_memory_card, (int available, int offer))                                           \
    X(int, guest_cards_allowed, ())                                                                \
    X(void, set_guest_cards_allowed, (int on))                                                     \
    X(int, room_chat_send, (const char *text))                                                     \
    X(int, room_chat_count, ())                                                                    \
    X(int, room_chat_get, (int index, ChatMessage *out))                                           \
    X(int, host_may_spectate, ())                                                                  \
    X(int, online_player_count, ())                                                                \
    X(int, get_online_player, (int index, OnlinePlayer *out))                                      \
    X(int, server_chat_send, (const char *text))                                                   \
    X(int, server_chat_count, ())                                                                  \
    X(int, server_chat_get, (int index, ChatMessage *out))                                         \
    X(int, name_rejected, (const char *name))                                                      \
    X(int, sign_in_offered, ())                                                                    \
    X(int, sign_in_start, ())                                                                      \
    X(int, sign_in_status, ())                                                                     \
    X(const char *, signed_in_name, ())                                                            \
    X(const char *, signed_in_handle, ())                                                          \
    X(const char *, sign_in_error, ())                                                             \
    X(void, sign_out, ())                                                                          \
    X(int, set_display_name, (const char *name))                                                   \
    X(int, report_message,                                                                         \
      (const char *const *message_refs, int count, const char *reason, const char *note))          \
    X(void, push_blocked_list, (const char *account_ids))                                          \
    X(void, set_lobby_source, (int source))                                                        \
    X(int, automatch_offered, ())                                                                  \
    X(int, automatch_queue_count, ())                                                              \
    X(int, get_queue, (int index, AutomatchQueue *out))                                            \
    X(int, automatch_join, (const AutomatchQueue *queue))                                          \
    X(void, automatch_leave, ())                                                                   \
    X(int, automatch_state, ())                                                                    \
    X(int, get_match, (AutomatchMatch * out))                                                      \
    X(void, answer_match, (int accept))                                                            \
    X(const char *, automatch_error, ())                                                           \
    X(int, connection_type_count, ())                                                              \
    X(const char *, get_connection_type, (int index, int *id))                                     \
    X(int, connection_type, ())                                                                    \
    X(void, set_connection_type, (int id))                                                         \
    /* the seat limit for LAN (0) or online (1) rooms */                                           \
    X(int, max_players, (int online))                                                              \
    X(int, set_max_players, (int seats))                                                           \
    X(void, lobby_list_shown_a, (int shown))                                                       \
    X(void, lobby_list_shown_b, (int shown))                                                       \
    X(int, match_relay_text, (char *out, int capacity))                                            \
    X(void, set_can_play, (int can_play))                                                          \
    X(int, relay_forced, ())                                                                       \
    /* a negotiated match started from a launch record: the record's text is */                    \
    /* checked (non-zero accepts; a refusal may write its reason), the match */                    \
    /* settled into the 248-byte session block, then accepted */                                  \
    X(int, check_launch_record, (const char *text, char *error, int error_size))                   \
    X(int, settle_match, (NetplaySession * out))                                                   \
    X(const char *, launch_error, ())                                                              \
    X(void, match_accepted, ())

// The slots by number, in table order (the tests' recording fake and null-slot
// sweep walk them).
#define ZEL_NETPLAY_SLOT_ENUM(result, name, params) ZEL_NETPLAY_SLOT_##name,
// Only the name of each row is used here; result and parameters are dropped. Numbering starts at
// 0, so get_lobby_url is 0, set_server_url is 1, and the final enumerator equals the number of
// slots. Inserting a row in the middle renumbers every slot after it and moves the matching fields
// too.
enum NetplaySlot { ZEL_NETPLAY_PROVIDER_SLOTS(ZEL_NETPLAY_SLOT_ENUM) ZEL_NETPLAY_SLOT_COUNT };
#undef ZEL_NETPLAY_SLOT_ENUM

// One function-pointer field of a provider table: the user data comes first.
#define ZEL_PROVIDER_SLOT_ARGS(...) (void *user __VA_OPT__(, ) __VA_ARGS__)
// The parameters arrive with their own parentheses, so placing them after the
// ZEL_PROVIDER_SLOT_ARGS name forms a second macro call that puts the user pointer in front. The
// kick row becomes void (*kick)(void *user, int slot). For an empty list such as poll's,
// __VA_OPT__ drops the comma, giving void (*poll)(void *user).
#define ZEL_PROVIDER_SLOT_FIELD(result, name, params) result(*name) ZEL_PROVIDER_SLOT_ARGS params;

// Value-initialise the table before filling it, so that slots left out are null and callers can
// recognise them. It carries no size or version field, so the provider and the launcher must be
// built from the same list. Because the launcher keeps only a pointer, the table has to stay alive
// for as long as the launcher may use it.
struct NetplayProvider {
    // Opaque to the launcher, which only passes it back. Whatever it points to must live as long
    // as the operations can be called.
    void *user;
    // Expands to one pointer per row, in row order, so field order matches NetplaySlot. A call has
    // the form: if (p->kick) p->kick(p->user, slot). On/off values travel as int, as in
    // set_rollback, which keeps the signatures to plain C types.
    ZEL_NETPLAY_PROVIDER_SLOTS(ZEL_PROVIDER_SLOT_FIELD)
};
