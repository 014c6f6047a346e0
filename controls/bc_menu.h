// BCMenu: a menu whose items draw themselves.
//
// A BCMenu is a QMenu built from one of the program's menu templates
// (controls/menu_templates.h).  It is the drop-down menu of a button
// (CButtonST::SetMenu: the controls palette's Setup menu); the windows'
// context menus are ordinary menus (controls/context_menu.h).  Every item
// carries a BCMenuData record; item k of the menu is record k (a change made to the QMenu directly is
// taken into the records at once, SyncWithMenu).  The items of popups are
// owner-drawn: measured and painted by MeasureItem and DrawItem through
// the menu's own style, in one of two looks:
// - classic: the menu colour, the selection filled in the highlight colour,
//   greyed texts embossed, separators an etched line across the middle;
// - flat: white items beside a light image column, the selection a pale
//   highlight framed in the highlight colour, greyed texts light grey,
//   separators an etched line from 7 pixels right of the column.
// The look is program-wide (s_drawModeOther): classic until a button with a
// drop-down menu switches it to flat (CButtonST::SetMenu).  The items of
// the top level of a template (the popups' titles) are plain items.
//
// Typing a letter while a menu is open executes the first item whose text
// holds the letter after an ampersand (FindMenuChar), whatever its case.
//
// Everything here runs on the UI thread.  The menus' image lists (item
// images, check images) are not part of this program: no menu has images.
#pragma once

#include "controls/menu_templates.h"

#include <QFont>
#include <QMenu>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

// One item of a BCMenu.
struct BCMenuData {
    QString text;
    unsigned flags = 0;       // kMf... flags
    unsigned id = 0;          // the command; 0 for a separator or a popup
    QMenu* popup = nullptr;   // the submenu of a popup item
    bool synced = false;      // SyncWithMenu's mark
};

// Item states for DrawItem.
inline constexpr unsigned kOdsSelected = 0x1;
inline constexpr unsigned kOdsGrayed = 0x2;
inline constexpr unsigned kOdsChecked = 0x8;

// What DrawItem paints: one item in its rectangle and state.
struct MenuItemDraw {
    QRect rcItem;
    unsigned itemState = 0;
    const BCMenuData* data = nullptr;
    bool radioCheck = false;  // the check mark is a dot, not a tick
};

// FindMenuChar's answer: execute the item at that position.
inline constexpr unsigned kMncExecute = 2;
inline constexpr uint32_t MakeMenuCharResult(unsigned position, unsigned action) {
    return (static_cast<uint32_t>(action) << 16) | (position & 0xFFFF);
}

// Each of red, green and blue moved towards white: c + (255 - c) x factor,
// the fraction dropped.
uint32_t LightenColor(uint32_t colour, double factor);

// The accelerator column: every text that holds a tab gets blanks before
// its tab until the part before it is as wide as the widest part before a
// tab (or whole text) of the list plus one blank.  Stops padding a text as
// soon as a blank widens it no further.
void AlignAcceleratorTexts(std::vector<QString>& texts, const std::function<int(const QString&)>& width);

class BCMenu : public QMenu {
    Q_OBJECT

public:
    explicit BCMenu(QWidget* parent = nullptr);
    ~BCMenu() override;

    // Builds the menu from template `id`, dropping what it held before.
    // False (and the menu left as it was) when there is no such template.
    bool LoadMenu(unsigned id);
    // Removes every item and deletes the popups this menu made or was given.
    void DestroyMenu();

    // Appends one item drawn by this menu: a separator when id is 0 and there
    // is no popup, else a command, or a popup item opening `popup`, which
    // this menu then owns.  Flags kMfGrayed / kMfDisabled grey the item,
    // kMfChecked checks it.  Returns its action.
    QAction* AppendOwnerDrawItem(const QString& text, unsigned flags, unsigned id, BCMenu* popup = nullptr);

    // The popup opened by the item at `position`; null when it opens none.
    BCMenu* GetSubMenu(int position) const;
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    const BCMenuData* Item(int position) const;

    // The answer to a typed character ch while `menu` is open: executes the
    // first item whose lower-cased text holds "&" and the lower-cased
    // character (MakeMenuCharResult(position, kMncExecute)), or 0 when none
    // does, when the menu is no BCMenu or flags lack kMfPopup.
    static uint32_t FindMenuChar(unsigned ch, unsigned flags, QMenu* menu);

    // Brings the records in step with the menu's items: an item keeps the
    // first unused record of its popup, its command or (separators) any
    // separator record; an item without one gets a new record; records left
    // over go.
    void SyncWithMenu();
    // Aligns the texts after tabs (AlignAcceleratorTexts) in the menu font.
    void AlignAccelerators();

    // The size of an item in the current look.
    QSize MeasureItem(const BCMenuData& item) const;
    // Paints one item in the current look.
    void DrawItem(QPainter& p, const MenuItemDraw& item) const;

    // The record of the item the menu last prepared for measuring or
    // drawing (what its style works on); null when that item is not
    // owner-drawn.
    const BCMenuData* StyledItem() const;

    // The program-wide look: 1 flat, anything else classic.
    static int s_drawModeOther;
    static bool IsFlatStyle() { return s_drawModeOther == 1; }

    // The image column's size.
    int m_iconWidth = 16;
    int m_iconHeight = 15;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void actionEvent(QActionEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Top-level popup items are plain items.
    void MakeTopLevelPlain();
    void DrawItemClassic(QPainter& p, const MenuItemDraw& item) const;
    void DrawItemFlat(QPainter& p, const MenuItemDraw& item) const;
    // The item's text, split at a tab into a left and a right-aligned part.
    void DrawItemText(QPainter& p, const QRect& rect, const QString& text, uint32_t colour) const;

    std::vector<std::unique_ptr<BCMenuData>> m_items;
    std::vector<BCMenu*> m_subMenus;  // owned
    QFont m_font;
    bool m_loadedFromResource = false;
    bool m_updating = false;  // our own changes to the items: no SyncWithMenu
    mutable const QAction* m_styledAction = nullptr;
};
