/*
 * Draws and scrolls lists of equal-height rows whose count, selection and painting come from the
 * subclass. The vertical scroll bar's value is the top row's index, so every position is worked
 * out from TopRow and m_rowHeight; the horizontal bar is a pixel offset. RowsChanged sets both
 * bars' ranges from RowCount and ContentWidth and must run again after a resize or a change of row
 * height. Keys and mouse presses all go through MoveCurrentRow, which clamps the row, passes it to
 * SetCurrentRow and scrolls it into view. Painting visits only the rows on screen.
 */
#include "controls/row_view.h"

#include "platform/dc.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

RowView::RowView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport itself, so Qt's automatic background fill is not needed.
    viewport()->setAutoFillBackground(false);
}

void RowView::SetRowHeight(int height) {
    // Kept at least 1 because VisibleRows and RowAt divide by it.
    m_rowHeight = std::max(1, height);
    RowsChanged();
}

int RowView::TopRow() const { return verticalScrollBar()->value(); }

// Counts whole rows only: height 40 with 16-pixel rows gives 2. It is at least 1, so paging and
// EnsureRowVisible still move when the view is shorter than one row.
int RowView::VisibleRows() const { return std::max(1, viewport()->height() / m_rowHeight); }

int RowView::RowAt(QPoint viewportPoint) const {
    if (viewportPoint.y() < 0 || viewportPoint.x() < 0 || viewportPoint.x() >= viewport()->width())
        return -1;
    // With top row 10, rows 16 high and y 35, this gives row 12; a point below the last row gives
    // -1.
    const int row = TopRow() + viewportPoint.y() / m_rowHeight;
    return row < RowCount() ? row : -1;
}

QRect RowView::RowRect(int row) const {
    const int width = std::max(ContentWidth(), viewport()->width());
    // x is shifted left by the horizontal scroll offset, so when the view is scrolled the row
    // starts left of the viewport.
    return QRect(-horizontalScrollBar()->value(), (row - TopRow()) * m_rowHeight, width, m_rowHeight);
}

void RowView::EnsureRowVisible(int row) {
    if (row < 0 || row >= RowCount())
        return;
    if (row < TopRow())
        verticalScrollBar()->setValue(row);
    else if (row >= TopRow() + VisibleRows())
        verticalScrollBar()->setValue(row - VisibleRows() + 1);
}

void RowView::RowsChanged() {
    // The maximum is RowCount minus VisibleRows so that the last page is full: 50 rows with 10
    // visible gives a range of 0..40.
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - VisibleRows()));
    verticalScrollBar()->setPageStep(VisibleRows());
    horizontalScrollBar()->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
}

void RowView::MoveCurrentRow(int row) {
    if (RowCount() == 0)
        return;
    row = std::clamp(row, 0, RowCount() - 1);
    SetCurrentRow(row);
    EnsureRowVisible(row);
    viewport()->update();
}

void RowView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), platform::ToQColor(BackgroundColour()));
    // One extra row, so that a row only partly shown at the bottom is painted too.
    const int last = std::min(RowCount(), TopRow() + VisibleRows() + 1);
    for (int row = TopRow(); row < last; ++row)
        PaintRow(p, row, RowRect(row));
}

void RowView::keyPressEvent(QKeyEvent* e) {
    const int current = CurrentRow();
    switch (e->key()) {
    case Qt::Key_Up: MoveCurrentRow(current < 0 ? 0 : current - 1); break;
    case Qt::Key_Down: MoveCurrentRow(current + 1); break;
    // Pages by one row less than a screenful so that one row stays in sight, but always by at
    // least 1.
    case Qt::Key_PageUp: MoveCurrentRow(current - std::max(1, VisibleRows() - 1)); break;
    // With no current row (-1), paging down counts from row 0.
    case Qt::Key_PageDown: MoveCurrentRow(std::max(0, current) + std::max(1, VisibleRows() - 1)); break;
    case Qt::Key_Home: MoveCurrentRow(0); break;
    case Qt::Key_End: MoveCurrentRow(RowCount() - 1); break;
    default: QAbstractScrollArea::keyPressEvent(e); return;
    }
}

void RowView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        const int row = RowAt(e->position().toPoint());
        if (row >= 0)
            MoveCurrentRow(row);
    }
    QAbstractScrollArea::mousePressEvent(e);
}

void RowView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    RowsChanged();
}

// Row positions are read from the scroll bar values at each paint, so a repaint is all that is
// needed; the pixels are not moved.
void RowView::scrollContentsBy(int, int) { viewport()->update(); }
