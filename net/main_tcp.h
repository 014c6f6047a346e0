// The listening socket: pilots' clients open their ways to us on the own
// TCP port (g_wTcpPort), the port our presence lines announce.
//
// OpenMainTcpSocket, CloseMainTcpSocket and MainTcpAccept run on the UI
// thread and log into the main log.  g_sokMainTcp is also read by the ways
// that refuse a connection when the table is full.
#pragma once

#include "platform/sockets.h"

#include <atomic>
#include <cstddef>
#include <ctime>

extern std::atomic<platform::SocketHandle> g_sokMainTcp;

// Opens the listening socket on g_wTcpPort, every local address, with its
// accept notices (WM_MAIN_TCP_ACCEPT to the main window), and takes the
// machine's first non-loopback IPv4 address as g_szLanIpAddress.  0 on
// success; platform::kInvalidSocket when no socket could be made; -330 bind
// failed (named in the log); -331 / -332 the send / receive buffer size
// could not be read (the socket stays open until the next close); -5 listen
// failed; -6 the notices could not be started.  A socket still open from
// before is closed first.
int OpenMainTcpSocket();

// Ends the accept notices and closes the socket; idempotent.
void CloseMainTcpSocket();

// Lets the connection object of `way` accept the waiting connection: 0
// accepted; -1 the accept failed; -2 no such way; -3 the way has no
// connection object ("MainTcpAccept null pointer on index %d" with way + 1).
int MainTcpAccept(int way);

// "%a, %d %b %Y %H:%M:%S Zulu" of `t` in UTC into `out` (at most size - 1
// characters); empty when the time cannot be converted.
void FormatZuluTime(time_t t, char* out, size_t size);
