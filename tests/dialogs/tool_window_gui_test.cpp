// The tool-window base: made hidden in the dialogs' colours, hidden by
// Cancel, Escape and the close box, Enter as the window's OK even in an edit
// box that forwards it, its place saved and restored through the "WINDOWS"
// keys, and its size rule.
#include "dialogs/tool_window.h"

#include "common/settings.h"
#include "common/window_positions.h"
#include "controls/xtend_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "support/screenshot_support.h"

#include <cstdio>
#include <string>

namespace {

// A tool window with a log, an edit that forwards keys (CxtendEdit), a plain line edit and a
// button with id 1. It counts OK, Cancel and button clicks, so each test can tell which handler a
// key reached. The prefix names the "WINDOWS" keys its place is kept under; nullptr keeps no
// place.
class TestWindow : public CToolWindow {
public:
    explicit TestWindow(const char* prefix = "TestDlgPosition") : CToolWindow("Test window", prefix) {}
    int oks = 0;
    int cancels = 0;
    CxtendEdit* forwarding = nullptr;
    QLineEdit* plain = nullptr;
    QTextEdit* log = nullptr;
    QAbstractButton* button = nullptr;
    int clicks = 0;
    using CToolWindow::SetSizeRule;

protected:
    // Fixed rectangles in a 300x200 window, which the tests below rely on. For example, pixel
    // (200,180) lies right of the button (x 5 to 85), so it shows only the window's own
    // background.
    bool OnInitDialog() override {
        resize(300, 200);
        log = new QTextEdit(this);
        log->setObjectName(QStringLiteral("ctl1019"));
        log->setGeometry(5, 5, 290, 120);
        forwarding = new CxtendEdit(7003, this);
        forwarding->setGeometry(5, 130, 140, 24);
        plain = new QLineEdit(this);
        plain->setGeometry(150, 130, 140, 24);
        button = MakeButton(1, "OK", QRect(5, 165, 80, 28));
        connect(button, &QAbstractButton::clicked, this, [this] { ++clicks; });
        return true;
    }
    // Only counts, and calls no base, so Enter never hides the window here.
    void OnOK() override { ++oks; }
    // Counts first, then leaves the hiding to the base class, so a hidden window after Escape or
    // the close box shows that the base handler ran.
    void OnCancel() override {
        ++cancels;
        CToolWindow::OnCancel();
    }
    // The log takes any extra height and the listed controls move down by the same amount, as the
    // height-rule test checks: 60 more pixels grow the log by 60 and move the button 60 down.
    void LayoutControls() override { StretchToHeight(log, {forwarding, plain, button}); }
};

class ToolWindowTest : public ::testing::Test {
protected:
    // Each test writes its positions into a file of its own fresh temporary folder, so nothing
    // saved by one test is read by another.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", (dir_.path() + "/Quillantero.ini").toLocal8Bit().data());
    }
    void TearDown() override { g_szIniPath[0] = 0; }
    // Waits until the window is active, because key clicks and focus only reach an active window.
    static void Show(QWidget* w) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Reads the saved left, top, right and bottom back as a rectangle: {120,130,420,330} gives
    // 120,130 300x200. Returns a null QRect when nothing is saved under the prefix.
    QRect Saved(const char* prefix = "TestDlgPosition") {
        WindowRect r;
        if (!LoadWindowPosition(g_szIniPath, prefix, &r))
            return QRect();
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    QTemporaryDir dir_;
};

// "x,y wxh", for messages that can be read.
std::string RectText(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The low byte is red: 0x253833 gives red 0x33, green 0x38 and blue 0x25.
QColor Colour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

TEST_F(ToolWindowTest, MadeHiddenInTheDialogsColoursUnderAStyledOwner) {
    // The owner has a style sheet, as the main dialog has (its tooltips).
    QDialog owner;
    owner.setStyleSheet(QStringLiteral("QToolTip { color: #8ca48c; background-color: #253833; }"));
    TestWindow w;
    ASSERT_TRUE(w.Create(&owner));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.isWindow());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.parentWidget(), &owner);
    EXPECT_NE(w.Handle(), 0u);
    EXPECT_EQ(w.Control(1), w.button);
    Show(&w);
    // The window dark, edit controls on the edit brush.
    const QImage picture = w.grab().toImage();
    EXPECT_EQ(picture.pixelColor(200, 180), Colour(0x202020));
    const QRect edit = w.plain->geometry();
    // Samples inside the edit, 4 pixels from its right edge, away from any text at its left.
    EXPECT_EQ(picture.pixelColor(edit.right() - 4, edit.center().y()), Colour(0x253833));
    EXPECT_EQ(w.plain->palette().color(QPalette::Text), Colour(0x8CA48C));
}

TEST_F(ToolWindowTest, CancelEscapeAndTheCloseBoxHideTheWindow) {
    TestWindow w;
    ASSERT_TRUE(w.Create(nullptr));
    Show(&w);
    // A plain QLineEdit lets Escape through to the window at once.
    QTest::keyClick(w.plain, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    Show(&w);
    w.forwarding->setFocus();
    QTest::keyClick(w.forwarding, Qt::Key_Escape);
    // The forwarding edit passes Escape on through a posted event, so posted events must be
    // delivered before the check.
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_FALSE(w.isVisible());

    Show(&w);
    // close() returns false because the close is refused and turned into a hide. OnCancel counts
    // one for each of the three ways.
    EXPECT_FALSE(w.close());  // the close box hides, the window stays
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.cancels, 3);
}

TEST_F(ToolWindowTest, EnterIsTheWindowsOkInEveryEditAndPressesAFocusedButton) {
    TestWindow w;
    ASSERT_TRUE(w.Create(nullptr));
    Show(&w);
    w.forwarding->setFocus();
    QTest::keyClick(w.forwarding, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_EQ(w.oks, 1);
    w.plain->setFocus();
    QTest::keyClick(w.plain, Qt::Key_Enter);
    EXPECT_EQ(w.oks, 2);
    w.button->setFocus();
    // With a button focused, Return clicks that button instead of reaching OnOK.
    QTest::keyClick(w.button, Qt::Key_Return);
    EXPECT_EQ(w.oks, 2);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ToolWindowTest, TheSavedPlaceIsAppliedOnTheFirstShowing) {
    // {40,50,340,250} means 300x200 at 40,50, the same size OnInitDialog gives, so only the place
    // can differ.
    SaveWindowPosition(g_szIniPath, "TestDlgPosition", {40, 50, 340, 250});
    TestWindow w;
    ASSERT_TRUE(w.Create(nullptr));
    Show(&w);
    EXPECT_EQ(w.geometry(), QRect(40, 50, 300, 200));
    // Later showings keep where the user put it.
    w.setGeometry(70, 80, 300, 200);
    w.hide();
    // The old place is saved again while the window is hidden; the next showing must still keep
    // 70,80.
    SaveWindowPosition(g_szIniPath, "TestDlgPosition", {40, 50, 340, 250});
    Show(&w);
    EXPECT_EQ(w.geometry().topLeft(), QPoint(70, 80));
}

TEST_F(ToolWindowTest, OneUnsavedValueCentresTheWindow) {
    // A bottom of 10000 gives a height of 9950. The window is then centred on its screen's free
    // area; 2 pixels are allowed for halves that round.
    SaveWindowPosition(g_szIniPath, "TestDlgPosition", {40, 50, 340, 10000});
    TestWindow w;
    ASSERT_TRUE(w.Create(nullptr));
    Show(&w);
    const QPoint centre = w.screen()->availableGeometry().center();
    EXPECT_LE((w.geometry().center() - centre).manhattanLength(), 2);
}

TEST_F(ToolWindowTest, MovesAreSavedOnlyWhileTheWindowIsShown) {
    TestWindow w;
    ASSERT_TRUE(w.Create(nullptr));
    // Moving the window before it is ever shown writes nothing.
    w.setGeometry(10, 10, 300, 200);  // hidden, never shown: nothing written
    EXPECT_EQ(Saved(), QRect());
    Show(&w);
    w.setGeometry(120, 130, 300, 200);
    EXPECT_EQ(Saved(), QRect(120, 130, 300, 200));
    w.hide();
    // A move after hiding leaves the place saved by the last move while shown.
    w.setGeometry(5, 5, 300, 200);
    EXPECT_EQ(Saved(), QRect(120, 130, 300, 200));
}

TEST_F(ToolWindowTest, AWindowWithoutPrefixKeepsNoPlace) {
    TestWindow w(nullptr);
    ASSERT_TRUE(w.Create(nullptr));
    Show(&w);
    w.setGeometry(120, 130, 300, 200);
    // Without a prefix the save fails, and the configuration file is never even created.
    EXPECT_FALSE(w.SaveWindowPosition());
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(g_szIniPath)));
}

TEST_F(ToolWindowTest, ShowingAWindowAgainNeverMovesIt) {
    // The owner is on the screen, as the main window is, with the frame the
    // window system reports.
    QDialog owner;
    owner.setGeometry(200, 150, 640, 300);
    Show(&owner);
    // The check on the frame below means something only when the frame differs from the client
    // area.
    ASSERT_NE(owner.frameGeometry(), owner.geometry()) << "the platform reports frames";
    SaveWindowPosition(g_szIniPath, "SavedDlgPosition", {40, 50, 340, 250});
    struct Case {
        const char* name;
        const char* prefix;
    } cases[] = {
        {"a window that keeps no place", nullptr},
        {"a window with nothing saved", "UnsavedDlgPosition"},
        {"a window with a saved place", "SavedDlgPosition"},
    };
    for (const Case& c : cases) {
        TestWindow w(c.prefix);
        ASSERT_TRUE(w.Create(&owner));
        Show(&w);
        const QRect first = w.geometry();
        const QRect firstFrame = w.frameGeometry();
        // Only the saved case has a known first place; the others must simply stay where they
        // first appeared.
        if (c.prefix && std::string(c.prefix) == "SavedDlgPosition") {
            EXPECT_EQ(first, QRect(40, 50, 300, 200)) << c.name;
        }
        for (int again = 0; again < 3; ++again) {
            w.hide();
            // Whatever the window's first place was made from (its owner
            // among others) has moved meanwhile.
            owner.move(owner.pos() + QPoint(37, 23));
            Show(&w);
            // Compared as text so that a failure prints both rectangles.
            EXPECT_EQ(RectText(w.geometry()), RectText(first)) << c.name << ", showing " << again + 2;
            EXPECT_EQ(RectText(w.frameGeometry()), RectText(firstFrame)) << c.name << ", showing " << again + 2;
        }
        if (c.prefix) {
            // A window with a prefix has its first place written when it is first shown.
            EXPECT_EQ(Saved(c.prefix), first) << c.name;
        }
        testsupport::SaveScreenshot(&w, "tool-window-shown-again");
    }
}

TEST_F(ToolWindowTest, OnlyTheBottomEdgeSizesAHeightWindow) {
    TestWindow w;
    ASSERT_TRUE(w.Create(nullptr));
    // Width fixed at 300, height no less than 120; the 280 is not reached by any resize here.
    w.SetSizeRule(SizeRule::Height, QSize(280, 120));
    Show(&w);
    w.setGeometry(100, 100, 300, 200);
    const QRect logStart = w.log->geometry();
    const QPoint buttonStart = w.button->pos();

    // A wider size is refused outright.
    w.resize(400, 200);  // the right edge: nothing
    EXPECT_EQ(w.size(), QSize(300, 200));
    w.resize(300, 260);  // the bottom edge: the log grows, the rest moves down
    EXPECT_EQ(w.size(), QSize(300, 260));
    EXPECT_EQ(w.log->geometry(), logStart.adjusted(0, 0, 0, 60));
    EXPECT_EQ(w.button->pos(), buttonStart + QPoint(0, 60));
    w.resize(300, 50);  // not below the minimum
    // 50 is raised to the minimum of 120.
    EXPECT_EQ(w.height(), 120);
    // The top edge: the window starts where it was dragged, at its initial
    // size.
    w.setGeometry(100, 100, 300, 260);
    // The top moves from 100 to 70 while the bottom stays at 360, which counts as a top-edge drag:
    // the height goes back to 200, not 290.
    w.setGeometry(100, 70, 300, 290);
    EXPECT_EQ(w.geometry(), QRect(100, 70, 300, 200));
}

}  // namespace
