// Rules of the tool windows that need no widget.
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

// Which of a window's sizes the user may change with the mouse.  The left
// and top edges never size a window: a drag of one of them (that edge moved,
// the opposite one stayed) leaves the window at its initial size where it
// now starts.
enum class SizeRule {
    Fixed,   // neither
    Height,  // only the bottom edge
    Width,   // only the right edge
    Both,    // the right and bottom edges and their corner
};

// After the platform resized a window from `last` to `now`: the rectangle
// it must take instead, or nothing when the change stands.
std::optional<QRect> UndoTopOrLeftDrag(const QRect& last, const QRect& now, const QSize& initial);
