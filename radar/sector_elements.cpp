/*
 * Lets the sector-element list read and set the shown flags of named airway, SID and STAR segments
 * and of the GEO detail categories. All five kinds share one order: the enum and kKinds. The four
 * segment kinds also follow kSegmentKinds, whose index picks the map in SegmentShownNames.
 * SegmentShown and SetSegmentShown hide which field holds the flag, so the list builder and the
 * show functions treat every segment kind alike. The snapshot functions work as a pair:
 * TakeSegmentShownNames before the tables are parsed again, and ApplySegmentShownNames after.
 */
#include "radar/sector_elements.h"

#include "radar/geo_categories.h"

#include <cctype>
#include <cstring>
#include <strings.h>
#include <unordered_set>

namespace {

constexpr SectorElementKind kSegmentKinds[4] = {SectorElementKind::HighAirway, SectorElementKind::LowAirway,
                                                SectorElementKind::Sid, SectorElementKind::Star};

struct KindInfo {
    SectorElementKind kind;
    const char* category;
    int valueBase;
};

// InfoOf indexes this array by the enum's value, so its entries must stay in enum order; valueBase
// is the offset added to a record index to form the list value.
constexpr KindInfo kKinds[5] = {
    {SectorElementKind::HighAirway, kHighAirwaysCategory, 1000},
    {SectorElementKind::LowAirway, kLowAirwaysCategory, 0},
    {SectorElementKind::Sid, kSidCategory, 2000},
    {SectorElementKind::Star, kStarCategory, 3000},
    {SectorElementKind::GeoDetail, kGeoDetailsCategory, 4000},
};

const KindInfo& InfoOf(SectorElementKind kind) { return kKinds[static_cast<int>(kind)]; }

std::string NameOf(const SegmentRecord& segment) {
    // strnlen bounds the read, so a name that fills the array without a terminator still gives a
    // string of the array's length.
    return std::string(segment.m_szName, strnlen(segment.m_szName, sizeof segment.m_szName));
}

std::string UpperName(const SegmentRecord& segment) {
    std::string name = NameOf(segment);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

// The match is exact and case-sensitive; on false, *kind is not written.
bool SectorElementKindOf(const char* category, SectorElementKind* kind) {
    if (!category)
        return false;
    for (const KindInfo& info : kKinds) {
        if (std::strcmp(category, info.category) == 0) {
            *kind = info.kind;
            return true;
        }
    }
    return false;
}

const char* SectorElementCategory(SectorElementKind kind) { return InfoOf(kind).category; }

SectorTable<SegmentRecord>* SegmentTableOf(SectorTables& tables, SectorElementKind kind) {
    switch (kind) {
    case SectorElementKind::HighAirway: return &tables.highAirway;
    case SectorElementKind::LowAirway: return &tables.lowAirway;
    case SectorElementKind::Sid: return &tables.sid;
    case SectorElementKind::Star: return &tables.star;
    case SectorElementKind::GeoDetail: break;
    }
    return nullptr;
}

const SectorTable<SegmentRecord>* SegmentTableOf(const SectorTables& tables, SectorElementKind kind) {
    // Delegates to the non-const overload; the table is only handed back as const.
    return SegmentTableOf(const_cast<SectorTables&>(tables), kind);
}

int SegmentShown(const SegmentRecord& segment, SectorElementKind kind) {
    const bool procedure = kind == SectorElementKind::Sid || kind == SectorElementKind::Star;
    return procedure ? segment.m_nType : segment.m_bVisible;
}

void SetSegmentShown(SegmentRecord& segment, SectorElementKind kind, int shown) {
    if (kind == SectorElementKind::Sid || kind == SectorElementKind::Star)
        segment.m_nType = shown;
    else
        segment.m_bVisible = shown;
}

std::vector<SectorElementItem> CollectSectorElements(const SectorTables& tables) {
    std::vector<SectorElementItem> items;
    for (SectorElementKind kind : kSegmentKinds) {
        const SectorTable<SegmentRecord>* table = SegmentTableOf(tables, kind);
        // GEO details are not in kSegmentKinds, so table is never null here.
        if (!table->HasRecords())
            continue;
        std::unordered_set<std::string> seen;
        for (int i = 0; i < table->fill; ++i) {
            const SegmentRecord& segment = table->records[i];
            std::string name = NameOf(segment);
            // Names are deduplicated exactly, case included, and the item carries the first
            // record's index; e.g. STARs "ABC1", "ABC1", "XYZ2" give values 3000 and 3002.
            if (!seen.insert(name).second)
                continue;
            items.push_back({kind, std::move(name), SegmentShown(segment, kind), InfoOf(kind).valueBase + i});
        }
    }
    for (int i = 0; i < kGeoCategoryCount; ++i) {
        const GeoCategory& category = g_geoCategoryTable[i];
        // The GEO check is read through the category's flag pointer, so it shows the flag's value
        // at the moment the list is built.
        items.push_back({SectorElementKind::GeoDetail, category.m_pszLabel, *category.m_pbShown,
                         InfoOf(SectorElementKind::GeoDetail).valueBase + i});
    }
    return items;
}

int ShowSegmentsNamed(SectorTables& tables, SectorElementKind kind, const char* name, int shown) {
    SectorTable<SegmentRecord>* table = SegmentTableOf(tables, kind);
    if (!table || !table->HasRecords() || !name)
        return 0;
    int count = 0;
    for (int i = 0; i < table->fill; ++i) {
        SegmentRecord& segment = table->records[i];
        // The comparison ignores case and stops at the array's size.
        if (strncasecmp(segment.m_szName, name, sizeof segment.m_szName) == 0) {
            SetSegmentShown(segment, kind, shown);
            ++count;
        }
    }
    return count;
}

int ShowAllSegments(SectorTables& tables, SectorElementKind kind, int shown) {
    SectorTable<SegmentRecord>* table = SegmentTableOf(tables, kind);
    if (!table || !table->HasRecords())
        return 0;
    for (int i = 0; i < table->fill; ++i)
        SetSegmentShown(table->records[i], kind, shown);
    return table->fill;
}

bool ShowGeoCategory(const char* label, int shown) {
    if (!label)
        return false;
    for (const GeoCategory& category : g_geoCategoryTable) {
        if (std::strcmp(category.m_pszLabel, label) == 0) {
            *category.m_pbShown = shown;
            return true;
        }
    }
    return false;
}

bool SegmentShownNames::empty() const {
    for (const auto& names : byKind)
        if (!names.empty())
            return false;
    return true;
}

// emplace leaves an existing key alone, so if "abc1" is hidden and a later "ABC1" is shown, the
// snapshot keeps 0 for ABC1.
SegmentShownNames TakeSegmentShownNames(const SectorTables& tables) {
    SegmentShownNames names;
    for (int k = 0; k < 4; ++k) {
        const SectorTable<SegmentRecord>* table = SegmentTableOf(tables, kSegmentKinds[k]);
        if (!table->HasRecords())
            continue;
        // The first segment of a name speaks for the name, as in the list.
        for (int i = 0; i < table->fill; ++i)
            names.byKind[k].emplace(UpperName(table->records[i]), SegmentShown(table->records[i], kSegmentKinds[k]));
    }
    return names;
}

void ApplySegmentShownNames(SectorTables& tables, const SegmentShownNames& names) {
    for (int k = 0; k < 4; ++k) {
        SectorTable<SegmentRecord>* table = SegmentTableOf(tables, kSegmentKinds[k]);
        if (names.byKind[k].empty() || !table->HasRecords())
            continue;
        for (int i = 0; i < table->fill; ++i) {
            SegmentRecord& segment = table->records[i];
            // Names are looked up in upper case, so a segment whose name changed only in case
            // after the reload still takes its old flag.
            auto it = names.byKind[k].find(UpperName(segment));
            if (it != names.byKind[k].end())
                SetSegmentShown(segment, kSegmentKinds[k], it->second);
        }
    }
}
