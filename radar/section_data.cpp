// The data file's sections, [ILS] and [AIRPORTS ALTITUDES], and the link of
// each runway to the airport it belongs to.
//
// The data file is appended to the sector text, so both sections are found
// wherever they stand.  Their wrong lines are reported in the data-file
// form, numbered from the start of the data file.
#include "radar/main_graph.h"

#include "common/coordinates.h"
#include "common/text_helpers.h"
#include "radar/section_fields.h"

#include <cstring>

namespace {

// A runway end lies within this distance of the airport that owns it.
constexpr uint32_t kRunwayAirportMetres = 4000;

}  // namespace

int CMainGraph::ParseIlsSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    static constexpr char kHeader[] = "[ILS]";
    if (BeginSectionScan(kHeader) != 1)
        return -1;
    bool any = false;
    TokenFields f;
    while (NextSectionLine()) {
        any = true;
        const int count = SplitTokens(&f, " ", m_szLine);
        if (count < 4) {
            ReportWrongDataLine(kHeader, 1940, m_nReportLine);
            continue;
        }
        IlsRecord record{};
        CopyCutText(record.m_szAirport, sizeof record.m_szAirport, f[0], kCutIlsAirport);
        CopyCutText(record.m_szRunway, sizeof record.m_szRunway, f[1], kCutIlsRunway);
        // The written course is magnetic; the record keeps the true one.
        const long long course = static_cast<long long>(sector::ReadInteger(f[2])) - sector::TruncToInt(m_dMagVar);
        record.m_nCourse = sector::TruncToInt(static_cast<double>(course));
        record.m_dFrequency = sector::ReadDecimal(f[3]);
        if (count >= 5)
            CopyCutText(record.m_szIdent, sizeof record.m_szIdent, f[4], kCutIlsIdent);
        record.m_nParam1 = count >= 6 ? sector::ReadInteger(f[5]) : 1;
        record.m_nParam2 = count >= 7 ? sector::ReadInteger(f[6]) : 3;
        AddIls(record);
    }
    return any ? 1 : -10;
}

void CMainGraph::LoadAirportAltitudes() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (!m_pFileBuf || m_nFileLen <= 0 || !m_bSectorReady)
        return;
    static constexpr char kHeader[] = "[AIRPORTS ALTITUDES]";
    if (BeginSectionScan(kHeader) != 1)
        return;
    TokenFields f;
    while (NextSectionLine()) {
        const int count = SplitTokens(&f, " ", m_szLine);
        const size_t identLength = count >= 1 ? std::strlen(f[0]) : 0;
        if (count < 2 || identLength < 3 || identLength > 4) {
            ReportWrongDataLine(kHeader, 5020, m_nReportLine);
            continue;
        }
        const int altitude = sector::ReadInteger(f[1]);
        for (int i = 0; i < m_tables.airport.fill && m_tables.airport.records; ++i) {
            AirportRecord& airport = m_tables.airport.records[i];
            if (sector::EqualsNoCase(airport.m_szIdent, f[0])) {
                airport.m_nAltitudeFt = altitude;
                airport.m_bAltitudeKnown = 1;
            }
        }
    }
}

void CMainGraph::LinkRunwaysToAirports() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (!m_tables.airport.HasRecords() || !m_tables.runway.HasRecords())
        return;
    for (int a = 0; a < m_tables.airport.fill; ++a) {
        const AirportRecord& airport = m_tables.airport.records[a];
        for (int r = 0; r < m_tables.runway.fill; ++r) {
            RunwayRecord& runway = m_tables.runway.records[r];
            auto nearEnd = [&airport](double lat, double lon) {
                if (SurelyFartherThan(airport.m_dLat, lat, kRunwayAirportMetres))
                    return false;
                const double toEnd[6] = {airport.m_dLat, airport.m_dLon, 0.0, lat, lon, 0.0};
                return GetDistance3D(toEnd) < kRunwayAirportMetres;
            };
            const bool near = nearEnd(runway.m_dLat1, runway.m_dLon1) || nearEnd(runway.m_dLat2, runway.m_dLon2);
            if (!near)
                continue;
            // The runway belongs to the last airport near it, and carries
            // that airport's altitude (or none when it is not known).
            CopyCutText(runway.m_szAirport, sizeof runway.m_szAirport, airport.m_szIdent, kCutAirportIdent);
            runway.m_nAltitudeFt = airport.m_bAltitudeKnown ? airport.m_nAltitudeFt : 0;
            runway.m_bAltitudeKnown = airport.m_bAltitudeKnown ? 1 : 0;
        }
    }
}
