// The status reply of a netplay hand-off record: "<record>.status" holding
// {"ok":true} or {"ok":false,"why":"..."}.
#include <stdio.h>
#include <string.h>

#include <string>

#include "launcher/host_config.h"
#include "platform/atomic_file.h"

void write_handoff_status(const char *record_path, bool ok, const char *why) {
    if (!record_path || !record_path[0]) return;
    char path[1100];
    int n = snprintf(path, sizeof path, "%s.status", record_path);
    // A cut name would write some other file.
    if (n <= 0 || (size_t)n >= sizeof path) return;
    std::string text = ok ? "{\"ok\":true" : "{\"ok\":false,\"why\":\"";
    if (!ok) {
        for (const char *p = why ? why : ""; *p; p++) {
            unsigned char c = (unsigned char)*p;
            if (c < 0x20)
                text += ' ';
            else if (c == '"' || c == '\\')
                text += {'\\', (char)c};
            else
                text += (char)c;
        }
        text += '"';
    }
    text += "}\n";
    atomic_replace_file(path, text.data(), text.size());
}
