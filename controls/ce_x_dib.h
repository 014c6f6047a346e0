// CCeXDib: a small device-independent image: width, height, 1 to 32 bits per
// pixel, a palette of 2, 16 or 256 entries for 1, 4 and 8 bits, and rows of
// pixels padded to 4 bytes, stored bottom-up (row 0 is the bottom row).
// It draws itself (8 and 24 bits per pixel) with one copy.  Colours are
// 0x00BBGGRR.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

class QPainter;

class CCeXDib {
public:
    // Drops what the image held and makes a new one (pixels and palette
    // zero).  False, and an empty image, when the sizes are negative or the
    // image would be too large.
    bool Create(int width, int height, int bitCount);
    // A copy of another image: sizes, palette and pixels.
    void CopyFrom(const CCeXDib& source);
    // Every palette entry moved `percent` towards colour:
    // (entry x (100 - percent) + colour x percent) / 100 per channel.
    void BlendPalette(uint32_t colour, int percent);

    // The pixel at column x, row y counted from the top; outside the image a
    // write does nothing and a read gives 0.  8 bits per pixel.
    void SetPixelIndex(int x, int y, uint8_t index);
    uint8_t GetPixelIndex(int x, int y) const;
    // A pixel row counted from the bottom, lineWidth bytes (8 bits per pixel:
    // one byte a pixel); null outside the image.
    uint8_t* Row(int rowFromBottom);

    void SetPaletteEntry(int index, uint32_t colour);
    uint32_t PaletteEntry(int index) const;

    // The whole image with its top-left corner at (x, y).  Draws nothing for
    // an empty image or a depth other than 8 or 24 bits.
    void Draw(QPainter& p, int x, int y);

    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitCount() const { return m_bitCount; }
    int LineWidth() const { return m_lineWidth; }
    uint16_t ColorCount() const { return m_colorCount; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    int m_lineWidth = 0;
    uint16_t m_colorCount = 0;
    std::vector<uint32_t> m_palette;
    std::vector<uint8_t> m_bits;
    QImage m_section;  // what Draw copies the pixels into, made on first use
};
