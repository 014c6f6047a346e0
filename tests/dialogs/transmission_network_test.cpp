// The messaging window's sends on the program's ways: on-air lines reach the
// connected pilots only, private lines the peer's own way, long-haul and
// kick-out lines the node; ways whose thread is not started stand in for the
// connections, their socket replaced by a recorder.
#include "dialogs/transmission_logic.h"

#include "common/peer_record.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "net/network_messages.h"
#include "net/zel_sok.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "dialogs/recording_way.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingWay;

// What the messaging window would show.
class SinkRecorder : public MessagingSink {
public:
    // Every text printed to the messaging window, as a line or not, in order. Styles are dropped.
    std::vector<std::string> lines;
    void LogSetStyle(bool, uint32_t) override {}
    void LogPrint(const char* text) override { lines.push_back(text); }
    void LogPrintLine(const char* text) override { lines.push_back(text); }
    void ShowWindow() override {}
    void AddRecipient(const char*) override {}
    void PlaySoundFile(const char*) override {}
};

class TransmissionNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseTestPosition();
        // Points the messaging output at the recorder, so the long-haul echo can be checked.
        SetMessagingSink(&sink_);
    }
    void TearDown() override {
        // Undoes each global the tests set (sink, g_prurUzez and the peer table). It runs before
        // the fixture's members are destroyed, so no global is left pointing at a freed way.
        SetMessagingSink(nullptr);
        g_prurUzez = nullptr;
        ClearPeerTable();
    }
    // A peer on `way` with its own way (connected or not).
    RecordingWay& Peer(int way, char kind, const char* callsign, bool connected) {
        // The peer-table slot is the way number. The record's connection points at a way owned by
        // ways_, which lives as long as the fixture.
        ways_.push_back(std::make_unique<RecordingWay>(way, connected));
        PeerRecord& r = g_peerTable[way];
        r.kind = kind;
        CopyField(r.callsign, callsign);
        r.connection = ways_.back().get();
        return *ways_.back();
    }
    SinkRecorder sink_;
    std::vector<std::unique_ptr<RecordingWay>> ways_;
    WayTransmissionNetwork network_;
};

TEST_F(TransmissionNetworkTest, OnAirLinesReachEveryConnectedPilotAndNoController) {
    RecordingWay& pilot = Peer(3, 'P', "QAL101", true);
    RecordingWay& otherPilot = Peer(7, 'P', "QAL202", true);
    RecordingWay& quietPilot = Peer(8, 'P', "QAL303", false);
    // A kind 'A' record with its connection up gets nothing, nor does a 'P' record whose way is
    // down: on-air lines go only to connected 'P' records.
    RecordingWay& controller = Peer(9, 'A', "QQTA_TWR", true);
    network_.SendToPilots("A2X_ON_AIR:QQTA_APP:122.800:Hello");
    const std::vector<std::string> one{"A2X_ON_AIR:QQTA_APP:122.800:Hello"};
    EXPECT_EQ(pilot.Sent(), one);
    EXPECT_EQ(otherPilot.Sent(), one);
    EXPECT_TRUE(quietPilot.Sent().empty());
    EXPECT_TRUE(controller.Sent().empty());
}

TEST_F(TransmissionNetworkTest, PrivateLinesGoToThePeersOwnWayWhenItIsUp) {
    RecordingWay& pilot = Peer(3, 'P', "QAL101", true);
    RecordingWay& controller = Peer(4, 'A', "QQTA_TWR", true);
    Peer(5, 'P', "QAL202", false);
    using S = TransmissionNetwork::PeerSend;
    EXPECT_EQ(network_.SendToPeer("QQTA_TWR", "PRIV_MSG:QQTA_APP:Hi"), S::Sent);
    EXPECT_EQ(network_.SendToPeer("QAL202", "PRIV_MSG:QQTA_APP:Hi"), S::NotConnected);
    EXPECT_EQ(network_.SendToPeer("QAL999", "PRIV_MSG:QQTA_APP:Hi"), S::NoSuchPeer);
    EXPECT_EQ(controller.Sent(), std::vector<std::string>{"PRIV_MSG:QQTA_APP:Hi"});
    // The pilot on way 3 gets nothing, so the send finds its way by callsign, not by the first
    // connected entry.
    EXPECT_TRUE(pilot.Sent().empty());
}

TEST_F(TransmissionNetworkTest, LongHaulAndKickOutGoToTheNodeOnlyWhileItIsUp) {
    // While the way in g_prurUzez is down, SendToNode returns false and the long-haul send is
    // dropped without any line in the window.
    RecordingWay node(kWayNode, false);
    g_prurUzez = &node;
    EXPECT_FALSE(network_.SendToNode("KICK_OUT:QQTA_APP:AFR123:bye"));
    network_.SendLongHaul("dlh4", "Hello");
    EXPECT_TRUE(node.Sent().empty());
    EXPECT_TRUE(sink_.lines.empty());

    RecordingWay up(kWayNode, true);
    g_prurUzez = &up;
    EXPECT_TRUE(network_.SendToNode("KICK_OUT:QQTA_APP:AFR123:bye"));
    network_.SendLongHaul("dlh4", "Hello");
    // A target of 16 characters is refused.
    network_.SendLongHaul("ABCDEFGHIJKLMNOP", "Hello");
    EXPECT_EQ(up.Sent(),
              (std::vector<std::string>{"KICK_OUT:QQTA_APP:AFR123:bye", "PRIV_MSG_LHAUL:QQTA_APP:dlh4:Hello"}));
    // Only the accepted long-haul line is echoed. The echo shows the target in upper case, while
    // the line sent keeps "dlh4" as given.
    EXPECT_EQ(sink_.lines, std::vector<std::string>{"QQTA_APP -> DLH4 : Hello"});
}

}  // namespace
