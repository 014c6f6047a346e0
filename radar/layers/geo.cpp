// [GEO]: the sector's free geography (coasts, borders, runways, taxiways),
// each segment in its own colour, at every zoom and while dragging.
#include "platform/dc.h"
#include "radar/colour_names.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

void PaintGeo(MapPaintContext& ctx) {
    SectorTable<GeoRecord>& table = ctx.view.m_tables.geo;
    UpdateSegmentScreenCache(ctx, table);
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    uint32_t colour = kGeoDefaultColor;
    dc.SelectSolidPen(colour);
    for (int i = 0; i < table.fill; ++i) {
        const GeoRecord& r = table.records[i];
        if (r.m_rgb != colour) {
            ctx.DrawLines();
            colour = r.m_rgb;
            dc.SelectSolidPen(colour);
        }
        ctx.AddLine(r.m_nX1, r.m_nY1, r.m_nX2, r.m_nY2);
    }
    ctx.DrawLines();
    dc.RestoreState(saved);
}
