// The pilots list on screen: rows from the peer table, kept by the whole
// callsign, refreshed as the user left them (expanded or collapsed), the
// frequency filter with the selection kept on its pilot, and menu 107.
#include "dialogs/pilots_dlg.h"

#include "controls/menu_templates.h"
#include "controls/multi_line_list_ctrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "dialogs/test_pilots.h"
#include "support/list_support.h"
#include "support/screenshot_support.h"

#include <string>
#include <vector>

namespace {

using testsupport::PutPilot;

class PilotsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseTestPosition();
        PutPilot(2, "AFR12");
        PutPilot(5, "AFR1");
        PutPilot(7, "BAW33").onOurFrequency = 0;
        PutPilot(9, "DLH4").flightPlan.flightRules = 0;  // no plan: never listed
        ASSERT_TRUE(dlg_.Create(nullptr));
        dlg_.onEditFlightPlan = [this](const char* callsign) { edited_.push_back(callsign); };
        list_ = dlg_.List();
    }
    void TearDown() override { ClearPeerTable(); }

    // The keys of the logical rows, top down.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (int row = 0; row < list_->GetItemCount(); ++row)
            if (list_->Rows().IsHead(row))
                keys.push_back(list_->Rows().RowKey(row).toStdString());
        return keys;
    }
    // Right-clicks the row, then, once the menu is up, chooses the command
    // (0: closes the menu without a choice).  True when a menu came up.
    bool RightClick(int row, unsigned command) {
        return testsupport::WithOpenMenu([&] { SendRightClick(row); },
                                         [&](QMenu* menu) {
                                             for (QAction* action : menu->actions())
                                                 if (command != 0 && action->data().toUInt() == command)
                                                     menu->setActiveAction(action);
                                             QTest::keyClick(menu, command != 0 ? Qt::Key_Return : Qt::Key_Escape);
                                         });
    }
    // A right click on the row (below the last row for -1).
    void SendRightClick(int row) {
        const QPoint at = row >= 0 ? list_->RowRect(row).center() : QPoint(10, list_->viewport()->height() - 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list_->viewport(), &event);
    }

    // Right-clicks the row and types `keys` into the menu once it is up.
    // What the menu is, its items, and after each key the highlighted
    // item's text ("closed" once the menu is gone).
    struct Typed {
        std::string className;
        std::vector<std::string> items;
        std::vector<std::string> highlighted;
    };
    Typed RightClickTyping(int row, const std::vector<Qt::Key>& keys) {
        Typed typed;
        testsupport::WithOpenMenu([&] { SendRightClick(row); },
                                  [&](QMenu* shown) {
                                      QPointer<QMenu> menu = shown;
                                      typed.className = menu->metaObject()->className();
                                      for (QAction* action : menu->actions())
                                          typed.items.push_back(action->isSeparator() ? "-"
                                                                                      : action->text().toStdString());
                                      for (Qt::Key key : keys) {
                                          if (!menu || !menu->isVisible())
                                              break;
                                          QTest::keyClick(menu, key);
                                          typed.highlighted.push_back(
                                              menu && menu->isVisible() && menu->activeAction()
                                                  ? menu->activeAction()->text().toStdString()
                                                  : "closed");
                                      }
                                  });
        return typed;
    }

    CPilotsDlg dlg_;
    CMultiLineListCtrl* list_ = nullptr;
    std::vector<std::string> edited_;
};

TEST_F(PilotsDlgTest, EveryPilotWithAPlanGetsAnExpandedRow) {
    dlg_.RefreshAllRows();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"AFR12", "AFR1", "BAW33"}));
    EXPECT_EQ(list_->GetItemCount(), 9) << "three lines each, shown expanded";
    EXPECT_EQ(list_->GetItemText(1, 2), QStringLiteral("ETE : 00:16"));
    EXPECT_EQ(list_->GetItemText(2, 4), QStringLiteral("Boeing 737-800"));

    // A plan that arrives gives its pilot a row.
    g_peerTable[9].flightPlan.flightRules = 'V';
    dlg_.UpdatePilotRow(9);
    EXPECT_EQ(Keys().back(), "DLH4");

    dlg_.resize(820, 330);
    dlg_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
    list_->SelectRowByKey("AFR1");
    EXPECT_FALSE(testsupport::SaveScreenshot(&dlg_, "pilots-list").isEmpty());
}

TEST_F(PilotsDlgTest, RowsAreRemovedByTheWholeCallsign) {
    dlg_.RefreshAllRows();
    list_->CollapseRow(list_->FindRow("AFR1"));
    dlg_.RemovePilotRowOf("AFR1");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"AFR12", "BAW33"}));
    EXPECT_EQ(list_->GetItemCount(), 6) << "the neighbours keep their rows";
    dlg_.RemovePilotRow(2);  // AFR12, by his way
    EXPECT_EQ(Keys(), std::vector<std::string>{"BAW33"});
    dlg_.RemovePilotRow(-1);
    dlg_.RemovePilotRow(5);  // his record is AFR1's: no row any more
    EXPECT_EQ(Keys(), std::vector<std::string>{"BAW33"});
}

TEST_F(PilotsDlgTest, ARefreshShowsNewTextsAndKeepsCollapsedRowsCollapsed) {
    dlg_.RefreshAllRows();
    dlg_.OnMenuCommand(kCmdCollapseAllPlans);
    EXPECT_EQ(list_->GetItemCount(), 3);
    g_peerTable[5].altitude = 12000;
    dlg_.RefreshAllRows();
    EXPECT_EQ(list_->GetItemCount(), 3) << "the user's collapse stands";
    const int afr1 = list_->FindRow("AFR1");
    EXPECT_TRUE(list_->GetItemText(afr1, 1).contains(QStringLiteral("12000 ft")));

    dlg_.OnMenuCommand(kCmdExpandAllPlans);
    EXPECT_EQ(list_->GetItemCount(), 9);
    g_peerTable[5].altitude = 8000;
    dlg_.RefreshAllRows();
    EXPECT_EQ(list_->GetItemCount(), 9);
    EXPECT_EQ(list_->GetItemText(list_->FindRow("AFR1") + 1, 1), QStringLiteral("8000 ft  448 Kts"));
}

TEST_F(PilotsDlgTest, TheFrequencyFilterRebuildsTheListAndKeepsTheSelectedPilot) {
    dlg_.RefreshAllRows();
    ASSERT_TRUE(list_->SelectRowByKey("AFR1"));
    QCheckBox* filter = dlg_.OnlyMyFrequencyBox();
    dlg_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
    QTest::mouseClick(filter, Qt::LeftButton, Qt::NoModifier, QPoint(6, filter->height() / 2));
    ASSERT_TRUE(filter->isChecked());
    EXPECT_EQ(Keys(), (std::vector<std::string>{"AFR12", "AFR1"}));
    EXPECT_EQ(list_->SelectedKey(), QStringLiteral("AFR1"));
    // A pilot who leaves our frequency stays until the next rebuild.
    g_peerTable[5].onOurFrequency = 0;
    dlg_.RefreshAllRows();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"AFR12", "AFR1"}));
    QTest::mouseClick(filter, Qt::LeftButton, Qt::NoModifier, QPoint(6, filter->height() / 2));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"AFR12", "AFR1", "BAW33"}));
    EXPECT_EQ(list_->SelectedKey(), QStringLiteral("AFR1"));
}

TEST_F(PilotsDlgTest, TheMenuOpensTheFlightPlanOfTheRowClicked) {
    dlg_.RefreshAllRows();
    dlg_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
    // A continuation row of AFR1 (AFR12, on a lower way, begins with AFR1).
    ASSERT_TRUE(RightClick(list_->FindRow("AFR1") + 2, kCmdEditFlightPlan));
    EXPECT_EQ(dlg_.ClickedCallsign(), "AFR1");
    EXPECT_EQ(edited_, std::vector<std::string>{"AFR1"});

    ASSERT_TRUE(RightClick(list_->FindRow("BAW33"), kCmdCollapseAllPlans));
    EXPECT_EQ(list_->GetItemCount(), 3);
    ASSERT_TRUE(RightClick(0, kCmdExpandAllPlans));
    EXPECT_EQ(list_->GetItemCount(), 9);
    // Below the last row: no menu, nothing remembered anew.
    dlg_.resize(dlg_.width(), 600);
    EXPECT_FALSE(RightClick(-1, 0));
    EXPECT_EQ(dlg_.ClickedCallsign(), "AFR12");
    EXPECT_EQ(edited_.size(), 1u);
}

// The menu is the platform's own: "&Edit FP ..." and "&Expand all ..."
// share their letter, so E moves between them and Enter chooses.
TEST_F(PilotsDlgTest, TheMenuIsAnOrdinaryMenuWhereASharedLetterMovesTheHighlight) {
    dlg_.RefreshAllRows();
    dlg_.OnMenuCommand(kCmdCollapseAllPlans);
    dlg_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
    const Typed typed = RightClickTyping(list_->FindRow("AFR1"), {Qt::Key_E, Qt::Key_E, Qt::Key_Return});
    EXPECT_EQ(typed.className, "QMenu");
    EXPECT_EQ(typed.items, (std::vector<std::string>{"&Edit FP to check / amend", "-", "&Expand all flight plans",
                                                     "&Collapse all flight plans"}));
    EXPECT_EQ(typed.highlighted,
              (std::vector<std::string>{"&Edit FP to check / amend", "&Expand all flight plans", "closed"}));
    EXPECT_TRUE(edited_.empty()) << "E alone opened no flight plan";
    EXPECT_EQ(list_->GetItemCount(), 9) << "expanded";

    const Typed collapse = RightClickTyping(list_->FindRow("AFR1"), {Qt::Key_C});
    EXPECT_EQ(collapse.highlighted, std::vector<std::string>{"closed"}) << "C is the collapse's alone";
    EXPECT_EQ(list_->GetItemCount(), 3);
}

// The selected pilot's rows are bold: what does not fit its column is cut
// with an ellipsis before the column's end, as in the other rows.
TEST_F(PilotsDlgTest, TheSelectedRowsBoldTextsFitTheirColumns) {
    PeerRecord& descending = g_peerTable[5];  // AFR1
    descending.altitude = 4607;
    descending.groundSpeed = 210;
    PeerRecord& talkative = PutPilot(11, "KLM1234");
    CopyField(talkative.flightPlan.route, "DCT QTA UM730 REVMO UN741 ORTAC DCT LFPG DCT PIS UL612 BANAL UT225 VEROR");
    CopyField(talkative.flightPlan.remarks, "RMK/FIRST FLIGHT OF THE DAY WITH A VERY LONG REMARK FOR THE CONTROLLER");
    CopyField(talkative.aircraftDescription, "Boeing 747-400 Combi with winglets");
    dlg_.RefreshAllRows();
    dlg_.resize(940, 330);
    dlg_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
    ASSERT_TRUE(list_->SelectRowByKey("AFR1"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(testsupport::SaveScreenshot(&dlg_, "pilots-list-selected-long").isEmpty());

    const QImage image = list_->viewport()->grab().toImage();
    const int head = list_->FindRow("AFR1");
    for (int row = head; row < head + 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(testsupport::InkAtColumnEnd(image, *list_, row, column, 0x723C27), "");
}

}  // namespace
