#include "controls/shade_faces.h"

#include "controls/sys_colours.h"

#include <algorithm>

namespace {

int64_t Cube(int64_t t) { return ((t * t * t) / 128) / 128; }

// One 15-bit random value over 2047: 0..16.
int Noise16(const std::function<int()>& rand15) { return rand15() / 2047; }

// The pixel value of the gradient and bump effects at row i (from the
// bottom), column j; in 64 bits, so that no button size overflows.
int64_t ShadeValue(int effect, int64_t i, int64_t j, int64_t w, int64_t h, const std::function<int()>& rand15) {
    switch (effect) {
    case 1: return 119 * (w - j) / w + 119 * i / h + 8 + Noise16(rand15) - 8;
    case 2: return 239 * i / h + 8 + Noise16(rand15) - 8;
    case 3: return 239 * (w - j) / w + 8 + Noise16(rand15) - 8;
    case 4: return 128 + Cube(255 * i / h - 127) * 120 / 128 + Noise16(rand15) - 8;
    case 5: return 128 + Cube(255 * (w - j) / w - 127) * 120 / 128 + Noise16(rand15) - 8;
    case 6: {
        const int64_t v = 128 + (Cube(255 * (w - j) / w - 127) + Cube(255 * i / h - 127)) * 120 / 128;
        return std::clamp<int64_t>(v, 8, 247) + Noise16(rand15) - 8;
    }
    case 7: return 128 + Cube(255 * i / h - 127) * 112 / 128 + Noise16(rand15) - 8;
    default: return 120 + Noise16(rand15);
    }
}

// Effect 7's second pass: the left side rises to the highlight, the right
// side falls to the shadow, both d pixels wide at mid-height and narrowing
// towards the top and bottom; every pixel gets a further noise.
void BevelSides(CCeXDib& dib, int w, int h, const std::function<int()>& rand15) {
    const int64_t d = std::min(w / 6, 16);
    const int64_t quarterSquare = int64_t{h} * h / 4;
    for (int i = 0; i < h; ++i) {
        uint8_t* row = dib.Row(i);
        const int64_t y = i - h / 2;
        const int64_t xs = w / 2 - d + (y * y * d) / quarterSquare;
        for (int j = 0; j < w; ++j) {
            const int64_t x = j - w / 2;
            int64_t value = row[j];
            if (x > xs)
                value = 8 + ((int64_t{w} - j) * 128) / d;
            else if (x + xs < 0)
                value = 247 - (int64_t{j} * 128) / d;
            row[j] = static_cast<uint8_t>(value + Noise16(rand15) - 8);
        }
    }
}

// Effect 8: 200 diagonal scratches on black, then a diagonal gradient.
void Scratches(CCeXDib& dib, int w, int h, const std::function<int()>& rand15) {
    // A divisor of 0 would need a button over 32767 pixels wide.
    auto scaled = [&rand15](int size) { return rand15() / std::max(1, 32767 / size); };
    for (int n = 0; n < 200; ++n) {
        const int x = scaled(w);
        const int y = scaled(h);
        const int length = scaled(std::min(w, h)) / 2;
        const auto value = static_cast<uint8_t>(rand15() / 819);
        for (int k = 0; k < length; ++k) {
            if (x - k > 0 && y + k < h)
                dib.SetPixelIndex(x - k, y + k, value);
            if (x + k < w && y - k > 0)
                dib.SetPixelIndex(w - x + k, y - k, value);
        }
    }
    for (int i = 0; i < h; ++i) {
        uint8_t* row = dib.Row(i);
        for (int j = 0; j < w; ++j)
            row[j] = static_cast<uint8_t>(row[j] + int64_t{99} * (w - j) / w + int64_t{99} * i / h + Noise16(rand15));
    }
}

}  // namespace

void SetShadePalette(CCeXDib& dib, uint32_t shadow, uint32_t face, uint32_t highlight) {
    auto mix = [](uint32_t a, int weightA, uint32_t b, int weightB) {
        uint32_t result = 0;
        for (int shift : {0, 8, 16}) {
            const int ca = static_cast<int>((a >> shift) & 0xFF);
            const int cb = static_cast<int>((b >> shift) & 0xFF);
            result |= static_cast<uint32_t>((ca * weightA + cb * weightB) / 128) << shift;
        }
        return result;
    };
    for (int i = 0; i < 128; ++i)
        dib.SetPaletteEntry(i, mix(shadow, 128 - i, face, i));
    for (int k = 1; k <= 128; ++k)
        dib.SetPaletteEntry(127 + k, mix(highlight, k, face, 128 - k));
}

bool MakeShadeFaces(int width, int height, int effect, const std::function<int()>& rand15, CCeXDib* normal,
                    CCeXDib* hover) {
    *normal = CCeXDib();
    *hover = CCeXDib();
    // Below two rows the bevel's curve has no height to divide by.
    if (width <= 0 || height < 2 || !normal->Create(width, height, 8))
        return false;
    SetShadePalette(*normal, GetSysColour(syscolour::kBtnShadow), GetSysColour(syscolour::kBtnFace),
                    GetSysColour(syscolour::kBtnHighlight));
    if (effect == 8) {
        Scratches(*normal, width, height, rand15);
    } else {
        for (int i = 0; i < height; ++i) {
            uint8_t* row = normal->Row(i);
            for (int j = 0; j < width; ++j)
                row[j] = static_cast<uint8_t>(ShadeValue(effect, i, j, width, height, rand15));
        }
        if (effect == 7)
            BevelSides(*normal, width, height, rand15);
    }
    hover->CopyFrom(*normal);
    hover->BlendPalette(GetSysColour(syscolour::kBtnHighlight), 10);
    return true;
}
