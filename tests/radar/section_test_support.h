// The fixture of the section parser tests: a sector text (and a data file)
// read into a view without a window, then every section counted, allocated
// and parsed in the loader's order, the way a load's first frame does it.
// The globals the parsers write are saved and put back around each test.
#pragma once

#include "common/settings.h"
#include "common/display_switches.h"
#include "radar/geo_category_flags.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace sectiontest {

// [INFO] of the tests: centre N044 W030, 60 and 43.16 NM per degree, no
// magnetic variation, scale 1.
inline const std::string kInfo =
    "[INFO]\n"
    "Test sector\n"
    "QQTA_APP\n"
    "QQTA\n"
    "N044.00.00.000\n"
    "W030.00.00.000\n"
    "60\n"
    "43.16\n"
    "0.0\n"
    "1\n";

// The globals the parsers write.
struct SavedGlobals {
    char dataPath[sizeof g_szDataFilePath];
    char sectorPath[sizeof g_szSectorPath];
    char shortName[sizeof g_szSectorShortName];
    char icao[sizeof g_szPositionIcao];
    char suffix[sizeof g_szPositionSuffix];
    char suffixSaved[sizeof g_szPositionSuffixSaved];
    char station[sizeof g_szWeatherStation];
    uint16_t rangeNm;
    int rangeMetres;
    int ceilingFt;
    double centerLat, centerLon, magVar, scale;
    int observer;
    int filterGeo;

    void Save() {
        std::memcpy(dataPath, g_szDataFilePath, sizeof dataPath);
        std::memcpy(sectorPath, g_szSectorPath, sizeof sectorPath);
        std::memcpy(shortName, g_szSectorShortName, sizeof shortName);
        std::memcpy(icao, g_szPositionIcao, sizeof icao);
        std::memcpy(suffix, g_szPositionSuffix, sizeof suffix);
        std::memcpy(suffixSaved, g_szPositionSuffixSaved, sizeof suffixSaved);
        std::memcpy(station, g_szWeatherStation, sizeof station);
        rangeNm = g_wRangeNm;
        rangeMetres = g_nRangeMetres;
        ceilingFt = g_nCeilingFt;
        centerLat = g_dCenterLat;
        centerLon = g_dCenterLon;
        magVar = g_dMagVar;
        scale = g_dScale;
        observer = g_bObserverMode;
        filterGeo = g_bFilterGEO;
    }
    void Restore() const {
        std::memcpy(g_szDataFilePath, dataPath, sizeof dataPath);
        std::memcpy(g_szSectorPath, sectorPath, sizeof sectorPath);
        std::memcpy(g_szSectorShortName, shortName, sizeof shortName);
        std::memcpy(g_szPositionIcao, icao, sizeof icao);
        std::memcpy(g_szPositionSuffix, suffix, sizeof suffix);
        std::memcpy(g_szPositionSuffixSaved, suffixSaved, sizeof suffixSaved);
        std::memcpy(g_szWeatherStation, station, sizeof station);
        g_wRangeNm = rangeNm;
        g_nRangeMetres = rangeMetres;
        g_nCeilingFt = ceilingFt;
        g_dCenterLat = centerLat;
        g_dCenterLon = centerLon;
        g_dMagVar = magVar;
        g_dScale = scale;
        g_bObserverMode = observer;
        g_bFilterGEO = filterGeo;
        SetAllGeoCategoryFlags(1);
    }
};

// A report as the log shows it: its code and, when it names one, the
// undefined symbol.
struct Report {
    int code;
    int line;
    std::string symbol = {};
    bool operator==(const Report& other) const = default;
};

inline void PrintTo(const Report& r, std::ostream* os) {
    *os << "{" << r.code << " @" << r.line << (r.symbol.empty() ? "" : " " + r.symbol) << "}";
}

class SectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        saved_.Save();
        g_bFilterGEO = 1;
        SetAllGeoCategoryFlags(1);
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
        graph_->SetViewId(kMainViewId);
    }
    void TearDown() override {
        graph_.reset();
        saved_.Restore();
        RadarUi() = RadarUiHooks{};
    }

    // Writes the sector text (and the data file when given), reads them into
    // the view and parses every section.
    void Load(const std::string& sector, const char* data = nullptr) {
        dir_.Write("test.sct", sector);
        const std::string dataPath = data ? dir_.Write("QX.QXT", data) : dir_.path() + "/missing.qxt";
        std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s", dataPath.c_str());
        ASSERT_EQ(graph_->SetSectorFileNames("test.sct", dir_.path().c_str()), 1);
        ASSERT_EQ(graph_->LoadSectorText(0), 1);
        if (graph_->m_bUseSectorFileColors)
            graph_->LoadDefines();
        graph_->m_tables.ResetAll();
        graph_->m_nReports = 0;
        graph_->m_bQuietReports = 0;
        ParseAll();
    }

    // The first frame's order: [INFO], the point sections, [GEO], [GEO2], the
    // airport altitudes and the runway links, then the line sections, [ILS]
    // and [REGIONS].
    void ParseAll() {
        CMainGraph& g = *graph_;
        std::lock_guard<std::recursive_mutex> lock(g.m_csView);
        const int infoCount = g.FindSection("[INFO]");
        g.m_tables.info.state = infoCount == 0 ? -1 : infoCount;
        if (infoCount > 0) {
            results_[SectorId::Info] = g.ParseInfoSection();
            if (results_[SectorId::Info] == 1)
                g.m_tables.info.state = 1;
        }
        Run(SectorId::Airport, g.m_tables.airport, [&] { return g.ParseAirportSection(); });
        Run(SectorId::Runway, g.m_tables.runway, [&] { return g.ParseRunwaySection(); });
        Run(SectorId::Vor, g.m_tables.vor, [&] { return g.ParseVorSection(); });
        Run(SectorId::Ndb, g.m_tables.ndb, [&] { return g.ParseNdbSection(); });
        Run(SectorId::Fixes, g.m_tables.fixes, [&] { return g.ParseFixesSection(); });
        Run(SectorId::Labels, g.m_tables.labels, [&] { return g.ParseLabelsSection(); });
        Run(SectorId::Geo, g.m_tables.geo, [&] { return g.ParseGeoSection(); });
        Run(SectorId::Geo2, g.m_tables.geo2, [&] { return g.ParseGeo2Section(); });
        g.LoadAirportAltitudes();
        g.LinkRunwaysToAirports();
        Run(SectorId::Sid, g.m_tables.sid, [&] { return g.ParseSidSection(); });
        Run(SectorId::Star, g.m_tables.star, [&] { return g.ParseStarSection(); });
        Run(SectorId::HighAirway, g.m_tables.highAirway, [&] { return g.ParseAirwaySection("[HIGH AIRWAY]"); });
        Run(SectorId::LowAirway, g.m_tables.lowAirway, [&] { return g.ParseAirwaySection("[LOW AIRWAY]"); });
        Run(SectorId::Artcc, g.m_tables.artcc, [&] { return g.ParseArtccSection("[ARTCC]"); });
        Run(SectorId::ArtccLow, g.m_tables.artccLow, [&] { return g.ParseArtccSection("[ARTCC LOW]"); });
        Run(SectorId::ArtccHigh, g.m_tables.artccHigh, [&] { return g.ParseArtccSection("[ARTCC HIGH]"); });
        Run(SectorId::Ils, g.m_tables.ils, [&] { return g.ParseIlsSection(); });
        Run(SectorId::Regions, g.m_tables.regions, [&] { return g.ParseRegionsSection(); });
    }

    template <class Table, class Parse>
    void Run(SectorId id, Table& table, Parse parse) {
        const int count = graph_->FindSection(SectorHeader(id));
        table.state = count == 0 ? -1 : count;
        if (count <= 0)
            return;
        ASSERT_TRUE(table.Allocate(count));
        results_[id] = parse();
    }

    // The log since the last call.
    std::string Log() {
        radartest::LogCapture log;
        radartest::Drain(*graph_, log);
        std::string text = log.Text();
        logSeen_ += text;
        return text;
    }

    // The wrong-line reports of the log, in order.
    std::vector<Report> Reports() {
        const std::string text = Log();
        std::vector<Report> reports;
        static const std::regex kReport(
            R"(\r\n(?:\[Error code (\d+)\] |(\d+) )Wrong line in section \[[^\]]+\] @ line (\d+) of sector file [^\r]*)"
            R"((?:\r\n\t\[Line \d+\] [^\r]*)?(?:\r\nUndefined symbol ([^\r]*))?)");
        for (std::sregex_iterator it(text.begin(), text.end(), kReport), end; it != end; ++it) {
            const std::smatch& m = *it;
            const int code = std::atoi((m[1].matched ? m[1] : m[2]).str().c_str());
            reports.push_back({code, std::atoi(m[3].str().c_str()), m[4].matched ? m[4].str() : ""});
        }
        return reports;
    }

    // The codes of the reports, in order.
    std::vector<int> Codes() {
        std::vector<int> codes;
        for (const Report& r : Reports())
            codes.push_back(r.code);
        return codes;
    }

    radartest::ScratchDir dir_;
    std::unique_ptr<CMainGraph> graph_;
    std::map<SectorId, int> results_;
    std::string logSeen_;

private:
    SavedGlobals saved_;
};

// Decimal degrees of "H DDD MM SS.sss" for expectations.
inline double Degrees(int degrees, int minutes, double seconds, bool negative = false) {
    const double v = degrees + minutes / 60.0 + seconds / 3600.0;
    return negative ? -v : v;
}

}  // namespace sectiontest
