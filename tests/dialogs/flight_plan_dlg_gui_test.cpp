// The flight-plan window on screen: opened for a pilot from the peer table,
// its controls filled, an amended plan sent with Enter, a failed check
// reported in the main log, upper-case entries, and the box for a pilot
// without a plan.
#include "dialogs/flight_plan_dlg.h"

#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/settings.h"
#include "net/zel_sok.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"

#include "support/screenshot_support.h"

#include <string>
#include <vector>

namespace {

// Main-log sink that keeps only the text and drops every style; AppendLine puts a newline before
// its text, so one line logged into an empty sink reads "\nFlight plan ...".
class LogText : public MainLogSink {
public:
    std::string text;
    void SetStyle(bool, uint32_t) override {}
    void Append(const char* t) override { text += t; }
    void AppendLine(const char* t) override { text += std::string("\n") + t; }
};

// Connection bound to peer slot way and marked connected when built, so the window can send to the
// pilot; Drop clears the flag to make the pilot look gone after the window is already open.
class PilotWay : public CZelSok {
public:
    explicit PilotWay(int way) : CZelSok(&g_peerTable[way], way) { m_bConnected.store(1); }
    void Drop() { m_bConnected.store(0); }
};

class FlightPlanDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseTestPosition();
        SetMainLogSink(&log_);
        // Records each message box as "title|text" and answers OK, so no modal box waits for a
        // click during the test.
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string& text) {
            boxes_.push_back(title + "|" + text);
            return kMessageBoxOk;
        });
        // Slot 6 is the pilot under test: kind 'P', linked to way_, and flight rules 'I', which is
        // what makes the plan count as filed; the last test sets the rules to 0 to show a pilot
        // without a plan.
        PeerRecord& r = g_peerTable[6];
        r.kind = 'P';
        r.connection = &way_;
        r.squawk = 1200;
        CopyField(r.callsign, "QAL101");
        CopyField(r.firstName, "Test");
        CopyField(r.lastName, "QAL101");
        FlightPlan& p = r.flightPlan;
        p.flightRules = 'I';
        CopyField(p.aircraftType, "A320");
        p.trueAirspeed = 450;
        CopyField(p.departure, "QQTA");
        CopyField(p.destination, "QQTB");
        CopyField(p.alternate, "QQTC");
        CopyField(p.cruiseLevel, "FL350");
        p.proposedDepHours = 12;
        p.enRouteHours = 1;
        p.enRouteMinutes = 30;
        p.fuelHours = 3;
        CopyField(p.route, "ALBAN DCT QTA");
        CopyField(p.remarks, "Test flight");
        // An assertion in SetUp ends the test at once when the window cannot be built.
        ASSERT_TRUE(dlg_.Create(nullptr));
    }
    void TearDown() override {
        // Unhooks the sink before log_ is destroyed and empties the peer table, so no slot,
        // pointer to way_ or handler outlives this test.
        SetMainLogSink(nullptr);
        SetMessageBoxHandler({});
        ClearPeerTable();
    }
    // Returns null when the control with that id is not a QLineEdit.
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(dlg_.Control(id)); }

    // Declared before dlg_, so way_ is built first and destroyed last, and slot 6's connection
    // stays valid for the window's whole life.
    PilotWay way_{6};
    CFlightPlanDlg dlg_;
    LogText log_;
    std::vector<std::string> boxes_;
};

TEST_F(FlightPlanDlgTest, OpensWithThePilotsPlanInItsControls) {
    ASSERT_TRUE(dlg_.EditFlightPlanOf("QAL101"));
    EXPECT_TRUE(dlg_.isVisible());
    // The caption joins the record's first and last names, "Test" and "QAL101".
    EXPECT_EQ(dlg_.windowTitle(), QStringLiteral("Amend a Flight Plan for pilot Test QAL101"));
    EXPECT_EQ(qobject_cast<QLabel*>(dlg_.Control(CFlightPlanDlg::kIdCallsign))->text(), QStringLiteral("QAL101"));
    EXPECT_EQ(qobject_cast<QLabel*>(dlg_.Control(CFlightPlanDlg::kIdAircraftType))->text(), QStringLiteral("A320"));
    EXPECT_TRUE(qobject_cast<QRadioButton*>(dlg_.Control(CFlightPlanDlg::kIdIfr))->isChecked());
    EXPECT_EQ(Edit(CFlightPlanDlg::kIdSquawk)->text(), QStringLiteral("1200"));
    EXPECT_EQ(Edit(CFlightPlanDlg::kIdCruiseLevel)->text(), QStringLiteral("FL350"));
    EXPECT_EQ(Edit(CFlightPlanDlg::kIdEnRouteMinutes)->text(), QStringLiteral("30"));
    // The remarks are shown upper-case, as the box holds only upper case.
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(dlg_.Control(CFlightPlanDlg::kIdRemarks))->toPlainText(),
              QStringLiteral("TEST FLIGHT"));
    // hasFocus only reports true inside the active window, so the focus check waits for activation
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg_));
    EXPECT_TRUE(Edit(CFlightPlanDlg::kIdSquawk)->hasFocus());
    testsupport::SaveScreenshot(&dlg_, "flight-plan-window");
}

TEST_F(FlightPlanDlgTest, AnAmendedPlanGoesOutOnEnterAndTheWindowHides) {
    // A callsign prefix is enough: "QAL" finds QAL101.
    ASSERT_TRUE(dlg_.EditFlightPlanOf("QAL"));
    QLineEdit* squawk = Edit(CFlightPlanDlg::kIdSquawk);
    // Selecting all lets the typed 4521 replace 1200 instead of following it.
    squawk->selectAll();
    QTest::keyClicks(squawk, "4521");
    QTest::keyClicks(Edit(CFlightPlanDlg::kIdCruiseLevel), "0");  // FL3500: read to its 5 characters
    QTest::keyClick(squawk, Qt::Key_Return);
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_EQ(log_.text, "");
    // Traced: rules I, airspeed 450, proposed 12:00, actual 00:00 as the record holds no actual
    // time, cruise FL350, en route 01:30, fuel 03:00, remarks upper-cased, and last the squawk
    // typed here.
    EXPECT_STREQ(dlg_.Amendment().Line(),
                 "A2P_FP:QQTA_APP:I:450:QQTA:12:00:00:00:FL350:QQTB:01:30:03:00:QQTC:TEST FLIGHT:ALBAN DCT QTA:4521");
}

// 7778 is one above 7777, the highest squawk that passes; even a failed check hides the window,
// and the message goes to the main log with a trailing "\r\n".
TEST_F(FlightPlanDlgTest, AFailedCheckIsReportedInTheMainLogAndTheWindowHides) {
    ASSERT_TRUE(dlg_.EditFlightPlanOf("QAL101"));
    Edit(CFlightPlanDlg::kIdSquawk)->setText(QStringLiteral("7778"));
    qobject_cast<QAbstractButton*>(dlg_.Control(CFlightPlanDlg::kIdSend))->click();
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_EQ(log_.text, "Invalid flight plan : Please select a more realistic Squawk and try again.\r\n");
}

// The link is dropped after the window opened, so the pilot's connection is checked when Enter
// sends, not when the window opens.
TEST_F(FlightPlanDlgTest, APilotWhoLeftGetsNothingAndTheControllerIsTold) {
    ASSERT_TRUE(dlg_.EditFlightPlanOf("QAL101"));
    way_.Drop();
    QTest::keyClick(Edit(CFlightPlanDlg::kIdSquawk), Qt::Key_Return);
    EXPECT_EQ(log_.text, "\nFlight plan for QAL101 not sent: the pilot is no longer connected.");
}

// Escape hides without sending; opening again reloads the entries from the record, so the typed x
// is gone and departure reads QQTA.
TEST_F(FlightPlanDlgTest, EscapeAndCancelHideAndEditsOfAHiddenWindowAreLost) {
    ASSERT_TRUE(dlg_.EditFlightPlanOf("QAL101"));
    QTest::keyClicks(Edit(CFlightPlanDlg::kIdDeparture), "x");
    QTest::keyClick(Edit(CFlightPlanDlg::kIdDeparture), Qt::Key_Escape);
    EXPECT_FALSE(dlg_.isVisible());
    ASSERT_TRUE(dlg_.EditFlightPlanOf("QAL101"));
    EXPECT_EQ(Edit(CFlightPlanDlg::kIdDeparture)->text(), QStringLiteral("QQTA"));
    qobject_cast<QAbstractButton*>(dlg_.Control(CFlightPlanDlg::kIdCancel))->click();
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_EQ(log_.text, "");
}

// Lower case typed into the line edit and into the route's plain text edit comes out upper case;
// Ctrl+End puts the caret at the end of the route so " dct" is appended.
TEST_F(FlightPlanDlgTest, TextEntriesTakeUpperCaseAsTyped) {
    ASSERT_TRUE(dlg_.EditFlightPlanOf("QAL101"));
    QLineEdit* destination = Edit(CFlightPlanDlg::kIdDestination);
    destination->clear();
    QTest::keyClicks(destination, "qqtd");
    EXPECT_EQ(destination->text(), QStringLiteral("QQTD"));
    auto* route = qobject_cast<QPlainTextEdit*>(dlg_.Control(CFlightPlanDlg::kIdRoute));
    route->setFocus();
    QTest::keyClick(route, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(route, " dct");
    EXPECT_TRUE(route->toPlainText().endsWith(QStringLiteral(" DCT")));
}

// Rules 0 means no plan: the call fails, the window stays hidden and exactly one box is shown.
TEST_F(FlightPlanDlgTest, APilotWithoutAPlanGetsABoxAndNoWindow) {
    g_peerTable[6].flightPlan.flightRules = 0;
    EXPECT_FALSE(dlg_.EditFlightPlanOf("QAL101"));
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_EQ(boxes_, std::vector<std::string>{"Information|Pilot QAL101 has no flight plan."});
    // BAW matches no pilot: the call fails without a further box, so the count stays at one.
    EXPECT_FALSE(dlg_.EditFlightPlanOf("BAW"));
    EXPECT_EQ(boxes_.size(), 1u);
}

}  // namespace
