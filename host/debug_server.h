// The loopback control server as the game window sees it: started when the
// window opens, polled once per frame, stopped at the end, and the
// countdown of the inputs it holds. The server defines these; until it is
// built, host/debug_server_absent.cpp starts no server.
#pragma once

#include <stddef.h>

// Chooses the port (--tcp, VELMORANT_CYC_TCP, debug.ini) and listens, or
// stays off.
void debug_server_start(void);
// Accepts, reads and runs the requests that arrived; never blocks.
void debug_server_poll(void);
void debug_server_stop(void);
// Counts the held keys, buttons, actions and shortcuts down by one frame,
// releasing what runs out. Called after the frame's bindings were read, so
// that a hold of N frames is seen in exactly N frames.
void tick_held_inputs(void);
// Replies to a request whose answer the window gives later (the "ui"
// screenshot): fields is a comma-separated list of JSON members, or null.
void debug_reply_ok(long id, const char *fields);
void debug_reply_error(long id, const char *message);
// `text` as a quoted JSON string, cut to fit `capacity`.
void json_quote(const char *text, char *out, size_t capacity);
