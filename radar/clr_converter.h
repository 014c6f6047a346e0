// Colour converters of the screen's pixel formats.
//
// A converter turns red, green and blue (0..255 each) into the pixel value a
// surface of one pixel format stores.  ChooseConverter picks the converter
// of a surface's format; CRGB8BIT, for palette-indexed surfaces, asks the
// surface itself which index a colour becomes.
//
// The radar views draw into a 32-bit back buffer and show it through the
// window system; the converters serve an output that writes pixels of the
// screen's own format.
#pragma once

#include <cstdint>
#include <memory>

class ClrConverter {
public:
    virtual ~ClrConverter() = default;
    virtual uint32_t Convert(int r, int g, int b) = 0;
};

// RGB, 15 bits per pixel: (r / 8) << 10 | (g / 8) << 5 | (b / 8).
class CRGBTo16BIT555 : public ClrConverter {
public:
    uint32_t Convert(int r, int g, int b) override;
};

// RGB, 16 bits per pixel: (r / 8) << 11 | (g / 4) << 5 | (b / 8).
class CRGBTo16BIT565 : public ClrConverter {
public:
    uint32_t Convert(int r, int g, int b) override;
};

// RGB, 24 bits per pixel: (r << 16) + (g << 8) + b.
class CRGB24BIT : public ClrConverter {
public:
    uint32_t Convert(int r, int g, int b) override;
};

// RGB, 32 bits per pixel: as 24 bits.
class CRGB32BIT : public ClrConverter {
public:
    uint32_t Convert(int r, int g, int b) override;
};

// What CRGB8BIT needs of a palette-indexed surface.
class IndexedSurface {
public:
    virtual ~IndexedSurface() = default;
    // The colour (0x00BBGGRR) of the pixel at (0, 0), and setting it; false
    // when the surface cannot be drawn on.
    virtual bool GetPixel00(uint32_t* colour) = 0;
    virtual bool SetPixel00(uint32_t colour) = 0;
    // The first 32 bits of the surface's memory, read under the surface's
    // lock; false when the lock fails.
    virtual bool ReadFirstWord(uint32_t* word) = 0;
    // Bits per pixel of the surface.
    virtual int BitCount() const = 0;
};

// Palette-indexed surfaces: the surface's own drawing finds the index.  The
// colour is drawn into pixel (0, 0), the stored bits read back (masked to
// the bit count) and the pixel put back as it was.  The last colour and its
// index are kept, so asking again costs nothing.  0xFFFFFFFF when the
// surface cannot be read.
class CRGB8BIT : public ClrConverter {
public:
    explicit CRGB8BIT(std::shared_ptr<IndexedSurface> surface);
    uint32_t Convert(int r, int g, int b) override;

private:
    std::shared_ptr<IndexedSurface> surface_;
    uint32_t lastColour_ = 0xFFFFFFFFu;
    uint32_t lastResult_ = 0;
};

// Pixel format flags of a surface.
inline constexpr uint32_t kPixelFormatPaletteIndexedTo8 = 0x00000010;
inline constexpr uint32_t kPixelFormatPaletteIndexed8 = 0x00000020;
inline constexpr uint32_t kPixelFormatRgb = 0x00000040;

struct SurfacePixelFormat {
    uint32_t flags = 0;
    uint32_t bitCount = 0;
};

// The converter of a pixel format: none for a bit count of 0; RGB formats
// (kPixelFormatRgb without kPixelFormatPaletteIndexed8) by a bit count of
// 15, 16, 24 or 32 (none for any other); palette-indexed formats
// (kPixelFormatPaletteIndexedTo8 or kPixelFormatPaletteIndexed8) a CRGB8BIT
// on the surface (none without one); anything else none.
std::unique_ptr<ClrConverter> ChooseConverter(const SurfacePixelFormat& format,
                                              std::shared_ptr<IndexedSurface> surface = nullptr);
