// Fixes: a small triangle with the name.  A minor fix (one that sits on
// the sector's centre or is named by a digit or a single letter) shows only
// close in, as its name in a box.
#include "platform/dc.h"
#include "common/display_switches.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

namespace {

constexpr int kMinScaledZoom = 2;
constexpr double kMinorMinScaleZoom = 512.0;
constexpr uint32_t kTriangleColour = 0x606060;
constexpr uint32_t kBoxColour = 0x6C1412;
constexpr uint32_t kTextColour = 0x303030;

}  // namespace

void PaintFixes(MapPaintContext& ctx) {
    if (ctx.scaledZoom < kMinScaledZoom || ctx.dragging)
        return;
    const SectorTable<FixRecord>& table = ctx.view.m_tables.fixes;
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    dc.SelectNullBrush();
    dc.SetTextColour(kTextColour);
    dc.SetTextAlign(platform::kTextAlignLeft | platform::kTextAlignTop);
    const bool minorShown = ctx.view.m_dScaleZoom >= kMinorMinScaleZoom;
    for (int i = 0; i < table.fill; ++i) {
        const FixRecord& fix = table.records[i];
        const RadarPoint p = ctx.Project(fix.m_dLat, fix.m_dLon);
        if (!ctx.Shows(p.x, p.y, kTextReach))
            continue;
        const int x = p.x;
        const int y = p.y;
        if (fix.m_bNearCentre) {
            if (!minorShown)
                continue;
            const QSize extent = dc.TextExtent(fix.m_szName);
            ctx.Text(ctx.caches.fixNames, i, x, y - extent.height(), fix.m_szName);
            dc.SelectSolidPen(kBoxColour);
            dc.Rectangle(x - 1, y - extent.height(), x + extent.width() + 2, y);
            continue;
        }
        dc.SelectSolidPen(kTriangleColour);
        const QLine triangle[] = {{x, y, x - 3, y + 3}, {x - 3, y + 3, x + 3, y + 3}, {x + 3, y + 3, x, y}};
        dc.DrawLines(triangle, 3);
        if (g_bDisplayFIXname)
            ctx.Text(ctx.caches.fixNames, i, x + 7, y + 7, fix.m_szName);
    }
    dc.RestoreState(saved);
}
