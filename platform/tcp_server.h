// A loopback TCP listener and its connections for the control server: every
// socket non-blocking, bound to 127.0.0.1 only, with address reuse and a
// backlog of one. Sockets are plain handles (-1: none); nothing raises a
// signal when the peer is gone.
#pragma once

#include <stddef.h>

enum {
    TCP_NONE = -1,
    // Results of tcp_receive and tcp_send besides a byte count.
    TCP_WOULD_BLOCK = -1,
    TCP_FAILED = -2,
};

// Starting and stopping the socket library (nothing to do here).
bool tcp_library_start(void);
void tcp_library_stop(void);

// A listening socket on 127.0.0.1:port (0: a free port the system picks),
// or TCP_NONE.
int tcp_listen_loopback(int port);
// The local port a socket is bound to; 0 when it cannot be read.
int tcp_local_port(int socket);
// The IPv4 address (host byte order) a socket is bound to; 0 when unknown.
unsigned long tcp_local_address(int socket);

// A waiting connection, made non-blocking, or TCP_NONE when none waits.
int tcp_accept(int listener);

// Up to `capacity` bytes: their count, 0 when the peer closed, or
// TCP_WOULD_BLOCK / TCP_FAILED.
long tcp_receive(int socket, char *buffer, size_t capacity);
// Some of the bytes: how many went, or TCP_WOULD_BLOCK / TCP_FAILED.
long tcp_send(int socket, const char *bytes, size_t length);
// Waits up to `milliseconds` until the socket can take more bytes (or has
// an error for the next send to report); false when the time ran out.
bool tcp_wait_writable(int socket, int milliseconds);

void tcp_close(int socket);
