// Runways: a wide line from threshold to threshold, and close in, each
// end's number turned along the runway.
#include "common/display_helpers.h"
#include "common/text_helpers.h"
#include "platform/dc.h"
#include "radar/display_switches.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

namespace {

constexpr int kMinScaledZoom = 32;
constexpr int kNumbersMinScaledZoom = 64;
constexpr uint32_t kRunwayColour = 0x343434;
constexpr uint32_t kNumberColour = 0x269FA6;
constexpr int kNumberFont = 0;  // Verdana

int NumberHeight(double scaleZoom) { return scaleZoom >= 2048.0 ? 42 : scaleZoom >= 1024.0 ? 28 : 14; }

void Number(MapPaintContext& ctx, const char* text, int x, int y, double angle, int height) {
    if (ctx.Shows(x, y, 4 * height))
        DrawPathText(height, text, &ctx.dc, x, y, angle, kNumberColour, platform::RasterOp::Copy, kNumberFont,
                     platform::kTextAlignCenter | platform::kTextAlignBaseline);
}

}  // namespace

void PaintRunways(MapPaintContext& ctx) {
    if (ctx.scaledZoom < kMinScaledZoom || ctx.dragging)
        return;
    const SectorTable<RunwayRecord>& table = ctx.view.m_tables.runway;
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    const int width = ScreenLength(RoundToInt(ctx.view.m_dScaleZoom * 0.03));
    dc.SelectPen(platform::PenStyle::Solid, kRunwayColour, width, true);
    const bool numbers = g_bDisplayRWYname && ctx.scaledZoom >= kNumbersMinScaledZoom;
    const int height = NumberHeight(ctx.view.m_dScaleZoom);
    for (int i = 0; i < table.fill; ++i) {
        const RunwayRecord& runway = table.records[i];
        const RadarPoint p1 = ctx.Project(runway.m_dLat1, runway.m_dLon1);
        const RadarPoint p2 = ctx.Project(runway.m_dLat2, runway.m_dLon2);
        if (ctx.SegmentShows(p1.x, p1.y, p2.x, p2.y, width)) {
            const QLine line(p1.x, p1.y, p2.x, p2.y);
            dc.DrawLines(&line, 1);
        }
        if (numbers) {
            Number(ctx, runway.m_szEnd1, p1.x, p1.y, -runway.m_nHeading, height);
            Number(ctx, runway.m_szEnd2, p2.x, p2.y, 180.0 - runway.m_nHeading, height);
        }
    }
    dc.RestoreState(saved);
}
