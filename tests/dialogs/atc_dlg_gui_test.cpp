// The controllers window on screen: its lists from the peer table, the
// selection kept on its callsign when a list is refilled, and a hand-off by
// a double click.
#include "dialogs/atc_dlg.h"

#include "common/main_log.h"
#include "controls/tab_list_box.h"

#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "dialogs/recording_way.h"
#include "dialogs/test_pilots.h"
#include "support/screenshot_support.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::PutController;
using testsupport::PutPilot;

class AtcDlgTest : public ::testing::Test {
protected:
    // The peer table is global: pilots and controllers go into fixed slots, and TearDown clears it
    // so no test sees another's entries. Slot 3's connection is the recording way, so a hand-off
    // line to AFR1 is captured instead of sent.
    void SetUp() override {
        testsupport::UseTestPosition();
        g_peerTable[3].connection = &pilotWay_;
        PutPilot(3, "AFR1");
        PutPilot(4, "AFR12");
        PeerRecord& twr = PutController(140, "QQTA_TWR", "118.700");
        CopyField(twr.controllerAtis, "QQTA Tower, information B");
        // A rank of 6 shows as C3 in this controller's row.
        PutController(141, "QQTA_CTR", "125.100").rank = 6;
        // Create comes before the fills, which fill the dialog's list boxes. The hand-off callback
        // is set before any double click can fire it.
        ASSERT_TRUE(dlg_.Create(nullptr));
        dlg_.onPilotHandedOff = [this](const char* callsign) { handedOff_.push_back(callsign); };
        dlg_.FillAtcList();
        dlg_.FillPilotList();
        dlg_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
    }
    void TearDown() override { ClearPeerTable(); }

    // Clicks land on the viewport because rows are laid out in its coordinates, and RowRect gives
    // a row's place there.
    void Click(CTabListBox* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->RowRect(row).center());
    }

    // Way 3, connected, matching the slot given to AFR1.
    testsupport::RecordingWay pilotWay_{3, true};
    CAtcDlg dlg_;
    std::vector<std::string> handedOff_;
};

TEST_F(AtcDlgTest, ADoubleClickHandsTheSelectedPilotToTheSelectedController) {
    CTabListBox* controllers = dlg_.ControllerList();
    CTabListBox* pilots = dlg_.PilotList();
    ASSERT_EQ(controllers->GetCount(), 2);
    ASSERT_EQ(pilots->GetCount(), 2);
    // The row ends in a tab followed by nothing, because this controller has no ATIS.
    EXPECT_EQ(controllers->GetText(1), "QQTA_CTR\t125.100 Mhz\tC3\t2.2.9\tAnna Tower\t");

    Click(pilots, 0);
    QTest::mouseDClick(controllers->viewport(), Qt::LeftButton, Qt::NoModifier, controllers->RowRect(0).center());
    // Double-clicking a controller while a pilot is selected hands that pilot off. The log and the
    // sent line both name QQTA_TWR, the controller in row 0.
    EXPECT_EQ(dlg_.Log().PlainText(), "Pilot  AFR1 has been notified to switch to ATC   QQTA_TWR.");
    EXPECT_EQ(pilotWay_.Sent(), std::vector<std::string>{"A2P_HANDOFF:QQTA_APP:QQTA_TWR"});
    EXPECT_EQ(handedOff_, std::vector<std::string>{"AFR1"});
    EXPECT_FALSE(testsupport::SaveScreenshot(&dlg_, "atc-window").isEmpty());

    // The pilot leaves this list at its next refill.
    dlg_.FillPilotList();
    // The hand-off took AFR1 off our frequency, so the refilled list keeps only AFR12.
    ASSERT_EQ(pilots->GetCount(), 1);
    EXPECT_EQ(pilots->GetText(0), "AFR12");
}

TEST_F(AtcDlgTest, ARefillKeepsTheSelectionOnItsCallsign) {
    CTabListBox* pilots = dlg_.PilotList();
    Click(pilots, 1);
    ASSERT_EQ(pilots->SelectedKey(), "AFR12");
    // AAA7 lands in row 0, which pushes AFR12 from row 1 to row 2, while its key keeps it
    // selected.
    PutPilot(0, "AAA7");
    dlg_.FillPilotList();
    ASSERT_EQ(pilots->GetCount(), 3);
    EXPECT_EQ(pilots->SelectedKey(), "AFR12");
    EXPECT_EQ(pilots->GetCurSel(), 2);

    // A double click in the pilot list with no controller selected names
    // the pilot only and sends nothing.
    QTest::mouseDClick(pilots->viewport(), Qt::LeftButton, Qt::NoModifier, pilots->RowRect(1).center());
    // The double click on row 1 selects AFR1. No controller is selected, so only the pilot is
    // named.
    EXPECT_EQ(dlg_.Log().PlainText(), "Pilot  AFR1");
    EXPECT_TRUE(pilotWay_.Sent().empty());
    EXPECT_TRUE(handedOff_.empty());
}

TEST_F(AtcDlgTest, TheListsFollowTheWindowsSize) {
    CTabListBox* controllers = dlg_.ControllerList();
    CTabListBox* pilots = dlg_.PilotList();
    QWidget* log = dlg_.Log().Edit();
    const QRect pilotsBefore = pilots->geometry();
    const QRect logBefore = log->geometry();
    // The width grows by 100 and the height by 60. The short wait lets the resize be laid out.
    dlg_.resize(dlg_.width() + 100, dlg_.height() + 60);
    QTest::qWait(20);
    // The pilot list keeps its width and moves right, and it takes all the extra height. The
    // controller list stretches to stay 9 pixels left of it, and the log keeps its height and
    // moves down by 60.
    EXPECT_EQ(pilots->geometry().width(), pilotsBefore.width());
    EXPECT_EQ(pilots->geometry().right(), pilotsBefore.right() + 100);
    EXPECT_EQ(pilots->geometry().height(), pilotsBefore.height() + 60);
    EXPECT_EQ(controllers->geometry().right(), pilots->geometry().left() - 9);
    EXPECT_EQ(log->geometry().height(), logBefore.height());
    EXPECT_EQ(log->geometry().top(), logBefore.top() + 60);
    EXPECT_GT(log->geometry().top(), pilots->geometry().bottom());
}

}  // namespace
