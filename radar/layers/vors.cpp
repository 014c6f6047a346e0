// VORs: a circle, crossed by four strokes while the view is not dragged,
// with the name and the frequency.
#include "platform/dc.h"
#include "radar/display_switches.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

#include <cstdio>

namespace {

// VORs show from scaled zoom 2 upward, far earlier than runways.
constexpr int kMinScaledZoom = 2;
constexpr int kRadius = 7;
constexpr uint32_t kSymbolColour = 0x8C2020;
constexpr uint32_t kTextColour = 0xCE4604;

}  // namespace

void PaintVors(MapPaintContext& ctx) {
    if (ctx.scaledZoom < kMinScaledZoom)
        return;
    const SectorTable<NavaidRecord>& table = ctx.view.m_tables.vor;
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    dc.SelectSolidPen(kSymbolColour);
    dc.SelectNullBrush();
    dc.SetTextColour(kTextColour);
    // Record index i also indexes the name and frequency caches, so the table order ties each VOR
    // to its cached texts.
    for (int i = 0; i < table.fill; ++i) {
        const NavaidRecord& vor = table.records[i];
        const RadarPoint p = ctx.Project(vor.m_dLat, vor.m_dLon);
        // The test uses kTextReach as its margin, so one test decides the symbol and both texts.
        if (!ctx.Shows(p.x, p.y, kTextReach))
            continue;
        const int x = p.x;
        const int y = p.y;
        // The circle's bounding box is 2 * kRadius = 14 pixels square around the projected point.
        dc.Ellipse(x - kRadius, y - kRadius, x + kRadius, y + kRadius);
        // While dragging, only the circle is drawn; the strokes and both texts are skipped.
        if (ctx.dragging)
            continue;
        // Horizontal, vertical and both diagonals, each spanning the circle's bounding box.
        const QLine strokes[] = {
            {x - kRadius, y, x + kRadius, y},
            {x, y - kRadius, x, y + kRadius},
            {x - kRadius, y - kRadius, x + kRadius, y + kRadius},
            {x + kRadius, y - kRadius, x - kRadius, y + kRadius},
        };
        dc.DrawLines(strokes, 4);
        if (g_bDisplayVORname)
            ctx.Text(ctx.caches.vorNames, i, x + 11, y + 11, vor.m_szName);
        // A frequency of 0.0 counts as none. Otherwise it prints with three decimals (113.9
        // becomes "113.900") under the name position.
        if (g_bDisplayVORfreq && vor.m_dFrequency != 0.0) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f", vor.m_dFrequency);
            ctx.Text(ctx.caches.vorFrequencies, i, x + 4, y + 24, text);
        }
    }
    // Restores the pen, brush and text colour saved before the loop.
    dc.RestoreState(saved);
}
