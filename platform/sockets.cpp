/*
 * Wraps POSIX IPv4 TCP calls so that each reports 0 or an errno, turns errno values into the
 * program's named numeric codes through one table, and runs readiness watches that post window
 * messages from the Qt UI thread. A watch is registered from any thread in a mutex-guarded map
 * keyed by a counter identity, and its QSocketNotifier on a duplicated descriptor is then created
 * on the UI thread. After each read or accept notice the notifier is disabled until Rearm, which
 * receivers call and AcceptTcp triggers through RearmListening. Unwatch clears and erases the map
 * entry under the mutex before the UI thread tears the notifier down and closes the duplicate.
 */
#include "platform/sockets.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------
// Error table.

namespace {

// Several errno values share one code and name: EPERM and EACCES both give WSAEACCES, and EBADF
// gives WSAENOTSOCK. The EAGAIN row exists only where EAGAIN differs from EWOULDBLOCK, so no errno
// is listed twice.
constexpr SocketErrorEntry kErrors[] = {
    {EINTR, WSAEINTR, "WSAEINTR"},
    {EACCES, WSAEACCES, "WSAEACCES"},
    {EPERM, WSAEACCES, "WSAEACCES"},
    {EFAULT, WSAEFAULT, "WSAEFAULT"},
    {EINVAL, WSAEINVAL, "WSAEINVAL"},
    {EMFILE, WSAEMFILE, "WSAEMFILE"},
    {ENFILE, WSAEMFILE, "WSAEMFILE"},
    {EWOULDBLOCK, WSAEWOULDBLOCK, "WSAEWOULDBLOCK"},
#if EAGAIN != EWOULDBLOCK
    {EAGAIN, WSAEWOULDBLOCK, "WSAEWOULDBLOCK"},
#endif
    {EINPROGRESS, WSAEINPROGRESS, "WSAEINPROGRESS"},
    {EALREADY, WSAEALREADY, "WSAEALREADY"},
    {ENOTSOCK, WSAENOTSOCK, "WSAENOTSOCK"},
    {EBADF, WSAENOTSOCK, "WSAENOTSOCK"},
    {EDESTADDRREQ, WSAEDESTADDRREQ, "WSAEDESTADDRREQ"},
    {EMSGSIZE, WSAEMSGSIZE, "WSAEMSGSIZE"},
    {EPROTOTYPE, WSAEPROTOTYPE, "WSAEPROTOTYPE"},
    {ENOPROTOOPT, WSAENOPROTOOPT, "WSAENOPROTOOPT"},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT, "WSAEPROTONOSUPPORT"},
    {EOPNOTSUPP, WSAEOPNOTSUPP, "WSAEOPNOTSUPP"},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT, "WSAEAFNOSUPPORT"},
    {EADDRINUSE, WSAEADDRINUSE, "WSAEADDRINUSE"},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL, "WSAEADDRNOTAVAIL"},
    {ENETDOWN, WSAENETDOWN, "WSAENETDOWN"},
    {ENETUNREACH, WSAENETUNREACH, "WSAENETUNREACH"},
    {ENETRESET, WSAENETRESET, "WSAENETRESET"},
    {ECONNABORTED, WSAECONNABORTED, "WSAECONNABORTED"},
    {ECONNRESET, WSAECONNRESET, "WSAECONNRESET"},
    {ENOBUFS, WSAENOBUFS, "WSAENOBUFS"},
    {ENOMEM, WSAENOBUFS, "WSAENOBUFS"},
    {EISCONN, WSAEISCONN, "WSAEISCONN"},
    {ENOTCONN, WSAENOTCONN, "WSAENOTCONN"},
    {ESHUTDOWN, WSAESHUTDOWN, "WSAESHUTDOWN"},
    // A send on a connection that is shut down for writing.
    {EPIPE, WSAESHUTDOWN, "WSAESHUTDOWN"},
    {ETIMEDOUT, WSAETIMEDOUT, "WSAETIMEDOUT"},
    {ECONNREFUSED, WSAECONNREFUSED, "WSAECONNREFUSED"},
    {EHOSTDOWN, WSAEHOSTDOWN, "WSAEHOSTDOWN"},
    {EHOSTUNREACH, WSAEHOSTUNREACH, "WSAEHOSTUNREACH"},
};

}  // namespace

// A linear scan in which the first row with that errno wins.
const SocketErrorEntry* FindSocketError(int errnoValue) {
    for (const auto& e : kErrors)
        if (e.errnoValue == errnoValue)
            return &e;
    return nullptr;
}

const char* SocketErrorName(int errnoValue) {
    const SocketErrorEntry* e = FindSocketError(errnoValue);
    return e ? e->name : nullptr;
}

int SocketErrorNumber(int errnoValue) {
    const SocketErrorEntry* e = FindSocketError(errnoValue);
    // Outside the table the raw errno passes through unchanged, so 0 stays 0.
    return e ? e->code : errnoValue;
}

// ---------------------------------------------------------------------------
// Sockets.

SocketHandle CreateTcpSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP); }

int ResolveIpv4(const char* host, uint32_t* addressOut) {
    if (!addressOut)
        return EINVAL;
    // A null or empty host resolves this machine's own name. The last byte is forced to a
    // terminator because gethostname need not terminate a truncated name.
    char ownName[256];
    if (!host || !*host) {
        if (::gethostname(ownName, sizeof ownName) != 0)
            return errno ? errno : EINVAL;
        ownName[sizeof ownName - 1] = '\0';
        host = ownName;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    int rc = ::getaddrinfo(host, nullptr, &hints, &answer);
    if (rc != 0)
        return rc == EAI_SYSTEM && errno ? errno : (rc < 0 ? -rc : rc);
    // Stays EHOSTUNREACH when the lookup succeeds but yields no usable IPv4 entry.
    int result = EHOSTUNREACH;
    for (addrinfo* a = answer; a; a = a->ai_next) {
        // The length check guards the memcpy below, which reads a full sockaddr_in.
        if (a->ai_family == AF_INET && a->ai_addr && a->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in sin;
            std::memcpy(&sin, a->ai_addr, sizeof sin);
            *addressOut = sin.sin_addr.s_addr;
            result = 0;
            break;
        }
    }
    ::freeaddrinfo(answer);
    return result;
}

int ConnectTcp(SocketHandle s, const sockaddr_in& address, std::chrono::milliseconds timeout) {
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return 0;
    // A non-blocking connect normally fails with EINPROGRESS. After EINTR the attempt also goes on
    // in the background, so both cases fall into the wait.
    if (errno != EINPROGRESS && errno != EINTR)
        return errno;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // The remaining time is recomputed on each pass, so a poll interrupted by a signal does
        // not restart the full timeout. For example, with 20000 ms and an EINTR after 5000 ms, the
        // next poll waits about 15000 ms.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return ETIMEDOUT;
        pollfd p{s, POLLOUT, 0};
        // The value is clamped because poll takes its timeout as an int of milliseconds.
        int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ETIMEDOUT;
        // A writable socket means the attempt finished, not that it succeeded. SO_ERROR holds the
        // outcome: 0 for a connection made, or an errno such as ECONNREFUSED.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            return errno;
        return err;
    }
}

SocketHandle AcceptTcp(SocketHandle listening, sockaddr_in* peer) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    SocketHandle s;
    do {
        s = ::accept4(listening, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (s < 0 && errno == EINTR);
    // errno is saved before the re-arm, since that runs other calls that may overwrite it, and is
    // restored for the caller.
    int err = errno;
    if (s >= 0 && peer)
        *peer = addr;
    // The re-arm happens even when accept failed (for example with EAGAIN), so a listening watch
    // disabled by its accept notice is enabled again after every call.
    SocketNotices::RearmListening(listening);
    errno = err;
    return s;
}

ssize_t SendSome(SocketHandle s, const void* data, size_t size) {
    // With MSG_NOSIGNAL a closed peer gives EPIPE instead of SIGPIPE, and the table maps EPIPE to
    // WSAESHUTDOWN. MSG_DONTWAIT keeps even a blocking socket from waiting.
    return ::send(s, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
}

ssize_t ReceiveSome(SocketHandle s, void* buffer, size_t size) { return ::recv(s, buffer, size, MSG_DONTWAIT); }

int ShutdownTcp(SocketHandle s) { return ::shutdown(s, SHUT_RDWR) == 0 ? 0 : errno; }

int CloseSocketHandle(SocketHandle s) {
    // Linux releases the descriptor even when close reports EINTR: it is
    // never closed a second time.
    return ::close(s) == 0 ? 0 : errno;
}

int GetSocketIntOption(SocketHandle s, int option, int* value) {
    // A null output pointer gets EFAULT without any system call being made.
    if (!value)
        return EFAULT;
    socklen_t len = sizeof *value;
    return ::getsockopt(s, SOL_SOCKET, option, value, &len) == 0 ? 0 : errno;
}

int GetPeerAddress(SocketHandle s, sockaddr_in* address) {
    if (!address)
        return EFAULT;
    socklen_t len = sizeof *address;
    return ::getpeername(s, reinterpret_cast<sockaddr*>(address), &len) == 0 ? 0 : errno;
}

int GetLocalAddress(SocketHandle s, sockaddr_in* address) {
    if (!address)
        return EFAULT;
    socklen_t len = sizeof *address;
    return ::getsockname(s, reinterpret_cast<sockaddr*>(address), &len) == 0 ? 0 : errno;
}

int BindTcpAnyAddress(SocketHandle s, uint16_t port) {
    // SO_REUSEADDR lets a new listener bind a port still held by connections in TIME_WAIT. A port
    // of 0 lets the system choose one.
    int one = 1;
    if (::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        return errno;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    return ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 0 : errno;
}

int ListenTcp(SocketHandle s) { return ::listen(s, SOMAXCONN) == 0 ? 0 : errno; }

// ---------------------------------------------------------------------------
// Notices.

namespace {

// Connection watches post read and close notices, while Listening watches post only accept
// notices.
enum class WatchKind { Connection, Listening };

// Shared through shared_ptr by the map, the notifier's slot and the queued UI tasks, so it
// outlives its map entry until those are done with it.
struct Watch {
    NoticeId id = 0;
    WatchKind kind = WatchKind::Connection;
    // Compared only in RearmListening: it is never read from or closed here.
    SocketHandle original = kInvalidSocket;  // the owner's descriptor (matching only)
    int watched = -1;                        // our duplicate; closed on the UI thread
    WindowHandle window = 0;
    uint32_t message = 0;
    // Under g_watchMutex: cleared by Unwatch; nothing is posted afterwards.
    bool alive = true;
    // UI thread only.
    bool finished = false;  // the close notice went out: no more notices
    // Set once by TearDown. StartNotifier checks it so that a start queued before an Unwatch
    // creates no notifier.
    bool tornDown = false;
    // A QPointer turns null if the notifier object is deleted, so every use first tests it.
    QPointer<QSocketNotifier> notifier;
};

// Guards the map and each Watch's alive flag. The finished, tornDown and notifier fields are
// touched only on the UI thread.
std::mutex g_watchMutex;
std::unordered_map<NoticeId, std::shared_ptr<Watch>>& Watches() {
    static std::unordered_map<NoticeId, std::shared_ptr<Watch>> watches;
    return watches;
}
// Starts at 1 so that 0 never names a watch, and fetch_add keeps identities unique across threads.
std::atomic<NoticeId> g_nextNoticeId{1};

// Runs fn on the UI thread: at once when already there.
bool OnUiThread(std::function<void()> fn) {
    if (IsUiThread()) {
        fn();
        return true;
    }
    // On a false result, StartWatch undoes its registration and Unwatch closes the duplicate
    // itself.
    return RunOnUiThread(std::move(fn));
}

void StopNotifier(Watch& w) {
    if (w.notifier)
        w.notifier->setEnabled(false);
}

// UI thread: the watched descriptor became readable (or hung up).
void OnActivated(const std::shared_ptr<Watch>& w) {
    // The mutex is held across the post, so Unwatch, which clears alive under the same mutex,
    // cannot return between this check and a post.
    std::lock_guard<std::mutex> lock(g_watchMutex);
    if (!w->alive || w->finished) {
        StopNotifier(*w);
        return;
    }
    if (w->kind == WatchKind::Listening) {
        StopNotifier(*w);  // until the next AcceptTcp
        PostWindowMessage(w->window, w->message, w->id, MakeNoticeParam(kSocketAccept, 0));
        return;
    }
    char c;
    // Peeks one byte without consuming it, so the owner's ReceiveSome still gets every byte. A
    // readable socket whose peek gives 0 has been closed in order by the peer.
    ssize_t n = ::recv(w->watched, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
        StopNotifier(*w);  // until the owner has received
        PostWindowMessage(w->window, w->message, w->id, MakeNoticeParam(kSocketRead, 0));
        return;
    }
    // On a spurious wakeup the notifier stays enabled.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;  // nothing after all
    // Every byte has been taken: the peer's close (or reset) comes last.
    int error = n == 0 ? 0 : SocketErrorNumber(errno);
    StopNotifier(*w);
    w->finished = true;
    PostWindowMessage(w->window, w->message, w->id, MakeNoticeParam(kSocketClose, error));
}

// UI thread.
void StartNotifier(const std::shared_ptr<Watch>& w) {
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        // Checked under the lock because an Unwatch on another thread may have run between
        // registration and this queued start.
        if (!w->alive || w->tornDown)
            return;
    }
    // Created without a parent, and released through deleteLater in TearDown.
    auto* n = new QSocketNotifier(w->watched, QSocketNotifier::Read);
    w->notifier = n;
    // The notifier is the context object, so the connection ends with it. The lambda's copy of w
    // keeps the Watch alive as long as the notifier exists.
    QObject::connect(n, &QSocketNotifier::activated, n, [w] { OnActivated(w); });
    n->setEnabled(true);
}

// UI thread.
void TearDown(const std::shared_ptr<Watch>& w) {
    // Makes TearDown idempotent.
    if (w->tornDown)
        return;
    w->tornDown = true;
    if (w->notifier) {
        w->notifier->setEnabled(false);
        w->notifier->deleteLater();
        w->notifier = nullptr;
    }
    if (w->watched >= 0) {
        ::close(w->watched);
        w->watched = -1;
    }
}

// UI thread.
void RearmOnUi(NoticeId id) {
    std::shared_ptr<Watch> w;
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        // The watch is looked up again by identity, so a Rearm that arrives after Unwatch finds
        // nothing and does nothing.
        auto it = Watches().find(id);
        if (it == Watches().end())
            return;
        w = it->second;
    }
    // After the close notice (finished) the notifier is never re-enabled.
    if (!w->finished && !w->tornDown && w->notifier)
        w->notifier->setEnabled(true);
}

NoticeId StartWatch(SocketHandle s, WindowHandle window, uint32_t message, WatchKind kind) {
    if (s < 0 || window == 0) {
        errno = EINVAL;
        return 0;
    }
    // Without an application object there is no event loop to run notifiers, so the call fails
    // with ENOTSUP.
    if (!QCoreApplication::instance()) {
        errno = ENOTSUP;
        return 0;
    }
    // The duplicate is close-on-exec. On failure, the errno set by fcntl is left for the caller.
    int dup = ::fcntl(s, F_DUPFD_CLOEXEC, 0);
    if (dup < 0)
        return 0;
    auto w = std::make_shared<Watch>();
    w->id = g_nextNoticeId.fetch_add(1);
    w->kind = kind;
    w->original = s;
    w->watched = dup;
    w->window = window;
    w->message = message;
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        // The entry is inserted before the UI start, so an Unwatch that races with setup still
        // finds it and marks it not alive.
        Watches()[w->id] = w;
    }
    // On the UI thread itself, StartNotifier runs before this returns.
    if (!OnUiThread([w] { StartNotifier(w); })) {
        {
            std::lock_guard<std::mutex> lock(g_watchMutex);
            Watches().erase(w->id);
        }
        ::close(dup);
        errno = ENOTSUP;
        return 0;
    }
    return w->id;
}

}  // namespace

NoticeId SocketNotices::WatchConnection(SocketHandle s, WindowHandle window, uint32_t message) {
    return StartWatch(s, window, message, WatchKind::Connection);
}

NoticeId SocketNotices::WatchListening(SocketHandle s, WindowHandle window, uint32_t message) {
    return StartWatch(s, window, message, WatchKind::Listening);
}

void SocketNotices::Unwatch(NoticeId id) {
    if (id == 0)
        return;
    std::shared_ptr<Watch> w;
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        auto it = Watches().find(id);
        if (it == Watches().end())
            return;
        w = it->second;
        // Clearing alive and erasing the entry in one locked section means OnActivated posts
        // nothing afterwards and IsCurrent returns false from here on.
        w->alive = false;
        Watches().erase(it);
    }
    // The teardown runs on the UI thread because the notifier belongs to it.
    if (!OnUiThread([w] { TearDown(w); })) {
        // No UI thread any more: no notifier can be running either.
        if (w->watched >= 0) {
            ::close(w->watched);
            w->watched = -1;
        }
    }
}

void SocketNotices::Rearm(NoticeId id) {
    if (id == 0)
        return;
    // The call hops to the UI thread, where RearmOnUi looks the identity up again.
    OnUiThread([id] { RearmOnUi(id); });
}

bool SocketNotices::IsCurrent(NoticeId id) {
    if (id == 0)
        return false;
    std::lock_guard<std::mutex> lock(g_watchMutex);
    return Watches().count(id) != 0;
}

void SocketNotices::RearmListening(SocketHandle listening) {
    if (listening < 0)
        return;
    // Identities are collected under the lock and re-armed outside it. On the UI thread, Rearm
    // runs RearmOnUi at once, which takes the non-recursive g_watchMutex again.
    std::vector<NoticeId> ids;
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        // Several watches may share one listening descriptor, and each of them is re-armed.
        for (const auto& [id, w] : Watches())
            if (w->kind == WatchKind::Listening && w->original == listening)
                ids.push_back(id);
    }
    for (NoticeId id : ids)
        Rearm(id);
}

}  // namespace platform
