/*
 * Answers by really binding a socket and closing it again, so the result holds only for that
 * moment.
 */
#include "platform/udp_probe.h"

#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

bool udp_probe_port(int port) {
    // Without this check 65536 would wrap to 0 in the cast below, and port 0 binds any free port.
    if (port < 1 || port > 65535) return false;
    // Close-on-exec: a probe that races a child's start never leaks into it.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons((unsigned short)port);
    bool bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}
