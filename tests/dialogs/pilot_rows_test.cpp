// The pilots list's rows: which pilots it shows, the time en route, the
// simulator and rank names, and the five cells of a row.
#include "dialogs/pilot_rows.h"

#include <gtest/gtest.h>

#include "dialogs/test_pilots.h"

#include <memory>

namespace {

// Each case is checked as whole minutes of metres over knots, with 1852 m to the nautical mile.
// 222240 m is 120 NM, and at 240 kt that takes 0.5 h, which shows as 00:30. In the last case,
// 4000000000 m is about 2159827.21 NM; at 1 kt that is 2159827 h plus 0.21 h, which is 12.8 min,
// truncated to 12. The hours field is therefore not held to two digits.
TEST(PilotRows, TimeEnRoute) {
    struct Case {
        // Unsigned 32-bit, so the four-billion-metre case fits, though that value times 60 would
        // not.
        uint32_t metres;
        int knots;
        const char* text;
    };
    const Case cases[] = {
        {222240, 240, "ETE : 00:30"},         // 120 NM at 240 kt, exactly
        {222239, 240, "ETE : 00:29"},         // a metre short: truncated
        {1852u * 450, 450, "ETE : 01:00"},    // 450 NM at 450 kt
        {1852u * 900, 300, "ETE : 03:00"},
        {0, 300, "ETE : 00:00"},
        {222240, 0, "ETE : --:--"},           // standing still: no division by zero
        {222240, -5, "ETE : --:--"},
        {4000000000u, 1, "ETE : 2159827:12"},   // far and slow: no overflow
    };
    // The streamed metres and knots name the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(EteText(c.metres, c.knots), c.text) << c.metres << " m at " << c.knots << " kt";
}

TEST(PilotRows, SimulatorRankAndRulesNames) {
    // Known codes map to their own names. 5999, 0 and -1 show that any other code falls back to
    // "FS8", which 2002 also yields.
    const std::pair<int, const char*> simulators[] = {
        {2002, "FS8"}, {2004, "FS9"}, {2006, "FSX"}, {9000, "XPlane9"}, {10500, "XPlane10"},
        {6000, "XPlane6"}, {5999, "FS8"}, {0, "FS8"}, {-1, "FS8"},
    };
    for (const auto& [code, name] : simulators)
        EXPECT_EQ(SimulatorName(code), name) << code;
    // Ranks 0 to 11 have names; anything outside that range, above or below, gives a single space.
    EXPECT_STREQ(PilotRankName(0), "OBS");
    EXPECT_STREQ(PilotRankName(3), "C");
    EXPECT_STREQ(PilotRankName(11), "ADM");
    EXPECT_STREQ(PilotRankName(12), " ");
    EXPECT_STREQ(PilotRankName(-1), " ");
    // An unknown letter such as 'X' reads as "VFR".
    const std::pair<char, const char*> rules[] = {{'V', "VFR"}, {'I', "IFR"}, {'D', "DVFR"}, {'S', "SVFR"},
                                                  {'X', "VFR"}};
    for (const auto& [letter, text] : rules)
        EXPECT_STREQ(FlightRulesText(letter), text) << letter;
}

// The peer table is emptied both before and after each test, so records placed by PutPilot never
// reach another test.
class PilotRowsTable : public ::testing::Test {
protected:
    void SetUp() override { ClearPeerTable(); }
    void TearDown() override { ClearPeerTable(); }
};

// Each cell holds three lines joined by CRLF.
TEST_F(PilotRowsTable, AnAirbornePilotsCells) {
    const PilotRowTexts row = BuildPilotRow(testsupport::PutPilot(4, "AFR1"));
    EXPECT_EQ(row.cells[0], "AFR1\r\n1234567\r\nB738");
    EXPECT_EQ(row.cells[1], "FL350  450 Kts\r\n35000 ft  448 Kts\r\nIFR SQ 2000+");
    EXPECT_EQ(row.cells[2], "QQTA \xBB QQTB\r\nETE : 00:16\r\nQQTC - N");
    EXPECT_EQ(row.cells[3], "DCT QTA UM730 REVMO\r\n\r\nrmk/first flight");
    EXPECT_EQ(row.cells[4], "[C] Jean Dupont\r\nSW 2.2.9 + FS9\r\nBoeing 737-800");
}

TEST_F(PilotRowsTable, APilotOnTheGroundWithHisTransponderOnStandby) {
    PeerRecord& r = testsupport::PutPilot(4, "AFR1");
    r.onGround = 1;
    r.groundSpeed = 0;
    r.transponderMode = 'S';
    r.flightPlan.flightRules = 'V';
    CopyField(r.flightPlan.alternate, "");
    CopyField(r.pilotField18, "");
    CopyField(r.flightPlan.cruiseLevel, "");
    // Line breaks in the route and remarks would add lines to the row.
    CopyField(r.flightPlan.route, "DCT\r\nQTA");
    CopyField(r.firstName, "Maximilian-Alexander");
    CopyField(r.lastName, "Oberhauser");
    const PilotRowTexts row = BuildPilotRow(r);
    EXPECT_EQ(row.cells[1], "FL??  450 Kts\r\nOnGround  0 Kts\r\nVFR SQ 2000-");
    EXPECT_EQ(row.cells[2], "QQTA \xBB QQTB\r\nETE : --:--\r\n  -  ");
    EXPECT_EQ(row.cells[3], "DCT  QTA\r\n\r\nrmk/first flight");
    EXPECT_EQ(row.cells[4], "[C] Maximilian-Alexander Obe\r\nSW 2.2.9 + FS9\r\nBoeing 737-800");
}

// A record is listed only when it has flight rules and is a pilot, since a controller with rules
// is left out. When the second argument is true, the record must also be on our frequency.
TEST_F(PilotRowsTable, WhichPilotsAreListed) {
    PeerRecord& tuned = testsupport::PutPilot(1, "AFR1");
    PeerRecord& elsewhere = testsupport::PutPilot(2, "AFR2");
    elsewhere.onOurFrequency = 0;
    PeerRecord& noPlan = testsupport::PutPilot(3, "AFR3");
    noPlan.flightPlan.flightRules = 0;
    PeerRecord& controller = testsupport::PutController(4, "QQTA_TWR", "118.700");
    controller.flightPlan.flightRules = 'I';
    // A default record, which is an unused slot, is never listed.
    const PeerRecord unused{};
    EXPECT_TRUE(IsListedPilot(tuned, false));
    EXPECT_TRUE(IsListedPilot(tuned, true));
    EXPECT_TRUE(IsListedPilot(elsewhere, false));
    EXPECT_FALSE(IsListedPilot(elsewhere, true));
    EXPECT_FALSE(IsListedPilot(noPlan, false));
    EXPECT_FALSE(IsListedPilot(controller, false));
    EXPECT_FALSE(IsListedPilot(unused, false));
}

}  // namespace
