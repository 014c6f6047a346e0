// CToolWindow: what every tool window of the program is built on.
//
// A tool window is a modeless dialog made hidden by the main dialog (its row
// in app/tool_windows.cpp) and shown and hidden by the user: by keys, by the
// controls palette, by other windows.  The base gives each one:
// - the dialogs' colours (dialogs/dialog_style.h) on the window and on every
//   control made in it;
// - Cancel, Escape and the close box hide the window (OnCancel); Enter runs
//   OnOK, also where a control would otherwise keep the key for itself: the
//   keys an edit box forwards (CxtendEdit) arrive in OnCommand, whose default
//   maps Enter to OnOK, Escape to OnCancel and Tab to the next control;
// - its place: with a position prefix, the saved rectangle ("WINDOWS"
//   <prefix>Left/Top/Right/Bottom, common/window_positions.h) is applied on
//   the first showing, or the window is centred when one of the four values
//   is 10000; every move and size change while visible and not minimised is
//   written back; after the first showing, showing the window again never
//   moves it (with a place kept or not);
// - a size rule (which edges size it, and its minimum) and a layout helper
//   that grows one control with the window's height and moves others down;
// - a handle for window messages posted to it from other threads
//   (OnWindowMessage);
// - every button through MakeButton, the one maker of tool-window buttons.
//
// A derived window makes its controls in OnInitDialog, and keeps its rules
// (commands, checks, texts) in a class of its own that needs no widget; the
// window forwards to it.  UI thread only.
#pragma once

#include "dialogs/window_rules.h"
#include "platform/message.h"
#include "platform/window_message.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <initializer_list>
#include <map>
#include <vector>

class QAbstractButton;

class CToolWindow : public QDialog {
    Q_OBJECT

public:
    // caption: the window's title; positionPrefix: the "WINDOWS" key prefix,
    // or null for a window whose place is not kept.
    CToolWindow(const char* caption, const char* positionPrefix);
    ~CToolWindow() override;

    // Makes the window, hidden, owned by parent (it stays a window of its
    // own): colours, handle, OnInitDialog, then the initial layout and the
    // size rule.  False when OnInitDialog failed.
    bool Create(QWidget* parent);

    platform::WindowHandle Handle() const { return m_hWnd; }
    bool ShownOnce() const { return m_bShownOnce; }
    const char* PositionPrefix() const { return m_pszPositionPrefix; }

    // A control by its id (every control is named "ctl<id>"); null when none.
    QWidget* Control(int id) const;

    // The saved place (or centred); false when the window was centred.
    bool LoadWindowPosition();
    // Writes the rectangle unless the window is hidden or minimised, has no
    // prefix, or no configuration file is known.  True when written.
    bool SaveWindowPosition();

protected:
    // Makes the controls and sets the initial size; false: the window could
    // not be made.
    virtual bool OnInitDialog() { return true; }
    // Enter.
    virtual void OnOK() {}
    // Cancel, Escape and the close box: the window hides.
    virtual void OnCancel() { hide(); }
    // The window was shown (true) or hidden (false) by the program or the
    // user; not called for minimising and restoring.
    virtual void OnShowWindow(bool shown) {}
    // A key forwarded by an edit box (kForwardedKeyBase + key code) with the
    // modifiers held when it went down; true when handled.  The default:
    // Enter OnOK, Escape OnCancel, Tab the next control.
    virtual bool OnCommand(int command, int controlId, Qt::KeyboardModifiers modifiers);
    // A window message posted to Handle(); true when handled.
    virtual bool OnWindowMessage(const platform::Message& message) { return false; }
    // The window's size changed while it is visible.
    virtual void LayoutControls() {}

    // The rectangle the window's saved place records; the window's own
    // unless it is for the moment smaller than it means to be.
    virtual QRect SavedGeometry() const { return geometry(); }

    // A button of this window (MakeToolButton of dialogs/dialog_style.h).
    QAbstractButton* MakeButton(int id, const char* text, const QRect& rect);
    // A tooltip on one of the window's controls, shown only while tooltips
    // are switched on (g_bShowToolTips).
    void AddToolTip(QWidget* control, const char* text);

    // Which edges size the window and its smallest size; taken into account
    // from Create on (the size then is the initial size).
    void SetSizeRule(SizeRule rule, QSize minimum);
    // The rectangles the window and its controls had when made.
    QRect InitialRect() const { return m_rcInitial; }
    QRect InitialRect(const QWidget* control) const;
    // Layout by height: `grows` takes the window's height change, the
    // controls of `moveDown` move down by it; widths stay.
    void StretchToHeight(QWidget* grows, std::initializer_list<QWidget*> moveDown);
    // The same with every other control of the window moving down.
    void StretchToHeight(QWidget* grows);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override { OnCancel(); }
    void accept() override { OnOK(); }

private:
    void RecordInitialLayout();
    void StretchControls(QWidget* grows, const std::vector<QWidget*>& moveDown);
    void ApplySizeRule();
    void PlaceWindow(const QRect& rect);

    const char* m_pszPositionPrefix;
    platform::WindowHandle m_hWnd = 0;
    bool m_bShownOnce = false;
    // Our own placements are no moves of the user's.
    int m_nPlacing = 0;
    SizeRule m_sizeRule = SizeRule::Both;
    QSize m_minimum;
    QRect m_rcInitial;
    QRect m_rcLast;  // after the last size change, to tell which edge moved
    std::map<const QWidget*, QRect> m_initialRects;
};
