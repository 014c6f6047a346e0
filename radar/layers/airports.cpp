// Airports: a circle that grows with the scaled zoom, the ident and the
// frequency (with the field elevation when the data file gives it).
#include "common/text_helpers.h"
#include "platform/dc.h"
#include "common/display_switches.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

#include <cstdio>

namespace {

constexpr int kMinScaledZoom = 2;
constexpr uint32_t kCircleColour = 0x101B21;
constexpr uint32_t kTextColour = 0x5E798B;

}  // namespace

void PaintAirports(MapPaintContext& ctx) {
    // Below a scaled zoom of 2 no airport is drawn.
    if (ctx.scaledZoom < kMinScaledZoom)
        return;
    const SectorTable<AirportRecord>& table = ctx.view.m_tables.airport;
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    dc.SelectSolidPen(kCircleColour);
    dc.SelectNullBrush();
    dc.SetTextColour(kTextColour);
    // The circle radius follows twice the scaled zoom, so airports grow as the view zooms in.
    const int r = ScreenLength(ctx.view.m_dScaleZoom * 2.0);
    for (int i = 0; i < table.fill; ++i) {
        const AirportRecord& airport = table.records[i];
        const RadarPoint p = ctx.Project(airport.m_dLat, airport.m_dLon);
        // The reach includes the radius and the text reach, so an airport just outside the view
        // still draws the circle and labels that reach into it.
        if (!ctx.Shows(p.x, p.y, r + kTextReach))
            continue;
        dc.Ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
        // While dragging only the circles are drawn.
        if (ctx.dragging)
            continue;
        if (g_bDisplayAPTname)
            ctx.Text(ctx.caches.airportIdents, i, p.x + 4, p.y + 4, airport.m_szIdent);
        // A frequency of 0 means no frequency line; the elevation is added only when
        // m_bAltitudeKnown is set.
        if (g_bDisplayAPTfreq && airport.m_dFrequency != 0.0) {
            char text[64];
            if (airport.m_bAltitudeKnown)
                std::snprintf(text, sizeof text, "%.3f / %d ft", airport.m_dFrequency, airport.m_nAltitudeFt);
            else
                std::snprintf(text, sizeof text, "%.3f", airport.m_dFrequency);
            // The frequency line sits 10 px below the ident.
            ctx.Text(ctx.caches.airportFrequencies, i, p.x + 4, p.y + 14, text);
        }
    }
    dc.RestoreState(saved);
}
