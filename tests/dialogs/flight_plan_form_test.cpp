// The flight-plan amendment without a window: the checks at their
// boundaries and in their order, the cruise level rule, the "A2P_FP" line,
// and the pilot's way resolved when the plan is sent.
#include "dialogs/flight_plan_form.h"

#include "common/main_log.h"
#include "common/settings.h"
#include "net/zel_sok.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The main log as text, each piece with its style.
class LogCapture : public MainLogSink {
public:
    // One entry per Append or AppendLine call, each led by the style in force at that moment.
    std::vector<std::string> pieces;
    // The style applies to every piece added after it, up to the next SetStyle.
    void SetStyle(bool bold, uint32_t colour) override {
        bold_ = bold;
        colour_ = colour;
    }
    void Append(const char* text) override { Add(text); }
    void AppendLine(const char* text) override { Add(std::string("\n") + text); }

private:
    void Add(const std::string& text) {
        char style[32];
        // The prefix is "bold " when bold, then the colour as six upper-case hex digits and a
        // space: bold with 0x1010E6 gives "bold 1010E6 ".
        std::snprintf(style, sizeof style, "%s%06X ", bold_ ? "bold " : "", colour_);
        pieces.push_back(style + text);
    }
    bool bold_ = false;
    uint32_t colour_ = 0;
};

// The plan a pilot filed: every check passes.
FlightPlanEntries FiledPlan() {
    // The entries hold the controls' texts, so numbers are strings here and rules is the chosen
    // radio's letter.
    FlightPlanEntries e;
    e.rules = 'I';
    e.squawk = "4521";
    e.airspeed = "450";
    e.departure = "QQTA";
    e.proposedHours = "12";
    e.proposedMinutes = "0";
    e.actualHours = "12";
    e.actualMinutes = "5";
    e.cruiseLevel = "FL350";
    e.destination = "QQTB";
    e.enRouteHours = "1";
    e.enRouteMinutes = "30";
    e.fuelHours = "3";
    e.fuelMinutes = "0";
    e.alternate = "QQTC";
    e.remarks = "TEST FLIGHT";
    e.route = "ALBAN DCT QTA";
    return e;
}

class FlightPlanFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseTestPosition();
        SetMainLogSink(&log_);
    }
    void TearDown() override {
        SetMainLogSink(nullptr);
        // Clearing the table keeps slots filled by the way tests from reaching the next test.
        ClearPeerTable();
    }
    // The failure message of the entries, "" when they pass.
    static std::string Failure(const FlightPlanEntries& e) {
        // ValidateFlightPlan returns null when every check passes, else the full message; form and
        // squawk are filled as outputs and ignored here.
        FlightPlanForm form{};
        int32_t squawk = 0;
        const char* message = ValidateFlightPlan(e, form, squawk);
        return message ? message : "";
    }
    LogCapture log_;
};

// Builds the logged text of a failed check, e.g. "Please enter a route" becomes "Invalid flight
// plan : Please enter a route and try again.\r\n".
std::string Message(const char* what) { return std::string("Invalid flight plan : ") + what + " and try again.\r\n"; }

TEST_F(FlightPlanFormTest, ChecksAtTheirBoundaries) {
    using Entry = std::string FlightPlanEntries::*;
    // Each case starts from FiledPlan, which passes, and changes one entry through a pointer to
    // member, so only that entry's check can fail.
    const struct {
        Entry field;
        const char* value;
        const char* failure;  // null: passes
    } cases[] = {
        {&FlightPlanEntries::squawk, "7777", nullptr},
        {&FlightPlanEntries::squawk, "7778", "Please select a more realistic Squawk"},
        {&FlightPlanEntries::squawk, "", nullptr},  // reads as 0
        {&FlightPlanEntries::squawk, "0899", nullptr},  // a decimal value: 8 and 9 are no fault
        {&FlightPlanEntries::squawk, "99999999999", "Please select a more realistic Squawk"},
        {&FlightPlanEntries::airspeed, "2000", nullptr},
        {&FlightPlanEntries::airspeed, "2001", "Please select a more realistic cruise speed"},
        {&FlightPlanEntries::airspeed, "", nullptr},
        {&FlightPlanEntries::departure, "", "Please enter a departure point"},
        {&FlightPlanEntries::proposedHours, "23", nullptr},
        {&FlightPlanEntries::proposedHours, "24", "Please select a more realistic proposed hour of departure"},
        {&FlightPlanEntries::proposedMinutes, "59", nullptr},
        {&FlightPlanEntries::proposedMinutes, "60", "Please select a more realistic proposed minutes of departure"},
        {&FlightPlanEntries::actualHours, "24", "Please select a more realistic actual hour of departure"},
        {&FlightPlanEntries::actualMinutes, "60", "Please select a more realistic actual minutes of departure"},
        {&FlightPlanEntries::cruiseLevel, "FL350", nullptr},
        {&FlightPlanEntries::cruiseLevel, "A045", nullptr},
        {&FlightPlanEntries::cruiseLevel, "FL", nullptr},
        {&FlightPlanEntries::cruiseLevel, "fl350", nullptr},  // the edit is upper-case
        {&FlightPlanEntries::cruiseLevel, "F", "Please enter a correct cruise altitude/flight level"},
        {&FlightPlanEntries::cruiseLevel, "FL35A", "Please enter a correct cruise altitude/flight level"},
        {&FlightPlanEntries::cruiseLevel, "", "Please enter a correct cruise altitude/flight level"},
        {&FlightPlanEntries::destination, "", "Please enter a destination airport"},
        {&FlightPlanEntries::enRouteHours, "23", nullptr},
        {&FlightPlanEntries::enRouteHours, "24", "Please select a more realistic hour enroute"},
        {&FlightPlanEntries::enRouteMinutes, "60", "Please select a more realistic minutes enroute"},
        {&FlightPlanEntries::fuelHours, "24", "Please select a more realistic hour fuel"},
        {&FlightPlanEntries::fuelMinutes, "59", nullptr},
        {&FlightPlanEntries::fuelMinutes, "60", "Please select a more realistic minutes fuel"},
        {&FlightPlanEntries::alternate, "", nullptr},
        {&FlightPlanEntries::remarks, "", nullptr},
        {&FlightPlanEntries::route, "", "Please enter a route"},  // IFR
    };
    // The squawk 99999999999 fails because a number past the unsigned 32-bit range reads as
    // 4294967295, far above 7777; an empty squawk or airspeed reads as 0, which passes.
    for (const auto& c : cases) {
        // The trace names the value and the expected outcome, so a failing row of the table can be
        // told apart.
        SCOPED_TRACE(std::string(c.value) + " " + (c.failure ? c.failure : "passes"));
        FlightPlanEntries e = FiledPlan();
        // Writes the case's value into the chosen entry of this copy.
        e.*c.field = c.value;
        EXPECT_EQ(Failure(e), c.failure ? Message(c.failure) : "");
    }
}

// Rules 0 is reported before any other check; with the route cleared, I, D and S each fail on it,
// and only V passes with no route.
TEST_F(FlightPlanFormTest, RulesMustBeChosenAndOnlyVfrFliesWithoutARoute) {
    FlightPlanEntries e = FiledPlan();
    e.rules = 0;
    EXPECT_EQ(Failure(e), Message("Please select IFR, VFR, DVFR or SVFR"));
    e.route.clear();
    for (char rules : {'I', 'D', 'S'}) {
        e.rules = rules;
        EXPECT_EQ(Failure(e), Message("Please enter a route")) << rules;
    }
    e.rules = 'V';
    EXPECT_EQ(Failure(e), "");
}

// Four entries fail at once; the cruise speed message wins because its check comes before the
// cruise level, fuel minutes and route checks.
TEST_F(FlightPlanFormTest, TheFirstFailedCheckInTableOrderIsReported) {
    FlightPlanEntries e = FiledPlan();
    e.route.clear();
    e.fuelMinutes = "60";
    e.cruiseLevel = "F";
    e.airspeed = "2001";
    EXPECT_EQ(Failure(e), Message("Please select a more realistic cruise speed"));
}

// Each text is checked alone: both single characters tried, F and 1, fail while "FL" and "99"
// pass; an unknown first letter, as in X350, or a letter after the digits, as in FL35A, fails.
TEST_F(FlightPlanFormTest, CruiseLevelRule) {
    for (const char* good : {"FL350", "35000", "A045", "S1100", "FL", "F0", "0L", "99"})
        EXPECT_TRUE(IsValidCruiseLevel(good)) << good;
    for (const char* bad : {"", "F", "FL35A", "X350", "FX35", "AL3L", "1"})
        EXPECT_FALSE(IsValidCruiseLevel(bad)) << bad;
}

// Leading spaces are skipped, reading stops at the first non-digit so "12ab" is 12, texts with no
// leading digit and "-5" read 0, and values past 4294967295 are held there instead of wrapping.
TEST_F(FlightPlanFormTest, NumbersReadAsTheDialogReadsThem) {
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {{"", 0}, {"abc", 0}, {"  42", 42}, {"12ab", 12}, {"0007", 7},
                 {"4294967295", 4294967295u}, {"4294967296", 4294967295u}, {"-5", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadDialogNumber(c.text), c.value) << c.text;
}

TEST_F(FlightPlanFormTest, TheAmendedPlanLine) {
    // No record is set on this amendment, yet SendFlightPlan still builds the line from the
    // entries.
    FlightPlanAmendment amendment;
    FlightPlanEntries e = FiledPlan();
    e.alternate.clear();
    e.remarks = "Rwy 27: ILS\nthen visual";
    e.route = "alban dct qta";
    ASSERT_TRUE(amendment.SendFlightPlan(e));
    // Traced: the empty alternate becomes NONE; remarks and route are upper-cased; the colon in
    // the remarks, the line's field separator, becomes ";" and the newline "%&"; times are two
    // digits each, 12:05 from 12 and 5.
    EXPECT_STREQ(amendment.Line(),
                 "A2P_FP:QQTA_APP:I:450:QQTA:12:00:12:05:FL350:QQTB:01:30:03:00:NONE:"
                 "RWY 27; ILS%&THEN VISUAL:ALBAN DCT QTA:4521");
    // Sending also stores the squawk it read into the amendment's record.
    EXPECT_EQ(amendment.Record().squawk, 4521);
    EXPECT_TRUE(log_.pieces.empty());
}

TEST_F(FlightPlanFormTest, VfrWithoutRouteSendsAnEmptyRouteAndEmptyNumbersAsZero) {
    FlightPlanAmendment amendment;
    FlightPlanEntries e = FiledPlan();
    e.rules = 'V';
    e.route.clear();
    e.squawk.clear();
    e.airspeed.clear();
    // VFR with no route gives an empty route field between two colons, and the empty squawk and
    // airspeed go out as 0.
    ASSERT_TRUE(amendment.SendFlightPlan(e));
    EXPECT_STREQ(amendment.Line(),
                 "A2P_FP:QQTA_APP:V:0:QQTA:12:00:12:05:FL350:QQTB:01:30:03:00:QQTC:TEST FLIGHT::0");
}

TEST_F(FlightPlanFormTest, TextsAreCutToTheirLimits) {
    FlightPlanAmendment amendment;
    FlightPlanEntries e = FiledPlan();
    // Traced: departure QQTAXX keeps four characters, QQTA, and the cruise level keeps five.
    e.departure = "QQTAXX";
    e.cruiseLevel = "FL3501";  // cut to FL350
    e.route = std::string(1500, 'R');
    ASSERT_TRUE(amendment.SendFlightPlan(e));
    const std::string line = amendment.Line();
    EXPECT_NE(line.find(":QQTA:12:00:"), std::string::npos) << line;
    EXPECT_NE(line.find(":FL350:"), std::string::npos) << line;
    // Of the 1500 R's exactly 1021 reach the line: a run of 1021 is present and a run of 1022 is
    // not.
    EXPECT_NE(line.find(":" + std::string(1021, 'R') + ":"), std::string::npos);
    EXPECT_EQ(line.find(std::string(1022, 'R')), std::string::npos);
}

TEST_F(FlightPlanFormTest, AFailedCheckIsLoggedInBoldRedAndNothingIsBuilt) {
    FlightPlanAmendment amendment;
    FlightPlanEntries e = FiledPlan();
    e.squawk = "7778";
    // OnOK runs the checks first; the failed squawk leaves the line empty and logs one piece in
    // bold colour 1010E6.
    EXPECT_FALSE(amendment.OnOK(e));
    EXPECT_STREQ(amendment.Line(), "");
    EXPECT_EQ(log_.pieces, std::vector<std::string>{"bold 1010E6 " + Message("Please select a more realistic Squawk")});
}

TEST_F(FlightPlanFormTest, TheControlsShowTheRecordsPlan) {
    // Value-initialised, so every field not set below is 0 or empty.
    PeerRecord record{};
    record.squawk = 1200;
    FlightPlan& p = record.flightPlan;
    p.flightRules = 'D';
    p.trueAirspeed = 120;
    CopyField(p.departure, "QQTA");
    p.proposedDepHours = 9;
    p.fuelMinutes = -1;  // shown as the unsigned number; it then fails its check
    CopyField(p.cruiseLevel, "A045");
    CopyField(p.route, "LINE1\r\nLINE2");
    // EntriesFromRecord writes numbers as decimal text and turns the route's CRLF into LF.
    const FlightPlanEntries e = EntriesFromRecord(record);
    EXPECT_EQ(e.rules, 'D');
    EXPECT_EQ(e.squawk, "1200");
    EXPECT_EQ(e.airspeed, "120");
    EXPECT_EQ(e.departure, "QQTA");
    EXPECT_EQ(e.proposedHours, "9");
    EXPECT_EQ(e.fuelMinutes, "4294967295");
    EXPECT_EQ(e.cruiseLevel, "A045");
    EXPECT_EQ(e.route, "LINE1\nLINE2");
    p.flightRules = 'X';
    EXPECT_EQ(EntriesFromRecord(record).rules, 0);  // the radios stay as they are
}

// ---------------------------------------------------------------- the pilot's way

class RecordingWay : public CZelSok {
public:
    // Built connected on slot way; SetConnected flips the flag the sending code reads.
    explicit RecordingWay(int way) : CZelSok(&g_peerTable[way], way) { SetConnected(true); }
    void SetConnected(bool on) { m_bConnected.store(on ? 1 : 0); }
};

TEST_F(FlightPlanFormTest, ThePlanGoesOnlyToAWayThatStillHoldsThePilot) {
    RecordingWay way(4);
    RecordingWay other(9);
    // Zeroes the slot before filling it, so flightRules is 0 and the pilot has no plan until one
    // is set.
    auto pilotOn = [](int slot, CZelSok* connection, const char* callsign) {
        PeerRecord& r = g_peerTable[slot];
        std::memset(&r, 0, sizeof r);
        r.kind = 'P';
        r.connection = connection;
        CopyField(r.callsign, callsign);
        CopyField(r.firstName, "Test");
        CopyField(r.lastName, "Pilot");
    };
    pilotOn(4, &way, "QAL101");
    // FindPilotForFlightPlan fills this copy; the amendment keeps it, and QueueToPilot later
    // checks it against the table as it is then.
    PeerRecord copy;
    // With rules still 0 the pilot is found but reported as having no plan.
    ASSERT_EQ(FindPilotForFlightPlan("QAL", copy), PilotForPlan::NoFlightPlan);
    g_peerTable[4].flightPlan.flightRules = 'I';
    ASSERT_EQ(FindPilotForFlightPlan("QAL", copy), PilotForPlan::Found);
    EXPECT_EQ(FindPilotForFlightPlan("BAW", copy), PilotForPlan::NoPilot);
    // The way resolves to the slot the copy came from, 4.
    EXPECT_EQ(FindWayOfPilot(copy), 4);

    FlightPlanAmendment amendment;
    amendment.SetRecord(copy);
    EXPECT_EQ(amendment.Caption(), "Amend a Flight Plan for pilot Test Pilot");
    ASSERT_TRUE(amendment.SendFlightPlan(FiledPlan()));
    // Queued while slot 4 still holds the same connection, callsign and live link, so nothing is
    // logged.
    EXPECT_TRUE(amendment.QueueToPilot());
    EXPECT_TRUE(log_.pieces.empty());

    // Each change breaks one thing the send relies on; the last one shows that the same callsign
    // in another slot, on another connection, is not taken as this pilot.
    const struct {
        const char* name;
        std::function<void()> change;
    } gone[] = {
        {"the way is down", [&] { way.SetConnected(false); }},
        {"the slot holds another connection", [&] { pilotOn(4, &other, "QAL101"); }},
        {"the slot holds another pilot", [&] { pilotOn(4, &way, "QAL202"); }},
        {"the slot is empty", [&] { std::memset(&g_peerTable[4], 0, sizeof g_peerTable[4]); }},
        {"the pilot moved to another slot", [&] { pilotOn(4, nullptr, ""), pilotOn(9, &other, "QAL101"); }},
    };
    for (const auto& g : gone) {
        SCOPED_TRACE(g.name);
        // Restores the working state first, so each round differs from it by its one change only.
        way.SetConnected(true);
        pilotOn(4, &way, "QAL101");
        g.change();
        // Cleared after the change, so only QueueToPilot's output is compared.
        log_.pieces.clear();
        EXPECT_FALSE(amendment.QueueToPilot());
        EXPECT_EQ(log_.pieces, std::vector<std::string>{
                                   "bold 1010E6 \nFlight plan for QAL101 not sent: the pilot is no longer connected."});
    }
}

}  // namespace
