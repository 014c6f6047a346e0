// Record adders: the record's fields are copied into the section's next
// slot with their texts cut.  The fix, runway, [GEO], [GEO2], [REGIONS] and
// [ILS] adders have a rule of their own (minor flag, heading, filters and
// colour, runway match).
#include "radar/main_graph.h"

#include "common/coordinates.h"
#include "radar/colour_names.h"
#include "common/display_switches.h"
#include "radar/geo_categories.h"
#include "radar/section_fields.h"

#include <cmath>
#include <cstring>

namespace {

// Copies only the name, cut to kCutSegmentName, and both end positions. The slot's m_nType and
// m_bVisible are not written here: AddAirway sets them after the copy, and SIDs and STARs keep
// whatever the fresh slot held.
void CopySegment(SegmentRecord* to, const SegmentRecord& from) {
    CopyCutText(to->m_szName, sizeof to->m_szName, from.m_szName, kCutSegmentName);
    to->m_dLat1 = from.m_dLat1;
    to->m_dLon1 = from.m_dLon1;
    to->m_dLat2 = from.m_dLat2;
    to->m_dLon2 = from.m_dLon2;
}

// Distance in whole metres between two positions at altitude 0.
uint32_t GroundDistance(double lat1, double lon1, double lat2, double lon2) {
    // GetDistance3D reads the six values as latitude, longitude and altitude of the first
    // position, then of the second; both altitudes are 0, so only the ground separation counts.
    const double points[6] = {lat1, lon1, 0.0, lat2, lon2, 0.0};
    return GetDistance3D(points);
}

// Minor fixes lie this close to the [INFO] centre.
constexpr uint32_t kMinorFixTwoLetterMetres = 2000;
// AddFix uses the 2000 m radius for two-character names and this one for names of three or more
// characters; shorter names never reach the distance test.
constexpr uint32_t kMinorFixMetres = 1000;

// [GEO] RIVER and COAST segments longer than this are left out under
// FilterGEO.
constexpr uint32_t kGeoFilterMetres = 10000;

// Pixels per nautical mile of the heading's projection.
constexpr double kHeadingPixelsPerNm = 1024.0;

}  // namespace

namespace {

// VORs and NDBs: the same record, each table with its own name cut.
void AppendNavaid(SectorTable<NavaidRecord>& table, const NavaidRecord& record, size_t nameCut) {
    // A null slot from Append drops the record without a report, here and in every adder below.
    NavaidRecord* slot = table.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szName, sizeof slot->m_szName, record.m_szName, nameCut);
    slot->m_dFrequency = record.m_dFrequency;
    slot->m_dLat = record.m_dLat;
    slot->m_dLon = record.m_dLon;
}

}  // namespace

void CMainGraph::AddVor(const NavaidRecord& record) { AppendNavaid(m_tables.vor, record, kCutVorName); }

void CMainGraph::AddNdb(const NavaidRecord& record) { AppendNavaid(m_tables.ndb, record, kCutNdbName); }

// From ParseAirportSection the altitude fields arrive as 0 and false, since its record is
// value-initialised and never sets them.
void CMainGraph::AddAirport(const AirportRecord& record) {
    AirportRecord* slot = m_tables.airport.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szIdent, sizeof slot->m_szIdent, record.m_szIdent, kCutAirportIdent);
    slot->m_dFrequency = record.m_dFrequency;
    slot->m_dLat = record.m_dLat;
    slot->m_dLon = record.m_dLon;
    slot->m_nAltitudeFt = record.m_nAltitudeFt;
    slot->m_bAltitudeKnown = record.m_bAltitudeKnown;
}

// The colour is copied as the parser resolved it, with no colour lookup here, unlike the GEO and
// region adders.
void CMainGraph::AddLabel(const LabelRecord& record) {
    LabelRecord* slot = m_tables.labels.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szText, sizeof slot->m_szText, record.m_szText, kCutLabelText);
    slot->m_dLat = record.m_dLat;
    slot->m_dLon = record.m_dLon;
    slot->m_rgb = record.m_rgb;
}

// SIDs and STARs start hidden: shown flag (m_nType) 0, m_bVisible 0.
void CMainGraph::AddSid(const SegmentRecord& record) {
    if (SegmentRecord* slot = m_tables.sid.Append())
        CopySegment(slot, record);
}

void CMainGraph::AddStar(const SegmentRecord& record) {
    if (SegmentRecord* slot = m_tables.star.Append())
        CopySegment(slot, record);
}

// Airways start shown.
void CMainGraph::AddAirway(const SegmentRecord& record, char type) {
    // Only 'H' selects the high table and every other letter lands in the low one. The letter
    // itself is kept in m_nType, which for airways is not the shown flag.
    SectorTable<SegmentRecord>& table = type == 'H' ? m_tables.highAirway : m_tables.lowAirway;
    SegmentRecord* slot = table.Append();
    if (!slot)
        return;
    CopySegment(slot, record);
    slot->m_nType = type;
    slot->m_bVisible = 1;
}

void CMainGraph::AddArtcc(const ArtccRecord& record, char type) {
    // 'L' and 'H' pick the low and high tables; any other letter goes to the plain ARTCC table and
    // is still stored in m_chType.
    SectorTable<ArtccRecord>& table = type == 'L' ? m_tables.artccLow : type == 'H' ? m_tables.artccHigh : m_tables.artcc;
    ArtccRecord* slot = table.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szName, sizeof slot->m_szName, record.m_szName, kCutArtccName);
    slot->m_dLat1 = record.m_dLat1;
    slot->m_dLon1 = record.m_dLon1;
    slot->m_dLat2 = record.m_dLat2;
    slot->m_dLon2 = record.m_dLon2;
    slot->m_chType = type;
}

void CMainGraph::AddFix(const FixRecord& record) {
    FixRecord* slot = m_tables.fixes.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szName, sizeof slot->m_szName, record.m_szName, kCutFixName);
    slot->m_dLat = record.m_dLat;
    slot->m_dLon = record.m_dLon;
    const size_t length = std::strlen(slot->m_szName);
    int minor = 0;
    // A name starting with a digit, or of zero or one character, is minor wherever it lies; others
    // are minor only near the centre, e.g. "AB" 1,500 m from it is minor while "ABC" at the same
    // distance is not.
    if (sector::StartsWithDigit(slot->m_szName) || length <= 1) {
        minor = 1;
    } else {
        const uint32_t metres = GroundDistance(slot->m_dLat, slot->m_dLon, m_dCentreLat, m_dCentreLon);
        minor = metres < (length == 2 ? kMinorFixTwoLetterMetres : kMinorFixMetres) ? 1 : 0;
    }
    slot->m_bNearCentre = minor;
}

int CMainGraph::ComputeRunwayHeading(double lat1, double lon1, double lat2, double lon2) const {
    // Both ends on the view's projection at 1,024 pixels per nautical mile,
    // rounded half away from zero; y grows southward.
    const double x1 = std::round((lon1 - m_dCentreLon) * m_dNmPerDegLon * kHeadingPixelsPerNm);
    const double y1 = std::round((lat1 - m_dCentreLat) * m_dNmPerDegLat * -kHeadingPixelsPerNm);
    const double x2 = std::round((lon2 - m_dCentreLon) * m_dNmPerDegLon * kHeadingPixelsPerNm);
    const double y2 = std::round((lat2 - m_dCentreLat) * m_dNmPerDegLat * -kHeadingPixelsPerNm);
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // Non-finite differences, such as those from a NaN coordinate, give heading 0. Two identical
    // ends give dx = dy = 0, atan2 returns 0 and the result is 90.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return 0;
    // 0.318... is 1/π, so this converts radians to degrees. Example: end 2 lying 1,024 pixels due
    // north of end 1 gives dx 0, dy -1024, atan2 -90°, f 180 and heading 0; due east gives atan2 0
    // and heading 90.
    const double f = 90.0 - std::atan2(dy, dx) * 180.0 * 0.31830988619288864;
    // 180 - f is the direction from end 1 to end 2 measured from north,
    // between -90 and 270.
    return sector::TruncToInt(180.0 - f);
}

void CMainGraph::AddRunway(const RunwayRecord& record) {
    RunwayRecord* slot = m_tables.runway.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szEnd1, sizeof slot->m_szEnd1, record.m_szEnd1, kCutRunwayEnd);
    CopyCutText(slot->m_szEnd2, sizeof slot->m_szEnd2, record.m_szEnd2, kCutRunwayEnd);
    slot->m_dLat1 = record.m_dLat1;
    slot->m_dLon1 = record.m_dLon1;
    slot->m_dLat2 = record.m_dLat2;
    slot->m_dLon2 = record.m_dLon2;
    // The heading is derived from the end positions when the runway is added, so it depends on
    // m_dCentreLat, m_dCentreLon and the degree scales as they stand at that moment.
    slot->m_nHeading = ComputeRunwayHeading(record.m_dLat1, record.m_dLon1, record.m_dLat2, record.m_dLon2);
}

void CMainGraph::AddGeoLine(const GeoRecord& record) {
    char colour[sizeof record.m_szColor];
    CopyCutText(colour, sizeof colour, record.m_szColor, kCutGeoColor);
    // The colour is cut and upper-cased before any test, so the hidden check and the RIVER and
    // COAST match see the upper-case form; "Coast" becomes "COAST".
    sector::UpperCase(colour);
    if (IsGeoColorHidden(colour))
        return;
    // With FilterGEO on, a RIVER or COAST segment of 12,000 m is dropped while one of 8,000 m is
    // kept. Hidden colours were already dropped whatever the switch.
    if (g_bFilterGEO && (std::strstr(colour, "RIVER") || std::strstr(colour, "COAST")) &&
        GroundDistance(record.m_dLat1, record.m_dLon1, record.m_dLat2, record.m_dLon2) > kGeoFilterMetres)
        return;
    GeoRecord* slot = m_tables.geo.Append();
    if (!slot)
        return;
    // The local buffer has the same size as the slot's field, so the cut text and its terminator
    // fit.
    std::memcpy(slot->m_szColor, colour, std::strlen(colour) + 1);
    slot->m_dLat1 = record.m_dLat1;
    slot->m_dLon1 = record.m_dLon1;
    slot->m_dLat2 = record.m_dLat2;
    slot->m_dLon2 = record.m_dLon2;
    slot->m_rgb = ResolveMapColor(colour, m_bUseSectorFileColors, kGeoDefaultColor);
}

// Unlike AddGeoLine, no hidden-colour check or length filter applies; every [GEO2] record that
// gets a slot is kept.
void CMainGraph::AddGeo2Line(const Geo2Record& record) {
    Geo2Record* slot = m_tables.geo2.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szColor, sizeof slot->m_szColor, record.m_szColor, kCutGeoColor);
    sector::UpperCase(slot->m_szColor);
    CopyCutText(slot->m_szName, sizeof slot->m_szName, record.m_szName, kCutGeo2Name);
    slot->m_dLat1 = record.m_dLat1;
    slot->m_dLon1 = record.m_dLon1;
    slot->m_dLat2 = record.m_dLat2;
    slot->m_dLon2 = record.m_dLon2;
    slot->m_rgb = ResolveMapColor(slot->m_szColor, m_bUseSectorFileColors, kGeoDefaultColor);
}

void CMainGraph::AddRegionPoint(const RegionPoint& record) {
    RegionPoint* slot = m_tables.regions.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szColor, sizeof slot->m_szColor, record.m_szColor, kCutRegionColor);
    sector::UpperCase(slot->m_szColor);
    slot->m_dLat = record.m_dLat;
    slot->m_dLon = record.m_dLon;
    slot->m_rgb = ResolveMapColor(slot->m_szColor, m_bUseSectorFileColors, kRegionDefaultColor);
}

void CMainGraph::AddIls(const IlsRecord& record) {
    // An ILS is dropped while either the airport or the runway table is empty.
    if (!m_tables.airport.HasRecords() || !m_tables.runway.HasRecords())
        return;
    // The first runway of the airport with this designator at either end.
    const RunwayRecord* match = nullptr;
    bool secondEnd = false;
    // Runways are tried in table order, and the loop stops at the first match. End 1 is compared
    // before end 2, so a runway "09"/"27" matched by "27" sets secondEnd and the ILS takes the
    // second end's position.
    for (int i = 0; i < m_tables.runway.fill && !match; ++i) {
        const RunwayRecord& runway = m_tables.runway.records[i];
        if (!sector::EqualsNoCase(runway.m_szAirport, record.m_szAirport))
            continue;
        if (sector::EqualsNoCase(runway.m_szEnd1, record.m_szRunway)) {
            match = &runway;
        } else if (sector::EqualsNoCase(runway.m_szEnd2, record.m_szRunway)) {
            match = &runway;
            secondEnd = true;
        }
    }
    // An ILS with no matching runway is dropped without a report.
    if (!match)
        return;
    IlsRecord* slot = m_tables.ils.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szAirport, sizeof slot->m_szAirport, record.m_szAirport, kCutIlsAirport);
    CopyCutText(slot->m_szRunway, sizeof slot->m_szRunway, record.m_szRunway, kCutIlsRunway);
    slot->m_nCourse = record.m_nCourse;
    slot->m_dFrequency = record.m_dFrequency;
    CopyCutText(slot->m_szIdent, sizeof slot->m_szIdent, record.m_szIdent, kCutIlsIdent);
    slot->m_nParam1 = record.m_nParam1;
    slot->m_nParam2 = record.m_nParam2;
    slot->m_dLat = secondEnd ? match->m_dLat2 : match->m_dLat1;
    slot->m_dLon = secondEnd ? match->m_dLon2 : match->m_dLon1;
}
