// The point sections: [VOR], [NDB], [FIXES], [AIRPORT], [RUNWAY] and
// [LABELS], and the lookup of a point by its name that the line sections
// use.
//
// Every section walks all of its blocks (BeginSectionScan /
// NextSectionLine).  A line is split on blanks into at most 64 fields of at
// most 63 characters; text after the last field a section uses is ignored.
// A wrong line is reported under the section's header with its code and
// skipped.  The lines are worked on as copies, so a report shows the line as
// the file has it.
#include "radar/main_graph.h"

#include "common/coordinates.h"
#include "common/text_helpers.h"
#include "radar/define_table.h"
#include "radar/section_fields.h"

#include <cstdio>
#include <cstring>

namespace {

// What the parsers return besides 1.
constexpr int kHeaderNotFound = -1;
constexpr int kNoLineAfterHeader = -10;

// The colour of a [LABELS] line in the program's own colours.
constexpr uint32_t kLabelDefaultColor = 0x406040;

// Walks every line of the section's blocks through `handle` (which gets
// the line's fields and their count).
template <class Handle>
int ForEachPointLine(CMainGraph& graph, const char* header, Handle handle) {
    if (graph.BeginSectionScan(header) != 1)
        return kHeaderNotFound;
    bool any = false;
    TokenFields fields;
    while (graph.NextSectionLine()) {
        any = true;
        const int count = SplitTokens(&fields, " ", graph.m_szLine);
        handle(fields, count);
    }
    return any ? 1 : kNoLineAfterHeader;
}

}  // namespace

int CMainGraph::ParseVorSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    return ForEachPointLine(*this, "[VOR]", [this](TokenFields& f, int count) {
        if (count < 4) {
            ReportWrongLine("[VOR]", 1040, m_nReportLine, nullptr);
            return;
        }
        if (f[0][0] == '1')
            return;  // not a VOR
        NavaidRecord record{};
        CopyCutText(record.m_szName, sizeof record.m_szName, f[0], kCutVorName);
        record.m_dFrequency = sector::ReadDecimal(f[1]);
        if (!sector::ConvertsToCoordinate(f[2], &record.m_dLat)) {
            ReportWrongLine("[VOR]", 1000, m_nReportLine, nullptr);
            return;
        }
        if (!sector::ConvertsToCoordinate(f[3], &record.m_dLon))
            return;  // dropped without a report
        AddVor(record);
    });
}

int CMainGraph::ParseNdbSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    return ForEachPointLine(*this, "[NDB]", [this](TokenFields& f, int count) {
        if (count < 4)
            return;
        NavaidRecord record{};
        CopyCutText(record.m_szName, sizeof record.m_szName, f[0], kCutNdbName);
        record.m_dFrequency = sector::ReadDecimal(f[1]);
        if (!sector::ConvertsToCoordinate(f[2], &record.m_dLat)) {
            ReportWrongLine("[NDB]", 1102, m_nReportLine, nullptr);
            return;
        }
        if (!sector::ConvertsToCoordinate(f[3], &record.m_dLon)) {
            ReportWrongLine("[NDB]", 1100, m_nReportLine, nullptr);
            return;
        }
        AddNdb(record);
    });
}

int CMainGraph::ParseFixesSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    return ForEachPointLine(*this, "[FIXES]", [this](TokenFields& f, int count) {
        if (count > 4) {
            // Separators and two-digit thousandths of both coordinates made
            // regular, then split again.
            char line[kSectorLineSize];
            CopyCutText(line, sizeof line, m_szLine, sizeof line - 1);
            NormalizeCoordinateText(line);
            count = SplitTokens(&f, " ", line);
        }
        if (count < 3) {
            ReportWrongLine("[FIXES]", 1230, m_nReportLine, nullptr);
            return;
        }
        FixRecord record{};
        CopyCutText(record.m_szName, sizeof record.m_szName, f[0], kCutFixName);
        if (!sector::ConvertsToCoordinate(f[1], &record.m_dLat)) {
            ReportWrongLine("[FIXES]", 1202, m_nReportLine, nullptr);
            return;
        }
        if (!sector::ConvertsToCoordinate(f[2], &record.m_dLon)) {
            ReportWrongLine("[FIXES]", 1200, m_nReportLine, nullptr);
            return;
        }
        AddFix(record);
    });
}

int CMainGraph::ParseAirportSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    return ForEachPointLine(*this, "[AIRPORT]", [this](TokenFields& f, int count) {
        if (count < 3) {
            ReportWrongLine("[AIRPORT]", 1340, m_nReportLine, nullptr);
            return;
        }
        AirportRecord record{};
        CopyCutText(record.m_szIdent, sizeof record.m_szIdent, f[0], kCutAirportIdent);
        // The second field: a frequency, a placeholder, or already the
        // latitude.
        int latField = 2;
        if (sector::StartsWithDigit(f[1])) {
            record.m_dFrequency = sector::ReadDecimal(f[1]);
        } else {
            char probe[kTokenWidth];
            std::snprintf(probe, sizeof probe, "%s", f[1]);
            if (CheckCoordinateText(probe))
                latField = 1;
        }
        if (!sector::ConvertsToCoordinate(f[latField], &record.m_dLat)) {
            ReportWrongLine("[AIRPORT]", 1302, m_nReportLine, nullptr);
            return;
        }
        if (latField + 1 >= count) {
            ReportWrongLine("[AIRPORT]", 1301, m_nReportLine, nullptr);
            return;
        }
        if (!sector::ConvertsToCoordinate(f[latField + 1], &record.m_dLon)) {
            ReportWrongLine("[AIRPORT]", 1300, m_nReportLine, nullptr);
            return;
        }
        AddAirport(record);
    });
}

int CMainGraph::ParseRunwaySection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    return ForEachPointLine(*this, "[RUNWAY]", [this](TokenFields& f, int count) {
        if (count < 8) {
            ReportWrongLine("[RUNWAY]", 1480, m_nReportLine, nullptr);
            return;
        }
        RunwayRecord record{};
        CopyCutText(record.m_szEnd1, sizeof record.m_szEnd1, f[0], kCutRunwayEnd);
        CopyCutText(record.m_szEnd2, sizeof record.m_szEnd2, f[1], kCutRunwayEnd);
        // Fields 3 and 4, the written headings, are not used: the heading
        // comes from the ends.
        static constexpr struct {
            int field;
            int code;
        } kEnds[] = {{4, 1421}, {5, 1411}, {6, 1402}, {7, 1400}};
        double* const values[] = {&record.m_dLat1, &record.m_dLon1, &record.m_dLat2, &record.m_dLon2};
        for (int i = 0; i < 4; ++i) {
            if (!sector::ConvertsToCoordinate(f[kEnds[i].field], values[i])) {
                ReportWrongLine("[RUNWAY]", kEnds[i].code, m_nReportLine, nullptr);
                return;
            }
        }
        AddRunway(record);
    });
}

int CMainGraph::ParseLabelsSection() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (BeginSectionScan("[LABELS]") != 1)
        return kHeaderNotFound;
    bool any = false;
    TokenFields fields;
    while (NextSectionLine()) {
        any = true;
        const char* line = m_szLine;
        if (line[0] != '"') {
            ReportWrongLine("[LABELS]", 4900, m_nReportLine, nullptr);
            continue;
        }
        const char* text = line + 1;
        if (!*text) {
            ReportWrongLine("[LABELS]", 4890, m_nReportLine, nullptr);
            continue;
        }
        const char* closing = std::strchr(text, '"');
        if (!closing || !closing[1]) {
            ReportWrongLine("[LABELS]", 4870, m_nReportLine, nullptr);
            continue;
        }
        LabelRecord record{};
        CopyCutText(record.m_szText, sizeof record.m_szText, text,
                    static_cast<size_t>(closing - text) < kCutLabelText ? static_cast<size_t>(closing - text)
                                                                          : kCutLabelText);
        if (SplitTokens(&fields, " ", closing + 1) < 3) {
            ReportWrongLine("[LABELS]", 4860, m_nReportLine, nullptr);
            continue;
        }
        if (!sector::ConvertsToCoordinate(fields[0], &record.m_dLat)) {
            ReportWrongLine("[LABELS]", 4842, m_nReportLine, nullptr);
            continue;
        }
        if (!sector::ConvertsToCoordinate(fields[1], &record.m_dLon)) {
            ReportWrongLine("[LABELS]", 4840, m_nReportLine, nullptr);
            continue;
        }
        const char* colour = fields[2];
        if (sector::StartsWithDigit(colour))
            record.m_rgb = sector::ReadDigits(colour) & 0xFFFFFFu;
        else if (m_bUseSectorFileColors)
            record.m_rgb = LookupDefineColor(colour);
        else
            record.m_rgb = kLabelDefaultColor;
        AddLabel(record);
    }
    return any ? 1 : kNoLineAfterHeader;
}

int CMainGraph::FindPointByName(const char* name, double* lat, double* lon) const {
    if (!name || !*name || !lat || !lon)
        return 0;
    return m_pointNames.Find(m_tables, name, lat, lon) ? 1 : 0;
}
