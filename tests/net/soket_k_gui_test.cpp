// CSoketK on 127.0.0.1 with a UI thread: connect, accept, close, sends to a
// peer that stops reading, and the notice path through a stand-in for the
// main dialog (counting pending reads and waking the connection's thread).
#include "net/soket_k.h"

#include "common/messages.h"
#include "net/net_state.h"
#include "platform/sockets.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

#include "support/loopback_support.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

// Plays the main dialog's part for socket notices: finds the connection the
// notice belongs to, counts a read into its pending reads and wakes its
// thread; any other event tells the thread the connection was closed.
class StandInDialog : public QObject {
public:
    StandInDialog() {
        handle = platform::RegisterWindow(this);
        g_hMainWindow.store(handle);
    }
    ~StandInDialog() override {
        g_hMainWindow.store(0);
        platform::UnregisterWindow(handle);
    }
    platform::WindowHandle handle;
    std::vector<CSoketK*> ways;
    bool hold = false;  // keep notices for later instead of handling them
    std::vector<platform::Message> held;
    int reads = 0;
    int closes = 0;
    int stale = 0;

    void Dispatch(const platform::Message& m) {
        if (m.number != msg::WM_SOCKET_NOTIFY)
            return;
        for (CSoketK* k : ways) {
            if (!k->MatchesNotice(m.wParam) || k->TunnelId() != 0)
                continue;
            if (!k->IsConnected())
                return;
            if (platform::NoticeEvent(m.lParam) == platform::kSocketRead) {
                ++reads;
                k->AddPendingRead();
                platform::PostThreadMessage(k->Id(), msg::WM_THREAD_WAKE);
            } else {
                ++closes;
                platform::PostThreadMessage(k->Id(), msg::WM_SOCKET_CLOSED, 1);
            }
            return;
        }
        ++stale;
    }

protected:
    void customEvent(QEvent* e) override {
        const platform::Message& m = static_cast<platform::WindowMessageEvent*>(e)->message;
        if (hold)
            held.push_back(m);
        else
            Dispatch(m);
    }
};

// A connection object with a fast sleeper.
class TestSoket : public CSoketK {
public:
    TestSoket() {
        SetSleeper([this](int ms) { sleeps.push_back(ms); });
        SetLogFunction([this](bool, uint32_t, const char* text) { logs.push_back(text); });
    }
    ~TestSoket() override {
        Quit();
        Join(std::chrono::seconds(10));
    }
    platform::SocketHandle Descriptor() const { return m_socket.load(); }
    std::vector<int> sleeps;
    std::vector<std::string> logs;
};

// The owning thread's work as a connection thread does it: on a pending
// read, receive up to 4,000 bytes into the receive ring.
class ReadingSoket : public TestSoket {
public:
    std::atomic<int> closedAtFill{-1};  // receive-ring fill when the close came
    std::atomic<int> wakes{0};

protected:
    bool PreTranslateMessage(const platform::Message& m) override {
        if (m.number == msg::WM_THREAD_WAKE)
            ++wakes;
        if (m.number == msg::WM_SOCKET_CLOSED)
            closedAtFill.store(static_cast<int>(RingFill(m_rxRing)));
        return true;
    }
    bool OnIdle(long) override {
        if (m_nPendingReads.load() > 0) {
            m_nPendingReads.fetch_sub(1);
            char buf[4000];
            ssize_t n = Receive(buf, sizeof buf);
            if (n > 0)
                FillRxBuf(buf, static_cast<int>(n));
            return true;
        }
        WaitForMessage(std::chrono::milliseconds(50));
        return true;
    }
};

std::string Lines(int first, int count) {
    std::string s;
    char line[32];
    for (int i = first; i < first + count; ++i) {
        std::snprintf(line, sizeof line, "LINE %08d\r", i);
        s += line;
    }
    return s;
}

}  // namespace

TEST(SoketKGui, ConnectToAListeningSocket) {
    StandInDialog dlg;
    Listener l;
    TestSoket k;
    k.InitBuffers();
    ASSERT_EQ(k.Connect("127.0.0.1", l.port), 0);
    EXPECT_TRUE(k.IsConnected());
    EXPECT_NE(k.NoticeId(), 0u);
    EXPECT_EQ(k.sleeps, std::vector<int>{300});
    EXPECT_EQ(k.BusyCount(), 1);
    EXPECT_EQ(k.BytesSent(), 0u);
    int sndbuf = 0;
    ASSERT_EQ(platform::GetSocketIntOption(k.Descriptor(), SO_SNDBUF, &sndbuf), 0);
    EXPECT_EQ(k.SendChunk(), sndbuf);
    ASSERT_TRUE(k.PeerAddressKnown());
    EXPECT_EQ(k.PeerAddress().sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(ntohs(k.PeerAddress().sin_port), l.port);
    EXPECT_TRUE(k.logs.empty());

    int server = l.AcceptOne();
    ASSERT_GE(server, 0);
    ASSERT_EQ(k.Send("HELLO\r", 6), 0);
    char buf[16];
    ssize_t n = -1;
    for (int i = 0; i < 400 && n < 0; ++i)
        if ((n = platform::ReceiveSome(server, buf, sizeof buf)) < 0)
            ::usleep(5000);
    ASSERT_EQ(n, 6);
    EXPECT_EQ(std::string(buf, 6), "HELLO\r");
    k.Close();
    platform::CloseSocketHandle(server);
}

TEST(SoketKGui, AcceptFromAListeningSocket) {
    StandInDialog dlg;
    Listener l;
    TestSoket k;
    k.InitBuffers();
    EXPECT_EQ(k.Accept(l.s), -2);  // nobody waits
    EXPECT_FALSE(k.IsConnected());

    int client = l.Dial();
    ASSERT_GE(client, 0);
    int result = -2;
    for (int i = 0; i < 400 && result != 0; ++i)
        if ((result = k.Accept(l.s)) != 0)
            ::usleep(5000);
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(k.IsConnected());
    EXPECT_EQ(k.ListeningSocket(), l.s);
    EXPECT_NE(k.NoticeId(), 0u);
    EXPECT_EQ(k.SendChunk(), 80);
    ASSERT_TRUE(k.PeerAddressKnown());
    sockaddr_in local{};
    platform::GetLocalAddress(client, &local);
    EXPECT_EQ(k.PeerAddress().sin_port, local.sin_port);
    EXPECT_TRUE(k.sleeps.empty());
    k.Close();
    platform::CloseSocketHandle(client);
}

TEST(SoketKGui, CloseTwiceNeverClosesASocketThatReusedTheNumber) {
    StandInDialog dlg;
    Listener l;
    TestSoket k;
    k.InitBuffers();
    ASSERT_EQ(k.Connect("127.0.0.1", l.port), 0);
    const int number = k.Descriptor();
    const platform::NoticeId id = k.NoticeId();
    k.WriteSendRing("queued", 6);
    k.Close();
    EXPECT_FALSE(k.IsConnected());
    EXPECT_EQ(k.Descriptor(), -1);
    EXPECT_EQ(k.NoticeId(), 0u);
    EXPECT_FALSE(platform::SocketNotices::IsCurrent(id));
    EXPECT_EQ(k.SendRingFill(), 0u);

    int other = platform::CreateTcpSocket();
    if (other != number)
        GTEST_SKIP() << "the system did not hand out the same number again";
    k.Close();
    EXPECT_EQ(k.CloseSocket(), 0);
    EXPECT_NE(::fcntl(other, F_GETFD), -1) << "the new socket was closed by the old object";
    platform::CloseSocketHandle(other);
}

TEST(SoketKGui, SendToAPeerThatStopsReadingFailsInTimeAndLosesNothing) {
    StandInDialog dlg;
    Listener l(4096);
    TestSoket k;
    k.InitBuffers();
    ASSERT_EQ(k.Connect("127.0.0.1", l.port), 0);
    int small = 4096;
    ::setsockopt(k.Descriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    k.SetSendChunk(1024);
    int peer = l.AcceptOne();
    ASSERT_GE(peer, 0);

    // Queue numbered lines until the send gives up on the silent peer.
    std::string queued;
    int result = 0;
    for (int batch = 0; batch < 400 && result != -3; ++batch) {
        std::string more = Lines(batch * 1000, 1000);
        if (k.WriteSendRing(more.data(), more.size()) == 0x6600)
            queued += more;
        result = k.SendBufferedData();
    }
    ASSERT_EQ(result, -3);
    EXPECT_GT(k.SendRingFill(), 0u);
    EXPECT_GE(k.sleeps.size(), 21u);  // 300 after connect, then 20 retries of 500
    EXPECT_EQ(k.sleeps.back(), 500);

    // The peer reads again: every byte arrives once, in order.
    std::string got;
    char buf[65536];
    QElapsedTimer t;
    t.start();
    while (got.size() < queued.size() && t.elapsed() < 20000) {
        ssize_t n = platform::ReceiveSome(peer, buf, sizeof buf);
        if (n > 0)
            got.append(buf, static_cast<size_t>(n));
        else
            ::usleep(1000);
        if (k.SendRingFill() > 0)
            k.SendBufferedData();
    }
    EXPECT_EQ(k.SendRingFill(), 0u);
    ASSERT_EQ(got.size(), queued.size());
    EXPECT_TRUE(got == queued);
    k.Close();
    platform::CloseSocketHandle(peer);
}

TEST(SoketKGui, NoticesWakeTheThreadAndTheCloseComesAfterTheData) {
    StandInDialog dlg;
    Listener l;
    ReadingSoket k;
    dlg.ways.push_back(&k);
    k.InitBuffers();
    int client = l.Dial();
    ASSERT_GE(client, 0);
    ASSERT_EQ(k.Accept(l.s), 0);

    // 50,000 bytes, then the peer closes.  The first read is counted before
    // the thread runs (as for a way accepted just after its thread started):
    // it must not be lost, as the next notice waits for a receive.
    const std::string data = Lines(0, 50000 / 14 + 1).substr(0, 50000);
    ASSERT_EQ(platform::SendSome(client, data.data(), 100), 100);
    ASSERT_TRUE(PumpUntil([&] { return dlg.reads == 1; }));
    ASSERT_TRUE(k.CreateThread());
    size_t off = 100;
    while (off < data.size()) {
        ssize_t n = platform::SendSome(client, data.data() + off, data.size() - off);
        if (n > 0)
            off += static_cast<size_t>(n);
        else
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    platform::CloseSocketHandle(client);

    ASSERT_TRUE(PumpUntil([&] { return k.closedAtFill.load() >= 0; }));
    EXPECT_EQ(k.closedAtFill.load(), 50000);  // everything was in before the close
    EXPECT_EQ(dlg.closes, 1);
    EXPECT_GE(dlg.reads, 13);  // at most 4,000 bytes a receive
    EXPECT_EQ(k.wakes.load(), dlg.reads - 1);  // the first wake came before the thread
    EXPECT_EQ(dlg.stale, 0);
    k.Quit();
    ASSERT_TRUE(k.Join(std::chrono::seconds(10)));

    std::string got;
    char buf[CSoketK::kReadRxMax];
    int n;
    while ((n = k.ReadRx(buf, sizeof buf)) > 0)
        got.append(buf, n);
    EXPECT_TRUE(got == data);
    EXPECT_EQ(k.BytesReceived(), 50000u);
    EXPECT_EQ(k.PendingReads(), 0);
    k.Close();
}

TEST(SoketKGui, AStaleNoticeForAClosedAndReusedDescriptorIsDropped) {
    StandInDialog dlg;
    Listener l;
    TestSoket k;
    dlg.ways.push_back(&k);
    k.InitBuffers();
    int clientA = l.Dial();
    ASSERT_GE(clientA, 0);
    ASSERT_EQ(k.Accept(l.s), 0);
    const int number = k.Descriptor();

    // A read notice for the first connection, not handled yet.
    dlg.hold = true;
    ASSERT_EQ(platform::SendSome(clientA, "old\r", 4), 4);
    ASSERT_TRUE(PumpUntil([&] { return dlg.held.size() == 1; }));

    // The way closes and the same object takes a new connection.
    int clientB = l.Dial();
    ASSERT_GE(clientB, 0);
    k.Close();
    int result = -2;
    for (int i = 0; i < 400 && result != 0; ++i)
        if ((result = k.Accept(l.s)) != 0)
            ::usleep(5000);
    ASSERT_EQ(result, 0);
    if (k.Descriptor() != number)
        GTEST_SKIP() << "the system did not hand out the same number again";

    // The old notice reaches the dialog now: it belongs to nobody.
    dlg.hold = false;
    dlg.Dispatch(dlg.held[0]);
    EXPECT_EQ(dlg.stale, 1);
    EXPECT_EQ(k.PendingReads(), 0);

    // The new connection's own notices still count.
    ASSERT_EQ(platform::SendSome(clientB, "new\r", 4), 4);
    ASSERT_TRUE(PumpUntil([&] { return dlg.reads == 1; }));
    EXPECT_EQ(k.PendingReads(), 1);
    EXPECT_EQ(dlg.stale, 1);

    k.Close();
    platform::CloseSocketHandle(clientA);
    platform::CloseSocketHandle(clientB);
}

TEST(SoketKGui, AnEarlierSocketIsReleasedOnReconnectAndWhenTheObjectGoes) {
    StandInDialog dlg;
    Listener l;
    auto peerSeesEnd = [](int peer) {
        char c;
        for (int i = 0; i < 400; ++i) {
            ssize_t n = platform::ReceiveSome(peer, &c, 1);
            if (n == 0)
                return true;
            if (n > 0)
                return false;
            ::usleep(5000);
        }
        return false;
    };

    auto k = std::make_unique<TestSoket>();
    k->InitBuffers();
    ASSERT_EQ(k->Connect("127.0.0.1", l.port), 0);
    int first = l.AcceptOne();
    ASSERT_GE(first, 0);
    const platform::NoticeId firstId = k->NoticeId();

    ASSERT_EQ(k->Connect("127.0.0.1", l.port), 0);
    int second = l.AcceptOne();
    ASSERT_GE(second, 0);
    EXPECT_TRUE(peerSeesEnd(first));
    EXPECT_FALSE(platform::SocketNotices::IsCurrent(firstId));
    EXPECT_NE(k->NoticeId(), firstId);

    const platform::NoticeId secondId = k->NoticeId();
    k.reset();
    EXPECT_TRUE(peerSeesEnd(second));
    EXPECT_FALSE(platform::SocketNotices::IsCurrent(secondId));
    platform::CloseSocketHandle(first);
    platform::CloseSocketHandle(second);
}
