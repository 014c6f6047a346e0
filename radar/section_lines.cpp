// The line and area sections: [SID], [STAR], [LOW AIRWAY], [HIGH AIRWAY],
// [ARTCC], [ARTCC LOW], [ARTCC HIGH], [GEO], [GEO2] and [REGIONS].
//
// A segment end is a coordinate pair or the name of an airport, VOR, NDB or
// fix of the point sections, which every load parses first.  Wrong lines
// are reported under the section's header with their code (and, where the
// grammar names one, the undefined symbol) and skipped.  The lines are
// worked on as copies, so a report shows the line as the file has it.
#include "radar/main_graph.h"

#include "common/coordinates.h"
#include "common/text_helpers.h"
#include "radar/section_fields.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kHeaderNotFound = -1;
constexpr int kNoLineAfterHeader = -2;
constexpr int kWrongHeader = -1002;

// Columns of the named segment sections: the name in the first 25
// characters, the points from the 27th on ([SID], [STAR], airways); the
// name in the first 10 and the points from the 12th on (ARTCC).
constexpr size_t kProcedureNameColumns = 25;
constexpr size_t kProcedurePointColumn = 26;
constexpr size_t kArtccNameColumns = 10;
constexpr size_t kArtccPointColumn = 11;

// Error codes of the segment grammar, per section.
struct SegmentCodes {
    int a1, a2, a3, a4, a5, a6, a7;
    int b1, b2, b3, b4, b5, b6;
    int c1, d;
};

constexpr SegmentCodes kSidCodes{1500, 1510, 1520, 1530, 1540, 1550, 1560, 1600,
                                 1610, 1620, 1630, 1640, 1670, 1680, 1700};
constexpr SegmentCodes kStarCodes{2100, 2110, 2120, 2130, 2140, 2150, 2160, 2200,
                                  2210, 2220, 2230, 2240, 2270, 2280, 2300};
constexpr SegmentCodes kAirwayCodes{2400, 2410, 2420, 2430, 2440, 2450, 2460, 2500,
                                    2510, 2520, 2530, 2540, 2570, 2580, 2500};
constexpr SegmentCodes kArtccCodes{2600, 2610, 2620, 2630, 2640, 2650, 2660, 2700,
                                   2710, 2720, 2730, 2740, 2770, 2780, 2800};

struct Segment {
    double lat1 = 0.0, lon1 = 0.0, lat2 = 0.0, lon2 = 0.0;
};

// The outcome of one line's point fields.
struct SegmentResult {
    int code = 0;                  // 0 accepted; > 0 the report's code
    bool ignored = false;          // dropped without a report
    const char* symbol = nullptr;  // the undefined symbol of the report
};

SegmentResult Wrong(int code, const char* symbol = nullptr) { return {code, false, symbol}; }

// The segment grammar of [SID], [STAR], the airways and the ARTCC sections
// on the point fields t1, t2, ... (count of them).
SegmentResult ReadSegment(const CMainGraph& graph, const TokenFields& t, int count, const SegmentCodes& c,
                          Segment* s) {
    auto converts = [](const char* field, double* value) { return sector::ConvertsToCoordinate(field, value); };
    auto known = [&graph](const char* field, double* lat, double* lon) {
        return graph.FindPointByName(field, lat, lon) == 1;
    };
    if (count >= 4) {
        if (converts(t[0], &s->lat1)) {
            if (!converts(t[1], &s->lon1))
                return Wrong(c.a3);
            if (converts(t[2], &s->lat2))
                return converts(t[3], &s->lon2) ? SegmentResult{} : Wrong(c.a1);
            return known(t[2], &s->lat2, &s->lon2) ? SegmentResult{} : Wrong(c.a2, t[2]);
        }
        if (!known(t[0], &s->lat1, &s->lon1))
            return Wrong(c.a7, t[0]);
        if (!sector::EqualsNoCase(t[0], t[1]))
            return Wrong(c.a6);
        if (converts(t[2], &s->lat2))
            return converts(t[3], &s->lon2) ? SegmentResult{} : Wrong(c.a4);
        return known(t[2], &s->lat2, &s->lon2) ? SegmentResult{} : Wrong(c.a5, t[2]);
    }
    if (count == 3) {
        if (converts(t[0], &s->lat1)) {
            if (!converts(t[1], &s->lon1))
                return Wrong(c.b2);
            return known(t[2], &s->lat2, &s->lon2) ? SegmentResult{} : Wrong(c.b1, t[2]);
        }
        if (!known(t[0], &s->lat1, &s->lon1))
            return Wrong(c.b6, t[0]);
        if (sector::EqualsNoCase(t[0], t[1]))
            return known(t[2], &s->lat2, &s->lon2) ? SegmentResult{} : Wrong(c.b3, t[2]);
        if (converts(t[1], &s->lat2))
            return converts(t[2], &s->lon2) ? SegmentResult{} : Wrong(c.b4);
        return known(t[1], &s->lat2, &s->lon2) ? SegmentResult{} : Wrong(c.b5, t[1]);
    }
    if (count == 2) {
        if (!known(t[0], &s->lat1, &s->lon1))
            return {0, true, nullptr};
        return known(t[1], &s->lat2, &s->lon2) ? SegmentResult{} : Wrong(c.c1, t[1]);
    }
    return Wrong(c.d);
}

// A continuation line of [SID] and [STAR] (one that begins with a blank, or
// with N and a digit): 26 blanks, then the line without its leading white
// space, so that its points stand in the points' columns.
void NormalizeContinuationLine(char* line, size_t size) {
    const char* text = line;
    while (*text == ' ' || *text == '\t')
        ++text;
    char rebuilt[kSectorLineSize];
    std::memset(rebuilt, ' ', kProcedurePointColumn);
    CopyCutText(rebuilt + kProcedurePointColumn, sizeof rebuilt - kProcedurePointColumn, text,
                sizeof rebuilt - kProcedurePointColumn - 1);
    CopyCutText(line, size, rebuilt, sizeof rebuilt - 1);
}

bool IsContinuationLine(const char* line) {
    const unsigned char first = static_cast<unsigned char>(line[0]);
    const unsigned char second = first ? static_cast<unsigned char>(line[1]) : 0;
    return first == ' ' || (first == 'N' && second >= '0' && second <= '9');
}

// The first place where N or S is followed by three digits and a point (the
// first coordinate of an ARTCC line), or -1.
int FindFirstCoordinate(const char* line) {
    for (int i = 0; line[i]; ++i) {
        if (line[i] != 'N' && line[i] != 'S')
            continue;
        const char* p = line + i + 1;
        if (p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9' && p[2] >= '0' && p[2] <= '9' && p[3] == '.')
            return i;
    }
    return -1;
}

// The name field (at most `nameColumns` characters, trailing blanks
// removed) and the point fields of a line.
void SplitNameAndPoints(const char* line, size_t nameColumns, size_t pointColumn, char* name, size_t nameSize,
                        TokenFields* points, int* count) {
    const size_t length = std::strlen(line);
    CopyCutText(name, nameSize, line, nameColumns);
    sector::TrimTrailingBlanks(name);
    *count = SplitTokens(points, " ", length > pointColumn ? line + pointColumn : "");
}

enum class SegmentKind { Sid, Star, LowAirway, HighAirway, Artcc, ArtccLow, ArtccHigh };

// One section of named segments.
int ParseSegmentSection(CMainGraph& graph, const char* header, SegmentKind kind) {
    const bool artcc = kind == SegmentKind::Artcc || kind == SegmentKind::ArtccLow || kind == SegmentKind::ArtccHigh;
    const bool procedure = kind == SegmentKind::Sid || kind == SegmentKind::Star;
    const SegmentCodes& codes = kind == SegmentKind::Sid    ? kSidCodes
                                : kind == SegmentKind::Star ? kStarCodes
                                : artcc                     ? kArtccCodes
                                                            : kAirwayCodes;
    if (graph.BeginSectionScan(header) != 1)
        return kHeaderNotFound;
    bool any = false;
    char previous[kCutSegmentName + 1] = "";
    char line[kSectorLineSize];
    char name[kCutSegmentName + 1];
    TokenFields points;
    int first = 0;
    while (graph.NextSectionLine(&first)) {
        any = true;
        if (first)
            previous[0] = 0;
        CopyCutText(line, sizeof line, graph.m_szLine, sizeof line - 1);
        sector::CutAtSemicolon(line);
        int count = 0;
        if (artcc) {
            // The name is what stands before the first coordinate, at most
            // 10 characters; a line without a coordinate keeps its columns.
            const int at = FindFirstCoordinate(line);
            if (at >= 0) {
                const size_t nameColumns = static_cast<size_t>(at) < kArtccNameColumns ? static_cast<size_t>(at)
                                                                                        : kArtccNameColumns;
                CopyCutText(name, sizeof name, line, nameColumns);
                sector::TrimTrailingBlanks(name);
                count = SplitTokens(&points, " ", line + at);
            } else {
                SplitNameAndPoints(line, kArtccNameColumns, kArtccPointColumn, name, sizeof name, &points, &count);
            }
        } else {
            if (procedure && !first && IsContinuationLine(line))
                NormalizeContinuationLine(line, sizeof line);
            SplitNameAndPoints(line, kProcedureNameColumns, kProcedurePointColumn, name, sizeof name, &points,
                               &count);
        }
        // A blank name continues the previous line's element.
        if (IsBlankText(name))
            CopyCutText(name, sizeof name, previous, sizeof name - 1);
        else
            CopyCutText(previous, sizeof previous, name, sizeof previous - 1);

        Segment s;
        const SegmentResult result = ReadSegment(graph, points, count, codes, &s);
        if (result.ignored)
            continue;
        if (result.code) {
            graph.ReportWrongLine(header, result.code, graph.m_nReportLine, result.symbol);
            continue;
        }
        if (artcc) {
            ArtccRecord record{};
            CopyCutText(record.m_szName, sizeof record.m_szName, name, kCutArtccName);
            record.m_dLat1 = s.lat1;
            record.m_dLon1 = s.lon1;
            record.m_dLat2 = s.lat2;
            record.m_dLon2 = s.lon2;
            graph.AddArtcc(record, kind == SegmentKind::ArtccLow ? 'L' : kind == SegmentKind::ArtccHigh ? 'H' : 'N');
        } else {
            SegmentRecord record{};
            CopyCutText(record.m_szName, sizeof record.m_szName, name, kCutSegmentName);
            record.m_dLat1 = s.lat1;
            record.m_dLon1 = s.lon1;
            record.m_dLat2 = s.lat2;
            record.m_dLon2 = s.lon2;
            if (kind == SegmentKind::Sid)
                graph.AddSid(record);
            else if (kind == SegmentKind::Star)
                graph.AddStar(record);
            else
                graph.AddAirway(record, kind == SegmentKind::HighAirway ? 'H' : 'L');
        }
    }
    return any ? 1 : kNoLineAfterHeader;
}

}  // namespace

int CMainGraph::ParseSidSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    return ParseSegmentSection(*this, "[SID]", SegmentKind::Sid);
}

int CMainGraph::ParseStarSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    return ParseSegmentSection(*this, "[STAR]", SegmentKind::Star);
}

int CMainGraph::ParseAirwaySection(const char* header) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (header && std::strcmp(header, "[LOW AIRWAY]") == 0)
        return ParseSegmentSection(*this, header, SegmentKind::LowAirway);
    if (header && std::strcmp(header, "[HIGH AIRWAY]") == 0)
        return ParseSegmentSection(*this, header, SegmentKind::HighAirway);
    return kWrongHeader;
}

int CMainGraph::ParseArtccSection(const char* header) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (header && std::strcmp(header, "[ARTCC]") == 0)
        return ParseSegmentSection(*this, header, SegmentKind::Artcc);
    if (header && std::strcmp(header, "[ARTCC LOW]") == 0)
        return ParseSegmentSection(*this, header, SegmentKind::ArtccLow);
    if (header && std::strcmp(header, "[ARTCC HIGH]") == 0)
        return ParseSegmentSection(*this, header, SegmentKind::ArtccHigh);
    return kWrongHeader;
}

// ---------------------------------------------------------------- [GEO]

int CMainGraph::ParseGeoSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    static constexpr char kHeader[] = "[GEO]";
    if (BeginSectionScan(kHeader) != 1)
        return kHeaderNotFound;
    bool any = false;
    TokenFields g;
    // The colour of the last line whose second point came from its third
    // and fourth fields: a line of that form without a fifth field takes it.
    char inherited[kTokenWidth] = "";
    while (NextSectionLine()) {
        any = true;
        const int count = SplitTokens(&g, " ", m_szLine);
        if (count < 4) {
            ReportWrongLine(kHeader, 1850, m_nReportLine, nullptr);
            continue;
        }
        GeoRecord record{};
        const char* colour = nullptr;
        if (sector::ConvertsToCoordinate(g[0], &record.m_dLat1)) {
            if (!sector::ConvertsToCoordinate(g[1], &record.m_dLon1)) {
                ReportWrongLine(kHeader, 1821, m_nReportLine, nullptr);
                continue;
            }
            const bool latitude = sector::ConvertsToCoordinate(g[2], &record.m_dLat2);
            if (!latitude && !FindPointByName(g[2], &record.m_dLat2, &record.m_dLon2)) {
                // Neither a coordinate nor a point: this line only.
                ReportWrongLine(kHeader, 270, m_nReportLine, g[2]);
                continue;
            }
            double value = 0.0;
            double lat = 0.0;
            double lon = 0.0;
            if (sector::ConvertsToCoordinate(g[3], &value)) {
                record.m_dLon2 = value;
            } else if (FindPointByName(g[3], &lat, &lon)) {
                record.m_dLat2 = lat;
                record.m_dLon2 = lon;
            } else if (latitude) {
                // A second latitude without its longitude.
                ReportWrongLine(kHeader, 1832, m_nReportLine, nullptr);
                continue;
            } else {
                // A named second point, then the colour.
                colour = g[3];
            }
            if (!colour) {
                if (count >= 5)
                    CopyCutText(inherited, sizeof inherited, g[4], sizeof inherited - 1);
                colour = inherited;
            }
        } else {
            if (!FindPointByName(g[0], &record.m_dLat1, &record.m_dLon1))
                continue;  // not a line of this map
            if (!sector::EqualsNoCase(g[0], g[1])) {
                ReportWrongLine(kHeader, 1836, m_nReportLine, nullptr);
                continue;
            }
            if (sector::ConvertsToCoordinate(g[2], &record.m_dLat2)) {
                if (!sector::ConvertsToCoordinate(g[3], &record.m_dLon2)) {
                    ReportWrongLine(kHeader, 1832, m_nReportLine, nullptr);
                    continue;
                }
                if (count < 5) {
                    ReportWrongLine(kHeader, 1831, m_nReportLine, nullptr);
                    continue;
                }
            } else {
                if (!FindPointByName(g[2], &record.m_dLat2, &record.m_dLon2)) {
                    ReportWrongLine(kHeader, 1835, m_nReportLine, g[2]);
                    continue;
                }
                if (!sector::EqualsNoCase(g[2], g[3])) {
                    ReportWrongLine(kHeader, 1834, m_nReportLine, nullptr);
                    continue;
                }
                if (count < 5) {
                    ReportWrongLine(kHeader, 1833, m_nReportLine, nullptr);
                    continue;
                }
            }
            colour = g[4];
        }
        CopyCutText(record.m_szColor, sizeof record.m_szColor, colour, kCutGeoColor);
        AddGeoLine(record);
    }
    return any ? 1 : kNoLineAfterHeader;
}

// ---------------------------------------------------------------- [GEO2]

namespace {

// The first position from which the line reads as coordinate text, or -1.
// Each place is checked on a copy: the check may rewrite the text.
int FindCoordinateText(const char* line) {
    char probe[kCoordTextMaxLength + 1];
    for (int i = 0; line[i]; ++i) {
        CopyCutText(probe, sizeof probe, line + i, kCoordTextMaxLength);
        if (CheckCoordinateText(probe))
            return i;
    }
    return -1;
}

}  // namespace

int CMainGraph::ParseGeo2Section() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    static constexpr char kHeader[] = "[GEO2]";
    if (BeginSectionScan(kHeader) != 1)
        return kHeaderNotFound;
    bool any = false;
    TokenFields h;
    char previous[kCutGeo2Name + 1] = "";
    while (NextSectionLine()) {
        any = true;
        const int at = FindCoordinateText(m_szLine);
        if (at < 0) {
            ReportWrongLine(kHeader, 13200, m_nReportLine, nullptr);
            continue;
        }
        // The element name: the text before the first coordinate without its
        // separator, stored on the first line of a run of the same name.
        Geo2Record record{};
        char name[kCutGeo2Name + 1] = "";
        if (at > 0) {
            CopyCutText(name, sizeof name, m_szLine, static_cast<size_t>(at - 1));
            sector::TrimTrailingBlanks(name);
        }
        const int count = SplitTokens(&h, " ", m_szLine + at);
        if (count < 2) {
            ReportWrongLine(kHeader, 3270, m_nReportLine, nullptr);
            continue;
        }
        if (!sector::ConvertsToCoordinate(h[0], &record.m_dLat1)) {
            ReportWrongLine(kHeader, 3250, m_nReportLine, nullptr);
            continue;
        }
        if (!sector::ConvertsToCoordinate(h[1], &record.m_dLon1)) {
            ReportWrongLine(kHeader, 3220, m_nReportLine, nullptr);
            continue;
        }
        if (count >= 3) {
            // A second point (a line of one point marks a named place).
            if (!sector::ConvertsToCoordinate(h[2], &record.m_dLat2)) {
                ReportWrongLine(kHeader, 3220, m_nReportLine, nullptr);
                continue;
            }
            if (count < 4) {
                ReportWrongLine(kHeader, 3210, m_nReportLine, nullptr);
                continue;
            }
            if (!sector::ConvertsToCoordinate(h[3], &record.m_dLon2)) {
                ReportWrongLine(kHeader, 3200, m_nReportLine, nullptr);
                continue;
            }
            if (count >= 5)
                CopyCutText(record.m_szColor, sizeof record.m_szColor, h[4], kCutGeoColor);
        }
        if (name[0]) {
            if (!sector::EqualsNoCase(name, previous)) {
                std::snprintf(record.m_szName, sizeof record.m_szName, "%s", name);
                CopyCutText(previous, sizeof previous, name, sizeof previous - 1);
            }
        }
        AddGeo2Line(record);
    }
    return any ? 1 : kNoLineAfterHeader;
}

// ---------------------------------------------------------------- [REGIONS]

int CMainGraph::ParseRegionsSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    static constexpr char kHeader[] = "[REGIONS]";
    if (BeginSectionScan(kHeader) != 1)
        return kHeaderNotFound;
    bool any = false;
    TokenFields f;
    char line[kSectorLineSize];
    while (NextSectionLine()) {
        any = true;
        CopyCutText(line, sizeof line, m_szLine, sizeof line - 1);
        sector::CutAtSemicolon(line);
        SplitTokens(&f, " ", line);
        // A line that begins with its colour starts a region; one that
        // begins with a blank adds a point to it.
        const bool starts = line[0] != ' ';
        const int latField = starts ? 1 : 0;
        RegionPoint record{};
        if (!sector::ConvertsToCoordinate(f[latField], &record.m_dLat)) {
            ReportWrongLine(kHeader, 2930, m_nReportLine, f[latField]);
            continue;
        }
        if (!sector::ConvertsToCoordinate(f[latField + 1], &record.m_dLon)) {
            ReportWrongLine(kHeader, 2920, m_nReportLine, nullptr);
            continue;
        }
        if (starts)
            CopyCutText(record.m_szColor, sizeof record.m_szColor, f[0], kCutRegionColor);
        AddRegionPoint(record);
    }
    return any ? 1 : kNoLineAfterHeader;
}
