// CCatListBox: an owner-drawn list box of named categories (cat_list_rows.h),
// each a header row with a plus/minus expander, its items below it while
// expanded, indented with a check box once the owner switches the notify
// flag on.
//
// - A press on a header's expander expands or collapses its category; a
//   press on an item's check box (notify on, state 0 or 1) changes it.
// - A double click anywhere on a header expands or collapses it.
// - Space does the same for the selected row.
// - Each change of an item's check (notify on) posts
//   WM_CATEGORY_CHECK_CHANGED to the parent widget (a WindowMessageEvent):
//   wParam the item's index within its category, lParam the new state.
//
// UI thread only.
#pragma once

#include "controls/cat_list_rows.h"
#include "controls/row_view.h"

class CCatListBox : public RowView {
    Q_OBJECT

public:
    explicit CCatListBox(QWidget* parent = nullptr);

    // The rows and rules; the list's styles (sorted, noSelection) are set
    // here before it is filled.
    CatListRows& Rows() { return m_rows; }
    const CatListRows& Rows() const { return m_rows; }

    // The operations of the rows, each repainting the list.
    void SetNotify(bool notify);
    int32_t AddCategory(const char* name);
    int AddItem(const char* category, const char* text, int check);
    void ResetContent();
    int FindItem(const char* category, const char* text) const { return m_rows.FindItem(category, text); }
    const char* GetRowCategoryName(int row) const { return m_rows.GetRowCategoryName(row); }
    const char* GetItemText(const char* category, int index) const { return m_rows.GetItemText(category, index); }
    int GetItemValue(const char* category, int index) const { return m_rows.GetItemValue(category, index); }
    int32_t GetItemCheck(const char* category, int index) const { return m_rows.GetItemCheck(category, index); }
    int32_t SetItemValue(const char* category, int index, int value) {
        return m_rows.SetItemValue(category, index, value);
    }
    int32_t SetItemCheck(const char* category, int index, int state);
    void ToggleCategory(const char* category, bool expand);

    int GetCount() const { return m_rows.RowCount(); }
    int GetCurSel() const { return m_rows.SelectedRow(); }
    void SetCurSel(int row);

protected:
    int RowCount() const override { return m_rows.RowCount(); }
    int CurrentRow() const override { return m_rows.SelectedRow(); }
    void SetCurrentRow(int row) override { m_rows.Select(row); }
    void PaintRow(QPainter& p, int row, const QRect& rect) override;
    uint32_t BackgroundColour() const override;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void PostCheckChanged(int index, int state);

    CatListRows m_rows;
};
