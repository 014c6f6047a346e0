// Socket notices on the UI thread: read notices once per receive, the close
// notice after the data, accept notices, and identities that keep a reused
// descriptor number from getting its former owner's notices.
#include "platform/sockets.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Message numbers given at registration; the tests check only that each notice comes back under
// the number it was registered with.
constexpr uint32_t kNotify = 0x8235;
constexpr uint32_t kAccept = 0x822B;

// One notice as the Recorder saw it, decoded from the message when the UI thread handled it.
struct Notice {
    uint32_t number;
    NoticeId id;
    uint32_t event;
    int error;
    bool current;  // the identity was still current when the notice was handled
};

// Registers itself as a window on construction and appends every custom event it receives as a
// Notice, so tests see what was posted by pumping the event loop.
class Recorder : public QObject {
public:
    Recorder() { handle = RegisterWindow(this); }
    ~Recorder() override { UnregisterWindow(handle); }
    WindowHandle handle;
    std::vector<Notice> got;

    // Counts only the notices of one identity and event kind, so a test can wait for a particular
    // notice while others are also present.
    size_t Count(NoticeId id, uint32_t event) const {
        size_t n = 0;
        for (const auto& g : got)
            if (g.id == id && g.event == event)
                ++n;
        return n;
    }

protected:
    void customEvent(QEvent* e) override {
        const Message& m = static_cast<WindowMessageEvent*>(e)->message;
        // The wParam carries the notice identity and the lParam packs the event kind and error;
        // IsCurrent is asked at handling time, not at posting time.
        got.push_back({m.number, m.wParam, NoticeEvent(m.lParam), NoticeError(m.lParam), SocketNotices::IsCurrent(m.wParam)});
    }
};

// Handles events in slices of up to 20 ms until done() holds or boundMs passes, then asks done()
// once more so a condition met in the last slice still counts.
template <typename F>
bool PumpUntil(F done, int boundMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs the event loop for a while (to see that nothing more comes).
void PumpFor(int ms) {
    // Unlike PumpUntil this always runs the full time, which is what lets a test claim that no
    // further notice arrived.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A listener on 127.0.0.1 and connections to it.
struct Loop {
    int listener = -1;
    uint16_t port = 0;
    Loop() {
        listener = CreateTcpSocket();
        // Binding to port 0 lets the system pick a free port, which is then read back from the
        // local address.
        sockaddr_in a = Loopback(0);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ListenTcp(listener);
        sockaddr_in local{};
        GetLocalAddress(listener, &local);
        port = ntohs(local.sin_port);
    }
    ~Loop() { CloseSocketHandle(listener); }
    int Dial() {
        int c = CreateTcpSocket();
        return ConnectTcp(c, Loopback(port)) == 0 ? c : -1;
    }
    // A connected pair: client side and accepted side.
    bool Pair(int* client, int* server) {
        *client = Dial();
        if (*client < 0)
            return false;
        // A negative AcceptTcp result is taken as nothing to accept yet; it is retried up to 400
        // times with 5 ms pauses, about two seconds.
        for (int i = 0; i < 400; ++i) {
            *server = AcceptTcp(listener, nullptr);
            if (*server >= 0)
                return true;
            ::usleep(5000);
        }
        return false;
    }
};

// Receives until ReceiveSome returns zero or less, leaving no bytes waiting.
void Drain(int s) {
    char buf[4096];
    while (ReceiveSome(s, buf, sizeof buf) > 0) {
    }
}

}  // namespace

TEST(SocketNoticesGui, AReadNoticeComesOnceAndAgainOnlyAfterTheNextReceive) {
    Recorder r;
    Loop loop;
    int client, server;
    ASSERT_TRUE(loop.Pair(&client, &server));
    NoticeId id = SocketNotices::WatchConnection(server, r.handle, kNotify);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(SocketNotices::IsCurrent(id));

    ASSERT_EQ(SendSome(client, "abcdef", 6), 6);
    ASSERT_TRUE(PumpUntil([&] { return r.Count(id, kSocketRead) == 1; }));
    EXPECT_EQ(r.got[0].number, kNotify);
    EXPECT_EQ(r.got[0].error, 0);

    // More data, but nobody has received yet: no second notice.
    ASSERT_EQ(SendSome(client, "ghij", 4), 4);
    // Four more bytes arrive, but nothing was received after the first notice, so no second read
    // notice is posted.
    PumpFor(250);
    EXPECT_EQ(r.got.size(), 1u);

    // A receive that leaves bytes behind: the notice comes again.
    char buf[64];
    // Of the 10 bytes sent, 2 are taken and 8 remain; the Rearm after this receive is what lets
    // the read notice come again.
    ASSERT_EQ(ReceiveSome(server, buf, 2), 2);
    SocketNotices::Rearm(id);
    ASSERT_TRUE(PumpUntil([&] { return r.Count(id, kSocketRead) == 2; }));

    // A receive that takes everything: silence until new data arrives.
    Drain(server);
    // Nothing remains after Drain, so Rearm alone posts nothing until the single byte below
    // arrives.
    SocketNotices::Rearm(id);
    PumpFor(250);
    EXPECT_EQ(r.got.size(), 2u);
    ASSERT_EQ(SendSome(client, "k", 1), 1);
    ASSERT_TRUE(PumpUntil([&] { return r.Count(id, kSocketRead) == 3; }));
    EXPECT_EQ(r.Count(id, kSocketClose), 0u);

    SocketNotices::Unwatch(id);
    EXPECT_FALSE(SocketNotices::IsCurrent(id));
    CloseSocketHandle(client);
    CloseSocketHandle(server);
}

TEST(SocketNoticesGui, TheCloseNoticeFollowsTheDataStillWaiting) {
    struct Case {
        const char* name;
        bool reset;
        int error;
    };
    const Case cases[] = {{"orderly close", false, 0}, {"reset", true, WSAECONNRESET}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        Loop loop;
        int client, server;
        ASSERT_TRUE(loop.Pair(&client, &server));
        NoticeId id = SocketNotices::WatchConnection(server, r.handle, kNotify);
        ASSERT_NE(id, 0u);

        ASSERT_EQ(SendSome(client, "last words", 10), 10);
        ASSERT_TRUE(PumpUntil([&] { return r.Count(id, kSocketRead) == 1; }));
        // Lingering on with a zero timeout makes the close below abort the connection with a reset
        // instead of an orderly shutdown.
        if (c.reset) {
            linger l{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        CloseSocketHandle(client);

        // Data waiting and the peer gone: only the read notice so far.
        PumpFor(200);
        // While the 10 bytes are still unread, the peer's close is held back and no close notice
        // is posted.
        EXPECT_EQ(r.Count(id, kSocketClose), 0u);
        char buf[64];
        ASSERT_EQ(ReceiveSome(server, buf, sizeof buf), 10);
        EXPECT_EQ(std::memcmp(buf, "last words", 10), 0);
        // Only once the data is received and the watch rearmed does the close notice arrive,
        // carrying the case's error.
        SocketNotices::Rearm(id);
        ASSERT_TRUE(PumpUntil([&] { return r.Count(id, kSocketClose) == 1; }));
        EXPECT_EQ(r.got.back().event, static_cast<uint32_t>(kSocketClose));
        EXPECT_EQ(r.got.back().error, c.error);

        // The close notice is the last one, even after another receive.
        SocketNotices::Rearm(id);
        // Another rearm after the close notice posts nothing: the total stays at one read notice
        // and one close notice.
        PumpFor(200);
        EXPECT_EQ(r.Count(id, kSocketClose), 1u);
        EXPECT_EQ(r.got.size(), 2u);

        SocketNotices::Unwatch(id);
        CloseSocketHandle(server);
    }
}

TEST(SocketNoticesGui, NothingIsPostedAfterUnwatchAndAReusedNumberGetsOnlyItsOwnNotices) {
    Recorder r;
    Loop loop;
    int clientA, serverA;
    ASSERT_TRUE(loop.Pair(&clientA, &serverA));
    NoticeId idA = SocketNotices::WatchConnection(serverA, r.handle, kNotify);
    ASSERT_NE(idA, 0u);

    // The next peer is already waiting to be accepted.
    int clientB = loop.Dial();
    ASSERT_GE(clientB, 0);

    // Data waits, but the watch ends before the UI thread looks.
    ASSERT_EQ(SendSome(clientA, "old", 3), 3);
    ::usleep(20000);
    // The three bytes are waiting, but the watch ends before any pumping, so no notice for idA may
    // reach the recorder.
    SocketNotices::Unwatch(idA);
    const int numberA = serverA;
    CloseSocketHandle(serverA);

    int serverB = -1;
    for (int i = 0; i < 400 && serverB < 0; ++i) {
        serverB = AcceptTcp(loop.listener, nullptr);
        if (serverB < 0)
            ::usleep(5000);
    }
    ASSERT_GE(serverB, 0);
    // The checks below only mean something when the new connection got the descriptor number of
    // the closed one.
    if (serverB != numberA)
        GTEST_SKIP() << "the system did not hand out the same number again";
    NoticeId idB = SocketNotices::WatchConnection(serverB, r.handle, kNotify);
    ASSERT_NE(idB, 0u);
    // The same descriptor number gets a new identity, which is how notices for the old connection
    // are told apart.
    EXPECT_NE(idB, idA);

    PumpFor(200);
    EXPECT_TRUE(r.got.empty());
    ASSERT_EQ(SendSome(clientB, "new", 3), 3);
    ASSERT_TRUE(PumpUntil([&] { return r.Count(idB, kSocketRead) == 1; }));
    // Closing the old client must not produce a notice for idB, even though its server side had
    // the same number.
    CloseSocketHandle(clientA);  // the old peer leaving reaches nobody either
    PumpFor(200);
    // Every notice seen belongs to the new identity and was still current when handled.
    for (const auto& g : r.got) {
        EXPECT_EQ(g.id, idB);
        EXPECT_TRUE(g.current);
    }

    SocketNotices::Unwatch(idB);
    CloseSocketHandle(clientB);
    CloseSocketHandle(serverB);
}

TEST(SocketNoticesGui, AcceptNoticesComeOnceAndAgainAfterAnAccept) {
    Recorder r;
    Loop loop;
    NoticeId id = SocketNotices::WatchListening(loop.listener, r.handle, kAccept);
    ASSERT_NE(id, 0u);

    int c1 = loop.Dial();
    int c2 = loop.Dial();
    ASSERT_GE(c1, 0);
    ASSERT_GE(c2, 0);
    ASSERT_TRUE(PumpUntil([&] { return r.Count(id, kSocketAccept) == 1; }));
    EXPECT_EQ(r.got[0].number, kAccept);
    EXPECT_EQ(r.got[0].error, 0);
    PumpFor(200);
    EXPECT_EQ(r.got.size(), 1u);  // two wait, one notice until someone accepts

    // One accept leaves the second connection waiting, so a second accept notice follows without
    // any Rearm call.
    int s1 = AcceptTcp(loop.listener, nullptr);
    ASSERT_GE(s1, 0);
    ASSERT_TRUE(PumpUntil([&] { return r.Count(id, kSocketAccept) == 2; }));
    int s2 = AcceptTcp(loop.listener, nullptr);
    ASSERT_GE(s2, 0);
    PumpFor(200);
    EXPECT_EQ(r.Count(id, kSocketAccept), 2u);  // nobody waits any more

    SocketNotices::Unwatch(id);
    for (int s : {c1, c2, s1, s2})
        CloseSocketHandle(s);
}

TEST(SocketNoticesGui, WatchRearmAndUnwatchFromAWorkerThread) {
    Recorder r;
    Loop loop;
    int client, server;
    ASSERT_TRUE(loop.Pair(&client, &server));
    NoticeId id = 0;
    // The watch is made on a worker thread, yet its notices are still delivered through this
    // thread's event loop.
    std::thread([&] { id = SocketNotices::WatchConnection(server, r.handle, kNotify); }).join();
    ASSERT_NE(id, 0u);

    ASSERT_EQ(SendSome(client, "0123456789", 10), 10);
    ASSERT_TRUE(PumpUntil([&] { return r.Count(id, kSocketRead) == 1; }));
    std::thread([&] {
        char buf[4];
        // Takes 4 of the 10 bytes, leaving 6, so the rearm from this thread brings a second read
        // notice.
        ReceiveSome(server, buf, sizeof buf);
        SocketNotices::Rearm(id);
    }).join();
    ASSERT_TRUE(PumpUntil([&] { return r.Count(id, kSocketRead) == 2; }));

    std::thread([&] { SocketNotices::Unwatch(id); }).join();
    EXPECT_FALSE(SocketNotices::IsCurrent(id));
    SocketNotices::Rearm(id);  // too late: ignored
    PumpFor(200);
    EXPECT_EQ(r.got.size(), 2u);

    CloseSocketHandle(client);
    CloseSocketHandle(server);
}

TEST(SocketNoticesGui, InvalidRegistrationsAreRefused) {
    Recorder r;
    // A valid but unconnected socket, so the first refusal can come only from the window handle 0.
    int s = CreateTcpSocket();
    EXPECT_EQ(SocketNotices::WatchConnection(s, 0, kNotify), 0u);           // no window
    EXPECT_EQ(SocketNotices::WatchConnection(-1, r.handle, kNotify), 0u);   // no socket
    EXPECT_EQ(SocketNotices::WatchConnection(9999, r.handle, kNotify), 0u); // not open
    CloseSocketHandle(s);
}
