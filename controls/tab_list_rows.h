// The rows of a list box whose texts hold tab-separated columns
// (CTabListBox), without the widget.
//
// Each row has its text and a key: the name of what the row stands for
// (the whole callsign of a peer, where the text may show it cut).  A row
// added without a key is named by its text up to the first tab.  The
// selection is one row; a refill (SetRows) keeps it on the row with the same
// key wherever that row now is, or drops it when the row is gone.  Texts are narrow strings, shown byte for
// byte (Latin-1).
#pragma once

#include <string>
#include <vector>

class TabListRows {
public:
    struct Row {
        std::string text;
        std::string key;
    };

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const Row* RowAt(int row) const { return row >= 0 && row < RowCount() ? &m_rows[row] : nullptr; }
    // The row's text, empty for a row that does not exist.
    std::string Text(int row) const;
    // The row's key, empty for a row that does not exist.
    std::string Key(int row) const;

    void AddRow(const std::string& text, const std::string& key = std::string());
    void Clear();
    // Every row replaced; the selection follows its key.
    void SetRows(std::vector<Row> rows);

    int SelectedRow() const { return m_selected; }
    void Select(int row) { m_selected = row >= 0 && row < RowCount() ? row : -1; }
    std::string SelectedKey() const { return Key(m_selected); }
    // The first row with that key; -1 when none.
    int FindKey(const std::string& key) const;

private:
    std::vector<Row> m_rows;
    int m_selected = -1;
};

// A text's first tab-separated field.
std::string FirstTabField(const std::string& text);

// Tab stops in pixels from dialog units: a unit is a quarter of the font's
// average character width (that of the 52 letters).
std::vector<int> TabStopPixels(const std::vector<int>& dialogUnits, int averageCharWidth);
