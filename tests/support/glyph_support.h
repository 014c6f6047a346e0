// Checks that a text drawn as a filled outline without smoothing has kept
// every stroke of every character: a stem or bar thinner than a pixel that
// runs between pixel centres must still leave pixels, or a character falls
// apart ("ft" turning into a "÷"-like blot).
#pragma once

#include <QChar>
#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A character of a path text and the box of its outline on the image.
struct PlacedCharacter {
    QChar ch;
    QRectF box;
};

// The characters of a text drawn unturned with its baseline-left at
// `baselineLeft`, each one on from the last by its advance (no kerning):
// those with an outline, where the outline lies.
inline std::vector<PlacedCharacter> PlaceCharacters(const QFont& font, const QString& text, QPointF baselineLeft) {
    std::vector<PlacedCharacter> placed;
    const QFontMetricsF metrics(font);
    qreal x = baselineLeft.x();
    for (QChar ch : text) {
        QPainterPath outline;
        outline.addText(x, baselineLeft.y(), font, QString(ch));
        if (!outline.isEmpty())
            placed.push_back({ch, outline.boundingRect()});
        x += metrics.horizontalAdvance(ch);
    }
    return placed;
}

// Every row and every column whose pixel centres run through a character's
// outline box (not just along its edge) but that holds no drawn pixel within the box ("t row 14",
// "f column 12").  Meant for characters drawn in one connected stroke from
// top to bottom and side to side (digits, "f", "t"...): each such line
// crosses the outline itself, so each must show some of it.
inline std::vector<std::string> LostStrokes(const std::vector<PlacedCharacter>& characters,
                                            const std::function<bool(int x, int y)>& drawn) {
    std::vector<std::string> lost;
    for (const PlacedCharacter& c : characters) {
        const int left = static_cast<int>(std::floor(c.box.left()));
        const int right = static_cast<int>(std::floor(c.box.right()));
        const int top = static_cast<int>(std::floor(c.box.top()));
        const int bottom = static_cast<int>(std::floor(c.box.bottom()));
        const std::string name = QString(c.ch).toStdString();
        for (int y = top; y <= bottom; ++y) {
            if (y + 0.5 <= c.box.top() || y + 0.5 >= c.box.bottom())
                continue;
            bool any = false;
            for (int x = left; x <= right && !any; ++x)
                any = drawn(x, y);
            if (!any)
                lost.push_back(name + " row " + std::to_string(y));
        }
        for (int x = left; x <= right; ++x) {
            if (x + 0.5 <= c.box.left() || x + 0.5 >= c.box.right())
                continue;
            bool any = false;
            for (int y = top; y <= bottom && !any; ++y)
                any = drawn(x, y);
            if (!any)
                lost.push_back(name + " column " + std::to_string(x));
        }
    }
    return lost;
}

}  // namespace testsupport
