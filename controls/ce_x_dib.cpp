/*
 * Builds, edits and draws a small image whose pixel rows are stored bottom-up, with a palette for
 * 1, 4 and 8 bits per pixel. Create sets the sizes, the row width and the palette length, and the
 * other methods work within those buffers. The pixel-index methods work only at 8 bits per pixel;
 * other depths keep their bytes, but a read gives 0. Draw copies the rows into a QImage that is
 * made once and kept, flipping them to top-down, and then paints it.
 */
#include "controls/ce_x_dib.h"

#include "platform/dc.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

// Large enough for any button face, far below what would exhaust memory.
constexpr int64_t kMaxImageBytes = int64_t{256} << 20;

}  // namespace

bool CCeXDib::Create(int width, int height, int bitCount) {
    *this = CCeXDib();
    if (width < 0 || height < 0 || bitCount <= 0 || bitCount > 32)
        return false;
    // Rounds the row up to a multiple of 32 bits, in bytes; for example, 8 bits with width 3 gives
    // (24 + 31) / 8 = 6, masked to 4. The 64-bit maths keeps a large width times depth from
    // overflowing.
    const int64_t lineWidth = ((int64_t{bitCount} * width + 31) / 8) & ~int64_t{3};
    if (lineWidth * height > kMaxImageBytes)
        return false;
    m_width = width;
    m_height = height;
    m_bitCount = bitCount;
    m_lineWidth = static_cast<int>(lineWidth);
    // Only 1, 4 and 8 bits get palette entries; 24 and 32 bits get none.
    m_colorCount = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    m_palette.assign(m_colorCount, 0);
    m_bits.assign(static_cast<size_t>(lineWidth * height), 0);
    return true;
}

void CCeXDib::CopyFrom(const CCeXDib& source) {
    Create(source.m_width, source.m_height, source.m_bitCount);
    m_palette = source.m_palette;
    m_bits = source.m_bits;
}

// For example, a channel of 200 blended 25 percent towards 0 gives (200 x 75 + 0 x 25) / 100 =
// 150. Only the three low bytes are kept, so the top byte becomes zero.
void CCeXDib::BlendPalette(uint32_t colour, int percent) {
    for (uint32_t& entry : m_palette) {
        uint32_t blended = 0;
        for (int shift : {0, 8, 16}) {
            const int e = static_cast<int>((entry >> shift) & 0xFF);
            const int c = static_cast<int>((colour >> shift) & 0xFF);
            blended |= static_cast<uint32_t>(((e * (100 - percent) + c * percent) / 100) & 0xFF) << shift;
        }
        entry = blended;
    }
}

void CCeXDib::SetPixelIndex(int x, int y, uint8_t index) {
    // y counts from the top, so with height 10 the pixel at y 0 is in stored row 9.
    if (m_bitCount == 8 && x >= 0 && x < m_width && y >= 0 && y < m_height)
        Row(m_height - y - 1)[x] = index;
}

uint8_t CCeXDib::GetPixelIndex(int x, int y) const {
    if (m_bitCount == 8 && x >= 0 && x < m_width && y >= 0 && y < m_height)
        return m_bits[static_cast<size_t>(m_height - y - 1) * m_lineWidth + x];
    return 0;
}

uint8_t* CCeXDib::Row(int rowFromBottom) {
    if (rowFromBottom < 0 || rowFromBottom >= m_height)
        return nullptr;
    return m_bits.data() + static_cast<size_t>(rowFromBottom) * m_lineWidth;
}

void CCeXDib::SetPaletteEntry(int index, uint32_t colour) {
    if (index >= 0 && index < static_cast<int>(m_palette.size()))
        m_palette[static_cast<size_t>(index)] = colour & 0xFFFFFF;
}

uint32_t CCeXDib::PaletteEntry(int index) const {
    return index >= 0 && index < static_cast<int>(m_palette.size()) ? m_palette[static_cast<size_t>(index)] : 0;
}

// The colour table is rebuilt on each call, so palette changes made since the last draw show.
void CCeXDib::Draw(QPainter& p, int x, int y) {
    if (IsEmpty() || (m_bitCount != 8 && m_bitCount != 24))
        return;
    if (m_section.isNull()) {
        m_section = QImage(m_width, m_height, m_bitCount == 8 ? QImage::Format_Indexed8 : QImage::Format_BGR888);
        if (m_section.isNull())
            return;
    }
    if (m_bitCount == 8) {
        QList<QRgb> table;
        table.reserve(static_cast<qsizetype>(m_palette.size()));
        for (uint32_t entry : m_palette)
            table.push_back(platform::ToQColor(entry).rgb());
        m_section.setColorTable(table);
    }
    // The rows are stored bottom-up, the image's top-down.
    const size_t rowBytes = static_cast<size_t>(m_width) * (m_bitCount / 8);
    for (int row = 0; row < m_height; ++row)
        std::memcpy(m_section.scanLine(m_height - row - 1), Row(row), rowBytes);
    p.drawImage(x, y, m_section);
}
