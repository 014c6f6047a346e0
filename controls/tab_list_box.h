// CTabListBox: a list box of one-line rows whose tab-separated columns line
// up at tab stops given in dialog units (tab_list_rows.h has the rows and
// their keys).  A press selects a row, a double click on a row emits
// rowDoubleClicked; Up, Down, Page Up, Page Down, Home and End move the
// selection.  A refill (SetRows) keeps the selection on its key and the
// first row shown where it was, and paints once.  Colours are 0x00BBGGRR;
// texts are shown byte for byte (Latin-1).  UI thread only.
#pragma once

#include "controls/row_view.h"
#include "controls/tab_list_rows.h"

#include <string>
#include <vector>

class CTabListBox : public RowView {
    Q_OBJECT

public:
    explicit CTabListBox(QWidget* parent = nullptr);

    // Tab stops in dialog units (a quarter of the font's average letter
    // width), counted from the row's left edge.
    void SetTabStops(std::vector<int> dialogUnits);
    // Text, background, and those of the selected row.
    void SetColours(uint32_t text, uint32_t back, uint32_t selText, uint32_t selBack);

    void AddRow(const char* text, const char* key = nullptr);
    void ResetContent();
    void SetRows(std::vector<TabListRows::Row> rows);

    int GetCount() const { return m_rows.RowCount(); }
    int GetCurSel() const { return m_rows.SelectedRow(); }
    void SetCurSel(int row);
    std::string GetText(int row) const { return m_rows.Text(row); }
    std::string SelectedKey() const { return m_rows.SelectedKey(); }
    const TabListRows& Rows() const { return m_rows; }

signals:
    void rowDoubleClicked(int row);

protected:
    int RowCount() const override { return m_rows.RowCount(); }
    int CurrentRow() const override { return m_rows.SelectedRow(); }
    void SetCurrentRow(int row) override { m_rows.Select(row); }
    void PaintRow(QPainter& p, int row, const QRect& rect) override;
    uint32_t BackgroundColour() const override { return m_back; }
    void changeEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void FontChanged();

    TabListRows m_rows;
    std::vector<int> m_tabUnits;
    std::vector<int> m_tabPixels;
    uint32_t m_text;
    uint32_t m_back;
    uint32_t m_selText;
    uint32_t m_selBack;
};
