// Runways: a wide line from threshold to threshold, and close in, each
// end's number turned along the runway.
#include "common/text_helpers.h"
#include "platform/dc.h"
#include "common/display_switches.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

namespace {

// Below this scaled zoom no runway is drawn; the end numbers need at least kNumbersMinScaledZoom
// as well as g_bDisplayRWYname.
constexpr int kMinScaledZoom = 32;
constexpr int kNumbersMinScaledZoom = 64;
constexpr uint32_t kRunwayColour = 0x343434;
constexpr uint32_t kNumberColour = 0x269FA6;

// Three text sizes chosen by m_dScaleZoom: for example 1500 is under 2048 but at least 1024,
// giving 28; 500 gives 14.
int NumberHeight(double scaleZoom) { return scaleZoom >= 2048.0 ? 42 : scaleZoom >= 1024.0 ? 28 : 14; }

}  // namespace

void PaintRunways(MapPaintContext& ctx) {
    // While the view is dragged the layer is left out entirely.
    if (ctx.scaledZoom < kMinScaledZoom || ctx.dragging)
        return;
    const SectorTable<RunwayRecord>& table = ctx.view.m_tables.runway;
    platform::Dc& dc = ctx.dc;
    // The pen chosen below stays on the Dc only until RestoreState(saved) at the end.
    const int saved = dc.SaveState();
    // The line width grows with the zoom: an m_dScaleZoom of 1000 gives 30 before ScreenLength.
    const int width = ScreenLength(RoundToInt(ctx.view.m_dScaleZoom * 0.03));
    dc.SelectPen(platform::PenStyle::Solid, kRunwayColour, width, true);
    const bool numbers = g_bDisplayRWYname && ctx.scaledZoom >= kNumbersMinScaledZoom;
    const int height = NumberHeight(ctx.view.m_dScaleZoom);
    for (int i = 0; i < table.fill; ++i) {
        const RunwayRecord& runway = table.records[i];
        const RadarPoint p1 = ctx.Project(runway.m_dLat1, runway.m_dLon1);
        const RadarPoint p2 = ctx.Project(runway.m_dLat2, runway.m_dLon2);
        // Only the line is culled here; the numbers below are drawn whether or not the segment
        // shows.
        if (ctx.SegmentShows(p1.x, p1.y, p2.x, p2.y, width)) {
            const QLine line(p1.x, p1.y, p2.x, p2.y);
            dc.DrawLines(&line, 1);
        }
        if (numbers) {
            // Each runway owns cache slots 2i and 2i+1. End 1 is turned by -heading and end 2 by
            // 180 - heading, so a heading of 90 gives -90 and 90 and the two numbers read from
            // opposite ends.
            ctx.TurnedText(ctx.caches.runwayNumbers, 2 * i, p1.x, p1.y, runway.m_szEnd1, height, -runway.m_nHeading,
                           kNumberColour);
            ctx.TurnedText(ctx.caches.runwayNumbers, 2 * i + 1, p2.x, p2.y, runway.m_szEnd2, height,
                           180 - runway.m_nHeading, kNumberColour);
        }
    }
    dc.RestoreState(saved);
}
