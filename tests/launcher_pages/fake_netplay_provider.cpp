/*
 * Answers a netplay provider table from plain fields and maps that a test or a named scene fills
 * in. The constructor first gives every slot a generic handler that logs the call and looks up its
 * answer by slot name, then replaces the slots that need lists, records or side effects. All
 * handlers reach the same FakeNetplay through the user pointer, so a message sent through one slot
 * can be read back through another. Calls are logged as "slot(arguments)", the form that count()
 * and last() search. Scenes are best loaded into a fresh object, because they add to the maps
 * without clearing them.
 */
#include "tests/launcher_pages/fake_netplay_provider.h"

#include <stdio.h>
#include <string.h>

#include <type_traits>

#include "launcher/launcher_config.h"

namespace {

FakeNetplay *self(void *user) {
    return static_cast<FakeNetplay *>(user);
}

// Cuts the text to N - 1 bytes and terminates it, with N deduced from the field.
template <size_t N>
void put(char (&out)[N], const std::string &text) {
    snprintf(out, N, "%s", text.c_str());
}

// Null is logged without quotes, which keeps it apart from an empty text and from the text "null".
std::string describe_one(const char *text) {
    if (!text) return "null";
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}
// Without this overload a writable buffer would pick the template below and be logged as "*". The
// buffer must already hold terminated text when the slot is called, as the address passed to
// create_lobby does.
std::string describe_one(char *text) {
    return describe_one((const char *)text);
}
// Numbers are written in decimal; record pointers and other types become "*", so the log shows
// that an argument was there without reading it.
template <typename T>
std::string describe_one(T value) {
    if constexpr (std::is_integral_v<T>)
        return std::to_string(value);
    else
        return "*";
}
void describe_append(std::string &out, const std::string &one) {
    if (!out.empty()) out += ',';
    out += one;
}
// The comma fold runs left to right, so the log keeps the argument order: "a" and 2 give "a",2
// with the quotes around the text.
template <typename... A>
std::string describe(A... args) {
    std::string out;
    (describe_append(out, describe_one(args)), ...);
    return out;
}

// Every slot without a scene rule: records the call and answers from the
// per-slot tables.
template <int Slot, typename F>
struct Generic;
// Splits the slot's function pointer type into result and arguments, so one handler fits any
// signature that starts with the user pointer.
template <int Slot, typename R, typename... A>
struct Generic<Slot, R (*)(void *, A...)> {
    static R call(void *user, A... args) {
        FakeNetplay *fake = self(user);
        // The slot name is the key for the log, for ints and for texts, so a test sets an answer
        // under the name it later counts.
        const char *name = fake_netplay_slot_name(Slot);
        fake->record(name, describe(args...));
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (std::is_same_v<R, const char *>)
            return fake->text(name);
        else
            return (R)fake->answer(name);
    }
};

// A count: the per-slot answer when a test set one (odd counts), else the
// scene's list size.
int listed(FakeNetplay *fake, const char *slot, size_t size) {
    fake->record(slot, "");
    // Looks at whether an entry exists, not at its value, so an explicit 0 hides a list that has
    // entries.
    return fake->ints.count(slot) ? fake->ints.at(slot) : (int)size;
}

// Checks the index against the real list and not against a count overridden in ints. A caller that
// trusts a count of 5 over 3 entries gets 0 for indexes 3 and 4, with its record untouched.
template <typename Record>
int fetch(FakeNetplay *fake, const char *slot, const std::vector<Record> &list, int index,
          Record *out) {
    fake->record(slot, std::to_string(index));
    if (index < 0 || (size_t)index >= list.size()) return 0;
    *out = list[(size_t)index];
    return 1;
}

// An answer of 0 means the message was sent, which is also the default when no answer is set. Any
// other answer is returned and leaves the log as it was.
int chat_send(FakeNetplay *fake, const char *slot, std::vector<ChatMessage> *log,
              const char *text) {
    fake->record(slot, describe(text));
    int result = fake->answer(slot);
    if (result == 0) {
        // Continues from the last line's sequence: after the "lobbies" scene, whose chat ends at
        // 3, the next message gets 4. An empty log starts at 1.
        int sequence = log->empty() ? 1 : log->back().sequence + 1;
        ChatMessage line = fake_chat("You", "acct-self", text, sequence);
        line.own = 1;
        log->push_back(line);
    }
    return result;
}

#define FAKE_SLOT_NAME(result, name, params) #name,
// Expanded from the shared slot list in its own order, so an entry's position is meant to be its
// ZEL_NETPLAY_SLOT_ number.
const char *const kSlotNames[] = {ZEL_NETPLAY_PROVIDER_SLOTS(FAKE_SLOT_NAME)};
#undef FAKE_SLOT_NAME

} // namespace

// Numbers outside the list give "?", so a wrong slot number does not index past the array.
const char *fake_netplay_slot_name(int slot) {
    return slot >= 0 && slot < ZEL_NETPLAY_SLOT_COUNT ? kSlotNames[slot] : "?";
}

void FakeNetplay::record(const char *slot, const std::string &arguments) {
    calls.push_back(std::string(slot) + "(" + arguments + ")");
}

int FakeNetplay::count(const std::string &slot) const {
    int n = 0;
    // Including the "(" in the comparison keeps "get_lobby" from matching "get_lobby_url(".
    for (const std::string &call : calls) n += call.compare(0, slot.size() + 1, slot + "(") == 0;
    return n;
}

// Searches from the newest call back and returns just the arguments. An empty result can mean
// either no call or a call without arguments; count() tells the two apart.
std::string FakeNetplay::last(const std::string &slot) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->compare(0, slot.size() + 1, slot + "(") == 0)
            return it->substr(slot.size() + 1, it->size() - slot.size() - 2);
    return "";
}

// An unset slot answers 0, which the chat, join and create handlers treat as success.
int FakeNetplay::answer(const char *slot) const {
    auto found = ints.find(slot);
    return found == ints.end() ? 0 : found->second;
}

// The pointer belongs to the stored string, so it holds until the test changes or removes that
// entry.
const char *FakeNetplay::text(const char *slot) const {
    auto found = texts.find(slot);
    return found == texts.end() ? nullptr : found->second.c_str();
}

// Generates one case per slot and clears that entry of the table in place, so the slot stays null
// afterwards. Numbers outside the list change nothing.
void FakeNetplay::null_slot(int slot) {
    switch (slot) {
#define FAKE_NULL_SLOT(result, name, params)                                                       \
    case ZEL_NETPLAY_SLOT_##name: table.name = nullptr; break;
        ZEL_NETPLAY_PROVIDER_SLOTS(FAKE_NULL_SLOT)
#undef FAKE_NULL_SLOT
    default: break;
    }
}

FakeNetplay::FakeNetplay() {
    // The handlers find their state through this pointer, so the object must keep its address
    // while the table is in use.
    table.user = this;
// This pass has to come before the assignments below, otherwise it would replace the special
// handlers with generic ones. decltype passes each slot's own signature to Generic.
#define FAKE_GENERIC_SLOT(result, name, params)                                                    \
    table.name = Generic<ZEL_NETPLAY_SLOT_##name, decltype(table.name)>::call;
    ZEL_NETPLAY_PROVIDER_SLOTS(FAKE_GENERIC_SLOT)
#undef FAKE_GENERIC_SLOT

    table.lobby_count = [](void *u) {
        // The handlers from here on capture nothing, as they must convert to plain function
        // pointers; everything they need comes in through the user pointer.
        return listed(self(u), "lobby_count", self(u)->lobbies.size());
    };
    table.get_lobby = [](void *u, int i, LobbyInfo *out) {
        return fetch(self(u), "get_lobby", self(u)->lobbies, i, out);
    };
    table.member_count = [](void *u) {
        return listed(self(u), "member_count", self(u)->members.size());
    };
    table.get_member = [](void *u, int i, LobbyMember *out) {
        return fetch(self(u), "get_member", self(u)->members, i, out);
    };
    table.room_chat_count = [](void *u) {
        return listed(self(u), "room_chat_count", self(u)->room_chat.size());
    };
    table.room_chat_get = [](void *u, int i, ChatMessage *out) {
        return fetch(self(u), "room_chat_get", self(u)->room_chat, i, out);
    };
    table.room_chat_send = [](void *u, const char *text) {
        return chat_send(self(u), "room_chat_send", &self(u)->room_chat, text);
    };
    table.server_chat_count = [](void *u) {
        return listed(self(u), "server_chat_count", self(u)->server_chat.size());
    };
    table.server_chat_get = [](void *u, int i, ChatMessage *out) {
        return fetch(self(u), "server_chat_get", self(u)->server_chat, i, out);
    };
    table.server_chat_send = [](void *u, const char *text) {
        return chat_send(self(u), "server_chat_send", &self(u)->server_chat, text);
    };
    table.online_player_count = [](void *u) {
        return listed(self(u), "online_player_count", self(u)->players.size());
    };
    table.get_online_player = [](void *u, int i, OnlinePlayer *out) {
        return fetch(self(u), "get_online_player", self(u)->players, i, out);
    };
    table.automatch_queue_count = [](void *u) {
        return listed(self(u), "automatch_queue_count", self(u)->queues.size());
    };
    table.get_queue = [](void *u, int i, AutomatchQueue *out) {
        return fetch(self(u), "get_queue", self(u)->queues, i, out);
    };
    table.get_local_address = [](void *u, int i, LocalAddress *out) {
        return fetch(self(u), "get_local_address", self(u)->addresses, i, out);
    };
    table.lobby_mod_count = [](void *u) {
        return listed(self(u), "lobby_mod_count", self(u)->mod_offers.size());
    };
    table.get_lobby_mod = [](void *u, int i, LobbyModOffer *out) {
        return fetch(self(u), "get_lobby_mod", self(u)->mod_offers, i, out);
    };
    table.connection_type_count = [](void *u) {
        return listed(self(u), "connection_type_count", self(u)->connection_types.size());
    };
    // Ids start at 1 while indexes start at 0, so index 0 reports id 1. The name points into
    // connection_types and holds until that list changes; a bad index gives null and leaves the id
    // unset.
    table.get_connection_type = [](void *u, int i, int *id) -> const char * {
        FakeNetplay *f = self(u);
        f->record("get_connection_type", std::to_string(i));
        if (i < 0 || (size_t)i >= f->connection_types.size()) return nullptr;
        *id = i + 1;
        return f->connection_types[(size_t)i].c_str();
    };
    table.get_lan_address = [](void *u, LocalAddress *out, int capacity) {
        FakeNetplay *f = self(u);
        f->record("get_lan_address", describe(capacity));
        // The flag decides whether there is an address, so a test can switch it off without
        // clearing the record. The capacity is logged but does not affect the single record
        // written.
        if (!f->has_lan_address) return 0;
        *out = f->lan_address;
        return 1;
    };
    table.get_public_ip = [](void *u, char *out, int capacity) {
        FakeNetplay *f = self(u);
        f->record("get_public_ip", describe(capacity));
        if (!f->has_public_ip) return 0;
        // The text is cut to the caller's capacity, and 1 is returned even when it did not fit.
        snprintf(out, (size_t)capacity, "%s", f->public_ip.c_str());
        return 1;
    };
    table.get_match = [](void *u, AutomatchMatch *out) {
        FakeNetplay *f = self(u);
        f->record("get_match", "");
        if (!f->has_match) return 0;
        *out = f->match;
        return 1;
    };
    table.get_launch = [](void *u, NetplayLaunchRecord *out) {
        FakeNetplay *f = self(u);
        f->record("get_launch", "");
        if (!f->has_launch) return 0;
        *out = f->launch;
        return 1;
    };
    table.match_relay_text = [](void *u, char *out, int capacity) {
        FakeNetplay *f = self(u);
        f->record("match_relay_text", describe(capacity));
        // There is no separate flag here: an empty relay_text itself means that there is nothing
        // to hand out.
        if (f->relay_text.empty()) return 0;
        snprintf(out, (size_t)capacity, "%s", f->relay_text.c_str());
        return 1;
    };
    table.pending_swap_offer = [](void *u, char *name, int capacity, int *slot) {
        FakeNetplay *f = self(u);
        f->record("pending_swap_offer", describe(capacity));
        // The offer exists once a test sets a nonzero answer for this slot; the result is then 1
        // whatever that number was. Name and slot are left unwritten otherwise.
        if (!f->answer("pending_swap_offer")) return 0;
        snprintf(name, (size_t)capacity, "%s", f->swap_name.c_str());
        *slot = f->swap_slot;
        return 1;
    };
    table.join_lobby = [](void *u, const LobbyInfo *lobby, const char *password, const char *bind) {
        FakeNetplay *f = self(u);
        // The password is left out of the log line and kept in passwords, one entry per attempt,
        // with null stored as an empty text. Joining and creating share that list, so its order is
        // the order of the attempts.
        f->record("join_lobby", describe(lobby ? lobby->id : nullptr, bind));
        f->passwords.push_back(password ? password : "");
        int result = f->answer("join_lobby");
        // Success changes the entry that a slot named in_room answers from, so the caller sees
        // itself in a room on its next query. Clearing enter_room_on_success leaves that step to
        // the test.
        if (result == 0 && f->enter_room_on_success) f->ints["in_room"] = 1;
        return result;
    };
    table.create_lobby = [](void *u, const char *name, char *address, const char *password,
                            LauncherConfig *, int lan_only, int seats) {
        FakeNetplay *f = self(u);
        // Logged before the address can be overwritten below, so the log shows what the caller
        // asked for.
        f->record("create_lobby", describe(name, address, lan_only, seats));
        f->passwords.push_back(password ? password : "");
        int result = f->answer("create_lobby");
        if (result == 0) {
            // The address is used in both directions: on success a nonempty bound_address replaces
            // the caller's text. The buffer must have room for 96 bytes.
            if (!f->bound_address.empty()) snprintf(address, 96, "%s", f->bound_address.c_str());
            if (f->enter_room_on_success) f->ints["in_room"] = 1;
        }
        return result;
    };
}

LobbyInfo fake_lobby(const char *id, const char *name, int players, int max_players) {
    LobbyInfo lobby{};
    put(lobby.id, id);
    put(lobby.name, name);
    lobby.players = players;
    lobby.max_players = max_players;
    // Replaces the zero from the initialization, so a lobby whose latency was not set differs from
    // one at 0 ms.
    lobby.latency_ms = -1;
    return lobby;
}

LobbyMember fake_member(int slot, const char *name, const char *account_id) {
    LobbyMember member{};
    member.slot = slot;
    put(member.name, name);
    put(member.account_id, account_id);
    // Members start ready; a scene or test clears the flag for the ones that should hold things
    // up, as the "room" scene does for Luis.
    member.ready = 1;
    member.latency_ms = -1;
    return member;
}

ChatMessage fake_chat(const char *sender, const char *account_id, const char *text, int sequence) {
    ChatMessage line{};
    put(line.sender, sender);
    put(line.account_id, account_id);
    put(line.text, text);
    // Derived from the sequence, so sequence 2 gives "msg-2"; two lines with the same sequence
    // would share a reference.
    snprintf(line.reference, sizeof line.reference, "msg-%d", sequence);
    line.sequence = sequence;
    return line;
}

OnlinePlayer fake_player(const char *name, const char *account_id) {
    OnlinePlayer player{};
    put(player.name, name);
    put(player.account_id, account_id);
    return player;
}

// Fills the fake for "lobbies" or "room" and returns true. Any other name, or null, returns false
// before anything is changed. The lists a scene uses are replaced, but entries it does not mention
// survive, so loading "room" after "lobbies" keeps the earlier lobbies and players.
bool fake_netplay_scene(FakeNetplay *f, const char *scene) {
    std::string name = scene ? scene : "";
    if (name == "lobbies") {
        f->ints["is_connected"] = 1;
        f->ints["sign_in_offered"] = 1;
        f->texts["local_member_name"] = "Beto";
        f->texts["get_lobby_url"] = "wss://lobby.example/nubrix";
        f->ints["max_players"] = 4;
        LobbyInfo a = fake_lobby("lobby-1", "Sala de Ana 🎮", 1, 2);
        put(a.country, "ES");
        a.latency_ms = 38;
        LobbyInfo b = fake_lobby("lobby-2", "Cuatro jugadores", 2, 4);
        b.kind = 1;
        b.locked = 1;
        b.latency_ms = 95;
        b.latency_estimated = 1;
        b.spectators_allowed = 1;
        b.spectator_max = 4;
        b.spectator_count = 1;
        put(b.country, "MX");
        // Has no name, no country and the default latency of -1, so the list includes a row with
        // nearly everything missing.
        LobbyInfo c = fake_lobby("lobby-3", "", 1, 2);
        f->lobbies = {a, b, c};
        OnlinePlayer me = fake_player("Beto", "acct-beto");
        me.local = 1;
        put(me.country, "AR");
        OnlinePlayer ana = fake_player("Ana", "acct-ana");
        ana.in_lobby = 1;
        ana.hosting = 1;
        put(ana.lobby, "Sala de Ana");
        put(ana.country, "ES");
        OnlinePlayer luis = fake_player("Luis", "acct-luis");
        luis.in_lobby = 1;
        put(luis.lobby, "Cuatro jugadores");
        // The empty account id sets this player apart from the others, who each have one.
        OnlinePlayer guest = fake_player("Invitado", "");
        f->players = {me, ana, luis, guest};
        ChatMessage notice = fake_chat("", "", "Welcome to the lobby server.", 1);
        // This line has neither sender nor account, so the notice flag is what marks it as more
        // than an incomplete chat line.
        notice.notice = 1;
        ChatMessage hello = fake_chat("Ana", "acct-ana", "¡Hola! ¿Alguien para una partida? 😀", 2);
        ChatMessage own = fake_chat("Beto", "acct-beto", "Voy en un minuto", 3);
        own.own = 1;
        f->server_chat = {notice, hello, own};
        AutomatchQueue queue{};
        put(queue.id, "ranked-1v1");
        put(queue.title, "Ranked 1v1");
        put(queue.description, "Best of three.");
        put(queue.release, "1.0");
        f->queues = {queue};
        f->ints["automatch_offered"] = 1;
        return true;
    }
    if (name == "room") {
        f->ints["is_connected"] = 1;
        f->ints["in_room"] = 1;
        f->ints["is_host"] = 1;
        f->ints["room_seat_count"] = 4;
        f->ints["spectators_on"] = 1;
        f->ints["spectator_seats"] = 2;
        // With 2 spectator seats from base 8 the spectators sit in slots 8 and 9, which is why Eva
        // is placed at 8; the 4 room seats are slots 0 to 3.
        f->ints["spectator_base"] = 8;
        f->ints["host_may_spectate"] = 1;
        f->ints["get_input_delay"] = 5;
        f->ints["get_prediction"] = 9;
        f->ints["rollback_enabled"] = 1;
        f->texts["get_lobby_url"] = "wss://lobby.example/nubrix";
        f->texts["local_member_name"] = "Beto";
        LobbyMember host = fake_member(0, "Beto", "acct-beto");
        host.host = 1;
        host.local = 1;
        put(host.country, "AR");
        LobbyMember ana = fake_member(1, "Ana 🎮", "acct-ana");
        ana.latency_ms = 42;
        put(ana.country, "ES");
        LobbyMember luis = fake_member(2, "Luis", "acct-luis");
        luis.ready = 0;
        luis.latency_ms = 120;
        LobbyMember eva = fake_member(8, "Eva", "acct-eva");
        eva.spectator = 1;
        eva.latency_ms = 64;
        // Slot 12 lies outside both 0 to 3 and 8 to 9, so this member belongs to neither group of
        // seats.
        LobbyMember lost = fake_member(12, "Perdido", "acct-lost");
        lost.latency_ms = 80;
        f->members = {host, ana, luis, eva, lost};
        f->room_chat = {fake_chat("Ana", "acct-ana", "¡Listos cuando quieras!", 1),
                        fake_chat("Luis", "acct-luis", "Un momento, busco mi ROM", 2)};
        f->room_chat.back().sequence = 2;
        return true;
    }
    return false;
}
