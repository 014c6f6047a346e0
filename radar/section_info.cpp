// [INFO]: the sector's position callsign, default airport, map centre,
// nautical miles per degree, magnetic variation and scale.  The main view
// also makes them the controller's own position.
#include "radar/main_graph.h"

#include "common/coordinates.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "radar/own_position.h"
#include "radar/radar_state.h"
#include "radar/section_fields.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsLetterOf(char c, const char* letters) { return c && std::strchr(letters, c) != nullptr; }

}  // namespace

int CMainGraph::ParseInfoSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    // The trails are kept in miles from the map centre: a sector with
    // another centre or other miles per degree would draw them from points
    // that were never flown (from far off the scope), so they start again.
    struct TrailOrigin {
        CMainGraph& view;
        const double lat, lon, nmLat, nmLon;
        ~TrailOrigin() {
            if (view.m_dCentreLat != lat || view.m_dCentreLon != lon || view.m_dNmPerDegLat != nmLat ||
                view.m_dNmPerDegLon != nmLon)
                view.ForgetTrails();
        }
    } origin{*this, m_dCentreLat, m_dCentreLon, m_dNmPerDegLat, m_dNmPerDegLon};
    if (BeginSectionScan("[INFO]") != 1)
        return -1;
    const bool mainView = IsMainView();

    // 1. Any text (the sector's name).
    if (!ReadSectorLineEx(m_szLine))
        return -10;

    // 2. The position callsign: name, separator, three-letter suffix.
    if (!ReadSectorLineEx(m_szLine))
        return -11;
    const PositionCallsign fromFile = SplitPositionCallsign(m_szLine);
    std::snprintf(m_szPositionName, sizeof m_szPositionName, "%s", fromFile.name);
    std::snprintf(m_szPositionSuffix, sizeof m_szPositionSuffix, "%s", fromFile.suffix);
    if (mainView)
        SetOwnPosition(ResolveOwnCallsign(m_szSectorFile, fromFile));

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
