/*
 * Draws the analog clock into RGB32 images, one pixel at a time. LoadBitmaps must succeed before
 * Render draws anything but the key colour. Render copies the face without its key colour, adds
 * the date and the hour and minute hands, and caches that face-sized area by the minute. It then
 * draws the second hand on top on every call. Each hand is a set of anti-aliased lines from
 * HandLines, drawn by DrawWuLine with BlendWuPixel. SetDateFont and ReleaseBitmaps clear the
 * cache, so the next Render draws everything again.
 */
#include "controls/clock_renderer.h"

#include "controls/bitmap_resources.h"
#include "platform/dc.h"

#include <QPainter>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kBaseRadius = 5;

uint32_t PixelAt(const QImage& image, int x, int y) {
    return platform::FromQColor(QColor(image.pixel(x, y)));
}

void SetPixelTo(QImage& image, int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        image.setPixel(x, y, platform::ToQColor(colour).rgb());
}

// The low byte is red, so the weights go to red, green and blue in that order.
double Luminance(uint32_t colour) {
    return 0.299 * (colour & 0xFF) + 0.587 * ((colour >> 8) & 0xFF) + 0.114 * ((colour >> 16) & 0xFF);
}

void BlendAt(QImage& image, int x, int y, uint32_t colour, int weight, bool onLine) {
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        SetPixelTo(image, x, y, BlendWuPixel(PixelAt(image, x, y), colour, weight, onLine));
}

// A copy of `source` onto `target` at (x, y), leaving out the transparent colour.
void CopyTransparent(QImage& target, const QImage& source, int x, int y, uint32_t transparent) {
    const QRgb key = platform::ToQColor(transparent).rgb();
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) {
            const QRgb pixel = source.pixel(sx, sy);
            const int tx = x + sx, ty = y + sy;
            // Only the colour bits are compared, so the alpha byte of the source does not matter.
            if ((pixel & 0xFFFFFF) != (key & 0xFFFFFF) && tx >= 0 && ty >= 0 && tx < target.width() &&
                ty < target.height())
                target.setPixel(tx, ty, pixel);
        }
}

}  // namespace

// For example, position 15 gives 90 - 90 = 0 degrees, the point (x + radius, y), and position 30
// gives -90, so 270, which is (x, y + radius). The sine is subtracted because y grows downward.
QPoint DialPoint(QPoint centre, int position, int radius) {
    double degrees = 90 - 6 * position;
    if (degrees < 0)
        degrees += 360;
    const double radians = degrees * kClockPi / 180;
    return QPoint(static_cast<int>(centre.x() + radius * std::cos(radians)),
                  static_cast<int>(centre.y() - radius * std::sin(radians)));
}

std::vector<std::pair<QPoint, QPoint>> HandLines(QPoint centre, int position, int tipRadius, int shortRadius) {
    const QPoint base = DialPoint(centre, position, kBaseRadius);
    const QPoint tip = DialPoint(centre, position, shortRadius);
    // Near 3 and 9 o'clock the base is spread vertically so the extra lines widen the hand across
    // its length, not along it.
    const bool nearHorizontal = (position >= 10 && position <= 20) || (position >= 40 && position <= 50);
    // The first line runs the full length, and the four shorter ones fan out from the short tip to
    // spread bases near the hub.
    std::vector<std::pair<QPoint, QPoint>> lines{{DialPoint(centre, position, tipRadius), base}};
    for (const int shift : {-2, -1, 1, 2})
        lines.emplace_back(tip, base + (nearHorizontal ? QPoint(0, shift) : QPoint(shift, 0)));
    return lines;
}

uint32_t BlendWuPixel(uint32_t background, uint32_t line, int weight, bool onLine) {
    // For example, a black line on white with weight 200 gives 200 for the pixel on the line,
    // since w stays 200 and b > l, and 55 for its neighbour.
    const bool darkerLine = Luminance(line) < Luminance(background);
    const int w = onLine == darkerLine ? weight : 255 - weight;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int b = (background >> shift) & 0xFF, l = (line >> shift) & 0xFF;
        const double value = b > l ? l + w * (b - l) / 255.0 : b + w * (l - b) / 255.0;
        result |= (static_cast<uint32_t>(value) & 0xFF) << shift;
    }
    return result;
}

void DrawWuLine(QImage& image, QPoint from, QPoint to, uint32_t colour) {
    // Drawing always goes downward, so y only ever increases in the loops below.
    if (from.y() > to.y())
        std::swap(from, to);
    int x = from.x(), y = from.y();
    SetPixelTo(image, x, y, colour);
    int dx = to.x() - x;
    const int xStep = dx >= 0 ? 1 : -1;
    dx = std::abs(dx);
    int dy = to.y() - y;
    if (dy == 0 || dx == 0 || dx == dy) {
        // Horizontal, vertical or diagonal: every pixel in the line's colour.
        for (int steps = std::max(dx, dy); steps > 0; --steps) {
            x += dx ? xStep : 0;
            y += dy ? 1 : 0;
            SetPixelTo(image, x, y, colour);
        }
        return;
    }
    // The accumulator is a 16-bit fraction, and adjust is the minor-to-major ratio scaled by
    // 65536. When an addition wraps, the accumulator drops below or to its old value, and that
    // moves the line one step along the minor axis. For example, dx 1 and dy 4 give an adjust of
    // 16384 and weights 64, 128 and 192 with no wrap.
    uint16_t accumulator = 0;
    if (dy > dx) {
        const uint16_t adjust = static_cast<uint16_t>((static_cast<uint32_t>(dx) << 16) / dy);
        // The pre-decrement runs dy - 1 steps, leaving the last point to the final SetPixelTo.
        while (--dy) {
            const uint16_t before = accumulator;
            accumulator = static_cast<uint16_t>(accumulator + adjust);
            if (accumulator <= before)
                x += xStep;
            ++y;
            const int weight = accumulator >> 8;
            BlendAt(image, x, y, colour, weight, true);
            BlendAt(image, x + xStep, y, colour, weight, false);
        }
    } else {
        const uint16_t adjust = static_cast<uint16_t>((static_cast<uint32_t>(dy) << 16) / dx);
        while (--dx) {
            const uint16_t before = accumulator;
            accumulator = static_cast<uint16_t>(accumulator + adjust);
            if (accumulator <= before)
                ++y;
            x += xStep;
            const int weight = accumulator >> 8;
            BlendAt(image, x, y, colour, weight, true);
            BlendAt(image, x, y + 1, colour, weight, false);
        }
    }
    SetPixelTo(image, to.x(), to.y(), colour);
}

QImage KeyOutColour(const QImage& image, uint32_t transparent) {
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = platform::ToQColor(transparent).rgb() & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return keyed;
}

// ---------------------------------------------------------------- ClockRenderer

bool ClockRenderer::LoadBitmaps(int faceId, int dateBoxId) {
    // Releasing first means a failed load leaves no bitmaps and no cached face.
    ReleaseBitmaps();
    QImage face = LoadBitmapResource(faceId), dateBox = LoadBitmapResource(dateBoxId);
    if (face.isNull() || dateBox.isNull())
        return false;
    m_face = std::move(face);
    m_dateBox = std::move(dateBox);
    return true;
}

void ClockRenderer::ReleaseBitmaps() {
    m_face = QImage();
    m_dateBox = QImage();
    m_cachedFace = QImage();
    ClearCache();
}

void ClockRenderer::SetDateFont(const QFont& windowFont) {
    m_dateFont = windowFont;
    m_dateFont.setFamily(platform::SubstituteFontFamily("Arial"));
    // pixelSize is -1 for a font set in points, so QFontInfo gives the resolved size; the result
    // is never below 1.
    const int pixels = windowFont.pixelSize() > 0 ? windowFont.pixelSize() : QFontInfo(windowFont).pixelSize();
    m_dateFont.setPixelSize(std::max(1, pixels - 1));
    // Smoothed edges would mix with the transparent colour.
    m_dateFont.setStyleStrategy(QFont::NoAntialias);
    ClearCache();
}

void ClockRenderer::DrawDate(QImage& image, int day) const {
    QImage text(m_dateBox.size(), QImage::Format_RGB32);
    text.fill(platform::ToQColor(kClockTransparent));
    {
        QPainter p(&text);
        p.setFont(m_dateFont);
        p.setPen(Qt::black);
        char digits[16];
        // %2d pads a single-digit day with a space, so the digits line up on the right.
        std::snprintf(digits, sizeof digits, "%2d", day);
        p.drawText(QPoint(3, 1 + QFontMetrics(m_dateFont).ascent()), QString::fromLatin1(digits));
    }
    // The box is drawn first and the text over it, one pixel right and one pixel up.
    CopyTransparent(image, m_dateBox, 67, 43, kClockTransparent);
    CopyTransparent(image, text, 68, 42, kClockTransparent);
}

QImage ClockRenderer::Render(QSize size, const ClockTime& time) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(platform::ToQColor(kClockTransparent));
    if (!HasBitmaps())
        return image;
    const QPoint centre(m_face.width() / 2, m_face.height() / 2);
    // The cache is the face of one minute of one day: an hour's or a day's
    // jump with the same minute draws it again.
    const long long minute = (time.day * 24LL + time.hour) * 60 + time.minute;
    if (minute == m_cachedMinute && !m_cachedFace.isNull()) {
        QPainter(&image).drawImage(0, 0, m_cachedFace);
    } else {
        CopyTransparent(image, m_face, 0, 0, kClockTransparent);
        if (showDate)
            DrawDate(image, time.day);
        // The hour hand moves one position per 12 minutes; for example, 3:30 gives 15 + 2 = 17.
        const int hourPosition = (time.hour % 12) * 5 + time.minute / 12;
        for (const auto& [tip, base] : HandLines(centre, hourPosition, 28, 24))
            DrawWuLine(image, tip, base, handColour);
        for (const auto& [tip, base] : HandLines(centre, time.minute, 39, 35))
            DrawWuLine(image, tip, base, handColour);
        // Only the face-sized area is cached; the rest of a larger image keeps the key colour when
        // it is drawn from the cache.
        m_cachedFace = image.copy(QRect(QPoint(0, 0), m_face.size()));
        m_cachedMinute = minute;
    }
    if (showSeconds) {
        // The second hand is two lines one pixel apart, drawn only on the returned image, never
        // into the cache.
        const QPoint tip = DialPoint(centre, time.second, 35), base = DialPoint(centre, time.second, kBaseRadius);
        DrawWuLine(image, tip, base, secondHandColour);
        DrawWuLine(image, tip + QPoint(1, 0), base + QPoint(1, 0), secondHandColour);
    }
    return image;
}
