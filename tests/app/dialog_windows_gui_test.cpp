// The tool windows made through the tool-window table: hidden, owned by the
// main dialog, the messaging window under its second name and as the
// display of received messages, the pilots list opening the flight-plan
// window and losing a pilot handed off in the controllers window, and all
// gone with the table.
#include "app/test_commands.h"
#include "app/tool_windows.h"
#include "common/peer_record.h"
#include "controls/multi_line_list_ctrl.h"
#include "controls/tab_list_box.h"
#include "dialogs/atc_dlg.h"
#include "dialogs/flight_plan_dlg.h"
#include "dialogs/flight_strip_dlg.h"
#include "dialogs/pilots_dlg.h"
#include "dialogs/transmission_dlg.h"
#include "net/network_messages.h"

#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "dialogs/recording_way.h"
#include "dialogs/test_pilots.h"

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

}  // namespace
