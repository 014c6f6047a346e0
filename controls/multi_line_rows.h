// The rows of a multi-line list (CMultiLineListCtrl) without the widget.
//
// A logical row is a head row followed, while it is expanded, by its
// continuation rows.  Each physical row carries a number (its item data):
// - a head row: the number of lines of its tallest cell (at least 1); its
//   cells hold the full texts, lines separated by "\n" (or "\r\n");
// - continuation row k (1 .. lines - 1), directly below its head: -k; its
//   cell in column c holds line k (counted from 0) of the head's cell c,
//   without "\r".
// Expanding inserts the continuation rows, collapsing deletes them; the
// head keeps the full texts throughout.
//
// A logical row is named by its key: the first line of its head's first
// cell, compared whole ("AFR1" is not "AFR12").  The selection is one
// physical row; it follows its row when rows above it come or go, and
// moves to the head when its continuation row is collapsed away.
//
// Texts are QStrings; narrow texts given to the widget are decoded byte
// for byte (Latin-1), as everywhere in the program.
#pragma once

#include <QString>
#include <vector>

class MultiLineRows {
public:
    // The column whose first continuation row shows the first line of the
    // head's cell word-wrapped across the head and itself.
    static constexpr int kWrappedColumn = 3;

    // Columns: rows keep one cell per column.
    void InsertColumn(int index);
    int ColumnCount() const { return m_columns; }

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The row's number (above), 0 for a row that does not exist.
    int ItemData(int row) const;
    QString ItemText(int row, int column) const;
    bool IsHead(int row) const { return ItemData(row) >= 1; }
    // A head whose continuation rows are shown.
    bool IsExpanded(int row) const;

    // Inserts a head row with `text` in its first cell and its line count
    // as its number; returns its index, or -1 for a negative index or a
    // list without columns.  An index past the end appends; an index inside
    // an expanded logical row inserts after that logical row, so that no
    // logical row is split.
    int InsertRow(int index, const QString& text);
    // A head's number becomes the line count of `text` (1 + the number of
    // "\n") when force is set or when its number is lower.  Other rows are
    // left alone.  The owner calls it for each further cell it fills.
    void UpdateRowLineCount(int row, const QString& text, bool force);
    // Stores a cell's text.  False for a row or column that does not exist.
    bool SetItemText(int row, int column, const QString& text);
    // Deletes the logical row that `row` belongs to: its head and its
    // continuation rows.
    void DeleteRow(int row);
    void DeleteAllRows();

    // Collapses when the row is a continuation row or an expanded head,
    // else expands; a head of one line changes nothing.
    void ToggleRow(int row);
    // Expands a head that is not expanded yet.
    void ExpandRow(int row);
    // Deletes the continuation rows of a head; other rows change nothing.
    void CollapseRow(int row);
    // An expanded head whose texts changed: its continuation rows show the
    // new lines (collapsed and expanded again, or, with the same number of
    // lines, written in place).  Other rows change nothing.
    void RefreshRow(int row);

    // -1 for a negative index, -2 at or beyond the row count; the index for
    // a head; otherwise the nearest head above, or -3 when there is none.
    int GetHeadRow(int index) const;

    // The key of the logical row `row` belongs to; empty when there is none.
    QString RowKey(int row) const;
    // The head row whose key is exactly `key`, or -1.
    int FindRow(const QString& key) const;

    // Activation (a double click or Enter on a row).  While the latch is set
    // nothing happens; a row whose number is 1 is left alone; any other row
    // is toggled and sets the latch.  A double click clears the latch first.
    // True when the row was toggled.
    bool OnItemActivate(int row);
    void OnDblClk() { m_activateLatch = false; }

    // The selection: one physical row, or -1.
    int SelectedRow() const { return m_selected; }
    void Select(int row);
    QString SelectedKey() const { return RowKey(m_selected); }
    // Selects the head whose key is `key`; false (nothing selected) when
    // there is none.
    bool SelectByKey(const QString& key);

    // What a cell shows.  A head of several lines shows the first line of
    // each cell, or, with joinCollapsedLines while collapsed, every line
    // joined by " | "; a continuation row shows its line.
    QString DisplayText(int row, int column) const;
    // The cell of the first continuation row in the wrapped column.
    bool IsWrappedCell(int row, int column) const;
    // Its text: the first line of the head's cell in that column.
    QString WrappedText(int row) const;
    // The row belongs to the selected logical row.
    bool InSelectedLogicalRow(int row) const;
    // The row is the last row of its logical row.
    bool EndsLogicalRow(int row) const;

    bool joinCollapsedLines = false;

private:
    struct Row {
        int data = 1;
        std::vector<QString> cells;
    };

    void InsertRows(int index, int count);
    void FillContinuationRows(int head);
    void EraseRows(int first, int count);
    int ContinuationCount(int head) const;

    int m_columns = 0;
    std::vector<Row> m_rows;
    int m_selected = -1;
    bool m_activateLatch = false;
};

// Line `k` (from 0) of a cell's text: the text after the k-th "\n", up to
// the next "\n" and then up to its first "\r"; empty when there are not
// that many lines.
QString CellLine(const QString& text, int k);
