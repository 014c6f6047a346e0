// [SID] and [STAR]: the segments of the procedures ticked in the
// sector-element window, with the procedure's name on its first segment,
// or, in leg mode, every leg's bearing and length.
#include "common/text_helpers.h"
#include "platform/dc.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar/section_fields.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kMinScaledZoom = 2;
// Below scaled zoom 8 only segments are drawn, with no names or leg texts.
constexpr int kLabelsMinScaledZoom = 8;

struct ProcedureStyle {
    uint32_t pen;
    uint32_t fill;
    MapTurnedTextCache MapLayerCaches::*names;
};
constexpr ProcedureStyle kSidStyle = {0x28BA3E, 0x1F7C2D, &MapLayerCaches::sidNames};
constexpr ProcedureStyle kStarStyle = {0x1500D5, 0x1000A4, &MapLayerCaches::starNames};

// The text height comes from the unscaled-down zoom bands. Example: 200 gives 20 pixels, and 5
// gives 10.
int LabelHeight(double scaleZoom) {
    return scaleZoom >= 512.0 ? 30 : scaleZoom >= 128.0 ? 20 : scaleZoom >= 8.0 ? 14 : 10;
}

void PaintProcedures(MapPaintContext& ctx, SectorTable<SegmentRecord>& table, const ProcedureStyle& style) {
    if (ctx.scaledZoom < kMinScaledZoom || ctx.dragging)
        return;
    // Screen ends are recomputed only on a zoom change; the m_nX1 to m_nY2 values below rely on
    // it.
    UpdateSegmentScreenCache(ctx, table);
    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    dc.SelectSolidPen(style.pen);
    const bool labels = ctx.scaledZoom >= kLabelsMinScaledZoom;
    const bool legs = g_bSidStarLegLabels.load(std::memory_order_relaxed) != 0;
    const int height = LabelHeight(ctx.view.m_dScaleZoom);
    // Each record's name is compared case-insensitively with the previous shown record's name. The
    // first segment after a change of name counts as first.
    const char* previous = "";
    for (int i = 0; i < table.fill; ++i) {
        const SegmentRecord& r = table.records[i];
        // Unticked records are skipped without updating previous, so they never split a procedure.
        if (!r.m_nType)  // hidden until ticked
            continue;
        const bool first = !sector::EqualsNoCase(r.m_szName, previous);
        if (first)
            previous = r.m_szName;
        ctx.AddLine(r.m_nX1, r.m_nY1, r.m_nX2, r.m_nY2);
        if (!labels)
            continue;
        const int dx = r.m_nX2 - r.m_nX1;
        const int dy = r.m_nY2 - r.m_nY1;
        char legText[64];
        const char* text = nullptr;
        if (!legs) {
            if (first && r.m_szName[0])
                text = r.m_szName;
        } else {
            // The pixel length divided by the scale zoom; legs of 1.0 or less get no text.
            const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) /
                                  ctx.view.m_dScaleZoom;
            if (length > 1.0) {
                // Adding 90 makes straight up 0 and right 90. Example: dx=-1, dy=-1 gives -135+90
                // = -45, stored as 315.
                int bearing = RoundToInt(std::atan2(dy, dx) * kDegreesPerRadian + 90.0);
                if (bearing < 0)
                    bearing += 360;
                std::snprintf(legText, sizeof legText, "%d \xB0, %.1f Nm", bearing, length);
                text = legText;
            }
        }
        if (!text)
            continue;
        const SegmentTextPlace place = SegmentTextPlaceOf(dx, dy);
        // The text is placed a third of the way along the segment, shifted by the same offset on
        // both axes.
        const int x = r.m_nX1 + dx / 3 + place.offset;
        const int y = r.m_nY1 + dy / 3 + place.offset;
        if (!ctx.Shows(x, y, kTextReach))
            continue;
        // Pending segments are flushed first, so they paint under the text instead of over it.
        ctx.DrawLines();
        ctx.TurnedText(ctx.caches.*style.names, i, x, y, text, height, place.angle, style.fill);
    }
    // The last batch is flushed while this pen is still selected, before the state is restored.
    ctx.DrawLines();
    dc.RestoreState(saved);
}

}  // namespace

void PaintSids(MapPaintContext& ctx) { PaintProcedures(ctx, ctx.view.m_tables.sid, kSidStyle); }

void PaintStars(MapPaintContext& ctx) { PaintProcedures(ctx, ctx.view.m_tables.star, kStarStyle); }
