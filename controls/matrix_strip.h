// The text and drawing of an LED-matrix strip (CMatrixStatic), without the
// widget.
//
// The text is drawn cell by cell from a glyph bitmap holding the
// characters 32..127 in rows of 32 cells of (cell width + horizontal gap)
// by (cell height + vertical gap) pixels; a character outside 32..127
// draws as a blank.  Each tick moves the first character to the end (scroll
// mode 0) or the last to the front (any other mode), after padding the
// text to a full row when padding is on.  Colours are 0x00BBGGRR.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>

// The glyph bitmap's own colours.
inline constexpr uint32_t kMatrixLit = 0xFFB53F;
inline constexpr uint32_t kMatrixUnlit = 0x674017;
inline constexpr uint32_t kMatrixBackground = 0x000000;

class MatrixStrip {
public:
    // Replaces the text when it differs: the first text also sets the
    // characters per row when they are still 0.  False when nothing changed
    // (an equal text or none).
    bool SetText(const char* text);
    const std::string& Text() const { return m_text; }

    // One tick of the scroll timer: with at least one row, pads and moves
    // one character.
    void Tick();

    // The pixels the characters take: (cell width + gap) per character and
    // (cell height + gap) per row.
    QSize ContentSize() const;
    // The glyph bitmap's cell of a character (its top-left corner).
    QPoint GlyphCell(unsigned char character) const;
    // The glyph bitmap with its three colours turned into ours.
    QImage Recolour(const QImage& glyphs) const;
    // The strip drawn from a recoloured glyph bitmap on an image of `size`
    // filled with the background; nothing but the background for an empty
    // text.
    QImage Render(const QImage& glyphs, QSize size) const;

    int cellWidth = 10;
    int cellHeight = 14;
    int horizontalGap = 1;
    int verticalGap = 1;
    int rows = 1;              // 0: no scrolling
    int charactersPerRow = 0;  // 0: the length of the first text
    int scrollMode = 0;        // 0: to the left
    bool pad = false;
    char padCharacter = ' ';
    uint32_t lit = kMatrixLit;
    uint32_t unlit = kMatrixUnlit;
    uint32_t background = kMatrixBackground;

private:
    std::string m_text;
};
