// CMatrixStatic: a text shown as a strip of LED-matrix characters from a
// glyph bitmap, recoloured to the strip's colours, scrolled one character
// per tick of its timer (matrix_strip.h), inside a two-pixel sunken edge.
//
// The METAR windows set it up with SetBitmap(kBitmapMatrixGlyphs, 10, 14,
// 1, 1), SetDisplaySize(characters, 1), SetPadding(true, ' '), their
// colours, SizeToFit() and their text, and start and stop the scrolling.
// A notifying strip (SetNotify) takes mouse clicks and reports them as
// clicked(); a plain one leaves them to its window.  UI thread only.
#pragma once

#include "controls/matrix_strip.h"

#include <QTimer>
#include <QWidget>

class CMatrixStatic : public QWidget {
    Q_OBJECT

public:
    explicit CMatrixStatic(QWidget* parent = nullptr);

    // The glyph bitmap by resource number, with its cell size and gaps.
    void SetBitmap(int bitmapId, int cellWidth, int cellHeight, int horizontalGap, int verticalGap);
    void SetDisplaySize(int charactersPerRow, int rows);
    void SetColours(uint32_t lit, uint32_t unlit, uint32_t background);
    void SetPadding(bool pad, char padCharacter);
    // 0 scrolls to the left, anything else to the right.
    void SetScrollMode(int mode);
    void SetNotify(bool notify) { m_notify = notify; }

    // Replaces the text and repaints when it differs; a null text changes
    // nothing.
    void SetText(const char* text);
    const std::string& Text() const { return m_strip.Text(); }

    // Sized to the characters per row plus the edge.
    void SizeToFit();
    // Ticks every `milliseconds` until stopped.
    void StartScrolling(int milliseconds);
    void StopScrolling();
    bool IsScrolling() const { return m_timer.isActive(); }
    // One tick.
    void OnTimer();

    const MatrixStrip& Strip() const { return m_strip; }
    // Width of the sunken edge on each side.
    static constexpr int kEdge = 2;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void LoadGlyphs();

    MatrixStrip m_strip;
    int m_bitmapId = 0;
    QImage m_glyphs;  // recoloured
    QTimer m_timer;
    bool m_notify = false;
};
