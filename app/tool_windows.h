// The tool windows of the main dialog: one pointer global per window, and
// the table that says in which order they are made, shown and destroyed.
//
// Every tool window is made hidden by the main dialog's initialisation
// (CreateToolWindows) and lives until the last shut-down step
// (DestroyToolWindows).  A window's pointer is null while the window does
// not exist; everything that shows, hides or asks about a window through the
// functions of dialogs/tool_window_switch.h does nothing (or answers "not
// visible") for a null one.
//
// The table in tool_windows.cpp has one row per window, in creation order.
// A row's functions are null until its window class is part of the program;
// the author of a window class fills in its row (allocate, create, widget,
// destroy), and from then on the window is made at start, the keys and
// buttons show and hide it, and the shut-down destroys it.
#pragma once

// ToolWindow, ToolWindowWidget, IsToolWindowVisible, ToggleToolWindow and
// ShowToolWindow, which find their windows through this table.
#include "dialogs/tool_window_switch.h"

class QWidget;

class CSecondViewDlg;
class CSetupGraphics;
class CSetupBehaviour;
class CDescentViewDlg;
class CPopupListDlg;
class CMetarDlg;
class CMetarsDlg;
class CHelpDlg;
class CNetworkSetup;
class CSearchDlg;
class CFineTuningsDlg;
class CFlightPlanDlg;
class CControlsDlg;
class CPilotsDlg;
class CAtcDlg;
class CFlightStripDlg;
class CMainSetupDlg;
class CTransmissionDlg;
class CAtisWeatherDlg;
class CClockDlg;

// The 22 tool windows, in creation order.
extern CSecondViewDlg* g_pdlgMainView;       // main radar view (view 0)
extern CSecondViewDlg* g_pdlgSecondView;     // second radar view (view 1)
extern CSetupGraphics* g_pdlgSetupGraphics;
extern CSetupBehaviour* g_pdlgSetupBehaviour;
extern CDescentViewDlg* g_pdlgDescentView1;
extern CDescentViewDlg* g_pdlgDescentView2;
extern CPopupListDlg* g_pdlgPopupList;
extern CMetarDlg* g_pdlgMetar;               // METAR strip
extern CMetarsDlg* g_pdlgMetars;
extern CHelpDlg* g_pdlgHelp;
extern CNetworkSetup* g_pdlgNetworkSetup;
extern CSearchDlg* g_pdlgSearch;
extern CFineTuningsDlg* g_pdlgFineTunings;   // sector elements
extern CFlightPlanDlg* g_pdlgFlightPlan;
extern CControlsDlg* g_pdlgControls;         // controls palette
extern CPilotsDlg* g_pdlgPilots;
extern CAtcDlg* g_pdlgAtc;                   // controllers
extern CFlightStripDlg* g_pdlgFlightStrip;
extern CMainSetupDlg* g_pdlgMainSetup;
extern CTransmissionDlg* g_pdlgTransmission; // messaging
extern CAtisWeatherDlg* g_pdlgAtisWeather;
extern CClockDlg* g_pdlgClock;

// A second name for the messaging window; set just before the ATIS window
// is created.
extern CTransmissionDlg* g_pdlgMessages;

// One row of the creation table.
struct ToolWindowRow {
    ToolWindow window;
    const char* resourceName;    // named in the error boxes, e.g. "IDD_MAIN_VIEW_DLG"
    const char* allocateError;   // ":1.0" (":1.1" for the second descent view)
    const char* createError;     // ":2.0" (":2.1" for the second descent view)
    // Allocates and constructs the window object into its pointer global;
    // false when that failed.
    bool (*allocate)();
    // Creates the object's window, hidden, owned by `parent`; false when
    // that failed.
    bool (*create)(QWidget* parent);
    // The window as a widget, null while there is none.
    QWidget* (*widget)();
    // Destroys and deletes the window; its pointer global becomes null.
    void (*destroy)();
};

// The 22 rows, in creation order.
const ToolWindowRow* ToolWindowTable();

// Phase 1 allocates every window of the rows in order, then phase 2 creates
// them in the same order; just before the ATIS window is created,
// g_pdlgMessages := g_pdlgTransmission.  The first failure shows a box
// titled "Error" with the row's resource name and error suffix and ends the
// run at once with false; the windows made so far stay.  True when every
// row's window was made (rows without functions are skipped).
bool CreateToolWindowsFrom(const ToolWindowRow* rows, int count, QWidget* parent);
// The program's table; once every window is made, the windows are joined to
// each other (the pilots list to the flight-plan window, the messaging
// window to the METAR windows and the palette, ...).
bool CreateToolWindows(QWidget* parent);

// Destroys every existing window in creation order and clears the pointers
// (g_pdlgMessages too).
void DestroyToolWindows();

// Binds descent view 1 to the main radar or descent view 2 to the second
// radar (F7, the controls palette); nothing when the view does not exist.
void BindDescentView(int number);
// Binds the sector-element window to the second radar or the main radar
// (F5, the graphics setup; Ctrl held: the second); nothing when the window
// does not exist.
void BindFineTunings(bool secondRadar);
// A pilot has gone: both descent views take his plot away at once, each
// only while its plot of that way is still his.  A null callsign: every
// plot of both views.
void ErasePilotFromDescentViews(int way, const char* callsign);
