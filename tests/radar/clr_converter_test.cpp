/*
 * Checks the colour converters that turn an r, g, b triple into a pixel value. The direct RGB
 * converters are fed fixed triples and must pack them into 15-, 16-, 24- or 32-bit words. The
 * palette converter runs against a fake one-byte-per-pixel surface that records each call, so the
 * tests can see it write the colour to pixel (0, 0), read the index back, restore the pixel and
 * cache the answer. ChooseConverter must pick the right class, or none, from a surface's format
 * flags and bit count.
 */
#include "radar/clr_converter.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

// Each channel keeps only its top bits: 8, 16, 24 in 555 becomes 1<<10 | 2<<5 | 3 = 0x0443, and 7
// falls to zero because 7 >> 3 is 0.
TEST(ClrConverter, RgbFormats) {
    CRGBTo16BIT555 c555;
    CRGBTo16BIT565 c565;
    CRGB24BIT c24;
    CRGB32BIT c32;
    struct Case {
        ClrConverter* converter;
        int r, g, b;
        uint32_t expected;
    };
    const Case cases[] = {
        {&c555, 255, 255, 255, 0x7FFF}, {&c555, 255, 0, 0, 0x7C00}, {&c555, 0, 255, 0, 0x03E0},
        {&c555, 0, 0, 255, 0x001F},     {&c555, 7, 7, 7, 0x0000},   {&c555, 8, 16, 24, 0x0443},
        {&c565, 255, 255, 255, 0xFFFF}, {&c565, 255, 0, 0, 0xF800}, {&c565, 0, 255, 0, 0x07E0},
        {&c565, 0, 0, 255, 0x001F},     {&c565, 0, 4, 0, 0x0020},   {&c565, 0, 3, 0, 0x0000},
        {&c24, 0x12, 0x34, 0x56, 0x123456}, {&c24, 255, 255, 255, 0xFFFFFF},
        {&c32, 0x12, 0x34, 0x56, 0x123456}, {&c32, 0, 0, 0, 0},
        // Channels outside 0..255 never reach their neighbour's bits.
        {&c24, 300, -4, 0, 0xFF0000},   {&c565, 0, 256, 0, 0x07E0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.converter->Convert(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
}

// A palette surface of one byte per pixel that maps a colour to an index
// of its own making and counts what it is asked.
class FakeSurface : public IndexedSurface {
public:
    // Counting every read lets a test tell a cached answer from a fresh query; drawable is what
    // the read reports.
    bool GetPixel00(uint32_t* colour) override {
        ++reads;
        *colour = pixel;
        return drawable;
    }
    // Each write is recorded, so after one conversion the history holds the colour written and
    // then the original pixel put back.
    bool SetPixel00(uint32_t colour) override {
        pixel = colour;
        history.push_back(colour);
        return true;
    }
    // Shifting by 3 makes the index depend on the colour written, and the expected values hold
    // only if the converter keeps just the low 8 bits of this word.
    bool ReadFirstWord(uint32_t* word) override {
        if (!lockable)
            return false;
        // The stored index, with garbage in the bits of the next pixels.
        *word = 0xABCDEF00u | ((pixel >> 3) & 0xFF);
        return true;
    }
    int BitCount() const override { return 8; }

    // Every test expects this starting pixel back unchanged after a conversion.
    uint32_t pixel = 0x00123456;
    bool drawable = true;
    bool lockable = true;
    int reads = 0;
    std::vector<uint32_t> history;
};

TEST(ClrConverter, PaletteAsksTheSurfaceOnceAndPutsThePixelBack) {
    auto surface = std::make_shared<FakeSurface>();
    CRGB8BIT converter(surface);
    // r + g x 256 + b x 65536 = 0x0000F8 -> index 0x1F.
    EXPECT_EQ(converter.Convert(0xF8, 0, 0), 0x1Fu);
    EXPECT_EQ(surface->pixel, 0x00123456u) << "pixel (0, 0) is restored";
    ASSERT_EQ(surface->history.size(), 2u);
    EXPECT_EQ(surface->history[0], 0x0000F8u);
    // The same colour again is answered from memory.
    EXPECT_EQ(converter.Convert(0xF8, 0, 0), 0x1Fu);
    // One read for two conversions of the same colour shows the second answer came from the cache.
    EXPECT_EQ(surface->reads, 1);
    // Another colour asks again.
    EXPECT_EQ(converter.Convert(0, 0x01, 0), (0x100u >> 3) & 0xFF);
    // 0x100 >> 3 is 0x20, a new index, so a second read is needed.
    EXPECT_EQ(surface->reads, 2);
}

TEST(ClrConverter, PaletteFailureIsAllOnes) {
    auto surface = std::make_shared<FakeSurface>();
    // With the read refused, the converter must still restore pixel (0, 0) and report 0xFFFFFFFF.
    surface->lockable = false;
    CRGB8BIT converter(surface);
    EXPECT_EQ(converter.Convert(1, 2, 3), 0xFFFFFFFFu);
    EXPECT_EQ(surface->pixel, 0x00123456u) << "restored even when the read failed";
    // A converter with no surface gives the same all-ones failure.
    CRGB8BIT none(nullptr);
    EXPECT_EQ(none.Convert(1, 2, 3), 0xFFFFFFFFu);
}

TEST(ClrConverter, ChoiceByPixelFormat) {
    auto surface = std::make_shared<FakeSurface>();
    struct Case {
        uint32_t flags;
        uint32_t bits;
        bool withSurface;
        int expected;  // 0 none, 555, 565, 24, 32, 8
    };
    // RGB with 0 or 8 bits has no converter, a palette flag wins over the RGB flag, and a palette
    // format without a surface gets none.
    const Case cases[] = {
        {kPixelFormatRgb, 0, true, 0},
        {kPixelFormatRgb, 15, true, 555},
        {kPixelFormatRgb, 16, true, 565},
        {kPixelFormatRgb, 24, true, 24},
        {kPixelFormatRgb, 32, true, 32},
        {kPixelFormatRgb, 8, true, 0},
        {kPixelFormatPaletteIndexed8, 8, true, 8},
        {kPixelFormatPaletteIndexedTo8, 4, true, 8},
        {kPixelFormatRgb | kPixelFormatPaletteIndexed8, 8, true, 8},
        {kPixelFormatPaletteIndexed8, 8, false, 0},
        {0, 16, true, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ClrConverter> converter =
            ChooseConverter(SurfacePixelFormat{c.flags, c.bits}, c.withSurface ? surface : nullptr);
        int got = 0;
        // The class returned is identified by dynamic_cast; a null pointer leaves got at 0.
        if (dynamic_cast<CRGBTo16BIT555*>(converter.get()))
            got = 555;
        else if (dynamic_cast<CRGBTo16BIT565*>(converter.get()))
            got = 565;
        else if (dynamic_cast<CRGB24BIT*>(converter.get()))
            got = 24;
        else if (dynamic_cast<CRGB32BIT*>(converter.get()))
            got = 32;
        else if (dynamic_cast<CRGB8BIT*>(converter.get()))
            got = 8;
        EXPECT_EQ(got, c.expected) << "flags " << c.flags << " bits " << c.bits;
    }
}

}  // namespace
