// A node's request to reach a member through it ("TUNN_CONNECTME"), on
// 127.0.0.1 with a UI thread: a new way is taken from the top, connects to
// the node's address on its own thread and answers there; a failed connect
// ends that way and clears its record.
#include "common/peer_record.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "net/way_slots.h"
#include "net/zel_sok.h"
#include "platform/sockets.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

#include "support/loopback_support.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

// The main window: takes the ways' notices and ignores them.
class StandInWindow : public QObject {
public:
    StandInWindow() {
        handle = platform::RegisterWindow(this);
        g_hMainWindow.store(handle);
    }
    ~StandInWindow() override {
        g_hMainWindow.store(0);
        platform::UnregisterWindow(handle);
    }
    platform::WindowHandle handle;

protected:
    void customEvent(QEvent*) override {}
};

// The node way, connected to `host:port` as far as the handler can tell;
// its thread is not started and its lines are run on the test's thread.
class NodeWay : public CZelSok {
public:
    NodeWay(const char* host, uint16_t port) : CZelSok(nullptr, kWayNode) {
        std::snprintf(m_szHost, sizeof m_szHost, "%s", host);
        m_wPort = port;
        m_bConnected.store(1);
    }
    int Run(const std::string& line) {
        m_pszLine = line.c_str();
        const int result = ProcessCommandLine();
        m_pszLine = "";
        return result;
    }
    std::string TunnelTarget() const { return m_szTunnelTarget; }
};

class TunnelRequest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        g_bRadarOn = 1;
        SetNewWayHook([](CZelSok& way) { way.SetSleeper([](int) {}); });
    }
    void TearDown() override {
        g_prurUzez = nullptr;
        SetNewWayHook({});
        std::vector<CZelSok*> objects;
        {
            std::lock_guard<PeerTableLock> lock(g_csPeerTable);
            for (PeerRecord& r : g_peerTable) {
                if (r.connection)
                    objects.push_back(r.connection);
                r.connection = nullptr;
            }
        }
        for (CZelSok* way : objects)
            delete way;  // ends its thread and waits for it
        ClearPeerTable();
        g_bRadarOn = 0;
    }
    StandInWindow window;
};

std::string ReadLine(int s) {
    std::string line;
    bool ended = false;
    PumpUntil([&] {
        char c;
        while (!ended && ::recv(s, &c, 1, MSG_DONTWAIT) == 1) {
            if (c == '\r')
                ended = true;
            else
                line += c;
        }
        return ended;
    });
    return line;
}

TEST_F(TunnelRequest, ANewWayToTheNodeAnswersWithTheEchoedNumbers) {
    Listener node;
    NodeWay way("127.0.0.1", node.port);
    g_prurUzez = &way;

    ASSERT_EQ(way.Run("TUNN_CONNECTME:11:22:33:DAOO_TWR"), 0);
    EXPECT_EQ(way.TunnelTarget(), "DAOO_TWR");

    CZelSok* tunnel = nullptr;
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        const PeerRecord& r = g_peerTable[MAX_WAYS - 1];
        tunnel = r.connection;
        EXPECT_EQ(std::string(r.callsign).rfind("GUEST BLIND ", 0), 0u) << r.callsign;
        EXPECT_EQ(r.kind, 'A');
        EXPECT_EQ(r.controllerAnswered, 0);
        EXPECT_EQ(r.address, htonl(INADDR_LOOPBACK));
    }
    ASSERT_NE(tunnel, nullptr);
    EXPECT_TRUE(tunnel->IsTunnelled());

    const int peer = node.AcceptOne();
    ASSERT_GE(peer, 0);
    EXPECT_EQ(ReadLine(peer), "TUNN_CONNECTME_ACK:11:22:33:DAOO_APP");
    ::close(peer);
}

TEST_F(TunnelRequest, AFailedConnectEndsTheNewWayAndClearsItsRecord) {
    uint16_t closedPort = 0;
    {
        Listener gone;
        closedPort = gone.port;
    }
    NodeWay way("127.0.0.1", closedPort);
    g_prurUzez = &way;

    ASSERT_EQ(way.Run("TUNN_CONNECTME:1:2:3:DAOO_TWR"), 0);
    CZelSok* tunnel = g_peerTable[MAX_WAYS - 1].connection;
    ASSERT_NE(tunnel, nullptr);
    EXPECT_TRUE(PumpUntil([&] {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        return tunnel->HasEndNotice() && g_peerTable[MAX_WAYS - 1].callsign[0] == 0;
    }));
}

}  // namespace
