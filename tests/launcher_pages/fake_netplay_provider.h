// A NetplayProvider for tests and the page demo: every slot set, each call
// recorded as "name(arguments)", and answers from a scene (lobbies, members,
// chat lines, players online, queues, the pending launch) plus per-slot
// results by name. Any slot can be nulled to see the pages leave its feature
// out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "launcher/netplay_provider.h"
#include "launcher/netplay_records.h"

struct FakeNetplay {
    FakeNetplay();
    FakeNetplay(const FakeNetplay &) = delete;
    FakeNetplay &operator=(const FakeNetplay &) = delete;

    NetplayProvider table{};

    // Answers of the slots without a scene rule: int results by slot name
    // (0 when unset), text results (null when unset).
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;

    // The scene.
    std::vector<LobbyInfo> lobbies;
    std::vector<LobbyMember> members;
    std::vector<ChatMessage> room_chat;
    std::vector<ChatMessage> server_chat;
    std::vector<OnlinePlayer> players;
    std::vector<AutomatchQueue> queues;
    std::vector<LocalAddress> addresses;
    std::vector<LobbyModOffer> mod_offers;
    std::vector<std::string> connection_types; // id = index + 1
    bool has_lan_address = false;
    LocalAddress lan_address{};
    bool has_public_ip = false;
    std::string public_ip;
    bool has_match = false;
    AutomatchMatch match{};
    bool has_launch = false;
    NetplayLaunchRecord launch{};
    std::string swap_name;
    int swap_slot = 0;
    std::string relay_text;
    // join_lobby and create_lobby put the player in the room when they
    // succeed; create_lobby writes `bound_address` back when it is set.
    bool enter_room_on_success = false;
    std::string bound_address;

    // Every call in order, and each password that create and join saw.
    std::vector<std::string> calls;
    std::vector<std::string> passwords;

    void record(const char *slot, const std::string &arguments);
    int count(const std::string &slot) const;
    // The arguments of the last call of a slot ("" when never called).
    std::string last(const std::string &slot) const;
    bool called(const std::string &slot) const { return count(slot) > 0; }
    int answer(const char *slot) const;
    const char *text(const char *slot) const;

    void null_slot(int slot);
};

const char *fake_netplay_slot_name(int slot);

// Fills a scene by name: "lobbies" (online, sign-in offered but not done,
// three lobbies, four
// players online, server chat) or "room" (the player hosts a four-seat room
// with a guest, a guest who is not ready, a spectator and a member whose
// slot fits no seat, and room chat). False for another name.
bool fake_netplay_scene(FakeNetplay *fake, const char *scene);

// Record builders.
LobbyInfo fake_lobby(const char *id, const char *name, int players, int max_players);
LobbyMember fake_member(int slot, const char *name, const char *account_id);
ChatMessage fake_chat(const char *sender, const char *account_id, const char *text, int sequence);
OnlinePlayer fake_player(const char *name, const char *account_id);
