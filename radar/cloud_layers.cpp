// Pilots' cloud grids over the radar view.
#include "radar/cloud_layers.h"

#include "common/peer_record.h"
#include "common/settings.h"
#include "platform/dc.h"
#include "radar/main_graph.h"

#include <algorithm>
#include <cstring>
#include <mutex>

// ---------------------------------------------------------------- rules

CloudBand CloudBandOf(int lowFeet, int highFeet) {
    auto level = [](int feet) {
        const long long k = (static_cast<long long>(feet) - kCloudBaseFeet) / kCloudLevelFeet;
        return static_cast<int>(std::clamp<long long>(k, 0, kCloudVolumeLevels - 1));
    };
    CloudBand band{level(lowFeet), level(highFeet), 0};
    if (!band.Empty())
        band.alpha = kCloudVolumeLevels / (band.hi - band.lo);
    return band;
}

CloudGridGeometry CloudGridOf(const RadarProjection& view, const float placement[6]) {
    CloudGridGeometry g{};
    g.x1 = view.ProjectX(placement[1]);
    g.y1 = view.ProjectY(placement[0]);
    g.x2 = view.ProjectX(placement[3]);
    g.y2 = view.ProjectY(placement[2]);
    g.cw = (g.x2 - g.x1) / kCloudGridCells;
    g.ch = (g.y2 - g.y1) / kCloudGridCells;
    return g;
}

CloudCell CloudCellOf(const CloudGridGeometry& grid, int row, int column) {
    return {column * grid.cw + grid.x1, row * grid.ch + grid.y1, (column + 1) * grid.cw + grid.x1,
            (row + 1) * grid.ch + grid.y1};
}

void AddCloudBlend(QImage& frame, const QImage& bitmap, const QRect& area, int alpha, int times) {
    const QRect inside = area & frame.rect() & bitmap.rect();
    if (inside.isEmpty() || times <= 0)
        return;
    // What a colour byte of the bitmap adds over the `times` blends.
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    const uint32_t n = static_cast<uint32_t>(std::min(times, 255));
    uint8_t gain[256];
    for (uint32_t b = 0; b < 256; ++b)
        gain[b] = static_cast<uint8_t>(std::min<uint32_t>(n * ((b * a + 127) / 255), 255));
    auto add = [&](uint32_t d, uint32_t s, int shift) {
        const uint32_t sum = ((d >> shift) & 0xFF) + gain[(s >> shift) & 0xFF];
        return (sum > 255 ? 255 : sum) << shift;
    };
    const uchar* source = bitmap.constBits();
    uchar* dest = frame.bits();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(source + y * bitmap.bytesPerLine());
        auto* d = reinterpret_cast<uint32_t*>(dest + y * frame.bytesPerLine());
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // A clear pixel adds nothing.
            if ((s[x] & 0xFFFFFFu) == 0)
                continue;
            d[x] = (d[x] & 0xFF000000u) | add(d[x], s[x], 16) | add(d[x], s[x], 8) | add(d[x], s[x], 0);
        }
    }
}

// ---------------------------------------------------------------- painting

namespace {

QRgb ToRgb(uint32_t colour) { return platform::ToQColor(colour).rgb(); }

// A grid's painting: the view's cloud bitmap, black over the part of the
// window the grid covers, painted on and added to the frame.
class CloudPainter {
public:
    CloudPainter(CMainGraph& view, const float placement[6])
        : frame_(view.m_backBuffer), bitmap_(view.m_cloudBitmap), grid_(CloudGridOf(view, placement)) {
        const RadarPoint origin = view.ViewOrigin();
        ox_ = origin.x;
        oy_ = origin.y;
        if (bitmap_.size() != frame_.size() || bitmap_.format() != QImage::Format_RGB32)
            bitmap_ = QImage(frame_.size(), QImage::Format_RGB32);
        if (bitmap_.isNull())
            return;
        // The grid's box, its far corner included (the lines reach it).
        const int64_t left = std::max<int64_t>(std::min(grid_.x1, grid_.x2) + ox_, 0);
        const int64_t top = std::max<int64_t>(std::min(grid_.y1, grid_.y2) + oy_, 0);
        const int64_t right = std::min<int64_t>(std::max(grid_.x1, grid_.x2) + ox_, frame_.width() - 1);
        const int64_t bottom = std::min<int64_t>(std::max(grid_.y1, grid_.y2) + oy_, frame_.height() - 1);
        if (left > right || top > bottom)
            return;
        area_ = QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                      QPoint(static_cast<int>(right), static_cast<int>(bottom)));
        Fill(left, top, right + 1, bottom + 1, 0);
    }

    bool Shows() const { return !area_.isEmpty(); }

    // Every non-zero cell v in the colour + v.
    void FillCells(const uint8_t* cells, uint32_t colour) {
        for (int row = 0; row < kCloudGridCells; ++row) {
            for (int column = 0; column < kCloudGridCells; ++column) {
                const uint8_t v = cells[row * kCloudGridCells + column];
                if (v == 0)
                    continue;
                const CloudCell c = CloudCellOf(grid_, row, column);
                Fill(c.left + ox_, c.top + oy_, c.right + ox_, c.bottom + oy_, ToRgb(colour + v));
            }
        }
    }

    // The 65 lines each way, each drawn as a line to its end point, that
    // point left out.
    void DrawGridLines(uint32_t colour) {
        const QRgb pixel = ToRgb(colour);
        for (int i = 0; i <= kCloudGridCells; ++i) {
            const int64_t y = grid_.y1 + i * grid_.ch + oy_;
            const int64_t x = grid_.x1 + i * grid_.cw + ox_;
            Line(grid_.x1 + ox_, grid_.x2 + ox_, [&](int64_t from, int64_t to) { Fill(from, y, to, y + 1, pixel); });
            Line(grid_.y1 + oy_, grid_.y2 + oy_, [&](int64_t from, int64_t to) { Fill(x, from, x + 1, to, pixel); });
        }
    }

    void Blend(int alpha, int times) { AddCloudBlend(frame_, bitmap_, area_, alpha, times); }

private:
    // The pixels of a line from a to b along one axis, b left out, as the
    // range [from, to).
    template <class Span>
    static void Line(int64_t a, int64_t b, Span span) {
        if (a < b)
            span(a, b);
        else if (a > b)
            span(b + 1, a + 1);
    }

    // [left, right) x [top, bottom) in window coordinates, within the area.
    void Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, QRgb pixel) {
        left = std::max<int64_t>(left, area_.left());
        top = std::max<int64_t>(top, area_.top());
        right = std::min<int64_t>(right, static_cast<int64_t>(area_.right()) + 1);
        bottom = std::min<int64_t>(bottom, static_cast<int64_t>(area_.bottom()) + 1);
        if (left >= right)
            return;
        uchar* bits = bitmap_.bits();
        for (int64_t y = top; y < bottom; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * bitmap_.bytesPerLine());
            std::fill(line + left, line + right, pixel);
        }
    }

    QImage& frame_;
    QImage& bitmap_;
    CloudGridGeometry grid_;
    int64_t ox_ = 0;
    int64_t oy_ = 0;
    QRect area_;
};

// What the painters read of a record, copied under the table's lock.
struct CloudCopy {
    float placement[6] = {};
    uint8_t cells[kCloudGridCells * kCloudGridCells] = {};
};

enum class CloudGrid { None, Layer, Volume };

CloudCopy CopyClouds(int slot, CloudGrid grid) {
    CloudCopy copy;
    std::lock_guard<PeerTableLock> table(g_csPeerTable);
    const PeerRecord& peer = g_peerTable[slot];
    std::memcpy(copy.placement, peer.cloudPlacement, sizeof copy.placement);
    if (grid == CloudGrid::Layer)
        std::memcpy(copy.cells, peer.cloudGrid1, sizeof copy.cells);
    else if (grid == CloudGrid::Volume)
        std::memcpy(copy.cells, peer.cloudGrid2, sizeof copy.cells);
    return copy;
}

// One grid painted by `paint` (on the painter, with the record's cells)
// when the view has a frame to paint on and the grid shows in its window.
template <class Paint>
bool PaintGrid(CMainGraph& view, int slot, CloudGrid grid, Paint paint) {
    if (slot < 0 || slot >= kPilotViewSlots || !view.m_pHostWnd || view.m_backBuffer.isNull())
        return false;
    const CloudCopy copy = CopyClouds(slot, grid);
    CloudPainter painter(view, copy.placement);
    return painter.Shows() && paint(painter, copy.cells);
}

// Grid 1 at opacity 1.
bool PaintCloudLayer(CMainGraph& view, int slot) {
    return PaintGrid(view, slot, CloudGrid::Layer, [](CloudPainter& painter, const uint8_t* cells) {
        painter.FillCells(cells, kCloudLayerColour);
        painter.Blend(kCloudLayerAlpha, 1);
        return true;
    });
}

// The grid's lines at opacity 20.
bool PaintCloudGridLines(CMainGraph& view, int slot) {
    return PaintGrid(view, slot, CloudGrid::None, [](CloudPainter& painter, const uint8_t*) {
        painter.DrawGridLines(kCloudGridColour);
        painter.Blend(kCloudGridAlpha, 1);
        return true;
    });
}

// Each level of the band in turn is painted on the bitmap, over the levels
// before it, and the bitmap blended: a cell counts once for every level
// from its own to the top of the band.  Levels the record does not keep
// add no cells; their blends, the same bitmap again, are made in one.
bool PaintCloudBand(CMainGraph& view, int slot) {
    const CloudBand band = CloudBandOf(g_nCloudBandLow.load(), g_nCloudBandHigh.load());
    if (band.Empty())
        return false;
    return PaintGrid(view, slot, CloudGrid::Volume, [&band](CloudPainter& painter, const uint8_t* cells) {
        bool any = false;
        int pending = 0;
        for (int k = band.lo; k < band.hi; ++k) {
            if (k < kStoredCloudLevels) {
                if (pending > 0)
                    painter.Blend(band.alpha, pending);
                pending = 0;
                painter.FillCells(cells, kCloudBandColour);
                any = true;
            }
            ++pending;
        }
        if (any)
            painter.Blend(band.alpha, pending);
        return any;
    });
}

// A painting between frames.  Its blends change the pixels under the
// pictures drawn in XOR since the last frame: they come off first and go
// back on after, else their next erase would leave a ghost of them.  (A
// frame has painted over every picture before its clouds.)
template <class Paint>
bool PaintUnderDrawnPictures(CMainGraph& view, Paint paint) {
    view.XorDrawnPictures();
    const bool painted = paint(view);
    view.XorDrawnPictures();
    return painted;
}

}  // namespace

void CMainGraph::DrawCloudLayer(int slot) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (PaintUnderDrawnPictures(*this, [slot](CMainGraph& view) { return PaintCloudLayer(view, slot); }))
        m_pHostWnd->FrameReady();
}

void CMainGraph::DrawCloudLayer2(int slot) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (PaintUnderDrawnPictures(*this, [slot](CMainGraph& view) { return PaintCloudGridLines(view, slot); }))
        m_pHostWnd->FrameReady();
}

void CMainGraph::DrawCloudBand(int slot) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    PaintUnderDrawnPictures(*this, [slot](CMainGraph& view) { return PaintCloudBand(view, slot); });
}

void CMainGraph::DrawCloudLayers() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    int withClouds[kPilotViewSlots];
    int count = 0;
    {
        std::lock_guard<PeerTableLock> table(g_csPeerTable);
        for (int slot = 0; slot < kPilotViewSlots; ++slot)
            if (g_peerTable[slot].kind == 'P' && g_peerTable[slot].cloudLifetime != 0)
                withClouds[count++] = slot;
    }
    for (int i = 0; i < count; ++i) {
        PaintCloudBand(*this, withClouds[i]);
        PaintCloudGridLines(*this, withClouds[i]);
    }
}
