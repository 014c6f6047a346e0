// The named points of a view's map (airports, VORs, NDBs and fixes) by
// name, for the sections that write a segment's end as a point name.
//
// A lookup gives what searching the four tables in that order for the
// first record whose name equals the text without regard to case gives.
// The index is made on first use and again whenever one of the four tables
// has made or released its array or changed its fill count, which is how a
// load changes them; records are never renamed or moved once stored.  Use
// it under the view's lock, like the tables.
#pragma once

#include "radar/sector_records.h"

#include <cstdint>
#include <unordered_map>

class PointNameIndex {
public:
    // True with the point's position, false (leaving lat and lon) when no
    // point has that name.
    bool Find(const SectorTables& tables, const char* name, double* lat, double* lon);

private:
    struct Position {
        double lat, lon;
    };
    struct Source {
        uint32_t arrayGeneration = 0;
        int fill = 0;
    };
    static constexpr int kSources = 4;
    static void SourcesOf(const SectorTables& tables, Source (&sources)[kSources]);
    void Build(const SectorTables& tables);

    Source built_[kSources];
    bool valid_ = false;
    std::unordered_map<uint64_t, Position> points_;
};
