/*
 * Finds a named point's position by packing the name, lower-cased and at most 7 bytes, into a
 * 64-bit key. Find compares each source table's array generation and fill against those recorded
 * by the last Build, rebuilds the map if any differ, and then looks up the key. Build adds
 * airports, VORs, NDBs and fixes in that order. Because emplace keeps an existing key, the
 * earliest record with a name wins.
 */
#include "radar/point_names.h"

namespace {

// Names are at most 7 characters (their fields hold 8 bytes): one with
// more can equal none.  The key is the name's bytes with A-Z made lower
// case, the comparison the tables' lookups use.
constexpr size_t kMaxNameLength = 7;

// For example, "Ab" packs 'a' into byte 0 and 'b' into byte 1. The whole name fits in the low 7
// bytes, so names that differ give different keys.
bool KeyOf(const char* name, uint64_t* key) {
    uint64_t k = 0;
    size_t n = 0;
    for (; name[n]; ++n) {
        // The check comes before the eighth character is used, so a name of exactly 7 characters
        // is accepted, while 8 or more return false with key unset.
        if (n == kMaxNameLength)
            return false;
        unsigned char c = static_cast<unsigned char>(name[n]);
        // Only ASCII A-Z is folded; every other byte keeps its value.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        k |= static_cast<uint64_t>(c) << (8 * n);
    }
    *key = k;
    return true;
}

}  // namespace

void PointNameIndex::SourcesOf(const SectorTables& tables, Source (&sources)[kSources]) {
    sources[0] = {tables.airport.arrayGeneration, tables.airport.fill};
    sources[1] = {tables.vor.arrayGeneration, tables.vor.fill};
    sources[2] = {tables.ndb.arrayGeneration, tables.ndb.fill};
    sources[3] = {tables.fixes.arrayGeneration, tables.fixes.fill};
}

void PointNameIndex::Build(const SectorTables& tables) {
    points_.clear();
    // The sources are recorded first, so a Find right after a Build sees them as unchanged.
    SourcesOf(tables, built_);
    valid_ = true;
    // The first of a name wins: airports, VORs, NDBs, then fixes.
    auto add = [this](const char* name, double lat, double lon) {
        uint64_t key = 0;
        // A name too long for a key is skipped and can never be found.
        if (KeyOf(name, &key))
            points_.emplace(key, Position{lat, lon});
    };
    // The records check stops a table with a fill count but no array from being read.
    for (int i = 0; i < tables.airport.fill && tables.airport.records; ++i) {
        const AirportRecord& r = tables.airport.records[i];
        add(r.m_szIdent, r.m_dLat, r.m_dLon);
    }
    for (const SectorTable<NavaidRecord>* table : {&tables.vor, &tables.ndb}) {
        for (int i = 0; i < table->fill && table->records; ++i) {
            const NavaidRecord& r = table->records[i];
            add(r.m_szName, r.m_dLat, r.m_dLon);
        }
    }
    for (int i = 0; i < tables.fixes.fill && tables.fixes.records; ++i) {
        const FixRecord& r = tables.fixes.records[i];
        add(r.m_szName, r.m_dLat, r.m_dLon);
    }
}

bool PointNameIndex::Find(const SectorTables& tables, const char* name, double* lat, double* lon) {
    Source now[kSources];
    SourcesOf(tables, now);
    // valid_ starts false, so the first Find always builds the index.
    bool same = valid_;
    for (int i = 0; i < kSources && same; ++i)
        same = now[i].arrayGeneration == built_[i].arrayGeneration && now[i].fill == built_[i].fill;
    if (!same)
        Build(tables);
    uint64_t key = 0;
    // This runs after any rebuild; a name too long to key returns false with lat and lon
    // untouched.
    if (!KeyOf(name, &key))
        return false;
    const auto it = points_.find(key);
    if (it == points_.end())
        return false;
    *lat = it->second.lat;
    *lon = it->second.lon;
    return true;
}
