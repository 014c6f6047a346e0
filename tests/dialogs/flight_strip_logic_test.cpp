// The flight-strips window's rules: the rows, the entries read into a
// strip, and Assign and Clear on ways whose thread is not started (their
// socket replaced by a recorder).
#include "dialogs/flight_strip_logic.h"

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

using testsupport::PutPilot;
using testsupport::RecordingWay;

// Traced: feet when the altitude is under the transition altitude or under 600, else a flight
// level of the altitude divided by 100 and cut, so 65535 gives FL655 and 600 with transition 0
// gives FL6.
TEST(StripRules, AltitudeText) {
    struct Case {
        int altitude, transition;
        const char* text;
    };
    const Case cases[] = {
        {35000, 18000, "FL350"}, {500, 18000, "500 ft"}, {599, 0, "599 ft"},  {600, 0, "FL6"},
        {5000, 6000, "5000 ft"}, {6000, 6000, "FL60"},   {65535, 0, "FL655"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripAltitudeText(c.altitude, c.transition), c.text) << c.altitude << " / " << c.transition;
}

// Heading is taken modulo 360, so 725 is 5, 360 is 0 and 99999 is 279; an altitude under 600 is in
// hundreds of feet, 5 giving 500 and 599 giving 59900, while 600 and up are feet; numbers past
// 65535 are held at 65535.
TEST(StripRules, EntriesReadIntoAStrip) {
    struct Case {
        StripEntries entries;
        uint16_t heading, altitude, speedMin, speedMax, squawk;
    };
    const Case cases[] = {
        {{"QTA", "270", "350", "180", "250", "4521"}, 270, 35000, 180, 250, 4521},  // a flight level
        {{"QTA", "360", "5", "", "", ""}, 0, 500, 0, 0, 0},                          // 5 is 500 ft
        {{"QTA", "725", "599", "0", "0", "0"}, 5, 59900, 0, 0, 0},
        {{"QTA", "90", "600", "1", "2", "3"}, 90, 600, 1, 2, 3},                     // 600 and up are feet
        // Beyond 65,535: held there, never wrapped round.
        {{"QTA", "99999", "70000", "65536", "99999999999", "70000"}, 99999 % 360, 65535, 65535, 65535, 65535},
        {{"", " 45", "12000 ft", "abc", "", ""}, 45, 12000, 0, 0, 0},
    };
    // The last row shows texts with no leading digit reading 0, a leading space skipped, "12000
    // ft" read up to its digits, and an empty waypoint staying empty.
    for (const Case& c : cases) {
        FlightStrip strip{};
        ReadStripEntries(c.entries, strip);
        EXPECT_EQ(strip.heading, c.heading) << c.entries.heading;
        EXPECT_EQ(strip.altitude, c.altitude) << c.entries.altitude;
        EXPECT_EQ(strip.speedMin, c.speedMin) << c.entries.speedMin;
        EXPECT_EQ(strip.speedMax, c.speedMax) << c.entries.speedMax;
        EXPECT_EQ(strip.squawk, c.squawk) << c.entries.squawk;
        EXPECT_EQ(std::string(strip.waypoint), c.entries.waypoint);
    }
    FlightStrip strip{};
    // An 80-character waypoint is cut to 63.
    ReadStripEntries({std::string(80, 'W'), "", "1", "", "", ""}, strip);
    EXPECT_EQ(std::string(strip.waypoint), std::string(63, 'W'));
}

// EntriesOfStrip leaves a zero field's entry empty instead of writing 0.
TEST(StripRules, AStripShowsInItsEntriesWithoutZeros) {
    FlightStrip strip{};
    CopyField(strip.waypoint, "QTA");
    strip.altitude = 35000;
    strip.squawk = 4521;
    const StripEntries e = EntriesOfStrip(strip);
    EXPECT_EQ(e.waypoint, "QTA");
    EXPECT_EQ(e.heading, "");
    EXPECT_EQ(e.altitude, "35000");
    EXPECT_EQ(e.speedMin, "");
    EXPECT_EQ(e.speedMax, "");
    EXPECT_EQ(e.squawk, "4521");
}

class FlightStripTest : public ::testing::Test {
protected:
    // The radar flag is a global; TearDown turns it off again and clears the table so neither
    // reaches the next test.
    void SetUp() override {
        testsupport::UseTestPosition();
        g_bRadarOn = 1;
        g_nTransitionAltitude = 18000;
    }
    void TearDown() override {
        g_bRadarOn = 0;
        ClearPeerTable();
    }
    // Builds a recording way on the slot, links it into the table, fills the pilot and returns the
    // way so the test can read what was sent; connected false gives a way that is down.
    RecordingWay& Pilot(int way, const char* callsign, bool connected = true) {
        ways_.push_back(std::make_unique<RecordingWay>(way, connected));
        g_peerTable[way].connection = ways_.back().get();
        PutPilot(way, callsign);
        return *ways_.back();
    }

    // unique_ptr keeps each way at one address while the vector grows, since the table holds raw
    // pointers to them.
    std::vector<std::unique_ptr<RecordingWay>> ways_;
    testsupport::RecordingLog log_;
    // Declared after log_, which it takes by reference, so log_ is built first.
    FlightStripLogic logic_{log_};
};

// AFR2 is off our frequency and AFR3 has no rules, so neither is listed; the first column is cut
// to 9 characters, QQTALONGC, while the key keeps the full callsign; rules S shows as SVFR and 500
// under the 18000 transition as "500 ft".
TEST_F(FlightStripTest, TheListShowsPilotsOnOurFrequencyWithAPlanAndTheirStrips) {
    Pilot(0, "AFR1");
    PutPilot(1, "AFR2").onOurFrequency = 0;
    PutPilot(2, "AFR3").flightPlan.flightRules = 0;
    PeerRecord& stripped = PutPilot(3, "QQTALONGCALL1");
    stripped.flightPlan.flightRules = 'S';
    testsupport::PutStrip(stripped, "QTA", 270, 500, 180, 250, 4521);

    const std::vector<TabListRows::Row> rows = StripRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "AFR1\tIFR / QQTA >>> QQTB");
    EXPECT_EQ(rows[0].key, "AFR1");
    EXPECT_EQ(rows[1].text, "QQTALONGC\tSVFR / QQTA >>> QQTB\tQTA\t500 ft\t270\xB0\t180..250 Kts\tSq 4521..2000");
    EXPECT_EQ(rows[1].key, "QQTALONGCALL1");
}

TEST_F(FlightStripTest, AnAssignedStripIsStoredAndSent) {
    RecordingWay& way = Pilot(4, "AFR1");
    // Heading 725 is stored as 5 and altitude 350 as 35000.
    EXPECT_EQ(logic_.OnAssign("AFR1", {"QTA", "725", "350", "180", "250", "4521"}), FlightStripLogic::Result::Sent);
    const FlightStrip& s = g_peerTable[4].flightStrip;
    EXPECT_EQ(s.assigned, 1);
    EXPECT_STREQ(s.assigningCallsign, "QQTA_APP");
    EXPECT_EQ(s.heading, 5);
    EXPECT_EQ(s.altitude, 35000);
    EXPECT_EQ(way.Sent(), std::vector<std::string>{"A2P_FSTRIP_SET:QQTA:QQTA_APP:AFR1:QTA:5:35000:180:250:4521"});
    EXPECT_EQ(log_.Text(), "Flight strip assigned to pilot AFR1");
    // The last piece is the callsign, bold and green.
    EXPECT_EQ(log_.pieces.back(), (testsupport::RecordingLog::Piece{true, logcolour::kGreen, "AFR1"}));
    // The row shows the new strip straight after the assign.
    EXPECT_EQ(StripRows()[0].text, "AFR1\tIFR / QQTA >>> QQTB\tQTA\tFL350\t5\xB0\t180..250 Kts\tSq 4521..2000");

    // The pilot's next report, copied in and stored back by his way's
    // thread, keeps the strip.
    EXPECT_EQ(way.Run("P2A:AFR1:34000:0:450:90:0.0:0.0:0:0:0:0"), 0);
    EXPECT_EQ(g_peerTable[4].altitude, 34000);
    EXPECT_EQ(g_peerTable[4].flightStrip.assigned, 1);
    EXPECT_EQ(g_peerTable[4].flightStrip.altitude, 35000);
}

TEST_F(FlightStripTest, AStripThatCouldNotBeSentIsSaidSo) {
    // On a way that is down the strip is still stored, 50 read as 5000, but nothing is sent and a
    // second line in red tells why.
    RecordingWay& way = Pilot(4, "AFR1", false);
    EXPECT_EQ(logic_.OnAssign("AFR1", {"QTA", "90", "50", "", "", ""}), FlightStripLogic::Result::NotSent);
    EXPECT_EQ(g_peerTable[4].flightStrip.altitude, 5000);
    EXPECT_TRUE(way.Sent().empty());
    EXPECT_EQ(log_.Text(), "Flight strip assigned to pilot AFR1\nIt could not be sent to the pilot: his connection is down.");
    EXPECT_EQ(log_.pieces.back().colour, logcolour::kRed);
}

TEST_F(FlightStripTest, AssignRefusals) {
    RecordingWay& away = Pilot(4, "AFR1");
    // AFR1 is taken off our frequency; AFR2 stays on it.
    g_peerTable[4].onOurFrequency = 0;
    RecordingWay& tuned = Pilot(5, "AFR2");

    EXPECT_EQ(logic_.OnAssign("AFR1", {"QTA", "90", "50", "", "", ""}), FlightStripLogic::Result::NotOnFrequency);
    EXPECT_EQ(log_.Text(),
              "You can not assign a STRIP to this pilot because he is not using your frequency 122.800 Mhz.");
    // Every piece of the refusal is red, and the second is also bold.
    for (const auto& piece : log_.pieces)
        EXPECT_EQ(piece.colour, logcolour::kRed);
    EXPECT_TRUE(log_.pieces[1].bold);
    EXPECT_EQ(g_peerTable[4].flightStrip.assigned, 0);

    // These entries are refused as incomplete and AFR2's strip stays unassigned.
    EXPECT_EQ(logic_.OnAssign("AFR2", {"QTA", "90", "", "180", "", ""}), FlightStripLogic::Result::Incomplete);
    EXPECT_EQ(log_.Text(), "Flight strip incomplete.");
    EXPECT_EQ(g_peerTable[5].flightStrip.assigned, 0);

    // Both an empty callsign and one that matches no pilot are refused, in yellow.
    for (const char* nobody : {"", "AFR9"}) {
        EXPECT_EQ(logic_.OnAssign(nobody, {"QTA", "90", "50", "", "", ""}), FlightStripLogic::Result::NoPilot);
        EXPECT_EQ(log_.Text(), "Select a Pilot in the list above, before assigning a STRIP ...");
        EXPECT_EQ(log_.pieces.back().colour, logcolour::kYellow);
    }
    // None of the refusals sent anything on either way.
    EXPECT_TRUE(away.Sent().empty());
    EXPECT_TRUE(tuned.Sent().empty());
}

TEST_F(FlightStripTest, ClearTakesBackAnAssignedStripOnly) {
    RecordingWay& way = Pilot(4, "AFR1");
    // cleared counts log clears; kept to show that the refused Clear leaves the log as it was.
    const int cleared = log_.cleared;
    EXPECT_EQ(logic_.OnClear("AFR1"), FlightStripLogic::Result::NotAssigned);
    EXPECT_EQ(log_.cleared, cleared);
    EXPECT_TRUE(way.Sent().empty());

    // Marking the strip assigned is all Clear needs before it sends.
    g_peerTable[4].flightStrip.assigned = 1;
    EXPECT_EQ(logic_.OnClear("AFR1"), FlightStripLogic::Result::Sent);
    EXPECT_EQ(g_peerTable[4].flightStrip.assigned, 0);
    EXPECT_EQ(way.Sent(), std::vector<std::string>{"A2P_FSTRIP_CLR:QQTA:AFR1"});
    EXPECT_EQ(log_.Text(), "Flight strip of pilot AFR1 has been cleared.");

    EXPECT_EQ(logic_.OnClear("AFR9"), FlightStripLogic::Result::NoPilot);
    EXPECT_EQ(log_.Text(), "Select a Pilot in the list above, before clearing a STRIP ...");
}

// AFR12 sits in an earlier slot and starts with AFR1; the double-click must match AFR1 exactly,
// and the 9000 on AFR12's strip tells the two apart.
TEST_F(FlightStripTest, ADoubleClickLoadsThePilotsStrip) {
    Pilot(2, "AFR12");
    Pilot(5, "AFR1");
    FlightStrip& s = g_peerTable[5].flightStrip;
    CopyField(s.waypoint, "QTA");
    s.altitude = 35000;
    g_peerTable[2].flightStrip.altitude = 9000;

    const std::optional<StripEntries> entries = logic_.OnListDblclk("AFR1");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->waypoint, "QTA");
    EXPECT_EQ(entries->altitude, "35000") << "AFR1's strip, not AFR12's";
    EXPECT_EQ(log_.Text(), "AFR1's Flight Strip.");
    // An unknown callsign returns no entries.
    EXPECT_FALSE(logic_.OnListDblclk("AFR9"));
}

}  // namespace
