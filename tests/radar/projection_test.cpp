/*
 * Checks RadarProjection against tables of expected values: wheel zoom steps, zoom resets, the
 * projection from degrees to pixels, the client area and view origin, and the mapping from keys to
 * actions. Each zoom case sets the zoom, scale, scaled zoom and pan directly, applies one step,
 * then compares the new zoom and the scaled zoom, which must equal scale times zoom. It also
 * compares the pan, which the step rescales by the same ratio as the zoom. Projection cases fix
 * the centre and zoom and compare whole-pixel offsets from the origin.
 */
#include "radar/projection.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// ---------------------------------------------------------------------------
// Wheel steps: factor, clamp, scaled zoom and the pan kept under the origin

struct ZoomCase {
    const char* name;
    double zoom;
    double scale;
    RadarPoint pan;
    unsigned flags;
    int delta;
    // Zoom after the step. The cases keep it between 0.125 and 8192: a step past a limit lands on
    // the limit, and a step already at a limit changes nothing, pan included.
    double expectedZoom;
    // The pan is scaled by the new zoom over the old one, with halves rounded away from zero.
    // Going from 0.2 to 0.125 is a ratio of 0.625, so (100, -50) becomes (62.5, -31.25), which
    // rounds to (63, -31).
    RadarPoint expectedPan;
};

// Lets gtest print the case name in failure messages instead of the struct's raw bytes.
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

class ZoomStep : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomStep, SetsZoomScaledZoomAndPan) {
    const ZoomCase& c = GetParam();
    RadarProjection p;
    p.m_dZoom = c.zoom;
    p.m_dScale = c.scale;
    // Set to match, because the step is checked to leave the scaled zoom at scale times the new
    // zoom.
    p.m_dScaleZoom = c.scale * c.zoom;
    p.m_ptPan = c.pan;
    p.ApplyZoomStep(c.flags, c.delta);
    EXPECT_DOUBLE_EQ(p.m_dZoom, c.expectedZoom);
    EXPECT_DOUBLE_EQ(p.m_dScaleZoom, c.scale * c.expectedZoom);
    EXPECT_EQ(p.m_ptPan.x, c.expectedPan.x);
    EXPECT_EQ(p.m_ptPan.y, c.expectedPan.y);
}

// With no flag the zoom doubles or halves; Shift uses a factor of 1.5 and Control a factor of 3,
// and Control wins when both are set. A delta of 0 counts as zooming in. Control from 4096 would
// give 12288 and is clamped to 8192, yet the pan still doubles because the ratio is 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ZoomStep,
    ::testing::Values(
        ZoomCase{"in_doubles", 1.0, 1.0, {10, -7}, 0, 120, 2.0, {20, -14}},
        ZoomCase{"delta_zero_zooms_in", 1.0, 1.0, {3, 3}, 0, 0, 2.0, {6, 6}},
        ZoomCase{"out_halves_rounding_away_from_zero", 1.0, 1.0, {101, -101}, 0, -120, 0.5, {51, -51}},
        ZoomCase{"in_from_4096_reaches_8192", 4096.0, 1.0, {10, -7}, 0, 120, 8192.0, {20, -14}},
        ZoomCase{"in_at_8192_stays_and_keeps_the_pan", 8192.0, 1.0, {20, -14}, 0, 120, 8192.0, {20, -14}},
        ZoomCase{"control_in_clamped_at_8192", 4096.0, 1.0, {10, 10}, kWheelControl, 1, 8192.0, {20, 20}},
        ZoomCase{"out_from_0_2_clamped_at_0_125", 0.2, 1.0, {100, -50}, 0, -1, 0.125, {63, -31}},
        ZoomCase{"out_at_0_125_stays", 0.125, 1.0, {9, 9}, 0, -120, 0.125, {9, 9}},
        ZoomCase{"shift_in_from_1", 1.0, 1.0, {0, 0}, kWheelShift, 120, 1.5, {0, 0}},
        ZoomCase{"shift_in_from_1_5", 1.5, 1.0, {0, 0}, kWheelShift, 120, 2.25, {0, 0}},
        ZoomCase{"shift_out", 1.5, 1.0, {0, 0}, kWheelShift, -120, 1.0, {0, 0}},
        ZoomCase{"control_in_triples", 1.0, 1.0, {0, 0}, kWheelControl, 120, 3.0, {0, 0}},
        ZoomCase{"control_out_thirds", 1.0, 1.0, {0, 0}, kWheelControl, -120, 0.3333333333333333, {0, 0}},
        ZoomCase{"control_wins_over_shift", 1.0, 1.0, {0, 0}, kWheelControl | kWheelShift, 120, 3.0, {0, 0}},
        ZoomCase{"scaled_zoom_follows_the_scale", 2.0, 2.5, {0, 0}, 0, 120, 4.0, {0, 0}}));

// Starts from the default zoom of 1, so two Shift steps give 1 × 1.5 × 1.5 = 2.25.
TEST(ZoomStep, ShiftTwiceFromOneGivesTwoAndAQuarter) {
    RadarProjection p;
    p.ApplyZoomStep(kWheelShift, 120);
    p.ApplyZoomStep(kWheelShift, 120);
    EXPECT_DOUBLE_EQ(p.m_dZoom, 2.25);
}

TEST(ZoomReset, ResetKeepsThePanAndHomeClearsIt) {
    RadarProjection p;
    p.m_dScale = 2.5;
    p.m_dZoom = 16.0;
    p.m_dScaleZoom = 40.0;
    p.m_ptPan = {30, -40};
    // ResetZoom sets the zoom back to 1 and the scaled zoom to the bare scale, but keeps the pan.
    // ResetZoomAndPan does the same and also zeroes the pan.
    p.ResetZoom();
    EXPECT_DOUBLE_EQ(p.m_dZoom, 1.0);
    EXPECT_DOUBLE_EQ(p.m_dScaleZoom, 2.5);
    EXPECT_EQ(p.m_ptPan.x, 30);
    EXPECT_EQ(p.m_ptPan.y, -40);
    p.m_dZoom = 16.0;
    p.ResetZoomAndPan();
    EXPECT_DOUBLE_EQ(p.m_dZoom, 1.0);
    EXPECT_DOUBLE_EQ(p.m_dScaleZoom, 2.5);
    EXPECT_EQ(p.m_ptPan.x, 0);
    EXPECT_EQ(p.m_ptPan.y, 0);
}

// ---------------------------------------------------------------------------
// Projection

struct ProjectCase {
    const char* name;
    double zoom;
    double lat;
    double lon;
    int x;
    int y;
};

void PrintTo(const ProjectCase& c, std::ostream* os) { *os << c.name; }

class Project : public ::testing::TestWithParam<ProjectCase> {};

// Centre N45 E10, 60 and 42.6 NM per degree.
TEST_P(Project, MapsDegreesToPixelsFromTheOrigin) {
    const ProjectCase& c = GetParam();
    RadarProjection p;
    p.m_dCentreLat = 45.0;
    p.m_dCentreLon = 10.0;
    p.m_dZoom = c.zoom;
    // The centre maps to the origin, and north is negative y. Each offset is degrees × NM per
    // degree × zoom, rounded: at zoom 4, half a degree gives 60 × 0.5 × 4 = 120 north, and 42.6 ×
    // 0.5 × 4 = 85.2, hence 85, east.
    const RadarPoint pt = p.Project(c.lat, c.lon);
    EXPECT_EQ(pt.x, c.x);
    EXPECT_EQ(pt.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Project,
    ::testing::Values(ProjectCase{"centre", 1.0, 45.0, 10.0, 0, 0},
                      ProjectCase{"one_degree_east_rounds_42_6_up", 1.0, 45.0, 11.0, 43, 0},
                      ProjectCase{"one_degree_west", 1.0, 45.0, 9.0, -43, 0},
                      ProjectCase{"north_is_up", 1.0, 46.0, 10.0, 0, -60},
                      ProjectCase{"south_is_down", 1.0, 44.0, 10.0, 0, 60},
                      ProjectCase{"zoom_scales_positions", 4.0, 45.5, 10.5, 85, -120}));

// At 64 NM per degree, 1/128 degree is exactly half a pixel, so these calls show how halves round:
// each result has magnitude 1, with the sign flipped for Y.
TEST(Project, HalvesRoundAwayFromZero) {
    RadarProjection p;
    p.m_dNmPerDegLat = 64.0;
    p.m_dNmPerDegLon = 64.0;
    EXPECT_EQ(p.ProjectY(-1.0 / 128.0), 1);
    EXPECT_EQ(p.ProjectY(1.0 / 128.0), -1);
    EXPECT_EQ(p.ProjectX(1.0 / 128.0), 1);
    EXPECT_EQ(p.ProjectX(-1.0 / 128.0), -1);
}

TEST(Project, ClientAreaSetsTheCentreAndTheOriginAddsThePan) {
    RadarProjection p;
    // Before any client area is set, the centre reads (90, 90).
    EXPECT_EQ(p.m_ptCentre.x, 90);
    EXPECT_EQ(p.m_ptCentre.y, 90);
    p.SetClientArea(801, 600);
    p.m_ptPan = {-5, 7};
    EXPECT_EQ(p.m_sizeClient.cx, 801);
    EXPECT_EQ(p.m_rcClient.bottom, 600);
    // A width of 801 gives a centre x of 400, so the half width is truncated.
    EXPECT_EQ(p.ViewOrigin().x, 400 - 5);
    EXPECT_EQ(p.ViewOrigin().y, 300 + 7);
}

// ---------------------------------------------------------------------------
// Keys

struct KeyCase {
    uintptr_t key;
    RadarKeyAction action;
};

class RadarKeys : public ::testing::TestWithParam<KeyCase> {};

// Codes not in the table, such as 35, 187 and 0, map to None.
TEST_P(RadarKeys, MapToTheirAction) { EXPECT_EQ(RadarKeyActionOf(GetParam().key), GetParam().action); }

INSTANTIATE_TEST_SUITE_P(Table, RadarKeys,
                         ::testing::Values(KeyCase{36, RadarKeyAction::Home}, KeyCase{37, RadarKeyAction::PanLeft},
                                           KeyCase{38, RadarKeyAction::PanUp}, KeyCase{39, RadarKeyAction::PanRight},
                                           KeyCase{40, RadarKeyAction::PanDown}, KeyCase{107, RadarKeyAction::ZoomIn},
                                           KeyCase{109, RadarKeyAction::ZoomOut}, KeyCase{187, RadarKeyAction::None},
                                           KeyCase{35, RadarKeyAction::None}, KeyCase{0, RadarKeyAction::None}));

}  // namespace
