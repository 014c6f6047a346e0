#include "dialogs/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

QPixmap ProgramIconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Everything is laid out on a 32-pixel grid and scaled.
    p.scale(size / 32.0, size / 32.0);
    const QPointF centre(16, 16);

    // The scope: a dark green disc in a grey bezel.
    QRadialGradient face(centre, 15);
    face.setColorAt(0.0, QColor(0x12, 0x3a, 0x1c));
    face.setColorAt(1.0, QColor(0x04, 0x14, 0x08));
    p.setPen(QPen(QColor(0x8c, 0xa4, 0x8c), 1.5));
    p.setBrush(face);
    p.drawEllipse(centre, 14.5, 14.5);

    // The sweep: a fading sector behind the beam, pointing north-east.
    const double beam = 45.0;  // degrees clockwise from north
    for (int i = 0; i < 8; ++i) {
        QPainterPath sector;
        sector.moveTo(centre);
        // Qt's angles: counter-clockwise from three o'clock.
        sector.arcTo(QRectF(2, 2, 28, 28), 90.0 - beam + 8.0 * i, 8.0);
        sector.closeSubpath();
        p.fillPath(sector, QColor(0x30, 0xd0, 0x50, 150 - 18 * i));
    }

    // Range rings and the beam.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x30, 0xa0, 0x40), 0.8));
    p.drawEllipse(centre, 9.5, 9.5);
    p.drawEllipse(centre, 4.5, 4.5);
    const double rad = qDegreesToRadians(beam);
    p.setPen(QPen(QColor(0xa0, 0xff, 0xa0), 1.2));
    p.drawLine(centre, centre + QPointF(13.5 * std::sin(rad), -13.5 * std::cos(rad)));

    // Two targets.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xf0, 0x60));
    p.drawRect(QRectF(19.5, 8.5, 3, 3));
    p.drawRect(QRectF(8, 19, 3, 3));
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(ProgramIconPixmap(size));
    return icon;
}
