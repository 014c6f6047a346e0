/*
 * Turns the window's input into requests and works out where the controls go. A typed list is cut
 * to 1023 characters, upper-cased and sets mode 1, while "All in SCT" sets mode 0. StartRequest
 * empties the list and retires earlier requests through the outlet before starting the fetch for
 * the present mode. MetarsLayout::For and InputRowFold hold the size arithmetic that the window
 * applies.
 */
#include "dialogs/metars_logic.h"

#include "common/program_state.h"
#include "common/text_helpers.h"

#include <algorithm>

bool MetarsLogic::OnOK(const std::string& input) {
    // An empty input leaves both the mode and the kept list as they were.
    if (input.empty())
        return false;
    RequestMetarsFor(input);
    return true;
}

void MetarsLogic::OnAllInSct() {
    m_nMode = kAllInSector;
    StartRequest();
}

void MetarsLogic::RequestMetarsFor(const std::string& list) {
    SetTypedList(list);
    StartRequest();
}

void MetarsLogic::SetTypedList(const std::string& list) {
    // substr accepts shorter texts whole. The upper-casing works in place on the kept copy.
    m_szTypedList = list.substr(0, kInputMax);
    MakeUpperCase(m_szTypedList.data());
    m_nMode = kTypedList;
}

void MetarsLogic::StartRequest() {
    // The list is emptied and earlier requests are retired before the new fetch starts, so old
    // reports never mix with new ones.
    m_outlet.ClearList();
    m_outlet.NewRequest();
    if (m_nMode == kAllInSector) {
        if (!g_bClosing.load())
            m_outlet.StartSector();
    } else if (!m_szTypedList.empty()) {
        m_outlet.StartTyped(m_szTypedList);
    }
}

// ---------------------------------------------------------------- layout

MetarsLayout MetarsLayout::For(const MetarsLayout& initial, QSize initialSize, QSize size, bool rowShown) {
    // For a window grown from 560 x 220 to 600 x 260, dw = dh = 40. The input becomes 370 wide,
    // "Get" moves to 6 + 370 + 4 = 380, "All in SCT" to 504, and the list becomes 588 x 220. Each
    // std::max stops a small window from giving a negative size.
    const int dw = size.width() - initialSize.width();
    const int dh = size.height() - initialSize.height();
    MetarsLayout now = initial;
    now.input.setWidth(std::max(0, initial.input.width() + dw));
    now.get.moveLeft(now.input.x() + now.input.width() + 4);
    now.allInSct.moveLeft(initial.allInSct.x() + dw);
    now.list.setWidth(std::max(0, initial.list.width() + dw));
    if (rowShown) {
        now.list.setHeight(std::max(0, initial.list.height() + dh));
    } else {
        // The window lost the row's height: the list keeps its bottom.
        const int row = RowHeight(initial);
        // Folded with a row of 28, the list moves up to y 6. In a window folded from 220 to 192,
        // dh = -28, so the list stays 180 high.
        now.list.moveTop(initial.list.y() - row);
        now.list.setHeight(std::max(0, initial.list.height() + dh + row));
    }
    return now;
}

// ---------------------------------------------------------------- fold

int InputRowFold::Fold(int height) {
    // Only the first fold records the full height, so a repeated fold returns the same height: 220
    // gives 192.
    if (!m_bFolded) {
        m_bFolded = true;
        m_nFullHeight = height;
    }
    return m_nFullHeight - m_nRowHeight;
}

int InputRowFold::Unfold(int height) {
    // An unfolded window keeps whatever height it has.
    if (!m_bFolded)
        return height;
    m_bFolded = false;
    return m_nFullHeight;
}

int InputRowFold::UnfoldedHeight(int height) const { return m_bFolded ? m_nFullHeight : height; }
