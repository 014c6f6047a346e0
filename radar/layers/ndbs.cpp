// NDBs: a small circle, ringed by a second one while the view is not
// dragged, with the name and the frequency.
#include "platform/dc.h"
#include "radar/display_switches.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

#include <cstdio>

namespace {

constexpr int kMinScaledZoom = 2;
constexpr int kInnerRadius = 3;
constexpr int kOuterRadius = 5;
constexpr uint32_t kSymbolColour = 0x3F8549;
constexpr uint32_t kTextColour = 0x53995D;

}  // namespace

void PaintNdbs(MapPaintContext& ctx) {
    if (ctx.scaledZoom < kMinScaledZoom)
        return;
    const SectorTable<NavaidRecord>& table = ctx.view.m_tables.ndb;
    platform::Dc& dc = ctx.dc;
    // Restored at the end, so this pen, brush and text colour do not reach the next layer.
    const int saved = dc.SaveState();
    dc.SelectSolidPen(kSymbolColour);
    dc.SelectNullBrush();
    dc.SetTextColour(kTextColour);
    for (int i = 0; i < table.fill; ++i) {
        const NavaidRecord& ndb = table.records[i];
        const RadarPoint p = ctx.Project(ndb.m_dLat, ndb.m_dLon);
        // Culled with the text reach, since the texts run from 9 to 19 pixels away and beyond.
        if (!ctx.Shows(p.x, p.y, kTextReach))
            continue;
        dc.Ellipse(p.x - kInnerRadius, p.y - kInnerRadius, p.x + kInnerRadius, p.y + kInnerRadius);
        if (ctx.dragging)
            continue;
        // The outer ring, like the texts, is drawn only when the view is not dragged.
        dc.Ellipse(p.x - kOuterRadius, p.y - kOuterRadius, p.x + kOuterRadius, p.y + kOuterRadius);
        if (g_bDisplayNDBname)
            ctx.Text(ctx.caches.ndbNames, i, p.x + 9, p.y + 9, ndb.m_szName);
        // A zero frequency gives no frequency text. With "%.1f", 352 becomes "352.0".
        if (g_bDisplayNDBfreq && ndb.m_dFrequency != 0.0) {
            char text[64];
            std::snprintf(text, sizeof text, "%.1f", ndb.m_dFrequency);
            // Slot i in the frequency cache is separate from the name's slot, so neither text's
            // layout replaces the other.
            ctx.Text(ctx.caches.ndbFrequencies, i, p.x + 4, p.y + 19, text);
        }
    }
    dc.RestoreState(saved);
}
