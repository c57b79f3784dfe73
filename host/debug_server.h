// The loopback control server: tools drive the running game window over
// 127.0.0.1, one JSON object per line and one JSON line back. The window
// starts it when it opens, polls it once per frame on its own thread (the
// poll never blocks but for a reply, at most about a second, to a client
// that stopped reading) and stops it at the end. One client at a time;
// others wait in the backlog. The commands are host/debug_commands.*.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "host/json_line.h"

enum {
    DEBUG_COMMANDS_MAX = 64,
    DEBUG_NAME_CHARS = 63,
    DEBUG_LINE_CHARS = 8191, // a longer line keeps its first 8191 characters
    DEBUG_RECEIVE_CHUNK = 2048,
    DEBUG_RECEIVE_PER_POLL = 65536, // a flooding client cannot hold up the frame
    DEBUG_SEND_LIMIT_MS = 1000,     // a reply that cannot go out by then drops the client
    DEBUG_SEND_BUFFER = 16384,
    DEBUG_ERROR_CHARS = 599,
    DEBUG_DEFAULT_PORT = 4370, // with a debug.ini beside config.ini
};

// A command's handler: the request's id and its whole line. It answers
// with exactly one debug_reply_ok or debug_reply_error (or hands the id on
// to answer later).
typedef void (*DebugHandler)(long id, const char *line);

// The port of --tcp, VELMORANT_CYC_TCP or debug.ini; 0 when the server
// stays off ("[cyc tcp] VELMORANT_CYC_TCP is not a port" on standard error
// for a variable that is no port).
int debug_server_choose_port(void);
// Chooses the port; when there is one, registers the commands and listens,
// printing "[cyc tcp] listening on 127.0.0.1:PORT" (or "[cyc tcp] cannot
// listen on port PORT" on standard error).
void debug_server_start(void);
// Listens on `port` (0: a free one) with the commands registered; false
// when the socket cannot be had. debug_server_start's second half.
bool debug_server_listen(int port);
// Accepts, reads and runs the requests that arrived.
void debug_server_poll(void);
// Closes the client and the listener and empties the command table.
void debug_server_stop(void);
// The listening port, 0 when closed; whether a client is connected.
int debug_server_port(void);
bool debug_server_has_client(void);

// Adds a row to the table (beyond 64 rows, or a name longer than 63
// characters, nothing happens). The name and summary must outlive the
// server.
void debug_register_command(const char *name, const char *summary, DebugHandler handler);

// Counts the held keys, buttons, actions and shortcuts down by one frame,
// releasing what runs out. Called after the frame's bindings were read, so
// that a hold of N frames is seen in exactly N frames.
void tick_held_inputs(void);

// {"id":N,"ok":true} or {"id":N,"ok":true,FIELDS}, where fields is a
// comma-separated list of JSON members (null: none).
void debug_reply_ok(long id, const char *fields);
// The same in pieces, for replies too long for one buffer: begin, pieces
// of text sent as they are (the first one's members begin with a comma),
// end.
void debug_reply_begin(long id);
void debug_reply_piece(const char *text);
void debug_reply_end(void);
// {"id":N,"ok":false,"err":MESSAGE}, at most 599 characters.
void debug_reply_error(long id, const char *message);
