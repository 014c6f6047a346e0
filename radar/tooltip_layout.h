// Where the aircraft tooltip goes and how its text is broken, as desktop
// tooltips keep on the screen: below and to the right of the mouse, moved
// left or above the mouse where it would run off the screen, and its text
// broken into lines of a width a person reads, no wider than the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

// A tooltip stands this far below and to the right of the mouse; above the
// mouse, its bottom edge stands kTooltipGapAbove pixels above it.
inline constexpr QPoint kTooltipOffset{12, 18};
inline constexpr int kTooltipGapAbove = 4;
// A line of a tooltip holds about this many characters.
inline constexpr int kTooltipLineCharacters = 60;

// The width a tooltip's text is broken at: kTooltipLineCharacters
// characters of charWidth (a font's average), or roomWidth (what the screen
// leaves for the text) where that is less.
int TooltipTextWidth(int charWidth, int roomWidth);

// The text broken into lines (joined by '\n') no wider than maxWidth as
// widthOf measures them: at blanks (the blanks of a break go), a word wider
// than that on its own wherever it has to.  Line breaks already in the text
// stay.
QString WrapToWidth(const QString& text, int maxWidth, const std::function<int(const QString&)>& widthOf);

// The top-left corner of a tooltip of `size` for the mouse at `mouse` on a
// screen whose usable area is `screen`: at the mouse plus kTooltipOffset;
// moved left as far as its right edge needs to stay on the screen; above
// the mouse when its bottom would leave the screen; and, for a tooltip as
// large as the screen, never off its left or top edge.
QPoint TooltipTopLeft(QSize size, QPoint mouse, const QRect& screen);
