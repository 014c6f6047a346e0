// The rules of the aircraft targets: level texts, data-block lines, symbol
// glyphs and colours, the collision test and the trail's curve.
#include "radar/targets.h"

#include "common/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

// The expected texts show the rule: below the transition altitude the altitude prints in feet, and
// at or above it a flight level snapped to the nearest multiple of five with halves going up. For
// example, 24740 gives FL245, while 24750 and 24760 give FL250. With both values 0 the altitude is
// at the transition, so it prints FL000.
TEST(TargetLevels, AltitudeText) {
    struct Case {
        int altitude, transition;
        const char* expected;
    };
    const Case cases[] = {
        {12340, 18000, "12340 ft"}, {24740, 18000, "FL245"}, {24760, 18000, "FL250"}, {24750, 18000, "FL250"},
        {35000, 18000, "FL350"},    {17999, 18000, "17999 ft"}, {18000, 18000, "FL180"}, {4800, 3000, "FL050"},
        {0, 0, "FL000"},
    };
    for (const Case& c : cases) {
        // Thirty-two bytes leave room for every expected text plus its terminator.
        char text[32];
        FormatAltitudeText(text, sizeof text, c.altitude, c.transition);
        EXPECT_STREQ(text, c.expected) << c.altitude;
    }
    // FlightLevelOf rounds to the nearest single level with halves going up, without the snap to
    // five: 34950 gives 350 and 34949 gives 349.
    EXPECT_EQ(FlightLevelOf(34950), 350);
    EXPECT_EQ(FlightLevelOf(34949), 349);
}

// A cruise text is read as "FL" plus digits, or as feet divided by a hundred with halves going up:
// "3450" gives 35 and "3" gives 0. An empty departure, a bare "FL", a lowercase "fl" or an empty
// cruise all give 0.
TEST(TargetLevels, RequestedLevel) {
    struct Case {
        const char* departure;
        const char* cruise;
        int expected;
    };
    const Case cases[] = {
        {"LFPG", "FL350", 350}, {"LFPG", "35000", 350}, {"LFPG", "3", 0},  {"", "FL350", 0},
        {"LFPG", "FL", 0},      {"LFPG", "3450", 35},   {"LFPG", "", 0},   {"LFPG", "fl350", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RequestedLevelOf(c.departure, c.cruise), c.expected) << c.departure << " " << c.cruise;
}

// The data block's lines; the pilot is AFR123 at 35,000 ft, 450 kt, heading
// 90, squawk 1200, airborne, with the transition altitude at 18,000 ft,
// unless a case says otherwise.
TEST(TargetTag, Lines) {
    // Each case pairs a name for failure messages with a function that changes the shared defaults
    // and the four lines expected back.
    struct Case {
        const char* name;
        // A plain function pointer takes only captureless lambdas, so the cases reach the plan
        // helper through the static below rather than by capture.
        void (*set)(TagInput&);
        const char* line[4];
    };
    // The cruise level FL350 equals the default 35000 ft, which is why the plain full cases expect
    // the "C" after the level.
    auto plan = [](TagInput& in) {
        in.departure = "LFPG";
        in.destination = "EGLL";
        in.aircraftType = "A320";
        in.cruiseLevel = "FL350";
        in.etaHours = 9;
        in.etaMinutes = 5;
    };
    // A captureless lambda may still name a variable with static storage, so the case functions
    // can call this copy.
    static auto sPlan = plan;
    // The cases show these rules. With fullBlock set, four lines are built, and blink 1 swaps the
    // level line for the requested level when the aircraft is off it. Vertical speeds of 150000
    // and -100000 add "climb" or "descn", but 99999 adds nothing. In the short block, -250000
    // shows " -2" and 300000 shows " +3". Mode 'S' blanks the callsign and the plan lines. On the
    // ground, the speed line shows only the ground speed, and nothing at 0.
    const Case cases[] = {
        {"full, at the requested level", [](TagInput& in) { in.fullBlock = 1; sPlan(in); },
         {"AFR123", "FL350C  450", "LFPG \xBB EGLL", "A320  09:05"}},
        {"full, at the requested level, other blink", [](TagInput& in) { in.fullBlock = 1; sPlan(in); in.blink = 1; },
         {"AFR123", "FL350C  450", "LFPG \xBB EGLL", "A320  09:05"}},
        {"full, no flight plan", [](TagInput& in) { in.fullBlock = 1; in.altitude = 24740; in.groundSpeed = 300; },
         {"AFR123", "FL245  300", "", ""}},
        {"full, no flight plan, FL250", [](TagInput& in) { in.fullBlock = 1; in.altitude = 24760; in.groundSpeed = 300; },
         {"AFR123", "FL250  300", "", ""}},
        {"full, below the transition", [](TagInput& in) { in.fullBlock = 1; in.altitude = 12340; in.groundSpeed = 250; },
         {"AFR123", "12340 ft  250", "", ""}},
        {"full, climbing, blink 0",
         [](TagInput& in) { in.fullBlock = 1; sPlan(in); in.altitude = 24740; in.verticalSpeed = 150000; },
         {"AFR123", "FL245climb  450", "LFPG \xBB EGLL", "A320  09:05"}},
        {"full, descending, blink 0",
         [](TagInput& in) { in.fullBlock = 1; sPlan(in); in.altitude = 24740; in.verticalSpeed = -100000; },
         {"AFR123", "FL245descn  450", "LFPG \xBB EGLL", "A320  09:05"}},
        {"full, level off its level, blink 0",
         [](TagInput& in) { in.fullBlock = 1; sPlan(in); in.altitude = 24740; in.verticalSpeed = 99999; },
         {"AFR123", "FL245  450", "LFPG \xBB EGLL", "A320  09:05"}},
        {"full, off its level, blink 1 shows the requested level",
         [](TagInput& in) { in.fullBlock = 1; sPlan(in); in.altitude = 24740; in.blink = 1; },
         {"AFR123", "FL350", "LFPG \xBB EGLL", "A320  09:05"}},
        {"full, blink 1 below the transition",
         [](TagInput& in) { in.fullBlock = 1; sPlan(in); in.cruiseLevel = "9000"; in.altitude = 5000; in.blink = 1; },
         {"AFR123", "9000 ft", "LFPG \xBB EGLL", "A320  09:05"}},
        {"full, at its level on the ground",
         [](TagInput& in) { in.fullBlock = 1; sPlan(in); in.onGround = 1; },
         {"AFR123", "FL350  450", "LFPG \xBB EGLL", "A320  09:05"}},
        {"full, standby", [](TagInput& in) { in.fullBlock = 1; sPlan(in); in.transponderMode = 'S'; },
         {"", "FL350  450", "", ""}},
        {"full, standby on the ground, still",
         [](TagInput& in) { in.fullBlock = 1; in.transponderMode = 'S'; in.onGround = 1; in.groundSpeed = 0; },
         {"", "", "", ""}},
        {"short, level", [](TagInput&) {}, {"AFR123 --", "FL350  450  90\xB0", "", ""}},
        {"short, level, squawk", [](TagInput& in) { in.displaySquawk = 1; },
         {"AFR123 --", "FL350  450  90\xB0 1200", "", ""}},
        {"short, descending", [](TagInput& in) { in.verticalSpeed = -250000; },
         {"AFR123  -2", "FL350  450  90\xB0", "", ""}},
        {"short, climbing", [](TagInput& in) { in.verticalSpeed = 300000; },
         {"AFR123  +3", "FL350  450  90\xB0", "", ""}},
        {"short, on the ground, still", [](TagInput& in) { in.onGround = 1; in.groundSpeed = 0; },
         {"AFR123", "", "", ""}},
        {"short, on the ground, taxiing, squawk",
         [](TagInput& in) { in.onGround = 1; in.groundSpeed = 12; in.displaySquawk = 1; },
         {"AFR123", "12  1200", "", ""}},
        {"short, on the ground, taxiing", [](TagInput& in) { in.onGround = 1; in.groundSpeed = 12; },
         {"AFR123", "12", "", ""}},
        {"short, standby", [](TagInput& in) { in.transponderMode = 'S'; }, {"", "FL350  450", "", ""}},
        {"short, standby on the ground", [](TagInput& in) { in.transponderMode = 'S'; in.onGround = 1; in.groundSpeed = 7; },
         {"", "7", "", ""}},
    };
    // Every case starts from the same airborne defaults, so a case lists only what it changes.
    for (const Case& c : cases) {
        TagInput in;
        in.callsign = "AFR123";
        in.altitude = 35000;
        in.groundSpeed = 450;
        in.heading = 90;
        in.squawk = 1200;
        in.transponderMode = 'N';
        in.transitionAltitude = 18000;
        // The case function runs after the defaults, so it can override any of them, including the
        // transition altitude.
        c.set(in);
        TagLines lines;
        // Filling the lines with 'x' makes a line that BuildTagLines leaves unwritten fail the
        // string check, so even the empty lines prove they were written and terminated.
        std::memset(&lines, 'x', sizeof lines);
        BuildTagLines(in, &lines);
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(lines.text[i], c.line[i]) << c.name << ", line " << i + 1;
    }
}

// A 300-character callsign must come back cut to kTagTextSize - 1 characters, which leaves room
// for the terminator. The input only points into longCallsign, so the string must outlive the
// call.
TEST(TargetTag, LongTextsAreCut) {
    const std::string longCallsign(300, 'C');
    TagInput in;
    in.callsign = longCallsign.c_str();
    in.fullBlock = 1;
    TagLines lines;
    BuildTagLines(in, &lines);
    EXPECT_EQ(std::strlen(lines.text[0]), kTagTextSize - 1);
}

// As the cases show, "STB" always gets glyph "Q" in font 1. The other codes map to letters in font
// 3, with the P and T endings sharing a glyph, and unknown, empty or suffixed codes fall back to
// "c". A category starting with 'M' gives sizes 60 and 25, and one starting with 'H' gives 120 and
// 50 for "L4J" but leaves "H1T" at 40 and 16.
TEST(TargetSymbol, GlyphAndSizes) {
    struct Case {
        const char* code;
        const char* category;
        const char* typeClass;
        const char* glyph;
        int font, size1, size2;
    };
    const Case cases[] = {
        {"STB", "H", "", "Q", 1, 40, 16},    {"L4J", "M", "", "a", 3, 60, 25},   {"L3J", "", "", "b", 3, 40, 16},
        {"L2J", "L", "", "c", 3, 40, 16},    {"L1J", "", "", "d", 3, 40, 16},    {"L4P", "", "", "e", 3, 40, 16},
        {"L4T", "", "", "e", 3, 40, 16},     {"L2P", "", "", "f", 3, 40, 16},    {"L2T", "", "", "f", 3, 40, 16},
        {"L1P", "", "", "g", 3, 40, 16},     {"L1T", "", "", "g", 3, 40, 16},    {"A2J", "", "", "c", 3, 40, 16},
        {"", "", "", "c", 3, 40, 16},        {"H1T", "H", "", "q", 3, 40, 16},   {"L4J", "H", "", "a", 3, 120, 50},
        {"L2J-M", "", "", "c", 3, 40, 16},
        // The military groups are the type class's, as the type lists write
        // it; the category's first letter only sizes the symbol.
        {"L2J", "", "0", "0", 3, 40, 16},    {"L1J", "", "1X", "1", 3, 40, 16},  {"L4J", "H", "1", "1", 3, 120, 50},
        {"L2J", "M", "0", "0", 3, 60, 25},   {"L2J", "0", "", "c", 3, 40, 16},   {"L1J", "1X", "", "d", 3, 40, 16},
        {"H1T", "H", "0", "q", 3, 40, 16},   {"STB", "M", "1", "Q", 1, 40, 16},
    };
    for (const Case& c : cases) {
        // The three inputs are joined with slashes so a failure names its case.
        const std::string name = std::string(c.code) + "/" + c.category + "/" + c.typeClass;
        const SymbolGlyph g = SymbolGlyphFor(c.code, c.category, c.typeClass);
        EXPECT_STREQ(g.glyph, c.glyph) << name;
        EXPECT_EQ(g.fontIndex, c.font) << name;
        EXPECT_EQ(g.size1, c.size1) << name;
        EXPECT_EQ(g.size2, c.size2) << name;
    }
}

TEST(TargetSymbol, ColourBySquawkAndState) {
    // The settings are reset first so the g_rgb colours hold their defaults while the cases
    // compare against them.
    ResetSettingsToDefaults();
    struct Case {
        int squawk, onGround;
        char rules;
        uint32_t expected;
        bool blinks;
    };
    // 7500 and 7700 give the emergency colour even on the ground, and 7600 gives the radio-failure
    // colour. Any other squawk is coloured by state: the ground colour, the IFR colour for rules
    // 'I', or the plain airborne colour for 'V' or none. Among these squawks with mode 'N', only
    // 7500 blinks.
    const Case cases[] = {
        {7500, 0, 'I', kEmergencyColour, true},
        {7700, 0, 'I', kEmergencyColour, false},
        {7700, 1, 0, kEmergencyColour, false},
        {7600, 0, 'V', kRadioFailureColour, false},
        {1200, 1, 'I', g_rgbOnGround, false},
        {1200, 0, 'I', g_rgbAirborneIFR, false},
        {1200, 0, 'V', g_rgbAirborne, false},
        {1200, 0, 0, g_rgbAirborne, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TargetColourOf(c.squawk, c.onGround, c.rules), c.expected) << c.squawk << " " << c.rules;
        EXPECT_EQ(TargetBlinks('N', c.squawk), c.blinks) << c.squawk;
    }
    // Mode 'Y' makes even an ordinary squawk blink.
    EXPECT_TRUE(TargetBlinks('Y', 1200)) << "ident";
}

TEST(TargetCollision, Threshold) {
    struct Case {
        uint32_t distance;
        int altitudeDifference;
        bool risk;
    };
    // A risk needs a distance of at most 9260 and an altitude difference under 1000 either way.
    // Both limits are checked one step on each side, and the largest unsigned distance checks that
    // the top of the range gives no risk.
    const Case cases[] = {
        {9260, 0, true}, {9261, 0, false}, {0, 999, true}, {0, -999, true}, {0, 1000, false}, {0, -1000, false},
        {0xFFFFFFFFu, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCollisionRisk(c.distance, c.altitudeDifference), c.risk) << c.distance << " " << c.altitudeDifference;
}

TEST(TargetTrail, CurvePointCount) {
    struct Case {
        int points, curve;
    };
    // Below 5 points no curve is drawn. From 5 up, the count drops to the largest value of the
    // form 3k + 1 not above the input: 5 and 6 give 4, 8 gives 7, 59 gives 58.
    const Case cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 4}, {6, 4}, {7, 7}, {8, 7}, {10, 10}, {58, 58}, {59, 58},
                          {1198, 1198}};
    for (const Case& c : cases)
        EXPECT_EQ(TrailCurvePointCount(c.points), c.curve) << c.points;
}

TEST(TargetTrail, PointsSkipEmptyEntriesAndStopAtTheLength) {
    static PilotViewBlock block;
    // The block is zeroed so that every entry past the ten filled below reads as empty.
    std::memset(static_cast<void*>(&block), 0, sizeof block);
    // Entries 0..9 hold points, entry 3 sits on the centre meridian (X 0.0).
    for (int i = 0; i < 10; ++i) {
        // Entry 3 gets X 0.0 but keeps a nonzero Y, which shows that an X of 0.0 alone marks an
        // entry as empty.
        block.m_dTrailX[i] = i == 3 ? 0.0 : 1.0 + i;
        block.m_dTrailY[i] = -2.5 * i;
    }
    struct Case {
        int trailPoints;
        double zoom;
        int curve;
    };
    // The trail length limits which entries are read. For example, 6 entries less the empty one
    // leave 5 points, hence 4, while 10 or more leave 9, hence 7. A zero or negative length gives
    // 0, and zoom leaves the count unchanged.
    const Case cases[] = {{4, 1.0, 0}, {5, 1.0, 0}, {6, 1.0, 4}, {8, 1.0, 7}, {10, 2.0, 7}, {58, 1.0, 7}, {0, 1.0, 0},
                          {-3, 1.0, 0}, {5000, 1.0, 7}};
    for (const Case& c : cases) {
        // The array is sized to kTrailCapacity so it can hold the largest curve the function may
        // write.
        QPoint points[kTrailCapacity];
        EXPECT_EQ(TrailCurvePoints(block, c.trailPoints, c.zoom, points), c.curve) << c.trailPoints;
    }
    QPoint points[kTrailCapacity];
    // At zoom 2, each kept entry's coordinates are doubled. Entry 0 at (1.0, 0.0) gives (2, 0),
    // and entry 4 at (5.0, -10.0) becomes the fourth point at (10, -20).
    ASSERT_EQ(TrailCurvePoints(block, 10, 2.0, points), 7);
    EXPECT_EQ(points[0], QPoint(2, 0));
    EXPECT_EQ(points[3], QPoint(10, -20)) << "entry 4: entry 3 was left out";
    EXPECT_EQ(points[1], QPoint(4, -5)) << "halves away from zero";
}

}  // namespace
