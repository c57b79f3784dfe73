// The network settings file, "saves/netplay/network settings" in the current
// folder: one "key=value" line each for lobby_url, preferred_ip and
// preferred_port.
#include <strings.h>

#include <string>

#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace {

const char kFolder[] = "saves/netplay";
const char kFile[] = "saves/netplay/network settings";
enum { LINE_BYTES = 320 };

// A value as one line: cut at the first line break or control character.
std::string line_value(const char *value) {
    std::string out;
    for (const char *p = value; *p && (unsigned char)*p >= ' ' && *p != 0x7F; p++) out += *p;
    return out;
}

} // namespace

bool netplay_lobby_url_allowed(const char *url) {
    return url && (strncasecmp(url, "wss://", 6) == 0 || strncasecmp(url, "https://", 8) == 0);
}

void netplay_settings_read(launcher_context *ctx) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    FILE *file = fopen(kFile, "r");
    if (!file) return;
    NetplayState &np = ctx->netplay;
    // Room for a whole line with CR, LF and the terminator, so that a longer
    // one shows as such.
    char line[LINE_BYTES + 3];
    bool rest_of_long_line = false;
    while (fgets(line, sizeof line, file)) {
        size_t n = strlen(line);
        bool complete = n && line[n - 1] == '\n';
        bool skip = rest_of_long_line;
        rest_of_long_line = !complete && !feof(file);
        // A line over 320 bytes is dropped whole, its rest with it.
        if (skip || rest_of_long_line) continue;
        line[strcspn(line, "\r\n")] = 0;
        if (strlen(line) > LINE_BYTES) continue;
        char *equals = strchr(line, '=');
        if (!equals || !equals[1]) continue;
        *equals = 0;
        const char *value = equals + 1;
        if (strcmp(line, "lobby_url") == 0) {
            if (netplay_lobby_url_allowed(value))
                zel_copy(np.lobby_url, value);
            else
                fprintf(stderr,
                        "[zel] %s: lobby_url ignored: the lobby server URL must start "
                        "with wss:// or https://\n",
                        kFile);
        } else if (strcmp(line, "preferred_ip") == 0) {
            zel_copy(np.shown_ip, value);
            zel_copy(np.preferred_ip, value);
        } else if (strcmp(line, "preferred_port") == 0) {
            zel_copy(np.preferred_port, value);
        }
    }
    fclose(file);
    if (np.lobby_url[0] && netplay_lobby_url_allowed(np.lobby_url))
        netplay::act(p, &NetplayProvider::set_server_url, (const char *)np.lobby_url);
}

void netplay_settings_write(launcher_context *ctx) {
    if (!netplay::provider(ctx)) return;
    const NetplayState &np = ctx->netplay;
    path_make_folder("saves", 0755);
    path_make_folder(kFolder, 0755);
    std::string text = "lobby_url=" + line_value(np.lobby_url) + "\n";
    text += "preferred_ip=" + line_value(np.preferred_ip[0] ? np.preferred_ip : np.shown_ip) + "\n";
    text += "preferred_port=" + line_value(np.preferred_port) + "\n";
    // An unwritable file is skipped: the settings stay for this run.
    atomic_replace_file(kFile, text.data(), text.size());
}
