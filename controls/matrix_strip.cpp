/*
 * Keeps the strip's text and turns it into pixels. SetText and Tick change the text, and GlyphCell
 * maps a character to its cell in the glyph bitmap. Recolour swaps the bitmap's three colours, and
 * Render copies cells left to right, row by row, into an image of the requested size. The public
 * fields are read afresh at each call, so changing them takes effect on the next Tick or Render.
 */
#include "controls/matrix_strip.h"

#include "platform/dc.h"

#include <QPainter>
#include <algorithm>

bool MatrixStrip::SetText(const char* text) {
    // Returning false lets the widget skip a repaint.
    if (!text || m_text == text)
        return false;
    m_text = text;
    // Only the first text sets the width. A later, longer text keeps it, and Render leaves out
    // whatever does not fit in the rows.
    if (charactersPerRow == 0)
        charactersPerRow = static_cast<int>(m_text.size());
    return true;
}

void MatrixStrip::Tick() {
    // A strip with no rows never scrolls.
    if (rows < 1)
        return;
    // The padding is added to the text itself, so Text() includes it. For example, "ABC" with 6
    // per row becomes "ABC" plus three pad characters, which then scroll as a gap.
    if (pad && static_cast<int>(m_text.size()) < charactersPerRow)
        m_text.append(charactersPerRow - m_text.size(), padCharacter);
    if (m_text.size() < 2)
        return;
    // Mode 0 turns "ABCD" into "BCDA"; any other mode turns it into "DABC".
    if (scrollMode == 0)
        std::rotate(m_text.begin(), m_text.begin() + 1, m_text.end());
    else
        std::rotate(m_text.rbegin(), m_text.rbegin() + 1, m_text.rend());
}

QSize MatrixStrip::ContentSize() const {
    // At least one row of height, even when rows is 0.
    return QSize((cellWidth + horizontalGap) * charactersPerRow, (cellHeight + verticalGap) * std::max(1, rows));
}

QPoint MatrixStrip::GlyphCell(unsigned char character) const {
    // The bitmap has the 96 characters 32..127; others are blanks.
    const int index = character >= 32 && character <= 127 ? character - 32 : 0;
    return QPoint((index % 32) * (cellWidth + horizontalGap), (index / 32) * (cellHeight + verticalGap));
}

QImage MatrixStrip::Recolour(const QImage& glyphs) const {
    // In RGB32 each pixel is one QRgb, which the scan-line cast below relies on for exact
    // comparisons.
    QImage recoloured = glyphs.convertToFormat(QImage::Format_RGB32);
    const QRgb from[3] = {platform::ToQColor(kMatrixLit).rgb(), platform::ToQColor(kMatrixUnlit).rgb(),
                          platform::ToQColor(kMatrixBackground).rgb()};
    const QRgb to[3] = {platform::ToQColor(lit).rgb(), platform::ToQColor(unlit).rgb(),
                        platform::ToQColor(background).rgb()};
    for (int y = 0; y < recoloured.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(recoloured.scanLine(y));
        for (int x = 0; x < recoloured.width(); ++x)
            for (int i = 0; i < 3; ++i)
                if (line[x] == from[i]) {
                    line[x] = to[i];
                    break;
                }
    }
    return recoloured;
}

QImage MatrixStrip::Render(const QImage& glyphs, QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    // Filled first so that cells left undrawn show the background.
    image.fill(platform::ToQColor(background));
    if (m_text.empty() || charactersPerRow <= 0)
        return image;
    QPainter p(&image);
    const int cellW = cellWidth + horizontalGap, cellH = cellHeight + verticalGap;
    int column = 0, row = 0;
    for (const char c : m_text) {
        const QPoint source = GlyphCell(static_cast<unsigned char>(c));
        // The whole cell is copied, gaps included, so the glyph bitmap's gap pixels appear between
        // characters.
        p.drawImage(QPoint(column * cellW, row * cellH), glyphs, QRect(source, QSize(cellW, cellH)));
        if (++column == charactersPerRow) {
            column = 0;
            // Characters past the last row are not drawn.
            if (++row >= std::max(1, rows))
                break;
        }
    }
    return image;
}
