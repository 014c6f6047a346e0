// [HIGH AIRWAY] and [LOW AIRWAY], on the faint layers' bitmap: the shown
// airways' segments, each named along its course.
#include "platform/dc.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

namespace {

constexpr int kMinScaledZoom = 1;
constexpr int kNamesMinScaledZoom = 2;

struct AirwayStyle {
    uint32_t colour;  // pen and text
    int divisor;      // the name sits at this fraction of the segment
    // Member pointer choosing which of the layer caches holds this style's names.
    MapTurnedTextCache MapLayerCaches::*names;
};
// High airway names sit at the segment's midpoint, low airway names at one third of it.
constexpr AirwayStyle kHighStyle = {0xD8D207, 2, &MapLayerCaches::highAirwayNames};
constexpr AirwayStyle kLowStyle = {0x0AD0D5, 3, &MapLayerCaches::lowAirwayNames};

// Name height steps with the scaled zoom: 40 gives 28, 3 gives 14, 200 gives 42.
int NameHeight(double scaleZoom) {
    return scaleZoom >= 128.0 ? 42 : scaleZoom >= 32.0 ? 28 : scaleZoom >= 4.0 ? 18 : 14;
}

void PaintAirways(MapPaintContext& ctx, SectorTable<SegmentRecord>& table, const AirwayStyle& style) {
    // Nothing is drawn while dragging or below a scaled zoom of 1.
    if (ctx.scaledZoom < kMinScaledZoom || ctx.dragging)
        return;
    // Brings the records' screen ends and m_bVisible up to date before they are read below.
    UpdateSegmentScreenCache(ctx, table);
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    dc.SelectSolidPen(style.colour);
    const bool names = ctx.scaledZoom >= kNamesMinScaledZoom;
    const int height = NameHeight(ctx.view.m_dScaleZoom);
    for (int i = 0; i < table.fill; ++i) {
        const SegmentRecord& r = table.records[i];
        if (!r.m_bVisible)
            continue;
        ctx.AddLine(r.m_nX1, r.m_nY1, r.m_nX2, r.m_nY2);
        if (!names || !r.m_szName[0])
            continue;
        const int dx = r.m_nX2 - r.m_nX1;
        const int dy = r.m_nY2 - r.m_nY1;
        const SegmentTextPlace place = SegmentTextPlaceOf(dx, dy);
        // Integer division truncates toward zero: dx 90 with divisor 3 puts the name 30 px along,
        // plus the place offset.
        const int x = r.m_nX1 + dx / style.divisor + place.offset;
        const int y = r.m_nY1 + dy / style.divisor + place.offset;
        if (!ctx.Shows(x, y, kTextReach))
            continue;
        // Segments added so far are drawn before the name, so the name lies over them.
        ctx.DrawLines();
        ctx.TurnedText(ctx.caches.*style.names, i, x, y, r.m_szName, height, place.angle, style.colour);
    }
    // Draws the segments added after the last name.
    ctx.DrawLines();
    dc.RestoreState(saved);
}

}  // namespace

void PaintHighAirways(MapPaintContext& ctx) { PaintAirways(ctx, ctx.view.m_tables.highAirway, kHighStyle); }

void PaintLowAirways(MapPaintContext& ctx) { PaintAirways(ctx, ctx.view.m_tables.lowAirway, kLowStyle); }
