// The drawing calls of the radar scope: styled pens, Bezier curves,
// polygons, the viewport origin, blends and the colour-keyed copy, and the
// calls for many items at once (lines, laid-out texts).
#include "platform/dc.h"

#include <QImage>
#include <QStaticText>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Colours are plain integers in the form ToQColor and FromQColor convert; the blend cases below,
// where 0x302010 takes red 0x10 from a source's red, show that red sits in the lowest byte.
constexpr uint32_t kBackground = 0x202020;
constexpr uint32_t kRed = 0x1010E6;
constexpr uint32_t kGreen = 0x04F05C;

// A filled RGB32 image with no alpha channel; the defaults give the 96 by 96 canvas most tests
// draw on.
QImage Blank(int width = 96, int height = 96, uint32_t colour = kBackground) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(colour));
    return image;
}

QImage Pattern(int width = 96, int height = 96) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
    return image;
}

// Converts a pixel back into the Dc's integer colour form so it compares directly with kRed,
// kGreen and kBackground.
uint32_t At(const QImage& image, int x, int y) { return FromQColor(QColor(image.pixel(x, y))); }

// Counts exact matches only, so edge pixels of another shade are not counted.
int CountColour(const QImage& image, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += At(image, x, y) == colour;
    return n;
}

// ---------------------------------------------------------------- pens

TEST(DcPen, StylesDrawTheirPatternAlongOnePixelLines) {
    // Each pattern is read from the MoveTo point along the line, on a row and on a column; e.g.
    // Dot gives three drawn pixels then three blank, DashDot nine drawn, six blank, three drawn,
    // six blank.
    struct Case {
        PenStyle style;
        std::string pattern;  // the first 24 pixels of a line, '#' drawn
    };
    const Case cases[] = {
        {PenStyle::Solid, "########################"},
        {PenStyle::Dot, "###...###...###...###..."},
        {PenStyle::Dash, "##################......"},
        {PenStyle::DashDot, "#########......###......"},
    };
    for (const Case& c : cases) {
        for (bool vertical : {false, true}) {
            QImage image = Blank(64, 64);
            {
                // The Dc is scoped to this block so it is gone before the image is read back.
                Dc dc(&image);
                dc.SelectPen(c.style, kRed);
                dc.MoveTo(2, 2);
                // The line runs to 40 but only its first 24 pixels are checked, so how the end
                // point is drawn plays no part.
                dc.LineTo(vertical ? 2 : 40, vertical ? 40 : 2);
            }
            std::string got;
            for (int i = 0; i < 24; ++i)
                got += At(image, vertical ? 2 : 2 + i, vertical ? 2 + i : 2) == kRed ? '#' : '.';
            EXPECT_EQ(got, c.pattern) << static_cast<int>(c.style) << (vertical ? " vertical" : " horizontal");
        }
    }
}

TEST(DcPen, DottedLineUnderXorRestoresTheImage) {
    const QImage original = Pattern();
    QImage image = original;
    // Drawing the same shapes twice under XOR restores the pattern only if both passes change the
    // same pixels by the same values; the check after the first pass makes sure something was
    // drawn at all.
    auto draw = [&image] {
        Dc dc(&image);
        dc.SetRasterOp(RasterOp::Xor);
        dc.SelectPen(PenStyle::Dot, 0x808080);
        dc.MoveTo(3, 90);
        dc.LineTo(80, 7);
        dc.SelectPen(PenStyle::Dash, kGreen);
        dc.SelectNullBrush();
        dc.Ellipse(10, 10, 80, 70);
    };
    draw();
    EXPECT_NE(image, original);
    draw();
    EXPECT_EQ(image, original);
}

TEST(DcPen, SquareCapsReachBeyondTheEndPoints) {
    // Draws a 6-pixel-wide line from x 20 to 40 and returns the leftmost and rightmost red pixels
    // on row 14, two rows off the centre; square caps must reach at least two pixels past each end
    // there, hence at most 18 and at least 42.
    auto widthOf = [](bool square) {
        QImage image = Blank(64, 32);
        {
            Dc dc(&image);
            dc.SelectPen(PenStyle::Solid, kRed, 6, square);
            dc.MoveTo(20, 16);
            dc.LineTo(40, 16);
        }
        // A row off the line's centre: round caps taper there, square
        // caps keep their full reach.
        int left = 64, right = -1;
        for (int x = 0; x < 64; ++x)
            if (At(image, x, 14) == kRed) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return std::make_pair(left, right);
    };
    const auto square = widthOf(true);
    EXPECT_LE(square.first, 18);
    EXPECT_GE(square.second, 42);
    const auto round = widthOf(false);
    // Round caps are only required to stay within the square caps' reach, not to be strictly
    // narrower.
    EXPECT_GE(round.first, square.first);
    EXPECT_LE(round.second, square.second);
}

// ---------------------------------------------------------------- curves and polygons

TEST(DcBezier, TakesThreeKPlusOnePoints) {
    const QPoint points[10] = {{5, 50}, {20, 5}, {40, 90}, {60, 50}, {70, 30}, {80, 30}, {90, 50},
                               {90, 60}, {80, 70}, {60, 80}};
    // A valid count is one start point plus three per segment, so 4, 7 and 10 draw one, two and
    // three segments and every other count, 0 and 1 included, is refused.
    struct Case {
        int count;
        bool ok;
    };
    const Case cases[] = {{0, false}, {1, false}, {3, false}, {4, true}, {5, false}, {6, false}, {7, true},
                          {8, false}, {10, true}};
    for (const Case& c : cases) {
        QImage image = Blank();
        bool ok;
        {
            Dc dc(&image);
            dc.SelectSolidPen(kRed);
            ok = dc.PolyBezier(points, c.count);
        }
        EXPECT_EQ(ok, c.ok) << c.count;
        // A refused count must also leave the image untouched, so no partial curve may be drawn.
        EXPECT_EQ(CountColour(image, kRed) > 0, c.ok) << c.count << " points";
    }
    Dc dc(nullptr);
    EXPECT_FALSE(dc.PolyBezier(nullptr, 4));
}

TEST(DcBezier, PassesItsEndPointsAndXorTwiceRestores) {
    const QPoint points[7] = {{10, 10}, {30, 80}, {60, 80}, {50, 40}, {40, 5}, {80, 5}, {85, 85}};
    QImage image = Blank();
    {
        Dc dc(&image);
        dc.SelectSolidPen(kRed);
        ASSERT_TRUE(dc.PolyBezier(points, 7));
    }
    // Looks in the 3 by 3 block around a point, skipping neighbours outside the image, to allow a
    // curve passing a pixel beside the exact point.
    auto near = [&image](QPoint p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.rect().contains(p.x() + dx, p.y() + dy) && At(image, p.x() + dx, p.y() + dy) == kRed)
                    return true;
        return false;
    };
    EXPECT_TRUE(near(points[0]));
    // points[3] ends the first segment and starts the second, so the joint itself must be drawn.
    EXPECT_TRUE(near(points[3])) << "the joint of the two curves";
    EXPECT_TRUE(near(points[6]));
    // The control point (30, 80) only pulls the first segment towards it; the curve must not come
    // within a pixel of it.
    EXPECT_FALSE(near(points[1])) << "control points are not on the curve";

    const QImage original = Pattern();
    QImage xored = original;
    auto draw = [&xored, &points] {
        Dc dc(&xored);
        dc.SetRasterOp(RasterOp::Xor);
        dc.SelectSolidPen(0x006E6E);
        dc.PolyBezier(points, 7);
    };
    draw();
    EXPECT_NE(xored, original);
    draw();
    EXPECT_EQ(xored, original);
}

TEST(DcPolygon, FillModesDifferWhereThePolygonCrossesItself) {
    // A five-pointed star drawn in one stroke: its centre is enclosed twice.
    const QPoint star[5] = {{48, 4}, {76, 88}, {4, 36}, {92, 36}, {20, 88}};
    struct Case {
        PolyFillMode mode;
        bool centreFilled;
    };
    // Alternate fills by even-odd crossings, so the inner pentagon enclosed twice stays empty,
    // while Winding fills it; (48, 52) lies in that pentagon, (48, 14) in the top point and (2, 2)
    // outside every edge.
    for (const Case& c : {Case{PolyFillMode::Alternate, false}, Case{PolyFillMode::Winding, true}}) {
        QImage image = Blank();
        {
            Dc dc(&image);
            // With a null pen only the brush draws, so the centre pixel tests the fill rule alone.
            dc.SelectNullPen();
            dc.SelectSolidBrush(kGreen);
            dc.SetPolyFillMode(c.mode);
            ASSERT_TRUE(dc.Polygon(star, 5));
        }
        EXPECT_EQ(At(image, 48, 52) == kGreen, c.centreFilled) << static_cast<int>(c.mode);
        EXPECT_EQ(At(image, 48, 14), kGreen) << "a point of the star";
        EXPECT_EQ(At(image, 2, 2), kBackground);
    }
}

// Every changed pixel must differ from the original by exactly the pen colour or the brush colour;
// a pixel drawn by both would show kRed ^ kGreen and count as other, so outline and fill must not
// overlap.
TEST(DcPolygon, OutlineAndFillChangeEachPixelOnceUnderXor) {
    const QPoint triangle[3] = {{10, 80}, {50, 8}, {88, 80}};
    const QImage original = Pattern();
    QImage image = original;
    {
        Dc dc(&image);
        dc.SetRasterOp(RasterOp::Xor);
        dc.SelectSolidPen(kRed, 3);
        dc.SelectSolidBrush(kGreen);
        ASSERT_TRUE(dc.Polygon(triangle, 3));
    }
    int red = 0, green = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // XOR with the original recovers what was drawn on each pixel, whatever the pattern
            // beneath it.
            const uint32_t change = At(image, x, y) ^ At(original, x, y);
            red += change == kRed;
            green += change == kGreen;
            other += change != 0 && change != kRed && change != kGreen;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    EXPECT_EQ(other, 0);
    Dc dc(nullptr);
    // A one-point polygon is refused, here on a Dc with no image.
    EXPECT_FALSE(dc.Polygon(triangle, 1));
}

// ---------------------------------------------------------------- viewport

TEST(DcViewport, MovesEveryDrawingCall) {
    QImage image = Blank();
    Dc dc(&image);
    // SetViewportOrg returns the previous origin, which starts at (0, 0); afterwards view (0, 0)
    // is pixel (40, 30) and view (-40, -30) is pixel (0, 0).
    EXPECT_EQ(dc.SetViewportOrg(40, 30), QPoint(0, 0));
    EXPECT_EQ(dc.ViewportOrg(), QPoint(40, 30));
    dc.FillSolidRect(0, 0, 2, 2, kRed);
    EXPECT_EQ(At(image, 40, 30), kRed);
    EXPECT_EQ(dc.GetPixel(0, 0), kRed) << "GetPixel reads in the same coordinates";
    dc.SetPixel(-40, -30, kGreen);
    EXPECT_EQ(At(image, 0, 0), kGreen);

    // XOR shapes go through a layer: it must land at the moved place too.
    dc.SetRasterOp(RasterOp::Xor);
    dc.SelectSolidPen(kRed);
    dc.SelectSolidBrush(kRed);
    // The ellipse spans view -5..5, so pixel (38, 28), view (-2, -2), is inside it and must be
    // XORed exactly once; pixel (2, 2) shows nothing landed at the unmoved place.
    dc.Ellipse(-5, -5, 5, 5);
    EXPECT_EQ(At(image, 38, 28), kBackground ^ kRed);
    EXPECT_EQ(At(image, 2, 2), kBackground);
    // Saved states leave the origin alone.
    const int level = dc.SaveState();
    dc.SetViewportOrg(0, 0);
    // The origin is changed after the save and the restore does not bring (40, 30) back, so the
    // origin is not part of a saved state.
    dc.RestoreState(level);
    EXPECT_EQ(dc.ViewportOrg(), QPoint(0, 0));
}

// ---------------------------------------------------------------- blends and copies

TEST(DcAlphaBlend, ConstantOpacityMixes) {
    struct Case {
        int alpha;
        uint32_t expected;  // red 200 over red 100
    };
    // Mixing is (source x alpha + destination x (255 - alpha) + 127) / 255; e.g. alpha 128 gives
    // (25600 + 12700 + 127) / 255 = 150 and alpha 64 gives 125, while -5 acts as 0 and 300 as 255.
    const Case cases[] = {{0, 100}, {255, 200}, {128, 150}, {64, 125}, {-5, 100}, {300, 200}};
    for (const Case& c : cases) {
        QImage image = Blank(8, 8, 100);
        QImage source = Blank(4, 4, 200);
        {
            Dc dc(&image);
            // A 4 by 4 source at (2, 2) covers pixels 2..5, so (3, 3) is blended while (0, 0) and
            // (6, 6) stay as they were.
            dc.AlphaBlend(2, 2, source, c.alpha, false);
        }
        EXPECT_EQ(At(image, 3, 3), c.expected) << c.alpha;
        EXPECT_EQ(At(image, 0, 0), 100u) << "outside the source";
        EXPECT_EQ(At(image, 6, 6), 100u) << "right and bottom of the source";
    }
}

TEST(DcAlphaBlend, PerPixelAlpha) {
    // dst = src x a + dst x (1 - srcAlpha x a), per channel, held at 255.
    // A bitmap without alpha (as drawn for the screen) counts as alpha 0,
    // so it adds.
    QImage noAlpha(4, 4, QImage::Format_RGB32);
    noAlpha.fill(QColor(0x10, 0xFF, 0x20));
    QImage halfRed(4, 4, QImage::Format_ARGB32_Premultiplied);
    // Over 0x302010 the destination keeps 127/255 of itself: red 0x80 + 16 x 127 / 255 gives 0x88,
    // green 32 x 127 / 255 gives 0x10 and blue 48 x 127 / 255 gives 0x18.
    halfRed.fill(qRgba(0x80, 0, 0, 0x80));  // premultiplied: full red at half opacity
    struct Case {
        const char* name;
        const QImage* source;
        int alpha;
        uint32_t expected;  // over 0x302010
    };
    // Adding with alpha 20: red (16 x 20 + 127) / 255 = 1 plus 0x10 is 0x11, green 20 plus 0x20 is
    // 0x34, blue (32 x 20 + 127) / 255 = 3 plus 0x30 is 0x33; at full alpha green 0xFF + 0x20 is
    // held at 0xFF.
    const Case cases[] = {
        {"no alpha, full", &noAlpha, 255, 0x50FF20},
        {"no alpha, 20", &noAlpha, 20, 0x333411},
        {"half red, full", &halfRed, 255, 0x181088},  // red 0x80 + 0x10 x 127 / 255, ...
        {"nothing", &noAlpha, 0, 0x302010},
    };
    for (const Case& c : cases) {
        QImage image = Blank(4, 4, 0x302010);
        {
            Dc dc(&image);
            dc.AlphaBlend(0, 0, *c.source, c.alpha, true);
        }
        EXPECT_EQ(At(image, 1, 1), c.expected) << c.name;
    }
}

TEST(DcTransparentBlt, LeavesTheKeyColourOut) {
    QImage source(3, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, ToQColor(kRed).rgb());
    source.setPixel(1, 0, ToQColor(0xFF00FF).rgb());
    source.setPixel(2, 0, ToQColor(kGreen).rgb());
    QImage image = Blank(8, 4);
    {
        Dc dc(&image);
        // With origin (1, 1) the first copy lands at pixel (3, 2) over 3..5; the second lands at
        // (7, 1), so only its first pixel falls inside the 8-pixel-wide image.
        dc.SetViewportOrg(1, 1);
        dc.TransparentBlt(2, 1, source, 0xFF00FF);
        dc.TransparentBlt(6, 0, source, 0xFF00FF);  // partly outside
    }
    EXPECT_EQ(At(image, 3, 2), kRed);
    EXPECT_EQ(At(image, 4, 2), kBackground) << "the key colour is transparent";
    EXPECT_EQ(At(image, 5, 2), kGreen);
    EXPECT_EQ(At(image, 7, 1), kRed);
}

}  // namespace

// ---------------------------------------------------------------- many items

namespace {

// Lines of every direction, inside the image, across its edges and far
// beyond them, in view coordinates with the origin at (20, 30).
std::vector<QLine> MixedLines() {
    // Covers every octant, horizontal and vertical lines, the single-point line (3, 3, 3, 3),
    // lines crossing edges and coordinates in the hundreds of thousands, each of which the batch
    // call must draw exactly as LineTo does.
    std::vector<QLine> lines = {
        {0, 0, 30, 7},     {0, 0, 7, 30},      {0, 0, -30, 7},    {0, 0, -7, -30},  {5, 5, 5, 40},
        {5, 5, 40, 5},     {40, 40, 40, 5},    {40, 40, 5, 40},   {-25, -35, 90, 80}, {-500, 10, 500, 17},
        {10, -600, 13, 600}, {-3000, -2900, 2000, 2200}, {70, 60, 90, 90}, {3, 3, 3, 3},
        {-900000, 5, 900000, 6}, {100000, 100000, 200000, 300000},
    };
    return lines;
}

// The lines drawn one by one with MoveTo and LineTo, or at once; then a
// line from where the current position was left.
QImage DrawnLines(const std::vector<QLine>& lines, PenStyle style, int width, RasterOp op, bool atOnce) {
    QImage image = Pattern();
    Dc dc(&image);
    dc.SetViewportOrg(20, 30);
    dc.SetRasterOp(op);
    dc.SelectPen(style, kRed, width);
    // The batch path sets the current position before DrawLines and the one-by-one path after its
    // loop, so the final LineTo matches only if DrawLines leaves the current position at (1, 2).
    if (atOnce) {
        dc.MoveTo(1, 2);
        dc.DrawLines(lines.data(), static_cast<int>(lines.size()));
    } else {
        for (const QLine& l : lines) {
            dc.MoveTo(l.x1(), l.y1());
            dc.LineTo(l.x2(), l.y2());
        }
        dc.MoveTo(1, 2);
    }
    dc.LineTo(1, 12);
    return image;
}

}  // namespace

TEST(DcLines, ManyAtOnceDrawWhatLineToDrawsOneByOne) {
    struct Case {
        const char* name;
        PenStyle style;
        int width;
        RasterOp op;
    };
    const Case cases[] = {
        {"thin solid", PenStyle::Solid, 1, RasterOp::Copy},
        {"thin dash-dot", PenStyle::DashDot, 1, RasterOp::Copy},
        {"wide", PenStyle::Solid, 5, RasterOp::Copy},
        {"thin under XOR", PenStyle::Solid, 1, RasterOp::Xor},
    };
    const std::vector<QLine> lines = MixedLines();
    // Whole images are compared pixel for pixel, so with dash-dot every line's pattern must start
    // the same way in both paths, and under XOR no pixel may be drawn a different number of times.
    for (const Case& c : cases)
        EXPECT_EQ(DrawnLines(lines, c.style, c.width, c.op, true), DrawnLines(lines, c.style, c.width, c.op, false))
            << c.name;
}

TEST(DcStaticText, PlacedAndColouredAsTextOutPlacesIt) {
    const unsigned aligns[] = {
        kTextAlignLeft | kTextAlignTop,       kTextAlignCenter | kTextAlignTop,
        kTextAlignRight | kTextAlignBaseline, kTextAlignCenter | kTextAlignBottom,
    };
    for (unsigned align : aligns) {
        // Unions a 1 by 1 rect per pixel that is not background, giving the bounding box of
        // everything drawn.
        auto inked = [](const QImage& image) {
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (At(image, x, y) != kBackground)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        QImage byTextOut = Blank(160, 80);
        QImage byStaticText = Blank(160, 80);
        const QFont font = MakeCellFont("Verdana", 14);
        // Both images get the same origin, font, alignment, colour and transparent background, so
        // only the drawing call differs.
        for (QImage* image : {&byTextOut, &byStaticText}) {
            Dc dc(image);
            dc.SetViewportOrg(10, 5);
            dc.SelectFont(font);
            dc.SetTextAlign(align);
            dc.SetTextColour(kGreen);
            dc.SetBackgroundTransparent(true);
            if (image == &byTextOut) {
                dc.TextOut(70, 30, "KQ 118.100");
            } else {
                QStaticText text(QStringLiteral("KQ 118.100"));
                text.prepare(QTransform(), font);
                dc.DrawStaticText(70, 30, text);
            }
        }
        const QRect a = inked(byTextOut);
        const QRect b = inked(byStaticText);
        ASSERT_FALSE(a.isEmpty());
        // Left and right may differ by one pixel, but top and bottom must match, so both calls
        // apply the top, baseline and bottom alignments the same way.
        EXPECT_LE(std::abs(a.left() - b.left()), 1) << align;
        EXPECT_LE(std::abs(a.right() - b.right()), 1) << align;
        EXPECT_EQ(a.top(), b.top()) << align;
        EXPECT_EQ(a.bottom(), b.bottom()) << align;
        EXPECT_GT(CountColour(byStaticText, kGreen), 0) << align;
    }
}

TEST(DcAlphaBlend, EveryChannelValueRoundsToTheNearest) {
    // Sources and destinations of every level, over a width that is no
    // multiple of the blend's batches.
    constexpr int kWidth = 256 + 5;
    QImage source(kWidth, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < kWidth; ++x)
            source.setPixel(x, y, qRgb(y, 255 - y, (x * 7) & 0xFF));
    for (bool add : {false, true}) {
        for (int alpha : {32, 70, 255}) {
            QImage image(kWidth, 256, QImage::Format_RGB32);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < kWidth; ++x)
                    image.setPixel(x, y, qRgb(x & 0xFF, (x * 3) & 0xFF, y));
            const QImage before = image;
            {
                Dc dc(&image);
                dc.AlphaBlend(0, 0, source, alpha, add);
            }
            int wrong = 0;
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const QRgb s = source.pixel(x, y);
                    const QRgb d = before.pixel(x, y);
                    // The exact integer model; e.g. source 200 over 100 at alpha 70 mixes to
                    // (14000 + 18500 + 127) / 255 = 127, and any pixel off by one on any channel
                    // counts as wrong.
                    auto expected = [&](int sc, int dc) {
                        return add ? std::min(255, (sc * alpha + 127) / 255 + dc)
                                   : (sc * alpha + dc * (255 - alpha) + 127) / 255;
                    };
                    const QRgb want = qRgb(expected(qRed(s), qRed(d)), expected(qGreen(s), qGreen(d)),
                                           expected(qBlue(s), qBlue(d)));
                    wrong += image.pixel(x, y) != want;
                }
            EXPECT_EQ(wrong, 0) << (add ? "added" : "mixed") << " at " << alpha;
        }
    }
}
