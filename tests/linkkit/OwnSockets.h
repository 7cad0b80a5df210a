// This process's descriptors of TCP sockets whose peer is a port: the program under test runs
// in the test's process, so its end of a connection to the emulator is one of them.
#pragma once

#include <vector>

// The descriptors open now whose peer is the IPv4 port (one look; a descriptor closed and
// opened again meanwhile is looked at as what it is then).
std::vector<int> SocketsConnectedTo(int port);
// Bytes that have reached the descriptor's receive queue and wait unread (0 when none or when
// the descriptor is not a socket any more).
int UnreadBytes(int fd);
// The kernel's arrival stamp (CLOCK_REALTIME, ns) of the first unread byte, looked at without
// reading it, as the socket's own SO_TIMESTAMPNS gives it; 0 when the kernel stamped none.
// Arrival stamps are switched on system-wide a moment after the first socket asks for them,
// and the data received before that has none.
long long PeekArrivalStampNs(int fd);
