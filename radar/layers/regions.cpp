// [REGIONS]: filled areas (aprons, restricted zones), tinting the frame.
// The polygons are filled on a bitmap of their own that starts black and is
// then added to the frame: frame + fill x alpha / 255 per channel.
#include "common/main_log.h"
#include "platform/dc.h"
#include "radar/colour_names.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"
#include "radar/section_fields.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kOpacity = 70;
// When a region names its colour while the view draws in the program's own
// colours, every region of the frame is added this faintly.
constexpr int kDefaultColourOpacity = 30;

// The colour of a region from its first point.  A named colour in the
// sector file's colours is the one this view resolved from its own #define
// table when it loaded the file, so loading another file into the other
// view never recolours this one.
uint32_t RegionColour(const CMainGraph& view, const RegionPoint& first, bool* faint) {
    if (sector::StartsWithDigit(first.m_szColor))
        return sector::ReadDigits(first.m_szColor) & 0xFFFFFF;
    if (view.m_bUseSectorFileColors)
        return first.m_rgb;
    *faint = true;
    return kRegionDefaultColor;
}

// The view's region bitmap at the frame's size, black where the last frame
// filled it; null when it cannot be made.
QImage* RegionBitmap(MapLayerCaches& caches, const QImage& frame) {
    QImage& bitmap = caches.regionBitmap;
    if (bitmap.size() != frame.size() || bitmap.format() != QImage::Format_RGB32) {
        bitmap = QImage(frame.size(), QImage::Format_RGB32);
        if (bitmap.isNull())
            return nullptr;
        bitmap.fill(0);
        caches.regionDirty = QRect();
    }
    const QRect dirty = caches.regionDirty.intersected(bitmap.rect());
    for (int y = dirty.top(); y <= dirty.bottom(); ++y)
        std::memset(bitmap.scanLine(y) + dirty.left() * 4, 0, static_cast<size_t>(dirty.width()) * 4);
    caches.regionDirty = QRect();
    return &bitmap;
}

// Fills every polygon of the points (a point with a colour starts one, the
// following points without one belong to it; fewer than three points fill
// nothing) on the region bitmap and adds the bitmap to the frame.
void FillRegionPolygon(MapPaintContext& ctx, const RegionPoint* points, int count) {
    platform::Dc* frame = ctx.view.m_pDC;
    if (!frame || !frame->Image())
        return;
    MapLayerCaches& caches = ctx.caches;
    QImage* bitmap = RegionBitmap(caches, *frame->Image());
    if (!bitmap)
        return;
    int opacity = kOpacity;
    QRect filled;
    bool complete = true;
    {
        platform::Dc dc(bitmap);
        // The bitmap's origin is the window's top-left corner.
        const RadarPoint origin = ctx.view.ViewOrigin();
        dc.SetViewportOrg(origin.x, origin.y);
        dc.SelectNullPen();
        dc.SetPolyFillMode(platform::PolyFillMode::Winding);
        int start = 0;
        while (start < count) {
            int end = start + 1;
            while (end < count && !points[end].m_szColor[0])
                ++end;
            const int n = end - start;
            if (points[start].m_szColor[0] && n >= 3) {
                try {
                    caches.polygon.resize(static_cast<size_t>(n));
                } catch (const std::bad_alloc&) {
                    ctx.view.ViewLogStyle(0, logcolour::kRed);
                    ctx.view.ViewLogLine("Error : Can't allocate RAM for %d points", n);
                    complete = false;
                    break;
                }
                QRect bounds(points[start].m_nX, points[start].m_nY, 1, 1);
                for (int i = 0; i < n; ++i) {
                    const QPoint p(points[start + i].m_nX, points[start + i].m_nY);
                    caches.polygon[static_cast<size_t>(i)] = p;
                    bounds.setLeft(std::min(bounds.left(), p.x()));
                    bounds.setRight(std::max(bounds.right(), p.x()));
                    bounds.setTop(std::min(bounds.top(), p.y()));
                    bounds.setBottom(std::max(bounds.bottom(), p.y()));
                }
                bool faint = false;
                dc.SelectSolidBrush(RegionColour(ctx.view, points[start], &faint));
                if (faint)
                    opacity = kDefaultColourOpacity;
                dc.Polygon(caches.polygon.data(), n);
                filled |= bounds.translated(origin.x, origin.y).adjusted(-1, -1, 1, 1);
            }
            start = end;
        }
    }
    // What was filled is cleared before the next frame, even when the layer
    // stopped without being added to this one.
    caches.regionDirty = filled.intersected(bitmap->rect());
    if (!complete || caches.regionDirty.isEmpty())
        return;
    // Only the filled part holds anything to add.
    const QRect& area = caches.regionDirty;
    const QImage part(bitmap->constScanLine(area.top()) + area.left() * 4, area.width(), area.height(),
                      bitmap->bytesPerLine(), QImage::Format_RGB32);
    const QPoint frameOrigin = frame->SetViewportOrg(0, 0);
    frame->AlphaBlend(area.left(), area.top(), part, opacity, true);
    frame->SetViewportOrg(frameOrigin.x(), frameOrigin.y());
}

}  // namespace

void PaintRegions(MapPaintContext& ctx) {
    if (ctx.dragging)
        return;
    SectorTable<RegionPoint>& table = ctx.view.m_tables.regions;
    if (ctx.RecomputeScreenCache(table)) {
        for (int i = 0; i < table.fill; ++i) {
            RegionPoint& r = table.records[i];
            const RadarPoint p = ctx.Project(r.m_dLat, r.m_dLon);
            r.m_nX = p.x;
            r.m_nY = p.y;
        }
    }
    FillRegionPolygon(ctx, table.records.get(), table.fill);
}
