// CFloatingWindow: a caption-less tool window that floats over the others
// (the controls palette, the clock).
//
// - No caption: a press on any free spot of the window (the window itself,
//   or a control that leaves the mouse alone) drags it.
// - Showing it activates it not: the keyboard stays where it was.
// - Its place: on the first showing the four "WINDOWS" keys of its prefix
//   are read; where SavedTopLeft accepts them the window goes to the saved
//   left and top, keeps its own size and stays above all other windows;
//   otherwise it is centred.  Every move while it is shown and not
//   minimised writes its rectangle back.
// UI thread only.
#pragma once

#include "common/window_positions.h"
#include "dialogs/tool_window.h"

#include <QPoint>
#include <optional>

class CFloatingWindow : public CToolWindow {
    Q_OBJECT

public:
    CFloatingWindow(const char* caption, const char* positionPrefix);

    // Placed above all other windows (from its saved place).
    bool IsTopmost() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    void setVisible(bool visible) override;

protected:
    // Where the saved keys put the window's top-left corner; nothing: the
    // window is centred.  `complete`: none of the four values is 10000.  The
    // default takes the saved left and top of a complete rectangle.
    virtual std::optional<QPoint> SavedTopLeft(const WindowRect& saved, bool complete) const;

    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The first showing's place, taken before the window is on the screen
    // (a window is made topmost before it is mapped).
    void PlaceForFirstShowing();

    const char* m_pszFloatingPrefix;
    bool m_bPlaced = false;
    // A drag the window moves itself (the desktop offered no move of its
    // own): the pointer's offset from the window's corner.
    std::optional<QPoint> m_dragOffset;
};
