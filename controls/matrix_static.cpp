/*
 * Connects a MatrixStrip to a widget. The setters store cell geometry, display size, colours,
 * padding and scroll mode in the strip. The glyph bitmap is loaded and recoloured into m_glyphs
 * when the bitmap or the colours change. Each paint then renders the strip's text from those
 * glyphs inside a two-ring sunken edge, and the QTimer drives one Tick plus a repaint per timeout.
 * Because the colours are baked into m_glyphs at load time, a colour change only shows through
 * LoadGlyphs.
 */
#include "controls/matrix_static.h"

#include "controls/bitmap_resources.h"
#include "controls/paint_helpers.h"
#include "controls/sys_colours.h"

#include <QMouseEvent>
#include <QPainter>

CMatrixStatic::CMatrixStatic(QWidget* parent) : QWidget(parent) {
    // Every paint covers the whole widget: two edge rings, plus either a background fill or an
    // image the size of the client area. Qt therefore need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_timer, &QTimer::timeout, this, &CMatrixStatic::OnTimer);
}

void CMatrixStatic::SetBitmap(int bitmapId, int cellWidth, int cellHeight, int horizontalGap, int verticalGap) {
    m_bitmapId = bitmapId;
    m_strip.cellWidth = cellWidth;
    m_strip.cellHeight = cellHeight;
    m_strip.horizontalGap = horizontalGap;
    m_strip.verticalGap = verticalGap;
    LoadGlyphs();
}

void CMatrixStatic::SetDisplaySize(int charactersPerRow, int rows) {
    m_strip.charactersPerRow = charactersPerRow;
    m_strip.rows = rows;
    // Only repaints; the widget keeps its size until SizeToFit is called.
    update();
}

void CMatrixStatic::SetColours(uint32_t lit, uint32_t unlit, uint32_t background) {
    m_strip.lit = lit;
    m_strip.unlit = unlit;
    m_strip.background = background;
    // Recolour works on the freshly loaded bitmap, so new colours need the resource loaded again.
    LoadGlyphs();
}

void CMatrixStatic::SetPadding(bool pad, char padCharacter) {
    m_strip.pad = pad;
    // No repaint: padding is applied to the text at the next Tick.
    m_strip.padCharacter = padCharacter;
}

void CMatrixStatic::SetScrollMode(int mode) { m_strip.scrollMode = mode; }

void CMatrixStatic::LoadGlyphs() {
    // If this leaves m_glyphs null, paintEvent falls back to filling the client area with the
    // background colour.
    m_glyphs = m_strip.Recolour(LoadBitmapResource(m_bitmapId));
    update();
}

void CMatrixStatic::SetText(const char* text) {
    if (m_strip.SetText(text))
        update();
}

// Example: 8 characters of 10x14 cells with 1-pixel gaps give 88x15 of content, or 92x19 with the
// edge.
void CMatrixStatic::SizeToFit() { resize(m_strip.ContentSize() + QSize(2 * kEdge, 2 * kEdge)); }

void CMatrixStatic::StartScrolling(int milliseconds) { m_timer.start(milliseconds); }

void CMatrixStatic::StopScrolling() { m_timer.stop(); }

void CMatrixStatic::OnTimer() {
    m_strip.Tick();
    update();
}

void CMatrixStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The outer ring (shadow over highlight) and the inner ring (dark shadow over light) together
    // make the kEdge-wide sunken border.
    Draw3dRect(p, rect(), GetSysColour(syscolour::kBtnShadow), GetSysColour(syscolour::kBtnHighlight));
    Draw3dRect(p, rect().adjusted(1, 1, -1, -1), GetSysColour(syscolour::k3dDkShadow),
               GetSysColour(syscolour::k3dLight));
    const QRect client = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    // A widget of 4 pixels or less per side has only its edge to draw.
    if (client.isEmpty())
        return;
    if (m_glyphs.isNull()) {
        FillSolidRect(p, client, m_strip.background);
        return;
    }
    p.drawImage(client.topLeft(), m_strip.Render(m_glyphs, client.size()));
}

void CMatrixStatic::mousePressEvent(QMouseEvent* e) {
    // Accepting the press makes the release come to this widget; ignoring it passes both on to the
    // parent.
    if (m_notify)
        e->accept();
    else
        e->ignore();
}

void CMatrixStatic::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_notify) {
        e->ignore();
        return;
    }
    // Only a left-button release inside the widget counts as a click, so dragging off it cancels.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}
