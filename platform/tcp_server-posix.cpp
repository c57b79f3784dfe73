#include "platform/tcp_server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

bool local_address(int socket, sockaddr_in *out) {
    socklen_t length = sizeof *out;
    return socket >= 0 && getsockname(socket, (sockaddr *)out, &length) == 0 &&
           out->sin_family == AF_INET;
}

} // namespace

bool tcp_library_start(void) {
    return true;
}

void tcp_library_stop(void) {}

int tcp_listen_loopback(int port) {
    if (port < 0 || port > 65535) return TCP_NONE;
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) return TCP_NONE;
    const int yes = 1;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        bind(listener, (const sockaddr *)&address, sizeof address) != 0 ||
        listen(listener, 1) != 0) {
        close(listener);
        return TCP_NONE;
    }
    return listener;
}

int tcp_local_port(int socket) {
    sockaddr_in address;
    return local_address(socket, &address) ? ntohs(address.sin_port) : 0;
}

unsigned long tcp_local_address(int socket) {
    sockaddr_in address;
    return local_address(socket, &address) ? ntohl(address.sin_addr.s_addr) : 0;
}

int tcp_accept(int listener) {
    if (listener < 0) return TCP_NONE;
    for (;;) {
        // Non-blocking from the start: Linux does not pass the listener's
        // O_NONBLOCK on to the accepted socket.
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client >= 0) {
            // Replies go out at once, not held back for the last one's
            // acknowledgement.
            const int yes = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            return client;
        }
        // A connection that went before it was taken: try the next one.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return TCP_NONE;
    }
}

long tcp_receive(int socket, char *buffer, size_t capacity) {
    for (;;) {
        const ssize_t got = recv(socket, buffer, capacity, 0);
        if (got >= 0) return (long)got;
        if (errno == EINTR) continue;
        return would_block(errno) ? TCP_WOULD_BLOCK : TCP_FAILED;
    }
}

long tcp_send(int socket, const char *bytes, size_t length) {
    for (;;) {
        // A peer that is gone gives an error here, never SIGPIPE.
        const ssize_t sent = send(socket, bytes, length, MSG_NOSIGNAL);
        if (sent >= 0) return (long)sent;
        if (errno == EINTR) continue;
        return would_block(errno) ? TCP_WOULD_BLOCK : TCP_FAILED;
    }
}

bool tcp_wait_writable(int socket, int milliseconds) {
    pollfd entry = {socket, POLLOUT, 0};
    for (;;) {
        const int ready = poll(&entry, 1, milliseconds < 0 ? 0 : milliseconds);
        // Writable, or an error the next send reports.
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

void tcp_close(int socket) {
    if (socket >= 0) close(socket);
}
