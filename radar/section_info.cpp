// [INFO]: the sector's position callsign, default airport, map centre,
// nautical miles per degree, magnetic variation and scale.  The main view
// also makes them the controller's own position.
#include "radar/main_graph.h"

#include "common/coordinates.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "radar/radar_state.h"
#include "radar/section_fields.h"

#include <cstdio>
#include <cstring>

namespace {

// Range and ceiling of a facility suffix (compared exactly).
struct FacilityRange {
    const char* suffix;
    uint16_t rangeNm;
    int ceilingFt;
};

constexpr FacilityRange kFacilityRanges[] = {
    {"GND", 15, 15000}, {"CLR", 15, 15000}, {"DEL", 15, 15000}, {"TWR", 30, 15000}, {"APP", 60, 35000},
    {"DEP", 60, 35000}, {"CTR", 700, 60000}, {"FIR", 700, 60000}, {"FSS", 1500, 60000},
};

// The tool-window titles that follow the own position.
struct TitleText {
    OwnPositionText which;
    const char* format;
};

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
};

void ShowOwnPositionText(OwnPositionText which, const char* format, const char* name, const char* suffix) {
    if (!RadarUi().setOwnPositionText)
        return;
    char text[128];
    std::snprintf(text, sizeof text, format, name, suffix);
    RadarUi().setOwnPositionText(which, text);
}

bool IsLetterOf(char c, const char* letters) { return c && std::strchr(letters, c) != nullptr; }

}  // namespace

int CMainGraph::ParseInfoSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (BeginSectionScan("[INFO]") != 1)
        return -1;
    const bool mainView = IsMainView();

    // 1. Any text (the sector's name).
    if (!ReadSectorLineEx(m_szLine))
        return -10;

    // 2. The position callsign: name, separator, three-letter suffix.
    if (!ReadSectorLineEx(m_szLine))
        return -11;
    char callsign[kSectorLineSize];
    std::snprintf(callsign, sizeof callsign, "%s", m_szLine);
    TrimInPlace(callsign);
    const size_t length = std::strlen(callsign);
    if (length >= 4) {
        // The name is what stands before the separator, at most 15
        // characters however long the callsign is.
        CopyCutText(m_szPositionName, sizeof m_szPositionName, callsign, length - 4);
        CopyCutText(m_szPositionSuffix, sizeof m_szPositionSuffix, callsign + length - 3, 3);
    } else {
        CopyCutText(m_szPositionName, sizeof m_szPositionName, callsign, sizeof m_szPositionName - 1);
        std::snprintf(m_szPositionSuffix, sizeof m_szPositionSuffix, "%s", "???");
    }
    if (mainView) {
        std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", m_szPositionName);
        std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", m_szPositionSuffix);
        std::snprintf(g_szPositionSuffixSaved, sizeof g_szPositionSuffixSaved, "%s", m_szPositionSuffix);
        for (const TitleText& title : kTitleTexts)
            ShowOwnPositionText(title.which, title.format, g_szPositionIcao, g_szPositionSuffix);
        ShowOwnPositionText(OwnPositionText::ControlsPosition, "%s_%s", g_szPositionIcao, g_szPositionSuffix);
        if (RadarUi().updateConnectTooltip)
            RadarUi().updateConnectTooltip();
        for (const FacilityRange& facility : kFacilityRanges) {
            if (std::strcmp(m_szPositionSuffix, facility.suffix) == 0) {
                g_wRangeNm = facility.rangeNm;
                g_nCeilingFt = facility.ceilingFt;
                break;
            }
        }
        if (g_bObserverMode)
            std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "OBS");
        g_nRangeMetres = static_cast<int>(g_wRangeNm) * 1852;
    }

    // 3. The default airport, unless the line is already the latitude.
    if (!ReadSectorLineEx(m_szLine))
        return -20;
    char text[kSectorLineSize];
    std::snprintf(text, sizeof text, "%s", m_szLine);
    if (!CheckCoordinateText(text)) {
        if (mainView) {
            CopyCutText(g_szWeatherStation, sizeof g_szWeatherStation, m_szLine, 4);
            if (RadarUi().setWeatherStation)
                RadarUi().setWeatherStation(g_szWeatherStation);
        }
        if (!ReadSectorLineEx(m_szLine))
            return -30;
    } else if (mainView) {
        g_szWeatherStation[0] = 0;
        if (RadarUi().resetWeatherStation)
            RadarUi().resetWeatherStation();
    }

    // 4. Latitude of the centre.
    std::snprintf(text, sizeof text, "%s", m_szLine);
    if (!IsLetterOf(text[0], "NSns") || !CheckCoordinateText(text))
        return -31;
    double value = 0.0;
    int result = ParseCoordinate(text, sizeof text, &value);
    if (result != kCoordOk)
        return result - 40;
    m_dCentreLat = value;
    if (mainView)
        g_dCenterLat = value;
    if (!ReadSectorLineEx(m_szLine))
        return -50;

    // 5. Longitude of the centre.
    std::snprintf(text, sizeof text, "%s", m_szLine);
    if (!IsLetterOf(text[0], "EWew") || !CheckCoordinateText(text))
        return -51;
    result = ParseCoordinate(text, sizeof text, &value);
    if (result != kCoordOk)
        return result - 50;
    m_dCentreLon = value;
    if (mainView)
        g_dCenterLon = value;
    if (!ReadSectorLineEx(m_szLine))
        return -60;

    // 6.-8. Nautical miles per degree of latitude and of longitude, magnetic
    // variation.
    m_dNmPerDegLat = sector::ReadDecimal(m_szLine);
    if (!ReadSectorLineEx(m_szLine))
        return -70;
    m_dNmPerDegLon = sector::ReadDecimal(m_szLine);
    if (!ReadSectorLineEx(m_szLine))
        return -80;
    m_dMagVar = sector::ReadDecimal(m_szLine);
    g_dMagVar = m_dMagVar;

    // 9. The scale, 1.0 when it is missing or 0.  A section of eight lines
    // reads the next section's header here, which is 0.
    if (ReadSectorLineEx(m_szLine)) {
        const double scale = sector::ReadDecimal(m_szLine);
        m_dScale = scale == 0.0 ? 1.0 : scale;
        m_dScaleZoom = m_dZoom * m_dScale;
    } else {
        m_dScale = 1.0;
    }
    g_dScale = m_dScale;

    if (m_nViewId == kSecondViewId)
        ShowOwnPositionText(OwnPositionText::SecondViewTitle, "Quillantero second view : %s_%s", m_szPositionName,
                            m_szPositionSuffix);
    return 1;
}
