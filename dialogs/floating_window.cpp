/*
 * A frameless tool window that chooses its own place on its first showing, writes its place back
 * after moves, and can be dragged by any free spot. setVisible runs PlaceForFirstShowing once,
 * before the base shows the window, so the saved position and the stay-on-top flag are set before
 * it is on screen. SavedTopLeft decides between the saved corner and centring, and subclasses may
 * override it. A drag uses the platform's system move when offered; otherwise m_dragOffset follows
 * the pointer through press, move and release.
 */
#include "dialogs/floating_window.h"

#include "common/settings.h"
#include "dialogs/window_placement.h"

#include <QMouseEvent>
#include <QWindow>

CFloatingWindow::CFloatingWindow(const char* caption, const char* positionPrefix)
    // The base keeps no place: this window places itself before it is shown.
    : CToolWindow(caption, nullptr), m_pszFloatingPrefix(positionPrefix) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Showing it takes the keyboard from no other window.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

std::optional<QPoint> CFloatingWindow::SavedTopLeft(const WindowRect& saved, bool complete) const {
    if (!complete)
        return std::nullopt;
    return QPoint(saved.left, saved.top);
}

void CFloatingWindow::setVisible(bool visible) {
    // Only the first showing places the window; later showings keep wherever it was moved.
    if (visible && !m_bPlaced)
        PlaceForFirstShowing();
    CToolWindow::setVisible(visible);
}

void CFloatingWindow::PlaceForFirstShowing() {
    // The flag is set first, so a failed load is not tried again at the next showing.
    m_bPlaced = true;
    WindowRect saved{kPositionNotSaved, kPositionNotSaved, kPositionNotSaved, kPositionNotSaved};
    bool complete = false;
    // Without an ini path or a prefix, nothing is loaded and the window is centred.
    if (g_szIniPath[0] && m_pszFloatingPrefix)
        complete = ::LoadWindowPosition(g_szIniPath, m_pszFloatingPrefix, &saved);
    if (const std::optional<QPoint> at = SavedTopLeft(saved, complete)) {
        // Only a window restored from a saved place is made topmost.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        move(*at);
    } else {
        move(CentredOnScreen(this).topLeft());
    }
}

void CFloatingWindow::moveEvent(QMoveEvent* event) {
    CToolWindow::moveEvent(event);
    // Each move is saved under the same conditions that allow loading.
    if (m_pszFloatingPrefix && g_szIniPath[0])
        SaveShownWindowPosition(g_szIniPath, m_pszFloatingPrefix, WindowStateOf(this));
}

// ---------------------------------------------------------------- dragging

void CFloatingWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CToolWindow::mousePressEvent(event);
        return;
    }
    // Accepted, so the press does not go on to the parent.
    event->accept();
    // The desktop's own move where it offers one; else the window follows
    // the pointer itself.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // For example, a pointer at (500,300) over a window at (400,250) keeps the offset (100,50);
    // when the pointer reaches (600,400), the window moves to (500,350).
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void CFloatingWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves the window only during its own drag while the left button is held.
    if (!m_dragOffset || !(event->buttons() & Qt::LeftButton)) {
        CToolWindow::mouseMoveEvent(event);
        return;
    }
    event->accept();
    move(event->globalPosition().toPoint() - *m_dragOffset);
}

void CFloatingWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A left release ends the window's own drag; other releases go to the base.
    if (event->button() == Qt::LeftButton && m_dragOffset) {
        m_dragOffset.reset();
        event->accept();
        return;
    }
    CToolWindow::mouseReleaseEvent(event);
}
