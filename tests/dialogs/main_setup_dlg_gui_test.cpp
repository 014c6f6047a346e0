// The main setup on screen: the position in its controls, the frequency
// typed part by part, a station with a digit shown as "?", the controls of
// a connected position, Save and its failure, the Tooltips box, and the
// callsign of a sector file that names no facility.
#include "dialogs/main_setup_dlg.h"

#include "common/config.h"
#include "common/config_writes.h"
#include "common/main_log.h"
#include "common/display_helpers.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "dialogs/tool_window_switch.h"
#include "platform/window_message.h"
#include "radar/own_position.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "dialogs/setup_test_support.h"
#include "support/config_write_support.h"
#include "support/recording_main_log.h"
#include "support/screenshot_support.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives a frequency of 118.100 and the sector file QQTA.SCT; the GENERAL names are checked later
// through g_szFirstName.
const char kIni[] =
    "[GENERAL]\r\nFirstName=Demo\r\nLastName=Controller\r\nFreqHi=118\r\nFreqLo=100\r\nTransitionAltitude=6000\r\n"
    "[SECTOR]\r\nShortName=QQTA.SCT\r\nPath=./\r\n";

class MainSetupDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseTestPosition();
        // Each box is recorded as title|text and answered OK at once, so no modal box stops a test
        // and the tests can compare exact strings.
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string& text) {
            boxes_.push_back(title + "|" + text);
            return kMessageBoxOk;
        });
        ini_.Write(kIni);
        // This sector file names the facility QQTA, which is why the callsign box is read-only in
        // the first test.
        ResolveOwnCallsign("/sectors/qqta.sct", SplitPositionCallsign("QQTA_APP"));
        SetOwnPosition(SplitPositionCallsign("QQTA_APP"));
        // These feed the labels: 44.05 prints as Latitude: 44.050000 and -12.5 as Magnetic Var:
        // -12.500.
        g_dCenterLat = 44.05;
        g_dCenterLon = -30.1;
        g_dMagVar = -12.5;
        g_dScale = 1.0;
        ASSERT_TRUE(dlg_.Create(nullptr));
        dlg_.LoadSettings();
    }
    void TearDown() override {
        // These are globals that outlive the fixture; the connected state, the box handler and the
        // settings go back to their defaults so the next test starts disconnected.
        g_bRadarOn = 0;
        SetMessageBoxHandler({});
        ResetSettingsToDefaults();
    }
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(dlg_.Control(id)); }
    QString Text(int id) const {
        if (auto* edit = Edit(id))
            return edit->text();
        return qobject_cast<QLabel*>(dlg_.Control(id))->text();
    }
    void ShowActive() {
        dlg_.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg_));
    }

    testsupport::ScratchIni ini_;
    CMainSetupDlg dlg_;
    std::vector<std::string> boxes_;
};

TEST_F(MainSetupDlgTest, ShowsThePositionAndTheSettings) {
    ShowActive();
    EXPECT_EQ(dlg_.windowTitle(), QStringLiteral("Main Setup"));
    EXPECT_EQ(Text(CMainSetupDlg::kIdSectorName), QStringLiteral("QQTA.SCT"));
    EXPECT_EQ(Text(CMainSetupDlg::kIdCallsign), QStringLiteral("QQTA_APP"));
    EXPECT_EQ(Text(CMainSetupDlg::kIdMhz), QStringLiteral("118"));
    EXPECT_EQ(Text(CMainSetupDlg::kIdKhz), QStringLiteral("100"));
    EXPECT_EQ(Text(CMainSetupDlg::kIdFrequency), QStringLiteral("118.100 Mhz"));
    EXPECT_EQ(Text(CMainSetupDlg::kIdRange), QStringLiteral("60"));
    EXPECT_EQ(Text(CMainSetupDlg::kIdLatitude), QStringLiteral("Latitude: 44.050000"));
    EXPECT_EQ(Text(CMainSetupDlg::kIdMagVar), QStringLiteral("Magnetic Var: -12.500"));
    EXPECT_EQ(Text(CMainSetupDlg::kIdTransition), QStringLiteral("6000"));
    EXPECT_FALSE(Edit(CMainSetupDlg::kIdCallsign)->isEnabled());  // the sector file names it
    EXPECT_TRUE(Edit(CMainSetupDlg::kIdMhz)->hasFocus());
    // The network and behaviour groups were read too.
    EXPECT_STREQ(g_szFirstName, "Demo");
    dlg_.SetWeatherStation("QQTA");
    testsupport::SaveScreenshot(&dlg_, "main-setup-window");
}

TEST_F(MainSetupDlgTest, FrequencyIsTypedPartByPartAndSavedWithEnter) {
    ShowActive();
    QLineEdit* mhz = Edit(CMainSetupDlg::kIdMhz);
    mhz->selectAll();
    // Typed one key at a time, 1, 3 and 7 end as an empty box because 137 is above 136, and the
    // focus stays for a new try.
    QTest::keyClicks(mhz, "137");
    EXPECT_EQ(mhz->text(), QString());  // outside 108..136
    EXPECT_TRUE(mhz->hasFocus());
    // Three valid digits complete the megahertz part and move the focus on to the kilohertz box.
    QTest::keyClicks(mhz, "121");
    QLineEdit* khz = Edit(CMainSetupDlg::kIdKhz);
    EXPECT_TRUE(khz->hasFocus());  // the MHz part is complete
    // A single digit reads as hundreds of kilohertz, so 8 shows 121.800; 05 after it makes 805,
    // which completes the part so the focus leaves.
    QTest::keyClicks(khz, "8");
    EXPECT_EQ(Text(CMainSetupDlg::kIdFrequency), QStringLiteral("121.800 Mhz"));
    QTest::keyClicks(khz, "05");
    EXPECT_FALSE(khz->hasFocus());
    EXPECT_EQ(Text(CMainSetupDlg::kIdFrequency), QStringLiteral("121.805 Mhz"));
    // 121 MHz and 805 kHz give 121 × 1000 + 805 = 121805.
    EXPECT_EQ(g_nFreqKhz, 121805);
    // Enter saves both parts under GENERAL and hides the dialog without any message box.
    QTest::keyClick(khz, Qt::Key_Return);
    EXPECT_FALSE(dlg_.isVisible());
    const std::vector<std::string> keys = ini_.Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "GENERAL/FreqHi=121"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "GENERAL/FreqLo=805"), keys.end());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainSetupDlgTest, LeavingAnEmptyMegahertzBoxBringsTheFocusBack) {
    ShowActive();
    QLineEdit* mhz = Edit(CMainSetupDlg::kIdMhz);
    mhz->selectAll();
    QTest::keyClick(mhz, Qt::Key_Delete);
    Edit(CMainSetupDlg::kIdTransition)->setFocus(Qt::TabFocusReason);
    // The focus comes back after the move and not during setFocus, so the check polls for up to
    // five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(mhz->hasFocus(), 5000);
}

TEST_F(MainSetupDlgTest, AStationWithADigitShowsAQuestionMark) {
    ShowActive();
    QLineEdit* station = Edit(CMainSetupDlg::kIdStation);
    station->setFocus();
    // The digit turns the whole entry into ?, shown in red, and no station is stored.
    QTest::keyClicks(station, "lf1g");
    QTRY_COMPARE_WITH_TIMEOUT(station->text(), QStringLiteral("?"), 5000);
    EXPECT_STREQ(g_szWeatherStation, "");
    EXPECT_TRUE(station->styleSheet().contains(QStringLiteral("#e61010")));  // red
    testsupport::SaveScreenshot(&dlg_, "main-setup-station-rejected");
    station->selectAll();
    // Zeroed first so that the 179 afterwards can only come from accepting LFPG.
    g_nOwnMetarCounter = 0;
    QTest::keyClicks(station, "lfpg");
    EXPECT_EQ(station->text(), QStringLiteral("LFPG"));
    EXPECT_STREQ(g_szWeatherStation, "LFPG");
    EXPECT_EQ(g_nOwnMetarCounter, 179);
    EXPECT_TRUE(station->styleSheet().contains(QStringLiteral("#5cf004")));  // green
}

TEST_F(MainSetupDlgTest, WhileConnectedThePositionCannotBeChanged) {
    g_bRadarOn = 1;
    ShowActive();
    // While connected, the controls that change the position, frequency or file are off; those in
    // the second list stay enabled.
    for (int id : {CMainSetupDlg::kIdSave, CMainSetupDlg::kIdLoadSector, CMainSetupDlg::kIdNetwork,
                   CMainSetupDlg::kIdMhz, CMainSetupDlg::kIdKhz, CMainSetupDlg::kIdObserver,
                   CMainSetupDlg::kIdTransition, CMainSetupDlg::kIdCallsign})
        EXPECT_FALSE(dlg_.Control(id)->isEnabled()) << id;
    for (int id : {CMainSetupDlg::kIdTooltips, CMainSetupDlg::kIdStation, CMainSetupDlg::kIdGraphics,
                   CMainSetupDlg::kIdBehaviour, CMainSetupDlg::kIdMetarView})
        EXPECT_TRUE(dlg_.Control(id)->isEnabled()) << id;
    testsupport::SaveScreenshot(&dlg_, "main-setup-connected");
    // Enter does not save either.
    const std::string before = ini_.Read();
    QTest::keyClick(&dlg_, Qt::Key_Return);
    EXPECT_TRUE(dlg_.isVisible());
    EXPECT_EQ(ini_.Read(), before);

    // Disconnected while shown: the controls follow.
    g_bRadarOn = 0;
    // Nothing is called after g_bRadarOn is cleared, so the dialog must notice the change by
    // itself, and the check polls.
    QTRY_VERIFY_WITH_TIMEOUT(Edit(CMainSetupDlg::kIdMhz)->isEnabled(), 5000);
}

TEST_F(MainSetupDlgTest, TheTooltipsBoxSavesAndHides) {
    ShowActive();
    // One click leaves g_bShowToolTips at 0, writes ShowToolTips=N and hides the dialog.
    qobject_cast<QCheckBox*>(dlg_.Control(CMainSetupDlg::kIdTooltips))->click();
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_EQ(g_bShowToolTips, 0);
    const std::vector<std::string> keys = ini_.Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "GENERAL/ShowToolTips=N"), keys.end());
}

TEST_F(MainSetupDlgTest, AFailedSaveIsToldInTheMainLog) {
    testsupport::ResetConfigWriteReport();
    testsupport::RecordingMainLog log;
    ShowActive();
    // The file is made unwritable only after the dialog is shown, so the load in SetUp could still
    // read it.
    ini_.MakeUnwritable();
    qobject_cast<QAbstractButton*>(dlg_.Control(CMainSetupDlg::kIdSave))->click();
    EXPECT_FALSE(dlg_.isVisible());
    // A failed save shows no box; it is reported once in the main log, in bold red, as the
    // not-written text with the ini path, and the dialog still hides.
    EXPECT_TRUE(boxes_.empty());
    char told[1024];
    std::snprintf(told, sizeof told, kConfigNotWrittenText, g_szIniPath);
    EXPECT_EQ(log.BoldTexts(logcolour::kRed), std::vector<std::string>{told});
}

TEST_F(MainSetupDlgTest, ObserverModeShowsInTheCallsign) {
    ShowActive();
    // The saved suffix is what the callsign returns to when observer is turned off again: QQTA_OBS
    // first, then QQTA_APP.
    std::snprintf(g_szPositionSuffixSaved, sizeof g_szPositionSuffixSaved, "%s", "APP");
    auto* observer = qobject_cast<QCheckBox*>(dlg_.Control(CMainSetupDlg::kIdObserver));
    observer->click();
    EXPECT_TRUE(dlg_.ObserverChecked());
    EXPECT_EQ(Text(CMainSetupDlg::kIdCallsign), QStringLiteral("QQTA_OBS"));
    observer->click();
    EXPECT_EQ(Text(CMainSetupDlg::kIdCallsign), QStringLiteral("QQTA_APP"));
}

TEST_F(MainSetupDlgTest, ASectorWithoutFacilityTakesTheCallsignTypedHere) {
    SetOwnPosition(ResolveOwnCallsign("/sectors/sabe.sct", SplitPositionCallsign("ARG")));
    // Range and ceiling are zeroed so the test can see that only a successful save sets them, to
    // 60 and 35000.
    g_wRangeNm = 0;
    g_nCeilingFt = 0;
    // FillControls refills the controls from the new position, because SetUp filled them from
    // QQTA_APP.
    dlg_.FillControls();
    ShowActive();
    QLineEdit* callsign = Edit(CMainSetupDlg::kIdCallsign);
    ASSERT_TRUE(callsign->isEnabled());
    EXPECT_TRUE(callsign->hasFocus());
    EXPECT_EQ(callsign->text(), QStringLiteral("ARG_???"));
    // saez_xyz is shown in capitals but refused with the callsign form box; the dialog stays open,
    // keeps the text and leaves the range at 0.
    QTest::keyClicks(callsign, "saez_xyz");
    QTest::keyClick(callsign, Qt::Key_Return);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], std::string(kCallsignFormTitle) + "|" + kCallsignFormText);
    EXPECT_TRUE(dlg_.isVisible());  // nothing lost: fix it and save again
    EXPECT_EQ(callsign->text(), QStringLiteral("SAEZ_XYZ"));
    EXPECT_EQ(g_wRangeNm, 0);
    testsupport::SaveScreenshot(&dlg_, "main-setup-callsign-of-the-controller");

    callsign->selectAll();
    // SAEZ_APP is accepted: ICAO and suffix are split from it, and range and ceiling are filled.
    QTest::keyClicks(callsign, "saez_app");
    QTest::keyClick(callsign, Qt::Key_Return);
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_STREQ(g_szPositionIcao, "SAEZ");
    EXPECT_STREQ(g_szPositionSuffix, "APP");
    EXPECT_EQ(g_wRangeNm, 60);
    EXPECT_EQ(g_nCeilingFt, 35000);
}

// A window that writes its name down each time it is shown.
class ShowRecorder : public QWidget {
public:
    ShowRecorder(std::string name, std::vector<std::string>* shown)
        : QWidget(nullptr, Qt::Window), name_(std::move(name)), shown_(shown) {
        // Sized and placed away from the screen's centre, so the test can see centring move it.
        resize(200, 100);
        move(3, 5);
    }
    // show() goes through setVisible(true), so this override records each showing in order, and
    // the base call still shows the window.
    void setVisible(bool visible) override {
        if (visible)
            shown_->push_back(name_);
        QWidget::setVisible(visible);
    }

private:
    std::string name_;
    std::vector<std::string>* shown_;
};

TEST_F(MainSetupDlgTest, CenterWindowsShowsAndCentresTheWindowsInTheirOrder) {
    // Static because the lookup lambda below captures nothing and can reach only statics.
    static std::vector<std::string> shown;
    static std::map<ToolWindow, std::unique_ptr<ShowRecorder>> windows;
    shown.clear();
    windows.clear();
    // Metars and Help are registered too but are not in the expected list, so the button must
    // leave them unshown.
    const std::pair<ToolWindow, const char*> named[] = {
        {ToolWindow::Atc, "controllers"},      {ToolWindow::Clock, "clock"},
        {ToolWindow::DescentView1, "descent 1"}, {ToolWindow::DescentView2, "descent 2"},
        {ToolWindow::FlightStrip, "strips"},   {ToolWindow::MainSetup, "main setup"},
        {ToolWindow::Pilots, "pilots"},        {ToolWindow::MainView, "main view"},
        {ToolWindow::SecondView, "second view"}, {ToolWindow::Transmission, "messaging"},
        {ToolWindow::Metars, "metars"},        {ToolWindow::Help, "help"},
    };
    for (const auto& [window, name] : named)
        windows[window] = std::make_unique<ShowRecorder>(name, &shown);
    SetToolWindowLookup([](ToolWindow w) -> QWidget* {
        auto it = windows.find(w);
        return it == windows.end() ? nullptr : it->second.get();
    });
    ShowRecorder mainWindow("main window", &shown);
    const platform::WindowHandle handle = platform::RegisterWindow(&mainWindow);
    // The global main-window handle is saved here and restored at the end, so later tests see the
    // one they had.
    const platform::WindowHandle mainBefore = g_hMainWindow.load();
    g_hMainWindow = handle;

    qobject_cast<QAbstractButton*>(dlg_.Control(CMainSetupDlg::kIdCenterWindows))->click();
    EXPECT_EQ(shown, (std::vector<std::string>{"main window", "controllers", "clock", "descent 1", "descent 2",
                                               "strips", "main setup", "pilots", "main view", "second view",
                                               "messaging"}));
    // Each shown window's centre must be the centre of the primary screen's available area;
    // windows left hidden are not checked.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_EQ(mainWindow.geometry().center(), centre);
    for (const auto& [window, recorder] : windows) {
        if (recorder->isVisible()) {
            EXPECT_EQ(recorder->geometry().center(), centre) << static_cast<int>(window);
        }
    }

    g_hMainWindow = mainBefore;
    platform::UnregisterWindow(handle);
    SetToolWindowLookup(nullptr);
    windows.clear();
}

TEST_F(MainSetupDlgTest, ButtonsShowAndHideTheOtherWindows) {
    static QWidget* graphics = nullptr;
    QWidget window;
    graphics = &window;
    SetToolWindowLookup([](ToolWindow w) { return w == ToolWindow::SetupGraphics ? graphics : nullptr; });
    auto* button = qobject_cast<QAbstractButton*>(dlg_.Control(CMainSetupDlg::kIdGraphics));
    // The button toggles: the first click shows the graphics window and the second hides it.
    button->click();
    EXPECT_TRUE(window.isVisible());
    button->click();
    EXPECT_FALSE(window.isVisible());
    // The lookup returns nullptr for the network window, and the click must then do nothing.
    qobject_cast<QAbstractButton*>(dlg_.Control(CMainSetupDlg::kIdNetwork))->click();  // no such window: nothing
    SetToolWindowLookup(nullptr);
}

TEST_F(MainSetupDlgTest, AnUntunedFrequencyIsPromptedAfterALoad) {
    // With 118.100 from kIni nothing is prompted; clearing the MHz box leaves the frequency
    // untuned, and one information box follows.
    dlg_.PromptFrequencyIfUntuned();
    EXPECT_TRUE(boxes_.empty());
    Edit(CMainSetupDlg::kIdMhz)->clear();
    dlg_.PromptFrequencyIfUntuned();
    EXPECT_EQ(boxes_, std::vector<std::string>{"Information|Please tune your frequency before continuing"});
}

}  // namespace
