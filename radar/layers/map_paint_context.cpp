/*
 * Shared helpers for the map layer painters: the drag test, clamping of pixel lengths, placement
 * of texts along a segment, the two per-record text caches, and MapPaintContext itself. The
 * context takes the view's caches, scaled zoom, drag state and visible client rectangle once, when
 * it is built. Painters then project points, cull them with Shows or SegmentShows, batch segments
 * with AddLine and flush them with DrawLines, and draw texts through the caches. Both caches are
 * indexed by slot, so a painter passes its record index, and a slot is rebuilt only when its
 * inputs change.
 */
#include "radar/layers/map_paint_context.h"

#include "common/display_helpers.h"
#include "platform/dc.h"
#include "radar/main_graph.h"
#include "radar/section_fields.h"
#include "radar/view_window_state.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The path texts of the map are written in Verdana (font 0), in the weight
// DrawPathText gives its fonts.
constexpr int kMapPathTextFont = 0;
constexpr int kPathTextWeight = 100;
}  // namespace

bool IsViewDragged(const CMainGraph& view) {
    // A view without a host window gets index -1, so it falls to the default case and counts as
    // dragged.
    switch (view.m_pHostWnd ? view.m_pHostWnd->ViewWindowIndex() : -1) {
    case 0: return g_bDraggingView1.load(std::memory_order_relaxed) != 0;
    case 1: return g_bDraggingView2.load(std::memory_order_relaxed) != 0;
    default: return true;
    }
}

int ScreenLength(double pixels) {
    // 2^26 is about 67 million pixels, so adding two clamped values to screen coordinates stays
    // far inside int range.
    constexpr int kLimit = 1 << 26;
    return std::clamp(sector::TruncToInt(pixels), -kLimit, kLimit);
}

SegmentTextPlace SegmentTextPlaceOf(int dx, int dy) {
    const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kDegreesPerRadian;
    // The screen's y axis points down, so a = 0 for a segment going right, and angle starts at
    // 180.
    int angle = sector::TruncToInt(180.0 - a);
    // Angles that would draw the text upside down are turned half a turn. Example: dx=10, dy=0
    // gives a=0, angle 180, then 360, and the result is {360, -16}.
    if (angle >= 91 && angle <= 269)
        angle += 180;
    // Only a start past 269 can end up here. Example: dx=10, dy=-10 gives a=-45, angle 225, then
    // 405, and the result is {45, +16}.
    if (angle > 360)
        return {angle - 360, 16};
    return {angle, -16};
}

const QStaticText& MapTextCache::Get(int index, const char* text, const QFont& font) {
    // A font change empties every slot, so all texts are laid out again; otherwise slots survive
    // from one load to the next.
    if (!(font == font_)) {
        font_ = font;
        entries_.clear();
    }
    // Grows to fit the index; slots that are skipped over stay default until they are used.
    if (index >= static_cast<int>(entries_.size()))
        entries_.resize(static_cast<size_t>(index) + 1);
    Entry& entry = entries_[static_cast<size_t>(index)];
    // This compares contents (std::string against a C string), so the same text passed in a
    // different buffer still hits the cache.
    if (entry.key != text) {
        entry.key = text;
        entry.text.setText(QString::fromLatin1(text));
        entry.text.setTextFormat(Qt::PlainText);
        // The layout is prepared once, with no transform; drawing reuses it.
        entry.text.prepare(QTransform(), font_);
    }
    return entry.text;
}

const MapTurnedTextCache::Stamp& MapTurnedTextCache::Get(int index, const char* text, int height, int angle,
                                                         uint32_t colour) {
    if (index >= static_cast<int>(entries_.size()))
        entries_.resize(static_cast<size_t>(index) + 1);
    Entry& entry = entries_[static_cast<size_t>(index)];
    // A slot is reused only when all four inputs match and it holds an image. A null image (failed
    // allocation) is tried again on the next call.
    if (entry.text == text && entry.height == height && entry.angle == angle && entry.colour == colour &&
        !entry.stamp.image.isNull())
        return entry.stamp;
    entry.text = text;
    entry.height = height;
    entry.angle = angle;
    entry.colour = colour;
    // Room for the text turned any way about its reference point (in the
    // font DrawPathText makes), then cut to what it filled.
    const QFont font = platform::MakeCellFont(PathTextFontFace(kMapPathTextFont), height, kPathTextWeight);
    const int width = QFontMetrics(font).horizontalAdvance(QString::fromLatin1(text));
    // A radius that holds the text turned any way about its centre-baseline point. Example: width
    // 40, height 14 gives hypot(22, 16) ≈ 27.2, so reach 28 and a 57x57 image.
    const int reach = static_cast<int>(std::ceil(std::hypot(width / 2 + 2, height + 2)));
    QImage image(2 * reach + 1, 2 * reach + 1, QImage::Format_ARGB32_Premultiplied);
    // The stamp is reset first, so a failed allocation returns an empty stamp and TurnedText draws
    // nothing.
    entry.stamp = Stamp();
    if (image.isNull())
        return entry.stamp;
    image.fill(Qt::transparent);
    {
        // The scope ends the Dc's painting before the pixels are scanned below.
        platform::Dc dc(&image);
        DrawPathText(height, text, &dc, reach, reach, angle, colour, platform::RasterOp::Copy, kMapPathTextFont,
                     platform::kTextAlignCenter | platform::kTextAlignBaseline);
    }
    QRect filled;
    // Finds the bounding box of every pixel with any alpha.
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]))
                filled |= QRect(x, y, 1, 1);
    }
    // When nothing was drawn, a 1x1 box at the centre keeps the anchor valid.
    if (filled.isEmpty())
        filled = QRect(reach, reach, 1, 1);
    entry.stamp.image = image.copy(filled);
    // Example: reach 28 and a filled top-left of (10,20) give anchor (18,8); drawing at (x-18,
    // y-8) puts the reference pixel on (x, y).
    entry.stamp.anchor = QPoint(reach, reach) - filled.topLeft();
    return entry.stamp;
}

MapPaintContext::MapPaintContext(CMainGraph& view, platform::Dc& dc)
    : view(view),
      dc(dc),
      caches(view.MapCaches()),
      scaledZoom(sector::TruncToInt(view.m_dScaleZoom)),
      dragging(IsViewDragged(view)) {
    const QPoint origin = dc.ViewportOrg();
    const QImage* image = dc.Image();
    // Example: viewport origin (400,300) on an 800x600 image gives visible_ from (-400,-300) to
    // (399,299). Without an image the rectangle is empty.
    visible_ = image ? QRect(-origin.x(), -origin.y(), image->width(), image->height()) : QRect();
}

RadarPoint MapPaintContext::Project(double lat, double lon) const { return view.Project(lat, lon); }

bool MapPaintContext::Shows(int x, int y, int reach) const {
    return x >= visible_.left() - reach && x <= visible_.right() + reach && y >= visible_.top() - reach &&
           y <= visible_.bottom() + reach;
}

// Compares the segment's bounding box with the widened view. A segment that only passes near a
// corner is kept even if it misses.
bool MapPaintContext::SegmentShows(int x1, int y1, int x2, int y2, int reach) const {
    return std::max(x1, x2) >= visible_.left() - reach && std::min(x1, x2) <= visible_.right() + reach &&
           std::max(y1, y2) >= visible_.top() - reach && std::min(y1, y2) <= visible_.bottom() + reach;
}

bool MapPaintContext::RecomputeScreenCache(SectorState& section) const {
    // Exact double comparison, so any change of m_dZoom, however small, triggers a recompute.
    if (section.cachedZoom == view.m_dZoom)
        return false;
    section.cachedZoom = view.m_dZoom;
    return true;
}

void MapPaintContext::AddLine(int x1, int y1, int x2, int y2) {
    if (SegmentShows(x1, y1, x2, y2))
        caches.lines.emplace_back(x1, y1, x2, y2);
}

void MapPaintContext::DrawLines() {
    if (!caches.lines.empty())
        dc.DrawLines(caches.lines.data(), static_cast<int>(caches.lines.size()));
    // The batch is emptied even when it was already empty; the vector keeps its capacity for the
    // next pen.
    caches.lines.clear();
}

void MapPaintContext::Text(MapTextCache& cache, int slot, int x, int y, const char* text) {
    // Null or empty texts are skipped, which meets Get's rule that the text is not null.
    if (text && *text)
        dc.DrawStaticText(x, y, cache.Get(slot, text, dc.Font()));
}

void MapPaintContext::TurnedText(MapTurnedTextCache& cache, int slot, int x, int y, const char* text, int height,
                                 int angle, uint32_t colour) {
    // Culled before the cache lookup, so stamps are never built for texts off screen.
    if (!text || !*text || height <= 0 || !Shows(x, y, kTextReach))
        return;
    const MapTurnedTextCache::Stamp& stamp = cache.Get(slot, text, height, angle, colour);
    if (!stamp.image.isNull())
        dc.Painter().drawImage(x - stamp.anchor.x(), y - stamp.anchor.y(), stamp.image);
}
