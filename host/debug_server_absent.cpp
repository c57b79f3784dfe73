// The control server's entry points until the server is built: no server.
// The server's own definitions replace this file.
#include "host/debug_server.h"

void debug_server_start(void) {}
void debug_server_poll(void) {}
void debug_server_stop(void) {}
void tick_held_inputs(void) {}
void debug_reply_ok(long, const char *) {}
void debug_reply_error(long, const char *) {}
void json_quote(const char *, char *out, size_t capacity) {
    if (capacity > 0) out[0] = 0;
}
