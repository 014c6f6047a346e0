// The controllers window's rules: its two lists and the hand-off, on ways
// whose thread is not started (their socket replaced by a recorder).
#include "dialogs/atc_logic.h"

#include "common/main_log.h"
#include "common/settings.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "dialogs/recording_log.h"
#include "dialogs/recording_way.h"
#include "dialogs/test_pilots.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::PutController;
using testsupport::PutPilot;
using testsupport::RecordingWay;
using Piece = testsupport::RecordingLog::Piece;

TEST(AtcRows, RankNames) {
    // Ranks 12 and above have no name and give a single blank, which is what a controller row
    // shows for such a rank.
    const std::pair<int, const char*> ranks[] = {{0, "OBS"}, {1, "S1"},  {4, "C1"},  {7, "I1"},
                                                 {10, "SUP"}, {11, "ADM"}, {12, " "}, {255, " "}};
    for (const auto& [rank, name] : ranks)
        EXPECT_STREQ(AtcRankName(rank), name) << rank;
}

TEST(AtcRows, TheControllerListsSelectionNamesItsController) {
    TabListRows rows;
    // The first argument is the row's shown text and the second its key. An empty key falls back
    // to the first tab field.
    rows.AddRow("QQTA_TWR\t118.700 Mhz", "QQTA_TWR");
    rows.AddRow("- continued", "");
    rows.AddRow("QQTA_N_CTR\t125.100 Mhz", "QQTA_N_CTR12");
    EXPECT_EQ(SelectedController(rows), "") << "nothing selected";
    rows.Select(2);
    EXPECT_EQ(SelectedController(rows), "QQTA_N_CTR12") << "the whole callsign, not the cut one";
    rows.Select(1);
    // The '-' row has no controller of its own, so the row above supplies the callsign. With no
    // row above, as in first, the result is empty.
    EXPECT_EQ(SelectedController(rows), "QQTA_TWR") << "a '-' row stands for the row above";
    TabListRows first;
    first.AddRow("- alone", "");
    first.Select(0);
    EXPECT_EQ(SelectedController(first), "");
}

class AtcLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseTestPosition();
        // Radar is on for these tests. TearDown turns it off again and clears the peer table.
        g_bRadarOn = 1;
        handOff_.onPilotHandedOff = [this](const char* callsign) { handedOff_.push_back(callsign); };
    }
    void TearDown() override {
        g_bRadarOn = 0;
        ClearPeerTable();
    }
    RecordingWay& Way(int way, bool connected) {
        // Each way sits in ways_ behind a unique_ptr, so the address stored in the peer table
        // stays valid when the vector grows.
        ways_.push_back(std::make_unique<RecordingWay>(way, connected));
        g_peerTable[way].connection = ways_.back().get();
        return *ways_.back();
    }
    // The controllers list with its row of `callsign` selected.
    TabListRows Controllers(const char* callsign) {
        // FindKey gives -1 for a callsign that is not listed, and selecting -1 leaves no row
        // selected. That is how "NOBODY" yields no controller.
        TabListRows rows;
        rows.SetRows(ControllerRows());
        rows.Select(rows.FindKey(callsign));
        return rows;
    }

    std::vector<std::unique_ptr<RecordingWay>> ways_;
    testsupport::RecordingLog log_;
    // Declared after log_, so log_ is already constructed when HandOff receives it.
    HandOff handOff_{log_};
    std::vector<std::string> handedOff_;
};

TEST_F(AtcLogicTest, TheListsShowTheControllersInRangeAndThePilotsOnOurFrequency) {
    PutController(140, "QQTA_TWR", "118.700");
    PeerRecord& centre = PutController(141, "QQTA_NORTH_CTR", "125.100");
    CopyField(centre.controllerAtis, "QQTA North\r\nCall me on 125.1");
    centre.rank = 12;
    PutController(142, "QQTB_APP", "119.200").controllerClosed = 1;
    PutPilot(0, "AFR1");
    PutPilot(1, "AFR12").onOurFrequency = 0;
    PutPilot(2, "LONGCALLSIGN1");

    // Of three controllers, QQTB_APP is left out because it is closed. Of three pilots, AFR12 is
    // left out because he is off our frequency.
    const std::vector<TabListRows::Row> controllers = ControllerRows();
    ASSERT_EQ(controllers.size(), 2u);
    EXPECT_EQ(controllers[0].text, "QQTA_TWR\t118.700 Mhz\tC1\t2.2.9\tAnna Tower\t");
    EXPECT_EQ(controllers[0].key, "QQTA_TWR");
    // Shown callsigns are cut to nine characters (QQTA_NORTH_CTR to QQTA_NORT, LONGCALLSIGN1 to
    // LONGCALLS), while the key keeps the whole callsign. The ATIS line break becomes two spaces,
    // and rank 12 shows as a blank.
    EXPECT_EQ(controllers[1].text, "QQTA_NORT\t125.100 Mhz\t \t2.2.9\tAnna Tower\tQQTA North  Call me on 125.1");
    EXPECT_EQ(controllers[1].key, "QQTA_NORTH_CTR");

    const std::vector<TabListRows::Row> pilots = AtcPilotRows();
    ASSERT_EQ(pilots.size(), 2u);
    EXPECT_EQ(pilots[0].text, "AFR1");
    EXPECT_EQ(pilots[1].text, "LONGCALLS");
    EXPECT_EQ(pilots[1].key, "LONGCALLSIGN1");
}

TEST_F(AtcLogicTest, AHandOffIsLoggedAsDoneOnlyOnceItsLineIsOnTheWay) {
    RecordingWay& pilot = Way(3, true);
    PutPilot(3, "AFR1");
    Way(140, true);
    PutController(140, "QQTA_TWR", "118.700");

    EXPECT_EQ(handOff_.Run("AFR1", Controllers("QQTA_TWR")), HandOff::Result::Sent);
    EXPECT_EQ(pilot.Sent(), std::vector<std::string>{"A2P_HANDOFF:QQTA_APP:QQTA_TWR"});
    // Both callsigns are bold green and the rest is plain. They are written after the log has been
    // cleared once.
    EXPECT_EQ(log_.pieces, (std::vector<Piece>{{false, logcolour::kNormal, "Pilot  "},
                                               {true, logcolour::kGreen, "AFR1"},
                                               {false, logcolour::kNormal, " has been notified to switch to ATC   "},
                                               {true, logcolour::kGreen, "QQTA_TWR."}}));
    EXPECT_EQ(log_.cleared, 1);
    // Clearing onOurFrequency is what takes AFR1 out of the pilot list at the next refill.
    EXPECT_EQ(g_peerTable[3].onOurFrequency, 0);
    EXPECT_EQ(handedOff_, std::vector<std::string>{"AFR1"});

    // The pilot's next report (copied in and stored back by his way's
    // thread) keeps him off our frequency.
    EXPECT_EQ(pilot.Run("P2A:AFR1:34000:0:450:90:0.0:0.0:0:0:0:0"), 0);
    EXPECT_EQ(g_peerTable[3].altitude, 34000);
    EXPECT_EQ(g_peerTable[3].onOurFrequency, 0);
}

TEST_F(AtcLogicTest, APilotWhoseWayIsDownIsToldNothingAndStaysOnOurFrequency) {
    RecordingWay& pilot = Way(3, false);
    PutPilot(3, "AFR1");
    PutController(140, "QQTA_TWR", "118.700");

    // A way that exists but is not connected is treated like no way at all. Nothing is sent, the
    // log gets a red line, and the pilot stays on our frequency.
    EXPECT_EQ(handOff_.Run("AFR1", Controllers("QQTA_TWR")), HandOff::Result::NotConnected);
    EXPECT_TRUE(pilot.Sent().empty());
    EXPECT_EQ(log_.Text(), "Pilot  AFR1 could not be handed off to ATC QQTA_TWR: his connection is down.");
    EXPECT_EQ(log_.pieces.back().colour, logcolour::kRed);
    EXPECT_EQ(g_peerTable[3].onOurFrequency, 1);
    EXPECT_TRUE(handedOff_.empty());

    // No connection at all: the same.
    g_peerTable[3].connection = nullptr;
    EXPECT_EQ(handOff_.Run("AFR1", Controllers("QQTA_TWR")), HandOff::Result::NotConnected);
    EXPECT_EQ(g_peerTable[3].onOurFrequency, 1);
}

TEST_F(AtcLogicTest, WithoutAControllerOnlyThePilotIsNamedAndNothingIsSent) {
    RecordingWay& pilot = Way(3, true);
    PutPilot(3, "AFR1");
    PutController(140, "QQTA_TWR", "118.700");

    EXPECT_EQ(handOff_.Run("AFR1", Controllers("NOBODY")), HandOff::Result::NoController);
    EXPECT_EQ(log_.Text(), "Pilot  AFR1");
    EXPECT_TRUE(pilot.Sent().empty());
    EXPECT_EQ(g_peerTable[3].onOurFrequency, 1);

    // Without a pilot nothing at all happens, not even to the log.
    log_.cleared = 0;
    EXPECT_EQ(handOff_.Run("", Controllers("QQTA_TWR")), HandOff::Result::NoPilot);
    // A callsign that is not in the table counts as no pilot, the same as an empty one.
    EXPECT_EQ(handOff_.Run("AFR9", Controllers("QQTA_TWR")), HandOff::Result::NoPilot);
    EXPECT_EQ(log_.cleared, 0);
    EXPECT_TRUE(pilot.Sent().empty());
}

TEST_F(AtcLogicTest, ThePilotIsFoundByHisWholeCallsign) {
    // AFR12 sits in a lower slot than AFR1, so a match on leading characters would reach it first.
    // Only slot 5 receiving the line shows that the whole callsign is compared.
    RecordingWay& longer = Way(2, true);
    PutPilot(2, "AFR12");
    RecordingWay& pilot = Way(5, true);
    PutPilot(5, "AFR1");
    PutController(140, "QQTA_TWR", "118.700");

    EXPECT_EQ(handOff_.Run("AFR1", Controllers("QQTA_TWR")), HandOff::Result::Sent);
    EXPECT_EQ(pilot.Sent().size(), 1u);
    EXPECT_TRUE(longer.Sent().empty());
    EXPECT_EQ(g_peerTable[2].onOurFrequency, 1);
    EXPECT_EQ(g_peerTable[5].onOurFrequency, 0);
}

}  // namespace
