// The connection thread on 127.0.0.1 with a UI thread: end notices, the
// silent-way time-outs, the hub's node request, the last line of a peer
// that closes, thread messages.
#include "net/zel_sok.h"

#include "common/messages.h"
#include "common/settings.h"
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
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

// The main dialog's part: socket notices to the owning way, and a record
// of the end notices.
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
    std::vector<CZelSok*> ways;
    std::vector<platform::Message> ends;  // WM_WAY_ENDED / WM_WAY_DROPPED
    int nodeLost = 0;

protected:
    void customEvent(QEvent* e) override {
        const platform::Message& m = static_cast<platform::WindowMessageEvent*>(e)->message;
        switch (m.number) {
        case msg::WM_SOCKET_NOTIFY:
            for (CZelSok* k : ways) {
                if (!k->MatchesNotice(m.wParam) || !k->IsConnected())
                    continue;
                if (platform::NoticeEvent(m.lParam) == platform::kSocketRead) {
                    k->AddPendingRead();
                    platform::PostThreadMessage(k->Id(), msg::WM_THREAD_WAKE);
                } else {
                    platform::PostThreadMessage(k->Id(), msg::WM_SOCKET_CLOSED, 1);
                }
            }
            break;
        case msg::WM_WAY_ENDED:
        case msg::WM_WAY_DROPPED:
            ends.push_back(m);
            break;
        case msg::WM_NODE_LOST:
            ++nodeLost;
            break;
        default:
            break;
        }
    }
};

// A way whose received lines are recorded instead of acted on, with a
// fast sleeper and a clock the test moves.
class TestWay : public CZelSok {
public:
    TestWay(PeerRecord* record, int way, uint32_t start = 1000000) : CZelSok(record, way), tick(start) {
        SetSleeper([](int) {});
        SetTickSource([this] { return tick.load(); });
    }
    // The machine's own clock, which the constructor read.
    static uint32_t MachineTick() { return DefaultTick(); }
    ~TestWay() override {
        Quit();
        Join(std::chrono::seconds(10));
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    std::atomic<uint32_t> tick;

protected:
    int ProcessCommandLine() override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(CurrentLine());
        return 0;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A way whose idle waits are recorded instead of slept: each lasts until
// the next message, so the test steps the way pass by pass.
class SteppedWay : public TestWay {
public:
    using TestWay::TestWay;
    // The thread calls IdleWait until it is joined: join it before this
    // class's part of the object is gone.
    ~SteppedWay() override {
        Quit();
        Join(std::chrono::seconds(10));
    }
    std::vector<long> Waits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return waits_;
    }
    // Wakes the way and waits until its next pass has begun its sleep.
    bool Step() {
        const size_t before = Waits().size();
        Wake();
        return PumpUntil([&] { return Waits().size() > before || HasEndNotice(); });
    }

protected:
    void IdleWait(std::chrono::milliseconds wait) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            waits_.push_back(static_cast<long>(wait.count()));
        }
        WaitForMessage(std::chrono::minutes(10));
    }

private:
    std::mutex mutex_;
    std::vector<long> waits_;
};

class ZelSokTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPeerTable();
        g_nSecondsCounter = 0;
        g_bRadarOn = 1;
        g_bAttached = 0;
        g_bNodesListReceived = 0;
        g_szNodesList[0] = 0;
        g_nReconnectCountdown = 0;
        g_wNodeCreateCountdown = 0;
    }
    void TearDown() override {
        ClearPeerTable();
        g_bRadarOn = 0;
    }

    // Moves the seconds counter one second at a time until the way has
    // counted `seconds` idle seconds or has ended.
    static void AdvanceIdleSeconds(TestWay& way, int seconds) {
        for (int i = 0; i < seconds && !way.HasEndNotice(); ++i) {
            const int target = way.IdleSeconds() + 1;
            ++g_nSecondsCounter;
            way.Wake();
            PumpUntil([&] { return way.IdleSeconds() >= target || way.HasEndNotice(); });
        }
    }
};

}  // namespace

// An idle way sleeps until its one-second timers are due (1,001 ms after
// their last run) unless a message comes first.
TEST_F(ZelSokTest, AnIdleWaySleepsUntilItsTimersAreDue) {
    StandInDialog dlg;
    SteppedWay way(&g_peerTable[9], 9);
    ASSERT_TRUE(way.InitBuffers());
    ASSERT_TRUE(way.CreateThread());
    ASSERT_TRUE(PumpUntil([&] { return way.Waits().size() == 1; }));
    EXPECT_EQ(way.Waits()[0], 1001);
    way.m_nAttachTimeout = 3;  // counts the timer runs
    way.tick += 400;
    ASSERT_TRUE(way.Step());
    EXPECT_EQ(way.Waits().back(), 601);
    EXPECT_EQ(way.m_nAttachTimeout.load(), 3);
    way.tick += 601;
    ASSERT_TRUE(way.Step());
    EXPECT_EQ(way.m_nAttachTimeout.load(), 2) << "the timers ran at 1,001 ms";
    EXPECT_EQ(way.Waits().back(), 1001);
    EXPECT_EQ(way.Waits().size(), 3u);
}

// A line another thread writes into a sleeping way's send ring wakes the
// way, which sends it at once.
TEST_F(ZelSokTest, ALineFromAnotherThreadWakesTheSleepingWay) {
    StandInDialog dlg;
    Listener listener;
    int peer = listener.Dial();
    ASSERT_GE(peer, 0);
    SteppedWay way(&g_peerTable[11], 11);
    dlg.ways.push_back(&way);
    ASSERT_TRUE(way.InitBuffers());
    ASSERT_EQ(way.Accept(listener.s), 0);
    ASSERT_TRUE(way.CreateThread());
    ASSERT_TRUE(PumpUntil([&] { return !way.Waits().empty(); }));
    PumpFor(100);
    const size_t asleep = way.Waits().size();
    ASSERT_EQ(way.SendLine("A2P_TEXT:hello"), 0);
    std::string got;
    ASSERT_TRUE(PumpUntil([&] {
        got += ReadAvailable(peer);
        return got.size() >= 15;
    }));
    EXPECT_EQ(got, "A2P_TEXT:hello\r");
    EXPECT_TRUE(PumpUntil([&] { return way.Waits().size() > asleep; })) << "asleep again";
    ::close(peer);
}

// The silent-way time-out counts every second of the seconds counter that
// passed while the way slept, the seconds of a pass that kept it busy as
// one, and watches the counter closely in its last seconds.
TEST_F(ZelSokTest, IdleSecondsCountTheSecondsSleptAndABusyPassAsOne) {
    StandInDialog dlg;
    SteppedWay way(&g_peerTable[10], 10);
    ASSERT_TRUE(way.InitBuffers());
    // The first pass keeps the way busy for five seconds (a connect).
    way.SetStartJob([](CZelSok&) { g_nSecondsCounter += 5; });
    ASSERT_TRUE(way.CreateThread());
    ASSERT_TRUE(PumpUntil([&] { return way.Waits().size() == 1; }));
    EXPECT_EQ(way.IdleSeconds(), 1);
    struct Step {
        int seconds;  // the counter moves on by this while the way sleeps
        int idle;
        long wait;
    };
    // Not connected: 45 seconds are allowed.
    const Step steps[] = {{2, 3, 1001}, {38, 41, 1001}, {1, 42, 1001}, {1, 43, 50}, {2, 45, 50}};
    for (const Step& s : steps) {
        g_nSecondsCounter += s.seconds;
        ASSERT_TRUE(way.Step());
        EXPECT_EQ(way.IdleSeconds(), s.idle);
        EXPECT_EQ(way.Waits().back(), s.wait) << s.idle;
    }
    // A counter set back is one change, as it always was.
    g_nSecondsCounter = 0;
    ASSERT_TRUE(way.Step());
    EXPECT_EQ(way.IdleSeconds(), 46);
    ASSERT_TRUE(PumpUntil([&] { return !dlg.ends.empty(); }));
    EXPECT_EQ(dlg.ends[0].lParam, 10);
}

TEST_F(ZelSokTest, APeerThatClosesRightAfterItsLastLineIsHeardAndDroppedOnce) {
    StandInDialog dlg;
    Listener listener;
    int peer = listener.Dial();
    ASSERT_GE(peer, 0);

    TestWay way(&g_peerTable[3], 3);
    g_peerTable[3].connection = &way;
    dlg.ways.push_back(&way);
    ASSERT_TRUE(way.InitBuffers());
    ASSERT_EQ(way.Accept(listener.s), 0);
    ASSERT_TRUE(way.CreateThread());

    const char lines[] = "P2A_ON:first\rP2A:second\rP2A_OFF:last\r";
    ASSERT_EQ(::send(peer, lines, sizeof lines - 1, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof lines - 1));
    ::close(peer);

    ASSERT_TRUE(PumpUntil([&] { return !dlg.ends.empty(); }));
    PumpFor(300);
    ASSERT_EQ(dlg.ends.size(), 1u);
    EXPECT_EQ(dlg.ends[0].number, msg::WM_WAY_DROPPED);
    EXPECT_EQ(dlg.ends[0].wParam, reinterpret_cast<uintptr_t>(&way));
    EXPECT_EQ(dlg.ends[0].lParam, 3);
    EXPECT_EQ(way.Lines(), (std::vector<std::string>{"P2A_ON:first", "P2A:second", "P2A_OFF:last"}));
    EXPECT_FALSE(way.IsConnected());
}

TEST_F(ZelSokTest, AWayClosedOnRequestEndsOnceAsEnded) {
    StandInDialog dlg;
    Listener listener;
    int peer = listener.Dial();
    ASSERT_GE(peer, 0);
    TestWay way(&g_peerTable[4], 4);
    dlg.ways.push_back(&way);
    ASSERT_TRUE(way.InitBuffers());
    ASSERT_EQ(way.Accept(listener.s), 0);
    ASSERT_TRUE(way.CreateThread());

    way.PostClose();
    ASSERT_TRUE(PumpUntil([&] { return !dlg.ends.empty(); }));
    PumpFor(300);
    ASSERT_EQ(dlg.ends.size(), 1u);
    EXPECT_EQ(dlg.ends[0].number, msg::WM_WAY_ENDED);
    // The peer sees the connection end.
    char c;
    ssize_t n = -1;
    for (int i = 0; i < 500 && n != 0; ++i) {
        n = ::recv(peer, &c, 1, MSG_DONTWAIT);
        if (n < 0)
            ::usleep(2000);
    }
    EXPECT_EQ(n, 0);
    ::close(peer);
}

TEST_F(ZelSokTest, ASilentWayTimesOutAfter45SecondsUnconnectedAnd90Connected) {
    StandInDialog dlg;
    {
        // Not connected: 45 seconds are allowed, the 46th ends the way.
        TestWay way(&g_peerTable[7], 7);
        ASSERT_TRUE(way.InitBuffers());
        ASSERT_TRUE(way.CreateThread());
        AdvanceIdleSeconds(way, 45);
        PumpFor(100);
        EXPECT_TRUE(dlg.ends.empty());
        EXPECT_EQ(way.IdleSeconds(), 45);
        AdvanceIdleSeconds(way, 1);
        ASSERT_TRUE(PumpUntil([&] { return !dlg.ends.empty(); }));
        EXPECT_EQ(dlg.ends[0].lParam, 7);
    }
    dlg.ends.clear();
    {
        // Connected: 90 seconds are allowed, the 91st ends the way.
        Listener listener;
        int peer = listener.Dial();
        ASSERT_GE(peer, 0);
        TestWay way(&g_peerTable[8], 8);
        dlg.ways.push_back(&way);
        ASSERT_TRUE(way.InitBuffers());
        ASSERT_EQ(way.Accept(listener.s), 0);
        ASSERT_TRUE(way.CreateThread());
        AdvanceIdleSeconds(way, 90);
        PumpFor(100);
        EXPECT_TRUE(dlg.ends.empty());
        AdvanceIdleSeconds(way, 1);
        ASSERT_TRUE(PumpUntil([&] { return !dlg.ends.empty(); }));
        EXPECT_EQ(dlg.ends[0].number, msg::WM_WAY_ENDED);
        ::close(peer);
        dlg.ways.clear();
    }
}

// The installed clock alone paces the timers, whatever the machine's clock
// read when the way was made: a test clock far behind it (a long uptime)
// and far ahead of it (a machine booted moments ago).
TEST_F(ZelSokTest, TheHubAsksForNodesOnceTwoSecondsAfterConnecting) {
    for (const uint32_t start : {1u, TestWay::MachineTick() + 1000000u}) {
        SCOPED_TRACE(start);
        StandInDialog dlg;
        Listener hub;
        std::snprintf(g_szHubList, sizeof g_szHubList, "127.0.0.1:%d", hub.port);
        g_bDirectHubList = 1;

        TestWay way(nullptr, kWayHub, start);
        dlg.ways.push_back(&way);
        ASSERT_EQ(way.State(), kStateConnectHub);
        ASSERT_TRUE(way.InitBuffers());
        ASSERT_TRUE(way.CreateThread());
        int peer = hub.AcceptOne();
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(PumpUntil([&] { return way.State() == kStateIdle; }));
        EXPECT_STREQ(g_szHubAddress, "127.0.0.1");
        EXPECT_EQ(g_wHubPort.load(), hub.port);

        // One timer run: nothing yet.  The second sends the request.
        std::string got;
        auto tickOnce = [&] {
            way.tick += CZelSok::kTimerPeriodMs;
            way.Wake();
            PumpFor(120);
            got += ReadAvailable(peer);
        };
        tickOnce();
        EXPECT_EQ(got, "");
        tickOnce();
        ASSERT_TRUE(PumpUntil([&] {
            got += ReadAvailable(peer);
            return !got.empty();
        }));
        EXPECT_EQ(got, "A2S_GET_NODES\r");
        for (int i = 0; i < 5; ++i)
            tickOnce();
        EXPECT_EQ(got, "A2S_GET_NODES\r");
        ::close(peer);
        g_bDirectHubList = 0;
        g_szHubList[0] = 0;
    }
}

TEST_F(ZelSokTest, AFailedHubEndsTheWayAndArmsTheReconnect) {
    StandInDialog dlg;
    const HeldPort closed;  // refuses connections
    const uint16_t port = closed.port;
    std::snprintf(g_szHubList, sizeof g_szHubList, "127.0.0.1:%d", port);
    g_bDirectHubList = 1;

    TestWay way(nullptr, kWayHub);
    ASSERT_TRUE(way.InitBuffers());
    ASSERT_TRUE(way.CreateThread());
    ASSERT_TRUE(PumpUntil([&] { return !dlg.ends.empty(); }));
    EXPECT_EQ(dlg.ends[0].lParam, kWayHub);
    EXPECT_EQ(g_nReconnectCountdown.load(), 80);
    g_bDirectHubList = 0;
    g_szHubList[0] = 0;
}

TEST_F(ZelSokTest, AHubThatHandedOverNodesArmsTheNodeCreation) {
    StandInDialog dlg;
    TestWay way(nullptr, kWayHub);
    way.SetState(kStateIdle);
    g_bNodesListReceived = 1;
    std::snprintf(g_szNodesList, sizeof g_szNodesList, "%s", "N.100007F.D6D8");
    ASSERT_TRUE(way.InitBuffers());
    ASSERT_TRUE(way.CreateThread());
    way.PostClose();
    ASSERT_TRUE(PumpUntil([&] { return !dlg.ends.empty(); }));
    EXPECT_EQ(g_wNodeCreateCountdown.load(), 2);
    EXPECT_EQ(g_bNodesListReceived.load(), 0);
}

TEST_F(ZelSokTest, ClearPeerRecordZeroesOnlyAPeerWaysOwnRecordAndKeepsItsConnection) {
    StandInDialog dlg;
    TestWay way(&g_peerTable[9], 9);
    g_peerTable[9].connection = &way;
    std::strcpy(g_peerTable[9].callsign, "ABC123");
    TestWay node(nullptr, kWayNode);
    std::strcpy(g_peerTable[10].callsign, "KEEP");
    ASSERT_TRUE(way.InitBuffers() && node.InitBuffers());
    ASSERT_TRUE(way.CreateThread() && node.CreateThread());

    platform::PostThreadMessage(node.Id(), msg::WM_CLEAR_PEER_RECORD, 10);
    platform::PostThreadMessage(way.Id(), msg::WM_CLEAR_PEER_RECORD, 9);
    // The ways write the table under its lock: so does the test.
    auto locked = [](auto read) {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        return read();
    };
    ASSERT_TRUE(PumpUntil([&] { return locked([] { return g_peerTable[9].callsign[0] == 0; }); }));
    EXPECT_EQ(locked([] { return g_peerTable[9].connection; }), &way);
    PumpFor(100);
    EXPECT_EQ(locked([] { return std::string(g_peerTable[10].callsign); }), "KEEP");
}

TEST_F(ZelSokTest, PendingLinesAreSentInOrderAndNoneIsLost) {
    StandInDialog dlg;
    Listener listener;
    int peer = listener.Dial();
    ASSERT_GE(peer, 0);
    TestWay way(&g_peerTable[11], 11);
    dlg.ways.push_back(&way);
    ASSERT_TRUE(way.InitBuffers());
    ASSERT_EQ(way.Accept(listener.s), 0);
    ASSERT_TRUE(way.CreateThread());

    std::string expected;
    for (int i = 0; i < 20; ++i) {
        std::string line = "A2P_FP:" + std::to_string(i);
        way.QueuePendingLine(line);
        expected += line + "\r";
    }
    std::string got;
    ASSERT_TRUE(PumpUntil([&] {
        got += ReadAvailable(peer);
        return got.size() >= expected.size();
    }));
    EXPECT_EQ(got, expected);
    ::close(peer);
}
