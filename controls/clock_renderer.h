// The drawing of the analog clock (CXAnalogClock), without the widget.
//
// The face bitmap is copied onto a magenta background, the date box and
// the hour and minute hands are drawn on it and the result is kept until
// the minute changes; each second only the copy and the second hand are
// drawn again.  Hands are anti-aliased lines (DrawWuLine).  Colours are
// 0x00BBGGRR.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <utility>
#include <vector>

// The clock's value of pi.
inline constexpr double kClockPi = 3.1415926535;

struct ClockTime {
    int hour = 0;    // 0..23
    int minute = 0;
    int second = 0;
    int day = 1;     // of the month
};

// The point at `radius` from the centre towards dial position `position`
// (0..59, 0 at the top, clockwise), truncated to whole pixels.
QPoint DialPoint(QPoint centre, int position, int radius);

// The lines of a hand at dial position `position`: tip at `tipRadius` to
// the base (radius 5), and tip at `shortRadius` to the base shifted by -2,
// -1, +1 and +2 pixels (vertically while the hand is near horizontal,
// positions 10..20 and 40..50, else horizontally).
std::vector<std::pair<QPoint, QPoint>> HandLines(QPoint centre, int position, int tipRadius, int shortRadius);

// An anti-aliased line on an RGB32 image, drawn with pixel reads and
// writes: both end points in the line's colour; horizontal, vertical and
// diagonal lines pixel by pixel; otherwise two pixels per step along the
// major axis, weighted by the top 8 bits of a 16-bit error accumulator and
// blended with what is there (BlendWuPixel).  Pixels outside the image are
// left alone.
void DrawWuLine(QImage& image, QPoint from, QPoint to, uint32_t colour);

// One blended pixel: per channel, line + w' x (background - line) / 255 when
// the background's channel is the greater, else background + w' x (line -
// background) / 255, truncated.  w' is the weight for the pixel on the
// line when the line's luminance (0.299 R + 0.587 G + 0.114 B) is below
// the background's, else 255 - weight; for the neighbour the other way
// round.
uint32_t BlendWuPixel(uint32_t background, uint32_t line, int weight, bool onLine);

class ClockRenderer {
public:
    // Takes the face and date-box bitmaps by resource number; false, and no
    // bitmaps, when either is missing.
    bool LoadBitmaps(int faceId, int dateBoxId);
    void ReleaseBitmaps();
    bool HasBitmaps() const { return !m_face.isNull(); }
    QSize FaceSize() const { return m_face.size(); }

    // The date's font: the window's, "Arial", one pixel smaller.
    void SetDateFont(const QFont& windowFont);
    const QFont& DateFont() const { return m_dateFont; }
    // The next drawing draws the face, date and hands again.
    void ClearCache() { m_cachedMinute = -1; }
    bool HasCachedFace() const { return m_cachedMinute >= 0; }

    // The clock at `time` on an image of `size`, the magenta background
    // where nothing is drawn.  Nothing but the background without bitmaps.
    QImage Render(QSize size, const ClockTime& time);

    bool showDate = true;
    bool showSeconds = true;
    uint32_t handColour = 0x000000;
    uint32_t secondHandColour = 0x3C14DC;  // red 220, green 20, blue 60

private:
    void DrawDate(QImage& image, int day) const;

    QImage m_face;
    QImage m_dateBox;
    QImage m_cachedFace;
    long long m_cachedMinute = -1;  // minutes since the start of the month, or -1
    QFont m_dateFont;
};

// The image with the transparent colour made transparent (ARGB32).
QImage KeyOutColour(const QImage& image, uint32_t transparent);
