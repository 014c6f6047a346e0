// [ILS] of the data file, on the faint layers' bitmap: each localizer as a
// narrow feather from its threshold out against the landing course (or, with
// feathers off, its dash-dot centre line), labelled with its ident,
// frequency and magnetic course.
#include "common/settings.h"
#include "common/text_helpers.h"
#include "platform/dc.h"
#include "radar/frame.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kMinScaledZoom = 16;
constexpr uint32_t kFeatherColour = 0x05320C;
constexpr uint32_t kCentreLineColour = 0x05BE0C;
constexpr uint32_t kTextColour = 0x12C836;
constexpr double kFeatherLengthNm = 20.0;
// The centre tip stops at 92 % of the length, so the feather's far edge has a notch.
constexpr double kCentreTipShare = 0.92;
constexpr double kHalfWidthDegrees = 2.5;
// 150/2048 Nm, about 0.073 Nm, scaled by the zoom into the label's offset from the threshold.
constexpr double kLabelOffsetNm = 150.0 * 0.00048828125;
// π/180, degrees to radians.
constexpr double kRadiansPerDegree = 3.1415926535 * (1.0 / 180.0);

// m_nFeather: threshold, left tip, centre tip, right tip (x, y each).
void ComputeFeather(MapPaintContext& ctx, IlsRecord& r, int length) {
    const RadarPoint t = ctx.Project(r.m_dLat, r.m_dLon);
    // Screen angles run from east with y down, so 90° points straight down: a course of 0 puts the
    // feather south of the threshold and a course of 90 puts it to the west, against the landing
    // direction.
    const double a = r.m_nCourse + 90.0;
    auto tip = [&](double degrees, double share, int* out) {
        const double radians = degrees * kRadiansPerDegree;
        out[0] = t.x + RoundToInt(std::cos(radians) * length * share);
        out[1] = t.y + RoundToInt(std::sin(radians) * length * share);
    };
    r.m_nFeather[0] = t.x;
    r.m_nFeather[1] = t.y;
    // The side tips lie 2.5° either side of the centre direction at full length.
    tip(a - kHalfWidthDegrees, 1.0, &r.m_nFeather[2]);
    tip(a, kCentreTipShare, &r.m_nFeather[4]);
    tip(a + kHalfWidthDegrees, 1.0, &r.m_nFeather[6]);
}

}  // namespace

void PaintIls(MapPaintContext& ctx) {
    if (ctx.scaledZoom < kMinScaledZoom || ctx.dragging)
        return;
    SectorTable<IlsRecord>& table = ctx.view.m_tables.ils;
    // Feather length follows 20 Nm at the current scaled zoom.
    const int length = ScreenLength(ctx.view.m_dScaleZoom * kFeatherLengthNm);
    // Feathers are recomputed only when the cache asks for it; otherwise the stored m_nFeather
    // points from an earlier paint are reused.
    if (ctx.RecomputeScreenCache(table))
        for (int i = 0; i < table.fill; ++i)
            ComputeFeather(ctx, table.records[i], length);

    platform::Dc& dc = ctx.dc;
    const int saved = dc.SaveState();
    dc.SelectSolidPen(kFeatherColour);
    dc.SelectSolidBrush(kFeatherColour);
    dc.SelectFont(StockVariableFont());
    dc.SetTextColour(kTextColour);

    // Labels, left and top aligned.
    dc.SetTextAlign(platform::kTextAlignLeft | platform::kTextAlignTop);
    const int offset = ScreenLength(ctx.view.m_dScaleZoom * kLabelOffsetNm);
    // The variation is added to each course as a whole number, in long long so the sum cannot
    // overflow.
    const int magVar = ScreenLength(ctx.view.m_dMagVar);
    for (int i = 0; i < table.fill; ++i) {
        const IlsRecord& r = table.records[i];
        // The label starts the offset to the right of the threshold.
        const int x = r.m_nFeather[0] + offset;
        const int y = r.m_nFeather[1];
        if (!ctx.Shows(x, y, kTextReach))
            continue;
        // A course of 270 with a variation of 2 is labelled 272.
        const long long course = static_cast<long long>(r.m_nCourse) + magVar;
        char text[64];
        if (r.m_szIdent[0])
            std::snprintf(text, sizeof text, "%s  %.3f / %lld\xB0", r.m_szIdent, r.m_dFrequency, course);
        else
            std::snprintf(text, sizeof text, "%.3f / %lld\xB0", r.m_dFrequency, course);
        ctx.Text(ctx.caches.ilsTexts, i, x, y, text);
    }

    if (g_bDrawFeather) {
        // Filled, without an outline.
        dc.SelectNullPen();
        // Winding fill fills the whole four-point outline, notch included.
        dc.SetPolyFillMode(platform::PolyFillMode::Winding);
        for (int i = 0; i < table.fill; ++i) {
            const int* f = table.records[i].m_nFeather;
            // Culled with the feather length as reach, so a feather whose threshold is off the
            // view but whose body reaches into it is still drawn.
            if (!ctx.Shows(f[0], f[1], length))
                continue;
            const QPoint feather[] = {{f[0], f[1]}, {f[2], f[3]}, {f[4], f[5]}, {f[6], f[7]}};
            dc.Polygon(feather, 4);
        }
    } else {
        dc.SelectPen(platform::PenStyle::DashDot, kCentreLineColour);
        for (int i = 0; i < table.fill; ++i) {
            const int* f = table.records[i].m_nFeather;
            // The centre line runs from the threshold to the centre tip; these lines are not
            // culled.
            ctx.AddLine(f[0], f[1], f[4], f[5]);
        }
        ctx.DrawLines();
    }
    dc.RestoreState(saved);
}
