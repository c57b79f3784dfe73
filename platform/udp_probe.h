// Whether a UDP port is free on this machine: a datagram socket bound on all
// interfaces (IPv4, no address reuse) and closed at once. The socket layer
// needs no start-up here; the one a platform needs is done on first use and
// kept for the process.
#pragma once

// True when a UDP socket could be bound to `port` (1..65535) on all
// interfaces; false for a port in use, one outside the range, or a socket
// that could not be made.
bool udp_probe_port(int port);
