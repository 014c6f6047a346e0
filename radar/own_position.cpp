/*
 * Splits a position callsign into name and facility suffix, looks the suffix up in a fixed table
 * of ranges and ceilings, and publishes the result to the position globals, the tool-window titles
 * and the connect tooltip. A function-local state under its own mutex remembers the main view's
 * sector file, whether that file's callsign names a facility, and the callsign the controller
 * gave. ResolveOwnCallsign reads this state on each load. SetControllerCallsign fills it and then
 * applies the callsign through SetOwnPosition. Loading a different sector file drops the given
 * callsign.
 */
#include "radar/own_position.h"

#include "common/settings.h"
#include "common/text_helpers.h"
#include "radar/radar_state.h"
#include "radar/sector_records.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct FacilityRange {
    const char* suffix;
    uint16_t rangeNm;
    int ceilingFt;
};

// Suffixes are distinct, so the order of the search does not matter. For example, "APP" gives 60
// NM and 35000 ft, and g_nRangeMetres then becomes 60 * 1852 = 111120.
constexpr FacilityRange kFacilityRanges[] = {
    {"GND", 15, 15000}, {"CLR", 15, 15000}, {"DEL", 15, 15000}, {"TWR", 30, 15000}, {"APP", 60, 35000},
    {"DEP", 60, 35000}, {"CTR", 700, 60000}, {"FIR", 700, 60000}, {"FSS", 1500, 60000},
};

// The tool-window titles that follow the own position.
struct TitleText {
    OwnPositionText which;
    const char* format;
};

// Every format takes the name first and then the suffix.
constexpr TitleText kTitleTexts[] = {
    {OwnPositionText::ControllersTitle, "%s_%s - ATC's"},
    {OwnPositionText::AtisWeatherTitle, "%s_%s - ATIS and Local Weather setup"},
    {OwnPositionText::DescentView1Title, "%s_%s - Main Descent view (Vertical alignment)"},
    {OwnPositionText::DescentView2Title, "%s_%s - Second Descent view (Vertical alignment)"},
    {OwnPositionText::FlightStripsTitle, "%s_%s - Flight Strips"},
    {OwnPositionText::PilotsTitle, "%s_%s - Flight Plans and Pilots"},
    {OwnPositionText::MainViewTitle, "%s_%s - Main Radar View"},
    {OwnPositionText::SecondViewTitle, "%s_%s - Second Radar View"},
    {OwnPositionText::MessagingTitle, "%s_%s - Messaging and Metar"},
    {OwnPositionText::ControlsPosition, "%s_%s"},
};

// The main view's sector file, whether its callsign names a facility, and
// the callsign the controller gave for it.
struct SectorCallsign {
    std::mutex lock;
    std::string file;
    bool incomplete = false;
    // This is cleared whenever the sector file changes, so a given callsign only applies to the
    // file it was given for.
    bool given = false;
    PositionCallsign controllers;
};

// Writes only when the value differs, so settings that other threads read without a lock are not
// rewritten with the same value.
template <typename T>
void Store(T& setting, T value) {
    if (setting != value)
        setting = value;
}

SectorCallsign& State() {
    // A function-local static is initialised once, on the first call, even when several threads
    // make that call.
    static SectorCallsign state;
    return state;
}

}  // namespace

void ShowOwnPositionText(OwnPositionText which, const char* format, const char* name, const char* suffix) {
    if (!RadarUi().setOwnPositionText)
        return;
    char text[128];
    // snprintf cuts any title longer than 127 characters.
    std::snprintf(text, sizeof text, format, name, suffix);
    RadarUi().setOwnPositionText(which, text);
}

PositionCallsign SplitPositionCallsign(const char* text) {
    char callsign[1024];
    // The text is copied so that TrimInPlace can edit it; null becomes empty, and anything past
    // 1023 characters is cut.
    std::snprintf(callsign, sizeof callsign, "%s", text ? text : "");
    TrimInPlace(callsign);
    PositionCallsign result;
    const size_t length = std::strlen(callsign);
    if (length >= 4) {
        CopyCutText(result.name, sizeof result.name, callsign, length - 4);
        CopyCutText(result.suffix, sizeof result.suffix, callsign + length - 3, 3);
    } else {
        CopyCutText(result.name, sizeof result.name, callsign, sizeof result.name - 1);
        std::snprintf(result.suffix, sizeof result.suffix, "%s", "???");
    }
    return result;
}

bool FacilityRangeOf(const char* suffix, uint16_t* rangeNm, int* ceilingFt) {
    for (const FacilityRange& facility : kFacilityRanges) {
        // A null suffix matches no entry, so the function returns false and writes nothing.
        if (suffix && std::strcmp(suffix, facility.suffix) == 0) {
            if (rangeNm)
                *rangeNm = facility.rangeNm;
            if (ceilingFt)
                *ceilingFt = facility.ceilingFt;
            return true;
        }
    }
    return false;
}

void SetOwnPosition(const PositionCallsign& callsign) {
    // A reload of the same sector file changes nothing here: what is already
    // so is not written again (other threads read these without a lock).
    CopyTextIfChanged(g_szPositionIcao, sizeof g_szPositionIcao, callsign.name);
    // In observer mode only the shown suffix becomes "OBS". The saved suffix, the titles and the
    // range lookup all use the real suffix.
    CopyTextIfChanged(g_szPositionSuffix, sizeof g_szPositionSuffix, g_bObserverMode ? "OBS" : callsign.suffix);
    CopyTextIfChanged(g_szPositionSuffixSaved, sizeof g_szPositionSuffixSaved, callsign.suffix);
    for (const TitleText& title : kTitleTexts)
        ShowOwnPositionText(title.which, title.format, g_szPositionIcao, callsign.suffix);
    if (RadarUi().updateConnectTooltip)
        RadarUi().updateConnectTooltip();
    // Starting from the current values means a suffix that is not in the table leaves range and
    // ceiling as they were.
    uint16_t range = g_wRangeNm;
    int ceiling = g_nCeilingFt;
    if (FacilityRangeOf(callsign.suffix, &range, &ceiling)) {
        Store(g_wRangeNm, range);
        Store(g_nCeilingFt, ceiling);
    }
    // This is recomputed even for an unknown suffix, using 1852 metres per nautical mile.
    Store(g_nRangeMetres, static_cast<int>(g_wRangeNm) * 1852);
}

PositionCallsign ResolveOwnCallsign(const char* sectorFile, const PositionCallsign& fromFile) {
    SectorCallsign& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    const std::string file = sectorFile ? sectorFile : "";
    if (file != state.file) {
        state.file = file;
        state.given = false;
    }
    // This depends only on the file's own callsign, never on the one the controller gave.
    state.incomplete = !FacilityRangeOf(fromFile.suffix, nullptr, nullptr);
    return state.incomplete && state.given ? state.controllers : fromFile;
}

bool SectorCallsignIncomplete() {
    SectorCallsign& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.incomplete;
}

void SetControllerCallsign(const PositionCallsign& callsign) {
    {
        SectorCallsign& state = State();
        std::lock_guard<std::mutex> lock(state.lock);
        state.controllers = callsign;
        state.given = true;
    }
    SetOwnPosition(callsign);
}
