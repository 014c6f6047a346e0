/*
 * Detects a resize made by dragging the top or left edge, and restores the initial size at the new
 * top-left.
 */
#include "dialogs/window_rules.h"

std::optional<QRect> UndoTopOrLeftDrag(const QRect& last, const QRect& now, const QSize& initial) {
    // Example: last (0,0,200×100), now top 10 with the same bottom, gives (0,10) with the initial
    // size.
    const bool topDragged = now.top() != last.top() && now.bottom() == last.bottom();
    const bool leftDragged = now.left() != last.left() && now.right() == last.right();
    if (!topDragged && !leftDragged)
        return std::nullopt;
    return QRect(now.topLeft(), initial);
}
