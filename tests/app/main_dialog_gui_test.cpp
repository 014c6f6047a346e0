// The main window and the application object's keys, offscreen.
#include "common/config.h"
#include "common/config_writes.h"
#include "app/main_dialog.h"
#include "app/quillantero_app.h"
#include "app/tool_windows.h"
#include "dialogs/tool_window_switch.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "common/diagnostics.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "common/way_log_ring.h"
#include "controls/shade_button_st.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"
#include "support/config_write_support.h"
#include "support/screenshot_support.h"
#include "support/test_output.h"
#include "platform/key_state.h"
#include "platform/message_thread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A widget that records the keys that reach it.
class KeyRecorder : public QWidget {
public:
    // Key codes in arrival order, and only those that reach keyPressEvent. A key that the
    // application's key filter consumes never appears here, so the tests compare this list with
    // the keys that should have passed through.
    std::vector<int> keys;

protected:
    // Does not call the base class, so the event stays accepted and does not go on to a parent
    // widget.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// A stand-in for a radar thread: records the numbers of the messages it
// gets.  WaitFor blocks until a message with that number has arrived.
class RecordingThread : public platform::MessageThread {
public:
    // Asks the message thread to stop and waits for it, at most ten seconds, before the mutex,
    // condition variable and vector that the thread writes to are destroyed.
    ~RecordingThread() override {
        Quit();
        Join(std::chrono::seconds(10));
    }
    // Returns the whole recorded list, not just the match, so a test can check the order and that
    // nothing else arrived before the number it waited for. Blocks with no time limit if that
    // number never comes.
    std::vector<uint32_t> WaitFor(uint32_t number) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate runs under the lock, so a number recorded before the call is found at once
        // and a spurious wake-up just waits again.
        cv_.wait(lock, [&] {
            for (uint32_t n : numbers_)
                if (n == number)
                    return true;
            return false;
        });
        return numbers_;
    }

protected:
    // Runs on the message thread for every message. Appends its number under the same mutex that
    // WaitFor holds, then wakes every waiter.
    bool PreTranslateMessage(const platform::Message& m) override {
        std::lock_guard<std::mutex> lock(mutex_);
        numbers_.push_back(m.number);
        cv_.notify_all();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<uint32_t> numbers_;
};

// Posted to a recording thread after the key under test. The expected lists end with it, so
// waiting for it shows everything the key sent ahead of it.
constexpr uint32_t kSentinel = msg::WM_THREAD_WAKE;

// Converts a colour packed as BGR to a QColor, so that a log run's foreground can be compared with
// a logcolour constant.
QColor Colour(uint32_t bgr) { return platform::ToQColor(bgr); }

// Each test gets a newly created main dialog, file names inside its own temporary directory,
// process-wide flags reset, and message boxes that are recorded instead of shown.
class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The configuration and other file paths are built from the canonical temporary path, so
        // every file a test writes lands in dir_ and goes away with it.
        BuildFileNames(QDir(dir_.path()).canonicalPath().toLocal8Bit().constData());
        // These flags are globals shared by the whole test binary; an earlier test may have left
        // any of them set.
        g_bRadarOn = 0;
        g_bClosing = 0;
        g_bDetaching = 0;
        g_nDebugLevel = 0;
        g_bVerboseLog = 0;
        g_bSidStarLegLabels = 0;
        // Records each box as "title|text" and answers OK at once, so no modal box can block an
        // offscreen run.
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string& text) {
            boxes_.push_back(title + "|" + text);
            return kMessageBoxOk;
        });
        dlg_ = new CQuillanteroDlg;
        // The log functions and other code reach the main window through this global, so it must
        // point at this test's dialog before anything logs.
        g_pMainDlg = dlg_;
        // The keyboard state starts without Shift, whatever an earlier test
        // pressed.
        QTest::keyRelease(dlg_, Qt::Key_Shift, Qt::NoModifier);
        // Escape, closing and the CONNECT button call these hooks; counting the calls lets the
        // tests check them without quitting the application or connecting.
        dlg_->onQuitApp = [this] { ++quits_; };
        dlg_->onConnectToggle = [this] { ++toggles_; };
        ASSERT_TRUE(dlg_->Create());
        ASSERT_TRUE(dlg_->isVisible());
        // The application-wide key filter goes in only after the dialog exists. It is removed
        // first in TearDown, before the dialog is deleted.
        theApp.InstallKeyFilter();
    }
    // Thread ids are cleared because the RecordingThread objects they named were local to a test
    // and are gone by now.
    void TearDown() override {
        theApp.RemoveKeyFilter();
        delete dlg_;
        g_idMainRadarThread = 0;
        g_idSecondRadarThread = 0;
        g_bRadarOn = 0;
        g_bClosing = 0;
        g_bDetaching = 0;
        g_nDebugLevel = 0;
        g_bVerboseLog = 0;
        SetMessageBoxHandler({});
    }

    QString LogText() const { return dlg_->LogControl()->toPlainText(); }

    // Reads the main window's place back from the configuration file and turns
    // left/top/right/bottom into a QRect. For example {50, 60, 50+w, 360} gives QRect(50, 60, w,
    // 300). Returns an empty QRect when nothing is saved.
    QRect SavedMainWindow() const {
        WindowRect r;
        if (!LoadWindowPosition(g_szIniPath, kMainWindowPrefix, &r))
            return QRect();
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }

    // Each character is sent as a Qt::Key. This only works for upper-case letters and digits,
    // whose Qt key codes equal their ASCII codes.
    void Type(QWidget* target, const char* letters) {
        for (const char* p = letters; *p; ++p)
            QTest::keyClick(target, static_cast<Qt::Key>(*p));
    }

    // Removed with all its files when the fixture is destroyed.
    QTemporaryDir dir_;
    CQuillanteroDlg* dlg_ = nullptr;
    std::vector<std::string> boxes_;
    int quits_ = 0;
    int toggles_ = 0;
};

// ---------------------------------------------------------------- log

TEST_F(MainDialogTest, LogLinesStartAnewAndLogPrintContinuesTheLine) {
    // Traced: LogPrintLine always opens a new line, even on an empty log, hence the leading "\n".
    // LogPrint appends " and more" to "second". The empty LogPrintLine adds only the break before
    // "third".
    LogSetStyle(0, logcolour::kNormal);
    LogPrintLine("first %d", 1);
    LogPrintLine("second");
    LogPrint(" and more");
    LogPrintLine("%s", "");
    LogPrint("third");
    // The first line after an empty log starts anew too.
    EXPECT_EQ(LogText(), QStringLiteral("\nfirst 1\nsecond and more\nthird"));
}

TEST_F(MainDialogTest, BellCharactersNeverReachTheLog) {
    // Both bells of the local text are dropped, leaving "abc". The ring's text is then appended to
    // the same line, not on a new one.
    LogPrint("a\abc\a");
    // A peer's text arrives through its way's log ring as it came.
    WayLogRing ring;
    ASSERT_TRUE(ring.PutText("\a\aPING\a from peer"));
    dlg_->FlushLogRing(ring);
    EXPECT_EQ(LogText(), QStringLiteral("abcPING from peer"));
    EXPECT_FALSE(LogText().contains(QChar(7)));
}

TEST_F(MainDialogTest, ARadarViewsLogReachesTheMainLog) {
    // (A radar view is too large for the stack.)
    auto main = std::make_unique<CMainGraph>(&g_pMainGraph);
    auto second = std::make_unique<CMainGraph>(&g_pSecondGraph);
    second->SetViewId(kSecondViewId);
    g_pMainGraph = main.get();
    g_pSecondGraph = second.get();
    main->ViewLogStyle(1, logcolour::kRed);
    main->ViewLogLine("Error : main view %d", 1);
    second->ViewLog("second view");
    // The second view is flushed first, and its text comes first in the log although it was
    // written later. The flush order decides the log order, and ViewLogLine's new line puts the
    // main view's line after a break.
    dlg_->FlushWayLog(kSecondViewId);
    dlg_->FlushWayLog(kMainViewId);
    EXPECT_EQ(LogText(), QStringLiteral("second view\nError : main view 1"));
    // The rings are empty now; a radar that is gone is no trouble.
    dlg_->FlushWayLog(kMainViewId);
    // With both globals null, FlushWayLog is called again and the log must stay as it was.
    g_pMainGraph = nullptr;
    g_pSecondGraph = nullptr;
    dlg_->FlushWayLog(kMainViewId);
    EXPECT_EQ(LogText(), QStringLiteral("second view\nError : main view 1"));
}

TEST_F(MainDialogTest, StylesAndColoursApplyToTheTextThatFollows) {
    // Bold green for "OPEN.", then normal red for "lost", then blue for "next" on a new line. Each
    // LogSetStyle must start a new fragment.
    LogSetStyle(1, logcolour::kGreen);
    LogPrint("OPEN.");
    LogSetStyle(0, logcolour::kRed);
    LogPrint("lost");
    LogSetStyle(0, logcolour::kBlue);
    LogPrintLine("next");

    struct Run {
        QString text;
        int weight;
        QColor colour;
    };
    std::vector<Run> runs;
    // A fragment is a run of text with one format. Walking every fragment of every block therefore
    // counts the style changes. Exactly three runs means each style began exactly where its
    // LogSetStyle was called.
    for (QTextBlock block = dlg_->LogControl()->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().text(), it.fragment().charFormat().fontWeight(),
                            it.fragment().charFormat().foreground().color()});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, QStringLiteral("OPEN."));
    EXPECT_EQ(runs[0].weight, QFont::Bold);
    // kGreen and kRed are checked against fixed RGB values as shown; kBlue is checked through the
    // BGR conversion.
    EXPECT_EQ(runs[0].colour, QColor(0x5C, 0xF0, 0x04));
    EXPECT_EQ(runs[1].text, QStringLiteral("lost"));
    EXPECT_EQ(runs[1].weight, QFont::Normal);
    EXPECT_EQ(runs[1].colour, QColor(0xE6, 0x10, 0x10));
    EXPECT_EQ(runs[2].text, QStringLiteral("next"));
    EXPECT_EQ(runs[2].colour, Colour(logcolour::kBlue));
}

TEST_F(MainDialogTest, EmptyLogPrintDeletesOnlyTheSelection) {
    LogPrint("keep this not this");
    QTextCursor cursor = dlg_->LogControl()->textCursor();
    // In "keep this not this" (18 characters), positions 9 to 18 select " not this", so the empty
    // print must leave "keep this".
    cursor.setPosition(9);
    cursor.setPosition(18, QTextCursor::KeepAnchor);
    dlg_->LogControl()->setTextCursor(cursor);
    LogPrint("%s", "");
    EXPECT_EQ(LogText(), QStringLiteral("keep this"));
    // With nothing selected it changes nothing.
    LogPrint("%s", "");
    EXPECT_EQ(LogText(), QStringLiteral("keep this"));
}

TEST_F(MainDialogTest, TextCleanUpDeletesTheSelectedText) {
    LogPrint("one two three");
    QTextCursor cursor = dlg_->LogControl()->textCursor();
    // Positions 3 to 7 of "one two three" select " two". The clear button removes only that,
    // leaving "one three", not the whole log.
    cursor.setPosition(3);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    dlg_->LogControl()->setTextCursor(cursor);
    QTest::mouseClick(dlg_->ClearLogButton(), Qt::LeftButton);
    EXPECT_EQ(LogText(), QStringLiteral("one three"));
}

TEST_F(MainDialogTest, RingMarksClearAndStripTheLog) {
    LogPrint("{keep} {drop}");
    WayLogRing ring;
    // A one-byte record holding only the strip mark: flushing it removes the braces from text
    // already in the log, giving "keep drop".
    const uint8_t stripBraces = waylog::kMarkStripBraces;
    ASSERT_TRUE(ring.CommitRecord(&stripBraces, 1));
    dlg_->FlushLogRing(ring);
    EXPECT_EQ(LogText(), QStringLiteral("keep drop"));
    // A clear record empties the log before the text after it in the same ring is added, so only
    // "after" remains.
    ASSERT_TRUE(ring.PutClear());
    ASSERT_TRUE(ring.PutText("after"));
    dlg_->FlushLogRing(ring);
    EXPECT_EQ(LogText(), QStringLiteral("after"));
}

// ---------------------------------------------------------------- buttons and title

TEST_F(MainDialogTest, ConnectButtonTextStateAndColourFollowTheRadar) {
    EXPECT_STREQ(dlg_->ConnectButtonText(), "CONNECT");
    g_bRadarOn = 1;
    // While the radar is on, the button is disabled with the new text, and all three text colours
    // (hover, normal, focus) turn green.
    dlg_->SetConnectButton("CONNECTING", false);
    EXPECT_STREQ(dlg_->ConnectButtonText(), "CONNECTING");
    EXPECT_FALSE(dlg_->ConnectButton()->isEnabled());
    for (int index : {kColourHoverText, kColourNormalText, kColourFocusText})
        EXPECT_EQ(dlg_->ConnectButton()->Colour(index), 0x00A000u) << index;

    g_bRadarOn = 0;
    // With the radar off the colours go back to black and the button is enabled again.
    dlg_->SetConnectButton("", true);
    EXPECT_STREQ(dlg_->ConnectButtonText(), "CONNECTING");  // an empty text keeps the old one
    EXPECT_TRUE(dlg_->ConnectButton()->isEnabled());
    for (int index : {kColourHoverText, kColourNormalText, kColourFocusText})
        EXPECT_EQ(dlg_->ConnectButton()->Colour(index), 0x000000u) << index;
}

TEST_F(MainDialogTest, TheButtonsAreShadedWithTheToolWindowsEffect) {
    // The CONNECT button is shown first so its face is drawn and grabbed along with the window.
    dlg_->ShowConnectButton();
    g_bRadarOn = 1;
    dlg_->SetConnectButton("CONNECTED", true);
    for (CShadeButtonST* button : {dlg_->ConnectButton(), dlg_->HelpButton(), dlg_->ClearLogButton()}) {
        EXPECT_TRUE(button->IsShaded()) << button->text().toStdString();
        EXPECT_EQ(button->Shade(), kShadeToolWindow);
        // The shaded face is built at the button's own size, so it covers the button exactly.
        EXPECT_EQ(button->NormalFace().Width(), button->width());
        EXPECT_EQ(button->NormalFace().Height(), button->height());
    }
    // The debug button must not be a CButtonST at all, so it gets no shading.
    EXPECT_EQ(qobject_cast<CButtonST*>(dlg_->DebugButton()), nullptr) << "a plain button";

    const QImage window = dlg_->grab().toImage();
    SaveTestPicture(window, QStringLiteral("main_window"));
    CShadeButtonST* connect = dlg_->ConnectButton();
    // The pixel two in from the button's top left corner on screen must equal the palette colour
    // of the face's pixel at (2, 2). This shows the grabbed window really draws the face.
    CCeXDib face = connect->NormalFace();
    const QPoint corner = connect->geometry().topLeft() + QPoint(2, 2);
    EXPECT_EQ(platform::FromQColor(QColor(window.pixel(corner))), face.PaletteEntry(face.GetPixelIndex(2, 2)))
        << "the face is shown";
    bool greenText = false;
    const QRect area = connect->geometry();
    // Scans the button's area until the first pixel in the "on" colour. At worst every pixel of
    // the button is read.
    for (int y = area.top(); y <= area.bottom() && !greenText; ++y)
        for (int x = area.left(); x <= area.right() && !greenText; ++x)
            greenText = platform::FromQColor(QColor(window.pixel(x, y))) == CQuillanteroDlg::kButtonOnColour;
    EXPECT_TRUE(greenText) << "CONNECTED in green while the radar is on";
    g_bRadarOn = 0;
}

TEST_F(MainDialogTest, ConnectButtonCallsTheToggleUnlessDetaching) {
    dlg_->ShowConnectButton();
    QTest::mouseClick(dlg_->ConnectButton(), Qt::LeftButton);
    EXPECT_EQ(toggles_, 1);
    g_bDetaching = 1;
    QTest::mouseClick(dlg_->ConnectButton(), Qt::LeftButton);
    EXPECT_EQ(toggles_, 1);
}

TEST_F(MainDialogTest, TitleTooltipsAndStatusLines) {
    // The window title is exactly the title base, with no suffix added while idle.
    EXPECT_STREQ(dlg_->TitleBase(), "v2.2.9b");
    EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("v2.2.9b"));
    // The program's icon, for this window and the others.
    EXPECT_EQ(dlg_->windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    EXPECT_EQ(QGuiApplication::windowIcon().availableSizes(), dlg_->windowIcon().availableSizes());
    EXPECT_EQ(dlg_->LogControl()->toolTip(), QStringLiteral("Press F12 Key to hide/show this window"));
    EXPECT_EQ(dlg_->HelpButton()->toolTip(), QStringLiteral("Press F1 for HELP"));

    // An empty position ICAO means no sector file is loaded, and the tooltip warns of it; once the
    // ICAO is set the tooltip is cleared.
    g_szPositionIcao[0] = 0;
    dlg_->UpdateConnectTooltip();
    EXPECT_EQ(dlg_->ConnectButton()->toolTip(),
              QStringLiteral("You should have loaded a sector file before joining the network"));
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "DAOO");
    dlg_->UpdateConnectTooltip();
    EXPECT_TRUE(dlg_->ConnectButton()->toolTip().isEmpty());

    // A "\r\n" pair in the memory text and a lone "\r" in the bandwidth text both become a single
    // "\n" in the labels.
    dlg_->SetMemoryText("Memory load 12%\r\nMemory Available 345 Meg.");
    EXPECT_EQ(dlg_->MemoryLabel()->text(), QStringLiteral("Memory load 12%\nMemory Available 345 Meg."));
    dlg_->SetBandwidthText("Rx : 1 bits/s (peak 1 bits/s)\rTx : 2 bits/s (peak 2 bits/s)");
    EXPECT_EQ(dlg_->BandwidthLabel()->text(),
              QStringLiteral("Rx : 1 bits/s (peak 1 bits/s)\nTx : 2 bits/s (peak 2 bits/s)"));
}

// The tooltips of CONNECT, the log and Help wait for the controller's
// Tooltips switch, as every tool window's do.
TEST_F(MainDialogTest, TheTooltipsFollowTheTooltipsSwitch) {
    // The switch is not reset by the fixture, so its value is restored at the end.
    const int saved = g_bShowToolTips;
    g_szPositionIcao[0] = 0;
    dlg_->UpdateConnectTooltip();
    const struct {
        QWidget* hovered;  // what the pointer is over
        const char* text;
    } tools[] = {
        {dlg_->ConnectButton(), "You should have loaded a sector file before joining the network"},
        {dlg_->LogControl()->viewport(), "Press F12 Key to hide/show this window"},
        {dlg_->HelpButton(), "Press F1 for HELP"},
    };
    for (int on : {0, 1}) {
        g_bShowToolTips = on;
        for (const auto& tool : tools) {
            // Hiding first makes isVisible reflect only the help event sent next.
            QToolTip::hideText();
            const QPoint at = tool.hovered->rect().center();
            // Built like the help event Qt sends when the pointer rests on a widget. For the log
            // it goes to the viewport, the widget the pointer is actually over.
            QHelpEvent help(QEvent::ToolTip, at, tool.hovered->mapToGlobal(at));
            QApplication::sendEvent(tool.hovered, &help);
            EXPECT_EQ(QToolTip::isVisible(), on == 1) << tool.text << " with the switch " << on;
            if (on) {
                EXPECT_EQ(QToolTip::text().toStdString(), tool.text);
                // Only the Help button's tooltip label is saved as a picture.
                for (QWidget* shown : QApplication::topLevelWidgets())
                    if (shown->objectName() == QStringLiteral("qtooltip_label") && tool.hovered == dlg_->HelpButton())
                        SaveTestPicture(shown->grab().toImage(), QStringLiteral("main_window_help_tooltip"));
            }
        }
    }
    QToolTip::hideText();
    g_bShowToolTips = saved;
}

TEST_F(MainDialogTest, PostedMessagesReachTheDispatcher) {
    std::vector<platform::Message> seen;
    // Returning true from the hook marks the message as handled by the test's dispatcher.
    dlg_->onPostedMessage = [&](const platform::Message& m) {
        seen.push_back(m);
        return true;
    };
    // Posting goes through the global handle, which must name this test's dialog.
    ASSERT_EQ(g_hMainWindow.load(), dlg_->Handle());
    // A wParam of -2 stored as an unsigned value is read back as -2 after a signed cast, so the
    // full word travels unchanged.
    ASSERT_TRUE(PostToMainWindow(msg::WM_WAY_LOG_TEXT, static_cast<uintptr_t>(-2), 7));
    // The post is queued, and only the event loop delivers it to onPostedMessage.
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].number, static_cast<uint32_t>(msg::WM_WAY_LOG_TEXT));
    EXPECT_EQ(static_cast<intptr_t>(seen[0].wParam), -2);
    EXPECT_EQ(seen[0].lParam, 7);
}

// ---------------------------------------------------------------- size and compact mode

TEST_F(MainDialogTest, OnlyTheBottomEdgeSizesTheWindow) {
    // The start geometry, initial geometry and control positions are kept to measure each resize
    // against.
    const QRect start = dlg_->geometry();
    const QRect initial = dlg_->InitialGeometry();
    const QRect logStart = dlg_->LogControl()->geometry();
    const QPoint connectStart = dlg_->ConnectButton()->pos();

    // The right edge: nothing changes.
    dlg_->resize(start.width() + 120, start.height());
    EXPECT_EQ(dlg_->geometry(), start);

    // The bottom edge: the log grows, the buttons and lines move down.
    dlg_->resize(start.width(), start.height() + 50);
    EXPECT_EQ(dlg_->height(), start.height() + 50);
    // Only the log's bottom edge moves; the controls below it shift down by the same 50 pixels.
    EXPECT_EQ(dlg_->LogControl()->geometry(), logStart.adjusted(0, 0, 0, 50));
    EXPECT_EQ(dlg_->ConnectButton()->pos(), connectStart + QPoint(0, 50));

    // Not below 149 pixels.
    dlg_->resize(start.width(), 60);
    // A height of 60 is raised to kMinHeight, and the width is the larger of the initial width and
    // kMinWidth.
    EXPECT_EQ(dlg_->height(), CQuillanteroDlg::kMinHeight);
    EXPECT_EQ(dlg_->width(), std::max(initial.width(), CQuillanteroDlg::kMinWidth));

    // The top edge: the window starts where it was dragged, at its initial
    // height.
    dlg_->resize(start.width(), start.height() + 40);
    const QRect tall = dlg_->geometry();
    // Raising the top by 30 pixels keeps the new top edge but resets the height to the initial
    // height, not the dragged one.
    dlg_->setGeometry(tall.x(), tall.y() - 30, tall.width(), tall.height() + 30);
    EXPECT_EQ(dlg_->geometry(), QRect(tall.x(), tall.y() - 30, tall.width(), initial.height()));
}

TEST_F(MainDialogTest, F12TwiceReturnsToTheExactRectangle) {
    // An odd place and height, so the test can tell whether leaving compact mode restores them
    // exactly or just puts back defaults.
    dlg_->setGeometry(37, 41, dlg_->width(), 233);
    const QRect before = dlg_->geometry();
    const QRect logBefore = dlg_->LogControl()->geometry();
    QTest::keyClick(dlg_, Qt::Key_F12);
    ASSERT_TRUE(dlg_->IsCompactMode());
    // Compact mode is a 90 by 20 strip at the left edge, 60 pixels above the bottom of the screen.
    EXPECT_EQ(dlg_->geometry(), QRect(0, g_nScreenHeight - 60, 90, 20));
    QTest::keyClick(dlg_, Qt::Key_F12);
    EXPECT_FALSE(dlg_->IsCompactMode());
    EXPECT_EQ(dlg_->geometry(), before);
    EXPECT_EQ(dlg_->LogControl()->geometry(), logBefore);
}

TEST_F(MainDialogTest, ShiftF12LeavesCompactModeAtTenTen) {
    dlg_->setGeometry(200, 150, dlg_->width(), 260);
    const QSize size = dlg_->size();
    QTest::keyClick(dlg_, Qt::Key_F12);
    ASSERT_TRUE(dlg_->IsCompactMode());
    // Shift with the second F12 leaves compact mode at (10, 10) with the old size, wherever the
    // window was before.
    QTest::keyClick(dlg_, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_FALSE(dlg_->IsCompactMode());
    EXPECT_EQ(dlg_->geometry(), QRect(QPoint(10, 10), size));
}

TEST_F(MainDialogTest, TheCompactStripIsNeverSavedAsThePosition) {
    dlg_->setGeometry(120, 130, dlg_->width(), 250);
    const QRect normal = dlg_->geometry();
    // A change of geometry is saved at once, so the saved place already matches before compact
    // mode starts.
    EXPECT_EQ(SavedMainWindow(), normal);
    dlg_->ToggleCompactMode(false);
    ASSERT_TRUE(dlg_->IsCompactMode());
    // Neither entering compact mode, nor moving the strip, nor leaving it writes a new place; the
    // saved rectangle stays the normal one throughout.
    EXPECT_EQ(SavedMainWindow(), normal);
    // Moved about while compact: still the normal place.
    dlg_->move(5, 5);
    EXPECT_EQ(SavedMainWindow(), normal);
    dlg_->LeaveCompactMode();
    EXPECT_EQ(SavedMainWindow(), normal);
}

TEST_F(MainDialogTest, FirstShowPlacesTheWindowAtItsSavedPosition) {
    const int width = dlg_->width();
    // Saved as left/top/right/bottom: {50, 60, 50+width, 360} must come back as a width-by-300
    // rectangle at (50, 60).
    SaveWindowPosition(g_szIniPath, kMainWindowPrefix, {50, 60, 50 + width, 60 + 300});
    // A second dialog reads the configuration file in Create and is destroyed at the end of the
    // test.
    CQuillanteroDlg second;
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(second.geometry(), QRect(50, 60, width, 300));
}

TEST_F(MainDialogTest, AtStartTheMainWindowEndsInFrontOfTheViewsItShows) {
    // Which window the window system made active, in order.  A window shown
    // without taking the keyboard (the palette) is left out: the offscreen
    // platform activates it all the same, a desktop does not.
    struct ActivationLog : QObject {
        std::vector<QObject*> activated;
        // Returns false so every event still reaches its window; the filter only watches.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
                auto* window = static_cast<QWidget*>(watched);
                if (window->isWindow() && !window->testAttribute(Qt::WA_ShowWithoutActivating))
                    activated.push_back(watched);
            }
            return false;
        }
    } log;
    qApp->installEventFilter(&log);
    QWidget* view = ToolWindowWidget(ToolWindow::MainView);
    QWidget* palette = ToolWindowWidget(ToolWindow::Controls);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(palette, nullptr);
    // Shows the radar view and the controls palette where their saved places put them.
    dlg_->LoadViewPositions();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    // Whatever the showing of the others brings (the window system's events
    // still queued taken in too): the main window is the last one made
    // active, and stays so.
    QApplication::processEvents();
    qApp->removeEventFilter(&log);
    ASSERT_FALSE(log.activated.empty());
    EXPECT_EQ(log.activated.back(), dlg_);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(palette->isVisible());
    testsupport::SaveScreenshot(dlg_, "main-window-in-front-at-start");
}

TEST_F(MainDialogTest, AConfigurationFileThatCannotBeWrittenIsToldInTheNewLog) {
    // The first save of the run is the window's own place, when it is first
    // shown: what it tells stays in the log, which starts empty before it.
    testsupport::ResetConfigWriteReport();
    // The "missing" subdirectory is never created, so any write of this path fails.
    const std::string nowhere = dir_.path().toStdString() + "/missing/Quillantero.ini";
    char ini[sizeof g_szIniPath];
    // The fixture's configuration path is kept here and restored after the second dialog is gone.
    std::snprintf(ini, sizeof ini, "%s", g_szIniPath);
    std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", nowhere.c_str());
    {
        CQuillanteroDlg second;
        ASSERT_TRUE(second.Create());
        char told[1024];
        // Builds the expected message from the same format the program uses, with the path that
        // failed.
        std::snprintf(told, sizeof told, kConfigNotWrittenText, nowhere.c_str());
        EXPECT_TRUE(second.LogControl()->toPlainText().contains(QString::fromUtf8(told)))
            << second.LogControl()->toPlainText().toStdString();
        // A second move saves again, but the failure must be reported only once, so the phrase is
        // counted.
        second.move(second.pos() + QPoint(10, 10));
        EXPECT_EQ(second.LogControl()->toPlainText().count(QStringLiteral("could not be written")), 1);
    }
    std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", ini);
    // Points the log globals and the log sink back at the fixture's dialog. Later logging and
    // TearDown then use it rather than the destroyed second dialog.
    g_pMainDlg = dlg_;
    g_pLogDlg = dlg_;
    SetMainLogSink(dlg_);
}

// ---------------------------------------------------------------- Escape

TEST_F(MainDialogTest, EscapeWithTheRadarOffStartsTheShutDownOnce) {
    // With the radar off, Escape sets g_bClosing and calls the quit hook once. The window stays
    // open, since the quit itself is left to the hook.
    QTest::keyClick(dlg_, Qt::Key_Escape);
    EXPECT_EQ(quits_, 1);
    EXPECT_EQ(g_bClosing.load(), 1);
    EXPECT_TRUE(dlg_->isVisible());
    // A second Escape while closing calls neither hook.
    QTest::keyClick(dlg_, Qt::Key_Escape);
    EXPECT_EQ(quits_, 1);
    EXPECT_EQ(toggles_, 0);
}

TEST_F(MainDialogTest, EscapeWithTheRadarOnOnlyDisconnects) {
    // With the radar on, Escape only disconnects through the toggle and does not start closing.
    // While detaching it does nothing at all.
    g_bRadarOn = 1;
    QTest::keyClick(dlg_, Qt::Key_Escape);
    EXPECT_EQ(toggles_, 1);
    EXPECT_EQ(quits_, 0);
    EXPECT_EQ(g_bClosing.load(), 0);
    g_bDetaching = 1;
    QTest::keyClick(dlg_, Qt::Key_Escape);
    EXPECT_EQ(toggles_, 1);
}

TEST_F(MainDialogTest, ClosingTheWindowActsAsEscape) {
    // close() reports the close as refused and the window stays; the quit hook runs instead, as it
    // does for Escape.
    EXPECT_FALSE(dlg_->close());
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_EQ(quits_, 1);
}

TEST_F(MainDialogTest, EnterClosesNothingAndPressesNoButton) {
    dlg_->ShowConnectButton();
    // Return neither closes the dialog nor presses CONNECT as a default button.
    QTest::keyClick(dlg_, Qt::Key_Return);
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_EQ(toggles_, 0);
    EXPECT_EQ(quits_, 0);
}

// ---------------------------------------------------------------- diagnostic mode

TEST_F(MainDialogTest, PauseTheSixLettersAndEnterSwitchDiagnosticsOn) {
    KeyRecorder target;
    // Pause starts the capture and is still delivered; the six letters are captured, and Return
    // ends the capture by setting the diagnostic level and verbose logging.
    QTest::keyClick(&target, Qt::Key_Pause);
    Type(&target, "QDEBUG");
    QTest::keyClick(&target, Qt::Key_Return);
    EXPECT_EQ(g_nDebugLevel.load(), 2048);
    EXPECT_EQ(g_bVerboseLog.load(), 1);
    EXPECT_FALSE(theApp.IsCapturing());
    // Pause went on to the window; the captured letters and Enter did not.
    EXPECT_EQ(target.keys, std::vector<int>{Qt::Key_Pause});
}

TEST_F(MainDialogTest, AWrongSequenceSwitchesDiagnosticsOff) {
    g_nDebugLevel = 2048;
    g_bVerboseLog = 1;
    KeyRecorder target;
    QTest::keyClick(&target, Qt::Key_Pause);
    Type(&target, "QDEBUX");
    // Keypad Enter ends a capture just as Return does. A sequence that does not match clears both
    // settings.
    QTest::keyClick(&target, Qt::Key_Enter);
    EXPECT_EQ(g_nDebugLevel.load(), 0);
    EXPECT_EQ(g_bVerboseLog.load(), 0);
    // Too short a sequence is wrong too.
    QTest::keyClick(&target, Qt::Key_Pause);
    Type(&target, "QDE");
    QTest::keyClick(&target, Qt::Key_Return);
    EXPECT_EQ(g_nDebugLevel.load(), 0);
}

TEST_F(MainDialogTest, EnterWithoutPauseAndOtherKeysGoToTheWindow) {
    KeyRecorder target;
    // Without a Pause first, Return and the other keys are not captured and reach the widget.
    QTest::keyClick(&target, Qt::Key_Return);
    QTest::keyClick(&target, Qt::Key_A);
    QTest::keyClick(&target, Qt::Key_F6);
    EXPECT_EQ(target.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_A, Qt::Key_F6}));
    EXPECT_EQ(g_nDebugLevel.load(), 0);
}

TEST_F(MainDialogTest, CaptureKeepsAtMost127KeysAndConsumesTheRest) {
    KeyRecorder target;
    QTest::keyClick(&target, Qt::Key_Pause);
    Type(&target, "QDEBUG");
    // Far more keys than the limit: 6 letters plus 300 X. The count stops at kCaptureMax and every
    // extra key is still consumed.
    for (int i = 0; i < 300; ++i)
        QTest::keyClick(&target, Qt::Key_X);
    EXPECT_EQ(theApp.CaptureCount(), CQuillanteroApp::kCaptureMax);
    // Shift and Ctrl are neither captured nor consumed.
    QTest::keyClick(&target, Qt::Key_Shift);
    // Diagnostics still switch on, although many more keys followed the six letters.
    QTest::keyClick(&target, Qt::Key_Return);
    EXPECT_EQ(g_nDebugLevel.load(), 2048);
    EXPECT_EQ(target.keys, (std::vector<int>{Qt::Key_Pause, Qt::Key_Shift}));
}

// ---------------------------------------------------------------- keys for the radars

TEST_F(MainDialogTest, F9FlipsLegLabelsAndRedrawsTheMainRadar) {
    RecordingThread radar;
    // A real message thread whose id stands in for the main radar's, so the redraw message the key
    // sends can be seen.
    ASSERT_TRUE(radar.CreateThread());
    g_idMainRadarThread = radar.Id();
    KeyRecorder target;
    QTest::keyClick(&target, Qt::Key_F9);
    // F9 flips the global and is consumed: the widget gets no key.
    EXPECT_EQ(g_bSidStarLegLabels.load(), 1);
    EXPECT_TRUE(target.keys.empty());
    // While closing the labels still flip, but no radar is told.
    g_bClosing = 1;
    QTest::keyClick(&target, Qt::Key_F9);
    EXPECT_EQ(g_bSidStarLegLabels.load(), 0);
    platform::PostThreadMessage(radar.Id(), kSentinel);
    // Only one redraw came before the sentinel, so the second F9, pressed while closing, sent
    // nothing.
    EXPECT_EQ(radar.WaitFor(kSentinel), (std::vector<uint32_t>{msg::WM_RADAR_REDRAW, kSentinel}));
}

TEST_F(MainDialogTest, ScrollLockTellsTheRadarOnceAndGoesOn) {
    RecordingThread radar;
    ASSERT_TRUE(radar.CreateThread());
    g_idMainRadarThread = radar.Id();
    // A child that ignores the key: Qt hands it on to the parent, and the
    // key is still handled once.
    KeyRecorder parent;
    auto* child = new QWidget(&parent);
    // The snapshot starts with Scroll Lock off, whatever an earlier test pressed.
    platform::ResetKeySnapshot();
    QTest::keyClick(child, Qt::Key_ScrollLock);
    platform::PostThreadMessage(radar.Id(), kSentinel);
    // The radar thread was told exactly once, and the parent recorded the key once after the child
    // ignored it.
    EXPECT_EQ(radar.WaitFor(kSentinel), (std::vector<uint32_t>{msg::WM_RADAR_SCROLL_LOCK, kSentinel}));
    EXPECT_EQ(parent.keys, std::vector<int>{Qt::Key_ScrollLock});
    // The press turned the radars' Scroll Lock over once, however many
    // widgets saw it.
    EXPECT_TRUE(platform::IsScrollLockOn());
    QTest::keyClick(child, Qt::Key_ScrollLock);
    EXPECT_FALSE(platform::IsScrollLockOn());
}

TEST_F(MainDialogTest, CtrlAndShiftGoIntoTheKeySnapshot) {
    platform::ResetKeySnapshot();
    KeyRecorder target;
    QTest::keyPress(&target, Qt::Key_Control);
    // Left Ctrl alone counts as "Ctrl only".
    EXPECT_TRUE(platform::IsLeftControlOnly());
    QTest::keyPress(&target, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_FALSE(platform::IsLeftControlOnly()) << "Ctrl with Shift is not Ctrl only";
    // (A release with Ctrl among its modifiers would let Ctrl go too.)
    QTest::keyRelease(&target, Qt::Key_Shift);
    EXPECT_TRUE(platform::IsLeftControlOnly());
    QTest::keyRelease(&target, Qt::Key_Control);
    // After releasing Ctrl the snapshot no longer holds left Ctrl. The reset leaves a clean state
    // for later tests.
    EXPECT_FALSE(platform::GetKeySnapshot().leftControl);
    platform::ResetKeySnapshot();
}

TEST_F(MainDialogTest, F1AndTheHelpButtonShowAndHideTheHelpWithItsText) {
    QFile help(QString::fromLocal8Bit(g_szHelpFilePath));
    // A small RTF help file at the program's help path: a bold heading, then a line of text.
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("{\\rtf1\\ansi {\\b Connecting}\\par Press CONNECT.\\par}");
    help.close();
    QWidget* window = ToolWindowWidget(ToolWindow::Help);
    ASSERT_NE(window, nullptr);
    // The help window's text box is found by its object name.
    auto* text = window->findChild<QTextEdit*>(QStringLiteral("ctl1015"));
    ASSERT_NE(text, nullptr);
    KeyRecorder target;
    QTest::keyClick(&target, Qt::Key_F1);
    EXPECT_TRUE(window->isVisible());
    // Each \par becomes a line of its own, and the heading's text stays without its RTF codes.
    EXPECT_TRUE(text->toPlainText().endsWith(QStringLiteral("P2P\nConnecting\nPress CONNECT.\n")))
        << text->toPlainText().toStdString();
    QTest::keyClick(&target, Qt::Key_F1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(target.keys.empty()) << "F1 is the program's";
    QTest::mouseClick(dlg_->HelpButton(), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    // Opening the help again through the button must not append the file a second time.
    EXPECT_EQ(text->toPlainText().count(QStringLiteral("Press CONNECT.")), 1);
    QTest::mouseClick(dlg_->HelpButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainDialogTest, TheAboutBoxIsModalAndMadeOnEachRequest) {
    for (int round = 0; round < 2; ++round) {
        QString title;
        // Runs inside ShowAbout's modal loop: reads the box's title, then presses the button named
        // "ctl1".
        QTimer::singleShot(0, dlg_, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            title = box->windowTitle();
            if (auto* ok = box->findChild<QAbstractButton*>(QStringLiteral("ctl1")))
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        // A fallback that closes a box still open after ten seconds, so a failed click cannot hang
        // the test.
        QTimer::singleShot(10000, dlg_, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        dlg_->ShowAbout();
        // Each round gets a new modal box and waits for it to close before ShowAbout returns.
        EXPECT_EQ(title, QStringLiteral("About Quillantero using ZELMOR protocol"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "gone after OK";
    }
}

TEST_F(MainDialogTest, AltF4GoesOnAndMissingWindowsAreNoTrouble) {
    KeyRecorder target;
    // Alt+F4 passes on: the widget records the Alt key and then F4.
    QTest::keyClick(&target, Qt::Key_F4, Qt::AltModifier);
    // The plain F keys and Help are consumed by the filter, even when the window a key belongs to
    // has nothing to show.
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F7, Qt::Key_F8,
                        Qt::Key_F11, Qt::Key_Help})
        QTest::keyClick(&target, key);
    // The Alt key itself and F4 with Alt went on; the plain F keys did not.
    EXPECT_EQ(target.keys, (std::vector<int>{Qt::Key_Alt, Qt::Key_F4}));
}

// ---------------------------------------------------------------- start and end

class ApplicationStartTest : public ::testing::Test {
protected:
    // The start-up tests build file names from the working directory, so each test changes into
    // its own and TearDown restores the old one.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
        g_bClosing = 0;
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string& text) {
            boxes_.push_back(title + "|" + text);
            return kMessageBoxOk;
        });
    }
    void TearDown() override {
        // Exits only if a main dialog still exists, so a test that already called ExitInstance
        // does not exit twice.
        if (g_pMainDlg)
            theApp.ExitInstance(0);
        ASSERT_EQ(chdir(oldDir_), 0);
        // The font state is process-wide and set by InitInstance, so it is reset for the next
        // test.
        g_nFontFileState = 0;
        SetMessageBoxHandler({});
    }
    QTemporaryDir dir_;
    char oldDir_[4096];
    std::vector<std::string> boxes_;
};

TEST_F(ApplicationStartTest, WritesRegistersAndDeletesTheFontInTheWorkingDirectory) {
    const QString here = QDir(dir_.path()).canonicalPath();
    // The working directory becomes the program directory: the configuration file and the font are
    // placed there.
    ASSERT_EQ(chdir(here.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_TRUE(boxes_.empty());

    EXPECT_EQ(QString::fromLocal8Bit(g_szProgramDir), here);
    EXPECT_EQ(QString::fromLocal8Bit(g_szIniPath), here + "/Quillantero.ini");
    const QString font = here + "/QUILLANTERO.TTF";
    EXPECT_EQ(QString::fromLocal8Bit(g_szFontFilePath), font);
    EXPECT_EQ(g_nFontFileState, 1);
    ASSERT_TRUE(QFile::exists(font));

    // A TrueType file whose face is the program's own, with its symbols.
    QFile file(font);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first four bytes are the TrueType version tag.
    EXPECT_TRUE(file.read(4) == QByteArray("\x00\x01\x00\x00", 4));
    file.close();
    QRawFont raw(font, 20);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), QStringLiteral("Quillantero"));
    // Each of these characters must map to one glyph with a non-empty outline.
    for (char symbol : {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'q', '0', '1'}) {
        SCOPED_TRACE(symbol);
        ASSERT_TRUE(raw.supportsCharacter(QLatin1Char(symbol)));
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QLatin1Char(symbol)));
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_FALSE(raw.pathForGlyph(glyphs[0]).isEmpty());
    }

    // Registering adds exactly one family to Qt's font database, and the family substitutes to
    // itself.
    ASSERT_EQ(RegisterFontFile(), 1);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(RegisteredFontId()), QStringList{QStringLiteral("Quillantero")});
    EXPECT_EQ(platform::SubstituteFontFamily("Quillantero"), QStringLiteral("Quillantero"));
    UnregisterFontFile();

    ASSERT_NE(g_pMainDlg, nullptr);
    EXPECT_TRUE(g_pMainDlg->isVisible());
    EXPECT_EQ(g_hMainWindow.load(), g_pMainDlg->Handle());
    EXPECT_TRUE(MainLogExists());

    // ExitInstance returns the code it is given. It deletes the font file, clears the main dialog
    // and its handle, and closes the main log.
    EXPECT_EQ(theApp.ExitInstance(3), 3);
    EXPECT_FALSE(QFile::exists(font));
    EXPECT_EQ(g_pMainDlg, nullptr);
    EXPECT_EQ(g_hMainWindow.load(), 0u);
    EXPECT_FALSE(MainLogExists());
}

TEST_F(ApplicationStartTest, AStartWhereNoFileCanBeWrittenStillOpensTheWindow) {
    // A working directory that is gone: nothing can be created in it.
    const QString gone = QDir(dir_.path()).canonicalPath() + "/gone";
    // The directory is created, entered, then removed. The process stays in a directory that no
    // longer exists, so nothing can be created in it.
    ASSERT_TRUE(QDir().mkdir(gone));
    ASSERT_EQ(chdir(gone.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QDir().rmdir(gone));

    ASSERT_TRUE(theApp.InitInstance());
    // InitInstance still succeeds and shows the window; only the font state records that the font
    // could not be written.
    EXPECT_EQ(g_nFontFileState, -10);
    ASSERT_NE(g_pMainDlg, nullptr);
    EXPECT_TRUE(g_pMainDlg->isVisible());
    // With no font file written, deleting it reports -1.
    EXPECT_EQ(DeleteFontFile(), -1);
    theApp.ExitInstance(0);
    EXPECT_EQ(g_pMainDlg, nullptr);
}

}  // namespace
