// The sector elements a controller shows or hides one by one: each named
// high airway, low airway, SID and STAR of a view's tables (all segments of
// one name together), and the 15 GEO detail categories.  The sector-element
// window lists them and writes through these; the loader carries the
// shown flags over a reload of the layers.
//
// A segment's shown flag is m_bVisible in airway segments and m_nType in
// SID and STAR segments (radar/sector_records.h).  The tables are the
// view's: call these under its view lock.
#pragma once

#include "radar/sector_records.h"

#include <string>
#include <unordered_map>
#include <vector>

enum class SectorElementKind {
    HighAirway,
    LowAirway,
    Sid,
    Star,
    GeoDetail,
};

// The category texts of the list, in the order it is filled.
inline constexpr char kHighAirwaysCategory[] = "High Airways";
inline constexpr char kLowAirwaysCategory[] = "Low Airways";
inline constexpr char kSidCategory[] = "SID";
inline constexpr char kStarCategory[] = "STAR";
inline constexpr char kGeoDetailsCategory[] = "GEO details";

// The kind a category text names; false for any other text.
bool SectorElementKindOf(const char* category, SectorElementKind* kind);
const char* SectorElementCategory(SectorElementKind kind);

// One item of the list: its category, its text, its check (the shown flag of
// the first segment of the name, or the GEO category's flag) and its value:
// 1000 + the index of the name's first record for high airways, that index
// for low airways, 2000 + it for SIDs, 3000 + it for STARs, 4000 + the
// position in the GEO category table for GEO details.
struct SectorElementItem {
    SectorElementKind kind;
    std::string text;
    int check;
    int value;
};

// Every element of the tables, each name once, in table order: high
// airways, low airways, SIDs, STARs, then the GEO categories.
std::vector<SectorElementItem> CollectSectorElements(const SectorTables& tables);

// The segment table of a kind (null for GEO details).
SectorTable<SegmentRecord>* SegmentTableOf(SectorTables& tables, SectorElementKind kind);
const SectorTable<SegmentRecord>* SegmentTableOf(const SectorTables& tables, SectorElementKind kind);
int SegmentShown(const SegmentRecord& segment, SectorElementKind kind);
void SetSegmentShown(SegmentRecord& segment, SectorElementKind kind, int shown);

// Shows (1) or hides (0) every segment of the kind named `name` (without
// regard to case); the number of segments of that name.
int ShowSegmentsNamed(SectorTables& tables, SectorElementKind kind, const char* name, int shown);
// Shows or hides every segment of the kind; the number of segments.
int ShowAllSegments(SectorTables& tables, SectorElementKind kind, int shown);
// Sets the flag of the GEO category labelled `label` (exactly); false when
// no category has that label.
bool ShowGeoCategory(const char* label, int shown);

// The shown flags of the segment tables by name (upper case), to be put
// back on the same names after the tables were parsed again.
struct SegmentShownNames {
    std::unordered_map<std::string, int> byKind[4];  // HighAirway .. Star
    bool empty() const;
};
SegmentShownNames TakeSegmentShownNames(const SectorTables& tables);
// Every segment whose name is in the snapshot takes its flag; others keep
// what the parse gave them.
void ApplySegmentShownNames(SectorTables& tables, const SegmentShownNames& names);
