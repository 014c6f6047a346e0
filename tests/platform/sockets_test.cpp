/*
 * Checks the platform socket layer on real TCP sockets over 127.0.0.1. It covers the errno-to-WSAE
 * name and number table, the flags of new and accepted sockets, a full connect, accept, send and
 * receive round, refused connects, IPv4 resolution, address reuse on bind, SocketNotices refusing
 * to watch when no application runs, and the packing of notice parameters. Loopback builds
 * addresses, and BoundLoopback takes a port the kernel picks, so no test needs a fixed port to be
 * free. Sockets are non-blocking, so receives and sends that depend on the peer are retried with 5
 * ms sleeps rather than left to block.
 */
#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace platform;

namespace {

// One row of the mapping: an errno value, the WSAE name SocketErrorName must give for it, and the
// number SocketErrorNumber must give.
struct ErrorCase {
    int errnoValue;
    const char* name;  // nullptr: outside the table
    int number;
};

// Several errno values share a target: EAGAIN and EWOULDBLOCK both give WSAEWOULDBLOCK 10035,
// EBADF gives WSAENOTSOCK, and EPIPE gives WSAESHUTDOWN. The last two rows check values outside
// the mapping. ELOOP gets no name, and its number comes back as ELOOP itself. 0 gets no name and
// number 0.
const ErrorCase kErrorCases[] = {
    {EADDRINUSE, "WSAEADDRINUSE", 10048},
    {ECONNREFUSED, "WSAECONNREFUSED", 10061},
    {EWOULDBLOCK, "WSAEWOULDBLOCK", 10035},
    {EAGAIN, "WSAEWOULDBLOCK", 10035},
    {ECONNRESET, "WSAECONNRESET", 10054},
    {ECONNABORTED, "WSAECONNABORTED", 10053},
    {ENOTCONN, "WSAENOTCONN", 10057},
    {ETIMEDOUT, "WSAETIMEDOUT", 10060},
    {EHOSTUNREACH, "WSAEHOSTUNREACH", 10065},
    {ENETDOWN, "WSAENETDOWN", 10050},
    {EACCES, "WSAEACCES", 10013},
    {EINTR, "WSAEINTR", 10004},
    {EINPROGRESS, "WSAEINPROGRESS", 10036},
    {EFAULT, "WSAEFAULT", 10014},
    {ENETRESET, "WSAENETRESET", 10052},
    {ENOBUFS, "WSAENOBUFS", 10055},
    {ENOTSOCK, "WSAENOTSOCK", 10038},
    {EBADF, "WSAENOTSOCK", 10038},
    {EOPNOTSUPP, "WSAEOPNOTSUPP", 10045},
    {ESHUTDOWN, "WSAESHUTDOWN", 10058},
    {EPIPE, "WSAESHUTDOWN", 10058},
    {EMSGSIZE, "WSAEMSGSIZE", 10040},
    {EINVAL, "WSAEINVAL", 10022},
    {EADDRNOTAVAIL, "WSAEADDRNOTAVAIL", 10049},
    {ELOOP, nullptr, ELOOP},
    {0, nullptr, 0},
};

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A socket bound to 127.0.0.1 on a free port; listening when asked.
int BoundLoopback(bool listening, uint16_t* port) {
    // Binding to port 0 lets the kernel choose a free port, and GetLocalAddress then reads that
    // port back into *port in host order. The function returns -1 if creating, binding or
    // listening fails.
    int s = CreateTcpSocket();
    sockaddr_in a = Loopback(0);
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return -1;
    if (listening && ListenTcp(s) != 0)
        return -1;
    sockaddr_in local{};
    GetLocalAddress(s, &local);
    *port = ntohs(local.sin_port);
    return s;
}

}  // namespace

TEST(SocketErrors, EveryErrnoMapsToTheNameAndNumberOfTheProgramsTexts) {
    for (const auto& c : kErrorCases) {
        // Tags any failure inside the loop with the errno value of the row being checked.
        SCOPED_TRACE(c.errnoValue);
        const char* name = SocketErrorName(c.errnoValue);
        if (c.name) {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_EQ(name, nullptr);
        }
        EXPECT_EQ(SocketErrorNumber(c.errnoValue), c.number);
    }
}

TEST(Sockets, NewSocketsAreNonBlockingAndCloseOnExec) {
    int s = CreateTcpSocket();
    ASSERT_GE(s, 0);
    // Both flags must come from CreateTcpSocket itself, since the test sets neither.
    EXPECT_TRUE(::fcntl(s, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(::fcntl(s, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(CloseSocketHandle(s), 0);
}

TEST(Sockets, ConnectAcceptSendReceiveOnLoopback) {
    uint16_t port = 0;
    int listener = BoundLoopback(true, &port);
    ASSERT_GE(listener, 0);

    int client = CreateTcpSocket();
    ASSERT_EQ(ConnectTcp(client, Loopback(port)), 0);
    sockaddr_in peer{};
    int server = AcceptTcp(listener, &peer);
    ASSERT_GE(server, 0);
    EXPECT_EQ(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    // AcceptTcp must put the same two flags on the socket it returns.
    EXPECT_TRUE(::fcntl(server, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(::fcntl(server, F_GETFD) & FD_CLOEXEC);

    char buf[16];
    errno = 0;
    // Nothing has been sent yet, so a non-blocking receive fails at once instead of waiting. errno
    // is cleared first so that a stale value cannot pass the check.
    EXPECT_EQ(ReceiveSome(server, buf, sizeof buf), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);

    EXPECT_EQ(SendSome(client, "hello", 5), 5);
    ssize_t n = -1;
    // The data may not be readable at once. Up to 200 tries, 5 ms apart, give it about one second.
    for (int i = 0; i < 200 && n < 0; ++i) {
        n = ReceiveSome(server, buf, sizeof buf);
        if (n < 0)
            ::usleep(5000);
    }
    ASSERT_EQ(n, 5);
    EXPECT_EQ(std::memcmp(buf, "hello", 5), 0);

    // After the peer is gone, a send fails with an error (no SIGPIPE ends
    // the test program).
    CloseSocketHandle(server);
    int err = 0;
    // The first sends after the close can still succeed, because they only fill the local buffer
    // until the peer's reset comes back. The loop retries for about one second until a send fails,
    // then keeps that send's errno.
    for (int i = 0; i < 200 && err == 0; ++i) {
        if (SendSome(client, "x", 1) < 0)
            err = errno;
        else
            ::usleep(5000);
    }
    EXPECT_TRUE(err == EPIPE || err == ECONNRESET) << err;

    CloseSocketHandle(client);
    CloseSocketHandle(listener);
}

TEST(Sockets, ConnectToAPortNobodyListensOnIsRefused) {
    uint16_t port = 0;
    int bound = BoundLoopback(false, &port);  // holds the port, never listens
    ASSERT_GE(bound, 0);
    int s = CreateTcpSocket();
    // On loopback, a connect to a port that is bound but not listening is refused at once.
    // ConnectTcp reports this as the errno value itself rather than as -1.
    EXPECT_EQ(ConnectTcp(s, Loopback(port)), ECONNREFUSED);
    CloseSocketHandle(s);
    CloseSocketHandle(bound);
}

TEST(Sockets, ResolvesDottedAddressesAndRefusesUnknownNames) {
    uint32_t a = 0;
    EXPECT_EQ(ResolveIpv4("127.0.0.1", &a), 0);
    EXPECT_EQ(a, htonl(INADDR_LOOPBACK));
    // Names under the reserved .invalid domain never resolve, so the call must report failure.
    EXPECT_NE(ResolveIpv4("no-such-host.invalid.", &a), 0);
    // A null output pointer is refused with a non-zero result, even for a valid dotted address.
    EXPECT_NE(ResolveIpv4("127.0.0.1", nullptr), 0);
}

TEST(Sockets, ListeningSocketsReuseTheirAddressAndBindOnRequest) {
    int s = CreateTcpSocket();
    // Port 0 lets the kernel choose again. The chosen port is read back before listening so that
    // the second socket can aim at it.
    ASSERT_EQ(BindTcpAnyAddress(s, 0), 0);
    int reuse = 0;
    // SO_REUSEADDR is turned on by BindTcpAnyAddress, since the test never sets it.
    ASSERT_EQ(GetSocketIntOption(s, SO_REUSEADDR, &reuse), 0);
    EXPECT_NE(reuse, 0);
    sockaddr_in local{};
    ASSERT_EQ(GetLocalAddress(s, &local), 0);
    uint16_t port = ntohs(local.sin_port);
    ASSERT_EQ(ListenTcp(s), 0);

    // The same port cannot be bound twice while the first one listens.
    int t = CreateTcpSocket();
    // Like ConnectTcp, BindTcpAnyAddress returns the errno value itself, here EADDRINUSE, rather
    // than -1.
    EXPECT_EQ(BindTcpAnyAddress(t, port), EADDRINUSE);
    CloseSocketHandle(t);
    CloseSocketHandle(s);
}

TEST(SocketNoticesWithoutApplication, WatchingIsRefused) {
    int s = CreateTcpSocket();
    // With no application running, both watch calls return 0 as their refusal, and IsCurrent
    // rejects id 0.
    EXPECT_EQ(SocketNotices::WatchConnection(s, 1, 0x8235), 0u);
    EXPECT_EQ(SocketNotices::WatchListening(s, 1, 0x822B), 0u);
    EXPECT_FALSE(SocketNotices::IsCurrent(0));
    SocketNotices::Unwatch(12345);  // unknown: ignored
    CloseSocketHandle(s);
}

TEST(SocketNotices, ParameterLayout) {
    // The round trips show the event and the error are kept apart inside one value. kSocketClose
    // reads back as 32 with error 10054, kSocketRead as 1 and kSocketAccept as 8, the read notice
    // with error 0.
    intptr_t p = MakeNoticeParam(kSocketClose, WSAECONNRESET);
    EXPECT_EQ(NoticeEvent(p), 32u);
    EXPECT_EQ(NoticeError(p), 10054);
    EXPECT_EQ(NoticeEvent(MakeNoticeParam(kSocketRead, 0)), 1u);
    EXPECT_EQ(NoticeError(MakeNoticeParam(kSocketRead, 0)), 0);
    EXPECT_EQ(NoticeEvent(MakeNoticeParam(kSocketAccept, 0)), 8u);
}
