// TCP sockets and their asynchronous notices.
//
// Sockets: IPv4 stream sockets, always non-blocking and close-on-exec; sends
// never raise SIGPIPE.  Functions report failures as errno values (0 is
// success) and the error table below turns an errno into the name and
// number the program's texts use ("WSAECONNREFUSED", 10061, ...).
//
// Notices: SocketNotices watches a socket on the UI thread and posts window
// messages about it, with these rules:
//   - a connection gets a read notice when data is waiting; after one read
//     notice the next comes only once the owner has received again
//     (SocketNotices::Rearm, which every ReceiveSome caller makes);
//   - when the peer has closed (or reset) the connection, the close notice
//     comes after the read notices of the data still waiting, once;
//   - a listening socket gets an accept notice when a connection waits; the
//     next comes after AcceptTcp has been called on it;
//   - every watch has its own identity (a counter, never reused).  After
//     Unwatch nothing more is posted for it, and a receiver that still finds
//     an older notice in its queue recognises it as stale: the identity is
//     no longer current (IsCurrent) and no longer the one its connection
//     holds.  A descriptor number that the system hands out again therefore
//     never gets the notices of its former owner.
//
// Layout of a notice (window message `message` given at registration):
//   wParam  the watch identity (NoticeId, never 0)
//   lParam  bits 0..15 the event (kSocketRead, kSocketClose, kSocketAccept),
//           bits 16..31 the error's numeric code (0, or e.g. 10054 when the
//           peer reset the connection).  See NoticeEvent / NoticeError.
#pragma once

#include "platform/window_message.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

struct sockaddr_in;

namespace platform {

using SocketHandle = int;
inline constexpr SocketHandle kInvalidSocket = -1;

// ---------------------------------------------------------------------------
// Error names and numbers.

// The numeric codes that go with the error names.
enum SocketErrorCode : int {
    WSAEINTR = 10004,
    WSAEACCES = 10013,
    WSAEFAULT = 10014,
    WSAEINVAL = 10022,
    WSAEMFILE = 10024,
    WSAEWOULDBLOCK = 10035,
    WSAEINPROGRESS = 10036,
    WSAEALREADY = 10037,
    WSAENOTSOCK = 10038,
    WSAEDESTADDRREQ = 10039,
    WSAEMSGSIZE = 10040,
    WSAEPROTOTYPE = 10041,
    WSAENOPROTOOPT = 10042,
    WSAEPROTONOSUPPORT = 10043,
    WSAEOPNOTSUPP = 10045,
    WSAEAFNOSUPPORT = 10047,
    WSAEADDRINUSE = 10048,
    WSAEADDRNOTAVAIL = 10049,
    WSAENETDOWN = 10050,
    WSAENETUNREACH = 10051,
    WSAENETRESET = 10052,
    WSAECONNABORTED = 10053,
    WSAECONNRESET = 10054,
    WSAENOBUFS = 10055,
    WSAEISCONN = 10056,
    WSAENOTCONN = 10057,
    WSAESHUTDOWN = 10058,
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAEHOSTDOWN = 10064,
    WSAEHOSTUNREACH = 10065,
    WSANOTINITIALISED = 10093,
};

struct SocketErrorEntry {
    int errnoValue;
    int code;
    const char* name;
};

// The table entry of an errno value, or nullptr when it has none.
const SocketErrorEntry* FindSocketError(int errnoValue);
// "WSAECONNRESET" and so on; nullptr for an errno outside the table.
const char* SocketErrorName(int errnoValue);
// The numeric code of an errno value; the errno itself when it is outside
// the table, 0 for 0.
int SocketErrorNumber(int errnoValue);

// ---------------------------------------------------------------------------
// Sockets.  Every function that returns int gives 0 or an errno value.

inline constexpr std::chrono::milliseconds kConnectTimeout{20000};

// A new IPv4 stream socket (non-blocking, close-on-exec); kInvalidSocket
// with errno set on failure.
SocketHandle CreateTcpSocket();

// Looks up `host` (dotted address or name; empty: this machine's own name)
// and gives its first IPv4 address in network byte order.  0, or the
// look-up's error (nonzero) when no address was found.
int ResolveIpv4(const char* host, uint32_t* addressOut);

// Connects and waits at most `timeout` for the connection to be made
// (ETIMEDOUT when it is not).  The socket stays non-blocking.
int ConnectTcp(SocketHandle s, const sockaddr_in& address, std::chrono::milliseconds timeout = kConnectTimeout);

// Accepts one waiting connection (the new socket is non-blocking and
// close-on-exec); kInvalidSocket with errno set when none could be taken.
// Re-arms the accept notice of `listening`.  `peer` may be null.
SocketHandle AcceptTcp(SocketHandle listening, sockaddr_in* peer);

// One send call (no SIGPIPE, never blocks): the count accepted, or -1 with
// errno set.
ssize_t SendSome(SocketHandle s, const void* data, size_t size);
// One receive call (never blocks): the count, 0 when the peer has closed,
// -1 with errno set (EAGAIN when nothing waits).  The caller re-arms the
// socket's read notice afterwards (SocketNotices::Rearm).
ssize_t ReceiveSome(SocketHandle s, void* buffer, size_t size);

// Shuts both directions down.
int ShutdownTcp(SocketHandle s);
// Closes the descriptor.  The descriptor is gone afterwards even when an
// error is reported: never close the same number twice.
int CloseSocketHandle(SocketHandle s);

// An int option of level SOL_SOCKET (SO_SNDBUF, SO_RCVBUF, ...).
int GetSocketIntOption(SocketHandle s, int option, int* value);
int GetPeerAddress(SocketHandle s, sockaddr_in* address);
int GetLocalAddress(SocketHandle s, sockaddr_in* address);

// For listening sockets: SO_REUSEADDR, then bind to every local address on
// `port` (0: any free port); listen with the largest backlog.
int BindTcpAnyAddress(SocketHandle s, uint16_t port);
int ListenTcp(SocketHandle s);

// ---------------------------------------------------------------------------
// Notices.

enum SocketEvent : uint32_t {
    kSocketRead = 1,
    kSocketAccept = 8,
    kSocketClose = 32,
};

using NoticeId = uint64_t;  // 0 names no watch

inline uint32_t NoticeEvent(intptr_t lParam) { return static_cast<uint32_t>(lParam) & 0xFFFFu; }
inline int NoticeError(intptr_t lParam) { return static_cast<int>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu); }
inline intptr_t MakeNoticeParam(uint32_t event, int error) {
    return static_cast<intptr_t>((event & 0xFFFFu) | ((static_cast<uint32_t>(error) & 0xFFFFu) << 16));
}

class SocketNotices {
public:
    // Starts the notices of a connected socket (read and close) or of a
    // listening socket (accept), posted as `message` to `window`.  Any
    // thread; the watch itself is set up on the UI thread.  Returns the
    // watch identity, or 0 (and errno) when the socket or window is invalid
    // or there is no application object.  The socket is watched through a
    // duplicate descriptor of its own, so closing `s` never leaves the UI
    // thread watching a number that the system has handed out again.  (Until
    // the UI thread has ended the watch, that duplicate also keeps the
    // connection open: ShutdownTcp ends a connection at once.)
    static NoticeId WatchConnection(SocketHandle s, WindowHandle window, uint32_t message);
    static NoticeId WatchListening(SocketHandle s, WindowHandle window, uint32_t message);

    // Ends a watch: nothing more is posted for it once this returns.  Any
    // thread; 0 and unknown identities are ignored.
    static void Unwatch(NoticeId id);

    // After a receive: lets the next read (or close) notice come.  Any
    // thread.
    static void Rearm(NoticeId id);

    // True while the watch exists (between Watch... and Unwatch).
    static bool IsCurrent(NoticeId id);

    // Re-arms the accept notice of every watch of a listening socket.
    static void RearmListening(SocketHandle listening);
};

}  // namespace platform
