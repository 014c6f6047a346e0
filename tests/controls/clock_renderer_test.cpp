// The analog clock's geometry and lines: dial points with the clock's own
// pi, the hands' lines, and the blend of the anti-aliased line.
#include "controls/clock_renderer.h"
#include "platform/dc.h"

#include <gtest/gtest.h>

namespace {

const QPoint kCentre(50, 50);

TEST(ClockGeometryTest, DialPoints) {
    struct Case {
        int position, radius;
        QPoint point;
    };
    const Case cases[] = {
        // 12:00: straight up.
        {0, 39, {50, 11}}, {0, 35, {50, 15}}, {0, 28, {50, 22}}, {0, 5, {50, 45}},
        // 03:15: the minute hand horizontal, the hour hand a little past 3.
        {15, 39, {89, 50}}, {15, 5, {55, 50}}, {16, 28, {77, 52}}, {16, 24, {73, 52}}, {16, 5, {54, 50}},
        // Points that the clock's pi (3.1415926535, a little short) puts a
        // pixel away from where the exact pi would: (50,55), (45,50),
        // (64,74), (22,50) and (29,62).
        {30, 5, {49, 55}}, {45, 5, {45, 49}}, {25, 28, {63, 74}}, {45, 28, {22, 49}}, {40, 24, {29, 61}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialPoint(kCentre, c.position, c.radius), c.point) << c.position << " at " << c.radius;
}

TEST(ClockGeometryTest, HandsAreShiftedAcrossTheirDirection) {
    using Lines = std::vector<std::pair<QPoint, QPoint>>;
    // 12:00, minute hand: shifted sideways.
    EXPECT_EQ(HandLines(kCentre, 0, 39, 35), (Lines{{{50, 11}, {50, 45}},
                                                    {{50, 15}, {48, 45}},
                                                    {{50, 15}, {49, 45}},
                                                    {{50, 15}, {51, 45}},
                                                    {{50, 15}, {52, 45}}}));
    // 03:15, minute hand near horizontal: shifted up and down.
    EXPECT_EQ(HandLines(kCentre, 15, 39, 35), (Lines{{{89, 50}, {55, 50}},
                                                     {{85, 50}, {55, 48}},
                                                     {{85, 50}, {55, 49}},
                                                     {{85, 50}, {55, 51}},
                                                     {{85, 50}, {55, 52}}}));
    // The hour hand at 03:15 is at position 16, still near horizontal.
    EXPECT_EQ(HandLines(kCentre, 16, 28, 24)[1], std::make_pair(QPoint(73, 52), QPoint(54, 48)));
    // Position 21 is past the horizontal range: sideways again.
    EXPECT_EQ(HandLines(kCentre, 21, 28, 24)[1].second.y(), DialPoint(kCentre, 21, 5).y());
}

uint32_t Px(const QImage& image, int x, int y) { return platform::FromQColor(QColor(image.pixel(x, y))); }

QImage Canvas(uint32_t colour) {
    QImage image(14, 14, QImage::Format_RGB32);
    image.fill(platform::ToQColor(colour));
    return image;
}

TEST(WuLineTest, TwoBlendedPixelsPerStep) {
    // From (0,0) to (10,3): the accumulator grows by 3/10 of 65536 (19660)
    // a step; its top byte weighs the pixel on the line and the one below.
    QImage image = Canvas(0xFFFFFF);
    DrawWuLine(image, {0, 0}, {10, 3}, 0x000000);
    struct Case {
        int x, y;
        uint32_t colour;
    };
    for (const Case& c : {Case{0, 0, 0x000000}, Case{10, 3, 0x000000},        // ends in the line colour
                          Case{1, 0, 0x4C4C4C}, Case{1, 1, 0xB3B3B3},          // weight 76 and 255 - 76
                          Case{2, 0, 0x999999}, Case{2, 1, 0x666666},          // 153
                          Case{4, 1, 0x333333}, Case{4, 2, 0xCCCCCC},          // wrapped: one row down, 51
                          Case{1, 2, 0xFFFFFF}})
        EXPECT_EQ(Px(image, c.x, c.y), c.colour) << c.x << "," << c.y;

    // The same line, y-major: the neighbour is to the side.
    image = Canvas(0xFFFFFF);
    DrawWuLine(image, {3, 10}, {0, 0}, 0x000000);  // drawn from its upper end
    EXPECT_EQ(Px(image, 0, 1), 0x4C4C4Cu);
    EXPECT_EQ(Px(image, 1, 1), 0xB3B3B3u);
}

// The hands on the left half of the dial run leftward: each such line is
// the mirror image of the same line running rightward, the steep ones (the
// neighbour pixel beside the line, on its outer side) and the shallow ones.
TEST(WuLineTest, LeftwardLinesMirrorRightwardOnes) {
    struct Case {
        QPoint from, to;
    };
    const Case cases[] = {
        {{0, 0}, {3, 10}},   // steep, drawn from its upper end
        {{2, 13}, {6, 1}},   // steep, drawn from its lower end
        {{0, 0}, {10, 3}},   // shallow
        {{1, 12}, {12, 7}},  // shallow, rising
    };
    auto mirror = [](QPoint p) { return QPoint(13 - p.x(), p.y()); };
    for (const Case& c : cases) {
        QImage rightward = Canvas(0xC0C0C0);
        DrawWuLine(rightward, c.from, c.to, 0x0000DC);
        QImage leftward = Canvas(0xC0C0C0);
        DrawWuLine(leftward, mirror(c.from), mirror(c.to), 0x0000DC);
        EXPECT_EQ(leftward, rightward.mirrored(true, false))
            << "(" << c.from.x() << "," << c.from.y() << ") to (" << c.to.x() << "," << c.to.y() << ")";
    }
}

TEST(WuLineTest, TheBlendFollowsTheLuminanceRule) {
    // A light line on a dark background weighs the other way round.
    QImage image = Canvas(0x000000);
    DrawWuLine(image, {0, 0}, {10, 3}, 0xFFFFFF);
    EXPECT_EQ(Px(image, 1, 0), 0xB3B3B3u);
    EXPECT_EQ(Px(image, 1, 1), 0x4C4C4Cu);
    // Per channel: red 220 on grey 192 is darker, so the pixel on the line
    // takes weight 76; red comes from the background side (192 + 76 x 28 /
    // 255 = 200), green and blue from the line side (76 x 192 / 255 = 57).
    image = Canvas(0xC0C0C0);
    DrawWuLine(image, {0, 0}, {10, 3}, 0x0000DC);
    EXPECT_EQ(Px(image, 1, 0), 0x3939C8u);
    // Its neighbour takes 179: 192 + 179 x 28 / 255 = 211 and 179 x 192 / 255 = 134.
    EXPECT_EQ(BlendWuPixel(0xC0C0C0, 0x0000DC, 76, false), 0x8686D3u);
}

TEST(WuLineTest, StraightLinesAndLinesOffTheImage) {
    QImage image = Canvas(0xFFFFFF);
    DrawWuLine(image, {2, 5}, {9, 5}, 0x3C14DC);
    DrawWuLine(image, {1, 12}, {1, 2}, 0x3C14DC);
    DrawWuLine(image, {4, 6}, {9, 11}, 0x3C14DC);
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(Px(image, 2 + i, 5), 0x3C14DCu) << i;
    for (int y = 2; y <= 12; ++y)
        EXPECT_EQ(Px(image, 1, y), 0x3C14DCu) << y;
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(Px(image, 4 + i, 6 + i), 0x3C14DCu) << i;
    EXPECT_EQ(Px(image, 5, 6), 0xFFFFFFu);
    // Off the image: drawn where it crosses it, nothing written outside.
    DrawWuLine(image, {-30, -7}, {40, 20}, 0x000000);
    DrawWuLine(image, {-5, 100}, {-5, -100}, 0x000000);
}

}  // namespace
