/*
 * Tests the drawing context Dc over a QImage: colour values with red in the low byte, single
 * pixels, rectangles and lines that leave out their right, bottom or last pixel, ellipses, XOR
 * drawing that undoes itself when repeated, font substitution and cell-sized fonts, plain and path
 * text with alignment and turns, a stack of saved states, and a null image. Each test fills an
 * image with Blank or Pattern, draws through a Dc, and checks pixels read back with GetPixel or
 * the bounding box that Painted finds. The XOR and path-text tests compare whole images, so any
 * stray pixel fails them.
 */
#include "platform/dc.h"

#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

#include "support/glyph_support.h"

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>

using namespace platform;

namespace {

// Colours put red in the low byte, so kRed 0x1010E6 is red 0xE6, green 0x10 and blue 0x10, as the
// DcColour test checks.
constexpr uint32_t kBackground = 0x202020;
constexpr uint32_t kRed = 0x1010E6;
constexpr uint32_t kGreen = 0x04F05C;
constexpr uint32_t kBlue = 0xFA9D52;

// A single-colour image in kBackground, so that Painted can find every pixel that drawing changed.
QImage Blank(int width = 64, int height = 64) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(kBackground));
    return image;
}

// A background with a different colour in every pixel, so that XOR faults
// show anywhere.
QImage Pattern(int width = 96, int height = 96) {
    QImage image(width, height, QImage::Format_RGB32);
    // Red steps by 7 per column, green by 5 per row and blue by 3 per step of x + y, each masked
    // to a byte; for example, pixel (2, 3) is qRgb(14, 15, 15).
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
    return image;
}

// Bounding box of the pixels that differ from the background colour.
QRect Painted(const QImage& image, uint32_t background = kBackground) {
    // The comparison is made in QRgb after ToQColor, so the background must be given in the same
    // low-byte-red form as the drawing colours.
    const QRgb bg = ToQColor(background).rgb();
    // Starting at the extreme ints lets the first differing pixel set all four bounds; if no pixel
    // differs, left stays INT_MAX.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != bg) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // An untouched image gives a null QRect, which the zero-length line case expects; otherwise
    // the corners are inclusive, so QRect(QPoint(2, 5), QPoint(9, 5)) covers 8 pixels.
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// ---------------------------------------------------------------- colours and pixels

TEST(DcColour, LowByteIsRed) {
    EXPECT_EQ(ToQColor(0x1010E6), QColor(0xE6, 0x10, 0x10));
    EXPECT_EQ(ToQColor(0xFA9D52), QColor(0x52, 0x9D, 0xFA));
    // The top byte is ignored: the colour still comes out fully opaque.
    EXPECT_EQ(ToQColor(0xFF123456).alpha(), 255) << "the top byte is not alpha";
    EXPECT_EQ(FromQColor(QColor(0xE6, 0x10, 0x10)), 0x1010E6u);
}

TEST(DcPixel, SetAndGet) {
    QImage image = Blank();
    Dc dc(&image);
    dc.SetPixel(3, 4, kRed);
    EXPECT_EQ(dc.GetPixel(3, 4), kRed);
    // The stored QRgb puts 0xE6 in the red channel, which confirms the byte order on the image
    // itself and not only through GetPixel.
    EXPECT_EQ(image.pixel(3, 4), qRgb(0xE6, 0x10, 0x10));
    EXPECT_EQ(dc.GetPixel(4, 4), kBackground);
    // SetPixel writes its colour under XOR too.
    dc.SetRasterOp(RasterOp::Xor);
    dc.SetPixel(3, 4, kGreen);
    EXPECT_EQ(dc.GetPixel(3, 4), kGreen);
    // Outside the image.
    dc.SetPixel(-1, 0, kRed);
    // Columns -1 and 64 lie one step outside each side of the 64-pixel image; reads there give
    // kInvalidColour and no colour value.
    dc.SetPixel(64, 0, kRed);
    EXPECT_EQ(dc.GetPixel(-1, 0), kInvalidColour);
    EXPECT_EQ(dc.GetPixel(0, 64), kInvalidColour);
}

// ---------------------------------------------------------------- rectangles and lines

TEST(DcRectangle, ExcludesRightAndBottomEdges) {
    QImage image = Blank();
    Dc dc(&image);
    dc.SelectSolidPen(kRed);
    dc.SelectSolidBrush(kGreen);
    // Rectangle(2, 3, 8, 9) paints columns 2 to 7 and rows 3 to 8, because right and bottom are
    // one past the last pixel; the one-pixel pen takes the outer ring and the brush fills inside
    // it.
    dc.Rectangle(2, 3, 8, 9);
    EXPECT_EQ(Painted(image), QRect(QPoint(2, 3), QPoint(7, 8)));
    EXPECT_EQ(dc.GetPixel(2, 3), kRed);
    EXPECT_EQ(dc.GetPixel(7, 8), kRed);
    EXPECT_EQ(dc.GetPixel(7, 5), kRed);
    EXPECT_EQ(dc.GetPixel(5, 8), kRed);
    EXPECT_EQ(dc.GetPixel(3, 4), kGreen);
    EXPECT_EQ(dc.GetPixel(6, 7), kGreen);
}

TEST(DcRectangle, PenWidthAndNullPenOrBrush) {
    QImage image = Blank();
    Dc dc(&image);
    // A 2-pixel pen takes the two outer rings, 10 to 11 and 18 to 19 on each axis; the brush fills
    // 12 to 17, and column and row 20 stay untouched.
    dc.SelectSolidPen(kRed, 2);
    dc.SelectSolidBrush(kGreen);
    dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(dc.GetPixel(11, 11), kRed);
    EXPECT_EQ(dc.GetPixel(18, 18), kRed);
    EXPECT_EQ(dc.GetPixel(12, 12), kGreen);
    EXPECT_EQ(dc.GetPixel(17, 17), kGreen);
    EXPECT_EQ(dc.GetPixel(20, 20), kBackground);

    // Without a pen the brush alone fills the same half-open box: Rectangle(30, 30, 34, 33) covers
    // x 30 to 33 and y 30 to 32.
    dc.SelectNullPen();
    dc.Rectangle(30, 30, 34, 33);
    EXPECT_EQ(dc.GetPixel(30, 30), kGreen);
    EXPECT_EQ(dc.GetPixel(33, 32), kGreen);
    EXPECT_EQ(dc.GetPixel(34, 32), kBackground);
    EXPECT_EQ(dc.GetPixel(33, 33), kBackground);

    dc.SelectSolidPen(kBlue);
    // With a null brush only the outline is drawn, and the inside keeps the background.
    dc.SelectNullBrush();
    dc.Rectangle(40, 40, 45, 45);
    EXPECT_EQ(dc.GetPixel(40, 40), kBlue);
    EXPECT_EQ(dc.GetPixel(44, 44), kBlue);
    EXPECT_EQ(dc.GetPixel(42, 42), kBackground);
    EXPECT_EQ(dc.GetPixel(45, 45), kBackground);
}

TEST(DcFillSolidRect, CoversTheBoxWhateverTheRasterOp) {
    QImage image = Blank();
    Dc dc(&image);
    // Under XOR, FillSolidRect still writes kBlue itself, not the background XOR blue, over x 5 to
    // 8 and y 6 to 7.
    dc.SetRasterOp(RasterOp::Xor);
    dc.FillSolidRect(5, 6, 9, 8, kBlue);
    EXPECT_EQ(Painted(image), QRect(QPoint(5, 6), QPoint(8, 7)));
    EXPECT_EQ(dc.GetPixel(8, 7), kBlue);
}

TEST(DcLine, ExcludesTheLastPixel) {
    struct Case {
        QPoint from, to;
        QRect painted;
    };
    // The end point is left out whichever way the line runs: drawn from 10,5 to 2,5 it paints 3 to
    // 10, and a zero-length line paints nothing.
    const Case cases[] = {
        {{2, 5}, {10, 5}, QRect(QPoint(2, 5), QPoint(9, 5))},
        {{10, 5}, {2, 5}, QRect(QPoint(3, 5), QPoint(10, 5))},
        {{7, 1}, {7, 20}, QRect(QPoint(7, 1), QPoint(7, 19))},
        {{1, 1}, {11, 11}, QRect(QPoint(1, 1), QPoint(10, 10))},
        {{5, 5}, {5, 5}, QRect()},
    };
    for (const Case& c : cases) {
        QImage image = Blank();
        {
            Dc dc(&image);
            dc.SelectSolidPen(kRed);
            dc.MoveTo(c.from.x(), c.from.y());
            dc.LineTo(c.to.x(), c.to.y());
        }
        EXPECT_EQ(Painted(image), c.painted) << c.from.x() << ',' << c.from.y() << " -> " << c.to.x() << ','
                                             << c.to.y();
    }
}

TEST(DcLine, XorChainDrawsEachJointOnceAndNullPenOnlyMoves) {
    QImage image = Blank();
    Dc dc(&image);
    dc.SelectSolidPen(kRed);
    // Under XOR each LineTo leaves out its end point, and the next segment draws it as its start,
    // so (10, 2) and (10, 10) change exactly once while (2, 10), the end of the last segment,
    // keeps the background.
    dc.SetRasterOp(RasterOp::Xor);
    dc.MoveTo(2, 2);
    dc.LineTo(10, 2);
    dc.LineTo(10, 10);
    dc.LineTo(2, 10);
    EXPECT_EQ(dc.GetPixel(10, 2), kBackground ^ kRed);
    EXPECT_EQ(dc.GetPixel(10, 10), kBackground ^ kRed);
    EXPECT_EQ(dc.GetPixel(2, 10), kBackground);

    // A null pen draws nothing, but LineTo still moves the current position to (30, 30), where the
    // next green line then starts.
    dc.SelectNullPen();
    dc.LineTo(30, 30);
    EXPECT_EQ(dc.GetPixel(20, 20), kBackground);
    dc.SelectSolidPen(kGreen);
    dc.LineTo(30, 40);
    EXPECT_EQ(dc.GetPixel(30, 30), kBackground ^ kGreen) << "the null-pen line moved the position";
}

// ---------------------------------------------------------------- ellipses

TEST(DcEllipse, StaysInsideItsBoundingBox) {
    for (bool pen : {true, false}) {
        QImage image = Blank();
        {
            Dc dc(&image);
            if (pen)
                dc.SelectSolidPen(kRed);
            else
                dc.SelectNullPen();
            dc.SelectSolidBrush(kGreen);
            // With or without a pen, the painted box is exactly x 10 to 29 and y 12 to 23, so the
            // pen never spills past the half-open bounds.
            dc.Ellipse(10, 12, 30, 24);
        }
        EXPECT_EQ(Painted(image), QRect(QPoint(10, 12), QPoint(29, 23))) << (pen ? "pen" : "no pen");
    }
}

// ---------------------------------------------------------------- XOR

TEST(DcXor, DrawingTwiceRestoresTheImage) {
    const QImage original = Pattern();
    QImage image = original;
    // Every primitive, including opaque text cells and turned path text, must change each pixel by
    // the same XOR amount on both passes, so the second pass gives back the pattern exactly.
    auto drawAll = [&image] {
        Dc dc(&image);
        dc.SetRasterOp(RasterOp::Xor);
        dc.SelectSolidPen(kRed);
        dc.SelectSolidBrush(kGreen);
        dc.Rectangle(4, 4, 30, 20);
        dc.Ellipse(20, 10, 60, 40);  // overlaps the rectangle
        dc.MoveTo(0, 90);
        dc.LineTo(90, 0);
        dc.SelectFont("Verdana", 18);
        dc.SetTextColour(kBlue);
        dc.SetBackgroundTransparent(true);
        dc.TextOut(10, 50, "AFR123 FL350");
        dc.SetBackgroundTransparent(false);
        dc.SetBackgroundColour(kRed);
        dc.TextOut(10, 72, "opaque");
        dc.SelectSolidBrush(kBlue);
        dc.SetTextAlign(kTextAlignCenter | kTextAlignBaseline);
        // The angle is in tenths of a degree, so 450 is a 45-degree turn, counter-clockwise as the
        // DcPathText test with 900 shows.
        dc.FillTextPath(48, 48, QStringLiteral("HDG 270"), 450);
    };
    drawAll();
    EXPECT_NE(image, original);
    drawAll();
    EXPECT_EQ(image, original);
}

TEST(DcXor, EachPixelOfAShapeChangesOnce) {
    // Outline and fill (or text and its opaque cell) overlap where they
    // meet; under XOR each pixel must still change by one colour only.
    struct Case {
        const char* name;
        void (*draw)(Dc&);
    };
    const Case cases[] = {
        {"ellipse", [](Dc& dc) { dc.Ellipse(10, 10, 70, 50); }},
        {"wide ellipse pen", [](Dc& dc) {
             dc.SelectSolidPen(kRed, 5);
             dc.Ellipse(10, 10, 90, 60);
         }},
        {"rectangle", [](Dc& dc) { dc.Rectangle(5, 5, 60, 40); }},
        {"opaque text", [](Dc& dc) {
             dc.SetTextColour(kRed);
             dc.SetBackgroundColour(kGreen);
             dc.SetBackgroundTransparent(false);
             dc.SelectFont("Verdana", 30);
             dc.TextOut(4, 20, "W@gB");
         }},
    };
    for (const Case& c : cases) {
        const QImage original = Pattern();
        QImage image = original;
        {
            Dc dc(&image);
            dc.SetRasterOp(RasterOp::Xor);
            dc.SelectSolidPen(kRed, 3);
            dc.SelectSolidBrush(kGreen);
            c.draw(dc);
        }
        // A pixel's change is the XOR of its new and old colours: exactly kRed from pen or text,
        // exactly kGreen from brush or background, or zero; any other value means two colours were
        // applied to the same pixel.
        int red = 0, green = 0, other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t change =
                    FromQColor(QColor(image.pixel(x, y))) ^ FromQColor(QColor(original.pixel(x, y)));
                red += change == kRed;
                green += change == kGreen;
                other += change != 0 && change != kRed && change != kGreen;
            }
        EXPECT_GT(red, 0) << c.name;
        EXPECT_GT(green, 0) << c.name;
        EXPECT_EQ(other, 0) << c.name;
    }
}

// ---------------------------------------------------------------- fonts and text

TEST(DcFont, ClassicFacesMapToInstalledFamilies) {
    struct Case {
        const char* face;
        const char* family;
    };
    // Classic faces map to DejaVu families regardless of letter case: narrow faces to Condensed,
    // Courier New to Mono, and symbol, unknown, empty or null faces to DejaVu Sans, while an
    // installed family is kept.
    const Case cases[] = {
        {"Verdana", "DejaVu Sans"},
        {"tahoma", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},
        {"Arial Narrow", "DejaVu Sans Condensed"},
        {"Quartz", "DejaVu Sans Condensed"},
        {"Courier New", "DejaVu Sans Mono"},
        {"Wingdings", "DejaVu Sans"},
        {"Webdings", "DejaVu Sans"},
        {"DejaVu Serif", "DejaVu Serif"},  // installed: kept
        {"No Such Face", "DejaVu Sans"},
        {"", "DejaVu Sans"},
        {nullptr, "DejaVu Sans"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteFontFamily(c.face).toStdString(), c.family) << (c.face ? c.face : "(null)");
    // The program's own font is not registered here: the stock face stands
    // in (the tests of app/ register it and find it).
    EXPECT_EQ(SubstituteFontFamily("Quillantero").toStdString(), "DejaVu Sans");
}

TEST(DcFont, CellHeightIsTheLargestThatFits) {
    QImage image = Blank();
    Dc dc(&image);
    for (const char* face : {"Verdana", "Arial Narrow", "Courier New"})
        for (int cell : {8, 11, 14, 20, 33, 64}) {
            // MakeCellFont must choose the pixel size whose extent height still fits the cell
            // while one pixel more overflows it; for a 20-pixel cell, size + 1 must measure taller
            // than 20.
            const QFont font = MakeCellFont(face, cell);
            dc.SelectFont(font);
            EXPECT_LE(dc.TextExtent("x").height(), cell) << face << ' ' << cell;
            QFont bigger = font;
            bigger.setPixelSize(font.pixelSize() + 1);
            dc.SelectFont(bigger);
            EXPECT_GT(dc.TextExtent("x").height(), cell) << face << ' ' << cell;
        }
    // Only regular and bold faces exist for the classic names.
    EXPECT_EQ(MakeCellFont("Verdana", 20, 100).weight(), QFont::Normal);
    EXPECT_EQ(MakeCellFont("Verdana", 20, 800).weight(), QFont::Bold);
}

TEST(DcText, GlyphsStayWithinTheCellHeight) {
    QImage image = Blank(200, 64);
    Dc dc(&image);
    // The number given with the face is the cell height: the extent of "x" stays within 20 pixels.
    dc.SelectFont("Verdana", 20);
    EXPECT_LE(dc.TextExtent("x").height(), 20);
    dc.SetTextColour(0xFFFFFF);
    dc.SetBackgroundTransparent(true);
    // Drawn at y 10 in a 20-pixel cell, every painted row must lie from 10 to 29 and cover at
    // least 15 of them, so neither the accent above nor the descenders below leave the cell.
    dc.TextOut(4, 10, "\xC9gjy|[]Q");  // accented capital and descenders
    const QRect painted = Painted(image);
    ASSERT_FALSE(painted.isNull());
    EXPECT_GE(painted.top(), 10);
    EXPECT_LT(painted.bottom(), 30);
    EXPECT_GE(painted.height(), 15) << "the text should fill most of its cell";
}

TEST(DcText, PathTextStaysWithinTheCellHeight) {
    QImage image = Blank(200, 64);
    Dc dc(&image);
    dc.SelectFont("Verdana", 20);
    dc.SelectSolidBrush(0xFFFFFF);
    dc.SetTextAlign(kTextAlignLeft | kTextAlignTop);
    // Left-top alignment makes (4, 10) the cell's top-left, matching TextOut, so the same row
    // bounds apply to the filled path.
    dc.FillTextPath(4, 10, QStringLiteral("\u00C9gjy|[]Q"), 0);
    const QRect painted = Painted(image);
    ASSERT_FALSE(painted.isNull());
    EXPECT_GE(painted.top(), 10);
    EXPECT_LT(painted.bottom(), 30);
    EXPECT_GE(painted.height(), 15);
}

TEST(DcText, AlignmentPlacesTheReferencePoint) {
    struct Case {
        unsigned align;
        const char* name;
    };
    const Case cases[] = {
        {kTextAlignLeft | kTextAlignTop, "left top"},
        {kTextAlignRight | kTextAlignBaseline, "right baseline"},
        {kTextAlignCenter | kTextAlignBottom, "centre bottom"},
    };
    for (const Case& c : cases) {
        for (bool path : {false, true}) {
            QImage image = Blank(160, 100);
            Dc dc(&image);
            dc.SelectFont("Verdana", 24);
            dc.SetTextColour(0xFFFFFF);
            dc.SelectSolidBrush(0xFFFFFF);
            dc.SetBackgroundTransparent(true);
            dc.SetTextAlign(c.align);
            if (path)
                dc.FillTextPath(80, 50, QStringLiteral("HHH"), 0);
            else
                dc.TextOut(80, 50, "HHH");
            const QRect r = Painted(image);
            ASSERT_FALSE(r.isNull()) << c.name;
            const std::string what = std::string(c.name) + (path ? " path" : " text");
            // The reference point is (80, 50): left text starts at or right of x 80, right text
            // ends before it, and centred text has its middle within 2 pixels; TextOut and
            // FillTextPath must both pass.
            switch (c.align & kTextAlignHorizontalMask) {
            case kTextAlignLeft: EXPECT_GE(r.left(), 80) << what; break;
            case kTextAlignRight: EXPECT_LT(r.right(), 80) << what; break;
            default: EXPECT_LE(std::abs((r.left() + r.right()) / 2 - 80), 2) << what; break;
            }
            // Top puts glyphs at or below row 50, baseline puts the bottom of "H" within one row
            // of 49, and bottom leaves more than 2 rows of descent under "H".
            switch (c.align & kTextAlignVerticalMask) {
            case kTextAlignTop: EXPECT_GE(r.top(), 50) << what; break;
            case kTextAlignBaseline: EXPECT_LE(std::abs(r.bottom() - 49), 1) << what; break;
            default: EXPECT_LT(r.bottom(), 50 - 2) << what << ": 'H' sits above the descent"; break;
            }
        }
    }
}

TEST(DcText, OpaqueBackgroundFillsTheCell) {
    QImage image = Blank(120, 40);
    Dc dc(&image);
    dc.SelectFont("Verdana", 16);
    dc.SetTextColour(kRed);
    dc.SetBackgroundColour(kGreen);
    dc.SetBackgroundTransparent(false);
    const QSize extent = dc.TextExtent("AB");
    dc.TextOut(5, 5, "AB");
    // An opaque background fills the whole cell, TextExtent wide and high from (5, 5), and the
    // cell's top-left pixel gets the background colour, not the glyph's.
    EXPECT_EQ(Painted(image), QRect(QPoint(5, 5), extent));
    EXPECT_EQ(dc.GetPixel(5, 5), kGreen);
}

// A long session measures a new tag line at nearly every report (altitude,
// speed and heading change): the widths kept stay within their bound, and
// every width given is still the font's, for the new texts and for the ones
// in use all along.
TEST(DcText, KeptWidthsStayBoundedOverManyDistinctTexts) {
    QImage image = Blank(200, 40);
    Dc dc(&image);
    const QFont font = MakeCellFont("Verdana", 14);
    dc.SelectFont(font);
    const QFontMetrics metrics(font);
    const QString inUse[] = {QStringLiteral("QAL101 --"), QStringLiteral("FL090  250  317\u00B0"),
                             QStringLiteral("QQTB \u00BB QQTA")};
    // Six rounds of distinct lines: the widths kept must reach one round's size yet never exceed
    // two rounds, while widths returned still match QFontMetrics for every 61st new line and for
    // the three in-use lines, which are measured again every 50 texts.
    constexpr int kTexts = 6 * static_cast<int>(kTextWidthsPerRound);
    size_t mostKept = 0;
    for (int i = 0; i < kTexts; ++i) {
        // Each line differs by its first number, 1000 + i, so none repeats; for example, i = 100
        // gives "1100 ft  183  100°".
        const QString line = QStringLiteral("%1 ft  %2  %3\u00B0").arg(1000 + i).arg(180 + i % 97).arg(i % 360);
        const int width = dc.TextExtent(line).width();
        if (i % 61 == 0) {
            ASSERT_EQ(width, metrics.horizontalAdvance(line)) << line.toStdString();
        }
        if (i % 50 == 0) {
            for (const QString& text : inUse) {
                ASSERT_EQ(dc.TextExtent(text).width(), metrics.horizontalAdvance(text)) << text.toStdString();
            }
        }
        mostKept = std::max(mostKept, KeptTextWidthCount());
    }
    EXPECT_GE(mostKept, kTextWidthsPerRound);
    EXPECT_LE(mostKept, 2 * kTextWidthsPerRound);
}

TEST(DcPathText, TurnsCounterClockwiseAboutTheReferencePoint) {
    QImage image = Blank(120, 120);
    Dc dc(&image);
    dc.SelectFont("Verdana", 16);
    dc.SelectSolidBrush(0xFFFFFF);
    dc.SetTextAlign(kTextAlignLeft | kTextAlignBaseline);
    // A turn of 900 tenths is a quarter counter-clockwise about (60, 100), so the text runs
    // upward: its box is taller than wide, ends at row 100 or above, and its glyph tops lie at
    // column 60 or less.
    dc.FillTextPath(60, 100, QStringLiteral("HHHHH"), 900);  // reads upwards
    const QRect r = Painted(image);
    ASSERT_FALSE(r.isNull());
    EXPECT_GT(r.height(), r.width());
    EXPECT_LT(r.bottom(), 101);
    EXPECT_LT(r.right(), 61) << "glyph tops point left when turned a quarter counter-clockwise";
}

// Small characters are drawn unsmoothed from outlines whose stems and bars
// are thinner than a pixel: each must still leave pixels in every row and
// column it crosses, wherever it stands off the pixel grid (blanks in front
// move it by fractions of a pixel), the quick way and the long way alike.
TEST(DcPathText, ThinStrokesKeepTheirPixelsAtEveryFractionOfAPixel) {
    const char* const texts[] = {"0 ft", "2500 ft  120", "FL350 147"};
    const QRgb background = ToQColor(kBackground).rgb();
    for (const char* text : texts) {
        for (int cell : {11, 12, 13, 15}) {
            for (int blanks = 0; blanks < 8; ++blanks) {
                // From 0 to 7 leading blanks shift the start of the visible characters, which,
                // with the four cell sizes, places the strokes at many offsets from the pixel
                // grid.
                const QString drawn = QString(blanks, QLatin1Char(' ')) + QString::fromLatin1(text);
                for (int longWay = 0; longWay < 2; ++longWay) {
                    QImage image = Blank(260, 40);
                    QFont font;
                    {
                        Dc dc(&image);
                        // A clip on the painter sends FillTextPath the long way; the clip is the
                        // whole image, so it removes nothing and only the method of drawing
                        // changes.
                        if (longWay)
                            dc.Painter().setClipRect(image.rect());
                        dc.SelectFont("Verdana", cell);
                        dc.SelectSolidBrush(0xFFFFFF);
                        dc.SetTextAlign(kTextAlignLeft | kTextAlignBaseline);
                        dc.FillTextPath(3, 30, drawn, 0);
                        font = dc.Font();
                    }
                    // A pixel counts as drawn when it is inside the image and differs from the
                    // background; each entry in lost is one text line, listed in the failure
                    // message.
                    const auto lost = testsupport::LostStrokes(
                        testsupport::PlaceCharacters(font, drawn, QPointF(3, 30)),
                        [&](int x, int y) { return image.rect().contains(x, y) && image.pixel(x, y) != background; });
                    std::string list;
                    for (const std::string& line : lost)
                        list += " [" + line + "]";
                    EXPECT_TRUE(lost.empty()) << '"' << drawn.toStdString() << "\" in cell " << cell
                                              << (longWay ? " the long way" : "") << ":" << list;
                }
            }
        }
    }
}

// A path text is drawn by setting the pixels kept for its characters; with
// a clip on the painter it goes the long way, filling its outline.  Both
// must set the very same pixels, in copy mode and in XOR, on any texts,
// sizes, turns, alignments and viewports.
TEST(DcPathText, KeptPixelsAreTheFilledOutline) {
    struct Case {
        const char* face;
        int cell;
        const char* text;
        int angleTenths;
        unsigned align;
        QPoint viewport;
    };
    // Angles are in tenths of a degree and each of the three draws adds one tenth, for example
    // 1370, 1371 and 1372, so the outlines fall at slightly different slopes; the viewport
    // offsets, some negative, move every point.
    const Case cases[] = {
        {"Verdana", 11, "AFR123  FL350C  452", 0, kTextAlignLeft | kTextAlignBottom, {0, 0}},
        {"Verdana", 14, "LFPG \xBB EGLL  ff ij", 0, kTextAlignLeft | kTextAlignTop, {37, -11}},
        {"Verdana", 16, "12340 ft  271\xB0 7700", 0, kTextAlignRight | kTextAlignBaseline, {5, 7}},
        {"Verdana", 24, "c", 1370, kTextAlignCenter | kTextAlignBaseline, {60, 60}},
        {"Wingdings", 24, "Q", 2573, kTextAlignCenter | kTextAlignBaseline, {0, 0}},
        {"Tahoma", 19, "HDG 270", 450, kTextAlignLeft | kTextAlignBaseline, {-3, 12}},
        {"Courier New", 13, "descn  FL245", 3599, kTextAlignCenter | kTextAlignBottom, {20, 20}},
    };
    for (const Case& c : cases) {
        for (const RasterOp rop : {RasterOp::Copy, RasterOp::Xor}) {
            // Image 0 is drawn the quick way and image 1 the long way on identical patterns; they
            // must match pixel for pixel, and image 0 must differ from a fresh pattern so that
            // drawing nothing cannot pass.
            QImage images[2] = {Pattern(220, 160), Pattern(220, 160)};
            for (int longWay = 0; longWay < 2; ++longWay) {
                Dc dc(&images[longWay]);
                if (longWay)
                    dc.Painter().setClipRect(images[longWay].rect());
                dc.SetViewportOrg(c.viewport.x(), c.viewport.y());
                dc.SelectFont(c.face, c.cell);
                dc.SelectSolidBrush(kRed);
                dc.SetRasterOp(rop);
                dc.SetTextAlign(c.align);
                for (int i = 0; i < 3; ++i)
                    dc.FillTextPath(40 + 47 * i, 60 + 31 * i, QString::fromLatin1(c.text), c.angleTenths + i);
            }
            const std::string name = std::string(c.text) + (rop == RasterOp::Xor ? " xor" : " copy");
            EXPECT_NE(images[0], Pattern(220, 160)) << name;
            EXPECT_EQ(images[0], images[1]) << name;
        }
    }
}

// ---------------------------------------------------------------- state

TEST(DcState, SaveAndRestore) {
    QImage image = Blank();
    Dc dc(&image);
    dc.SelectSolidPen(kRed);
    // SaveState returns a level number that grows by one with each save, and the level can later
    // be passed to RestoreState.
    const int first = dc.SaveState();
    dc.SetRasterOp(RasterOp::Xor);
    dc.SetTextAlign(kTextAlignRight);
    dc.SelectSolidPen(kGreen);
    const int second = dc.SaveState();
    EXPECT_EQ(second, first + 1);
    dc.SelectNullPen();
    dc.SetRasterOp(RasterOp::Copy);

    // With no argument, RestoreState brings back the latest save: XOR and the green pen return,
    // although a null pen and copy mode were selected after it.
    ASSERT_TRUE(dc.RestoreState());
    EXPECT_EQ(dc.GetRasterOp(), RasterOp::Xor);
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0);
    EXPECT_EQ(dc.GetPixel(1, 0), kBackground ^ kGreen) << "pen and raster operation came back";

    // Restoring to first unwinds to the red pen, copy mode and left alignment held at that save,
    // and also drops the first level itself, since nothing is left to restore afterwards.
    ASSERT_TRUE(dc.RestoreState(first));
    EXPECT_EQ(dc.GetRasterOp(), RasterOp::Copy);
    EXPECT_EQ(dc.GetTextAlign(), kTextAlignLeft);
    dc.MoveTo(0, 5);
    dc.LineTo(3, 5);
    EXPECT_EQ(dc.GetPixel(1, 5), kRed);
    EXPECT_FALSE(dc.RestoreState()) << "nothing saved any more";
    // A level that SaveState never returned is refused with false.
    EXPECT_FALSE(dc.RestoreState(7));
}

TEST(DcNull, NullImageDrawsNothingAndDoesNotCrash) {
    // With no image, every drawing call must leave nothing to read, and reads give kInvalidColour,
    // as outside an image.
    Dc dc(nullptr);
    dc.Rectangle(0, 0, 5, 5);
    dc.LineTo(4, 4);
    dc.TextOut(0, 0, "x");
    dc.FillTextPath(0, 0, QStringLiteral("x"), 0);
    dc.SetPixel(0, 0, kRed);
    EXPECT_EQ(dc.GetPixel(0, 0), kInvalidColour);
}

}  // namespace
