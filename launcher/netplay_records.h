// The records a NetplayProvider fills or reads, shared by the launcher core
// and the netplay pages. Text fields are NUL-terminated within their width;
// the caller zeroes a record before a get and forces the last byte of every
// text to 0 after it (`netplay_record_terminate`), so a provider that fills a
// field to the brim never makes the pages read past it.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct LocalAddress {
    char address[64];
    char label[64];
};

struct LobbyInfo {
    char id[40]; // a LAN lobby's is "lan:" followed by the IP address, ':' and the port
    char name[160];
    int32_t players;
    int32_t max_players; // below 2: the seat-count rule decides
    int32_t locked;      // a password is needed
    int32_t latency_ms;  // negative: unknown
    int32_t kind;        // 1: two linked consoles, four players
    char country[4];     // two letters
    int32_t spectators_allowed;
    int32_t spectator_max;
    int32_t spectator_count;
    int32_t latency_estimated;
};

struct LobbyMember {
    int32_t slot;
    char name[64];
    char account_id[40];
    int32_t ready; // has selected a recognised copy of the game
    int32_t host;
    int32_t latency_ms; // negative: unknown
    int32_t local;      // this player
    int32_t bios_info;
    int32_t has_bios_dump;
    int32_t open_bios;
    int32_t spectator;
    int32_t card_capable;
    int32_t has_card;
    int32_t card_offered;
    char country[4];
    int32_t uses_mods;
    int32_t missing_mods;
    int32_t missing_files;
    char needed_mods[256]; // ';'-separated "package/feature" ids
};

struct ChatMessage {
    char sender[64];
    char reference[40];
    char account_id[40];
    char text[256];
    int32_t own;
    int32_t notice;
    int32_t sequence;
};

struct OnlinePlayer {
    char name[64];
    char account_id[40];
    char country[4];
    char lobby[64];
    int32_t in_lobby;
    int32_t hosting;
    int32_t local;
};

struct AutomatchQueue {
    char id[48];
    char title[64];
    char description[128];
    char release[52];
};

struct AutomatchMatch {
    char opponent[64];
    char handle[64];
    char country[4];
    char queue[64];
    int32_t latency_ms; // negative: unknown
    int32_t seconds_left;
};

struct LobbyModOffer {
    int32_t usable;
    char features[1024]; // ','-separated "package/feature" ids
};

// The session of a negotiated match, kept in the configuration's 248-byte
// session block.
struct NetplaySession {
    uint32_t session_id;
    int32_t seat;
    uint8_t rest[240];
};
static_assert(sizeof(NetplaySession) == 248);

// A match negotiated in a lobby room, copied whole into the configuration's
// session block for the host to read after the launcher returns.
struct NetplayLaunchRecord {
    int32_t valid;
    int32_t local_player; // 0..7; negative when not known
    uint8_t match[240];   // the negotiated parameters, the provider's layout
};
static_assert(sizeof(NetplayLaunchRecord) == 248);

enum { NETPLAY_MAX_SEATS = 8 };

// Whether a launch record may be used: valid, and a local player index that
// names one of the eight seats or none. The launch guard refuses any other,
// and a host reading the session block must ask the same.
inline bool netplay_launch_record_check(const NetplayLaunchRecord *record) {
    return record && record->valid != 0 && record->local_player < NETPLAY_MAX_SEATS;
}

template <size_t N>
inline void netplay_terminate_field(char (&text)[N]) {
    text[N - 1] = 0;
}
inline void netplay_record_terminate(LocalAddress *r) {
    netplay_terminate_field(r->address);
    netplay_terminate_field(r->label);
}
inline void netplay_record_terminate(LobbyInfo *r) {
    netplay_terminate_field(r->id);
    netplay_terminate_field(r->name);
    netplay_terminate_field(r->country);
}
inline void netplay_record_terminate(LobbyMember *r) {
    netplay_terminate_field(r->name);
    netplay_terminate_field(r->account_id);
    netplay_terminate_field(r->country);
    netplay_terminate_field(r->needed_mods);
}
inline void netplay_record_terminate(ChatMessage *r) {
    netplay_terminate_field(r->sender);
    netplay_terminate_field(r->reference);
    netplay_terminate_field(r->account_id);
    netplay_terminate_field(r->text);
}
inline void netplay_record_terminate(OnlinePlayer *r) {
    netplay_terminate_field(r->name);
    netplay_terminate_field(r->account_id);
    netplay_terminate_field(r->country);
    netplay_terminate_field(r->lobby);
}
inline void netplay_record_terminate(AutomatchQueue *r) {
    netplay_terminate_field(r->id);
    netplay_terminate_field(r->title);
    netplay_terminate_field(r->description);
    netplay_terminate_field(r->release);
}
inline void netplay_record_terminate(AutomatchMatch *r) {
    netplay_terminate_field(r->opponent);
    netplay_terminate_field(r->handle);
    netplay_terminate_field(r->country);
    netplay_terminate_field(r->queue);
}
inline void netplay_record_terminate(NetplayLaunchRecord *) {}
inline void netplay_record_terminate(LobbyModOffer *r) {
    netplay_terminate_field(r->features);
}
