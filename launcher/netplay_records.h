// The records a NetplayProvider fills or reads, shared by the launcher core
// and the netplay pages.
#pragma once

#include <stdint.h>

struct AutomatchQueue {
    char id[48];
    char title[64];
    char description[128];
    char release[52];
};

// The session of a negotiated match, kept in the configuration's 248-byte
// session block.
struct NetplaySession {
    uint32_t session_id;
    int32_t seat;
    uint8_t rest[240];
};
static_assert(sizeof(NetplaySession) == 248);
