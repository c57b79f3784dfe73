/*
 * Runs a small line server from the window's frame loop, with all its state in one static record.
 * A poll accepts a client, gathers bytes into a line that may span several polls, and hands each
 * finished line to dispatch, which finds the command's row and calls its handler. Handlers answer
 * through the reply functions, which collect text in one buffer and send it before a deadline.
 * Listening comes first: it empties and refills the command table. A client can be dropped in the
 * middle of a reply, so the loops check for it again at each step.
 */
#include "host/debug_server.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "host/debug_commands.h"
#include "host/number_text.h"
#include "host/settings_folder.h"
#include "host/window_options.h"
#include "platform/clock.h"
#include "platform/tcp_server.h"

namespace {

// The name is copied into the row, but the summary is only pointed at and must stay valid while
// the row exists.
struct CommandRow {
    char name[DEBUG_NAME_CHARS + 1];
    const char *summary;
    DebugHandler handler;
};

struct Server {
    CommandRow rows[DEBUG_COMMANDS_MAX];
    int row_count;
    int listener, client;
    int port;
    char line[DEBUG_LINE_CHARS + 1];
    // Characters of the unfinished line so far; kept between polls.
    size_t length;
    bool line_has_nul;     // a binary line is no command, whatever it starts with
    bool first_line;       // the connection's first line is still to come
    double reply_deadline; // clock_seconds() by which the reply must be out
    // A reply goes out in as few sends as its length allows.
    char out[DEBUG_SEND_BUFFER];
    size_t out_length;
};

Server server = {{}, 0, TCP_NONE, TCP_NONE, 0, {}, 0, false, false, 0, {}, 0};

// The first check makes repeated calls harmless and lets debug_commands_client_gone run once per
// connection. The unfinished line is dropped, so it cannot run into the next client's first one.
void close_client(void) {
    if (server.client == TCP_NONE) return;
    tcp_close(server.client);
    server.client = TCP_NONE;
    server.length = 0;
    debug_commands_client_gone();
}

// Every byte goes, or the client does: a send that would block waits for
// room until the reply's deadline, so the frame never stalls on a client
// that stopped reading.
void send_bytes(const char *bytes, size_t length) {
    while (length > 0 && server.client != TCP_NONE) {
        const long sent = tcp_send(server.client, bytes, length);
        if (sent > 0) {
            bytes += sent;
            length -= (size_t)sent;
            continue;
        }
        // The time left belongs to the whole reply, not to each send: with the deadline at 12.0
        // and the clock at 11.25, 750 ms remain. A send that failed for another reason than a full
        // socket drops the client at once.
        const int left_ms = (int)((server.reply_deadline - clock_seconds()) * 1000.0);
        if (sent != TCP_WOULD_BLOCK || left_ms <= 0 || !tcp_wait_writable(server.client, left_ms)) {
            close_client();
            return;
        }
    }
}

// The buffer is emptied even when the client has gone, so a handler can go on adding pieces; they
// are then discarded.
void flush_reply(void) {
    send_bytes(server.out, server.out_length);
    server.out_length = 0;
}

void send_text(const char *text) {
    for (size_t length = strlen(text); length > 0;) {
        // A full buffer is sent only when more text follows. A reply of 40000 bytes goes out as
        // 16384, 16384 and, at its end, 7232.
        if (server.out_length == sizeof server.out) flush_reply();
        const size_t room = sizeof server.out - server.out_length;
        const size_t take = length < room ? length : room;
        memcpy(server.out + server.out_length, text, take);
        server.out_length += take;
        text += take;
        length -= take;
    }
}

void start_reply(void) {
    server.out_length = 0;
    server.reply_deadline = clock_seconds() + (double)DEBUG_SEND_LIMIT_MS / 1000.0;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The request line of a web page's request ("GET / HTTP/1.1", "POST /x
// HTTP/1.1", "OPTIONS /"): a page in the player's browser could otherwise
// post commands to 127.0.0.1.
bool looks_like_http(const char *line) {
    const char *p = line;
    while (*p >= 'A' && *p <= 'Z') p++;
    // At least one capital letter must come before the space and slash, so a JSON line, which
    // starts with a brace, does not match.
    if (p > line && p[0] == ' ' && p[1] == '/') return true;
    const size_t length = strlen(line);
    // Catches request lines whose target does not start with a slash, such as "CONNECT host:443
    // HTTP/1.1".
    static const char *const tails[] = {" HTTP/1.0", " HTTP/1.1"};
    for (const char *tail : tails) {
        const size_t n = strlen(tail);
        if (length >= n && strcmp(line + length - n, tail) == 0) return true;
    }
    return false;
}

const CommandRow *find_command(const char *name) {
    for (int i = 0; i < server.row_count; i++)
        if (strcmp(server.rows[i].name, name) == 0) return &server.rows[i];
    return nullptr;
}

// The command's name: the "cmd" string, else the whole line. Empty when it
// is longer than any name.
void command_name(const char *line, char *name, size_t capacity) {
    // A "cmd" that is no string is treated like a missing one. A bare word such as help is
    // therefore a valid request.
    const char *value = json_find_field(line, "cmd");
    if (value && *value == '"') {
        if (!json_read_string(value + 1, name, capacity)) name[0] = 0;
        return;
    }
    // The caller's array holds 64 characters, so a line of 63 still fits with its terminator and
    // one of 64 gives the empty name.
    if (strlen(line) >= capacity)
        name[0] = 0;
    else
        strcpy(name, line);
}

void dispatch(char *line, bool has_nul) {
    size_t length = strlen(line);
    while (length > 0 && is_blank(line[length - 1])) line[--length] = 0;
    // A blank line gets no reply and does not use up the first-line check. A line that starts with
    // a NUL also has length 0, but goes on to be answered with an error.
    if (length == 0 && !has_nul) return;
    if (server.first_line) {
        server.first_line = false;
        if (looks_like_http(line)) {
            fputs("[cyc tcp] closed a connection that sent an HTTP request\n", stderr);
            close_client();
            return;
        }
    }
    int64_t id = 0;
    // A request without a usable id is answered with id 0.
    if (!json_get_int(line, "id", &id)) id = 0;
    char name[DEBUG_NAME_CHARS + 1];
    command_name(line, name, sizeof name);
    const CommandRow *row = has_nul || !name[0] ? nullptr : find_command(name);
    if (row)
        row->handler((long)id, line);
    else
        debug_reply_error((long)id, "unknown command (try help)");
}

void debug_cmd_help(long id, const char *) {
    debug_reply_begin(id);
    debug_reply_piece(",\"commands\":[");
    for (int i = 0; i < server.row_count; i++) {
        const CommandRow &row = server.rows[i];
        // The item has room for both quoted texts at full length plus the JSON around them, so
        // snprintf does not cut it.
        char name[2 * DEBUG_NAME_CHARS + 8], summary[1024], item[sizeof name + sizeof summary + 32];
        json_quote(row.name, name, sizeof name);
        json_quote(row.summary, summary, sizeof summary);
        snprintf(item, sizeof item, "%s{\"name\":%s,\"summary\":%s}", i ? "," : "", name, summary);
        debug_reply_piece(item);
    }
    debug_reply_piece("]");
    debug_reply_end();
}

bool debug_ini_present(void) {
    char path[SETTINGS_PATH_CAPACITY];
    if (!settings_file_path("debug.ini", path, sizeof path)) return false;
    // Opened without blocking: a FIFO of that name must not hold up the start.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

} // namespace

// The option decides first, then the variable, then debug.ini. In the first two a negative number
// turns the server off and 0 passes the choice on. A variable that is no number, or is above
// 65535, also turns it off without looking at debug.ini.
int debug_server_choose_port(void) {
    const long option = window_options()->tcp;
    if (option < 0) return 0;
    if (option > 0) return (int)option;
    const char *variable = getenv("VELMORANT_CYC_TCP");
    if (variable && variable[0]) {
        long value = 0;
        if (!parse_decimal_long(variable, &value) || value > 65535) {
            fputs("[cyc tcp] VELMORANT_CYC_TCP is not a port\n", stderr);
            return 0;
        }
        if (value < 0) return 0;
        if (value > 0) return (int)value;
    }
    return debug_ini_present() ? DEBUG_DEFAULT_PORT : 0;
}

void debug_server_start(void) {
    const int port = debug_server_choose_port();
    if (port > 0) debug_server_listen(port);
}

bool debug_server_listen(int port) {
    // Stopping first frees an earlier listener and empties the table; otherwise registering again
    // would add every command twice.
    debug_server_stop();
    debug_commands_register();
    // The title would register its own commands here (the game extension's
    // debug-command slot); this build has none.
    if (tcp_library_start()) server.listener = tcp_listen_loopback(port);
    if (server.listener == TCP_NONE) {
        fprintf(stderr, "[cyc tcp] cannot listen on port %d\n", port);
        fflush(stdout);
        debug_server_stop();
        return false;
    }
    // Port 0 asks for a free port, so the real number is read back from the socket.
    server.port = tcp_local_port(server.listener);
    // Added last, and only if no registered command already took the name.
    if (!find_command("help")) debug_register_command("help", "list the commands", debug_cmd_help);
    printf("[cyc tcp] listening on 127.0.0.1:%d\n", server.port);
    // Flushed at once, so that a tool reading the output through a pipe learns the port.
    fflush(stdout);
    return true;
}

void debug_server_poll(void) {
    if (server.listener == TCP_NONE) return;
    if (server.client == TCP_NONE) {
        server.client = tcp_accept(server.listener);
        if (server.client == TCP_NONE) return;
        server.length = 0;
        server.line_has_nul = false;
        server.first_line = true;
    }
    char chunk[DEBUG_RECEIVE_CHUNK];
    size_t taken = 0;
    while (server.client != TCP_NONE && taken < DEBUG_RECEIVE_PER_POLL) {
        // The last read is cut to what is left of this poll's 65536 bytes, or 32 full chunks.
        // Whatever remains waits in the socket for the next frame.
        const size_t room = DEBUG_RECEIVE_PER_POLL - taken;
        const long got =
            tcp_receive(server.client, chunk, room < sizeof chunk ? room : sizeof chunk);
        // Nothing waiting is not an end of the connection: the partial line stays for the next
        // poll. The other results without data close the client.
        if (got == TCP_WOULD_BLOCK) return;
        if (got <= 0) {
            close_client();
            return;
        }
        taken += (size_t)got;
        // A dispatched line may close the client; the rest of the chunk is then thrown away.
        for (long i = 0; i < got && server.client != TCP_NONE; i++) {
            if (chunk[i] != '\n') {
                // Bytes past the limit are skipped up to the newline, which leaves one place for
                // the terminator.
                if (server.length < DEBUG_LINE_CHARS) {
                    if (chunk[i] == 0) server.line_has_nul = true;
                    server.line[server.length++] = chunk[i];
                }
                continue;
            }
            server.line[server.length] = 0;
            // The line's state is reset before the handler runs, so the next byte starts a fresh
            // line however dispatch ends.
            server.length = 0;
            const bool has_nul = server.line_has_nul;
            server.line_has_nul = false;
            dispatch(server.line, has_nul);
        }
    }
}

void debug_server_stop(void) {
    close_client();
    tcp_close(server.listener);
    if (server.listener != TCP_NONE) tcp_library_stop();
    server.listener = TCP_NONE;
    server.port = 0;
    server.row_count = 0;
}

int debug_server_port(void) {
    return server.port;
}

bool debug_server_has_client(void) {
    return server.client != TCP_NONE;
}

void debug_register_command(const char *name, const char *summary, DebugHandler handler) {
    // A row that cannot be added is ignored without a message. The length check also keeps the
    // strcpy below within the row's name.
    if (server.row_count >= DEBUG_COMMANDS_MAX || !name || !handler ||
        strlen(name) > DEBUG_NAME_CHARS)
        return;
    CommandRow &row = server.rows[server.row_count++];
    strcpy(row.name, name);
    row.summary = summary ? summary : "";
    row.handler = handler;
}

void debug_reply_begin(long id) {
    start_reply();
    char head[64];
    snprintf(head, sizeof head, "{\"id\":%ld,\"ok\":true", id);
    send_text(head);
}

void debug_reply_piece(const char *text) {
    if (text) send_text(text);
}

// Closes the object opened by debug_reply_begin. The newline marks the end of the reply for the
// client, and the flush sends what is still buffered.
void debug_reply_end(void) {
    send_text("}");
    send_text("\n");
    flush_reply();
}

void debug_reply_ok(long id, const char *fields) {
    debug_reply_begin(id);
    if (fields && fields[0]) {
        send_text(",");
        send_text(fields);
    }
    debug_reply_end();
}

void debug_reply_error(long id, const char *message) {
    // The quoted text has at most 511 characters and the JSON around it at most 45, even with a
    // 20-character id, so the line stays within 599.
    char quoted[512];
    json_quote(message, quoted, sizeof quoted);
    char reply[DEBUG_ERROR_CHARS + 1];
    snprintf(reply, sizeof reply, "{\"id\":%ld,\"ok\":false,\"err\":%s}", id, quoted);
    start_reply();
    send_text(reply);
    send_text("\n");
    flush_reply();
}
