/*
 * Keeps categories in a map by name and a flat vector of visible rows, each holding its text and
 * category; while a category is expanded its item rows follow its header row directly. Each
 * insertion or removal of rows adjusts the selected row and the header rows of the categories
 * below, keeping headerRow and row positions in step. Checks and values live in the categories'
 * item lists, so a collapsed category keeps them.
 */
#include "controls/cat_list_rows.h"

#include <algorithm>
#include <cstring>

namespace {
const std::string kNoText;
}  // namespace

CatCategory* CatListRows::Find(const char* name) {
    if (!name)
        return nullptr;
    const auto it = m_categories.find(name);
    return it == m_categories.end() ? nullptr : it->second.get();
}

const CatCategory* CatListRows::FindCategory(const char* name) const {
    // Shares the lookup with the non-const Find; nothing is changed through it.
    return const_cast<CatListRows*>(this)->Find(name);
}

void CatListRows::InsertRow(int index, const std::string& text, CatCategory* category) {
    // Clamped to 0..RowCount, so an out-of-range index prepends or appends.
    index = std::clamp(index, 0, RowCount());
    m_rows.insert(m_rows.begin() + index, Row{text, category});
    // A selection at or below the new row moves down with its row.
    if (m_selected >= index)
        ++m_selected;
}

void CatListRows::DeleteRow(int index) {
    m_rows.erase(m_rows.begin() + index);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
}

int32_t CatListRows::AddCategory(const char* name) {
    if (!name)
        return kCatPointerError;
    if (!*name || m_categories.count(name))
        return kCatInvalidArg;
    auto record = std::make_unique<CatCategory>();
    CatCategory* category = record.get();
    // Unsorted, or with no category sorting after the name, the header goes after the last row.
    int row = RowCount();
    if (sorted) {
        // Before the first category that sorts after the name; those move
        // down by one.
        bool first = true;
        // Example: A at row 0 with items at rows 1 and 2, C at row 3; adding B finds C first,
        // takes row 3 and moves C to row 4.
        for (auto it = m_categories.upper_bound(name); it != m_categories.end(); ++it) {
            if (first)
                row = it->second->headerRow;
            first = false;
            ++it->second->headerRow;
        }
    }
    const auto placed = m_categories.emplace(name, std::move(record)).first;
    category->headerRow = row;
    InsertRow(row, placed->first, category);
    return kCatOk;
}

int CatListRows::AddItem(const char* name, const char* text, int check) {
    if (!text)
        return -1;
    CatCategory* category = Find(name);
    // An unknown category is created first; a null or empty name fails there and gives -1.
    if (!category && AddCategory(name) == kCatOk)
        category = Find(name);
    if (!category)
        return -1;
    auto& items = category->items;
    auto at = items.end();
    // Sorted, the item goes before the first one comparing greater, so equal texts keep the order
    // they were added in.
    if (sorted)
        at = std::find_if(items.begin(), items.end(),
                          [text](const CatItem& item) { return std::strcmp(item.text.c_str(), text) > 0; });
    const int index = static_cast<int>(at - items.begin());
    items.insert(at, CatItem{text, check, 0});
    if (category->expanded) {
        // Example: header at row 3, new index 1: the row goes at 5, and the headers below row 3
        // move down one.
        InsertRow(category->headerRow + index + 1, text, category);
        ShiftHeaderRows(category->headerRow, 1);
    }
    return index;
}

void CatListRows::ResetContent() {
    m_rows.clear();
    m_categories.clear();
    m_selected = -1;
}

int CatListRows::FindItem(const char* name, const char* text) const {
    const CatCategory* category = FindCategory(name);
    if (!category || !text)
        return -1;
    for (size_t i = 0; i < category->items.size(); ++i)
        if (category->items[i].text == text)
            return static_cast<int>(i);
    return -1;
}

const char* CatListRows::GetRowCategoryName(int row) const {
    const CatCategory* category = RowCategory(row);
    // Matches the row's category pointer by a scan of the map; a row out of range finds nothing
    // and gives null.
    for (const auto& [name, record] : m_categories)
        if (record.get() == category)
            return name.c_str();
    return nullptr;
}

const char* CatListRows::GetItemText(const char* name, int index) const {
    const CatCategory* category = FindCategory(name);
    if (!category || index < 0 || index >= static_cast<int>(category->items.size()))
        return nullptr;
    return category->items[index].text.c_str();
}

int CatListRows::GetItemValue(const char* name, int index) const {
    const CatCategory* category = FindCategory(name);
    if (!category || index < 0 || index >= static_cast<int>(category->items.size()))
        return -1;
    return category->items[index].value;
}

int32_t CatListRows::GetItemCheck(const char* name, int index) const {
    const CatCategory* category = FindCategory(name);
    // An unknown or empty category gives -1; an index out of range in a filled one gives
    // kCatInvalidArg.
    if (!category || category->items.empty())
        return -1;
    if (index < 0 || index >= static_cast<int>(category->items.size()))
        return kCatInvalidArg;
    return category->items[index].check;
}

int32_t CatListRows::SetItemValue(const char* name, int index, int value) {
    if (!name)
        return kCatPointerError;
    CatCategory* category = Find(name);
    if (!category || index < 0 || index >= static_cast<int>(category->items.size()))
        return kCatInvalidArg;
    category->items[index].value = value;
    return kCatOk;
}

int32_t CatListRows::SetItemCheck(const char* name, int index, int state) {
    CatCategory* category = Find(name);
    if (!category || index < 0 || index >= static_cast<int>(category->items.size()))
        return kCatInvalidArg;
    // The state is stored whether or not notify is on; only the callback depends on it.
    category->items[index].check = state;
    if (notify && onCheckChanged)
        onCheckChanged(index, state);
    return kCatOk;
}

void CatListRows::ToggleCategory(const char* name, bool expand) {
    CatCategory* category = Find(name);
    // Asking for the state it already has changes nothing, so item rows are never inserted twice.
    if (!category || category->expanded == expand)
        return;
    category->expanded = expand;
    const int header = category->headerRow;
    int changed = 0;
    if (expand) {
        for (const CatItem& item : category->items)
            InsertRow(header + 1 + changed++, item.text, category);
        ShiftHeaderRows(header, changed);
    } else {
        // Item rows follow the header contiguously, so removal stops at the first row of another
        // category or at the end.
        while (header + 1 < RowCount() && m_rows[header + 1].category == category) {
            DeleteRow(header + 1);
            ++changed;
        }
        ShiftHeaderRows(header, -changed);
    }
}

void CatListRows::ShiftHeaderRows(int fromRow, int delta) {
    if (delta == 0)
        return;
    for (auto& [name, category] : m_categories)
        if (category->headerRow > fromRow)
            category->headerRow += delta;
}

const std::string& CatListRows::RowText(int row) const {
    return row >= 0 && row < RowCount() ? m_rows[row].text : kNoText;
}

const CatCategory* CatListRows::RowCategory(int row) const {
    return row >= 0 && row < RowCount() ? m_rows[row].category : nullptr;
}

bool CatListRows::IsHeaderRow(int row) const {
    const CatCategory* category = RowCategory(row);
    return category && category->headerRow == row;
}

int CatListRows::RowItemIndex(int row) const {
    const CatCategory* category = RowCategory(row);
    // Header 3, row 5 gives item 1; header rows and rows out of range give -1.
    return category && category->headerRow != row ? row - category->headerRow - 1 : -1;
}

void CatListRows::ToggleRow(int row) {
    const CatCategory* category = RowCategory(row);
    if (!category)
        return;
    const char* name = GetRowCategoryName(row);
    if (IsHeaderRow(row)) {
        ToggleCategory(name, !category->expanded);
        return;
    }
    const int index = RowItemIndex(row);
    const int check = GetItemCheck(name, index);
    // Only with notify on, and only states 0 and 1, which swap; any other state stays.
    if (notify && (check == 0 || check == 1))
        SetItemCheck(name, index, 1 - check);
}

QRect CatListRows::BoxRect(int row, const QRect& rowRect) const {
    const int top = rowRect.top() + 1;
    // A square three pixels shorter than the row: a 19-pixel row gives 16, placed 3 in and 1 down,
    // and item rows with notify sit 10 pixels further right.
    const int size = rowRect.height() - 3;
    const int shift = !IsHeaderRow(row) && notify ? 10 : 0;
    return QRect(rowRect.left() + 3 + shift, top, size, size);
}
