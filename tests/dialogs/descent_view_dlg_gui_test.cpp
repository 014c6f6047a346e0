// The descent view on screen: the runway chosen in the popup list (only
// airports of known altitude offered; Escape and an empty choice change
// nothing), a pilot plotted when its radar draws it, the menu's
// magnifications, the size limit and the binding to a radar.
#include "dialogs/descent_view_dlg.h"

#include "common/messages.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "common/window_positions.h"
#include "controls/menu_templates.h"
#include "dialogs/popup_list_dlg.h"
#include "platform/window_message.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dialogs/dialog_test_support.h"
#include "dialogs/recording_radar.h"
#include "support/screenshot_support.h"

namespace {

using testsupport::RecordingRadar;

// The threshold of runway 27: 1 NM east of the airport at 44 N 30 W.
constexpr double kThreshold27Lon = -29.983333333;

// Both runway ends lie at latitude 44 with the given longitudes. A known altitude is stored as 45
// ft, an unknown one as 0. snprintf with sizeof truncates each name to its field and always
// terminates it.
RunwayRecord Runway(const char* airport, const char* end1, const char* end2, int known, double lon1,
                    double lon2) {
    RunwayRecord r{};
    std::snprintf(r.m_szAirport, sizeof r.m_szAirport, "%s", airport);
    std::snprintf(r.m_szEnd1, sizeof r.m_szEnd1, "%s", end1);
    std::snprintf(r.m_szEnd2, sizeof r.m_szEnd2, "%s", end2);
    r.m_nAltitudeFt = known ? 45 : 0;
    r.m_bAltitudeKnown = known;
    r.m_dLat1 = r.m_dLat2 = 44.0;
    r.m_dLon1 = lon1;
    r.m_dLon2 = lon2;
    return r;
}


// A window that keeps the picks the popup list posts to it.
class PickOwner : public CToolWindow {
public:
    PickOwner() : CToolWindow("owner", nullptr) {}
    std::vector<intptr_t> picks;

protected:
    // Claims only WM_POPUP_LIST_DONE and records its wParam, which is a row index or a kPopupList
    // code. Every other message returns false, so it stays unhandled.
    bool OnWindowMessage(const platform::Message& m) override {
        if (m.number != msg::WM_POPUP_LIST_DONE)
            return false;
        picks.push_back(static_cast<intptr_t>(m.wParam));
        return true;
    }
};

class DescentViewTest : public ::testing::Test {
protected:
    // The runway table is filled before StartThread, so no m_csView lock is taken here, unlike the
    // edits later tests make while the radar's thread runs. QQTA has a known altitude and QQTX
    // does not, which lets the list's filtering be seen.
    void SetUp() override {
        testsupport::UseTestPosition();
        g_bClosing = 0;
        radar_ = std::make_unique<RecordingRadar>(&g_pMainGraph, kMainViewId);
        SectorTable<RunwayRecord>& runways = radar_->m_tables.runway;
        ASSERT_TRUE(runways.Allocate(2));
        runways.state = 2;
        *runways.Append() = Runway("QQTA", "09", "27", 1, -30.016666667, kThreshold27Lon);
        *runways.Append() = Runway("QQTX", "18", "36", 0, -31.0, -31.0);
        ASSERT_TRUE(radar_->StartThread());
        ASSERT_TRUE(popup_.Create(nullptr));
        ASSERT_TRUE(view_.Create(nullptr));
        view_.SetPopupList(&popup_);
        view_.resize(600, 300);
        view_.Attach(radar_.get());
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }
    // The view is detached before the radar is reset, so the radar is destroyed with no view bound
    // to it. The closing flag and peer table are cleared for the next test.
    void TearDown() override {
        view_.hide();
        popup_.hide();
        view_.Attach(nullptr);
        radar_.reset();
        g_bClosing = 0;
        ClearPeerTable();
    }
    // Reads rows from index 0 upward until GetText fails. GetText returns false past the last row,
    // so the loop stops there and keeps list order.
    std::vector<std::string> PopupRows() {
        std::vector<std::string> rows;
        std::string text;
        for (int i = 0; popup_.GetText(i, &text); ++i)
            rows.push_back(text);
        return rows;
    }
    // Picks a row of the runway list with the keyboard.
    void Choose(int row) {
        view_.OnMenuCommand(kCmdSelectRunway);
        ASSERT_TRUE(popup_.isVisible());
        popup_.SetCurSel(row);
        QTest::keyClick(&popup_, Qt::Key_Return);
        ASSERT_TRUE(testsupport::WaitForEvents([&] { return !popup_.isVisible(); }));
        QCoreApplication::processEvents();
    }
    // Writes the slot in the global peer table directly. Kind 'P' marks a pilot; a copy with kind
    // 'A' is not plotted. A verticalSpeed of -700000 shows in the label as -700 ft/mn.
    void PutPilot(int slot, double lon, int altitude, int onGround, int verticalSpeed) {
        PeerRecord& p = g_peerTable[slot];
        p.kind = 'P';
        CopyField(p.callsign, "QAL101");
        CopyField(p.aircraftDescription, "L2J");
        CopyField(p.aircraftCategory, "M");
        p.latitude = 44.0;
        p.longitude = lon;
        p.altitude = altitude;
        p.onGround = onGround;
        p.groundSpeed = 140;
        p.verticalSpeed = verticalSpeed;
    }

    std::unique_ptr<RecordingRadar> radar_;
    CPopupListDlg popup_;
    CDescentViewDlg view_{1};
};

TEST_F(DescentViewTest, RunwaysOfKnownAltitudeInThePopupList) {
    EXPECT_FALSE(view_.Profile().reference.IsChosen());
    view_.OnMenuCommand(kCmdSelectRunway);
    ASSERT_TRUE(popup_.isVisible());
    EXPECT_EQ(popup_.windowTitle(), QStringLiteral("Runways"));
    EXPECT_EQ(popup_.Owner(), &view_);
    // Only QQTA is offered, one row per runway end, with airport and end joined by a tab. QQTX is
    // left out because its altitude is unknown.
    EXPECT_EQ(PopupRows(), (std::vector<std::string>{"QQTA\t09", "QQTA\t27"}));
    // Centred over the view.
    EXPECT_LE((popup_.geometry().center() - view_.geometry().center()).manhattanLength(), 4);
    testsupport::SaveScreenshot(&popup_, "popup-list-runways");
    // Row 1 is end 27. Its threshold longitude and the 45 ft set by Runway become the reference.
    popup_.SetCurSel(1);
    QTest::keyClick(&popup_, Qt::Key_Return);
    // The pick arrives as a posted message, so the test waits for it instead of checking at once.
    ASSERT_TRUE(testsupport::WaitForEvents([&] { return view_.Profile().reference.IsChosen(); }));
    EXPECT_FALSE(popup_.isVisible());
    const DescentReference& ref = view_.Profile().reference;
    EXPECT_STREQ(ref.end, "27");
    EXPECT_STREQ(ref.airport, "QQTA");
    EXPECT_DOUBLE_EQ(ref.lon, kThreshold27Lon);
    EXPECT_EQ(ref.altitudeFt, 45);
}

// Runways whose airport altitude nobody knows are not offered; with none
// known the list still opens, empty.  A sector without runways opens
// nothing.
TEST_F(DescentViewTest, WithNoKnownAltitudeTheRunwayListOpensEmpty) {
    {
        // The radar's thread is running, so its tables are changed only under m_csView.
        std::lock_guard<std::recursive_mutex> lock(radar_->m_csView);
        // With QQTA's flag cleared no runway has a known altitude, yet the list still opens with
        // no rows.
        radar_->m_tables.runway.records[0].m_bAltitudeKnown = 0;
    }
    view_.OnMenuCommand(kCmdSelectRunway);
    ASSERT_TRUE(popup_.isVisible());
    EXPECT_EQ(popup_.windowTitle(), QStringLiteral("Runways"));
    EXPECT_EQ(popup_.Owner(), &view_);
    EXPECT_EQ(popup_.GetCount(), 0);
    // Return on the empty list closes it without choosing anything.
    QTest::keyClick(&popup_, Qt::Key_Return);
    ASSERT_TRUE(testsupport::WaitForEvents([&] { return !popup_.isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view_.Profile().reference.IsChosen());

    {
        std::lock_guard<std::recursive_mutex> lock(radar_->m_csView);
        // Setting fill to 0 empties the runway table. With no runways, the popup does not open at
        // all.
        radar_->m_tables.runway.fill = 0;
    }
    view_.OnMenuCommand(kCmdSelectRunway);
    EXPECT_FALSE(popup_.isVisible());
}

// A pilot who has gone leaves the window at once, without a repaint; a
// notice naming another pilot of that slot takes nothing away.
TEST_F(DescentViewTest, APilotWhoHasGoneLeavesTheWindowAtOnce) {
    Choose(1);
    QCoreApplication::processEvents();
    // This is the picture with a runway chosen and no pilot, to compare later pictures against.
    const QImage empty = view_.grab().toImage();
    PutPilot(4, kThreshold27Lon + 0.139, 2000, 0, -700000);
    view_.PlotPilot(4);
    QCoreApplication::processEvents();
    const QImage plotted = view_.grab().toImage();
    ASSERT_NE(plotted, empty);
    // ErasePilot compares the callsign. QAL102 does not match slot 4's QAL101, so the picture
    // stays as plotted.
    view_.ErasePilot(4, "QAL102");
    QCoreApplication::processEvents();
    EXPECT_EQ(view_.grab().toImage(), plotted);
    view_.ErasePilot(4, "QAL101");
    QCoreApplication::processEvents();
    EXPECT_EQ(view_.grab().toImage(), empty);
    view_.PlotPilot(4);
    // EraseAllPilots removes the plotted pilot just as a matching ErasePilot does.
    view_.EraseAllPilots();
    QCoreApplication::processEvents();
    EXPECT_EQ(view_.grab().toImage(), empty);
}

TEST_F(DescentViewTest, NoChoiceLeavesTheRunway) {
    Choose(1);
    ASSERT_STREQ(view_.Profile().reference.end, "27");
    // Escape, Enter without a row, and a row that is not there.
    view_.OnMenuCommand(kCmdSelectRunway);
    QTest::keyClick(&popup_, Qt::Key_Escape);
    view_.OnMenuCommand(kCmdSelectRunway);
    // A selection of -1 followed by Return reports no selection. The posted 7 is a row beyond the
    // list's two. None of these changes the end.
    popup_.SetCurSel(-1);
    QTest::keyClick(&popup_, Qt::Key_Return);
    QCoreApplication::processEvents();
    platform::PostWindowMessage(view_.Handle(), msg::WM_POPUP_LIST_DONE, 7);
    QCoreApplication::processEvents();
    EXPECT_STREQ(view_.Profile().reference.end, "27");
    // A real pick is still taken after the rejected ones.
    Choose(0);
    EXPECT_STREQ(view_.Profile().reference.end, "09");
}

TEST_F(DescentViewTest, APilotIsPlottedWhenItsRadarDrawsIt) {
    Choose(1);
    const QImage empty = view_.grab().toImage();
    // About 6 NM east of the threshold of 27, on the approach path.
    PutPilot(4, kThreshold27Lon + 0.139, 2000, 0, -700000);
    // The update goes through the radar's thread, so the test waits until the view marks slot 4
    // drawn.
    ASSERT_TRUE(platform::PostThreadMessage(radar_->Id(), msg::WM_RADAR_PILOT_UPDATED, 4));
    ASSERT_TRUE(testsupport::WaitForEvents([&] { return view_.Profile().blocks[4].drawn != 0; }));
    const DescentPlotBlock& block = view_.Profile().blocks[4];
    // 0.139 degrees of longitude at 44 N is about 6 NM. The expectation puts 6 NM at 6/16 of the
    // 540 px that start 60 px from the left: 540 * 6 / 16 = 202 in integer arithmetic, with 4 px
    // allowed either way.
    EXPECT_NEAR(block.x, 540 * 6 / 16, 4);
    // 2000 is the reported altitude. 1955 is 2000 minus the runway's 45 ft. 140 is the ground
    // speed. -700000 appears as -700 ft/mn.
    EXPECT_STREQ(block.label, "QAL101 / 2000 (1955) ft / 140 Kts / -700 ft/mn");
    QCoreApplication::processEvents();
    const QImage shown = view_.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(600, 300));
    // The block's coordinates are measured from (60, 270) in the window. This 200 by 50 region
    // around the label must differ from the empty picture.
    const QRect around(60 + block.x - 20, 270 + block.y - 40, 200, 50);
    EXPECT_NE(shown.copy(around), empty.copy(around));
    testsupport::SaveScreenshot(&view_, "descent-view-pilot");

    // A controller's slot is not plotted.
    ASSERT_TRUE(radar_->Fence());
    {
        // Slot 5 is a copy of slot 4 with only kind changed to 'A', so the kind alone keeps it
        // from being plotted.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        g_peerTable[5] = g_peerTable[4];
        g_peerTable[5].kind = 'A';
    }
    ASSERT_TRUE(platform::PostThreadMessage(radar_->Id(), msg::WM_RADAR_PILOT_UPDATED, 5));
    ASSERT_TRUE(radar_->Fence());
    QCoreApplication::processEvents();
    EXPECT_EQ(view_.Profile().blocks[5].drawn, 0);
}

TEST_F(DescentViewTest, MenuMagnifiesAndRepaints) {
    const std::unique_ptr<QMenu> menu = view_.CreateContextMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<unsigned> commands;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            commands.push_back(action->data().toUInt());
    // These are the menu's commands in order, with separators skipped.
    EXPECT_EQ(commands, (std::vector<unsigned>{kCmdSelectRunway, kCmdNormalAngle, kCmdMagnifyAngle2,
                                               kCmdMagnifyAngle4, kCmdAbout}));
    Choose(1);
    PutPilot(4, kThreshold27Lon + 0.139, 2000, 0, -700000);
    view_.PlotPilot(4);
    ASSERT_EQ(view_.Profile().blocks[4].drawn, 1);
    // Changing the magnification repaints the view and clears the drawn flags, so the pilot has to
    // be plotted again.
    view_.OnMenuCommand(kCmdMagnifyAngle4);
    EXPECT_DOUBLE_EQ(view_.Profile().magnification, 4.0);
    EXPECT_EQ(view_.Profile().blocks[4].drawn, 0) << "the repaint painted over the plot";
    view_.PlotPilot(4);
    EXPECT_EQ(view_.Profile().blocks[4].symbolHeight, 72);
    testsupport::SaveScreenshot(&view_, "descent-view-magnified");
    view_.OnMenuCommand(kCmdMagnifyAngle2);
    EXPECT_DOUBLE_EQ(view_.Profile().magnification, 2.0);
    view_.OnMenuCommand(kCmdNormalAngle);
    EXPECT_DOUBLE_EQ(view_.Profile().magnification, 1.0);
}

// The menu's "&Magnify angle ( x 2)" and "&Magnify angle ( x 4)" share
// their letter: M moves between them and Enter chooses; a letter of one
// item alone chooses it at once.
TEST_F(DescentViewTest, ALetterTwoItemsShareMovesBetweenThemAndEnterChooses) {
    // Runs the menu as the window opens it, with `keys` typed once it is up;
    // the menu's state after each key is noted: the highlighted item's text,
    // or "closed".
    auto typeInMenu = [this](std::vector<Qt::Key> keys) {
        std::vector<std::string> seen;
        // OnContextMenu runs the menu in its own loop and returns only when the menu closes.
        // WithOpenMenu therefore polls for the popup and types while it is up.
        testsupport::WithOpenMenu([this] { view_.OnContextMenu(view_.mapToGlobal(QPoint(100, 100))); },
                                  [&](QMenu* shown) {
                                      // A QPointer becomes null if a key destroys the menu, so
                                      // that case reads as closed.
                                      QPointer<QMenu> menu = shown;
                                      for (Qt::Key key : keys) {
                                          if (!menu || !menu->isVisible()) {
                                              seen.push_back("closed");
                                              break;
                                          }
                                          QTest::keyClick(menu, key);
                                          seen.push_back(menu && menu->isVisible() && menu->activeAction()
                                                             ? menu->activeAction()->text().toStdString()
                                                             : "closed");
                                      }
                                  });
        return seen;
    };

    // Both magnify items share M. Repeated M moves between them without running a command, so the
    // magnification stays 1.
    EXPECT_EQ(typeInMenu({Qt::Key_M, Qt::Key_M, Qt::Key_M}),
              (std::vector<std::string>{"&Magnify angle ( x 2)", "&Magnify angle ( x 4)", "&Magnify angle ( x 2)"}));
    EXPECT_DOUBLE_EQ(view_.Profile().magnification, 1.0) << "no command ran";

    EXPECT_EQ(typeInMenu({Qt::Key_M, Qt::Key_M, Qt::Key_Return}),
              (std::vector<std::string>{"&Magnify angle ( x 2)", "&Magnify angle ( x 4)", "closed"}));
    EXPECT_DOUBLE_EQ(view_.Profile().magnification, 4.0);

    // N belongs to one item only, so it closes the menu and runs Normal angle at once, taking the
    // magnification from 4 back to 1.
    EXPECT_EQ(typeInMenu({Qt::Key_N}), std::vector<std::string>{"closed"});
    EXPECT_DOUBLE_EQ(view_.Profile().magnification, 1.0) << "&Normal angle, the only item with N";
}

TEST_F(DescentViewTest, NotSmallerThan250By100) {
    // A size below the minimum is raised to at least kDescentMinWidth by kDescentMinHeight.
    view_.resize(100, 50);
    QCoreApplication::processEvents();
    EXPECT_GE(view_.width(), kDescentMinWidth);
    EXPECT_GE(view_.height(), kDescentMinHeight);
    view_.resize(420, 180);
    QCoreApplication::processEvents();
    EXPECT_EQ(view_.Profile().Frame().size(), QSize(420, 180)) << "a new size is a new picture";
}

TEST_F(DescentViewTest, HidingTheViewHidesItsRunwayList) {
    view_.OnMenuCommand(kCmdSelectRunway);
    ASSERT_TRUE(popup_.isVisible());
    view_.hide();
    EXPECT_FALSE(popup_.isVisible());
}

TEST_F(DescentViewTest, ClosingOrUnboundNothingIsTaken) {
    Choose(1);
    PutPilot(4, kThreshold27Lon + 0.139, 2000, 0, -700000);
    // While closing, a WM_PILOT_DRAWN notice is ignored. Once the view is unbound, the same notice
    // is ignored as well.
    g_bClosing = 1;
    platform::PostWindowMessage(view_.Handle(), msg::WM_PILOT_DRAWN, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(view_.Profile().blocks[4].drawn, 0);
    g_bClosing = 0;
    // Unbinding clears both the radar's dialog pointer and its window handle.
    view_.Attach(nullptr);
    {
        std::lock_guard<std::recursive_mutex> lock(radar_->m_csView);
        EXPECT_EQ(radar_->m_pDescentViewDlg, nullptr);
        EXPECT_EQ(radar_->m_hDescentViewWnd, 0u);
    }
    platform::PostWindowMessage(view_.Handle(), msg::WM_PILOT_DRAWN, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(view_.Profile().blocks[4].drawn, 0);
}

TEST_F(DescentViewTest, BindingMovesFromOneRadarToTheOther) {
    auto secondRadar = std::make_unique<RecordingRadar>(&g_pSecondGraph, kSecondViewId);
    RecordingRadar& second = *secondRadar;
    {
        std::lock_guard<std::recursive_mutex> lock(radar_->m_csView);
        EXPECT_EQ(radar_->m_pDescentViewDlg, &view_);
        EXPECT_EQ(radar_->m_hDescentViewWnd, view_.Handle());
    }
    // Attaching to the second radar releases the first radar's binding. The first radar's side is
    // then read under its lock.
    view_.Attach(&second);
    EXPECT_EQ(view_.Radar(), &second);
    EXPECT_EQ(second.m_pDescentViewDlg, &view_);
    std::lock_guard<std::recursive_mutex> lock(radar_->m_csView);
    EXPECT_EQ(radar_->m_pDescentViewDlg, nullptr);
}

TEST(DescentViewInstances, EachKeepsItsOwnPlace) {
    CDescentViewDlg one(1), two(2);
    // The instance number chooses which saved-position prefix the view uses.
    EXPECT_STREQ(one.PositionPrefix(), kDescent1Prefix);
    EXPECT_STREQ(two.PositionPrefix(), kDescent2Prefix);
    EXPECT_EQ(two.Instance(), 2);
}

// ---------------------------------------------------------------- the popup list

class PopupListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner_.Create(nullptr));
        ASSERT_TRUE(popup_.Create(nullptr));
        // The owner is set before the popup is shown, so every report reaches PickOwner.
        popup_.SetOwner(&owner_);
        for (const char* row : {"one", "two", "three"})
            popup_.AddString(row);
    }
    // Shows the list, does something to it, and returns what the owner got.
    template <class Act>
    std::vector<intptr_t> Pick(Act act) {
        // Picks are cleared first, so each call returns only what its own action reported.
        owner_.picks.clear();
        popup_.show();
        act();
        // The test waits for a report to arrive; the popup must be hidden by then.
        EXPECT_TRUE(testsupport::WaitForEvents([&] { return !owner_.picks.empty(); }));
        EXPECT_FALSE(popup_.isVisible());
        return owner_.picks;
    }

    PickOwner owner_;
    CPopupListDlg popup_;
};

TEST_F(PopupListTest, ReportsTheRowOrWhyThereIsNone) {
    // Escape reports kPopupListCancelled, and Return with no row reports kPopupListNoSelection. A
    // chosen row reports its index.
    EXPECT_EQ(Pick([&] { QTest::keyClick(&popup_, Qt::Key_Escape); }), std::vector<intptr_t>{kPopupListCancelled});
    EXPECT_EQ(Pick([&] {
                  popup_.SetCurSel(-1);
                  QTest::keyClick(&popup_, Qt::Key_Return);
              }),
              std::vector<intptr_t>{kPopupListNoSelection});
    EXPECT_EQ(Pick([&] {
                  popup_.SetCurSel(2);
                  QTest::keyClick(&popup_, Qt::Key_Return);
              }),
              std::vector<intptr_t>{2});
    EXPECT_EQ(Pick([&] {
                  auto* list = qobject_cast<QListWidget*>(popup_.Control(CPopupListDlg::kIdList));
                  ASSERT_NE(list, nullptr);
                  const QRect row = list->visualItemRect(list->item(1));
                  // The single click selects row 1, and the double click then chooses it.
                  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
                  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
              }),
              std::vector<intptr_t>{1});
    // The list is kept above other windows.
    EXPECT_TRUE(popup_.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(PopupListTest, RowsAreEmptiedAndRead) {
    std::string text;
    EXPECT_EQ(popup_.GetCount(), 3);
    ASSERT_TRUE(popup_.GetText(2, &text));
    EXPECT_EQ(text, "three");
    // Index 3 is one past the three rows, and both it and -1 make GetText return false.
    EXPECT_FALSE(popup_.GetText(3, &text));
    EXPECT_FALSE(popup_.GetText(-1, &text));
    popup_.ResetContent();
    EXPECT_EQ(popup_.GetCount(), 0);
    // After ResetContent, AddString returns 0, the index of the new first row. A tab is kept as
    // part of the row's text.
    EXPECT_EQ(popup_.AddString("QQTA\t27"), 0);
}

}  // namespace
