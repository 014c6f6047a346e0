/*
 * Packs red, green and blue, each first clamped to 0..255, into the pixel value of one surface
 * format. The RGB converters shift the top bits of each channel into place. The palette converter
 * draws the colour into pixel (0, 0) of the surface, reads the stored bits back and puts the pixel
 * back. ChooseConverter picks one by the format's flags and bit count.
 */
#include "radar/clr_converter.h"

#include <utility>

namespace {

// Channels outside 0..255 are brought into it, so no value spills into its
// neighbour's bits.
uint32_t Channel(int value) {
    return static_cast<uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

uint32_t CRGBTo16BIT555::Convert(int r, int g, int b) {
    // Five bits per channel: white gives 31 << 10 | 31 << 5 | 31 = 0x7FFF.
    return (Channel(r) / 8) << 10 | (Channel(g) / 8) << 5 | (Channel(b) / 8);
}

uint32_t CRGBTo16BIT565::Convert(int r, int g, int b) {
    // Green keeps six bits: white gives 0xF800 | 0x7E0 | 0x1F = 0xFFFF.
    return (Channel(r) / 8) << 11 | (Channel(g) / 4) << 5 | (Channel(b) / 8);
}

uint32_t CRGB24BIT::Convert(int r, int g, int b) { return (Channel(r) << 16) + (Channel(g) << 8) + Channel(b); }

uint32_t CRGB32BIT::Convert(int r, int g, int b) { return (Channel(r) << 16) + (Channel(g) << 8) + Channel(b); }

CRGB8BIT::CRGB8BIT(std::shared_ptr<IndexedSurface> surface) : surface_(std::move(surface)) {}

uint32_t CRGB8BIT::Convert(int r, int g, int b) {
    const uint32_t colour = Channel(r) + Channel(g) * 256 + Channel(b) * 65536;
    // The starting last colour has its top byte set, and no packed colour has one, so the first
    // call always reaches the surface.
    if (colour == lastColour_)
        return lastResult_;
    lastColour_ = colour;
    uint32_t result = 0xFFFFFFFFu;
    uint32_t saved = 0;
    if (surface_ && surface_->GetPixel00(&saved)) {
        surface_->SetPixel00(colour);
        uint32_t word = 0;
        if (surface_->ReadFirstWord(&word)) {
            const int bits = surface_->BitCount();
            // For 8 bits the mask is 0xFF. Counts of 32 and above get the full mask, because
            // shifting by 32 is undefined.
            const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : bits <= 0 ? 0u : (1u << bits) - 1u;
            result = word & mask;
        }
        surface_->SetPixel00(saved);
    }
    lastResult_ = result;
    return result;
}

std::unique_ptr<ClrConverter> ChooseConverter(const SurfacePixelFormat& format,
                                              std::shared_ptr<IndexedSurface> surface) {
    if (format.bitCount == 0)
        return nullptr;
    if ((format.flags & kPixelFormatRgb) && !(format.flags & kPixelFormatPaletteIndexed8)) {
        switch (format.bitCount) {
        case 15: return std::make_unique<CRGBTo16BIT555>();
        case 16: return std::make_unique<CRGBTo16BIT565>();
        case 24: return std::make_unique<CRGB24BIT>();
        case 32: return std::make_unique<CRGB32BIT>();
        default: return nullptr;
        }
    }
    if ((format.flags & (kPixelFormatPaletteIndexedTo8 | kPixelFormatPaletteIndexed8)) && surface)
        return std::make_unique<CRGB8BIT>(std::move(surface));
    return nullptr;
}
