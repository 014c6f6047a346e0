// The program's 22 tool windows by name, in creation order.  The table
// that makes them is app/tool_windows.h; the windows of this folder name
// the others through these (the controls palette's buttons).
#pragma once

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
