// The tool windows made through the tool-window table: hidden, owned by the
// main dialog, the messaging window under its second name and as the
// display of received messages, the pilots list opening the flight-plan
// window and losing a pilot handed off in the controllers window, the
// descent views and the sector-element window bound by their keys and the
// palette, the palette showing and hiding the windows, and all gone with
// the table.
#include "app/main_window_wiring.h"
#include "app/quillantero_app.h"
#include "app/test_commands.h"
#include "app/tool_windows.h"
#include "common/peer_record.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "controls/button_logic.h"
#include "controls/matrix_static.h"
#include "controls/menu_templates.h"
#include "controls/multi_line_list_ctrl.h"
#include "controls/shade_button_st.h"
#include "controls/tab_list_box.h"
#include "controls/xtend_edit.h"
#include "dialogs/atc_dlg.h"
#include "dialogs/atis_weather_dlg.h"
#include "dialogs/clock_dlg.h"
#include "dialogs/controls_dlg.h"
#include "dialogs/descent_view_dlg.h"
#include "dialogs/fine_tunings_dlg.h"
#include "dialogs/flight_plan_dlg.h"
#include "dialogs/flight_strip_dlg.h"
#include "dialogs/help_dlg.h"
#include "dialogs/metar_dlg.h"
#include "dialogs/metars_dlg.h"
#include "dialogs/pilots_dlg.h"
#include "dialogs/popup_list_dlg.h"
#include "dialogs/search_dlg.h"
#include "dialogs/transmission_dlg.h"
#include "net/metar_fetch.h"
#include "net/network_messages.h"
#include "radar/main_graph.h"
#include "radar/own_position.h"
#include "radar/radar_state.h"

#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <chrono>
#include <memory>
#include <gtest/gtest.h>

#include "dialogs/recording_way.h"
#include "dialogs/test_pilots.h"
#include "support/screenshot_support.h"

namespace {

TEST(DialogWindows, MadeHiddenThroughTheTableAndGoneWithIt) {
    ClearPeerTable();
    QWidget owner;
    ASSERT_TRUE(CreateToolWindows(&owner));
    ASSERT_NE(g_pdlgTransmission, nullptr);
    ASSERT_NE(g_pdlgFlightPlan, nullptr);
    EXPECT_EQ(g_pdlgMessages, g_pdlgTransmission);
    EXPECT_EQ(ToolWindowWidget(ToolWindow::Transmission), static_cast<QWidget*>(g_pdlgTransmission));
    EXPECT_EQ(ToolWindowWidget(ToolWindow::FlightPlan), static_cast<QWidget*>(g_pdlgFlightPlan));
    EXPECT_FALSE(IsToolWindowVisible(ToolWindow::Transmission));
    EXPECT_FALSE(IsToolWindowVisible(ToolWindow::FlightPlan));
    EXPECT_EQ(g_pdlgTransmission->parentWidget(), &owner);
    EXPECT_EQ(g_pdlgTransmission->windowTitle(), QStringLiteral("Messaging and Metar"));
    EXPECT_EQ(g_pdlgFlightPlan->windowTitle(), QStringLiteral("Amend a Flight Plan for"));

    // Received texts reach the messaging window, and a broadcast shows it.
    ShowBroadcastMessage("SUPERVISOR", "Server restart");
    EXPECT_TRUE(IsToolWindowVisible(ToolWindow::Transmission));
    EXPECT_TRUE(g_pdlgTransmission->Log().Edit()->toPlainText().contains(QStringLiteral("Server restart")));

    // The whole-program tests' commands.
    EXPECT_TRUE(RunTestCommand("show IDD_FLIGHT_PLAN\n"));
    EXPECT_TRUE(IsToolWindowVisible(ToolWindow::FlightPlan));
    EXPECT_FALSE(RunTestCommand("show IDD_NO_SUCH_DLG"));
    EXPECT_FALSE(RunTestCommand("edit-fp QAL101"));  // no such pilot
    EXPECT_FALSE(RunTestCommand("jump"));

    DestroyToolWindows();
    EXPECT_EQ(g_pdlgTransmission, nullptr);
    EXPECT_EQ(g_pdlgFlightPlan, nullptr);
    EXPECT_EQ(g_pdlgPilots, nullptr);
    EXPECT_EQ(g_pdlgAtc, nullptr);
    EXPECT_EQ(g_pdlgFlightStrip, nullptr);
    EXPECT_EQ(g_pdlgMessages, nullptr);
    ShowBroadcastMessage("SUPERVISOR", "Nobody listens");  // the window is gone: nothing happens
}

// F7 binds descent view 1 to the main radar and shows it; Ctrl+F5 binds
// the sector-element window to the second radar, F5 to the main one.
TEST(DialogWindows, DescentViewsAndSectorElementsBoundByTheirKeys) {
    g_bClosing = 0;
    QWidget owner;
    ASSERT_TRUE(CreateToolWindows(&owner));
    ASSERT_NE(g_pdlgDescentView1, nullptr);
    ASSERT_NE(g_pdlgDescentView2, nullptr);
    ASSERT_NE(g_pdlgPopupList, nullptr);
    ASSERT_NE(g_pdlgSearch, nullptr);
    ASSERT_NE(g_pdlgFineTunings, nullptr);
    EXPECT_EQ(g_pdlgDescentView2->Instance(), 2);
    for (ToolWindow w : {ToolWindow::DescentView1, ToolWindow::DescentView2, ToolWindow::PopupList,
                         ToolWindow::Search, ToolWindow::FineTunings})
        EXPECT_FALSE(IsToolWindowVisible(w));
    {
        // Radars are too big for the stack.
        auto mainRadar = std::make_unique<CMainGraph>(&g_pMainGraph);
        auto secondRadar = std::make_unique<CMainGraph>(&g_pSecondGraph);
        CMainGraph& main = *mainRadar;
        CMainGraph& second = *secondRadar;
        g_pMainGraph = &main;
        g_pSecondGraph = &second;
        EXPECT_TRUE(theApp.OnKeyDown(Qt::Key_F7, Qt::NoModifier));
        EXPECT_TRUE(IsToolWindowVisible(ToolWindow::DescentView1));
        EXPECT_EQ(main.m_pDescentViewDlg, g_pdlgDescentView1);
        // The palette's Setup menu binds descent view 2 to the second radar.
        EXPECT_TRUE(g_pdlgControls->Logic().OnCommand(kCmdDescentView2));
        EXPECT_TRUE(IsToolWindowVisible(ToolWindow::DescentView2));
        EXPECT_EQ(second.m_pDescentViewDlg, g_pdlgDescentView2);
        EXPECT_TRUE(theApp.OnKeyDown(Qt::Key_F5, Qt::ControlModifier));
        EXPECT_TRUE(IsToolWindowVisible(ToolWindow::FineTunings));
        EXPECT_EQ(g_pdlgFineTunings->Radar(), &second);
        EXPECT_EQ(second.m_pFineTuningsDlg, g_pdlgFineTunings);
        EXPECT_TRUE(theApp.OnKeyDown(Qt::Key_F5, Qt::NoModifier));
        EXPECT_FALSE(IsToolWindowVisible(ToolWindow::FineTunings));
        EXPECT_EQ(g_pdlgFineTunings->Radar(), &main);
        EXPECT_EQ(second.m_pFineTuningsDlg, nullptr);
        EXPECT_TRUE(RunTestCommand("show IDD_SEARCH"));
        EXPECT_TRUE(IsToolWindowVisible(ToolWindow::Search));
        DestroyToolWindows();
        EXPECT_EQ(main.m_pDescentViewDlg, nullptr) << "a window that goes leaves its radar";
        EXPECT_EQ(second.m_pDescentViewDlg, nullptr);
        EXPECT_EQ(main.m_pFineTuningsDlg, nullptr);
    }
    g_pMainGraph = nullptr;
    g_pSecondGraph = nullptr;
    EXPECT_EQ(g_pdlgDescentView1, nullptr);
    EXPECT_EQ(g_pdlgFineTunings, nullptr);
}

TEST(DialogWindows, ThePilotsListWorksWithTheFlightPlanAndControllersWindows) {
    ClearPeerTable();
    testsupport::RecordingWay way(3, true);
    g_peerTable[3].connection = &way;
    testsupport::PutPilot(3, "QAL101");
    testsupport::PutController(140, "QQTA_TWR", "118.700");
    QWidget owner;
    ASSERT_TRUE(CreateToolWindows(&owner));
    ASSERT_NE(g_pdlgPilots, nullptr);
    ASSERT_NE(g_pdlgAtc, nullptr);
    ASSERT_NE(g_pdlgFlightStrip, nullptr);
    EXPECT_EQ(g_pdlgPilots->windowTitle(), QStringLiteral("Flight Plans and Pilots"));
    EXPECT_EQ(g_pdlgAtc->windowTitle(), QStringLiteral("ATC's"));
    EXPECT_EQ(g_pdlgFlightStrip->windowTitle(), QStringLiteral("Flight Strips"));
    EXPECT_FALSE(IsToolWindowVisible(ToolWindow::Pilots));

    g_pdlgPilots->RefreshAllRows();
    ASSERT_GE(g_pdlgPilots->List()->FindRow("QAL101"), 0);
    g_pdlgPilots->onEditFlightPlan("QAL101");
    EXPECT_TRUE(IsToolWindowVisible(ToolWindow::FlightPlan));
    EXPECT_EQ(g_pdlgFlightPlan->windowTitle(), QStringLiteral("Amend a Flight Plan for pilot Jean Dupont"));

    g_pdlgAtc->FillAtcList();
    g_pdlgAtc->FillPilotList();
    g_pdlgAtc->ControllerList()->SetCurSel(0);
    g_pdlgAtc->PilotList()->SetCurSel(0);
    EXPECT_EQ(g_pdlgAtc->OnListDblclk(), HandOff::Result::Sent);
    EXPECT_EQ(g_pdlgPilots->List()->FindRow("QAL101"), -1) << "gone from the pilots list at once";

    DestroyToolWindows();
    ClearPeerTable();
}

TEST(DialogWindows, TheWeatherWindowsAreMadeAndTheMessagingWindowReachesThem) {
    // No METAR server: the request the METARs window makes fetches nothing.
    ResetSettingsToDefaults();
    g_szFtpServer[0] = 0;
    QWidget owner;
    ASSERT_TRUE(CreateToolWindows(&owner));
    ASSERT_NE(g_pdlgMetar, nullptr);
    ASSERT_NE(g_pdlgMetars, nullptr);
    ASSERT_NE(g_pdlgAtisWeather, nullptr);
    for (ToolWindow window : {ToolWindow::Metar, ToolWindow::Metars, ToolWindow::AtisWeather})
        EXPECT_FALSE(IsToolWindowVisible(window));
    EXPECT_EQ(g_pdlgAtisWeather->windowTitle(), QStringLiteral("ATIS and Local Weather setup"));

    // A new own METAR reaches both METAR lines.
    UpdateMetarDisplays("QQTA 061800Z 27010KT CAVOK");
    EXPECT_EQ(g_pdlgTransmission->MetarLine()->Text(), "QQTA 061800Z 27010KT CAVOK");
    EXPECT_EQ(g_pdlgMetar->Strip()->Text(), "QQTA 061800Z 27010KT CAVOK");

    // ".WX codes" shows the METARs window with the codes.
    g_pdlgTransmission->Logic().OnOK(".wx lfpg egll");
    EXPECT_TRUE(IsToolWindowVisible(ToolWindow::Metars));
    EXPECT_EQ(g_pdlgMetars->Input()->text(), QStringLiteral("LFPG EGLL"));

    DestroyToolWindows();
    StopMetarWorkers(std::chrono::seconds(10));
    EXPECT_EQ(g_pdlgMetar, nullptr);
    EXPECT_EQ(g_pdlgMetars, nullptr);
    EXPECT_EQ(g_pdlgAtisWeather, nullptr);
    UpdateMetarDisplays("QQTA 061830Z");  // the windows are gone: nothing happens
    ResetSettingsToDefaults();
}

// The main radar's sector names the own position: every window that bears
// it in its title gets it, and the palette shows it.  An observer's own
// suffix is "OBS", yet the titles and the palette carry the sector's.
TEST(DialogWindows, TheOwnPositionTitlesTheWindows) {
    const struct {
        ToolWindow window;
        const char* title;
    } titles[] = {
        {ToolWindow::Atc, "QQTA_APP - ATC's"},
        {ToolWindow::AtisWeather, "QQTA_APP - ATIS and Local Weather setup"},
        {ToolWindow::DescentView1, "QQTA_APP - Main Descent view (Vertical alignment)"},
        {ToolWindow::DescentView2, "QQTA_APP - Second Descent view (Vertical alignment)"},
        {ToolWindow::FlightStrip, "QQTA_APP - Flight Strips"},
        {ToolWindow::Pilots, "QQTA_APP - Flight Plans and Pilots"},
        {ToolWindow::MainView, "QQTA_APP - Main Radar View"},
        {ToolWindow::SecondView, "QQTA_APP - Second Radar View"},
        {ToolWindow::Transmission, "QQTA_APP - Messaging and Metar"},
    };
    for (const bool observer : {false, true}) {
        SCOPED_TRACE(observer ? "observer" : "controller");
        ResetSettingsToDefaults();
        g_bObserverMode = observer ? 1 : 0;
        QWidget owner;
        ASSERT_TRUE(CreateToolWindows(&owner));
        RadarUiHooks& radar = RadarUi();
        const auto savedHook = radar.setOwnPositionText;
        radar.setOwnPositionText = PutOwnPositionText;
        SetOwnPosition(SplitPositionCallsign("QQTA_APP"));
        radar.setOwnPositionText = savedHook;
        EXPECT_STREQ(g_szPositionSuffix, observer ? "OBS" : "APP");

        for (const auto& t : titles) {
            ASSERT_NE(ToolWindowWidget(t.window), nullptr) << t.title;
            EXPECT_EQ(ToolWindowWidget(t.window)->windowTitle().toStdString(), t.title);
        }
        EXPECT_EQ(g_pdlgControls->RemoteControlLabel()->text(), QStringLiteral("QQTA_APP"));
        EXPECT_EQ(g_pdlgFlightPlan->windowTitle(), QStringLiteral("Amend a Flight Plan for")) << "not one of them";
        if (observer)
            testsupport::SaveScreenshot(g_pdlgControls, "controls-palette-observer");
        DestroyToolWindows();
    }
    PutOwnPositionText(OwnPositionText::PilotsTitle, "gone");  // no window: nothing happens
    ResetSettingsToDefaults();
}

TEST(DialogWindows, ThePaletteShowsAndHidesTheWindowsOfTheTable) {
    ClearPeerTable();
    g_bUnreadMessage = 0;
    QWidget owner;
    ASSERT_TRUE(CreateToolWindows(&owner));
    ASSERT_NE(g_pdlgControls, nullptr);
    ASSERT_NE(g_pdlgHelp, nullptr);
    ASSERT_NE(g_pdlgClock, nullptr);
    for (ToolWindow window : {ToolWindow::Controls, ToolWindow::Help, ToolWindow::Clock})
        EXPECT_FALSE(IsToolWindowVisible(window)) << "made hidden";
    EXPECT_EQ(g_pdlgControls->parentWidget(), &owner);

    ShowToolWindow(ToolWindow::Controls, true);
    CShadeButtonST* msg = g_pdlgControls->Button(ControlsPalette::kIdMsg);
    QTest::mouseClick(msg, Qt::LeftButton);
    EXPECT_TRUE(IsToolWindowVisible(ToolWindow::Transmission));
    QTest::mouseClick(msg, Qt::LeftButton);
    EXPECT_FALSE(IsToolWindowVisible(ToolWindow::Transmission));
    QTest::mouseClick(g_pdlgControls->Button(ControlsPalette::kIdClock), Qt::LeftButton);
    EXPECT_TRUE(IsToolWindowVisible(ToolWindow::Clock));
    QTest::mouseClick(g_pdlgControls->Button(ControlsPalette::kIdPilots), Qt::LeftButton);
    EXPECT_TRUE(IsToolWindowVisible(ToolWindow::Pilots));

    // A message while the messaging window is hidden makes Msg blink;
    // reading it puts Msg back to black.
    ShowPrivateMessage("QAL101", "Request higher", 3);
    EXPECT_EQ(g_bUnreadMessage, 1);
    g_pdlgControls->BlinkMsgIndicator(1);
    EXPECT_EQ(msg->Colour(kColourNormalText), 0xFFFFFFu);
    QTest::mouseClick(msg, Qt::LeftButton);
    EXPECT_EQ(g_bUnreadMessage, 0);
    EXPECT_EQ(msg->Colour(kColourNormalText), 0x000000u);

    DestroyToolWindows();
    for (void* gone : {static_cast<void*>(g_pdlgControls), static_cast<void*>(g_pdlgHelp),
                       static_cast<void*>(g_pdlgClock)})
        EXPECT_EQ(gone, nullptr);
}

}  // namespace
