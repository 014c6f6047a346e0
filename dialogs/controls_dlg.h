// CControlsDlg: the controls palette, a small caption-less window of
// shaded buttons with which the controller shows and hides the other tool
// windows ("Pilots", "ATC's", "Strips", "Radar 2", "Msg", "Metars",
// "Clock") and opens the settings windows from the "Setup" button's menu
// (menu 108).  A click on "Remote Control" (after a sector load, the own
// callsign) puts the main window into its compact strip and back; Escape
// does what Escape in the main window does.  While a message waits unread
// in the messaging window, "Msg" blinks white and black (BlinkMsgIndicator,
// once a second from the main timer); showing the messaging window puts it
// back to black.
//
// Made hidden by the tool-window table and shown at start with the radar
// views; dragged by any free spot.  Its place: "RemoteCtrlDlgPosition", on
// the screen and above the other windows, or centred (PaletteTopLeft).
// The rules are dialogs/controls_palette.h.  UI thread.
#pragma once

#include "dialogs/controls_palette.h"
#include "dialogs/floating_window.h"

class CShadeButtonST;
class QLabel;

class CControlsDlg : public CFloatingWindow {
    Q_OBJECT

public:
    explicit CControlsDlg(PaletteHost& host);

    // The "Msg" button's text white (phase not 0) or black, with the focus
    // or without; repainted.
    void BlinkMsgIndicator(int phase);
    // "Remote Control" becomes the own position's text ("%s_%s").
    void SetPositionText(const char* text);

    ControlsPalette& Logic() { return m_logic; }
    CShadeButtonST* Button(int id) const;
    QLabel* RemoteControlLabel() const { return m_remote; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override { m_logic.OnCancel(); }
    std::optional<QPoint> SavedTopLeft(const WindowRect& saved, bool complete) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ControlsPalette m_logic;
    QLabel* m_remote = nullptr;
};
