/*
 * Keeps the rows, keys and selected index of a tab-separated list box apart from any widget. It
 * also holds the helpers that derive a row's default key and turn dialog-unit tab stops into
 * pixels.
 */
#include "controls/tab_list_rows.h"

std::string FirstTabField(const std::string& text) { return text.substr(0, text.find('\t')); }

std::vector<int> TabStopPixels(const std::vector<int>& dialogUnits, int averageCharWidth) {
    std::vector<int> pixels;
    pixels.reserve(dialogUnits.size());
    for (int units : dialogUnits)
        pixels.push_back(units * averageCharWidth / 4);
    return pixels;
}

std::string TabListRows::Text(int row) const {
    const Row* r = RowAt(row);
    return r ? r->text : std::string();
}

std::string TabListRows::Key(int row) const {
    const Row* r = RowAt(row);
    return r ? r->key : std::string();
}

void TabListRows::AddRow(const std::string& text, const std::string& key) {
    // A row given no key is keyed by its first field. "AB12\tcleared" gets the key "AB12"; a text
    // without a tab is its own key.
    m_rows.push_back({text, key.empty() ? FirstTabField(text) : key});
}

void TabListRows::Clear() {
    m_rows.clear();
    m_selected = -1;
}

void TabListRows::SetRows(std::vector<Row> rows) {
    // The key is read before the rows are cleared, because SelectedKey looks it up in the current
    // rows.
    const std::string selected = SelectedKey();
    const bool hadSelection = m_selected >= 0;
    m_rows.clear();
    for (Row& row : rows)
        AddRow(row.text, row.key);
    // The selection moves to the first new row with the old key, or becomes -1 when no row has it.
    m_selected = hadSelection ? FindKey(selected) : -1;
}

int TabListRows::FindKey(const std::string& key) const {
    for (int row = 0; row < RowCount(); ++row)
        if (m_rows[row].key == key)
            return row;
    return -1;
}
