// The descent view's rules without a picture: landing ratings, the plot
// decisions at the range and threshold limits, geometry and magnification,
// symbols, labels, the runway list and the rating written into the peer
// table.
#include "radar/descent_profile.h"

#include "common/peer_record.h"
#include "radar/main_graph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- ratings

struct RatingCase {
    int reported;  // feet per minute x 1000, as the pilot's client sends it
    const char* text;
};

// Google Test calls this when a case fails, so the failure shows the reported rate instead of the
// struct's raw bytes.
void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.reported; }

class LandingRating : public ::testing::TestWithParam<RatingCase> {};

TEST_P(LandingRating, ByTheVerticalSpeedInFeetPerMinute) {
    // STREQ compares the characters, so the function may return any string that holds the same
    // text.
    EXPECT_STREQ(LandingRatingFor(GetParam().reported), GetParam().text);
}

// Each band is checked at both of its ends. -299999 is -299.999 ft/min, which truncates to -299
// and is still normal. -300000 is exactly -300 and is the first hard landing. Positive rates rate
// as a kiss.
INSTANTIATE_TEST_SUITE_P(Boundaries, LandingRating,
                         ::testing::Values(RatingCase{500000, "KISS LANDING"}, RatingCase{0, "KISS LANDING"},
                                           RatingCase{-120000, "KISS LANDING"},
                                           // -149.999 ft/min is -149 (toward zero).
                                           RatingCase{-149999, "KISS LANDING"},
                                           RatingCase{-150000, "NORMAL LANDING"},
                                           RatingCase{-299999, "NORMAL LANDING"},
                                           RatingCase{-300000, "HARD LANDING !"},
                                           RatingCase{-399999, "HARD LANDING !"}, RatingCase{-400000, "CRASH !!!"},
                                           RatingCase{-499999, "CRASH !!!"}, RatingCase{-500000, "DESTROYED !!!"},
                                           RatingCase{-2000000, "DESTROYED !!!"}));

// ---------------------------------------------------------------- plot decisions

struct PlanCase {
    const char* name;
    // The on-ground flag that the block kept from the pilot's previous report.
    int blockOnGround;
    // Distance to the reference in metres. It is unsigned, so it can never go below zero.
    uint32_t metres;
    // The on-ground flag of the report being planned.
    int onGround;
    DescentPlotStep step;
    // Whether the plan should rate the landing. The table expects this only on the report that
    // first touches down.
    bool rate;
};

// Prints the row's name, so a failure says which row it was.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class PlotPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlotPlan, RangeAndThreshold) {
    const PlanCase& c = GetParam();
    // Value-initialised, so every field except onGround starts at zero.
    DescentPlotBlock block{};
    block.onGround = c.blockOnGround;
    // The Magnification test shows that this geometry gives a 540-pixel profile starting at (60,
    // 270).
    const DescentGeometry g{600, 300, 1.0};
    // 2045 and 45 are the aircraft's altitude and the airport's altitude in feet. The placement
    // test below plots 3045 against 45 at 3000 ft.
    const DescentPlotPlan plan = PlanDescentPlot(block, c.metres, c.onGround, 2045, 45, g);
    EXPECT_EQ(plan.step, c.step);
    EXPECT_EQ(plan.rate, c.rate);
}

// Airborne, the 16 NM range is the limit. On the ground, the first report within 100 m plots and
// rates the landing. Later ones plot without rating, so a landing is rated once, and beyond 100 m
// the block is forgotten. Airborne again after the ground, the block is forgotten at 150 m but
// plotted at 50 m. The lambda makes each row's name its test name, so names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PlotPlan,
    ::testing::Values(
        // 16.0 NM is 29,632 m: plotted; 16.1 NM (29,817 m) and one metre
        // beyond 16.0 are not.
        PlanCase{"airborne_at_16_0_nm", 0, 29632, 0, DescentPlotStep::Plot, false},
        PlanCase{"airborne_just_beyond_16_nm", 0, 29633, 0, DescentPlotStep::Keep, false},
        PlanCase{"airborne_at_16_1_nm", 0, 29817, 0, DescentPlotStep::Keep, false},
        PlanCase{"touch_down_at_100_m", 0, 100, 1, DescentPlotStep::Plot, true},
        PlanCase{"rolling_on_after_touch_down", 1, 40, 1, DescentPlotStep::Plot, false},
        PlanCase{"on_the_ground_at_101_m", 0, 101, 1, DescentPlotStep::Forget, false},
        PlanCase{"taxiing_away", 1, 2000, 1, DescentPlotStep::Forget, false},
        PlanCase{"airborne_again_away_from_the_threshold", 1, 150, 0, DescentPlotStep::Forget, false},
        PlanCase{"airborne_again_over_the_threshold", 1, 50, 0, DescentPlotStep::Plot, false}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(PlotPlanPlace, SixteenMilesIsTheRightEdgeAndHeightIsAboveTheAirport) {
    const DescentGeometry g{600, 300, 1.0};
    // A default block, airborne, exactly at the 16 NM limit.
    const DescentPlotPlan plan = PlanDescentPlot(DescentPlotBlock{}, 29632, 0, 3045, 45, g);
    // At 16 NM, x equals the profile width, 540.
    EXPECT_EQ(plan.x, g.ProfileWidth());
    // The height used is the altitude less the airport's: 3045 - 45 = 3000 ft.
    EXPECT_EQ(plan.y, g.HeightY(3000));
    EXPECT_EQ(plan.y, -17);  // 3000 x 540 / (16 x 6076.04) = 16.66
}

// ---------------------------------------------------------------- geometry

struct MagnificationCase {
    // Scales the approach path's angle and the height axis. Width and origin stay fixed, as every
    // row checks.
    double magnification;
    int glideEndY;   // tan(m x 3 degrees) x -540, truncated
    int y1000;       // 1,000 ft above the airport
};

void PrintTo(const MagnificationCase& c, std::ostream* os) { *os << "x" << c.magnification; }

class Magnification : public ::testing::TestWithParam<MagnificationCase> {};

TEST_P(Magnification, SteepensTheApproachPathAndStretchesHeights) {
    const MagnificationCase& c = GetParam();
    const DescentGeometry g{600, 300, c.magnification};
    EXPECT_EQ(g.ProfileWidth(), 540);
    EXPECT_EQ(g.Origin(), QPoint(60, 270));
    // At x2, tan(6 degrees) x -540 = -56.75, which truncates toward zero to -56. At x4, tan(12
    // degrees) gives -114.78, so -114.
    EXPECT_EQ(g.GlidePathEndY(), c.glideEndY);
    // Heights round rather than truncate. 1000 x 540 / (16 x 6076.04) = 5.55 px gives -6 at x1.
    // Twice that, 11.11, gives -11 at x2.
    EXPECT_EQ(g.HeightY(1000), c.y1000);
}

INSTANTIATE_TEST_SUITE_P(Table, Magnification,
                         ::testing::Values(MagnificationCase{1.0, -28, -6}, MagnificationCase{2.0, -56, -11},
                                           MagnificationCase{4.0, -114, -22}));

// Distances map 16 NM onto the 540-pixel width. A half goes up (337.5 to 338) and a quarter goes
// down (506.25 to 506).
TEST(DescentGeometryMarks, TenAndFifteenMilesRoundHalvesAway) {
    const DescentGeometry g{600, 300, 1.0};
    EXPECT_EQ(g.DistanceX(10.0), 338);  // 337.5
    EXPECT_EQ(g.DistanceX(15.0), 506);  // 506.25
    // 16 NM lands exactly on the profile width, as in the plot plan.
    EXPECT_EQ(g.DistanceX(16.0), 540);
}

// ---------------------------------------------------------------- symbols and labels

struct SymbolCase {
    const char* description;
    // Categories "H" and "M" choose the larger "h" symbol, except for the helicopter descriptions.
    const char* category;
    // At x2 the sizes are as at x1. At x4 heights double and the label offset grows from 15 to 25.
    double magnification;
    const char* glyph;
    int height;
    int labelOffset;
};

// Several rows share a description, so all three inputs name the case.
void PrintTo(const SymbolCase& c, std::ostream* os) {
    *os << c.description << "/" << c.category << " x" << c.magnification;
}

class SymbolChoice : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(SymbolChoice, ByDescriptionAndWake) {
    const SymbolCase& c = GetParam();
    // "H1T" and "H2T" get "o" at 18 whatever the category. Category "H" or "M" gets "h" at 36.
    // Category "L", or empty strings, gets "j" at 18.
    const DescentSymbol s = DescentSymbolFor(c.description, c.category, c.magnification);
    EXPECT_STREQ(s.glyph, c.glyph);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.labelOffset, c.labelOffset);
}

INSTANTIATE_TEST_SUITE_P(Table, SymbolChoice,
                         ::testing::Values(SymbolCase{"H1T", "L", 1.0, "o", 18, 15},
                                           SymbolCase{"H2T", "M", 1.0, "o", 18, 15},  // a helicopter first
                                           SymbolCase{"L2J", "L", 1.0, "h", 36, 15},
                                           SymbolCase{"L1P", "H", 1.0, "h", 36, 15},
                                           SymbolCase{"L1P", "M", 1.0, "h", 36, 15},
                                           SymbolCase{"L1P", "L", 1.0, "j", 18, 15},
                                           SymbolCase{"", "", 1.0, "j", 18, 15},
                                           SymbolCase{"L1P", "L", 2.0, "j", 18, 15},
                                           SymbolCase{"L1P", "L", 4.0, "j", 36, 25},
                                           SymbolCase{"L2J", "M", 4.0, "h", 72, 25}));

// Parts run callsign, altitude with height above the airport in brackets, speed, then vertical
// speed (given x1000). The rating is appended straight after the last part.
TEST(DescentLabel, RatingFollowsTheSpeedsWithoutASpace) {
    char label[1024];
    // -700000 is -700 ft/min, and 2045 - 45 gives the 2000 in brackets.
    FormatDescentLabel(label, sizeof label, "QAL101", 2045, 45, 140, -700000, "");
    EXPECT_STREQ(label, "QAL101 / 2045 (2000) ft / 140 Kts / -700 ft/mn");
    FormatDescentLabel(label, sizeof label, "QAL101", 45, 45, 120, -120000, "KISS LANDING");
    EXPECT_STREQ(label, "QAL101 / 45 (0) ft / 120 Kts / -120 ft/mnKISS LANDING");
    // Under 1 ft/min there is no vertical-speed part.
    FormatDescentLabel(label, sizeof label, "QAL101", 45, 45, 0, -999, "KISS LANDING");
    EXPECT_STREQ(label, "QAL101 / 45 (0) ft / 0 KtsKISS LANDING");
    FormatDescentLabel(label, sizeof label, "QAL101", 2000, 45, 150, 650000, "");
    // A climb gets a plus sign, and 2000 - 45 = 1955.
    EXPECT_STREQ(label, "QAL101 / 2000 (1955) ft / 150 Kts / +650 ft/mn");
}

// ---------------------------------------------------------------- runways

RunwayRecord Runway(const char* airport, const char* end1, const char* end2, int altitude, int known, double lat1,
                    double lat2) {
    // Value-initialised, so every field this helper does not set is zero.
    RunwayRecord r{};
    // snprintf cuts the name to the field's size and always ends it with a zero byte.
    std::snprintf(r.m_szAirport, sizeof r.m_szAirport, "%s", airport);
    std::snprintf(r.m_szEnd1, sizeof r.m_szEnd1, "%s", end1);
    std::snprintf(r.m_szEnd2, sizeof r.m_szEnd2, "%s", end2);
    r.m_nAltitudeFt = altitude;
    r.m_bAltitudeKnown = known;
    r.m_dLat1 = lat1;
    // End 1 is always at longitude -30.0 and end 2 at -29.9. The runway-end test reads these back.
    r.m_dLon1 = -30.0;
    r.m_dLat2 = lat2;
    r.m_dLon2 = -29.9;
    return r;
}

TEST(RunwayList, OnlyRunwaysOfAirportsWithAKnownAltitude) {
    auto owned = std::make_unique<CMainGraph>(&g_pSecondGraph);  // too big for the stack
    CMainGraph& radar = *owned;
    // Room for the three runways appended below.
    ASSERT_TRUE(radar.m_tables.runway.Allocate(3));
    radar.m_tables.runway.state = 3;
    *radar.m_tables.runway.Append() = Runway("QQTA", "09", "27", 45, 1, 44.0, 44.0);
    *radar.m_tables.runway.Append() = Runway("QQTX", "18", "36", 0, 0, 44.1, 44.2);
    *radar.m_tables.runway.Append() = Runway("QQTA", "04", "22", 45, 1, 43.99, 44.01);
    // Only runways with a known altitude are copied, so QQTX, whose flag is 0, is dropped.
    const std::vector<RunwayRecord> runways = CopyKnownRunways(radar);
    ASSERT_EQ(runways.size(), 2u);
    // Each runway gives two rows in table order, end 1 and then end 2, with a tab between airport
    // and end.
    EXPECT_EQ(RunwayChoiceRows(runways),
              (std::vector<std::string>{"QQTA\t09", "QQTA\t27", "QQTA\t04", "QQTA\t22"}));
}

TEST(RunwayList, RowsGiveTheAirportAndTheEnd) {
    std::string airport, end;
    ASSERT_TRUE(ParseRunwayChoice("QQTA\t27", &airport, &end));
    EXPECT_EQ(airport, "QQTA");
    EXPECT_EQ(end, "27");
    // Overlong parts are shortened, the airport to four characters and the end to three. Text
    // after a second tab is ignored.
    ASSERT_TRUE(ParseRunwayChoice("QQTAXX\t27LX\tmore", &airport, &end));
    EXPECT_EQ(airport, "QQTA");
    EXPECT_EQ(end, "27L");
    // A row without a tab, or with an empty airport or end, is refused.
    for (const char* bad : {"QQTA", "\t27", "QQTA\t", ""})
        EXPECT_FALSE(ParseRunwayChoice(bad, &airport, &end)) << bad;
    EXPECT_FALSE(ParseRunwayChoice(nullptr, &airport, &end));
}

TEST(RunwayList, TheChosenEndIsTheReference) {
    // Both runways carry ends 09 and 27. The second has them swapped, at other coordinates and
    // altitude, so the result shows which runway wins.
    const std::vector<RunwayRecord> runways = {Runway("QQTA", "09", "27", 45, 1, 44.0, 44.5),
                                               Runway("QQTA", "27", "09", 99, 1, 45.0, 45.5)};
    DescentReference ref;
    ASSERT_TRUE(FindRunwayEnd(runways, "QQTA", "27", &ref));
    // The first runway that has the end, here as its end 2.
    EXPECT_STREQ(ref.end, "27");
    EXPECT_STREQ(ref.airport, "QQTA");
    // This is end 2 of the first runway: its second latitude 44.5, and its own altitude 45 rather
    // than the second runway's 99.
    EXPECT_DOUBLE_EQ(ref.lat, 44.5);
    EXPECT_DOUBLE_EQ(ref.lon, -29.9);
    EXPECT_EQ(ref.altitudeFt, 45);
    ASSERT_TRUE(FindRunwayEnd(runways, "QQTA", "09", &ref));
    // End 1 of the same first runway.
    EXPECT_DOUBLE_EQ(ref.lat, 44.0);
    // Exact and case-sensitive; no match leaves the reference as it was.
    EXPECT_FALSE(FindRunwayEnd(runways, "qqta", "27", &ref));
    EXPECT_FALSE(FindRunwayEnd(runways, "QQTA", "04", &ref));
    EXPECT_DOUBLE_EQ(ref.lat, 44.0);
}

// ---------------------------------------------------------------- the rating in the peer table

class StoredRating : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from an empty table, so only slot 7 holds a peer.
        ClearPeerTable();
        PeerRecord& r = g_peerTable[7];
        r.kind = 'P';
        CopyField(r.callsign, "QAL101");
    }
    // Clears the global table again, so this pilot does not reach later tests.
    void TearDown() override { ClearPeerTable(); }
};

TEST_F(StoredRating, WrittenOnlyWhileTheSlotHoldsThatPilot) {
    // The rating is written only while slot 7 holds a 'P' record with this callsign.
    EXPECT_TRUE(StoreLandingRating(7, "QAL101", "HARD LANDING !"));
    EXPECT_STREQ(g_peerTable[7].landingRating, "HARD LANDING !");
    // The slot went to another pilot, or to a controller, meanwhile.
    EXPECT_FALSE(StoreLandingRating(7, "QAL202", "CRASH !!!"));
    g_peerTable[7].kind = 'A';
    EXPECT_FALSE(StoreLandingRating(7, "QAL101", "CRASH !!!"));
    // Neither refused call changed the stored rating.
    EXPECT_STREQ(g_peerTable[7].landingRating, "HARD LANDING !");
    // Slots 150 and -1 are refused as well.
    EXPECT_FALSE(StoreLandingRating(150, "QAL101", "CRASH !!!"));
    EXPECT_FALSE(StoreLandingRating(-1, "QAL101", "CRASH !!!"));
}

}  // namespace
