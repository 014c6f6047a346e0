#include "radar/tooltip_layout.h"

#include <QStringList>
#include <algorithm>

namespace {

// One paragraph (no line breaks) into lines.
void WrapParagraph(const QString& paragraph, int maxWidth, const std::function<int(const QString&)>& widthOf,
                   QStringList& lines) {
    QString line;
    bool started = false;  // the line holds a word
    auto flush = [&] {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines.append(line);
        line.clear();
        started = false;
    };
    // Split at every blank, "a  b" gives "a", "" and "b": the blanks between
    // words stay as they are within a line.
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        if (started) {
            const QString longer = line + QLatin1Char(' ') + word;
            if (word.isEmpty() || widthOf(longer) <= maxWidth) {
                line = longer;
                continue;
            }
            flush();
        }
        if (word.isEmpty())
            continue;  // no line begins with blanks
        // The word begins a line; one wider than a line is cut.
        for (QChar ch : word) {
            if (!line.isEmpty() && widthOf(line + ch) > maxWidth)
                flush();
            line += ch;
        }
        started = true;
    }
    flush();
}

}  // namespace

QString WrapToWidth(const QString& text, int maxWidth, const std::function<int(const QString&)>& widthOf) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        WrapParagraph(paragraph, maxWidth, widthOf, lines);
    return lines.join(QLatin1Char('\n'));
}

int TooltipTextWidth(int charWidth, int roomWidth) {
    return charWidth > 0 ? std::min(kTooltipLineCharacters * charWidth, roomWidth) : roomWidth;
}

QPoint TooltipTopLeft(QSize size, QPoint mouse, const QRect& screen) {
    QPoint p = mouse + kTooltipOffset;
    if (p.x() + size.width() > screen.left() + screen.width())
        p.setX(screen.left() + screen.width() - size.width());
    if (p.y() + size.height() > screen.top() + screen.height())
        p.setY(mouse.y() - kTooltipGapAbove - size.height());
    p.setX(std::max(p.x(), screen.left()));
    p.setY(std::max(p.y(), screen.top()));
    return p;
}
