// The records of a loaded sector file and the per-view tables that hold
// them.
//
// Each radar view keeps its own copy of the map: one table per section of
// the sector file and of the data file QX.QXT.  A table's state is
//   0    not counted yet,
//   -1   absent or without lines (any other negative state is a counting
//        error code and means the same),
//   n>0  the number of lines counted in the section, which is also the
//        capacity of its record array.
// Only records below the fill count are valid.  Latitudes and longitudes
// are decimal degrees, north and east positive; colours are 0x00BBGGRR.
// Text fields keep at most the number of characters noted (kCut...) and
// are always terminated.
//
// The tables belong to their view and are read and written under the view's
// lock (CMainGraph::m_csView).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

// Sections in the order of their bookkeeping.
enum class SectorId : int {
    Info,
    Geo,
    Geo2,
    Airport,
    Runway,
    LowAirway,
    HighAirway,
    Artcc,
    ArtccLow,
    ArtccHigh,
    Vor,
    Ndb,
    Fixes,
    Labels,
    Sid,
    Star,
    Ils,
    Regions,
};
inline constexpr int kSectorCount = 18;

// "[INFO]", "[GEO]", ... for a section; nullptr for an id out of range.
const char* SectorHeader(SectorId id);

// Characters kept by the text fields.
inline constexpr size_t kCutVorName = 3;
inline constexpr size_t kCutNdbName = 5;
inline constexpr size_t kCutFixName = 5;
inline constexpr size_t kCutAirportIdent = 4;
inline constexpr size_t kCutRunwayEnd = 3;
inline constexpr size_t kCutSegmentName = 25;
inline constexpr size_t kCutArtccName = 10;
inline constexpr size_t kCutGeoColor = 63;
inline constexpr size_t kCutGeo2Name = 31;
inline constexpr size_t kCutRegionColor = 30;
inline constexpr size_t kCutLabelText = 50;
inline constexpr size_t kCutIlsAirport = 4;
inline constexpr size_t kCutIlsRunway = 3;
inline constexpr size_t kCutIlsIdent = 3;

// Copies at most maxChars characters of src into dst (of dstSize bytes),
// always terminated; a null src gives an empty text.
void CopyCutText(char* dst, size_t dstSize, const char* src, size_t maxChars);

// [VOR] and [NDB].
struct NavaidRecord {
    char m_szName[8];          // [VOR] 3 characters, [NDB] 5
    double m_dFrequency;
    double m_dLat, m_dLon;
};

// [FIXES].
struct FixRecord {
    char m_szName[8];          // 5 characters
    double m_dLat, m_dLon;
    int32_t m_bNearCentre;     // minor fix: drawn only at close zoom
};

// [AIRPORT]; the altitude comes from the data file's [AIRPORTS ALTITUDES].
struct AirportRecord {
    char m_szIdent[8];         // 4 characters
    double m_dFrequency;       // 0.0 when the line has none
    double m_dLat, m_dLon;
    int32_t m_nAltitudeFt;
    int32_t m_bAltitudeKnown;
};

// [RUNWAY].
struct RunwayRecord {
    char m_szEnd1[4], m_szEnd2[4];  // designators, 3 characters each
    int32_t m_nHeading;             // true direction end 1 -> end 2, may be negative
    double m_dLat1, m_dLon1;        // threshold of end 1
    double m_dLat2, m_dLon2;        // threshold of end 2
    char m_szAirport[8];            // owning airport, set by the runway-airport link
    int32_t m_nAltitudeFt;
    int32_t m_bAltitudeKnown;
};

// [SID], [STAR], [LOW AIRWAY], [HIGH AIRWAY]: one record per segment.
struct SegmentRecord {
    char m_szName[32];              // 25 characters
    double m_dLat1, m_dLon1, m_dLat2, m_dLon2;
    int32_t m_nX1, m_nY1, m_nX2, m_nY2;  // painter cache
    int32_t m_nType;                // airways: 'L' or 'H'; SID / STAR: shown flag (0 after loading)
    int32_t m_bVisible;             // airways: shown flag (1 after loading); SID / STAR: 0
};

// [ARTCC], [ARTCC LOW], [ARTCC HIGH].
struct ArtccRecord {
    char m_szName[16];              // 10 characters
    double m_dLat1, m_dLon1, m_dLat2, m_dLon2;
    int32_t m_nX1, m_nY1, m_nX2, m_nY2;  // painter cache
    char m_chType;                  // 'N', 'L' or 'H'
};

// [GEO].
struct GeoRecord {
    char m_szColor[64];             // colour field, 63 characters, upper case
    double m_dLat1, m_dLon1, m_dLat2, m_dLon2;
    int32_t m_nX1, m_nY1, m_nX2, m_nY2;  // painter cache
    uint32_t m_rgb;
};

// [GEO2].
struct Geo2Record {
    char m_szColor[64];             // 63 characters, upper case
    char m_szName[32];              // element name, empty on later segments of a run
    double m_dLat1, m_dLon1, m_dLat2, m_dLon2;
    int32_t m_nX1, m_nY1, m_nX2, m_nY2;  // painter cache
    uint32_t m_rgb;
};

// [REGIONS]: one record per polygon point.
struct RegionPoint {
    char m_szColor[32];             // 30 characters, upper case; set on a region's first point only
    double m_dLat, m_dLon;
    int32_t m_nX, m_nY;             // painter cache
    uint32_t m_rgb;
};

// [LABELS].
struct LabelRecord {
    char m_szText[56];              // 50 characters
    double m_dLat, m_dLon;
    uint32_t m_rgb;
};

// [ILS] of the data file.
struct IlsRecord {
    char m_szAirport[5];            // 4 characters
    char m_szRunway[7];             // 3 characters
    int32_t m_nCourse;              // true course in whole degrees
    double m_dFrequency;
    char m_szIdent[4];              // 3 characters, empty when absent
    int32_t m_nParam1;              // default 1
    int32_t m_nParam2;              // default 3
    double m_dLat, m_dLon;          // threshold of the matching runway end
    int32_t m_nFeather[8];          // painter cache: threshold, left, centre and right tip (x, y)
};

// Bookkeeping of one section.
struct SectorState {
    int32_t state = 0;
    int32_t fill = 0;               // records stored, 0 <= fill <= capacity
    double cachedZoom = 0.0;        // zoom of the painter cache; 0.0 after a load or a free
};

// A section with its record array.
template <class Record>
struct SectorTable : SectorState {
    std::unique_ptr<Record[]> records;
    // Counts every array made or released, so that what was worked out from
    // the records (the point-name index) knows when they are not the same
    // records any more, even when a new array lands where the old one was.
    uint32_t arrayGeneration = 0;

    // Records the array can hold: the state when it is positive and the
    // array exists, else 0.
    int Capacity() const { return records && state > 0 ? state : 0; }
    bool HasRecords() const { return records && fill > 0; }

    // An array of `count` records (not cleared); fill 0, cache zoom 0.
    // False when count is not positive or the memory is not there (the
    // table is then without an array).
    bool Allocate(int count) {
        records.reset();
        ++arrayGeneration;
        fill = 0;
        cachedZoom = 0.0;
        if (count <= 0)
            return false;
        records.reset(new (std::nothrow) Record[static_cast<size_t>(count)]);
        return records != nullptr;
    }

    // Releases the array: no records, fill 0, cache zoom 0.  The state is
    // kept (a load sets it back to 0 itself).
    void Release() {
        records.reset();
        ++arrayGeneration;
        fill = 0;
        cachedZoom = 0.0;
    }

    // The next slot, cleared to zero bytes, with the fill count advanced; or
    // nullptr (the record is dropped) when there is no array, no capacity
    // or no room left.
    Record* Append() {
        if (!records || state <= 0 || fill >= state)
            return nullptr;
        Record* slot = &records[fill++];
        std::memset(static_cast<void*>(slot), 0, sizeof(Record));
        return slot;
    }

    static constexpr size_t RecordSize() { return sizeof(Record); }
};

// Every table of one view.
struct SectorTables {
    SectorState info;               // [INFO]: 1 after a successful parse
    SectorTable<GeoRecord> geo;
    SectorTable<Geo2Record> geo2;
    SectorTable<AirportRecord> airport;
    SectorTable<RunwayRecord> runway;
    SectorTable<SegmentRecord> lowAirway;
    SectorTable<SegmentRecord> highAirway;
    SectorTable<ArtccRecord> artcc;
    SectorTable<ArtccRecord> artccLow;
    SectorTable<ArtccRecord> artccHigh;
    SectorTable<NavaidRecord> vor;
    SectorTable<NavaidRecord> ndb;
    SectorTable<FixRecord> fixes;
    SectorTable<LabelRecord> labels;
    SectorTable<SegmentRecord> sid;
    SectorTable<SegmentRecord> star;
    SectorTable<IlsRecord> ils;
    SectorTable<RegionPoint> regions;

    // The bookkeeping of a section.
    SectorState& StateOf(SectorId id);
    const SectorState& StateOf(SectorId id) const;
    // True when the section has a record array.
    bool HasArray(SectorId id) const;

    // Releases every record array (fill counts and cache zooms 0); states
    // are kept.
    void ReleaseAll();
    // Every state 0 as well: nothing counted.
    void ResetAll();
};
