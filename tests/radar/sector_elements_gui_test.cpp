// Sector elements through real loads: a layer reload keeps the shown flags
// the controller chose, a new file starts from the defaults (and is parsed
// with every GEO category shown, as the list then says), and the
// sector-element window is asked to refill once the tables are parsed,
// however late that frame comes.
#include "radar/geo_category_flags.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar/sector_elements.h"
#include "radar_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "common/settings.h"

namespace {

std::string Segment(const char* name, int i) {
    char line[160];
    std::snprintf(line, sizeof line, "%-26sN044.%02d.00.000 W030.00.00.000 N044.%02d.30.000 W030.00.00.000\n", name,
                  i, i);
    return line;
}

std::string Sector() {
    return std::string("[INFO]\nTest\nQQTA_APP\nQQTA\nN044.00.00.000\nW030.00.00.000\n60\n43.16\n0.0\n1\n") +
           "[LOW AIRWAY]\n" + Segment("UL5", 1) + Segment("UL5", 2) + Segment("UN8", 3) + "[SID]\n" +
           Segment("QTA1A", 4) +
           "[GEO]\n"
           "N044.00.00.000 W030.00.00.000 N044.01.00.000 W030.01.00.000 RIVER\n"
           "N044.01.00.000 W030.01.00.000 N044.02.00.000 W030.02.00.000 COAST\n";
}

class ElementsThroughLoads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        std::memcpy(savedDataPath_, g_szDataFilePath, sizeof savedDataPath_);
        std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s/missing.qxt", dir_.path().c_str());
        dir_.Write("test.sct", Sector());
        graph_ = std::make_unique<CMainGraph>(&g_pSecondGraph);
        graph_->SetViewId(kSecondViewId);
        graph_->SetHostWindow(&host_);
        graph_->SetClientSize(320, 240);
        // The radar only asks whether a window is attached; it never uses it.
        graph_->SetFineTuningsWindow(reinterpret_cast<CFineTuningsDlg*>(&refills_));
        RadarUi().refillFineTunings = [this](CMainGraph* radar) {
            if (radar == graph_.get())
                ++refills_;
        };
    }
    void TearDown() override {
        graph_.reset();
        RadarUi() = RadarUiHooks{};
        SetAllGeoCategoryFlags(1);
        std::memcpy(g_szDataFilePath, savedDataPath_, sizeof savedDataPath_);
    }
    void Load(int keepView) {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        graph_->m_bKeepViewOnLoad = keepView;
        ASSERT_EQ(graph_->LoadSectorFile("test.sct", dir_.path().c_str(), 0), 1);
    }
    // The shown flag of each low airway segment, SID segment, and the GEO
    // record count, as "UL5 UL5 UN8 / QTA1A / geo".
    std::string Shown() {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        const SectorTables& t = graph_->m_tables;
        std::string s;
        for (int i = 0; i < t.lowAirway.fill; ++i)
            s += std::to_string(t.lowAirway.records[i].m_bVisible);
        s += "/";
        for (int i = 0; i < t.sid.fill; ++i)
            s += std::to_string(t.sid.records[i].m_nType);
        return s + "/" + std::to_string(t.geo.fill);
    }

    radartest::ScratchDir dir_;
    radartest::TestHost host_;
    std::unique_ptr<CMainGraph> graph_;
    std::atomic<int> refills_{0};

private:
    char savedDataPath_[sizeof g_szDataFilePath];
};

TEST_F(ElementsThroughLoads, ALayerReloadKeepsWhatTheControllerChose) {
    Load(0);
    EXPECT_EQ(Shown(), "111/0/2");
    EXPECT_EQ(refills_.load(), 1);
    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        ShowSegmentsNamed(graph_->m_tables, SectorElementKind::LowAirway, "ul5", 0);
        ShowSegmentsNamed(graph_->m_tables, SectorElementKind::Sid, "QTA1A", 1);
        ShowGeoCategory("Rivers", 0);
    }
    Load(1);  // WM_RADAR_RELOAD_LAYERS
    EXPECT_EQ(Shown(), "001/1/1") << "the river is filtered, the chosen airways and SID kept";
    EXPECT_EQ(g_bGeoRivers, 0);
    EXPECT_EQ(refills_.load(), 2);
    Load(0);  // a new file: the defaults, and the river parsed again
    EXPECT_EQ(Shown(), "111/0/2");
    EXPECT_EQ(g_bGeoRivers, 1);
    EXPECT_EQ(refills_.load(), 3);
}

TEST_F(ElementsThroughLoads, TheRefillFollowsTheParseOfAFrameDrawnLater) {
    graph_->SetClientSize(0, 0);
    Load(0);
    EXPECT_EQ(Shown(), "//0") << "nothing parsed without a frame";
    EXPECT_EQ(refills_.load(), 0);
    graph_->SetClientSize(320, 240);
    graph_->Redraw();
    EXPECT_EQ(Shown(), "111/0/2");
    EXPECT_EQ(refills_.load(), 1);
    graph_->Redraw();
    EXPECT_EQ(refills_.load(), 1) << "later frames parse nothing";
}

TEST_F(ElementsThroughLoads, TwoReloadsBeforeAFrameKeepTheChoice) {
    Load(0);
    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        ShowSegmentsNamed(graph_->m_tables, SectorElementKind::LowAirway, "UN8", 0);
    }
    graph_->SetClientSize(0, 0);
    Load(1);
    Load(1);  // the tables are empty now: the first reload's flags stay
    graph_->SetClientSize(320, 240);
    graph_->Redraw();
    EXPECT_EQ(Shown(), "110/0/2");
}

TEST_F(ElementsThroughLoads, NoRefillWithoutAWindow) {
    graph_->SetFineTuningsWindow(nullptr);
    Load(0);
    EXPECT_EQ(refills_.load(), 0);
}

}  // namespace
