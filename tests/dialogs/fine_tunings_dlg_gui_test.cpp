// The sector-element window on screen: its list filled from a radar's
// tables (one item per name), check boxes that show and hide all segments
// of a name in the right table (an item found by its row's category, also
// where its first record lies beyond 1,000), GEO categories that make the
// radar parse its layers again, the "ALL" buttons, a refill that keeps the
// list as the controller left it, and a window bound to the second radar.
#include "dialogs/fine_tunings_dlg.h"

#include "common/messages.h"
#include "common/program_state.h"
#include "controls/cat_list_box.h"
#include "radar/geo_category_flags.h"
#include "radar/radar_state.h"

#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dialogs/dialog_test_support.h"
#include "dialogs/recording_radar.h"
#include "support/screenshot_support.h"

namespace {

using testsupport::RecordingRadar;

SegmentRecord Segment(const char* name, int type, int visible) {
    SegmentRecord s{};
    std::snprintf(s.m_szName, sizeof s.m_szName, "%s", name);
    s.m_nType = type;
    s.m_bVisible = visible;
    return s;
}

// Tables as a load leaves them: ten low airway segments of UL5, 1,190 of
// UN8, then UL2 at index 1,200; high airways UM1 and another UL2; a SID and
// a STAR, hidden.
void FillTables(CMainGraph& radar) {
    std::lock_guard<std::recursive_mutex> lock(radar.m_csView);
    SectorTables& t = radar.m_tables;
    auto fill = [](SectorTable<SegmentRecord>& table, const std::vector<SegmentRecord>& records) {
        ASSERT_TRUE(table.Allocate(static_cast<int>(records.size())));
        table.state = static_cast<int>(records.size());
        for (const SegmentRecord& r : records)
            *table.Append() = r;
    };
    std::vector<SegmentRecord> low;
    for (int i = 0; i < 10; ++i)
        low.push_back(Segment("UL5", 'L', 1));
    for (int i = 10; i < 1200; ++i)
        low.push_back(Segment("UN8", 'L', 1));
    low.push_back(Segment("UL2", 'L', 1));
    fill(t.lowAirway, low);
    fill(t.highAirway, {Segment("UM1", 'H', 1), Segment("UL2", 'H', 1)});
    fill(t.sid, {Segment("QTA1A", 0, 0), Segment("QTA1A", 0, 0)});
    fill(t.star, {Segment("ALBAN1", 0, 0)});
}


class FineTuningsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseTestPosition();
        SetAllGeoCategoryFlags(1);
        g_bClosing = 0;
        radar_ = std::make_unique<RecordingRadar>(&g_pMainGraph, kMainViewId);
        FillTables(*radar_);
        ASSERT_TRUE(radar_->StartThread());
        ASSERT_TRUE(dlg_.Create(nullptr));
        dlg_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
        ASSERT_EQ(dlg_.Radar(), radar_.get()) << "shown unbound, it follows the main radar";
    }
    void TearDown() override {
        dlg_.hide();
        dlg_.Attach(nullptr);
        radar_.reset();
        SetAllGeoCategoryFlags(1);
    }
    CCatListBox& List() { return *dlg_.List(); }
    // The row of an item, its category expanded.
    int RowOf(const char* category, const char* text) {
        List().ToggleCategory(category, true);
        const CatCategory* c = List().Rows().FindCategory(category);
        const int index = List().FindItem(category, text);
        return c && index >= 0 ? c->headerRow + 1 + index : -1;
    }
    // A click on the check box (or a header's expander) of a row, then
    // everything it posted handled.
    void ClickBox(int row) {
        ASSERT_GE(row, 0);
        List().EnsureRowVisible(row);
        const QRect box = List().Rows().BoxRect(row, List().RowRect(row));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, box.center());
        QCoreApplication::processEvents();
        ASSERT_TRUE(radar_->Fence());
    }
    int Check(const char* category, const char* text) {
        return List().GetItemCheck(category, List().FindItem(category, text));
    }
    // The shown flags of a low airway table's records, counted by value.
    int LowShown(CMainGraph& radar, int from, int to) {
        std::lock_guard<std::recursive_mutex> lock(radar.m_csView);
        int n = 0;
        for (int i = from; i < to; ++i)
            n += radar.m_tables.lowAirway.records[i].m_bVisible;
        return n;
    }
    int Count(uint32_t number) {
        const std::vector<uint32_t> m = radar_->Messages();
        return static_cast<int>(std::count(m.begin(), m.end(), number));
    }

    std::unique_ptr<RecordingRadar> radar_;
    CFineTuningsDlg dlg_;
};

TEST_F(FineTuningsTest, OneItemPerNameWithTheLoadedChecks) {
    CCatListBox& list = List();
    EXPECT_EQ(list.GetCount(), 5) << "five categories, collapsed";
    EXPECT_EQ(list.GetCurSel(), 0);
    const std::vector<std::pair<const char*, std::vector<const char*>>> expected = {
        {"High Airways", {"UM1", "UL2"}},
        {"Low Airways", {"UL5", "UN8", "UL2"}},
        {"SID", {"QTA1A"}},
        {"STAR", {"ALBAN1"}}};
    for (const auto& [category, texts] : expected) {
        const CatCategory* c = list.Rows().FindCategory(category);
        ASSERT_NE(c, nullptr) << category;
        ASSERT_EQ(c->items.size(), texts.size()) << category;
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(c->items[i].text, texts[i]);
            // Airways ticked, SIDs and STARs not, as a load leaves them.
            EXPECT_EQ(c->items[i].check, category[0] == 'S' ? 0 : 1) << texts[i];
        }
    }
    EXPECT_EQ(list.GetItemValue("Low Airways", 2), 1200);
    EXPECT_EQ(list.GetItemValue("High Airways", 1), 1001);
    EXPECT_EQ(list.GetItemValue("GEO details", 3), 4003);
    EXPECT_STREQ(list.GetItemText("GEO details", 3), "Rivers");
    EXPECT_TRUE(list.Rows().notify);
    list.ToggleCategory("Low Airways", true);
    list.ToggleCategory("GEO details", true);
    testsupport::SaveScreenshot(&dlg_, "fine-tunings-window");
}

TEST_F(FineTuningsTest, UntickingANameHidesAllItsSegments) {
    ClickBox(RowOf("Low Airways", "UL5"));
    EXPECT_EQ(Check("Low Airways", "UL5"), 0);
    EXPECT_EQ(LowShown(*radar_, 0, 10), 0);
    EXPECT_EQ(LowShown(*radar_, 10, 1201), 1191);
    EXPECT_EQ(Count(msg::WM_RADAR_REDRAW), 1);
    ClickBox(RowOf("Low Airways", "UL5"));
    EXPECT_EQ(LowShown(*radar_, 0, 10), 10);
    EXPECT_EQ(Count(msg::WM_RADAR_REDRAW), 2);
}

// UL2's first low airway record is at index 1,200, so its value (1,200)
// lies where high airways' values lie: the row's category decides.
TEST_F(FineTuningsTest, AnItemBeyondAThousandRecordsStaysInItsTable) {
    ClickBox(RowOf("Low Airways", "UL2"));
    EXPECT_EQ(LowShown(*radar_, 1200, 1201), 0);
    std::lock_guard<std::recursive_mutex> lock(radar_->m_csView);
    EXPECT_EQ(radar_->m_tables.highAirway.records[1].m_bVisible, 1) << "the high airway UL2 is another airway";
}

TEST_F(FineTuningsTest, ProceduresAreShownThroughTheirTypeWord) {
    ClickBox(RowOf("SID", "QTA1A"));
    std::lock_guard<std::recursive_mutex> lock(radar_->m_csView);
    EXPECT_EQ(radar_->m_tables.sid.records[0].m_nType, 1);
    EXPECT_EQ(radar_->m_tables.sid.records[1].m_nType, 1);
    EXPECT_EQ(radar_->m_tables.star.records[0].m_nType, 0);
}

TEST_F(FineTuningsTest, AGeoCategoryReloadsTheLayers) {
    ClickBox(RowOf("GEO details", "Rivers"));
    EXPECT_EQ(g_bGeoRivers, 0);
    EXPECT_EQ(g_bGeoCoasts, 1);
    EXPECT_EQ(Count(msg::WM_RADAR_RELOAD_LAYERS), 1);
    EXPECT_EQ(Count(msg::WM_RADAR_REDRAW), 0);
}

TEST_F(FineTuningsTest, AHeaderChangesNothingInTheRadar) {
    const int header = List().Rows().FindCategory("SID")->headerRow;
    ClickBox(header);
    EXPECT_TRUE(List().Rows().FindCategory("SID")->expanded);
    // Space on the selected header: collapsed again, still nothing sent.
    QTest::keyClick(List().viewport(), Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_TRUE(radar_->Fence());
    EXPECT_FALSE(List().Rows().FindCategory("SID")->expanded);
    EXPECT_TRUE(radar_->Messages().empty());
}

TEST_F(FineTuningsTest, AllButtonsHideAndShowEveryAirwayOfTheirKind) {
    auto* low = qobject_cast<QCheckBox*>(dlg_.Control(CFineTuningsDlg::kIdAllLow));
    ASSERT_NE(low, nullptr);
    ASSERT_TRUE(low->isChecked());
    QTest::mouseClick(low, Qt::LeftButton);
    ASSERT_TRUE(radar_->Fence());
    EXPECT_EQ(LowShown(*radar_, 0, 1201), 0);
    for (const char* text : {"UL5", "UN8", "UL2"})
        EXPECT_EQ(Check("Low Airways", text), 0) << text;
    EXPECT_EQ(Check("High Airways", "UL2"), 1);
    EXPECT_EQ(Count(msg::WM_RADAR_REDRAW), 1);
    QTest::mouseClick(low, Qt::LeftButton);
    ASSERT_TRUE(radar_->Fence());
    EXPECT_EQ(LowShown(*radar_, 0, 1201), 1201);
    EXPECT_EQ(Check("Low Airways", "UL2"), 1);
}

TEST_F(FineTuningsTest, ARefillKeepsTheListAsItWas) {
    const int row = RowOf("Low Airways", "UN8");
    List().SetCurSel(row);
    {
        std::lock_guard<std::recursive_mutex> lock(radar_->m_csView);
        ShowSegmentsNamed(radar_->m_tables, SectorElementKind::LowAirway, "UN8", 0);
    }
    dlg_.RefillFor(radar_.get());
    EXPECT_TRUE(List().Rows().FindCategory("Low Airways")->expanded);
    EXPECT_FALSE(List().Rows().FindCategory("High Airways")->expanded);
    EXPECT_EQ(List().GetCurSel(), row);
    EXPECT_EQ(Check("Low Airways", "UN8"), 0);
    // Another radar's notice changes nothing.
    {
        std::lock_guard<std::recursive_mutex> lock(radar_->m_csView);
        ShowSegmentsNamed(radar_->m_tables, SectorElementKind::LowAirway, "UN8", 1);
    }
    dlg_.RefillFor(nullptr);
    EXPECT_EQ(Check("Low Airways", "UN8"), 0);
}

TEST_F(FineTuningsTest, BoundToTheSecondRadarItChangesOnlyThatOne) {
    auto secondRadar = std::make_unique<RecordingRadar>(&g_pSecondGraph, kSecondViewId);
    RecordingRadar& second = *secondRadar;
    FillTables(second);
    ASSERT_TRUE(second.StartThread());
    dlg_.Attach(&second);
    EXPECT_EQ(second.m_pFineTuningsDlg, &dlg_);
    EXPECT_EQ(radar_->m_pFineTuningsDlg, nullptr);
    dlg_.FillTree();
    ClickBox(RowOf("Low Airways", "UL5"));
    ASSERT_TRUE(second.Fence());
    EXPECT_EQ(LowShown(second, 0, 10), 0);
    EXPECT_EQ(LowShown(*radar_, 0, 10), 10);
    EXPECT_EQ(Count(msg::WM_RADAR_REDRAW), 0);
    const std::vector<uint32_t> m = second.Messages();
    EXPECT_EQ(std::count(m.begin(), m.end(), msg::WM_RADAR_REDRAW), 1);
    dlg_.Attach(nullptr);
}

}  // namespace
