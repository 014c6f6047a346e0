// The windows' context menus (the radar views', the descent views' and the
// pilots list's): ordinary menus of the platform, built from a menu template
// (controls/menu_templates.h).  The menu shown is the template's first
// popup, with its texts, separators, greyed and checked items; each command
// item carries its command id as the action's data.  Typed letters follow
// the platform's rule: a letter that only one item has after its ampersand
// chooses that item; a letter that several items share moves the
// highlight from one of them to the next, and Enter chooses.
//
// UI thread only.
#pragma once

#include <QPoint>
#include <memory>

class QAction;
class QMenu;
class QWidget;

// The first popup of template `id` as a menu of its own (a popup item within
// it opens a submenu that the menu owns); null when there is no such
// template or it holds no popup.
std::unique_ptr<QMenu> LoadContextMenu(unsigned id);

// The item of `menu` (not of its submenus) that carries command `id`; null
// when none does.
QAction* FindMenuCommand(const QMenu& menu, unsigned id);

// Shows `menu` for `window` at a screen point, or, for (-1, -1) (the menu
// key), just inside the window's client area (its top-left + (5, 5)), and
// waits for the choice.  The chosen item's command; 0 for none.
unsigned TrackContextMenu(QMenu& menu, QWidget* window, QPoint screenPoint);
