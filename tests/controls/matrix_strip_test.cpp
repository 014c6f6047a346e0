// The LED-matrix strip: its geometry, the glyph cells (characters outside
// 32..127 are blanks), scrolling and what it draws.
#include "controls/bitmap_resources.h"
#include "controls/matrix_strip.h"
#include "platform/dc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kMetar = "LFPG 051230Z 24012KT 9999 FEW030 12/05 Q1015";  // 44 characters

// The strip of the messaging window: 29 characters of the program's glyphs.
MatrixStrip MessagingStrip() {
    MatrixStrip strip;
    strip.charactersPerRow = 29;
    strip.pad = true;
    strip.lit = 0x42B5A5;
    strip.unlit = 0x20574F;
    return strip;
}

TEST(MatrixStripTest, Geometry) {
    MatrixStrip strip = MessagingStrip();
    EXPECT_EQ(strip.ContentSize(), QSize(29 * 11, 15));
    strip.charactersPerRow = 61;
    EXPECT_EQ(strip.ContentSize(), QSize(61 * 11, 15));
    const QImage glyphs = LoadBitmapResource(kBitmapMatrixGlyphs);
    EXPECT_EQ(glyphs.size(), QSize(352, 45));
    struct Case {
        int character;
        QPoint cell;
    };
    for (const Case& c : {Case{' ', {0, 0}}, Case{'A', {11, 15}}, Case{'0', {176, 0}}, Case{'~', {330, 30}},
                          Case{127, {341, 30}},
                          // Outside the bitmap's 96 characters: the blank.
                          Case{31, {0, 0}}, Case{0, {0, 0}}, Case{128, {0, 0}}, Case{0xC9, {0, 0}},
                          Case{255, {0, 0}}})
        EXPECT_EQ(strip.GlyphCell(static_cast<unsigned char>(c.character)), c.cell) << c.character;
}

TEST(MatrixStripTest, ATextComesBackAfterAsManyTicksAsItHasCharacters) {
    MatrixStrip strip = MessagingStrip();
    ASSERT_TRUE(strip.SetText(kMetar));
    const std::string metar = kMetar;
    for (int tick = 1; tick <= 44; ++tick) {
        strip.Tick();
        EXPECT_EQ(strip.Text() == metar, tick == 44) << tick;
    }
    EXPECT_EQ(strip.Text().substr(0, 4), "LFPG");
    strip.Tick();
    EXPECT_EQ(strip.Text(), metar.substr(1) + "L") << "to the left: the first character to the end";

    // Shorter than the row: padded with blanks on the first tick, then a
    // full row goes round.
    MatrixStrip shortStrip = MessagingStrip();
    shortStrip.SetText("EGLL");
    shortStrip.Tick();
    EXPECT_EQ(shortStrip.Text(), "GLL" + std::string(25, ' ') + "E");
    const std::string padded = "EGLL" + std::string(25, ' ');
    for (int tick = 2; tick <= 29; ++tick) {
        shortStrip.Tick();
        EXPECT_EQ(shortStrip.Text() == padded, tick == 29) << tick;
    }

    // Another mode scrolls to the right; no rows, no scrolling.
    MatrixStrip right = MessagingStrip();
    right.scrollMode = 1;
    right.SetText("ABC");
    right.pad = false;
    right.Tick();
    EXPECT_EQ(right.Text(), "CAB");
    right.rows = 0;
    right.Tick();
    EXPECT_EQ(right.Text(), "CAB");
}

TEST(MatrixStripTest, SettingTexts) {
    MatrixStrip strip;
    EXPECT_TRUE(strip.SetText("KLAX"));
    EXPECT_EQ(strip.charactersPerRow, 4) << "the first text's length";
    EXPECT_FALSE(strip.SetText("KLAX")) << "the same text changes nothing";
    EXPECT_FALSE(strip.SetText(nullptr));
    EXPECT_TRUE(strip.SetText("KSFO KSAN"));
    EXPECT_EQ(strip.charactersPerRow, 4);
    EXPECT_EQ(strip.Text(), "KSFO KSAN");
}

TEST(MatrixStripTest, WhatItDraws) {
    MatrixStrip strip = MessagingStrip();
    strip.charactersPerRow = 3;
    const QImage glyphs = strip.Recolour(LoadBitmapResource(kBitmapMatrixGlyphs));
    const QSize size = strip.ContentSize();
    auto render = [&](const char* text) {
        MatrixStrip s = strip;
        s.SetText(text);
        return s.Render(glyphs, size);
    };
    const QImage shown = render("I-I");
    auto px = [&](int x, int y) { return platform::FromQColor(QColor(shown.pixel(x, y))); };
    // 'I' has its top row lit from the second to the fourth dot; '-' lights
    // its middle row only.
    EXPECT_EQ(px(2, 0), 0x42B5A5u);
    EXPECT_EQ(px(0, 0), 0x20574Fu);
    EXPECT_EQ(px(10, 0), 0u) << "the gap column is the background";
    EXPECT_EQ(px(0, 14), 0u) << "the gap row";
    EXPECT_EQ(px(11 + 2, 0), 0x20574Fu);
    EXPECT_EQ(px(11 + 0, 6), 0x42B5A5u);
    // Characters outside 32..127 draw as blanks, never from outside the bitmap.
    EXPECT_EQ(render("I\xC9I"), render("I I"));
    EXPECT_EQ(render("I\x01I"), render("I I"));
    EXPECT_NE(render("I I"), render("III"));
    // Past the row's characters nothing more is drawn; an empty text is the
    // background.
    EXPECT_EQ(render("I-IIII"), render("I-I"));
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(Qt::black);
    EXPECT_EQ(MatrixStrip().Render(glyphs, size), blank);
    // Two rows go on below.
    strip.rows = 2;
    MatrixStrip two = strip;
    two.SetText("---III");
    const QImage twoRows = two.Render(glyphs, two.ContentSize());
    EXPECT_EQ(twoRows.copy(0, 15, 33, 15), render("III").copy(0, 0, 33, 15));
}

}  // namespace
