// The messaging and flight-plan windows made through the tool-window table:
// hidden, owned by the main dialog, the messaging window under its second
// name and as the display of received messages, and gone with the table.
// The controls palette shows and hides the windows of the table.
#include "app/test_commands.h"
#include "app/tool_windows.h"
#include "common/peer_record.h"
#include "common/program_state.h"
#include "controls/button_logic.h"
#include "controls/shade_button_st.h"
#include "dialogs/clock_dlg.h"
#include "dialogs/controls_dlg.h"
#include "dialogs/flight_plan_dlg.h"
#include "dialogs/help_dlg.h"
#include "dialogs/transmission_dlg.h"
#include "net/network_messages.h"

#include <QTest>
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
    // A window that is not part of the program yet: nothing happens.
    QTest::mouseClick(g_pdlgControls->Button(ControlsPalette::kIdPilots), Qt::LeftButton);
    EXPECT_EQ(ToolWindowWidget(ToolWindow::Pilots), nullptr);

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
