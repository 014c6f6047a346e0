// The flight-strips window on screen: its list from the peer table, a
// pilot's strip loaded by a double click, assigned with Enter and sent, the
// selection kept on its callsign when the list is refilled, and the layout
// when the window grows.
#include "dialogs/flight_strip_dlg.h"

#include "common/settings.h"
#include "controls/tab_list_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "dialogs/recording_way.h"
#include "dialogs/test_pilots.h"
#include "support/screenshot_support.h"

#include <string>
#include <vector>

namespace {

using testsupport::PutPilot;

class FlightStripDlgTest : public ::testing::Test {
protected:
    // The transition altitude makes 35000 show as FL350; slot 3 is AFR1 with no strip, linked to
    // way_, and slot 4 is BAW33 with a strip of REVMO, heading 90, 5000 ft, 160..200 knots, squawk
    // 3301.
    void SetUp() override {
        testsupport::UseTestPosition();
        g_nTransitionAltitude = 18000;
        g_peerTable[3].connection = &way_;
        PutPilot(3, "AFR1");
        testsupport::PutStrip(PutPilot(4, "BAW33"), "REVMO", 90, 5000, 160, 200, 3301);
        ASSERT_TRUE(dlg_.Create(nullptr));
        dlg_.FillStripList();
        dlg_.show();
        // Rows only have screen rectangles to click once the window is shown and exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
        list_ = dlg_.List();
    }
    void TearDown() override { ClearPeerTable(); }

    // Slot 3's connection, built connected, which keeps each line sent for the test to read.
    testsupport::RecordingWay way_{3, true};
    CFlightStripDlg dlg_;
    CTabListBox* list_ = nullptr;
};

TEST_F(FlightStripDlgTest, AStripLoadedByADoubleClickIsAssignedWithEnter) {
    ASSERT_EQ(list_->GetCount(), 2);
    // Double-clicking row 1 loads BAW33's strip into the entries.
    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, Qt::NoModifier, list_->RowRect(1).center());
    EXPECT_EQ(dlg_.Log().PlainText(), "BAW33's Flight Strip.");
    EXPECT_EQ(dlg_.Edit(CFlightStripDlg::kIdWaypoint)->text(), QStringLiteral("REVMO"));
    EXPECT_EQ(dlg_.Edit(CFlightStripDlg::kIdAltitude)->text(), QStringLiteral("5000"));

    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, Qt::NoModifier, list_->RowRect(0).center());
    EXPECT_EQ(dlg_.Log().PlainText(), "AFR1's Flight Strip.");
    EXPECT_EQ(dlg_.Edit(CFlightStripDlg::kIdWaypoint)->text(), QString()) << "no strip: empty entries";
    QLineEdit* waypoint = dlg_.Edit(CFlightStripDlg::kIdWaypoint);
    waypoint->setFocus();
    QTest::keyClicks(waypoint, "qta");
    EXPECT_EQ(waypoint->text(), QStringLiteral("QTA"));
    QTest::keyClick(waypoint, Qt::Key_Tab);
    // The heading edit takes digits only, so "270x" reads 270.
    QTest::keyClicks(QApplication::focusWidget(), "270x");  // digits only
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "350");
    // Altitude 350, being under 600, is read as a flight level and goes out as 35000; the empty
    // speeds and squawk go out as 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg_.Log().PlainText(), "Flight strip assigned to pilot AFR1");
    EXPECT_EQ(way_.Sent(), std::vector<std::string>{"A2P_FSTRIP_SET:QQTA:QQTA_APP:AFR1:QTA:270:35000:0:0:0"});

    // The row changes at the next refill.
    EXPECT_EQ(list_->GetText(0), "AFR1\tIFR / QQTA >>> QQTB");
    dlg_.FillStripList();
    // After the refill the strip shows, 35000 at or above the 18000 transition as FL350.
    EXPECT_EQ(list_->GetText(0), "AFR1\tIFR / QQTA >>> QQTB\tQTA\tFL350\t270\xB0\t0..0 Kts\tSq 0..2000");
    EXPECT_FALSE(testsupport::SaveScreenshot(&dlg_, "flight-strips-window").isEmpty());
}

TEST_F(FlightStripDlgTest, ARefillKeepsTheSelectionOnItsPilot) {
    // The selection follows the key, not the row number.
    list_->SetCurSel(1);
    ASSERT_EQ(list_->SelectedKey(), "BAW33");
    // AFR1 leaves our frequency: the row above goes, BAW33 stays selected
    // and Clear still takes back BAW33's strip.
    g_peerTable[3].onOurFrequency = 0;
    dlg_.FillStripList();
    ASSERT_EQ(list_->GetCount(), 1);
    EXPECT_EQ(list_->SelectedKey(), "BAW33");
    // Clear acts on BAW33, the kept selection, and neither pilot's strip is left assigned.
    EXPECT_EQ(dlg_.OnClearClicked(), FlightStripLogic::Result::NotSent);
    EXPECT_EQ(g_peerTable[4].flightStrip.assigned, 0);
    EXPECT_EQ(g_peerTable[3].flightStrip.assigned, 0);
}

TEST_F(FlightStripDlgTest, OnlyTheBottomEdgeSizesTheWindowAndTheListTakesTheHeight) {
    QLineEdit* altitude = dlg_.Edit(CFlightStripDlg::kIdAltitude);
    const QRect listBefore = list_->geometry();
    const QRect altitudeBefore = altitude->geometry();
    const QRect logBefore = dlg_.Log().Edit()->geometry();
    const int width = dlg_.width();
    // Width grows by 80 and height by 50; the width stays fixed, the list takes the 50 and the
    // controls under it move down by 50; qWait lets the resize apply.
    dlg_.resize(width + 80, dlg_.height() + 50);
    QTest::qWait(20);
    EXPECT_EQ(dlg_.width(), width);
    EXPECT_EQ(list_->geometry().height(), listBefore.height() + 50);
    EXPECT_EQ(altitude->geometry().topLeft(), altitudeBefore.topLeft() + QPoint(0, 50));
    EXPECT_EQ(dlg_.Log().Edit()->geometry().topLeft(), logBefore.topLeft() + QPoint(0, 50));
    // A height below the minimum is raised to kMinHeight.
    dlg_.resize(width, 100);
    EXPECT_EQ(dlg_.height(), CFlightStripDlg::kMinHeight);
}

}  // namespace
