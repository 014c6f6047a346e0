// State the radar views share with the rest of the program, and what they
// ask of windows that belong to the window layer.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class CMainGraph;

// 1 while a sector file is in memory; 0 from the start of every load.
extern std::atomic<int> g_bSectorLoaded;
// Directory and name of the main view's sector file.
extern char g_szSectorFullPath[260];
// Leg labels instead of names on SID and STAR segments; every load clears it.
extern std::atomic<int> g_bSidStarLegLabels;

// The message box a load ends with when the main setup's frequency reads 0.
inline constexpr char kTuneFrequencyText[] = "Please tune your frequency before continuing";

// The file dialog of "Load Sector File" (run by the window that asks for
// it, owned by the view window, for existing files only, without changing
// the current directory; initial directory g_szSectorPath when set, else
// the program directory): its filter text and patterns.
inline constexpr char kSectorFileFilterText[] = "Sector Files ( *.SCT & *.SCT2 )";
inline constexpr char kSectorFileFilterPatterns[] = "*.SCT *.SCT2 *.sct *.sct2";

// ---- Own-position texts (added with the [INFO] parser) ---------------------
// The window texts a sector's [INFO] section sets: the nine tool-window
// titles "%s_%s - ..." of the main view's load, the controls palette's
// position text "%s_%s", and the second view's own title "Quillantero second
// view : %s_%s" of the second view's load.
enum class OwnPositionText {
    ControllersTitle,
    AtisWeatherTitle,
    DescentView1Title,
    DescentView2Title,
    FlightStripsTitle,
    PilotsTitle,
    MainViewTitle,
    SecondViewTitle,
    MessagingTitle,
    ControlsPosition,
};
// ---- end of the own-position texts ------------------------------------------

// What a radar view asks of the window layer.  Every hook is optional and
// is called on the thread that runs the load or the frame (the radar's own
// thread, or the UI thread for a load the user started there), while that
// view's lock is held: a hook must hand its work over to the UI thread and
// never wait for it.
struct RadarUiHooks {
    // The main setup window shows the loaded file's name (upper case).
    std::function<void(const char* name)> showSectorName;
    // The main window leaves its compact mode, if it is in it, so the log is
    // seen.
    std::function<void()> restoreFromCompactMode;
    // The main setup window refreshes its controls from the [INFO] values.
    std::function<void()> refreshMainSetup;
    // The tables of this radar were parsed (a load's first frame): the
    // sector-element window attached to it fills its list again when it is
    // visible.
    std::function<void(CMainGraph* radar)> refillFineTunings;
    // When the main setup's frequency field reads 0, the message box
    // kTuneFrequencyText.
    std::function<void()> promptFrequencyIfUntuned;
    // When the METARs window is visible in its all-airports-of-the-sector
    // mode, its request starts again for the new airports.
    std::function<void()> restartSectorMetars;
    // A METAR batch for these airports (a copy of the sector's identifiers,
    // in table order), its reports going to the METARs window.
    std::function<void(std::vector<std::string> idents)> startSectorMetars;

    // ---- [INFO] of a sector file (added with the [INFO] parser) -------------
    // A window takes its own-position text; a window that does not exist is
    // skipped.
    std::function<void(OwnPositionText which, const char* text)> setOwnPositionText;
    // The main window's CONNECT tooltip follows g_szPositionIcao.
    std::function<void()> updateConnectTooltip;
    // The main setup shows the sector's default airport as its weather
    // station and marks it valid (the main view's load).
    std::function<void(const char* station)> setWeatherStation;
    // The sector names no default airport: the main setup's weather-station
    // field shows "?" (the main view's load).
    std::function<void()> resetWeatherStation;
    // ---- end of the [INFO] hooks --------------------------------------------
};
RadarUiHooks& RadarUi();
