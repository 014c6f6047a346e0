/*
 * Keeps the list's physical rows as a vector of Row records, each holding one cell per column and
 * a signed number. A positive number marks a head and gives its line count; -k marks continuation
 * k. Expanding goes through InsertRows, which adds blank rows, and then FillContinuationRows,
 * which copies line k of every head cell into them with CellLine. Collapsing and deleting go
 * through EraseRows. Both InsertRows and EraseRows shift m_selected so it stays on the same
 * physical row, or on its head when its row is removed.
 */
#include "controls/multi_line_rows.h"

#include <algorithm>

// Skips k line feeds one at a time from the start. For "a\r\nb" with k = 1 the first '\n' is at 2,
// so the line starts at 3 and is "b"; with k = 0 it is "a\r", truncated to "a".
QString CellLine(const QString& text, int k) {
    qsizetype start = 0;
    for (int i = 0; i < k; ++i) {
        const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), start);
        if (lineFeed < 0)
            return QString();
        start = lineFeed + 1;
    }
    const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    QString line = text.mid(start, end < 0 ? -1 : end - start);
    // Everything from the first "\r" on is dropped, not only a trailing one.
    const qsizetype carriageReturn = line.indexOf(QLatin1Char('\r'));
    if (carriageReturn >= 0)
        line.truncate(carriageReturn);
    return line;
}

void MultiLineRows::InsertColumn(int index) {
    // Out-of-range indexes insert at the front or the end; every row gets an empty cell so each
    // row's cells stay m_columns long.
    index = std::clamp(index, 0, m_columns);
    for (Row& row : m_rows)
        row.cells.insert(row.cells.begin() + index, QString());
    ++m_columns;
}

int MultiLineRows::ItemData(int row) const { return row >= 0 && row < RowCount() ? m_rows[row].data : 0; }

QString MultiLineRows::ItemText(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_columns)
        return QString();
    return m_rows[row].cells[column];
}

bool MultiLineRows::IsExpanded(int row) const {
    // Only the row directly below is checked: a head followed by another head, or by nothing,
    // counts as collapsed.
    return IsHead(row) && row + 1 < RowCount() && m_rows[row + 1].data < 1;
}

int MultiLineRows::ContinuationCount(int head) const {
    int count = 0;
    // Counts the run of rows numbered below 1 after the head; with rows 3 and 4 at -1 and -2 and
    // row 5 a head, head 2 gives 2.
    while (head + 1 + count < RowCount() && m_rows[head + 1 + count].data < 1)
        ++count;
    return count;
}

// Index must lie in 0..RowCount(). A selection at or below it moves down, so with 5 selected,
// inserting 2 rows at 3 selects 7.
void MultiLineRows::InsertRows(int index, int count) {
    Row blank;
    blank.data = 0;
    blank.cells.resize(m_columns);
    m_rows.insert(m_rows.begin() + index, count, blank);
    if (m_selected >= index)
        m_selected += count;
}

void MultiLineRows::EraseRows(int first, int count) {
    if (count <= 0)
        return;
    // Runs before the erase, since GetHeadRow must read the rows still there. Collapsing head 4
    // with rows 5 and 6 while 6 is selected erases from 5, a continuation, so the selection
    // becomes 4.
    if (m_selected >= first + count)
        m_selected -= count;
    else if (m_selected >= first)
        m_selected = m_rows[first].data < 1 ? GetHeadRow(first) : -1;
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
}

int MultiLineRows::InsertRow(int index, const QString& text) {
    // Without columns the new row would have no first cell to write.
    if (index < 0 || m_columns == 0)
        return -1;
    index = std::min(index, RowCount());
    // Steps past continuation rows so the insertion never splits a logical row; an index on a head
    // inserts before that head.
    while (index < RowCount() && m_rows[index].data < 1)
        ++index;
    InsertRows(index, 1);
    m_rows[index].cells[0] = text;
    m_rows[index].data = 1;
    // Forced so the new head's number is exactly the first cell's line count: "a\nb\nc" gives 3.
    UpdateRowLineCount(index, text, true);
    return index;
}

void MultiLineRows::UpdateRowLineCount(int row, const QString& text, bool force) {
    if (!IsHead(row))
        return;
    const int lines = 1 + static_cast<int>(text.count(QLatin1Char('\n')));
    // Unforced calls only raise the number, so it ends as the largest line count of the cells
    // filled.
    if (force || m_rows[row].data < lines)
        m_rows[row].data = lines;
}

bool MultiLineRows::SetItemText(int row, int column, const QString& text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_columns)
        return false;
    m_rows[row].cells[column] = text;
    return true;
}

void MultiLineRows::DeleteRow(int row) {
    // GetHeadRow's negative codes for missing rows make this delete nothing.
    const int head = GetHeadRow(row);
    if (head >= 0)
        EraseRows(head, 1 + ContinuationCount(head));
}

void MultiLineRows::DeleteAllRows() {
    m_rows.clear();
    m_selected = -1;
}

void MultiLineRows::ToggleRow(int row) {
    if (row < 0 || row >= RowCount())
        return;
    // For a one-line head ExpandRow inserts zero rows and fills none, so nothing changes.
    if (m_rows[row].data < 1 || IsExpanded(row))
        CollapseRow(row);
    else
        ExpandRow(row);
}

void MultiLineRows::ExpandRow(int row) {
    if (!IsHead(row) || IsExpanded(row))
        return;
    // A head numbered 3 gets two rows here, numbered -1 and -2 below.
    InsertRows(row + 1, m_rows[row].data - 1);
    FillContinuationRows(row);
}

void MultiLineRows::FillContinuationRows(int head) {
    const int lines = m_rows[head].data;
    for (int k = 1; k < lines; ++k) {
        // Rows head+1 .. head+lines-1 must exist: ExpandRow has just inserted them, or RefreshRow
        // has counted them.
        Row& continuation = m_rows[head + k];
        continuation.data = -k;
        for (int c = 0; c < m_columns; ++c)
            continuation.cells[c] = CellLine(m_rows[head].cells[c], k);
    }
}

void MultiLineRows::RefreshRow(int row) {
    if (!IsExpanded(row))
        return;
    // With the same count, rewriting in place keeps a selected continuation row selected;
    // collapsing would move that selection to the head.
    if (ContinuationCount(row) == m_rows[row].data - 1) {
        FillContinuationRows(row);
        return;
    }
    CollapseRow(row);
    ExpandRow(row);
}

void MultiLineRows::CollapseRow(int row) {
    if (IsHead(row))
        EraseRows(row + 1, ContinuationCount(row));
}

int MultiLineRows::GetHeadRow(int index) const {
    if (index < 0)
        return -1;
    if (index >= RowCount())
        return -2;
    // Walks upward to the first row numbered 0 or more.
    for (int row = index; row >= 0; --row)
        if (m_rows[row].data >= 0)
            return row;
    return -3;
}

QString MultiLineRows::RowKey(int row) const {
    const int head = GetHeadRow(row);
    return head >= 0 ? CellLine(m_rows[head].cells[0], 0) : QString();
}

int MultiLineRows::FindRow(const QString& key) const {
    // An empty key matches nothing, even a head whose first line is empty.
    if (key.isEmpty())
        return -1;
    for (int row = 0; row < RowCount(); ++row)
        if (IsHead(row) && CellLine(m_rows[row].cells[0], 0) == key)
            return row;
    return -1;
}

bool MultiLineRows::OnItemActivate(int row) {
    // Rows numbered 1 are ignored; the latch blocks further toggles until OnDblClk clears it.
    if (m_activateLatch || row < 0 || row >= RowCount() || m_rows[row].data == 1)
        return false;
    m_activateLatch = true;
    ToggleRow(row);
    return true;
}

void MultiLineRows::Select(int row) { m_selected = row >= 0 && row < RowCount() ? row : -1; }

bool MultiLineRows::SelectByKey(const QString& key) {
    // FindRow's -1 makes Select clear the selection.
    Select(FindRow(key));
    return m_selected >= 0;
}

QString MultiLineRows::DisplayText(int row, int column) const {
    const QString text = ItemText(row, column);
    // Continuation rows, one-line heads, missing rows and cells without "\n" show their text as
    // stored.
    if (ItemData(row) <= 1 || !text.contains(QLatin1Char('\n')))
        return text;
    if (joinCollapsedLines && !IsExpanded(row)) {
        QString joined = text;
        // "\r\n" goes first so each pair becomes one separator: "a\r\nb\nc" gives "a | b | c".
        joined.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        joined.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        return joined;
    }
    return CellLine(text, 0);
}

bool MultiLineRows::IsWrappedCell(int row, int column) const {
    // Only continuation row 1 (number -1) holds the wrapped cell.
    return column == kWrappedColumn && ItemData(row) == -1;
}

QString MultiLineRows::WrappedText(int row) const {
    // A row with no head gives a negative index, so ItemText returns empty.
    return CellLine(ItemText(GetHeadRow(row), kWrappedColumn), 0);
}

bool MultiLineRows::InSelectedLogicalRow(int row) const {
    if (m_selected < 0 || row < 0 || row >= RowCount())
        return false;
    const int head = GetHeadRow(row);
    return head >= 0 && head == GetHeadRow(m_selected);
}

bool MultiLineRows::EndsLogicalRow(int row) const {
    // Ends a logical row: a one-line head, the list's last row, or a row followed by a head.
    return ItemData(row) == 1 || row == RowCount() - 1 || ItemData(row + 1) >= 1;
}
