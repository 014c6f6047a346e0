/*
 * Routes every show, hide and visibility question to the look-up held in g_lookup, which
 * SetToolWindowLookup installs.
 */
#include "dialogs/tool_window_switch.h"

#include <QWidget>

namespace {

ToolWindowLookup g_lookup = nullptr;

}  // namespace

void SetToolWindowLookup(ToolWindowLookup lookup) { g_lookup = lookup; }

QWidget* ToolWindowWidget(ToolWindow window) {
    const int index = static_cast<int>(window);
    // Without a look-up, or for an index outside the 22 rows (a value cast from an out-of-range
    // int), null comes back and the look-up is not called.
    if (!g_lookup || index < 0 || index >= kToolWindowCount)
        return nullptr;
    return g_lookup(window);
}

bool IsToolWindowVisible(ToolWindow window) {
    QWidget* widget = ToolWindowWidget(window);
    return widget && widget->isVisible();
}

bool ShowToolWindow(ToolWindow window, bool show) {
    QWidget* widget = ToolWindowWidget(window);
    if (!widget)
        return false;
    widget->setVisible(show);
    return true;
}

bool ToggleToolWindow(ToolWindow window) {
    QWidget* widget = ToolWindowWidget(window);
    if (!widget)
        return false;
    widget->setVisible(!widget->isVisible());
    return true;
}
