// The analog clock's face and date box.
#include "controls/bitmap_resources.h"
#include "controls/paint_helpers.h"
#include "platform/dc.h"

#include <QPainter>
#include <cmath>

namespace {

// Colours are 0x00BBGGRR, as platform::ToQColor takes them.
constexpr uint32_t kBezel = 0x3A3A3A;
constexpr uint32_t kDial = 0xEEF4F6;
constexpr uint32_t kHourMark = 0x202020;
constexpr uint32_t kMinuteMark = 0x707070;

}  // namespace

QImage MakeClockFace() {
    QImage face(100, 100, QImage::Format_RGB32);
    // Everything outside the bezel stays in the key colour, which CopyTransparent later skips.
    face.fill(platform::ToQColor(kClockTransparent));
    QPainter p(&face);
    p.setPen(Qt::NoPen);
    // The bezel's edge meets the transparent colour: no smoothing there, so
    // that no pixel is half magenta.
    p.setBrush(platform::ToQColor(kBezel));
    p.drawEllipse(QRect(1, 1, 98, 98));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(platform::ToQColor(kDial));
    // The dial's radius of 45.5 sits inside the 49-pixel bezel, which leaves a dark ring.
    p.drawEllipse(QPointF(50, 50), 45.5, 45.5);
    for (int minute = 0; minute < 60; ++minute) {
        // The angle is clockwise from the top, with dy = -cos because y grows downward; for
        // example, minute 15 gives 90 degrees, dx 1 and dy 0, a mark at 3 o'clock.
        const double angle = minute * 6.0 * M_PI / 180.0;
        const double dx = std::sin(angle), dy = -std::cos(angle);
        if (minute % 5 == 0) {
            // Every fifth minute gets a longer hour mark, 3 pixels wide at the quarters and 2
            // pixels elsewhere.
            p.setPen(QPen(platform::ToQColor(kHourMark), minute % 15 == 0 ? 3.0 : 2.0, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(50 + 37 * dx, 50 + 37 * dy), QPointF(50 + 44 * dx, 50 + 44 * dy));
        } else {
            p.setPen(QPen(platform::ToQColor(kMinuteMark), 1.0, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(50 + 41.5 * dx, 50 + 41.5 * dy), QPointF(50 + 44 * dx, 50 + 44 * dy));
        }
    }
    // The hub the hands start from.
    p.setPen(Qt::NoPen);
    p.setBrush(platform::ToQColor(kHourMark));
    p.drawEllipse(QPointF(50, 50), 3.0, 3.0);
    return face;
}

QImage MakeClockDateBox() {
    QImage box(18, 14, QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter p(&box);
    Draw3dRect(p, box.rect(), 0x808080, 0xD0D0D0);
    return box;
}

// An unknown id gives a null image, which the callers treat as a missing bitmap.
QImage LoadBitmapResource(int id) {
    switch (id) {
    case kBitmapClockFace: return MakeClockFace();
    case kBitmapClockDateBox: return MakeClockDateBox();
    case kBitmapMatrixGlyphs: return MakeMatrixGlyphs();
    default: return QImage();
    }
}
