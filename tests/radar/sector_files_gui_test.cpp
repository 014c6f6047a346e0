// Whole sector files loaded through the view's two frames: the real files
// of the test data with the records each section keeps and the reports they
// give, and the demo sector with its data file.
#include "common/settings.h"
#include "common/display_switches.h"
#include "radar/geo_category_flags.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar_test_support.h"

#include <gtest/gtest.h>

#include "support/environment_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace {

using radartest::LogCapture;
using radartest::ScratchDir;

class SectorFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        std::memcpy(savedDataPath_, g_szDataFilePath, sizeof savedDataPath_);
        std::memcpy(savedSectorPath_, g_szSectorPath, sizeof savedSectorPath_);
        std::memcpy(savedShortName_, g_szSectorShortName, sizeof savedShortName_);
        std::memcpy(savedIcao_, g_szPositionIcao, sizeof savedIcao_);
        std::memcpy(savedSuffix_, g_szPositionSuffix, sizeof savedSuffix_);
        std::memcpy(savedStation_, g_szWeatherStation, sizeof savedStation_);
        savedRange_ = g_wRangeNm;
        savedCeiling_ = g_nCeilingFt;
        savedFilterGeo_ = g_bFilterGEO;
        g_bFilterGEO = 1;
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
        graph_->SetViewId(kMainViewId);
        graph_->SetHostWindow(&host_);
        graph_->SetClientSize(1024, 768);
    }
    void TearDown() override {
        graph_.reset();
        std::memcpy(g_szDataFilePath, savedDataPath_, sizeof savedDataPath_);
        std::memcpy(g_szSectorPath, savedSectorPath_, sizeof savedSectorPath_);
        std::memcpy(g_szSectorShortName, savedShortName_, sizeof savedShortName_);
        std::memcpy(g_szPositionIcao, savedIcao_, sizeof savedIcao_);
        std::memcpy(g_szPositionSuffix, savedSuffix_, sizeof savedSuffix_);
        std::memcpy(g_szWeatherStation, savedStation_, sizeof savedStation_);
        g_wRangeNm = savedRange_;
        g_nCeilingFt = savedCeiling_;
        g_bFilterGEO = savedFilterGeo_;
        SetAllGeoCategoryFlags(1);
        RadarUi() = RadarUiHooks{};
    }

    // The file under testdata/sct copied (or decompressed) into the scratch
    // directory; false when the test data is not there.
    bool Fetch(const std::string& file, std::string* name) {
        const std::string source = std::string(QUILL_TESTDATA_DIR "/sct/") + file;
        *name = file;
        if (file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0) {
            *name = file.substr(0, file.size() - 3);
            return radartest::Gunzip(source, dir_.Adopt(*name));
        }
        std::FILE* probe = std::fopen(source.c_str(), "rb");
        if (!probe)
            return false;
        std::fclose(probe);
        dir_.Write(*name, radartest::ReadWhole(source));
        return true;
    }

    int Fill(SectorId id) {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        return graph_->m_tables.StateOf(id).fill;
    }
    int State(SectorId id) {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        return graph_->m_tables.StateOf(id).state;
    }

    ScratchDir dir_;
    radartest::TestHost host_;
    std::unique_ptr<CMainGraph> graph_;

private:
    char savedDataPath_[sizeof g_szDataFilePath];
    char savedSectorPath_[sizeof g_szSectorPath];
    char savedShortName_[sizeof g_szSectorShortName];
    char savedIcao_[sizeof g_szPositionIcao];
    char savedSuffix_[sizeof g_szPositionSuffix];
    char savedStation_[sizeof g_szWeatherStation];
    uint16_t savedRange_ = 0;
    int savedCeiling_ = 0;
    int savedFilterGeo_ = 1;
};

// ---------------------------------------------------------------------------
// The real files, without a data file, in the program's own colours with
// FilterGEO on and every GEO category shown.

struct RealFileCase {
    const char* name;
    const char* file;
    int reports;
    std::map<SectorId, int> records;  // sections not listed are absent
};

void PrintTo(const RealFileCase& c, std::ostream* os) { *os << c.name; }

class RealFiles : public SectorFiles, public ::testing::WithParamInterface<RealFileCase> {};

TEST_P(RealFiles, KeepTheirRecordsAndReportTheirWrongLines) {
    const RealFileCase& c = GetParam();
    std::string name;
    if (!Fetch(c.file, &name))
        QUILL_SKIP_UNLESS_CI(std::string(c.file) + " is not in the test data");
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s/missing.qxt", dir_.path().c_str());
    ASSERT_EQ(graph_->LoadSectorFile(name.c_str(), dir_.path().c_str(), 0), 1);
    EXPECT_EQ(host_.Frames(), 2);
    EXPECT_EQ(State(SectorId::Info), 1);
    for (int i = 1; i < kSectorCount; ++i) {
        const SectorId id = static_cast<SectorId>(i);
        const auto it = c.records.find(id);
        EXPECT_EQ(Fill(id), it == c.records.end() ? 0 : it->second) << SectorHeader(id);
        if (it == c.records.end()) {
            EXPECT_EQ(State(id), -1) << SectorHeader(id);
        }
    }
    EXPECT_EQ(graph_->m_nReports, static_cast<uint32_t>(c.reports));
    LogCapture log;
    radartest::Drain(*graph_, log);
    EXPECT_EQ(log.Count("Wrong line in section"), c.reports) << log.Text();
    EXPECT_EQ(log.Count("Error number"), 0) << log.Text();
    EXPECT_EQ(log.Count("GNTL"), 0) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Files, RealFiles,
    ::testing::Values(
        // Wrong lines: one-digit seconds such as E018.20.9.190 in [GEO],
        // [NDB], [SID] and [STAR] (VOR TZU is dropped silently), and STAR
        // names longer than the 25 name columns.
        RealFileCase{"lqsb", "lqsb.sct", 31,
                     {{SectorId::Geo, 289},
                      {SectorId::Airport, 4},
                      {SectorId::Runway, 4},
                      {SectorId::LowAirway, 256},
                      {SectorId::HighAirway, 251},
                      {SectorId::Artcc, 764},
                      {SectorId::ArtccLow, 51},
                      {SectorId::ArtccHigh, 342},
                      {SectorId::Vor, 6},
                      {SectorId::Ndb, 9},
                      {SectorId::Fixes, 68},
                      {SectorId::Sid, 168},
                      {SectorId::Star, 164}}},
        // Only [GEO] and [REGIONS] hold lines; one [GEO] line starts with the
        // unknown name SABE and is passed over.
        RealFileCase{"sabe", "sabe.sct", 0, {{SectorId::Geo, 1383}, {SectorId::Regions, 1857}}},
        // [GEO] lines that start with an airport's name, SID, STAR and airway
        // lines written with point names and no columns, region points
        // written from column 1: the first 31 are reported.
        RealFileCase{"argentina", "argentina.sct.gz", 31,
                     {{SectorId::Geo, 5539},
                      {SectorId::Airport, 124},
                      {SectorId::Runway, 135},
                      {SectorId::LowAirway, 0},
                      {SectorId::HighAirway, 0},
                      {SectorId::Artcc, 2043},
                      {SectorId::ArtccLow, 641},
                      {SectorId::ArtccHigh, 1558},
                      {SectorId::Vor, 121},
                      {SectorId::Ndb, 130},
                      {SectorId::Fixes, 1818},
                      {SectorId::Sid, 82},
                      {SectorId::Star, 212},
                      {SectorId::Regions, 2159}}}));

TEST_F(SectorFiles, LqsbInfoBecomesTheOwnPosition) {
    std::string name;
    if (!Fetch("lqsb.sct", &name))
        QUILL_SKIP_UNLESS_CI("lqsb.sct is not in the test data");
    ASSERT_EQ(graph_->LoadSectorFile(name.c_str(), dir_.path().c_str(), 0), 1);
    EXPECT_STREQ(graph_->m_szPositionSuffix, "QSB");
    EXPECT_STREQ(g_szWeatherStation, "LQSA");
    EXPECT_DOUBLE_EQ(graph_->m_dNmPerDegLon, 44.0);
    EXPECT_DOUBLE_EQ(graph_->m_dMagVar, -3.3);
    // The runway at Tuzla, the VOR KEB and the ARTCC name, read off the file.
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    EXPECT_EQ(graph_->m_tables.runway.records[1].m_nHeading, 95);
    EXPECT_STREQ(graph_->m_tables.runway.records[1].m_szAirport, "LQTZ");
    EXPECT_STREQ(graph_->m_tables.vor.records[0].m_szName, "KEB");
    EXPECT_STREQ(graph_->m_tables.artcc.records[0].m_szName, "LQSB_FIR");
    EXPECT_STREQ(graph_->m_tables.artccLow.records[0].m_szName, "LQSA_Contr");
}

// ---------------------------------------------------------------------------
// The demo

// The repository's demo folder.
std::string DemoFolder() { return QUILL_DEMO_DIR "/"; }

// Trails are kept in miles from the map centre: a sector file with another
// centre starts them again (they would be drawn from points never flown, far
// off the scope); loading the same map again keeps them.
TEST_F(SectorFiles, ANewMapCentreStartsTheTrailsAgain) {
    const std::string demo = DemoFolder();
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%sQX.QXT", demo.c_str());
    auto giveTrail = [&] {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        PilotViewBlock& block = graph_->m_pilotViews[4];
        block.m_bTrailRestart = 0;
        block.m_nTrailCounter = 1;
        for (int i = 0; i < 6; ++i) {
            block.m_dTrailX[i] = 1800.0 + i;
            block.m_dTrailY[i] = -2640.0;
        }
    };
    auto trailPoints = [&] {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        const PilotViewBlock& block = graph_->m_pilotViews[4];
        return static_cast<int>(std::count_if(std::begin(block.m_dTrailX), std::end(block.m_dTrailX),
                                              [](double x) { return x != 0.0; }));
    };
    // A view that has shown traffic before its first map: centre 0, 0.
    giveTrail();
    ASSERT_EQ(graph_->LoadSectorFile("QQTA.SCT", demo.c_str(), 1), 1);
    EXPECT_EQ(trailPoints(), 0) << "the trail from the old centre is gone";
    EXPECT_EQ(graph_->m_pilotViews[4].m_bTrailRestart, 1);
    EXPECT_EQ(graph_->m_pilotViews[4].m_nTrailCounter, 0);

    giveTrail();
    ASSERT_EQ(graph_->LoadSectorFile("QQTA.SCT", demo.c_str(), 1), 1);
    EXPECT_EQ(trailPoints(), 6) << "the same centre keeps the trail";
}

TEST_F(SectorFiles, DemoLoadsWithoutReportsAndWithItsInfo) {
    const std::string demo = DemoFolder();
    std::FILE* probe = std::fopen((demo + "QQTA.SCT").c_str(), "rb");
    ASSERT_NE(probe, nullptr) << demo;
    std::fclose(probe);
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%sQX.QXT", demo.c_str());
    std::string station;
    RadarUi().setWeatherStation = [&](const char* s) { station = s; };
    ASSERT_EQ(graph_->LoadSectorFile("QQTA.SCT", demo.c_str(), 1), 1);
    LogCapture log;
    radartest::Drain(*graph_, log);
    EXPECT_EQ(graph_->m_nReports, 0u) << log.Text();
    EXPECT_EQ(log.Count("Error"), 0) << log.Text();

    EXPECT_STREQ(graph_->m_szPositionName, "QQTA");
    EXPECT_STREQ(graph_->m_szPositionSuffix, "APP");
    EXPECT_STREQ(g_szPositionIcao, "QQTA");
    EXPECT_STREQ(g_szWeatherStation, "QQTA");
    EXPECT_EQ(station, "QQTA");
    EXPECT_EQ(g_wRangeNm, 60);
    EXPECT_EQ(g_nCeilingFt, 35000);
    EXPECT_DOUBLE_EQ(graph_->m_dCentreLat, 44.0);
    EXPECT_DOUBLE_EQ(graph_->m_dCentreLon, -30.0);
    // 32 pixels per mile at the first zoom, and a scale that keeps sizes in
    // true miles.
    EXPECT_DOUBLE_EQ(graph_->m_dNmPerDegLat, 32 * 60.0);
    EXPECT_DOUBLE_EQ(graph_->m_dNmPerDegLon, 32 * 43.16);
    EXPECT_DOUBLE_EQ(graph_->m_dMagVar, 0.0);
    EXPECT_DOUBLE_EQ(graph_->m_dScale, 32.0);

    const std::map<SectorId, int> records = {
        {SectorId::Vor, 3},        {SectorId::Ndb, 2},        {SectorId::Fixes, 9},     {SectorId::Airport, 1},
        {SectorId::Runway, 2},     {SectorId::Geo, 167},      {SectorId::Ils, 2},       {SectorId::LowAirway, 8},
        {SectorId::HighAirway, 8}, {SectorId::Artcc, 4},      {SectorId::ArtccLow, 8},  {SectorId::ArtccHigh, 8},
        {SectorId::Labels, 8},     {SectorId::Sid, 5},        {SectorId::Star, 4},      {SectorId::Regions, 144}};
    for (int i = 1; i < kSectorCount; ++i) {
        const SectorId id = static_cast<SectorId>(i);
        const auto it = records.find(id);
        EXPECT_EQ(Fill(id), it == records.end() ? 0 : it->second) << SectorHeader(id);
    }
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    EXPECT_EQ(graph_->m_tables.runway.records[0].m_nHeading, 90);
    EXPECT_EQ(graph_->m_tables.runway.records[1].m_nHeading, 40);
    EXPECT_EQ(graph_->m_tables.airport.records[0].m_nAltitudeFt, 45);
    EXPECT_EQ(graph_->m_tables.runway.records[1].m_nAltitudeFt, 45);
    EXPECT_EQ(graph_->m_tables.ils.records[0].m_nCourse, 270);
}

}  // namespace
