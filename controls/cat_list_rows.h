// The categories, items and rows of a category list box (CCatListBox),
// without the widget.
//
// Categories are kept by name (byte order); each has a header row and,
// while expanded, one row per item below it.  Items carry a text, a check
// state (0 unchecked, 1 checked, anything else shows no box) and a value.
// Every row names its category; an item row's index within its category
// is its distance from the header less one.
//
// Results follow the classic status numbers: kCatOk, or one of the error
// numbers below.  Names and texts are narrow strings (shown byte for byte,
// Latin-1).
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr int32_t kCatOk = 0;
inline constexpr int32_t kCatPointerError = static_cast<int32_t>(0x80004003);  // a null name
inline constexpr int32_t kCatInvalidArg = static_cast<int32_t>(0x80070057);   // a bad name or index

struct CatItem {
    std::string text;
    int check = 0;
    int value = 0;
};

struct CatCategory {
    bool expanded = false;
    int headerRow = -1;
    std::vector<CatItem> items;
};

class CatListRows {
public:
    // Sorted: categories and items are placed in order (the list's sorted
    // style) instead of at the end.
    bool sorted = false;
    // Items show check boxes, clicks and Space change them, and each change
    // of a check goes to onCheckChanged.
    bool notify = false;
    // The list's no-selection style: no row is drawn selected.
    bool noSelection = false;
    // Called by SetItemCheck while notify is set: the item's index within
    // its category and its new state.
    std::function<void(int index, int state)> onCheckChanged;

    // A collapsed category without items, its header row placed in order
    // (sorted) or at the end.
    int32_t AddCategory(const char* name);
    // The new item's index within its category (which is made when
    // missing); -1 for a null or empty category name or a null text.  A row
    // is inserted when the category is expanded.
    int AddItem(const char* category, const char* text, int check);
    // Every category, item and row.
    void ResetContent();

    const CatCategory* FindCategory(const char* name) const;
    // The first item whose text is exactly `text`; -1 for a null argument, a
    // missing or empty category, or no match.
    int FindItem(const char* category, const char* text) const;
    // The name of the row's category; null for a row that does not exist.
    const char* GetRowCategoryName(int row) const;
    // Null for a null name, a missing category or an index outside the items.
    const char* GetItemText(const char* category, int index) const;
    // -1 for a null name, a missing or empty category or an index outside
    // the items.
    int GetItemValue(const char* category, int index) const;
    // -1 for a null name or a missing or empty category; kCatInvalidArg (as
    // a number) for an index outside the items.
    int32_t GetItemCheck(const char* category, int index) const;
    // kCatOk; kCatPointerError for a null name; kCatInvalidArg for a missing
    // category or an index outside the items.
    int32_t SetItemValue(const char* category, int index, int value);
    // kCatOk; kCatInvalidArg for a null name, a missing category or an index
    // outside the items.
    int32_t SetItemCheck(const char* category, int index, int state);
    // Shows (expand) or hides the items' rows; nothing when the category is
    // missing or already so.
    void ToggleCategory(const char* category, bool expand);
    // Adds delta to the header row of every category whose header is below
    // fromRow.
    void ShiftHeaderRows(int fromRow, int delta);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The row's text: the category's name or the item's text.
    const std::string& RowText(int row) const;
    const CatCategory* RowCategory(int row) const;
    bool IsHeaderRow(int row) const;
    // The item index of an item row, -1 for others.
    int RowItemIndex(int row) const;

    int SelectedRow() const { return m_selected; }
    void Select(int row) { m_selected = row >= 0 && row < RowCount() ? row : -1; }

    // A click or Space on a row's box: a header's category is expanded or
    // collapsed; with notify, an item's check goes from 0 to 1 or 1 to 0.
    void ToggleRow(int row);

    // The box of a row drawn in `rowRect`: a square at its left (left + 3,
    // top + 1, bottom - 2), 10 pixels further right for an item row with a
    // check box.
    QRect BoxRect(int row, const QRect& rowRect) const;

private:
    struct Row {
        std::string text;
        CatCategory* category = nullptr;
    };
    CatCategory* Find(const char* name);
    void InsertRow(int index, const std::string& text, CatCategory* category);
    void DeleteRow(int index);

    std::map<std::string, std::unique_ptr<CatCategory>> m_categories;
    std::vector<Row> m_rows;
    int m_selected = -1;
};
