// [ARTCC], [ARTCC LOW] and [ARTCC HIGH], on the faint layers' bitmap: the
// boundaries of the control areas, each area's name by its first segment.
#include "platform/dc.h"
#include "common/display_switches.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"
#include "radar/section_fields.h"

namespace {

struct ArtccStyle {
    uint32_t colour;     // pen and text
    int width;           // pen width while the scaled zoom is at most 4.0
    int closeWidth;      // pen width above it
    // Read at each paint, so changing the switch shows or hides names on the next frame.
    const int* nameSwitch;
    int cacheIndex;      // of MapLayerCaches::artccNames
};
// At exactly 4.0 the normal width is used; only above it the close width.
constexpr double kWideAboveScaleZoom = 4.0;

void PaintBoundaries(MapPaintContext& ctx, SectorTable<ArtccRecord>& table, const ArtccStyle& style) {
    if (ctx.dragging)
        return;
    UpdateSegmentScreenCache(ctx, table);
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    const int width = ctx.view.m_dScaleZoom <= kWideAboveScaleZoom ? style.width : style.closeWidth;
    dc.SelectSolidPen(style.colour, width);
    dc.SetTextColour(style.colour);
    MapTextCache& names = ctx.caches.artccNames[style.cacheIndex];
    const bool showNames = *style.nameSwitch != 0;
    // Names are shown once per run of consecutive records with the same name, compared without
    // case; a name that comes back after another one is shown again.
    const char* previous = "";
    for (int i = 0; i < table.fill; ++i) {
        const ArtccRecord& r = table.records[i];
        const bool first = !sector::EqualsNoCase(r.m_szName, previous);
        if (first)
            previous = r.m_szName;
        ctx.AddLine(r.m_nX1, r.m_nY1, r.m_nX2, r.m_nY2);
        // An empty name matches the empty starting value, so empty-named records never carry a
        // label.
        if (!showNames || !first || !r.m_szName[0])
            continue;
        // The label sits 7 px right of and below the segment's midpoint: (10,20)-(30,40) gives
        // (27,37).
        const int x = (r.m_nX1 + r.m_nX2) / 2 + 7;
        const int y = (r.m_nY1 + r.m_nY2) / 2 + 7;
        if (!ctx.Shows(x, y, kTextReach))
            continue;
        // The segments added so far are drawn first so the name lies over them.
        ctx.DrawLines();
        ctx.Text(names, i, x, y, r.m_szName);
    }
    ctx.DrawLines();
    dc.RestoreState(saved);
}

}  // namespace

void PaintArtcc(MapPaintContext& ctx) {
    // ARTCC lines are 6 px at every zoom; the low and high boundaries widen from 1 px to 2 and 3
    // px above a scale zoom of 4, and each style names its own entry of artccNames.
    static const ArtccStyle kStyle = {0x8F7A5C, 6, 6, &g_bDisplayARTname, 0};
    PaintBoundaries(ctx, ctx.view.m_tables.artcc, kStyle);
}

void PaintArtccLow(MapPaintContext& ctx) {
    static const ArtccStyle kStyle = {0x8E7A5C, 1, 2, &g_bDisplayARLname, 1};
    PaintBoundaries(ctx, ctx.view.m_tables.artccLow, kStyle);
}

void PaintArtccHigh(MapPaintContext& ctx) {
    static const ArtccStyle kStyle = {0x8D7A5C, 1, 3, &g_bDisplayARHname, 2};
    PaintBoundaries(ctx, ctx.view.m_tables.artccHigh, kStyle);
}
