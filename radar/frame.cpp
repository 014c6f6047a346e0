// The frame's scope: what every frame paints before the sector map.
#include "radar/frame.h"

#include "common/display_helpers.h"
#include "common/settings.h"
#include "radar/main_graph.h"

#include <mutex>

namespace {

// Indexed by the ring option; entry 0 is the default, with no legend and a step of 0. The others
// hold the legend, the step in NM and the whole scaled zoom the rings need: "5 Nm" draws nothing
// below a scaled zoom of 8.
const RingOption kRingOptions[kRingOptionCount] = {
    {nullptr, 0, 0}, {"5 Nm", 5, 8}, {"10 Nm", 10, 4}, {"20 Nm", 20, 2}, {"50 Nm", 50, 4}, {"100 Nm", 100, 2},
};

// Legend texts: filled outlines of 14-pixel Verdana on the baseline.
constexpr int kLegendHeight = 14;
constexpr int kLegendFont = 0;
constexpr int kLegendX = 6;
constexpr int kLegendRingsY = 16;
constexpr int kLegendCollisionY = 31;

// Closed outline with the selected pen: four sides, ending back at the starting corner.
void Box(platform::Dc& dc, int left, int top, int right, int bottom) {
    dc.MoveTo(left, top);
    dc.LineTo(right, top);
    dc.LineTo(right, bottom);
    dc.LineTo(left, bottom);
    dc.LineTo(left, top);
}

// Writes left-aligned on the baseline y at x 6, copied in the legend colour, so it overwrites
// whatever lies under it.
void Legend(platform::Dc& dc, const char* text, int y) {
    DrawPathText(kLegendHeight, text, &dc, kLegendX, y, 0.0, kLegendColour, platform::RasterOp::Copy, kLegendFont,
                 platform::kTextAlignLeft | platform::kTextAlignBaseline);
}

}  // namespace

QFont StockVariableFont() { return platform::MakeCellFont("Arial", 13); }

QFont SystemStockFont() { return platform::MakeCellFont("Arial", 16, platform::kFontWeightBold); }

const RingOption* RingOptionOf(int option) {
    return option >= 0 && option < kRingOptionCount ? &kRingOptions[option] : nullptr;
}

// Returns 0 for an unknown option, a null array or a capacity of 0 or less.
int RangeRingRadii(int option, double scaleZoom, int clientWidth, int clientHeight, int rangeNm, int* radii,
                   int capacity) {
    const RingOption* ring = RingOptionOf(option);
    if (!ring || !radii || capacity <= 0)
        return 0;
    int count = 0;
    // The default series ignores the client size and the range: with a scaled zoom of 2.5 it gives
    // 25 and 125, the second only if capacity allows.
    if (ring->stepNm == 0) {
        radii[count++] = static_cast<int>(10 * scaleZoom);
        if (count < capacity)
            radii[count++] = static_cast<int>(50 * scaleZoom);
        return count;
    }
    // Truncation matters here: option 1 at a scaled zoom of 7.9 compares 7 with 8 and draws no
    // rings.
    if (static_cast<int>(scaleZoom) < ring->minScaleZoom)
        return 0;
    // Option 3 at a scaled zoom of 2, in an 800x600 client with a 100 NM range, gives 40, 80, 120,
    // 160 and 200, then stops at n=120. The capacity also ends the series.
    for (int n = ring->stepNm; count < capacity; n += ring->stepNm) {
        const int r = static_cast<int>(n * scaleZoom);
        if ((r > clientWidth && r > clientHeight) || n > rangeNm)
            break;
        radii[count++] = r;
    }
    return count;
}

void CMainGraph::PaintScope() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    // A missing DC or an empty client area paints nothing.
    if (!m_pDC || m_sizeClient.cx <= 0 || m_sizeClient.cy <= 0)
        return;
    platform::Dc& dc = *m_pDC;
    // The view origin is the client centre shifted by the pan; rings and the centre mark are drawn
    // relative to it.
    const int originX = m_ptCentre.x + m_ptPan.x;
    const int originY = m_ptCentre.y + m_ptPan.y;

    dc.SetViewportOrg(0, 0);
    dc.FillSolidRect(0, 0, m_sizeClient.cx, m_sizeClient.cy, kScopeBackground);

    dc.SetRasterOp(platform::RasterOp::Copy);
    dc.SelectNullPen();
    dc.SelectNullBrush();
    dc.SelectFont(StockVariableFont());
    dc.SetTextAlign(platform::kTextAlignCenter);
    dc.SetBackgroundTransparent(true);

    // Range rings round the view origin.
    const RingOption* option = RingOptionOf(g_nRings);
    dc.SelectPen(option && option->stepNm == 0 ? platform::PenStyle::Dash : platform::PenStyle::Dot, g_rgbRings);
    dc.SetViewportOrg(originX, originY);
    int radii[256];
    const int rings = RangeRingRadii(g_nRings, m_dScaleZoom, m_sizeClient.cx, m_sizeClient.cy, g_wRangeNm, radii,
                                     static_cast<int>(sizeof radii / sizeof radii[0]));
    // The bounding box is inset by one pixel on each side, so a ring spans 2r-2 pixels.
    for (int i = 0; i < rings; ++i)
        dc.Ellipse(1 - radii[i], 1 - radii[i], radii[i] - 1, radii[i] - 1);

    // Legend and notice in the top-left corner.
    dc.SetViewportOrg(0, 0);
    dc.SelectSolidPen(kLegendColour);
    if (option && option->legend) {
        Legend(dc, option->legend, kLegendRingsY);
        // The boxes are fixed pixel rectangles that frame the legend lines at baselines 16 and 31.
        Box(dc, 3, 4, 60, 19);
    }
    if (!g_bAntiCollision) {
        Legend(dc, kAntiCollisionOffText, kLegendCollisionY);
        Box(dc, 3, 19, 120, 34);
    }

    // Centre mark; the origin stays here for the map.
    dc.SetViewportOrg(originX, originY);
    dc.SelectSolidPen(kCentreMarkColour);
    dc.MoveTo(-3, 0);
    dc.LineTo(3, 0);
    dc.MoveTo(0, -3);
    dc.LineTo(0, 3);
}
