/*
 * Adapts MultiLineRows to a RowView. The row model owns texts, line counts, expansion and
 * selection. This widget keeps a QHeaderView over a column-only QStandardItemModel for titles and
 * widths, and paints each physical row cell by cell. Calls that can change the number or layout of
 * rows end in RowsChanged, while text and colour changes only repaint the viewport. Cell positions
 * and widths are read from the header at paint time, so a section resize relays the rows out.
 */
#include "controls/multi_line_list_ctrl.h"

#include "controls/paint_helpers.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>

namespace {

// Latin-1 maps each byte to one character. A null pointer becomes a null QString.
QString Narrow(const char* text) { return text ? QString::fromLatin1(text) : QString(); }

// Left margins of the text in a cell.
constexpr int kFirstColumnMargin = 2;
constexpr int kOtherColumnMargin = 6;
constexpr int kContinuationIndent = 12;
// The pixels kept clear at a cell's right end, before the next column's
// grid line.
constexpr int kRightMargin = 2;

// `text` as it fits `room` pixels in the font of `metrics`: whole, or cut
// with an ellipsis at its end.  Both its advance and its ink (which may
// reach past the advance) stay within the room.
QString FitText(const QFontMetrics& metrics, const QString& text, int room) {
    // elidedText bounds only the advance, while a glyph's ink can reach past it. The loop
    // therefore shrinks the limit a pixel at a time until both fit. Example: with room 40, a
    // result of advance 38 whose ink ends at pixel 41 is retried at limit 39, 38 and so on.
    for (int limit = room; limit > 0; --limit) {
        const QString shown = metrics.elidedText(text, Qt::ElideRight, limit);
        if (shown.isEmpty())
            return shown;
        // boundingRect's right() is the last inked pixel, inclusive, hence the strict comparison.
        if (metrics.horizontalAdvance(shown) <= room && metrics.boundingRect(shown).right() < room)
            return shown;
    }
    return QString();
}

}  // namespace

CMultiLineListCtrl::CMultiLineListCtrl(QWidget* parent)
    : RowView(parent),
      m_header(new QHeaderView(Qt::Horizontal, this)),
      m_columns(new QStandardItemModel(0, 0, this)),
      m_backOdd(GetSysColour(syscolour::kWindow)),
      m_backEven(GetSysColour(syscolour::kWindow)),
      m_selBack(GetSysColour(syscolour::kHighlight)),
      m_text(GetSysColour(syscolour::kMenuText)),
      m_selText(GetSysColour(syscolour::kHighlightText)),
      m_bkColour(GetSysColour(syscolour::kWindow)) {
    m_header->setModel(m_columns);
    // Not clickable, so no sorting. Without stretch, the header's length is exactly the sum of the
    // section widths, which ContentWidth reports.
    m_header->setSectionsClickable(false);
    m_header->setStretchLastSection(false);
    // A width change moves cells and the content width, so the view lays out again.
    connect(m_header, &QHeaderView::sectionResized, this, [this] { RowsChanged(); });
    // Sets the row height from the fallback font before any row is added.
    SetFonts(std::nullopt, std::nullopt);
}

CMultiLineListCtrl::~CMultiLineListCtrl() = default;

int CMultiLineListCtrl::InsertColumn(int index, const QString& title, int width) {
    // For example, -1 becomes 0, and 10 with 3 columns becomes 3. The row model, the header model
    // and the header get the same clamped index, which keeps them aligned.
    index = std::clamp(index, 0, m_rows.ColumnCount());
    m_rows.InsertColumn(index);
    m_columns->insertColumn(index);
    m_columns->setHeaderData(index, Qt::Horizontal, title);
    m_header->resizeSection(index, width);
    // The header's height can change once it has a section, so the viewport margin is recomputed.
    LayoutHeader();
    RowsChanged();
    return index;
}

int CMultiLineListCtrl::ColumnWidth(int column) const { return m_header->sectionSize(column); }

void CMultiLineListCtrl::SetColours(uint32_t grid, uint32_t backOdd, uint32_t backEven, uint32_t selBack,
                                    uint32_t text, uint32_t selText) {
    m_gridColour = grid;
    m_backOdd = backOdd;
    m_backEven = backEven;
    m_selBack = selBack;
    m_text = text;
    m_selText = selText;
    viewport()->update();
}

void CMultiLineListCtrl::SetBkColor(uint32_t colour) {
    m_bkColour = colour;
    viewport()->update();
}

void CMultiLineListCtrl::SetFonts(std::optional<QFont> normal, std::optional<QFont> selected) {
    m_fontNormal = std::move(normal);
    m_fontSelected = std::move(selected);
    // The taller of the two fonts plus 4 pixels, so the selected row's bold text fits in a row of
    // the same height.
    const int height = std::max(QFontMetrics(RowFont(false)).height(), QFontMetrics(RowFont(true)).height());
    SetRowHeight(height + 4);
}

QFont CMultiLineListCtrl::RowFont(bool selected) const {
    if (selected && m_fontSelected)
        return *m_fontSelected;
    if (m_fontNormal)
        return *m_fontNormal;
    // Used when no font was given.
    return platform::MakeCellFont("MS Sans Serif", 13);
}

void CMultiLineListCtrl::SetShowGrid(bool show) {
    m_showGrid = show;
    viewport()->update();
}

void CMultiLineListCtrl::SetJoinCollapsedLines(bool join) {
    m_rows.joinCollapsedLines = join;
    viewport()->update();
}

// ---------------------------------------------------------------- rows

int CMultiLineListCtrl::InsertRow(int index, const char* text) {
    const int row = m_rows.InsertRow(index, Narrow(text));
    // A new row can change row count and heights, so the rows are laid out again.
    RowsChanged();
    return row;
}

bool CMultiLineListCtrl::SetItemText(int row, int column, const char* text) {
    const bool done = m_rows.SetItemText(row, column, Narrow(text));
    // Only repaints: the text change does not relayout the rows.
    viewport()->update();
    return done;
}

void CMultiLineListCtrl::UpdateRowLineCount(int row, const char* text, bool force) {
    m_rows.UpdateRowLineCount(row, Narrow(text), force);
}

void CMultiLineListCtrl::DeleteRow(int row) {
    m_rows.DeleteRow(row);
    RowsChanged();
}

void CMultiLineListCtrl::DeleteAllRows() {
    m_rows.DeleteAllRows();
    RowsChanged();
}

void CMultiLineListCtrl::ToggleRow(int row) {
    m_rows.ToggleRow(row);
    RowsChanged();
}

void CMultiLineListCtrl::ExpandRow(int row) {
    m_rows.ExpandRow(row);
    RowsChanged();
}

void CMultiLineListCtrl::CollapseRow(int row) {
    m_rows.CollapseRow(row);
    RowsChanged();
}

void CMultiLineListCtrl::RefreshRow(int row) {
    m_rows.RefreshRow(row);
    RowsChanged();
}

int CMultiLineListCtrl::FindRow(const char* key) const { return m_rows.FindRow(Narrow(key)); }

void CMultiLineListCtrl::SelectRow(int row) {
    m_rows.Select(row);
    // Uses the model's selected row after Select rather than the argument.
    EnsureRowVisible(m_rows.SelectedRow());
    viewport()->update();
}

bool CMultiLineListCtrl::SelectRowByKey(const char* key) {
    const bool found = m_rows.SelectByKey(Narrow(key));
    EnsureRowVisible(m_rows.SelectedRow());
    viewport()->update();
    return found;
}

// ---------------------------------------------------------------- events

void CMultiLineListCtrl::Activate(int row) {
    // Lays out again only when the model reports that activation changed the row.
    if (m_rows.OnItemActivate(row))
        RowsChanged();
}

void CMultiLineListCtrl::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter activates the selection instead of reaching RowView's key handling.
        Activate(m_rows.SelectedRow());
        return;
    }
    RowView::keyPressEvent(e);
}

void CMultiLineListCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
    // Called for a double click of any button, before activation. This is what lets a later Enter
    // toggle again.
    m_rows.OnDblClk();
    if (e->button() == Qt::LeftButton)
        Activate(RowAt(e->position().toPoint()));
}

void CMultiLineListCtrl::contextMenuEvent(QContextMenuEvent* e) {
    // From the keyboard the menu is for the selected row; from the mouse it is for the row under
    // the pointer.
    const int row = e->reason() == QContextMenuEvent::Keyboard ? m_rows.SelectedRow() : RowAt(e->pos());
    emit rowContextMenu(row, e->globalPos());
}

void CMultiLineListCtrl::resizeEvent(QResizeEvent* e) {
    RowView::resizeEvent(e);
    LayoutHeader();
}

void CMultiLineListCtrl::scrollContentsBy(int dx, int dy) {
    // Keeps the titles over their columns when scrolling sideways.
    m_header->setOffset(horizontalScrollBar()->value());
    RowView::scrollContentsBy(dx, dy);
}

void CMultiLineListCtrl::LayoutHeader() {
    const int height = m_header->sizeHint().height();
    // The top margin reserves the header's height, and the header is placed in that strip directly
    // above the viewport.
    setViewportMargins(0, height, 0, 0);
    const QRect view = viewport()->geometry();
    m_header->setGeometry(view.left(), view.top() - height, view.width(), height);
}

int CMultiLineListCtrl::ContentWidth() const { return m_header->length(); }

// ---------------------------------------------------------------- painting

void CMultiLineListCtrl::PaintRow(QPainter& p, int row, const QRect& rect) {
    for (int column = 0; column < m_rows.ColumnCount(); ++column) {
        // Each column's cell starts at the header's section position, offset by the row's left
        // edge.
        const QRect cell(rect.left() + m_header->sectionPosition(column), rect.top(), m_header->sectionSize(column),
                         rect.height());
        PaintCell(p, row, column, cell);
    }
}

void CMultiLineListCtrl::PaintCell(QPainter& p, int row, int column, const QRect& cell) {
    // Every physical row of the selected logical row is highlighted, not just the selected line.
    const bool selected = m_rows.InSelectedLogicalRow(row);
    // The stripes alternate by physical row: row 0 uses the even colour.
    const uint32_t back = selected ? m_selBack : (row % 2 == 0 ? m_backEven : m_backOdd);
    const bool continuation = !m_rows.IsHead(row);

    QRect area = cell;
    QRect text = cell;
    // Example: a continuation row's first column starts 14 pixels in (2 + 12); any other column
    // starts 6 pixels in.
    text.setLeft(cell.left() + (column == 0 ? kFirstColumnMargin : kOtherColumnMargin) +
                 (column == 0 && continuation ? kContinuationIndent : 0));
    text.setRight(cell.right() - kRightMargin);
    // Measured and painted in the one font of the row (the selected logical
    // row's is bold), and never past the cell.
    p.setFont(RowFont(selected));
    p.setPen(platform::ToQColor(selected ? m_selText : m_text));
    if (m_rows.IsWrappedCell(row, column)) {
        // The first line of the head's cell, wrapped over the head and this row.
        area.setTop(cell.top() - cell.height());
        text.setTop(area.top());
        FillSolidRect(p, area, back);
        p.save();
        p.setClipRect(area, Qt::IntersectClip);
        // TextDontClip leaves the clipping to the clip rectangle, which is the two-row area rather
        // than the text rectangle.
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, m_rows.WrappedText(row));
        p.restore();
    } else {
        FillSolidRect(p, area, back);
        // A column narrower than its margins gives a width of 0, so FitText returns an empty text.
        const QString shown = FitText(p.fontMetrics(), m_rows.DisplayText(row, column), std::max(0, text.width()));
        p.save();
        p.setClipRect(area, Qt::IntersectClip);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
        p.restore();
    }

    if (!m_showGrid)
        return;
    if (column > 0)
        DrawDottedLine(p, area.topLeft(), QPoint(area.left(), area.top() + area.height()), m_gridColour);
    // Only the last physical row of a logical row gets a horizontal line, so the lines inside a
    // logical row stay joined.
    if (m_rows.EndsLogicalRow(row)) {
        const int y = cell.top() + cell.height() - 1;
        DrawDottedLine(p, QPoint(cell.left(), y), QPoint(cell.left() + cell.width(), y), m_gridColour);
    }
}
