// The messaging and flight-plan windows made through the tool-window table:
// hidden, owned by the main dialog, the messaging window under its second
// name and as the display of received messages, and gone with the table.
#include "app/test_commands.h"
#include "app/tool_windows.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "controls/matrix_static.h"
#include "dialogs/atis_weather_dlg.h"
#include "dialogs/flight_plan_dlg.h"
#include "dialogs/metar_dlg.h"
#include "dialogs/metars_dlg.h"
#include "dialogs/transmission_dlg.h"
#include "controls/xtend_edit.h"
#include "net/metar_fetch.h"
#include "net/network_messages.h"

#include <chrono>

#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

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
    EXPECT_EQ(g_pdlgMessages, nullptr);
    ShowBroadcastMessage("SUPERVISOR", "Nobody listens");  // the window is gone: nothing happens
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

}  // namespace
