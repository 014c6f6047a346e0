// [GEO2]: named map elements, close in only.  The first segment of an
// element whose name has five characters or more takes the element's
// colour; the others are drawn in the default colour.  Names show from a
// scaled zoom of 1024.
#include "platform/dc.h"
#include "radar/colour_names.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

#include <cstring>

namespace {

constexpr int kMinScaledZoom = 128;
constexpr int kNamesMinScaledZoom = 1024;
constexpr uint32_t kNameColour = 0x606060;
constexpr size_t kColouredNameLength = 5;

// Both second coordinates at exactly 0 count as no second point.
bool HasSecondPoint(const Geo2Record& r) { return r.m_dLat2 != 0.0 || r.m_dLon2 != 0.0; }

}  // namespace

void PaintGeo2(MapPaintContext& ctx) {
    if (ctx.scaledZoom < kMinScaledZoom)
        return;
    SectorTable<Geo2Record>& table = ctx.view.m_tables.geo2;
    // Screen positions are recomputed only when the cache asks for it; a one-point record gets 0,0
    // as its second end.
    if (ctx.RecomputeScreenCache(table)) {
        for (int i = 0; i < table.fill; ++i) {
            Geo2Record& r = table.records[i];
            const RadarPoint p1 = ctx.Project(r.m_dLat1, r.m_dLon1);
            const RadarPoint p2 = HasSecondPoint(r) ? ctx.Project(r.m_dLat2, r.m_dLon2) : RadarPoint{0, 0};
            r.m_nX1 = p1.x;
            r.m_nY1 = p1.y;
            r.m_nX2 = p2.x;
            r.m_nY2 = p2.y;
        }
    }
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    const bool names = ctx.scaledZoom >= kNamesMinScaledZoom;
    uint32_t colour = kGeoDefaultColor;
    bool coloured = false;
    dc.SelectSolidPen(colour);
    for (int i = 0; i < table.fill; ++i) {
        const Geo2Record& r = table.records[i];
        // A record is drawn as a segment only when its second x is non-zero, which also leaves out
        // a two-point record whose second end projects to x 0.
        if (r.m_nX2 != 0) {
            // The element's colour is taken only when it differs from the current pen, so the
            // first segment of a red element named "RUNWAY" is red and its next red segment,
            // finding red already selected, falls back to the default colour.
            const bool named = r.m_rgb != colour && std::strlen(r.m_szName) >= kColouredNameLength;
            const uint32_t pen = named ? r.m_rgb : kGeoDefaultColor;
            // Remembers whether the last drawn segment used its element's colour; the name below
            // takes that colour, otherwise grey.
            coloured = named;
            if (pen != colour) {
                ctx.DrawLines();
                colour = pen;
                dc.SelectSolidPen(colour);
            }
            ctx.AddLine(r.m_nX1, r.m_nY1, r.m_nX2, r.m_nY2);
        }
        if (names && r.m_szName[0]) {
            const bool second = HasSecondPoint(r);
            // A two-point record is named at its midpoint, a one-point record at its point.
            const int x = second ? (r.m_nX1 + r.m_nX2) / 2 : r.m_nX1;
            const int y = second ? (r.m_nY1 + r.m_nY2) / 2 : r.m_nY1;
            if (ctx.Shows(x, y, kTextReach)) {
                // Queued segments are drawn before the name so the name lies over them.
                ctx.DrawLines();
                dc.SetTextColour(coloured ? colour : kNameColour);
                ctx.Text(ctx.caches.geo2Names, i, x, y, r.m_szName);
            }
        }
    }
    ctx.DrawLines();
    dc.RestoreState(saved);
}
