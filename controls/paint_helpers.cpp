/*
 * Builds frames, polylines and etched lines from one-pixel strips filled through FillSolidRect,
 * which skips empty rectangles and converts 0x00BBGGRR colours with platform::ToQColor.
 * DrawFocusRect and DrawDottedLine set single pixels instead.
 */
#include "controls/paint_helpers.h"

#include "controls/sys_colours.h"
#include "platform/dc.h"

#include <QPainter>
#include <algorithm>

void FillSolidRect(QPainter& p, const QRect& rect, uint32_t colour) {
    if (rect.width() > 0 && rect.height() > 0)
        p.fillRect(rect, platform::ToQColor(colour));
}

void FrameRect(QPainter& p, const QRect& rect, uint32_t colour) { Draw3dRect(p, rect, colour, colour); }

void Draw3dRect(QPainter& p, const QRect& rect, uint32_t topLeft, uint32_t bottomRight) {
    // Right and bottom are exclusive. For a 4x3 rectangle at 0,0 the top takes x 0..2 and the left
    // y 0..1, while the right column x 3 and bottom row y 2 take the full length, so both corners
    // they end in get bottomRight.
    const int l = rect.left(), t = rect.top(), r = l + rect.width(), b = t + rect.height();
    if (r <= l || b <= t)
        return;
    FillSolidRect(p, Ltrb(l, t, r - 1, t + 1), topLeft);
    FillSolidRect(p, Ltrb(l, t, l + 1, b - 1), topLeft);
    FillSolidRect(p, Ltrb(r - 1, t, r, b), bottomRight);
    FillSolidRect(p, Ltrb(l, b - 1, r, b), bottomRight);
}

void Polyline(QPainter& p, std::initializer_list<QPoint> points, uint32_t colour) {
    const QPoint* from = nullptr;
    for (const QPoint& to : points) {
        if (from) {
            // The segment's pixels from `from` up to, not including, `to`.
            const QPoint step((to.x() > from->x()) - (to.x() < from->x()), (to.y() > from->y()) - (to.y() < from->y()));
            const QPoint last = to - step;
            if (*from != to)
                FillSolidRect(p,
                              Ltrb(std::min(from->x(), last.x()), std::min(from->y(), last.y()),
                                   std::max(from->x(), last.x()) + 1, std::max(from->y(), last.y()) + 1),
                              colour);
        }
        // Points into the initializer list's storage, which lives for the whole loop.
        from = &to;
    }
}

void DrawEtchedTop(QPainter& p, const QRect& rect) {
    FillSolidRect(p, Ltrb(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + 1),
                  GetSysColour(syscolour::kBtnShadow));
    FillSolidRect(p, Ltrb(rect.left(), rect.top() + 1, rect.left() + rect.width(), rect.top() + 2),
                  GetSysColour(syscolour::kBtnHighlight));
}

void DrawFocusRect(QPainter& p, const QRect& rect) {
    const int l = rect.left(), t = rect.top(), r = l + rect.width(), b = t + rect.height();
    if (r <= l || b <= t)
        return;
    p.save();
    // The difference with white inverts a colour and keeps it opaque.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    auto dot = [&p](int x, int y) {
        // Only pixels with x + y even are inverted, giving alternate pixels along every side.
        if (((x + y) & 1) == 0)
            p.fillRect(x, y, 1, 1, Qt::white);
    };
    for (int x = l; x < r; ++x) {
        dot(x, t);
        // A one-pixel-high rectangle skips its bottom row here, since inverting the same pixel
        // twice would restore it.
        if (b - 1 > t)
            dot(x, b - 1);
    }
    // Starts and stops one row inside, as the top and bottom rows are done.
    for (int y = t + 1; y < b - 1; ++y) {
        dot(l, y);
        if (r - 1 > l)
            dot(r - 1, y);
    }
    p.restore();
}

void DrawDottedLine(QPainter& p, QPoint from, QPoint to, uint32_t colour) {
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    // Diagonal lines draw nothing.
    if (step.x() != 0 && step.y() != 0)
        return;
    const QColor pen = platform::ToQColor(colour);
    int i = 0;
    // With i counted from `from`, pixels 0-2 of every 6 are drawn; the loop stops before `to`, and
    // from == to draws nothing.
    for (QPoint at = from; at != to; at += step, ++i)
        if (i % 6 < 3)
            p.fillRect(at.x(), at.y(), 1, 1, pen);
}
