// Checks of what the multi-line list paints, shared by the list's own tests
// and its windows'.
#pragma once

#include "controls/multi_line_list_ctrl.h"
#include "platform/dc.h"

#include <QHeaderView>
#include <QImage>
#include <string>

namespace testsupport {

// The first pixel in the last two pixel columns of cell (row, column) of
// `list` (as `viewport` shows it) that is not the row's `background`
// (0x00BBGGRR), described; empty when the cell's end is clear.
inline std::string InkAtColumnEnd(const QImage& viewport, const CMultiLineListCtrl& list, int row, int column,
                                  uint32_t background) {
    const QRect r = list.RowRect(row);
    const int right = r.left() + list.Header()->sectionPosition(column) + list.Header()->sectionSize(column) - 1;
    for (int x = right - 1; x <= right; ++x)
        for (int y = r.top(); y < r.bottom(); ++y)
            if (platform::FromQColor(QColor(viewport.pixel(x, y))) != background)
                return "row " + std::to_string(row) + " column " + std::to_string(column) + " at " +
                       std::to_string(x - right) + ", " + std::to_string(y - r.top());
    return {};
}

}  // namespace testsupport
