// The faces of shaded buttons and the image that holds them.
#include "controls/ce_x_dib.h"
#include "controls/shade_faces.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A random source whose every value gives a noise of 0 (16383 / 2047 = 8).
int NoNoise() { return 16383; }

// The pixel at column j, row i counted from the bottom.
int At(CCeXDib& dib, int j, int i) { return dib.Row(i)[j]; }

// A fresh ClassicRand, seeded with 1, must give exactly these first five values. The long loop
// after them checks that each later value stays in the 15-bit range 0 to 32767.
TEST(ClassicRandTest, GivesTheClassic15BitSequence) {
    ClassicRand random;  // seed 1, as a program that never seeds
    std::vector<int> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(random());
    EXPECT_EQ(first, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    for (int i = 0; i < 100000; ++i) {
        const int value = random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

// With effect 7 and no noise, the normal face's palette runs from shadow at index 0, through the
// face colour at 127 and 128, to highlight at 255. The hover face keeps the same pixels over a
// lightened palette.
TEST(ShadeFacesTest, PaletteRunsFromShadowThroughFaceToHighlight) {
    CCeXDib normal, hover;
    ASSERT_TRUE(MakeShadeFaces(40, 20, 7, NoNoise, &normal, &hover));
    // Shadow 128,128,128; face 212,208,200; highlight 255,255,255.
    const struct {
        int index;
        uint32_t colour;  // 0x00BBGGRR
    } cases[] = {
        {0, 0x808080},    // the shadow
        {127, 0xC7CFD3},  // (shadow + 127 x face) / 128
        {128, 0xC8D0D4},  // (highlight + 127 x face) / 128
        {255, 0xFFFFFF},  // the highlight
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normal.PaletteEntry(c.index), c.colour) << "entry " << c.index;
        // The hover face: 10 % towards the highlight.
        uint32_t expected = 0;
        // Each channel moves 10 % towards 255 with integer division. The shadow's 128 gives (128 x
        // 90 + 2550) / 100 = 140, and 255 stays 255.
        for (int shift : {0, 8, 16})
            expected |= ((((c.colour >> shift) & 0xFF) * 90 + 255 * 10) / 100) << shift;
        EXPECT_EQ(hover.PaletteEntry(c.index), expected) << "hover entry " << c.index;
    }
    EXPECT_EQ(hover.Width(), 40);
    EXPECT_EQ(hover.Height(), 20);
    // Hover only changes the palette, so a sampled pixel index must match between the two faces.
    EXPECT_EQ(At(hover, 7, 3), At(normal, 7, 3)) << "same pixels as the normal face";
}

// Effect 2 is a vertical gradient, 239 x i / h + 8 at row i counted from the bottom: 8 at row 0
// and 237 at row 23 of 24. Whatever a pixel adds to that or takes from it is its noise.
TEST(ShadeFacesTest, NoiseStaysWithinEightOfTheGradient) {
    ClassicRand random;
    CCeXDib normal, hover;
    const int w = 50, h = 24;
    ASSERT_TRUE(MakeShadeFaces(w, h, 2, std::ref(random), &normal, &hover));
    // Both bounds start outside any reachable noise, so the first pixel sets them.
    int lowest = 99, highest = -99;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const int noise = At(normal, j, i) - (239 * i / h + 8);
            lowest = std::min(lowest, noise);
            highest = std::max(highest, noise);
        }
    EXPECT_GE(lowest, -8);
    EXPECT_LE(highest, 8);
    // Both signs must occur, so the noise here is centred on the gradient and not only added to
    // it.
    EXPECT_LT(lowest, 0) << "the noise goes both ways";
    EXPECT_GT(highest, 0);
}

TEST(ShadeFacesTest, OtherEffectsGiveAFlatNoisyFaceNearTheFaceColour) {
    // Effects 0, 9 and -3 all give the flat face: index 128 plus or minus the noise of at most 8,
    // so every pixel lies within 120 to 136.
    for (int effect : {0, 9, -3}) {
        ClassicRand random;
        CCeXDib normal, hover;
        ASSERT_TRUE(MakeShadeFaces(30, 10, effect, std::ref(random), &normal, &hover));
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 30; ++j) {
                ASSERT_GE(At(normal, j, i), 120) << "effect " << effect;
                ASSERT_LE(At(normal, j, i), 136) << "effect " << effect;
            }
    }
}

// The bevel width d is the width divided by 6, capped at 16. So 30 gives 5, 60 gives 10, and 96,
// 120 and 200 all give 16.
TEST(ShadeFacesTest, BevelledSidesAreASixthOfTheWidthAndAtMostSixteen) {
    const struct {
        int width;
        int sides;
    } cases[] = {{30, 5}, {60, 10}, {96, 16}, {120, 16}, {200, 16}};
    const int h = 28;  // the middle row, 14, sits where the bump is flat: 128
    for (const auto& c : cases) {
        CCeXDib normal, hover;
        ASSERT_TRUE(MakeShadeFaces(c.width, h, 7, NoNoise, &normal, &hover));
        const int d = c.sides;
        // Left: bright, falling from 247 over d columns, then the bump.
        EXPECT_EQ(At(normal, 0, h / 2), 247) << "width " << c.width;
        // For width 30, d = 5 and column 4 is 247 - 4 x 128 / 5 = 247 - 102 = 145, one step above
        // the flat 128 at column 5.
        EXPECT_EQ(At(normal, d - 1, h / 2), 247 - (d - 1) * 128 / d) << "width " << c.width;
        EXPECT_EQ(At(normal, d, h / 2), 128) << "width " << c.width;
        // Right: dark, from the column past w - d.
        EXPECT_EQ(At(normal, c.width - d, h / 2), 128) << "width " << c.width;
        // The right side mirrors the left in the dark range. For width 30, column 26 is 8 + 102 =
        // 110, and column 29 at the edge is 8 + 128 / 5 = 33.
        EXPECT_EQ(At(normal, c.width - d + 1, h / 2), 8 + (d - 1) * 128 / d) << "width " << c.width;
        EXPECT_EQ(At(normal, c.width - 1, h / 2), 8 + 128 / d) << "width " << c.width;
        // The sides narrow towards the top.
        EXPECT_NE(At(normal, d - 1, h - 1), 247 - (d - 1) * 128 / d) << "width " << c.width;
    }
}

// Effect 8 is a diagonal gradient, 99 x (w - j) / w + 99 x i / h. For 64 x 22 it is brightest at
// the top left (99 + 94 = 193) and darkest at the bottom right (1).
TEST(ShadeFacesTest, ScratchesAndNoiseOnlyAddToTheDiagonalGradient) {
    ClassicRand random;
    CCeXDib normal, hover;
    const int w = 64, h = 22;
    ASSERT_TRUE(MakeShadeFaces(w, h, 8, std::ref(random), &normal, &hover));
    int scratched = 0;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            // Noise here is only added, 0 to 16, so a value above 16 can come only from a scratch.
            // Counting those pixels shows that at least one scratch was drawn.
            const int extra = At(normal, j, i) - (99 * (w - j) / w + 99 * i / h);
            ASSERT_GE(extra, 0);
            ASSERT_LE(extra, 40 + 16) << "a scratch (up to 40) and noise (up to 16)";
            scratched += extra > 16;
        }
    EXPECT_GT(scratched, 0);
}

TEST(ShadeFacesTest, ATooSmallButtonGetsNoFace) {
    const struct {
        int width, height;
    } sizes[] = {{0, 0}, {0, 20}, {40, 0}, {40, 1}, {1, 1}};
    // Zero width, zero height or a single row fails for every effect and leaves both images empty;
    // 1 x 2 is the smallest size accepted.
    for (const auto& size : sizes)
        for (int effect = 0; effect <= 9; ++effect) {
            CCeXDib normal, hover;
            ClassicRand random;
            EXPECT_FALSE(MakeShadeFaces(size.width, size.height, effect, std::ref(random), &normal, &hover))
                << size.width << " x " << size.height << ", effect " << effect;
            EXPECT_TRUE(normal.IsEmpty());
            EXPECT_TRUE(hover.IsEmpty());
        }
    for (int effect = 0; effect <= 9; ++effect) {
        CCeXDib normal, hover;
        ClassicRand random;
        EXPECT_TRUE(MakeShadeFaces(1, 2, effect, std::ref(random), &normal, &hover)) << "effect " << effect;
    }
}

// Each row takes width x bits, rounded up to whole bytes and then to a multiple of four. So 33
// pixels at 1 bit need 5 bytes, stored as 8. Depths up to 8 bits carry 2 to the power of bits
// palette entries, 24 and 32 bits none, and entry 0 starts black.
TEST(CCeXDibTest, RowsArePaddedToFourBytesAndPalettesFollowTheDepth) {
    const struct {
        int width, height, bits;
        int lineWidth;
        int colours;
    } cases[] = {
        {1, 1, 8, 4, 256}, {5, 2, 8, 8, 256}, {3, 1, 24, 12, 0}, {10, 1, 1, 4, 2},
        {33, 1, 1, 8, 2},  {7, 1, 4, 4, 16},  {2, 3, 32, 8, 0},
    };
    for (const auto& c : cases) {
        CCeXDib dib;
        ASSERT_TRUE(dib.Create(c.width, c.height, c.bits));
        EXPECT_EQ(dib.LineWidth(), c.lineWidth) << c.width << " x " << c.bits;
        EXPECT_EQ(dib.ColorCount(), c.colours) << c.bits << " bits";
        EXPECT_EQ(dib.PaletteEntry(0), 0u);
    }
    CCeXDib dib;
    // A negative width and a 100000 x 100000 image are refused, and the failed calls leave the
    // image empty.
    EXPECT_FALSE(dib.Create(-1, 4, 8));
    EXPECT_FALSE(dib.Create(100000, 100000, 8)) << "too large";
    EXPECT_TRUE(dib.IsEmpty());
}

TEST(CCeXDibTest, PixelsAreAddressedFromTheTopAndStoredFromTheBottom) {
    CCeXDib dib;
    ASSERT_TRUE(dib.Create(4, 3, 8));
    // Row counts from the bottom while the pixel accessors take y from the top, so y = 0 in a
    // 3-row image is Row(2).
    dib.SetPixelIndex(1, 0, 7);
    EXPECT_EQ(dib.Row(2)[1], 7) << "the top row is stored last";
    EXPECT_EQ(dib.GetPixelIndex(1, 0), 7);
    // Writes beyond any edge are dropped and reads there give 0. The sum over the stored pixels
    // then confirms that only the one write of 7 landed.
    for (QPoint outside : {QPoint(-1, 0), QPoint(4, 0), QPoint(0, 3), QPoint(0, -1)}) {
        dib.SetPixelIndex(outside.x(), outside.y(), 9);
        EXPECT_EQ(dib.GetPixelIndex(outside.x(), outside.y()), 0);
    }
    int sum = 0;
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x)
            sum += dib.Row(row)[x];
    EXPECT_EQ(sum, 7) << "writes outside change nothing";
}

TEST(CCeXDibTest, DrawsTheWholeImageWithItsTopRowOnTop) {
    CCeXDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 8));
    dib.SetPaletteEntry(1, 0x0000FF);  // red
    dib.SetPaletteEntry(2, 0xFF0000);  // blue
    dib.SetPixelIndex(0, 0, 1);
    dib.SetPixelIndex(1, 1, 2);
    // Blending 50 % towards white lifts each channel halfway with integer division, so 0 becomes
    // 127 and 255 stays 255. This includes entry 0, which nothing set.
    dib.BlendPalette(0xFFFFFF, 50);
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter p(&target);
        // Drawn at (1, 1), the image covers target pixels 1 to 2 with its top row on target row 1,
        // leaving the rest of the black target untouched.
        dib.Draw(p, 1, 1);
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 127, 127)) << "palette entry 1 blended half-way to white";
    EXPECT_EQ(target.pixel(2, 2), qRgb(127, 127, 255));
    EXPECT_EQ(target.pixel(2, 1), qRgb(127, 127, 127)) << "entry 0, black, blended";
    EXPECT_EQ(target.pixel(3, 3), qRgb(0, 0, 0));
}

}  // namespace
