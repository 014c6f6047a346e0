/*
 * Converts between Qt geometry and the saved WindowRect, records a window's state for saving, and
 * centres a window on its screen.
 */
#include "dialogs/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

WindowState WindowStateOf(const QWidget* window) {
    WindowState state;
    if (!window)
        return state;
    state.exists = true;
    state.visible = window->isVisible();
    state.minimised = window->isMinimized();
    state.rect = WindowRectOf(window->geometry());
    return state;
}

QRect GeometryOf(const WindowRect& rect) {
    // WindowRect's right and bottom are left+width and top+height. Example: {10,20,110,70} gives a
    // 100×50 QRect at (10,20), and WindowRectOf maps it back unchanged.
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

WindowRect WindowRectOf(const QRect& g) { return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}; }

QRect CentredOnScreen(const QWidget* window) {
    QRect centred = window->geometry();
    // Falls back to the primary screen; with no screen, the geometry comes back unmoved.
    if (QScreen* where = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        centred.moveCenter(where->availableGeometry().center());
    return centred;
}
