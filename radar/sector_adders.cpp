// Record adders without a rule of their own: the record's fields are copied
// into the section's next slot with their texts cut.
#include "radar/main_graph.h"

namespace {

void CopySegment(SegmentRecord* to, const SegmentRecord& from) {
    CopyCutText(to->m_szName, sizeof to->m_szName, from.m_szName, kCutSegmentName);
    to->m_dLat1 = from.m_dLat1;
    to->m_dLon1 = from.m_dLon1;
    to->m_dLat2 = from.m_dLat2;
    to->m_dLon2 = from.m_dLon2;
}

}  // namespace

void CMainGraph::AddVor(const NavaidRecord& record) {
    NavaidRecord* slot = m_tables.vor.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szName, sizeof slot->m_szName, record.m_szName, kCutVorName);
    slot->m_dFrequency = record.m_dFrequency;
    slot->m_dLat = record.m_dLat;
    slot->m_dLon = record.m_dLon;
}

void CMainGraph::AddNdb(const NavaidRecord& record) {
    NavaidRecord* slot = m_tables.ndb.Append();
    if (!slot)
        return;
    CopyCutText(slot->m_szName, sizeof slot->m_szName, record.m_szName, kCutNdbName);
    slot->m_dFrequency = record.m_dFrequency;
    slot->m_dLat = record.m_dLat;
    slot->m_dLon = record.m_dLon;
}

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
    SectorTable<SegmentRecord>& table = type == 'H' ? m_tables.highAirway : m_tables.lowAirway;
    SegmentRecord* slot = table.Append();
    if (!slot)
        return;
    CopySegment(slot, record);
    slot->m_nType = type;
    slot->m_bVisible = 1;
}

void CMainGraph::AddArtcc(const ArtccRecord& record, char type) {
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
