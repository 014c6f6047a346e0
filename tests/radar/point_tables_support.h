// Point tables of a view filled straight from records, for the tests of
// what looks points up by name (find and centre, the flight-strip line, the
// sector METARs): no sector text needed.
#pragma once

#include "radar/main_graph.h"

#include <cstring>
#include <vector>

namespace radartest {

struct NamedPoint {
    const char* name;
    double lat;
    double lon;
};

template <class Record, class Add>
void FillTable(SectorTable<Record>& table, const std::vector<NamedPoint>& points, Add add) {
    table.state = points.empty() ? -1 : static_cast<int>(points.size());
    if (!table.Allocate(static_cast<int>(points.size())))
        return;
    for (const NamedPoint& p : points) {
        Record r{};
        std::strncpy(r.m_szName, p.name, sizeof r.m_szName - 1);
        r.m_dLat = p.lat;
        r.m_dLon = p.lon;
        add(r);
    }
}

// The view's airports, fixes, VORs and NDBs, in the order given; a view
// centred on (centreLat, centreLon) at 60 NM per degree each way, zoom 1.
struct PointTables {
    std::vector<NamedPoint> airports, fixes, vors, ndbs;

    void FillInto(CMainGraph& view, double centreLat, double centreLon) const {
        view.m_dCentreLat = centreLat;
        view.m_dCentreLon = centreLon;
        view.m_dNmPerDegLat = 60.0;
        view.m_dNmPerDegLon = 60.0;
        view.m_tables.airport.state = airports.empty() ? -1 : static_cast<int>(airports.size());
        if (view.m_tables.airport.Allocate(static_cast<int>(airports.size())))
            for (const NamedPoint& p : airports) {
                AirportRecord r{};
                std::strncpy(r.m_szIdent, p.name, sizeof r.m_szIdent - 1);
                r.m_dLat = p.lat;
                r.m_dLon = p.lon;
                view.AddAirport(r);
            }
        FillTable(view.m_tables.fixes, fixes, [&](const FixRecord& r) { view.AddFix(r); });
        FillTable(view.m_tables.vor, vors, [&](const NavaidRecord& r) { view.AddVor(r); });
        FillTable(view.m_tables.ndb, ndbs, [&](const NavaidRecord& r) { view.AddNdb(r); });
    }
};

}  // namespace radartest
