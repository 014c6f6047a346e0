/*
 * Turns the settings into the Main Setup's control texts and turns typed texts back into settings.
 * The mainsetup functions parse numbers and check ranges. MainSetupLogic's methods use them, and
 * most writes to shared settings are made under RadarSettingsLock and through Store or
 * CopyTextIfChanged. Two flags carry state between calls: m_bMhzArmed limits the MHz range check
 * to one per focus, and m_bStationValid gives the station colour.
 */
#include "dialogs/main_setup_logic.h"

#include "common/config.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "dialogs/setup_support.h"
#include "radar/own_position.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[128];
    // Output longer than 127 characters is cut short by snprintf.
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// A setting is written only when it changes: the connection threads and the
// radars read them without a lock.
template <typename T, typename V>
void Store(T& setting, V value) {
    // Compared in the setting's own type, so an assignment that would leave the stored value as it
    // is never happens.
    if (setting != static_cast<T>(value))
        setting = static_cast<T>(value);
}

const int kStationMetarCount = 179;  // the own METAR is fetched within two seconds

}  // namespace

namespace mainsetup {

int KhzFromText(const std::string& text) {
    // Only the first three characters are used, as the decimals of a fraction: "25" becomes 0.25
    // and "050" becomes 0.050. Unparseable text leaves 0.0. The fraction then goes to MhzToKhz.
    const std::string fraction = "0." + text.substr(0, 3);
    double value = 0.0;
    std::from_chars(fraction.data(), fraction.data() + fraction.size(), value);
    return MhzToKhz(value);
}

int IntegerFromText(const std::string& text) {
    // Digits are read up to the first non-digit ("12a3" gives 12, "" gives 0), and the result
    // stops at INT_MAX rather than overflowing.
    long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

bool MhzInRange(int mhz) { return mhz >= kMhzMin && mhz <= kMhzMax; }

int TransitionAltitudeFromText(const std::string& text) {
    const int feet = IntegerFromText(text);
    // An empty or too-low entry gives the default altitude, not the typed value.
    return feet < kLowestTransitionAltitude ? kDefaultTransitionAltitude : feet;
}

// The kHz part is zero-padded to three digits: 118 and 50 give "118.050 Mhz".
std::string FrequencyLabel(int mhz, int khz) { return Format("%d.%03d Mhz", mhz, khz); }

bool IsStationText(const std::string& text) {
    // Exactly four letters, and only letters.
    if (text.size() != 4)
        return false;
    for (char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace mainsetup

// ---------------------------------------------------------------- controls

MainSetupTexts MainSetupLogic::Fill() const {
    // The position name is changed in place, ':' to '_', before the callsign is formatted from it.
    ReplaceChar(g_szPositionIcao, ':', '_');
    MainSetupTexts t;
    t.sectorName = g_szSectorShortName;
    char callsign[32];
    FormatOwnCallsign(callsign, sizeof callsign);
    t.callsign = callsign;
    t.mhz = Format("%d", static_cast<int>(g_wFreqHi));
    t.khz = Format("%03d", static_cast<int>(g_wFreqLo));
    t.frequency = mainsetup::FrequencyLabel(g_wFreqHi, g_wFreqLo);
    t.range = Format("%d", static_cast<int>(g_wRangeNm));
    t.latitude = Format("Latitude: %.6f", g_dCenterLat);
    t.longitude = Format("Longitude: %.6f", g_dCenterLon);
    t.magVar = Format("Magnetic Var: %+.3f", g_dMagVar);
    t.scale = Format("Scale: %+.3f", g_dScale);
    t.transition = Format("%d", g_nTransitionAltitude);
    t.tooltips = g_bShowToolTips != 0;
    return t;
}

void MainSetupLogic::ReadControls(const MainSetupEntries& e) const {
    // One lock covers every write, and the combined frequency is recomputed only after both parts
    // are stored.
    RadarSettingsLock radars;
    Store(g_wFreqHi, mainsetup::IntegerFromText(e.mhz));
    Store(g_wFreqLo, mainsetup::KhzFromText(e.khz));
    ComputeFrequency();
    Store(g_nTransitionAltitude, mainsetup::TransitionAltitudeFromText(e.transition));
    Store(g_bShowToolTips, e.tooltips ? 1 : 0);
}

std::string MainSetupLogic::UpdateFrequencyLabel(const std::string& mhz, const std::string& khz) const {
    Store(g_wFreqHi, mainsetup::IntegerFromText(mhz));
    Store(g_wFreqLo, mainsetup::KhzFromText(khz));
    return mainsetup::FrequencyLabel(g_wFreqHi, g_wFreqLo);
}

// ---------------------------------------------------------------- frequency entry

FrequencyAction MainSetupLogic::OnMhzChanged(const MainSetupEntries& e) const {
    // Nothing happens until three digits are typed. An out-of-range value empties the box; an
    // in-range one saves all the entries and moves on.
    if (e.mhz.size() < 3)
        return FrequencyAction::None;
    if (!mainsetup::MhzInRange(mainsetup::IntegerFromText(e.mhz)))
        return FrequencyAction::EmptyMhz;
    ReadControls(e);
    return FrequencyAction::FocusNext;
}

FrequencyAction MainSetupLogic::OnKhzChanged(const MainSetupEntries& e) const {
    // The kHz part has no range check: three digits save and move on.
    if (e.khz.size() < 3)
        return FrequencyAction::None;
    ReadControls(e);
    return FrequencyAction::FocusNext;
}

FrequencyAction MainSetupLogic::OnMhzKillFocus(const std::string& mhz) {
    if (!m_bMhzArmed)
        return FrequencyAction::None;
    m_bMhzArmed = false;
    return mainsetup::MhzInRange(mainsetup::IntegerFromText(mhz)) ? FrequencyAction::None
                                                                   : FrequencyAction::EmptyMhzAndStay;
}

// ---------------------------------------------------------------- weather station

StationEdit MainSetupLogic::OnStationChanged(const std::string& text) {
    // The station counts as invalid until proven valid. Fewer than four characters return
    // Incomplete and leave the stored station unchanged.
    m_bStationValid = false;
    if (text.size() < 4)
        return StationEdit::Incomplete;
    RadarSettingsLock radars;
    // Only the first four characters are checked; invalid text also empties the stored station.
    if (!mainsetup::IsStationText(text.substr(0, 4))) {
        g_szWeatherStation[0] = 0;
        return StationEdit::Invalid;
    }
    char station[5] = {};
    for (int i = 0; i < 4; ++i)
        station[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    CopyTextIfChanged(g_szWeatherStation, sizeof g_szWeatherStation, station);
    m_bStationValid = true;
    // A valid station sets the own METAR counter, as the constant's comment explains.
    g_nOwnMetarCounter = kStationMetarCount;
    return StationEdit::Valid;
}

std::string MainSetupLogic::SetWeatherStation(const char* icao) {
    char station[5] = {};
    // Copies at most four characters; a null code gives an empty station that is still marked
    // valid.
    std::snprintf(station, sizeof station, "%s", icao ? icao : "");
    {
        RadarSettingsLock radars;
        CopyTextIfChanged(g_szWeatherStation, sizeof g_szWeatherStation, station);
    }
    m_bStationValid = true;
    return station;
}

// ---------------------------------------------------------------- observer and callsign

void MainSetupLogic::OnObserverClicked(bool checked) const {
    RadarSettingsLock radars;
    g_bObserverMode = checked ? 1 : 0;
    // Unticking leaves the suffix alone here; UpdateCallsign puts back the saved suffix when
    // observer mode is off.
    if (checked)
        CopyTextIfChanged(g_szPositionSuffix, sizeof g_szPositionSuffix, "OBS");
}

std::string MainSetupLogic::UpdateCallsign() const {
    if (!g_bObserverMode) {
        RadarSettingsLock radars;
        CopyTextIfChanged(g_szPositionSuffix, sizeof g_szPositionSuffix, g_szPositionSuffixSaved);
    }
    char callsign[32];
    FormatOwnCallsign(callsign, sizeof callsign);
    return callsign;
}

bool MainSetupLogic::PositionControlsEnabled() { return g_bRadarOn == 0; }

bool MainSetupLogic::CallsignEditable() { return g_bRadarOn == 0 && SectorCallsignIncomplete(); }

CallsignEntry MainSetupLogic::ApplyCallsign(const std::string& text) const {
    // Kept when the callsign cannot be edited or the typed name and suffix equal the current ones.
    // Invalid for an empty name or a suffix FacilityRangeOf rejects. Otherwise it is applied under
    // the lock.
    if (!CallsignEditable())
        return CallsignEntry::Kept;
    const PositionCallsign typed = SplitPositionCallsign(text.c_str());
    if (std::strcmp(typed.name, g_szPositionIcao) == 0 && std::strcmp(typed.suffix, g_szPositionSuffixSaved) == 0)
        return CallsignEntry::Kept;
    if (!typed.name[0] || !FacilityRangeOf(typed.suffix, nullptr, nullptr))
        return CallsignEntry::Invalid;
    RadarSettingsLock radars;
    SetControllerCallsign(typed);
    return CallsignEntry::Applied;
}

bool MainSetupLogic::SaveSettings(const char* iniPath) { return SaveMainSetupSettings(iniPath); }
