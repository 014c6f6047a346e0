// The hover readout's rules: what is under the mouse, the bearings, the
// distance and the readout texts.
#include "radar/hover_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Each axis is checked on its own against a distance of nine pixels. A difference of 9 counts as
// under the mouse and 10 does not, which is why the diagonal (109, 41) counts. The last case spans
// 4294967295 pixels and must read as not under, so the difference cannot wrap around in int.
TEST(HoverReadoutTest, ATargetIsUnderTheMouseWithinNinePixelsEachWay) {
    struct Case {
        int tx, ty, mx, my;
        bool under;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true},      {100, 50, 109, 50, true},  {100, 50, 110, 50, false},
        {100, 50, 91, 50, true}, {100, 50, 90, 50, false},  {100, 50, 100, 59, true},
        {100, 50, 100, 60, false}, {100, 50, 109, 41, true}, {100, 50, 109, 60, false},
        {-5, -5, 4, 4, true},    {INT32_MIN, 0, INT32_MAX, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUnderMouse(c.tx, c.ty, c.mx, c.my), c.under)
            << "target " << c.tx << "," << c.ty << " mouse " << c.mx << "," << c.my;
}

TEST(HoverReadoutTest, BearingsFromTheAircraftToTheMouse) {
    struct Case {
        int mx, my;
        double magVar;
        int aircraft, point;
    };
    // From (100, 100); y grows downwards.
    const Case cases[] = {
        {100, 50, 0.0, 0, 0},          // due north
        {150, 100, 0.0, 90, 90},       // due east
        {100, 150, 0.0, 180, 180},     // due south
        {50, 100, 0.0, 270, 270},      // due west
        {150, 50, 0.0, 45, 45},
        {50, 50, 0.0, 315, 315},
        // The variation is added and the sum brought back into 0..359.
        {100, 50, 15.0, 15, 15},
        {50, 50, 60.0, 15, 15},        // 315 + 60
        {100, 50, -10.0, 350, 350},
        {150, 100, 2.6, 92, 93},       // the whole part of it, or added before rounding
        {150, 100, 725.0, 95, 95},
        {150, 100, std::numeric_limits<double>::quiet_NaN(), 90, 90},
        {100, 100, 0.0, 90, 90},       // on the aircraft: atan2(0, 0) is 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AircraftReadoutBearing(100, 100, c.mx, c.my, c.magVar), c.aircraft)
            << c.mx << "," << c.my << " variation " << c.magVar;
        EXPECT_EQ(PointReadoutBearing(100, 100, c.mx, c.my, c.magVar), c.point)
            << c.mx << "," << c.my << " variation " << c.magVar;
    }
    // The result must match the double-modulo formula for negative values too. For example, -721 %
    // 360 is -1, plus 360 is 359, and 359 % 360 is 359.
    for (int degrees : {-721, -360, -1, 0, 359, 360, 719})
        EXPECT_EQ(NormaliseBearing(degrees), ((degrees % 360) + 360) % 360) << degrees;
}

// The pixel distance is divided by the scaled zoom. The 30-40 offset gives 50, and zoom 2 halves
// it to 25. Zoom 0 must give 0 rather than an infinity. The last case spans 4294967295 pixels, so
// the difference is taken beyond int range.
TEST(HoverReadoutTest, DistanceAtTheScaledZoom) {
    EXPECT_DOUBLE_EQ(ReadoutDistanceNm(0, 0, 30, 40, 1.0), 50.0);
    EXPECT_DOUBLE_EQ(ReadoutDistanceNm(0, 0, 30, 40, 2.0), 25.0);
    EXPECT_DOUBLE_EQ(ReadoutDistanceNm(0, 0, 30, 40, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(ReadoutDistanceNm(INT32_MIN, 0, INT32_MAX, 0, 1.0), 4294967295.0);
}

// The minutes are distance / speed * 60. So 30 / 120 * 60 = 15, 7.5 / 450 * 60 = 1, and 1100 / 1 *
// 60 = 66000, which wraps to 66000 - 65536 = 464. An infinite distance still prints "inf" with 0
// minutes.
TEST(HoverReadoutTest, ReadoutTexts) {
    struct Case {
        int bearing;
        double distance;
        int groundSpeed;
        const char* text;
    };
    const Case cases[] = {
        {90, 12.34, 0, "90 \xB0 / 12.3 Nm"},                // no ground speed, no time part
        {270, 30.0, 120, "270 \xB0 / 30.0 Nm / 15 mn"},
        {0, 7.5, 450, "0 \xB0 / 7.5 Nm / 1 mn"},            // whole minutes, truncated
        {5, 10.0, -100, "5 \xB0 / 10.0 Nm / 0 mn"},         // the speed taken as unsigned
        {5, 1100.0, 1, "5 \xB0 / 1100.0 Nm / 464 mn"},      // 66,000 minutes modulo 65,536
        {5, HUGE_VAL, 1, "5 \xB0 / inf Nm / 0 mn"},
    };
    for (const Case& c : cases) {
        char text[512];
        FormatAircraftReadout(text, sizeof text, c.bearing, c.distance, c.groundSpeed);
        EXPECT_EQ(std::string(text), c.text);
    }
    char text[512];
    // The point readout has no time part, and 0.04 rounds to one decimal as 0.0.
    FormatPointReadout(text, sizeof text, 359, 0.04);
    EXPECT_EQ(std::string(text), "359 \xB0 / 0.0 Nm");
}

// The round trips use negative values and values wider than 16 bits (-70000, 4000000), so neither
// coordinate may be narrowed. The reset then puts the view back to 0 and both the selected pilot
// and the anchor to -1.
TEST(HoverReadoutTest, TheLastMouseKeepsItsViewAndPosition) {
    for (LastMouse m : {LastMouse{-10, 0, 0}, LastMouse{-11, 1023, 767}, LastMouse{-10, -5, -70000},
                        LastMouse{-11, 4000000, -4000000}}) {
        SetLastMouse(m.viewId, m.x, m.y);
        const LastMouse got = GetLastMouse();
        EXPECT_EQ(got.viewId, m.viewId);
        EXPECT_EQ(got.x, m.x);
        EXPECT_EQ(got.y, m.y);
    }
    ResetHoverState();
    EXPECT_EQ(GetLastMouse().viewId, 0);
    EXPECT_EQ(g_nSelectedPilot.load(), -1);
    EXPECT_EQ(g_nPointAnchor.load(), -1);
}

}  // namespace
