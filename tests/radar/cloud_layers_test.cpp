// The cloud painters' rules: the band's levels and opacity, and where a
// grid and its cells fall on the view.
#include "radar/cloud_layers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

TEST(CloudLayersTest, BandLevelsAndOpacity) {
    struct Case {
        int low, high;
        int lo, hi, alpha;
    };
    const Case cases[] = {
        {1000, 25000, 0, 48, 1},      // the initial settings: levels 0 to 47, level 48 left out
        {10000, 10400, 18, 18, 0},    // one level's height: nothing
        {12000, 8000, 22, 14, 0},     // low above high: nothing
        {1000, 1500, 0, 1, 49},
        {1000, 2000, 0, 2, 24},
        {3000, 13000, 4, 24, 2},
        {0, 100000, 0, 48, 1},        // held to the volume's 49 levels
        {-2000000000, 2000000000, 0, 48, 1},
        {1499, 1999, 0, 1, 49},       // integer divisions
    };
    for (const Case& c : cases) {
        const CloudBand band = CloudBandOf(c.low, c.high);
        EXPECT_EQ(band.lo, c.lo) << c.low << ".." << c.high;
        EXPECT_EQ(band.hi, c.hi) << c.low << ".." << c.high;
        EXPECT_EQ(band.Empty(), c.lo >= c.hi) << c.low << ".." << c.high;
        if (!band.Empty()) {
            EXPECT_EQ(band.alpha, c.alpha) << c.low << ".." << c.high;
        }
    }
}

RadarProjection View(double zoom) {
    RadarProjection view;
    view.m_dCentreLat = 44.0;
    view.m_dCentreLon = -30.0;
    view.m_dNmPerDegLat = 60.0;
    view.m_dNmPerDegLon = 43.16;
    view.m_dZoom = zoom;
    return view;
}

TEST(CloudLayersTest, GridAndCellsOnTheView) {
    // Corners 1 (north-west) and 2 (south-east) of a grid 2 degrees high.
    const float placement[6] = {45.0f, -31.0f, 43.0f, -29.0f, 0.0f, 0.0f};
    const CloudGridGeometry g = CloudGridOf(View(1.0), placement);
    EXPECT_EQ(g.x1, -43);
    EXPECT_EQ(g.y1, -60);
    EXPECT_EQ(g.x2, 43);
    EXPECT_EQ(g.y2, 60);
    EXPECT_EQ(g.cw, 1);  // 86 / 64
    EXPECT_EQ(g.ch, 1);  // 120 / 64
    const CloudCell first = CloudCellOf(g, 0, 0);
    EXPECT_EQ(first.left, -43);
    EXPECT_EQ(first.top, -60);
    EXPECT_EQ(first.right, -42);
    EXPECT_EQ(first.bottom, -59);
    const CloudCell last = CloudCellOf(g, 63, 63);
    EXPECT_EQ(last.left, 20);
    EXPECT_EQ(last.bottom, 4);

    // Four times closer: cells of 5 x 7 pixels.
    const CloudGridGeometry z = CloudGridOf(View(4.0), placement);
    EXPECT_EQ(z.cw, 345 / 64);
    EXPECT_EQ(z.ch, 480 / 64);
    const CloudCell cell = CloudCellOf(z, 2, 3);
    EXPECT_EQ(cell.left, z.x1 + 3 * 5);
    EXPECT_EQ(cell.right, z.x1 + 4 * 5);
    EXPECT_EQ(cell.top, z.y1 + 2 * 7);
    EXPECT_EQ(cell.bottom, z.y1 + 3 * 7);
}

TEST(CloudLayersTest, ANarrowGridHasCellsOfNoWidth) {
    const float placement[6] = {44.5f, -30.7f, 43.5f, -29.3f, 0.0f, 0.0f};
    const CloudGridGeometry g = CloudGridOf(View(1.0), placement);
    EXPECT_EQ(g.cw, 0);  // 60 pixels across
    EXPECT_EQ(g.ch, 0);
    const CloudCell c = CloudCellOf(g, 10, 10);
    EXPECT_EQ(c.left, c.right);
    EXPECT_EQ(c.top, c.bottom);
}

TEST(CloudLayersTest, APlacementFarOffTheMapStaysWithinItsArithmetic) {
    // A pilot may send any numbers: corners at the ends of the int range
    // give cells whose sums still hold.
    const float huge = FLT_MAX;
    const float placement[6] = {huge, -huge, -huge, huge, 0.0f, 0.0f};
    const CloudGridGeometry g = CloudGridOf(View(8192.0), placement);
    EXPECT_EQ(g.x1, INT32_MIN);
    EXPECT_EQ(g.x2, INT32_MAX);
    EXPECT_EQ(g.cw, (static_cast<int64_t>(INT32_MAX) - INT32_MIN) / 64);
    EXPECT_EQ(CloudCellOf(g, 63, 63).right, static_cast<int64_t>(INT32_MIN) + 64 * g.cw);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float unknown[6] = {nan, nan, nan, nan, nan, nan};
    const CloudGridGeometry n = CloudGridOf(View(1.0), unknown);
    EXPECT_EQ(n.cw, 0);
    EXPECT_EQ(n.ch, 0);
}

}  // namespace
