// Window positions in the configuration file's "WINDOWS" section: four
// integer keys per window, the prefix followed by "Left", "Top", "Right" and
// "Bottom" (the window's rectangle in screen coordinates).  The main window,
// the radar views and every tool window keep their places through these.
//
// Every function takes the configuration file's path; any thread may call
// them (the file functions serialise their writes).
#pragma once

// A window rectangle in screen coordinates (right and bottom excluded).
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What the caller knows of a window when a position is to be saved.
struct WindowState {
    bool exists = false;
    bool visible = false;
    bool minimised = false;
    WindowRect rect;
};

// A stored value of 10000 (also the reader's default) means "not saved".
inline constexpr int kPositionNotSaved = 10000;

// Key prefixes: the prefix followed by "Left", "Top", "Right", "Bottom".
inline constexpr const char kMainWindowPrefix[] = "MainWindow";
inline constexpr const char kMainViewPrefix[] = "MainViewPosition";
inline constexpr const char kSecondViewPrefix[] = "SecondViewPosition";
inline constexpr const char kMainSetupPrefix[] = "MainSetupDlgPosition";
inline constexpr const char kMetarsPrefix[] = "MetarsDlgPosition";
inline constexpr const char kPilotsPrefix[] = "PilotsDlgPosition";
inline constexpr const char kAtcPrefix[] = "AtcDlgPosition";
inline constexpr const char kClockPrefix[] = "ClockDlgPosition";
inline constexpr const char kRemoteCtrlPrefix[] = "RemoteCtrlDlgPosition";
inline constexpr const char kDescent1Prefix[] = "DescentDlg1Position";
inline constexpr const char kDescent2Prefix[] = "DescentDlg2Position";
inline constexpr const char kStripPrefix[] = "StripDlgPosition";
inline constexpr const char kTransmissionPrefix[] = "TransmissionDlgPosition";

// Reads the four keys of `prefix` into `rect`.  True when the position is to
// be applied: none of the four values is 10000.  False: the window is to be
// centred (`rect` still holds what was read).
bool LoadWindowPosition(const char* iniPath, const char* prefix, WindowRect* rect);

// Writes the four keys of `prefix` ("%d") in one replacement of the file;
// false (the file unchanged) when the write failed.
bool SaveWindowPosition(const char* iniPath, const char* prefix, const WindowRect& rect);

// The save rule of the main window and the tool windows on a move or a
// layout: the rectangle is written only while the window exists, is visible
// and is not minimised.  Returns true when it was written.
bool SaveShownWindowPosition(const char* iniPath, const char* prefix, const WindowState& window);

// The shut-down save of the two radar views: nothing unless the main view
// exists, is visible and is not minimised; then the main view's rectangle
// and, when the second view exists (visible or hidden) and is not minimised,
// the second view's.  A minimised window's rectangle is no placement and is
// never written.  Returns true when the main view's rectangle was written.
bool SaveViewPositions(const char* iniPath, const WindowState& mainView, const WindowState& secondView);
