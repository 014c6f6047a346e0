// The dialogs' look: their colours and brushes, the shared colour handler,
// and the one maker of the tool windows' buttons.
//
// Every window of the program but the radar views wears these colours: pale
// control text on the dialogs' background, edit controls and logs on the
// edit brush, windows and their other controls on the dark brush.
#pragma once

#include <QBrush>
#include <cstdint>

class QAbstractButton;
class QRect;
class QString;
class QWidget;

// Colours, 0x00BBGGRR.
namespace dialogcolour {
inline constexpr uint32_t kText = 0x8CA48C;        // control text
inline constexpr uint32_t kBackground = 0x253833;  // edit controls, logs, the dialogs' background
inline constexpr uint32_t kDark = 0x202020;        // windows and their other controls
inline constexpr uint32_t kGreen = 0x206020;
}  // namespace dialogcolour

// The four brushes the main dialog and the tool windows share; the main
// dialog's initialisation makes them anew (the button face follows the
// platform's palette).
extern QBrush g_brDark;        // 0x202020, windows
extern QBrush g_brButtonFace;  // the system button face colour
extern QBrush g_brEdit;        // 0x253833, edit controls and dialogs
extern QBrush g_brGreen;       // 0x206020

// The shared colour handler: the window and every control in it (those made
// later too) get the dark window, the edit brush under edit controls, lists
// and logs, and the pale text (dimmed on disabled controls); a checked box
// shows a tick in the text colour.  A control that needs a colour of its own
// sets its own style sheet.
void ApplyDialogColours(QWidget* window);

// Every control of a window is named "ctl<id>" after its control id.
QString ControlName(int id);

// Shade effects of the buttons: tool windows 7, the controls palette 8.
inline constexpr int kToolWindowShadeEffect = 7;
inline constexpr int kPaletteShadeEffect = 8;

// Makes a button of a tool window at `rect` (client coordinates of parent),
// named "ctl<id>".  Every button of every tool window is made here, so the
// buttons' kind is chosen in one place.  Enter presses no button through
// this (the window's OnOK has Enter).
QAbstractButton* MakeToolButton(QWidget* parent, int id, const QString& text, const QRect& rect,
                                int shadeEffect = kToolWindowShadeEffect);
