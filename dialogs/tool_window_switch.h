// Showing and hiding the tool windows by name, for every window and key
// that opens another window (the main setup's buttons, the controls
// palette, the program's keys).
//
// The windows themselves are made and kept by the program's tool-window
// table (app/tool_windows.h), which installs its look-up here; until it
// does, and for a window that does not exist, every function below does
// nothing (or answers "not visible").  UI thread.
#pragma once

class QWidget;

// The 22 tool windows, in creation order.
enum class ToolWindow {
    MainView,
    SecondView,
    SetupGraphics,
    SetupBehaviour,
    DescentView1,
    DescentView2,
    PopupList,
    Metar,
    Metars,
    Help,
    NetworkSetup,
    Search,
    FineTunings,
    FlightPlan,
    Controls,
    Pilots,
    Atc,
    FlightStrip,
    MainSetup,
    Transmission,
    AtisWeather,
    Clock,
};
inline constexpr int kToolWindowCount = 22;

// The window of a row, null while there is none.
using ToolWindowLookup = QWidget* (*)(ToolWindow window);
void SetToolWindowLookup(ToolWindowLookup lookup);

// The window as a widget; null when it does not exist.
QWidget* ToolWindowWidget(ToolWindow window);
bool IsToolWindowVisible(ToolWindow window);
// Shows the window when hidden, hides it when shown (no activation change
// beyond the platform's own).  False when the window does not exist.
bool ToggleToolWindow(ToolWindow window);
// Shows or hides it; false when it does not exist.
bool ShowToolWindow(ToolWindow window, bool show);
