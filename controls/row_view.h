// RowView: the scrolling frame of the owner-drawn row lists (the category
// list box, the multi-line list).  Rows of one height are painted by the
// subclass from the top row down; the vertical scroll bar moves in whole
// rows, the horizontal one in pixels when the content is wider than the
// view.  A left or right press selects the row under it; Up, Down, Page Up,
// Page Down, Home and End move the selection.  UI thread only.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <cstdint>

class RowView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit RowView(QWidget* parent = nullptr);

    int RowHeight() const { return m_rowHeight; }
    void SetRowHeight(int height);
    // The first row shown.
    int TopRow() const;
    // The row under a point of the viewport, or -1.
    int RowAt(QPoint viewportPoint) const;
    // A row's rectangle in the viewport, as wide as the content.
    QRect RowRect(int row) const;
    void EnsureRowVisible(int row);

protected:
    virtual int RowCount() const = 0;
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;
    virtual void PaintRow(QPainter& p, int row, const QRect& rect) = 0;
    // The colour below the last row (0x00BBGGRR).
    virtual uint32_t BackgroundColour() const = 0;
    // Width of the content in pixels; the view's width unless wider.
    virtual int ContentWidth() const { return 0; }

    // Call after rows came or went or the content's width changed: the
    // scroll bars follow and the view is repainted.
    void RowsChanged();
    // Selects a row (kept within the rows) and scrolls it into view.
    void MoveCurrentRow(int row);

    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int VisibleRows() const;

    int m_rowHeight = 16;
};
