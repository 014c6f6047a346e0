// CButtonST: a push button that paints itself in parts (background, border,
// caption, focus rectangle) with a flat look that lights up under the
// pointer, six state colours (button_logic.h), an optional check-box
// behaviour and an optional drop-down BCMenu.
//
// - Hover: the first pointer move over the button starts it (a raised
//   frame in the flat look); leaving, losing the focus, deactivation and
//   disabling end it.
// - A double click counts as two clicks.
// - A check-box button (SetCheckBox) toggles on each click and shows
//   pressed while checked.
// - A button with a menu (SetMenu) opens the menu's first popup below its
//   bottom-left corner when clicked and shows pressed while it is open; the
//   chosen item's command is posted to the menu's target.  The click itself
//   still reaches the window's own handlers (clicked()) after the button's.
// - Disabling the button moves the focus to the next control of its window
//   that takes the Tab key (or to the window).
//
// The button's own handling of a click runs before any slot a window
// connects to clicked().  UI thread only.
#pragma once

#include "controls/button_logic.h"

#include <QPushButton>
#include <QRect>
#include <functional>
#include <memory>

class BCMenu;

class CButtonST : public QPushButton {
    Q_OBJECT

public:
    explicit CButtonST(const QString& text = QString(), QWidget* parent = nullptr);
    ~CButtonST() override;

    ButtonLogic& Logic() { return m_logic; }
    const ButtonLogic& Logic() const { return m_logic; }

    // One of the six colours (kColour...); repaints when asked to.
    void SetColour(int index, uint32_t colour, bool repaint = true);
    uint32_t Colour(int index) const;

    // Makes the button a check-box button (or a push button again).
    void SetCheckBox(bool checkBox);
    // See ButtonLogic::SetCheck.
    void SetCheck(int state);
    int GetCheck() const { return m_logic.GetCheck(); }

    // Gives the button drop-down menu `menuId`, drawn in the flat look (the
    // program's menus all take it from then on); target gets the command
    // of a chosen item, posted.  A menu it had before goes.  Returns 0, or 1
    // when there is no such menu (the button then has none).
    int SetMenu(unsigned menuId, std::function<void(unsigned id)> target);
    BCMenu* Menu() const { return m_menu.get(); }

protected:
    // The parts of a paint, in this order; rect may be narrowed for the
    // parts after it.  The state of the paint is Logic().paint.
    virtual void DrawBackground(QPainter& p, QRect& rect);
    virtual void DrawBorder(QPainter& p, QRect& rect);
    virtual void DrawCaption(QPainter& p, const QString& text, QRect caption);

    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void nextCheckState() override;

private:
    void OnClicked();
    void ShowMenu();
    void EndHover();
    void FocusNextControl();

    ButtonLogic m_logic;
    std::unique_ptr<BCMenu> m_menu;
    std::function<void(unsigned)> m_menuTarget;
};
