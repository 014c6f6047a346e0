// CMultiLineListCtrl: a report list whose logical rows hold several lines
// per cell (multi_line_rows.h).  It paints every cell itself: the whole
// logical row of the selection highlighted, a dotted grid between logical
// rows, continuation rows indented in the first column, and the first line
// of the wrapped column (3) word-wrapped across a head and its first
// continuation row.  A text longer than its cell is cut with an ellipsis,
// measured in the font its row is painted in (the selected logical row's
// bold one), so that it ends two pixels before the next column; nothing a
// cell paints reaches past it.  Activating a row (double click, Enter)
// expands or collapses it; after one toggle by Enter a further Enter toggles
// only once a double click has come in between.
//
// Texts given as narrow strings are decoded byte for byte (Latin-1).
// Colours are 0x00BBGGRR.  UI thread only: a worker carries its changes
// over with platform::RunOnUiThread.
#pragma once

#include "controls/multi_line_rows.h"
#include "controls/row_view.h"

#include <QFont>
#include <optional>

class QHeaderView;
class QStandardItemModel;

class CMultiLineListCtrl : public RowView {
    Q_OBJECT

public:
    explicit CMultiLineListCtrl(QWidget* parent = nullptr);
    ~CMultiLineListCtrl() override;

    // Columns, with their header titles and widths in pixels.
    int InsertColumn(int index, const QString& title, int width);
    int ColumnWidth(int column) const;

    // Colours, in the order the windows give them: the grid, odd rows, even
    // rows, the selected logical row's background, text, selected text.
    void SetColours(uint32_t grid, uint32_t backOdd, uint32_t backEven, uint32_t selBack, uint32_t text,
                    uint32_t selText);
    // The list's own background, below the last row.
    void SetBkColor(uint32_t colour);
    // The fonts of the rows and of the selected logical row; without one the
    // stock variable-pitch font is used.
    void SetFonts(std::optional<QFont> normal, std::optional<QFont> selected);
    void SetShowGrid(bool show);
    void SetJoinCollapsedLines(bool join);

    // Rows (see MultiLineRows); each change repaints.
    int InsertRow(int index, const char* text);
    bool SetItemText(int row, int column, const char* text);
    void UpdateRowLineCount(int row, const char* text, bool force);
    void DeleteRow(int row);
    void DeleteAllRows();
    void ToggleRow(int row);
    void ExpandRow(int row);
    void CollapseRow(int row);
    void RefreshRow(int row);
    int GetHeadRow(int index) const { return m_rows.GetHeadRow(index); }
    int GetItemCount() const { return m_rows.RowCount(); }
    int GetItemData(int row) const { return m_rows.ItemData(row); }
    QString GetItemText(int row, int column) const { return m_rows.ItemText(row, column); }
    // The head row whose first line in the first column is exactly `key`.
    int FindRow(const char* key) const;

    // The selection: a physical row, or the logical row named by its key.
    int SelectedRow() const { return m_rows.SelectedRow(); }
    void SelectRow(int row);
    QString SelectedKey() const { return m_rows.SelectedKey(); }
    bool SelectRowByKey(const char* key);

    const MultiLineRows& Rows() const { return m_rows; }
    QHeaderView* Header() const { return m_header; }

signals:
    // A right click (or the menu key) on a row, or on no row (-1).
    void rowContextMenu(int row, QPoint globalPos);

protected:
    int RowCount() const override { return m_rows.RowCount(); }
    int CurrentRow() const override { return m_rows.SelectedRow(); }
    void SetCurrentRow(int row) override { m_rows.Select(row); }
    void PaintRow(QPainter& p, int row, const QRect& rect) override;
    uint32_t BackgroundColour() const override { return m_bkColour; }
    int ContentWidth() const override;

    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void PaintCell(QPainter& p, int row, int column, const QRect& cell);
    void LayoutHeader();
    void Activate(int row);
    QFont RowFont(bool selected) const;

    MultiLineRows m_rows;
    QHeaderView* m_header;
    QStandardItemModel* m_columns;
    std::optional<QFont> m_fontNormal;
    std::optional<QFont> m_fontSelected;
    uint32_t m_gridColour = 0xD8E9EC;
    uint32_t m_backOdd;
    uint32_t m_backEven;
    uint32_t m_selBack;
    uint32_t m_text;
    uint32_t m_selText;
    uint32_t m_bkColour;
    bool m_showGrid = true;
};
