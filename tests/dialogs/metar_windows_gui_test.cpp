// The METAR strip and the METARs window on screen: the strip's size and its
// scrolling from the report's first character, its drag; typed airports
// fetched from an FTP server into the list, a newer request that keeps the
// older one's reports out, and the input row that folds away when the
// window loses the activation and gives the window back its exact size.
#include "dialogs/metar_dlg.h"
#include "dialogs/metars_dlg.h"

#include "common/settings.h"
#include "common/window_positions.h"
#include "controls/matrix_static.h"
#include "controls/xtend_edit.h"
#include "net/line_state.h"
#include "net/metar_fetch.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "support/ftp_stub.h"
#include "support/screenshot_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::FtpStub;

// The stub serves station reports under this path, and SetUp points g_szFtpPath at it so the
// window fetches from there.
constexpr char kStations[] = "/data/observations/metar/stations";
// This is the upper bound, in milliseconds, for every wait on a worker thread or a list filling
// up.
constexpr int kWaitMs = 20000;

// Each station file has a timestamp line and then the report. The list shows only the report line,
// as the expected texts below show.
void AddStation(FtpStub& stub, const char* icao, const std::string& report) {
    stub.AddFile(std::string(kStations) + "/" + icao + ".TXT", "2022/09/06 18:00\n" + report + "\n");
}

// ---------------------------------------------------------------- the strip

class MetarStripTest : public ::testing::Test {
protected:
    // The shared METAR text is set before Create so the strip starts with the default report.
    void SetUp() override {
        std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", kMetarDefaultText);
        ASSERT_TRUE(dlg_.Create(nullptr));
    }
    // The tests write other reports into the shared global, so TearDown restores the default for
    // later tests.
    void TearDown() override { std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", kMetarDefaultText); }
    CMetarDlg dlg_;
};

TEST_F(MetarStripTest, SixtyOneCharactersInAWindowWithoutCaption) {
    CMatrixStatic* strip = dlg_.Strip();
    EXPECT_EQ(strip->Strip().charactersPerRow, 61);
    // The strip takes 11 pixels for each of its 61 characters, plus 4, which makes it 675 by 19.
    EXPECT_EQ(strip->size(), QSize(11 * 61 + 4, 15 + 4));
    EXPECT_TRUE(dlg_.rect().contains(strip->geometry()));
    EXPECT_TRUE(dlg_.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(strip->Strip().lit, 0x42B5A5u);
    EXPECT_EQ(strip->Strip().unlit, 0x20574Fu);
    EXPECT_EQ(strip->Text(), kMetarDefaultText);
}

// The report here is 62 characters plus 11 spaces, 73 in all. Its text differs after each of ticks
// 1 to 72 and matches again on tick 73.
TEST_F(MetarStripTest, ShowingScrollsFromTheFirstCharacterAndTheReportComesBackAfterAsManyTicksAsItHasCharacters) {
    // Longer than the strip: it comes back after its own length.
    const std::string report = "EGLL 061820Z AUTO 22012KT 9999 SCT028 BKN045 16/11 Q1009 NOSIG" + std::string(11, ' ');
    ASSERT_GT(report.size(), 61u);
    std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", report.c_str());
    CMatrixStatic* strip = dlg_.Strip();
    EXPECT_FALSE(strip->IsScrolling());
    dlg_.show();
    EXPECT_TRUE(strip->IsScrolling());
    EXPECT_EQ(strip->Text(), report);
    for (size_t tick = 1; tick < report.size(); ++tick) {
        strip->OnTimer();
        ASSERT_NE(strip->Text(), report) << tick;
    }
    strip->OnTimer();
    EXPECT_EQ(strip->Text(), report);
    // The screenshot is taken one tick past the start.
    strip->OnTimer();
    testsupport::SaveScreenshot(&dlg_, "metar-strip");

    // Hiding stops the timer. Showing again restarts the text from its first character rather than
    // where it stopped.
    dlg_.hide();
    EXPECT_FALSE(strip->IsScrolling());
    dlg_.show();
    EXPECT_EQ(strip->Text(), report) << "shown again, from the first character";

    // A short report is padded to the strip: back after 61 ticks.
    dlg_.SetMetarText("QQTA 061820Z CAVOK");
    // 18 characters are padded with 43 spaces to fill the 61 positions.
    const std::string padded = "QQTA 061820Z CAVOK" + std::string(61 - 18, ' ');
    // The first tick is taken before the loop, so the loop's 60 further ticks total 61 when the
    // padded text comes back.
    strip->OnTimer();
    for (int tick = 1; tick < 61; ++tick) {
        ASSERT_NE(strip->Text(), padded) << tick;
        strip->OnTimer();
    }
    EXPECT_EQ(strip->Text(), padded);
    dlg_.SetMetarText("");
    EXPECT_EQ(strip->Text(), padded) << "an empty text changes nothing";
}

// Pressing at (20,8) and releasing at (50,28) moves the window by the same (30,20). Escape and
// Return both only hide it.
TEST_F(MetarStripTest, ADragAnywhereMovesItAndEnterOrEscapeHidesIt) {
    dlg_.move(100, 100);
    dlg_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
    const QPoint start = dlg_.pos();
    QTest::mousePress(dlg_.Strip(), Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mouseMove(dlg_.Strip(), QPoint(50, 28));
    QTest::mouseRelease(dlg_.Strip(), Qt::LeftButton, {}, QPoint(50, 28));
    EXPECT_EQ(dlg_.pos(), start + QPoint(30, 20));
    QTest::keyClick(&dlg_, Qt::Key_Escape);
    EXPECT_FALSE(dlg_.isVisible());
    dlg_.show();
    QTest::keyClick(&dlg_, Qt::Key_Return);
    EXPECT_FALSE(dlg_.isVisible());
}

// ---------------------------------------------------------------- the METARs window

class MetarsWindowTest : public ::testing::Test {
protected:
    // Each test gets its own temporary directory for the ini file that window positions are saved
    // into. The FTP server and path point at the stub, which serves two stations.
    void SetUp() override {
        testsupport::UseTestPosition();
        std::string pattern = (fs::temp_directory_path() / "metars_window_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", (fs::path(dir_) / "Quillantero.ini").c_str());
        std::snprintf(g_szFtpServer, sizeof g_szFtpServer, "%s", stub_.Server().c_str());
        std::snprintf(g_szFtpPath, sizeof g_szFtpPath, "%s", kStations);
        AddStation(stub_, "LFPG", "LFPG 061830Z 24008KT CAVOK 18/09 Q1016 NOSIG");
        AddStation(stub_, "EGLL", "EGLL 061820Z AUTO 22012KT 9999 SCT028 16/11 Q1009 NOSIG");
        ASSERT_TRUE(dlg_.Create(nullptr));
    }
    // The window is hidden and the workers are stopped, with a 10 s bound, before the directory
    // goes. The ini path is cleared so that nothing later writes into the removed directory.
    void TearDown() override {
        dlg_.hide();
        StopMetarWorkers(std::chrono::seconds(10));
        g_szIniPath[0] = 0;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The test waits for real activation because the input row folds and unfolds on activation
    // changes.
    void ShowActive() {
        dlg_.show();
        dlg_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg_));
    }
    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < dlg_.List()->count(); ++i)
            lines << dlg_.List()->item(i)->text();
        return lines;
    }
    // This polls until the list holds at least count lines or kWaitMs runs out.
    bool WaitForLines(int count) {
        return QTest::qWaitFor([&] { return dlg_.List()->count() >= count; }, kWaitMs);
    }

    FtpStub stub_;
    std::string dir_;
    CMetarsDlg dlg_;
};

TEST_F(MetarsWindowTest, TypedAirportsAreFetchedInOrderIntoTheList) {
    EXPECT_EQ(dlg_.windowTitle(),
              QStringLiteral("METARS:  Type Airports ICAO and press ENTER or click Get ALL. Example KLAX  KSFO KSAN"));
    ShowActive();
    // The shown flag is an atomic and is set only while the window is visible.
    EXPECT_EQ(g_bMetarsWindowShown.load(), 1);
    dlg_.Input()->setFocus();
    QTest::keyClicks(dlg_.Input(), QStringLiteral("lfpg egll"));
    QTest::keyClick(dlg_.Input(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(&dlg_);  // the box hands Enter to its window
    EXPECT_EQ(dlg_.Input()->text(), QStringLiteral("LFPG EGLL"));
    ASSERT_TRUE(WaitForLines(2)) << Lines().join('|').toStdString();
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("LFPG 061830Z 24008KT CAVOK 18/09 Q1016 NOSIG"),
                                    QStringLiteral("EGLL 061820Z AUTO 22012KT 9999 SCT028 16/11 Q1009 NOSIG")}));
    // Each airport costs one retrieval.
    EXPECT_EQ(stub_.Retrievals(), 2);
    testsupport::SaveScreenshot(&dlg_, "metars-window");

    // "Get" fetches the list again, into an emptied list.
    static_cast<QAbstractButton*>(dlg_.Control(CMetarsDlg::kIdGet))->click();
    // Get empties the list at once. The refetch then adds two more retrievals, four in all.
    EXPECT_EQ(dlg_.List()->count(), 0);
    ASSERT_TRUE(WaitForLines(2));
    EXPECT_EQ(stub_.Retrievals(), 4);

    dlg_.hide();
    EXPECT_EQ(g_bMetarsWindowShown.load(), 0);
}

TEST_F(MetarsWindowTest, AReportOfAnEarlierRequestNeverReachesTheListOfANewerOne) {
    ShowActive();
    dlg_.RequestMetarsFor("lfpg");
    // The worker fetches LFPG and hands its line over; the line waits in
    // the event queue while the window makes a newer request.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    // Only the workers are reaped here, and no Qt events are processed. LFPG's line therefore
    // stays queued for the window while the next request is made.
    do {
        ReapMetarWorkers();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (MetarWorkerCount() > 0 && std::chrono::steady_clock::now() < until);
    ASSERT_EQ(MetarWorkerCount(), 0u);
    ASSERT_EQ(stub_.Retrievals(), 1);
    dlg_.RequestMetarsFor("egll");
    ASSERT_TRUE(WaitForLines(1));
    ASSERT_TRUE(QTest::qWaitFor([] {
        ReapMetarWorkers();
        return MetarWorkerCount() == 0;
    }, kWaitMs));
    // This flushes the queued LFPG line. The list must still hold only the newer request's report.
    QCoreApplication::processEvents();
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("EGLL 061820Z AUTO 22012KT 9999 SCT028 16/11 Q1009 NOSIG")});
}

// A second window takes the activation away. Three rounds show that folding and unfolding never
// drift the size.
TEST_F(MetarsWindowTest, LosingTheActivationFoldsTheInputRowAwayAndTheWindowComesBackToItsExactSize) {
    QWidget other;
    other.resize(200, 100);
    other.show();
    ShowActive();
    const QRect full = dlg_.geometry();
    const QRect list = dlg_.List()->geometry();
    for (int round = 0; round < 3; ++round) {
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_FALSE(dlg_.InputRowShown());
        EXPECT_FALSE(dlg_.Input()->isVisible());
        EXPECT_FALSE(dlg_.Control(CMetarsDlg::kIdGet)->isVisible());
        EXPECT_FALSE(dlg_.Control(CMetarsDlg::kIdAllInSct)->isVisible());
        // Folding takes 28 pixels off the bottom of the window and moves the list up by the same
        // 28.
        EXPECT_EQ(dlg_.geometry(), full.adjusted(0, 0, 0, -28)) << round;
        EXPECT_EQ(dlg_.List()->geometry(), list.translated(0, -28)) << round;
        if (round == 0)
            testsupport::SaveScreenshot(&dlg_, "metars-window-folded");
        // The saved place keeps the row's height.
        WindowRect saved;
        // The position saved while folded still records the full, unfolded height.
        ASSERT_TRUE(LoadWindowPosition(g_szIniPath, kMetarsPrefix, &saved));
        EXPECT_EQ(saved.bottom - saved.top, full.height()) << round;

        ShowActive();
        EXPECT_TRUE(dlg_.InputRowShown());
        EXPECT_TRUE(dlg_.Input()->isVisible());
        EXPECT_EQ(dlg_.geometry(), full) << round;
        EXPECT_EQ(dlg_.List()->geometry(), list) << round;
    }
}

// A resize below the minimum is clamped to 230 × 110. Folded, the window becomes 230 × 82, and it
// comes back to 110 each round.
TEST_F(MetarsWindowTest, AtItsSmallestSizeTheWindowStillFoldsAndComesBack) {
    QWidget other;
    other.show();
    ShowActive();
    dlg_.resize(100, 50);
    EXPECT_EQ(dlg_.size(), QSize(CMetarsDlg::kMinWidth, CMetarsDlg::kMinHeight)) << "never below 230 x 110";
    for (int round = 0; round < 3; ++round) {
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_EQ(dlg_.size(), QSize(230, 110 - 28)) << round;
        ShowActive();
        EXPECT_EQ(dlg_.size(), QSize(230, 110)) << round;
    }
}

}  // namespace
