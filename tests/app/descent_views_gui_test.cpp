// The two descent views over a real sector file, as the program makes and
// joins them: with the demo's data file, which knows no airport of that
// sector, "Select a Runway" opens an empty "Runways" list; with a data file
// that knows Sarajevo's elevation, pilots on final for runway 12 are
// plotted, and a pilot who has gone is taken off at once, in both views,
// while the plot of his slot is still his.
#include "app/own_font.h"
#include "app/tool_windows.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "controls/menu_templates.h"
#include "dialogs/descent_view_dlg.h"
#include "dialogs/popup_list_dlg.h"
#include "dialogs/tool_window_switch.h"
#include "radar/main_graph.h"
#include "radar/radar_test_support.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "dialogs/dialog_test_support.h"
#include "support/environment_support.h"
#include "support/screenshot_support.h"

namespace {

// The threshold of runway 12 at Sarajevo (LQSA) in lqsb.sct:
// N043.49.47.899 E018.19.01.700; the final comes in from 295 degrees.
constexpr double kThreshold12Lat = 43.0 + 49.0 / 60.0 + 47.899 / 3600.0;
constexpr double kThreshold12Lon = 18.0 + 19.0 / 60.0 + 1.700 / 3600.0;
constexpr double kFinalBearing = 295.0 * M_PI / 180.0;
constexpr int kSarajevoFt = 1708;


class DescentViews : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        std::memcpy(savedDataPath_, g_szDataFilePath, sizeof savedDataPath_);
        testsupport::UseTestPosition();
        g_bClosing = 0;
        const std::string source = QUILL_TESTDATA_DIR "/sct/lqsb.sct";
        std::FILE* probe = std::fopen(source.c_str(), "rb");
        if (!probe)
            return;
        std::fclose(probe);
        haveSector_ = true;
        dir_.Write("lqsb.sct", radartest::ReadWhole(source));
        QFontDatabase::addApplicationFontFromData(QByteArray(reinterpret_cast<const char*>(kQuillanteroFontData),
                                                             static_cast<qsizetype>(kQuillanteroFontSize)));
        ASSERT_TRUE(CreateToolWindows(&owner_));
        ASSERT_NE(g_pdlgDescentView1, nullptr);
        ASSERT_NE(g_pdlgDescentView2, nullptr);
        ASSERT_NE(g_pdlgPopupList, nullptr);
    }
    void TearDown() override {
        if (haveSector_)
            DestroyToolWindows();
        for (auto* radar : {&main_, &second_})
            radar->reset();
        g_pMainGraph = nullptr;
        g_pSecondGraph = nullptr;
        std::memcpy(g_szDataFilePath, savedDataPath_, sizeof savedDataPath_);
        ClearPeerTable();
    }

    // A radar with lqsb.sct loaded, its airport elevations from `dataFile`.
    std::unique_ptr<CMainGraph> Radar(CMainGraph** slot, const std::string& dataFile) {
        std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s", dataFile.c_str());
        auto radar = std::make_unique<CMainGraph>(slot);
        radar->SetHostWindow(&host_);
        radar->SetClientSize(800, 600);
        *slot = radar.get();
        EXPECT_EQ(radar->LoadSectorFile("lqsb.sct", dir_.path().c_str(), 0), 1);
        return radar;
    }
    std::vector<std::string> PopupRows() {
        std::vector<std::string> rows;
        std::string text;
        for (int i = 0; g_pdlgPopupList->GetText(i, &text); ++i)
            rows.push_back(text);
        return rows;
    }
    // A pilot `nm` out on the final of 12.
    void OnFinal(int slot, const char* callsign, double nm, int altitude, const char* description, int onGround = 0) {
        PeerRecord& p = g_peerTable[slot];
        p.kind = 'P';
        CopyField(p.callsign, callsign);
        CopyField(p.aircraftDescription, description);
        CopyField(p.aircraftCategory, description[2] == 'J' ? "M" : "L");
        p.latitude = kThreshold12Lat + nm / 60.0 * std::cos(kFinalBearing);
        p.longitude = kThreshold12Lon + nm / 60.0 * std::sin(kFinalBearing) / std::cos(kThreshold12Lat * M_PI / 180.0);
        p.altitude = altitude;
        p.onGround = onGround;
        p.groundSpeed = onGround ? 60 : 150;
        p.verticalSpeed = onGround ? -180000 : -750000;
    }
    void Plot(CDescentViewDlg* view, int slot) {
        platform::PostWindowMessage(view->Handle(), msg::WM_PILOT_DRAWN, static_cast<uintptr_t>(slot));
        const DescentPlotBlock& block = view->Profile().blocks[slot];
        ASSERT_TRUE(testsupport::WaitForEvents(
            [&] { return block.drawn != 0 && std::strcmp(block.callsign, g_peerTable[slot].callsign) == 0; }));
    }

    radartest::ScratchDir dir_;
    radartest::TestHost host_;
    QWidget owner_;
    bool haveSector_ = false;
    std::unique_ptr<CMainGraph> main_, second_;

private:
    char savedDataPath_[sizeof g_szDataFilePath];
};

// The second view on a radar whose data file knows none of the sector's
// airports: the list still opens, empty, so the controller sees why no
// runway can be chosen.
TEST_F(DescentViews, WithNoAirportOfKnownAltitudeTheRunwayListOpensEmpty) {
    if (!haveSector_)
        QUILL_SKIP_UNLESS_CI("lqsb.sct is not in the test data");
    const std::string demoData = QUILL_DEMO_DIR "/QX.QXT";
    std::FILE* probe = std::fopen(demoData.c_str(), "rb");
    ASSERT_NE(probe, nullptr) << demoData;
    std::fclose(probe);
    second_ = Radar(&g_pSecondGraph, demoData);
    {
        std::lock_guard<std::recursive_mutex> lock(second_->m_csView);
        ASSERT_EQ(second_->m_tables.runway.fill, 4);
    }
    BindDescentView(2);
    ASSERT_TRUE(ShowToolWindow(ToolWindow::DescentView2, true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g_pdlgDescentView2));
    g_pdlgDescentView2->OnMenuCommand(kCmdSelectRunway);
    ASSERT_TRUE(g_pdlgPopupList->isVisible());
    EXPECT_EQ(g_pdlgPopupList->windowTitle(), QStringLiteral("Runways"));
    EXPECT_EQ(g_pdlgPopupList->Owner(), g_pdlgDescentView2);
    EXPECT_EQ(g_pdlgPopupList->GetCount(), 0);
    testsupport::SaveScreenshot(g_pdlgPopupList, "descent-runways-none-known-lqsb");
    testsupport::SaveScreenshot(g_pdlgDescentView2, "descent-view2-lqsb-no-runway");
    // Enter on the empty list chooses nothing.
    QTest::keyClick(g_pdlgPopupList, Qt::Key_Return);
    ASSERT_TRUE(testsupport::WaitForEvents([] { return !g_pdlgPopupList->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(g_pdlgDescentView2->Profile().reference.IsChosen());
}

TEST_F(DescentViews, PilotsOnFinalArePlottedAndAPilotWhoHasGoneIsTakenOffAtOnce) {
    if (!haveSector_)
        QUILL_SKIP_UNLESS_CI("lqsb.sct is not in the test data");
    const std::string data =
        dir_.Write("elevations.qxt", "[AIRPORTS ALTITUDES]\r\nLQSA " + std::to_string(kSarajevoFt) + "\r\n");
    main_ = Radar(&g_pMainGraph, data);
    second_ = Radar(&g_pSecondGraph, data);
    BindDescentView(1);
    BindDescentView(2);
    CDescentViewDlg* const views[] = {g_pdlgDescentView1, g_pdlgDescentView2};
    for (CDescentViewDlg* view : views) {
        view->resize(640, 300);
        ASSERT_TRUE(ShowToolWindow(view->Instance() == 1 ? ToolWindow::DescentView1 : ToolWindow::DescentView2, true));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->OnMenuCommand(kCmdSelectRunway);
        ASSERT_TRUE(g_pdlgPopupList->isVisible());
        ASSERT_EQ(PopupRows(), (std::vector<std::string>{"LQSA\t12", "LQSA\t30"}));
        g_pdlgPopupList->SetCurSel(0);
        QTest::keyClick(g_pdlgPopupList, Qt::Key_Return);
        ASSERT_TRUE(testsupport::WaitForEvents([&] { return view->Profile().reference.IsChosen(); }));
        EXPECT_STREQ(view->Profile().reference.end, "12");
        EXPECT_EQ(view->Profile().reference.altitudeFt, kSarajevoFt);
        view->OnMenuCommand(kCmdMagnifyAngle4);
    }
    const QImage empty = g_pdlgDescentView1->grab().toImage();

    OnFinal(1, "QAL101", 11.0, 5200, "L2J");
    OnFinal(2, "QAL202", 7.0, 3950, "L2T");
    OnFinal(3, "QHL303", 3.0, 2660, "H1T");
    OnFinal(4, "QAL404", 0.02, kSarajevoFt, "L2J", 1);
    for (CDescentViewDlg* view : views)
        for (int slot : {1, 2, 3, 4})
            Plot(view, slot);
    QCoreApplication::processEvents();
    testsupport::SaveScreenshot(g_pdlgDescentView1, "descent-view-lqsb-final-12");
    EXPECT_STREQ(g_pdlgDescentView1->Profile().blocks[4].label, "QAL404 / 1708 (0) ft / 60 Kts / -180 ft/mnNORMAL LANDING");

    // QAL202's slot has been given to QAL909 in view 2 when the notice that
    // QAL202 has gone arrives: view 2 keeps its new plot.
    OnFinal(2, "QAL909", 9.0, 4500, "L2J");
    Plot(g_pdlgDescentView2, 2);
    ErasePilotFromDescentViews(2, "QAL202");
    EXPECT_EQ(g_pdlgDescentView1->Profile().blocks[2].drawn, 0);
    EXPECT_EQ(g_pdlgDescentView2->Profile().blocks[2].drawn, 1);
    EXPECT_STREQ(g_pdlgDescentView2->Profile().blocks[2].callsign, "QAL909");

    // The others go; without a repaint view 1 is back to its empty picture.
    for (const auto& [slot, callsign] : {std::pair{1, "QAL101"}, {3, "QHL303"}, {4, "QAL404"}})
        ErasePilotFromDescentViews(slot, callsign);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_pdlgDescentView1->grab().toImage(), empty);
    EXPECT_EQ(g_pdlgDescentView2->Profile().blocks[1].drawn, 0);
    ErasePilotFromDescentViews(-1, nullptr);
    EXPECT_EQ(g_pdlgDescentView2->Profile().blocks[2].drawn, 0);
}

}  // namespace
