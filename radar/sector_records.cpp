/*
 * Maps each section id to its header text and to its table's bookkeeping, and frees or clears all
 * the tables at once. SectorHeader reads a list kept in SectorId order, while StateOf and HasArray
 * switch over the ids, with Regions taken by the code after the switch. ReleaseAll frees the
 * record arrays but keeps every state; ResetAll frees them and then sets every state to 0.
 */
#include "radar/sector_records.h"

namespace {

// Entries must follow the SectorId order, since SectorHeader indexes this list by the enum's
// value; a shorter list would leave its last entries null.
const char* const kHeaders[kSectorCount] = {
    "[INFO]",       "[GEO]",   "[GEO2]",       "[AIRPORT]",    "[RUNWAY]", "[LOW AIRWAY]",
    "[HIGH AIRWAY]", "[ARTCC]", "[ARTCC LOW]",  "[ARTCC HIGH]", "[VOR]",    "[NDB]",
    "[FIXES]",      "[LABELS]", "[SID]",        "[STAR]",       "[ILS]",    "[REGIONS]",
};

}  // namespace

const char* SectorHeader(SectorId id) {
    const int i = static_cast<int>(id);
    // A negative or too large id gives nullptr instead of reading past the list.
    return i >= 0 && i < kSectorCount ? kHeaders[i] : nullptr;
}

void CopyCutText(char* dst, size_t dstSize, const char* src, size_t maxChars) {
    if (!dst || dstSize == 0)
        return;
    size_t n = 0;
    if (src) {
        // The limit is the smaller of maxChars and the room before the terminator. For example,
        // dstSize 8, maxChars 5 and src "ABCDEFG" give a limit of 5 and dst "ABCDE"; a shorter src
        // stops at its own NUL.
        n = strnlen(src, maxChars < dstSize - 1 ? maxChars : dstSize - 1);
        std::memcpy(dst, src, n);
    }
    // With a null src, n stays 0, so dst becomes an empty text.
    dst[n] = 0;
}

SectorState& SectorTables::StateOf(SectorId id) {
    // Reuses the const switch and casts the constness away; the result is a member of this
    // non-const object.
    return const_cast<SectorState&>(static_cast<const SectorTables*>(this)->StateOf(id));
}

const SectorState& SectorTables::StateOf(SectorId id) const {
    switch (id) {
    case SectorId::Info:
        return info;
    case SectorId::Geo:
        return geo;
    case SectorId::Geo2:
        return geo2;
    case SectorId::Airport:
        return airport;
    case SectorId::Runway:
        return runway;
    case SectorId::LowAirway:
        return lowAirway;
    case SectorId::HighAirway:
        return highAirway;
    case SectorId::Artcc:
        return artcc;
    case SectorId::ArtccLow:
        return artccLow;
    case SectorId::ArtccHigh:
        return artccHigh;
    case SectorId::Vor:
        return vor;
    case SectorId::Ndb:
        return ndb;
    case SectorId::Fixes:
        return fixes;
    case SectorId::Labels:
        return labels;
    case SectorId::Sid:
        return sid;
    case SectorId::Star:
        return star;
    case SectorId::Ils:
        return ils;
    case SectorId::Regions:
        // Regions breaks to the shared return below, which also catches any id value not named
        // here.
        break;
    }
    return regions;
}

bool SectorTables::HasArray(SectorId id) const {
    switch (id) {
    // [INFO] is a bare SectorState without a record array, so it never has one.
    case SectorId::Info:
        return false;
    case SectorId::Geo:
        return geo.records != nullptr;
    case SectorId::Geo2:
        return geo2.records != nullptr;
    case SectorId::Airport:
        return airport.records != nullptr;
    case SectorId::Runway:
        return runway.records != nullptr;
    case SectorId::LowAirway:
        return lowAirway.records != nullptr;
    case SectorId::HighAirway:
        return highAirway.records != nullptr;
    case SectorId::Artcc:
        return artcc.records != nullptr;
    case SectorId::ArtccLow:
        return artccLow.records != nullptr;
    case SectorId::ArtccHigh:
        return artccHigh.records != nullptr;
    case SectorId::Vor:
        return vor.records != nullptr;
    case SectorId::Ndb:
        return ndb.records != nullptr;
    case SectorId::Fixes:
        return fixes.records != nullptr;
    case SectorId::Labels:
        return labels.records != nullptr;
    case SectorId::Sid:
        return sid.records != nullptr;
    case SectorId::Star:
        return star.records != nullptr;
    case SectorId::Ils:
        return ils.records != nullptr;
    case SectorId::Regions:
        break;
    }
    return regions.records != nullptr;
}

void SectorTables::ReleaseAll() {
    // The info table has no Release, so its fill and cache zoom are cleared here by hand.
    info.fill = 0;
    info.cachedZoom = 0.0;
    geo.Release();
    geo2.Release();
    airport.Release();
    runway.Release();
    lowAirway.Release();
    highAirway.Release();
    artcc.Release();
    artccLow.Release();
    artccHigh.Release();
    vor.Release();
    ndb.Release();
    fixes.Release();
    labels.Release();
    sid.Release();
    star.Release();
    ils.Release();
    regions.Release();
}

void SectorTables::ResetAll() {
    ReleaseAll();
    // Goes through StateOf for all kSectorCount ids, so the info table's state is cleared as well.
    for (int i = 0; i < kSectorCount; ++i)
        StateOf(static_cast<SectorId>(i)).state = 0;
}
