// Address texts ("host:port"), the free UDP port probes and this machine's
// address list for hosting.
#include <stdlib.h>

#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"
#include "platform/udp_probe.h"

namespace {

// Parses and rewrites "host:port" texts and finds the ports and addresses used for hosting. One
// digits-only port parser serves both the lenient lookup, which falls back to 7777, and the strict
// validity check. The bind address builds on the upward port scan and starts it at 7778, next to
// the default port. The address refresh keeps its result in the netplay state: a list without
// duplicates, plus the address shown and preferred.
enum { DEFAULT_PORT = 7777, BIND_FIRST_PORT = 7778, PROBE_PORTS = 32, HOST_CHARS = 63 };

// A port written in digits only, 1..65535; 0 otherwise.
int port_number(const char *text) {
    // Five characters are enough for 65535, and the limit keeps atoi far from overflow. Leading
    // zeros pass, so "00080" gives 80.
    if (!text || !*text || strlen(text) > 5) return 0;
    for (const char *p = text; *p; p++)
        if (*p < '0' || *p > '9') return 0;
    int port = atoi(text);
    return port >= 1 && port <= 65535 ? port : 0;
}

} // namespace

int port_from_address(const char *text) {
    const char *colon = text ? strrchr(text, ':') : nullptr;
    int port = colon ? port_number(colon + 1) : 0;
    return port ? port : DEFAULT_PORT;
}

int address_with_port(char *buffer, size_t capacity, int port) {
    if (!buffer || capacity <= 3 || port < 1 || port > 65535) return -1;
    const char *colon = strrchr(buffer, ':');
    size_t host_length = colon ? (size_t)(colon - buffer) : strnlen(buffer, capacity);
    if (host_length > HOST_CHARS) host_length = HOST_CHARS;
    char host[HOST_CHARS + 1];
    memcpy(host, buffer, host_length);
    host[host_length] = 0;
    // Room for 63 host characters, the colon, five digits and the terminator, 70 in all.
    char result[HOST_CHARS + 8];
    snprintf(result, sizeof result, "%s:%d", host_length ? host : "0.0.0.0", port);
    // Checked before the copy, so a result that doesn't fit leaves the caller's text unchanged.
    if (strlen(result) + 1 > capacity) return -1;
    memcpy(buffer, result, strlen(result) + 1);
    return 0;
}

int first_free_udp_port(int start, int count) {
    if (start < 1 || start > 65535) start = DEFAULT_PORT;
    if (count <= 0) count = PROBE_PORTS;
    // Stops at the end of the port range as well as after count probes: from 65530 with a count of
    // 32, six ports are tried.
    for (int port = start; port <= 65535 && port - start < count; port++)
        if (udp_probe_port(port)) return port;
    return -1;
}

int udp_port_free(int port) {
    return udp_probe_port(port) ? 1 : 0;
}

int pick_bind_address(char *buffer, size_t capacity) {
    if (!buffer || capacity <= 15) return -1;
    int port = first_free_udp_port(BIND_FIRST_PORT, PROBE_PORTS);
    if (port < 0) return -1;
    int n = snprintf(buffer, capacity, "0.0.0.0:%d", port);
    return n > 0 && (size_t)n < capacity ? 0 : -1;
}

bool netplay_port_text_valid(const char *text) {
    return port_number(text) != 0;
}

// Spaces and control characters are refused too. The cast to unsigned char lets UTF-8 bytes pass,
// which a signed char would make negative and so smaller than a space.
bool netplay_direct_host_valid(const char *host) {
    if (!host || !*host) return false;
    // The host travels inside "lan:<host>:<port>": a ':' would move the port.
    for (const char *p = host; *p; p++)
        if (*p == ':' || (unsigned char)*p <= ' ' || *p == 0x7F) return false;
    return true;
}

void zel_netplay_refresh_local_addresses(launcher_context *ctx) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    np.local_address_count = 0;
    for (int i = 0; i < ZEL_LOCAL_ADDRESSES; i++) {
        LocalAddress entry;
        if (!netplay::get(p, &NetplayProvider::get_local_address, i, &entry)) break;
        if (!entry.address[0]) continue;
        // Entries are compared by address only; the first one listed keeps its label.
        bool listed = false;
        for (int k = 0; k < np.local_address_count; k++)
            listed |= strcmp(np.local_addresses[k].address, entry.address) == 0;
        if (!listed) np.local_addresses[np.local_address_count++] = entry;
    }
    // The single LAN address is asked for only when the enumeration gave nothing usable.
    if (np.local_address_count == 0) {
        LocalAddress lan;
        memset(&lan, 0, sizeof lan);
        if (netplay::call(p, &NetplayProvider::get_lan_address, 0, &lan, (int)sizeof lan.address)) {
            netplay_record_terminate(&lan);
            if (lan.address[0]) {
                zel_copy(lan.label, "Local network");
                np.local_addresses[np.local_address_count++] = lan;
            }
        }
    }
    if (np.local_address_count == 0) {
        zel_copy(np.shown_ip, "Unavailable");
        return;
    }
    // The preferred address wins over the one last shown. If neither choice is in the list any
    // more, entry 0 is taken and also becomes the new preference. The early return above leaves
    // the preference alone when there are no addresses.
    const char *wanted = np.preferred_ip[0] ? np.preferred_ip : np.shown_ip;
    int chosen = 0;
    for (int k = 0; k < np.local_address_count; k++)
        if (strcmp(np.local_addresses[k].address, wanted) == 0) {
            chosen = k;
            break;
        }
    char address[64];
    zel_copy(address, np.local_addresses[chosen].address);
    zel_copy(np.shown_ip, address);
    zel_copy(np.preferred_ip, address);
}
