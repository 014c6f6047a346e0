// Free text labels of the sector file, each in its own colour.
#include "platform/dc.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

namespace {

constexpr int kMinScaledZoom = 2;

}  // namespace

void PaintLabels(MapPaintContext& ctx) {
    // Unlike navaids, labels vanish entirely while the view is dragged or below scaled zoom 2.
    if (ctx.scaledZoom < kMinScaledZoom || ctx.dragging)
        return;
    const SectorTable<LabelRecord>& table = ctx.view.m_tables.labels;
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    dc.SetTextAlign(platform::kTextAlignLeft | platform::kTextAlignTop);
    for (int i = 0; i < table.fill; ++i) {
        const LabelRecord& label = table.records[i];
        const RadarPoint p = ctx.Project(label.m_dLat, label.m_dLon);
        // A 512-pixel reach keeps labels whose anchor is just off screen but whose text can still
        // reach into view.
        if (!ctx.Shows(p.x, p.y, kTextReach))
            continue;
        dc.SetTextColour(label.m_rgb);
        // Slot i is the record index, so each label keeps its own layout across frames.
        ctx.Text(ctx.caches.labels, i, p.x, p.y, label.m_szText);
    }
    dc.RestoreState(saved);
}
