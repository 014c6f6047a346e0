// The two senders of the display module on 127.0.0.1: the long-haul private
// message through the node and a pilot's flight-strip line, each checked on
// the wire and in the messaging window.
#include "net/network_messages.h"

#include "common/peer_record.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "net/zel_sok.h"
#include "platform/window_message.h"

#include <QObject>

#include <gtest/gtest.h>

#include "support/recording_messaging_sink.h"

#include "support/loopback_support.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

using RecordingSink = testsupport::RecordingMessagingSink;

// The main window's stand-in: socket notices need a window to go to.
struct StandInWindow : QObject {
    StandInWindow() { g_hMainWindow.store(handle); }
    ~StandInWindow() override {
        g_hMainWindow.store(0);
        platform::UnregisterWindow(handle);
    }
    platform::WindowHandle handle = platform::RegisterWindow(this);
};

// A way connected to a test peer; its thread never runs, so what it queues
// stays in its send ring until the test flushes it.
struct ConnectedWay {
    explicit ConnectedWay(int way, PeerRecord* record = nullptr) : zel(record, way) {
        zel.SetSleeper([](int) {});
        zel.InitBuffers();
        connected = zel.Connect("127.0.0.1", listener.port) == 0;
        peer = listener.AcceptOne();
    }
    ~ConnectedWay() {
        zel.Close();
        if (peer >= 0)
            ::close(peer);
    }
    // Everything queued so far, as the peer receives it.
    std::string Wire() {
        zel.SendBufferedData();
        std::string all;
        PumpUntil([&] {
            all += ReadAvailable(peer);
            return zel.SendRingFill() == 0 && !all.empty();
        }, 3000);
        return all;
    }
    StandInWindow window;
    Listener listener;
    CZelSok zel;
    bool connected = false;
    int peer = -1;
};

class SendersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();  // DAOO_APP
        ClearPeerTable();
        SetMessagingSink(&sink);
    }
    void TearDown() override {
        SetMessagingSink(nullptr);
        g_prurUzez = nullptr;
        ClearPeerTable();
    }
    RecordingSink sink;
};

}  // namespace

TEST_F(SendersTest, LongHaulPrivateMessagesGoThroughAConnectedNodeOnly) {
    ConnectedWay node(kWayNode);
    ASSERT_TRUE(node.connected);
    ASSERT_GE(node.peer, 0);
    g_prurUzez = &node.zel;

    const std::string longest(1023, 'x');
    struct Case {
        const char* target;
        std::string text;
        const char* wire;   // null: nothing sent or shown
        const char* echo;
    };
    const Case cases[] = {
        {"daoo_twr", "hello", "PRIV_MSG_LHAUL:DAOO_APP:daoo_twr:hello\r", "line DAOO_APP -> DAOO_TWR : hello"},
        {"ABCDEFGHIJKLMNOP", "sixteen characters", nullptr, nullptr},
        {"", "hello", nullptr, nullptr},
        {"AFR1", "", nullptr, nullptr},
        {nullptr, "hello", nullptr, nullptr},
        {"AFR1", std::string(1024, 'y'), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        sink.calls.clear();
        const bool sent = SendPrivMsgLongHaul(c.target, c.text.c_str());
        EXPECT_EQ(sent, c.wire != nullptr) << (c.target ? c.target : "null");
        if (c.wire) {
            EXPECT_EQ(node.Wire(), c.wire);
            EXPECT_EQ(sink.calls, (std::vector<std::string>{"style 1 04F05C", c.echo}));
        } else {
            EXPECT_EQ(node.zel.SendRingFill(), 0u) << (c.target ? c.target : "null");
            EXPECT_TRUE(sink.calls.empty());
        }
    }

    // The longest allowed message goes out whole.
    ASSERT_TRUE(SendPrivMsgLongHaul("ABCDEFGHIJKLMNO", longest.c_str()));
    EXPECT_EQ(node.Wire(), "PRIV_MSG_LHAUL:DAOO_APP:ABCDEFGHIJKLMNO:" + longest + "\r");

    // Without a connected node nothing is sent or shown.
    sink.calls.clear();
    node.zel.Close();
    EXPECT_FALSE(SendPrivMsgLongHaul("AFR1", "hello"));
    g_prurUzez = nullptr;
    EXPECT_FALSE(SendPrivMsgLongHaul("AFR1", "hello"));
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(SendersTest, FlightStripLinesGoOnThePilotsOwnWay) {
    constexpr int kWay = 7;
    ConnectedWay pilot(kWay, &g_peerTable[kWay]);
    ASSERT_TRUE(pilot.connected);
    auto fill = [&](char kind, bool assigned) {
        PeerRecord& r = g_peerTable[kWay];
        std::memset(&r, 0, sizeof r);
        r.connection = &pilot.zel;
        r.kind = kind;
        std::snprintf(r.callsign, sizeof r.callsign, "%s", "AFR123");
        r.flightStrip.assigned = assigned ? 1 : 0;
        std::snprintf(r.flightStrip.assigningCallsign, sizeof r.flightStrip.assigningCallsign, "%s", "DAOO_APP");
        std::snprintf(r.flightStrip.waypoint, sizeof r.flightStrip.waypoint, "%s", "ALBAN");
        r.flightStrip.heading = 270;
        r.flightStrip.altitude = 5000;
        r.flightStrip.speedMin = 180;
        r.flightStrip.speedMax = 250;
        r.flightStrip.squawk = 4521;
    };

    fill('P', true);
    ASSERT_TRUE(SendFlightStrip(kWay));
    EXPECT_EQ(pilot.Wire(), "A2P_FSTRIP_SET:DAOO:DAOO_APP:AFR123:ALBAN:270:5000:180:250:4521\r");
    fill('P', false);
    ASSERT_TRUE(SendFlightStrip(kWay));
    EXPECT_EQ(pilot.Wire(), "A2P_FSTRIP_CLR:DAOO:AFR123\r");

    // A controller's record, a record not in use, a way without connection
    // and ways outside the table send nothing.
    fill('A', true);
    EXPECT_FALSE(SendFlightStrip(kWay));
    fill('P', true);
    g_peerTable[kWay].callsign[0] = 0;
    EXPECT_FALSE(SendFlightStrip(kWay));
    fill('P', true);
    g_peerTable[kWay].connection = nullptr;
    EXPECT_FALSE(SendFlightStrip(kWay));
    EXPECT_FALSE(SendFlightStrip(-1));
    EXPECT_FALSE(SendFlightStrip(MAX_WAYS));
    EXPECT_EQ(pilot.zel.SendRingFill(), 0u);
    EXPECT_TRUE(sink.calls.empty());
    g_peerTable[kWay].connection = nullptr;
}

TEST_F(SendersTest, ANewOwnMetarReachesTheMetarDisplays) {
    UpdateMetarDisplays("QQTA 011200Z 27012KT 9999           ");
    UpdateMetarDisplays("");
    UpdateMetarDisplays(nullptr);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"metar QQTA 011200Z 27012KT 9999           "}));
}
