// The main setup's rules without widgets: what its controls show, how the
// frequency, the transition altitude and the weather station are read from
// them, the frequency entry's checks, the observer mode, the callsign of a
// sector file that names no facility, and the saving of the settings.
//
// The window (CMainSetupDlg) hands over what its controls hold as texts and
// carries out the actions these functions return.  The settings globals are
// written here, under RadarSettingsLock where the radars read them.  UI
// thread.
#pragma once

#include <string>

// What FillControls shows, one text per control.
struct MainSetupTexts {
    std::string sectorName;  // 1028
    std::string callsign;    // 1007, "%s_%s"
    std::string mhz;         // 1009, "%d"
    std::string khz;         // 1010, "%03d"
    std::string frequency;   // 1011, "%d.%03d Mhz"
    std::string range;       // 1012
    std::string latitude;    // 1023, "Latitude: %.6f"
    std::string longitude;   // 1024, "Longitude: %.6f"
    std::string magVar;      // 1043, "Magnetic Var: %+.3f"
    std::string scale;       // 1044, "Scale: %+.3f"
    std::string transition;  // 1015, "%d"
    bool tooltips = true;    // 1030
};

// What the controls hold when they are read.
struct MainSetupEntries {
    std::string mhz;
    std::string khz;
    std::string transition;
    bool tooltips = true;
};

// What the window does after an edit of the frequency.
enum class FrequencyAction {
    None,
    FocusNext,         // the part is complete: the next control takes the focus
    EmptyMhz,          // the MHz part is outside 108..136: the edit is emptied
    EmptyMhzAndStay,   // as EmptyMhz, and the focus goes back into the edit
};

// The weather station after an edit.
enum class StationEdit {
    Incomplete,  // fewer than 4 characters: not valid yet
    Valid,       // four letters: the new own station, its METAR is fetched soon
    Invalid,     // the window shows "?" (WM_SETUP_RESET_STATION)
};

// The callsign typed for a sector file that names no facility.
enum class CallsignEntry {
    Kept,        // nothing to change
    Applied,     // the new own position
    Invalid,     // no name, or a suffix that names no facility: refused
};

// The box that refuses such a callsign.
inline constexpr char kCallsignFormTitle[] = "Information";
inline constexpr char kCallsignFormText[] =
    "The sector file gives this ATC position no facility.\r\nPlease type its callsign as NAME_SUFFIX, the "
    "suffix one of GND, CLR, DEL, TWR, APP, DEP, CTR, FIR or FSS (for example SAEZ_APP).";

namespace mainsetup {

inline constexpr int kMhzMin = 108;
inline constexpr int kMhzMax = 136;
inline constexpr int kDefaultTransitionAltitude = 18000;
inline constexpr int kLowestTransitionAltitude = 3000;

// The kHz part from its edit: its text (up to 3 characters) read as the
// decimal fraction "." + text, times 1000, rounded: "8" 800, "05" 50,
// "125" 125, "" 0.
int KhzFromText(const std::string& text);
// The leading decimal digits of a text as a number (0 when none), held
// within the int range.
int IntegerFromText(const std::string& text);
bool MhzInRange(int mhz);
// The transition altitude from its edit; below 3000 ft it is 18000.
int TransitionAltitudeFromText(const std::string& text);
// "%d.%03d Mhz".
std::string FrequencyLabel(int mhz, int khz);
// The text held four letters.
bool IsStationText(const std::string& text);

}  // namespace mainsetup

class MainSetupLogic {
public:
    // FillControls: ':' in g_szPositionIcao becomes '_', then every text
    // from the globals.
    MainSetupTexts Fill() const;

    // ReadControls: the frequency (g_wFreqHi, g_wFreqLo, g_dFreqMhz,
    // g_nFreqKhz), the transition altitude and the tooltips switch.  A value
    // that did not change is not written again.
    void ReadControls(const MainSetupEntries& entries) const;
    // UpdateFrequencyLabel: the two parts into g_wFreqHi and g_wFreqLo; the
    // label's text.
    std::string UpdateFrequencyLabel(const std::string& mhz, const std::string& khz) const;

    // The frequency entry (edits of a visible window).
    void OnMhzFocus() { m_bMhzArmed = true; }
    FrequencyAction OnMhzChanged(const MainSetupEntries& entries) const;
    FrequencyAction OnKhzChanged(const MainSetupEntries& entries) const;
    FrequencyAction OnMhzKillFocus(const std::string& mhz);

    // The weather station: an edit of the user's, the station the sector
    // file names (SetWeatherStation: at most 4 characters, valid), and "?".
    StationEdit OnStationChanged(const std::string& text);
    std::string SetWeatherStation(const char* icao);
    void ResetStation() { m_bStationValid = false; }
    bool StationValid() const { return m_bStationValid; }

    // The Observer check box; then UpdateCallsign's text.
    void OnObserverClicked(bool checked) const;
    // UpdateCallsign: unless observing, the suffix is the sector's again;
    // the callsign's text "%s_%s".
    std::string UpdateCallsign() const;

    // The controls that change the position (Save, Load Sector, Network,
    // the frequency, Observer, the transition altitude) are enabled only
    // while not connected.
    static bool PositionControlsEnabled();
    // The callsign box takes a callsign of the controller's while not
    // connected when the sector file's own names no facility.
    static bool CallsignEditable();
    // The callsign box's text on Save: applied when editable and changed.
    CallsignEntry ApplyCallsign(const std::string& text) const;

    // SaveSettings: ':' in g_szPositionIcao becomes '_', then the group is
    // written; false when the file could not be written.
    static bool SaveSettings(const char* iniPath);

private:
    bool m_bMhzArmed = false;
    bool m_bStationValid = false;
};
