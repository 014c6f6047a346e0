// The aircraft tooltip kept on the screen: its text broken into lines of a
// width a person reads and no wider than the screen, and its place by the
// mouse moved left or above the mouse at the screen's edges.
#include "radar/tooltip_layout.h"

#include <gtest/gtest.h>

namespace {

// One unit of width per character.
int Length(const QString& text) { return static_cast<int>(text.size()); }

TEST(TooltipLayout, LinesBreakAtBlanksAndWordsWiderThanALineAreCut) {
    struct Case {
        const char* text;
        int width;
        const char* lines;
    };
    const Case cases[] = {
        {"AFR123  NO FP.", 14, "AFR123  NO FP."},
        {"AB CD EF", 5, "AB CD\nEF"},
        {"AB  CD EF", 6, "AB  CD\nEF"},             // blanks within a line stay
        {"AB  CD", 3, "AB\nCD"},                     // the blanks of a break go
        {"ABCDEFG HI", 3, "ABC\nDEF\nG\nHI"},        // a long word is cut
        {"A\nB C", 1, "A\nB\nC"},                    // breaks in the text stay
        {"lfpg dct  * /v/", 9, "lfpg dct\n* /v/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapToWidth(QString::fromLatin1(c.text), c.width, Length).toStdString(), c.lines)
            << c.text << " in " << c.width;
}

TEST(TooltipLayout, LinesHoldSixtyCharactersOrWhatTheScreenLeaves) {
    struct Case {
        const char* name;
        int charWidth;
        int roomWidth;
        int width;
    };
    const Case cases[] = {
        {"a wide screen", 7, 1580, 420},
        {"a screen narrower than sixty characters", 7, 300, 300},
        {"a font that tells no width", 0, 1580, 1580},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TooltipTextWidth(c.charWidth, c.roomWidth), c.width) << c.name;
}

TEST(TooltipLayout, BelowRightOfTheMouseAndMovedLeftOrAboveAtTheEdges) {
    struct Case {
        const char* name;
        QRect screen;
        QPoint mouse;
        QSize size;
        QPoint topLeft;
    };
    const QRect screen(0, 0, 800, 600);
    const Case cases[] = {
        {"room enough", screen, {100, 100}, {200, 20}, {112, 118}},
        {"at the right edge", screen, {700, 100}, {200, 20}, {600, 118}},
        {"at the bottom", screen, {100, 590}, {200, 40}, {112, 546}},
        {"room under the mouse, not under the offset", screen, {100, 560}, {200, 30}, {112, 526}},
        {"in the bottom-right corner", screen, {790, 590}, {300, 60}, {500, 526}},
        {"as wide as the screen", screen, {400, 300}, {800, 100}, {0, 318}},
        {"too tall for above and below", screen, {100, 50}, {200, 580}, {112, 0}},
        {"on a second screen to the right", QRect(1920, 0, 1280, 1024), {3190, 1000}, {200, 30}, {3000, 966}},
    };
    for (const Case& c : cases) {
        const QPoint p = TooltipTopLeft(c.size, c.mouse, c.screen);
        EXPECT_EQ(p, c.topLeft) << c.name << ": " << p.x() << "," << p.y();
    }
}

}  // namespace
