// The ATIS and local weather window on screen: the ATIS loaded on the first
// showing and typed over two lines, the manual METAR's switch that follows
// the licence, "Fill with real METAR" from an FTP server in the background,
// and the cloud band's boxes.
#include "dialogs/atis_weather_dlg.h"

#include "common/settings.h"
#include "net/line_state.h"
#include "net/metar_fetch.h"
#include "net/network_messages.h"
#include "platform/ini_file.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "support/ftp_stub.h"
#include "support/recording_messaging_sink.h"
#include "support/screenshot_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::FtpStub;

// The directory on the FTP stub that holds one file per station, named by its code plus .TXT.
constexpr char kStations[] = "/data/observations/metar/stations";

class AtisWeatherDlgTest : public ::testing::Test {
protected:
    // Settings go to an ini file inside a fresh temporary directory, so the dialog's writes land
    // only there. The sink records what the displays are sent.
    void SetUp() override {
        testsupport::UseTestPosition();
        std::string pattern = (fs::temp_directory_path() / "atis_weather_dlg_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", (fs::path(dir_) / "Quillantero.ini").c_str());
        g_bSkillLocalMetar = 0;
        g_bLocalMetarOn = 0;
        SetMessagingSink(&displays_);
        ASSERT_TRUE(dlg_.Create(nullptr));
    }
    void TearDown() override {
        dlg_.hide();
        SetMessagingSink(nullptr);
        // Waits up to 10 seconds for background METAR fetches to end before the globals they write
        // are reset and the directory is removed.
        StopMetarWorkers(std::chrono::seconds(10));
        g_bSkillLocalMetar = 0;
        g_bLocalMetarOn = 0;
        // Restores the globals the tests change, so each test starts from the same values, with
        // the own METAR back at the default text.
        std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", kMetarDefaultText);
        g_nCloudBandHigh = 25000;
        g_nCloudBandLow = 1000;
        g_szIniPath[0] = 0;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Show() {
        dlg_.show();
        dlg_.activateWindow();
        // Waiting until the window is active lets focus and typed keys reach its boxes.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg_));
    }
    // Control returns the widget for a dialog id, and the cast lets the tests press a button with
    // click.
    QAbstractButton* Button(int id) { return static_cast<QAbstractButton*>(dlg_.Control(id)); }

    std::string dir_;
    testsupport::RecordingMessagingSink displays_;
    CAtisWeatherDlg dlg_;
};

TEST_F(AtisWeatherDlgTest, TheSavedAtisIsLoadedOnTheFirstShowingAndATwoLineAtisIsStoredWithItsEscapes) {
    {
        // Opened in binary mode so the CRLF line ends reach the file unchanged.
        std::ofstream ini(g_szIniPath, std::ios::binary);
        ini << "[NETWORK]\r\nAtis=Info A: runway 27%&QNH 1013\r\n";
    }
    // Creating the dialog does not load the ATIS; only the first showing does.
    EXPECT_STREQ(g_szAtis, "No Atis");
    Show();
    // In the box, the stored colon appears as a semicolon and %& as a line break.
    EXPECT_EQ(dlg_.AtisBox()->toPlainText(), QStringLiteral("Info A; runway 27\nQNH 1013"));

    dlg_.AtisBox()->clear();
    dlg_.AtisBox()->setFocus();
    QTest::keyClicks(dlg_.AtisBox(), QStringLiteral("Info B"));
    QTest::keyClick(dlg_.AtisBox(), Qt::Key_Return);
    QTest::keyClicks(dlg_.AtisBox(), QStringLiteral("Wind calm"));
    EXPECT_TRUE(dlg_.isVisible()) << "Enter in the ATIS is a line break";
    // Setting the ATIS turns the line break back into %&, both in memory and in the ini file's
    // NETWORK section.
    Button(CAtisWeatherDlg::kIdSetAtis)->click();
    EXPECT_STREQ(g_szAtis, "Info B%&Wind calm");
    char saved[600];
    platform::IniFile(g_szIniPath).GetString("NETWORK", "Atis", "", saved, sizeof saved);
    EXPECT_STREQ(saved, "Info B%&Wind calm");
    EXPECT_EQ(dlg_.AtisBox()->toPlainText(), QStringLiteral("Info B\nWind calm"));

    // Shown again: the ATIS in memory stays as set.
    dlg_.hide();
    // The second showing does not reload from the ini file, so the box keeps the ATIS held in
    // memory.
    Show();
    EXPECT_EQ(dlg_.AtisBox()->toPlainText(), QStringLiteral("Info B\nWind calm"));
    Button(CAtisWeatherDlg::kIdQuit)->click();
    EXPECT_FALSE(dlg_.isVisible());
}

TEST_F(AtisWeatherDlgTest, TheManualMetarSwitchIsUsableOnlyWithTheLicence) {
    Show();
    QCheckBox* local = dlg_.LocalMetarBox();
    // Without the licence the switch is greyed out, and a click changes neither its state nor
    // g_bLocalMetarOn.
    EXPECT_FALSE(local->isEnabled());
    EXPECT_EQ(local->text(), QStringLiteral("Disabled (Pilots in range will use default METAR source)"));
    EXPECT_FALSE(dlg_.MetarBox()->isVisible());
    QTest::mouseClick(local, Qt::LeftButton);
    EXPECT_FALSE(local->isChecked());
    EXPECT_EQ(g_bLocalMetarOn.load(), 0);

    g_bSkillLocalMetar = 1;
    // ResetLocalMetarState rereads the licence flag, and the switch becomes usable only after this
    // call.
    dlg_.ResetLocalMetarState();
    EXPECT_TRUE(local->isEnabled());
    QTest::mouseClick(local, Qt::LeftButton);
    EXPECT_TRUE(local->isChecked());
    EXPECT_EQ(g_bLocalMetarOn.load(), 1);
    EXPECT_EQ(local->text(), QStringLiteral("Enabled (Pilots in range will use this METAR)"));
    EXPECT_TRUE(dlg_.MetarBox()->isVisible());
    EXPECT_TRUE(Button(CAtisWeatherDlg::kIdSetMetar)->isVisible());
    EXPECT_TRUE(Button(CAtisWeatherDlg::kIdFillMetar)->isVisible());

    dlg_.MetarBox()->setPlainText(QStringLiteral("QQTA 061800Z 27010KT CAVOK 20/10 Q1015"));
    Button(CAtisWeatherDlg::kIdSetMetar)->click();
    // The own METAR is the typed report followed by 11 blanks, and the displays receive it as one
    // "metar " line.
    const std::string own = "QQTA 061800Z 27010KT CAVOK 20/10 Q1015" + std::string(11, ' ');
    EXPECT_EQ(g_szOwnMetar, own);
    EXPECT_EQ(displays_.calls, std::vector<std::string>{"metar " + own});
    testsupport::SaveScreenshot(&dlg_, "atis-weather-window");

    // The server takes the licence back: the switch goes off and rests.
    g_bSkillLocalMetar = 0;
    // Both flags are cleared before the reset, so the switch ends unchecked as well as disabled
    // and the METAR box is hidden.
    g_bLocalMetarOn = 0;
    dlg_.ResetLocalMetarState();
    EXPECT_FALSE(local->isEnabled());
    EXPECT_FALSE(local->isChecked());
    EXPECT_FALSE(dlg_.MetarBox()->isVisible());
}

TEST_F(AtisWeatherDlgTest, FillWithRealMetarFetchesInTheBackgroundAndMakesTheOwnMetarTheReportOrTheDefaultText) {
    FtpStub stub;
    // QQTA has a report after its date line, and QQNR's file holds a no-report line. ZZZZ has no
    // file, so its download fails.
    stub.AddFile(std::string(kStations) + "/QQTA.TXT", "2022/09/06 18:00\nQQTA 061800Z 27010KT CAVOK 20/10 Q1015\n");
    stub.AddFile(std::string(kStations) + "/QQNR.TXT", "2022/09/06 18:00\nNO METAR FOR QQNR\n");
    std::snprintf(g_szFtpServer, sizeof g_szFtpServer, "%s", stub.Server().c_str());
    std::snprintf(g_szFtpPath, sizeof g_szFtpPath, "%s", kStations);
    g_bSkillLocalMetar = 1;
    dlg_.ResetLocalMetarState();
    Show();
    // The switch is turned on so the fill button is shown.
    QTest::mouseClick(dlg_.LocalMetarBox(), Qt::LeftButton);
    QAbstractButton* fill = Button(CAtisWeatherDlg::kIdFillMetar);
    dlg_.MetarBox()->setPlainText(QStringLiteral("typed"));
    const std::string real = "QQTA 061800Z 27010KT CAVOK 20/10 Q1015";
    const std::string own = real + std::string(11, ' ');

    // The report fetched becomes the own METAR (the displays show it); a
    // failed fetch changes neither the box nor the own METAR; a station
    // without a report leaves the box as it is, and the own METAR says that
    // none is available.
    struct Case {
        const char* station;
        const char* box;
        std::string own;
        std::vector<std::string> displays;
    } cases[] = {
        {"QQTA", real.c_str(), own, {"metar " + own}},
        {"ZZZZ", real.c_str(), own, {}},  // no file: the download fails
        {"QQNR", real.c_str(), kMetarDefaultText, {std::string("metar ") + kMetarDefaultText}},
    };
    // The cases run in order, and each starts from the box and own METAR the one before left
    // behind. That is why the failed ZZZZ fetch still shows QQTA's report.
    for (const Case& c : cases) {
        std::snprintf(g_szWeatherStation, sizeof g_szWeatherStation, "%s", c.station);
        displays_.calls.clear();
        const int before = stub.Connections();
        fill->click();
        // The button is disabled while the fetch runs and enabled again when it ends. Waiting for
        // that, up to 20 seconds, is how the test knows the result has arrived, and each click
        // must open exactly one connection.
        EXPECT_FALSE(fill->isEnabled()) << c.station << ": the button rests while the report comes";
        ASSERT_TRUE(QTest::qWaitFor([&] { return fill->isEnabled(); }, 20000)) << c.station;
        EXPECT_EQ(stub.Connections(), before + 1) << c.station;
        EXPECT_EQ(dlg_.MetarBox()->toPlainText().toStdString(), c.box) << c.station;
        EXPECT_EQ(g_szOwnMetar, c.own) << c.station;
        // The copy and the global must agree after each fill.
        EXPECT_EQ(OwnMetarCopy(), c.own) << c.station;
        EXPECT_EQ(displays_.calls, c.displays) << c.station;
    }
    testsupport::SaveScreenshot(&dlg_, "atis-weather-fill-without-report");
}

TEST_F(AtisWeatherDlgTest, TheCloudBandShowsOnEveryShowingAndItsBoxesAreClampedWhenLeft) {
    // Set before the first showing, and the showing must display it. The base shows 1000, the
    // value TearDown restores.
    g_nCloudBandHigh = 12000;
    Show();
    auto* tops = static_cast<QLineEdit*>(dlg_.Control(CAtisWeatherDlg::kIdTops));
    auto* base = static_cast<QLineEdit*>(dlg_.Control(CAtisWeatherDlg::kIdBase));
    EXPECT_EQ(tops->text(), QStringLiteral("12000"));
    EXPECT_EQ(base->text(), QStringLiteral("1000"));
    EXPECT_FALSE(tops->isVisible()) << "the cloud controls wait for a subscription";
    EXPECT_FALSE(dlg_.CloudsBox()->isEnabled());
    EXPECT_EQ(dlg_.CloudsBox()->text(), QStringLiteral("Disabled"));

    // Nothing in the window enables them; as if something did.
    dlg_.CloudsBox()->setEnabled(true);
    // Checking the box shows the tops and base controls and changes its label to Enabled.
    dlg_.CloudsBox()->click();
    EXPECT_EQ(dlg_.CloudsBox()->text(), QStringLiteral("Enabled"));
    EXPECT_TRUE(tops->isVisible());
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* shown;
        std::atomic<int>* value;
        int expected;
    } cases[] = {
        {tops, "500", "1000", &g_nCloudBandHigh, 1000},
        {tops, "30000", "25000", &g_nCloudBandHigh, 25000},
        {base, "4500", "4500", &g_nCloudBandLow, 4500},
        {base, "", "1000", &g_nCloudBandLow, 1000},
    };
    // Each value is checked only after focus moves to the ATIS box. 500 is raised to 1000, 30000
    // is lowered to 25000, 4500 is kept, and an empty base becomes 1000; the global follows the
    // text shown.
    for (const Case& c : cases) {
        c.box->setEnabled(true);
        c.box->setFocus();
        c.box->setText(QString::fromLatin1(c.typed));
        dlg_.AtisBox()->setFocus();  // leaving the box
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(c.value->load(), c.expected) << c.typed;
    }
    dlg_.CloudsBox()->click();
    EXPECT_FALSE(tops->isVisible());
    // Reset so the subscription flag does not carry into later tests.
    g_bSubscribeClouds = 0;
}

}  // namespace
