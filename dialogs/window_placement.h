// Placing windows from and into their saved positions (common/
// window_positions.h): the main window, the radar views and the tool
// windows all go through these.  UI thread.
#pragma once

#include "common/window_positions.h"

#include <QRect>

class QWidget;

// What a save needs to know of a window; a null window does not exist.
WindowState WindowStateOf(const QWidget* window);

// The saved rectangle as the window's geometry, and back.
QRect GeometryOf(const WindowRect& rect);
WindowRect WindowRectOf(const QRect& geometry);

// The window's rectangle moved to the centre of its screen.
QRect CentredOnScreen(const QWidget* window);
