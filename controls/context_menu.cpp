/*
 * Turns a flat menu template into a QMenu tree and shows it. In the template, each popup item is
 * followed by its children, and kMfEnd on an item closes its level. BuildLevel therefore recurses
 * for each popup and returns the position where the parent level goes on. LoadContextMenu skips
 * the leading popup and builds its children. FindMenuCommand and TrackContextMenu find and return
 * the command ids that are stored as action data.
 */
#include "controls/context_menu.h"

#include "controls/menu_templates.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <span>

namespace {

void ApplyState(QAction* action, unsigned flags) {
    // Only a checked item is made checkable; an unchecked item gets no check box.
    action->setEnabled(!(flags & (kMfGrayed | kMfDisabled)));
    if (flags & kMfChecked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
}

// Adds the items of one level of the template, from `position` on, to
// `menu`; a popup item's level goes into a submenu.  Returns the position
// after the level's last item (the one marked kMfEnd).
size_t BuildLevel(std::span<const MenuTemplateItem> items, size_t position, QMenu& menu) {
    while (position < items.size()) {
        // The post-increment moves past the popup, so its children start at the next item. For
        // example, for [popup, A, popup B, B1 end, C end], B's level returns 4 and C ends the top
        // level at 5.
        const MenuTemplateItem& item = items[position++];
        const QString text = QString::fromUtf8(item.text);
        if (item.flags & kMfPopup) {
            QMenu* submenu = menu.addMenu(text);
            ApplyState(submenu->menuAction(), item.flags);
            position = BuildLevel(items, position, *submenu);
        } else if (item.id == 0) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(text);
            action->setData(item.id);
            ApplyState(action, item.flags);
        }
        if (item.flags & kMfEnd)
            break;
    }
    return position;
}

}  // namespace

std::unique_ptr<QMenu> LoadContextMenu(unsigned id) {
    const std::span<const MenuTemplateItem> items = FindMenuTemplate(id);
    if (items.empty() || !(items.front().flags & kMfPopup))
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    // The returned position is not needed, because only the first popup's level is shown.
    BuildLevel(items, 1, *menu);
    return menu;
}

QAction* FindMenuCommand(const QMenu& menu, unsigned id) {
    // Submenu actions are skipped, so only commands on this level are found.
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && !action->menu() && action->data().toUInt() == id)
            return action;
    return nullptr;
}

unsigned TrackContextMenu(QMenu& menu, QWidget* window, QPoint screenPoint) {
    if (!window)
        return 0;
    if (screenPoint == QPoint(-1, -1))
        screenPoint = window->mapToGlobal(window->rect().topLeft() + QPoint(5, 5));
    QAction* chosen = menu.exec(screenPoint);
    // A dismissed menu gives 0, so a command id of 0 cannot be told apart from no choice.
    return chosen ? chosen->data().toUInt() : 0;
}
