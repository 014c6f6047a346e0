// The controls palette on screen: its eight shaded buttons and what they
// ask for, the Setup menu, "Remote Control", Escape, the blinking "Msg",
// its place (saved and on the desktop: there and above the other windows;
// off the desktop or not saved: centred) and a drag by a free spot.
#include "dialogs/controls_dlg.h"

#include "common/settings.h"
#include "common/window_positions.h"
#include "controls/button_logic.h"
#include "controls/menu_templates.h"
#include "controls/shade_button_st.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/screenshot_support.h"

namespace {

// Records each request the palette makes of its host, in order, so clicks can be checked without
// real windows.
class RecordingHost : public PaletteHost {
public:
    void ToggleWindow(ToolWindow window) override { toggled.push_back(window); }
    void ToggleDescentView(int number) override { descentViews.push_back(number); }
    void ToggleCompactMode() override { ++compact; }
    void CancelMainWindow() override { ++cancels; }
    std::vector<ToolWindow> toggled;
    std::vector<int> descentViews;
    int compact = 0;
    int cancels = 0;
};

class ControlsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", (dir_.path() + "/Quillantero.ini").toLocal8Bit().data());
        dlg_ = std::make_unique<CControlsDlg>(host_);
        ASSERT_TRUE(dlg_->Create(nullptr));
    }
    void TearDown() override {
        dlg_.reset();
        g_szIniPath[0] = 0;
    }
    // The palette is activated as well as shown, because the blink test depends on which widget
    // holds focus.
    void Show() {
        dlg_->show();
        dlg_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
    }
    // virtualGeometry spans every screen, so "off the desktop" means outside all of them.
    static QRect Desktop() { return QGuiApplication::primaryScreen()->virtualGeometry(); }
    QRect Centred() const {
        QRect centred(QPoint(0, 0), dlg_->size());
        centred.moveCenter(dlg_->screen()->availableGeometry().center());
        return centred;
    }

    QTemporaryDir dir_;
    RecordingHost host_;
    std::unique_ptr<CControlsDlg> dlg_;
};

// Each palette entry must have its button with the entry's text, shade 8 and hover text colour
// 0xDC8000.
TEST_F(ControlsDlgTest, ShadedButtonsAskForTheirWindows) {
    Show();
    for (const PaletteButton& entry : ControlsPalette::Buttons()) {
        CShadeButtonST* button = dlg_->Button(entry.id);
        ASSERT_NE(button, nullptr) << entry.text;
        EXPECT_EQ(button->text(), QString::fromLatin1(entry.text));
        EXPECT_EQ(button->Shade(), 8) << entry.text;
        EXPECT_EQ(button->Colour(kColourHoverText), 0xDC8000u) << entry.text;
    }
    for (int id : {ControlsPalette::kIdMsg, ControlsPalette::kIdClock, ControlsPalette::kIdRadar2})
        QTest::mouseClick(dlg_->Button(id), Qt::LeftButton);
    // Msg, Clock and Radar2 ask for the Transmission, Clock and SecondView windows, in click
    // order.
    EXPECT_EQ(host_.toggled, (std::vector<ToolWindow>{ToolWindow::Transmission, ToolWindow::Clock,
                                                      ToolWindow::SecondView}));
    EXPECT_TRUE(dlg_->windowFlags().testFlag(Qt::FramelessWindowHint)) << "no caption";
    testsupport::SaveScreenshot(dlg_.get(), "controls-palette");
}

TEST_F(ControlsDlgTest, TheSetupMenuSendsItsCommandsToThePalette) {
    Show();
    CShadeButtonST* setup = dlg_->Button(ControlsPalette::kIdSetup);
    ASSERT_NE(setup->Menu(), nullptr);
    // The click opens a popup menu. The zero-delay timer runs once it is up and presses the
    // accelerator key. The ten-second timer closes any popup still open, so a missed key cannot
    // leave the test waiting.
    auto choose = [&](Qt::Key key) {
        QTimer::singleShot(0, setup, [key] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                QTest::keyClick(popup, key);
        });
        QTimer::singleShot(10000, setup, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        QTest::mouseClick(setup, Qt::LeftButton);
    };
    // N chooses network setup. 2 then chooses descent view 2, which goes to ToggleDescentView
    // rather than ToggleWindow.
    choose(Qt::Key_N);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host_.toggled.empty(); }, 5000));
    EXPECT_EQ(host_.toggled, std::vector<ToolWindow>{ToolWindow::NetworkSetup});
    choose(Qt::Key_2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host_.descentViews.empty(); }, 5000));
    EXPECT_EQ(host_.descentViews, std::vector<int>{2});
    EXPECT_EQ(host_.toggled.size(), 1u) << "the Setup button itself shows no window";
}

TEST_F(ControlsDlgTest, RemoteControlTogglesTheCompactStripAndEscapeIsTheMainWindows) {
    Show();
    QLabel* remote = dlg_->RemoteControlLabel();
    EXPECT_EQ(remote->text(), QStringLiteral("Remote Control"));
    // A click on the label toggles the compact strip once. SetPositionText then replaces the
    // label's text with the position.
    QTest::mouseClick(remote, Qt::LeftButton);
    EXPECT_EQ(host_.compact, 1);
    dlg_->SetPositionText("QQTA_APP");
    EXPECT_EQ(remote->text(), QStringLiteral("QQTA_APP"));

    // Escape is passed to the host's CancelMainWindow and leaves the palette visible.
    QTest::keyClick(dlg_.get(), Qt::Key_Escape);
    EXPECT_EQ(host_.cancels, 1);
    EXPECT_TRUE(dlg_->isVisible()) << "Escape leaves the palette where it is";
}

// Pure white pixels inside a button's border: its caption in the blink's
// white phase.
int WhiteCaptionPixels(QWidget* button) {
    // The grab is converted to RGB32 and the alpha byte is masked off. Only fully white pixels
    // count, with a 3-pixel border skipped on each side.
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int white = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            white += (image.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
    return white;
}

TEST_F(ControlsDlgTest, MsgBlinksWhiteAndBlackAlsoWhileItHoldsTheFocus) {
    Show();
    CShadeButtonST* msg = dlg_->Button(ControlsPalette::kIdMsg);
    // A click on "Msg" (showing or hiding the messaging window) leaves it
    // with the focus of the palette, which a window manager makes the active
    // window again when the messaging window hides.
    for (const bool focused : {false, true}) {
        if (focused) {
            QTest::mouseClick(msg, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return msg->hasFocus(); }, 5000));
            // The Leave event clears the hover state from the click, so hover colouring cannot
            // pass for the blink.
            QEvent leave(QEvent::Leave);  // the pointer has left it
            QApplication::sendEvent(msg, &leave);
        }
        ASSERT_EQ(msg->hasFocus(), focused);
        // Phase 1 must draw more than 10 white caption pixels. Phase 0 must draw none.
        dlg_->BlinkMsgIndicator(1);
        EXPECT_GT(WhiteCaptionPixels(msg), 10) << (focused ? "focused" : "not focused") << ": white phase";
        testsupport::SaveScreenshot(dlg_.get(), focused ? "controls-palette-blink-focused" : "controls-palette-blink");
        dlg_->BlinkMsgIndicator(0);
        EXPECT_EQ(WhiteCaptionPixels(msg), 0) << (focused ? "focused" : "not focused") << ": black phase";
    }
    EXPECT_EQ(WhiteCaptionPixels(dlg_->Button(ControlsPalette::kIdPilots)), 0) << "only Msg blinks";
}

TEST_F(ControlsDlgTest, ASavedPlaceOnTheDesktopPutsThePaletteThereAboveTheOthers) {
    const QSize size = dlg_->size();
    // The saved rectangle is 999 wide and tall. Only its top-left is used, and the palette keeps
    // its own size.
    ASSERT_TRUE(SaveWindowPosition(g_szIniPath, kRemoteCtrlPrefix, {30, 40, 30 + 999, 40 + 999}));
    Show();
    EXPECT_EQ(dlg_->pos(), QPoint(30, 40));
    EXPECT_EQ(dlg_->size(), size) << "moved, not resized";
    EXPECT_TRUE(dlg_->IsTopmost());
}

TEST_F(ControlsDlgTest, ASavedPlaceOffTheDesktopCentresThePalette) {
    const QRect desktop = Desktop();
    // The left edge lies one pixel past the desktop's right, so the place is refused: the palette
    // is centred and not kept above the others.
    ASSERT_TRUE(SaveWindowPosition(g_szIniPath, kRemoteCtrlPrefix,
                                   {desktop.right() + 1, 40, desktop.right() + 400, 90}));
    Show();
    EXPECT_EQ(dlg_->geometry(), Centred());
    EXPECT_FALSE(dlg_->IsTopmost());
}

TEST_F(ControlsDlgTest, WithoutASavedPlaceItIsCentredAndAMoveIsSaved) {
    Show();
    EXPECT_EQ(dlg_->geometry(), Centred());
    // A move saves the place as a rectangle whose width and height are the palette's size.
    dlg_->move(50, 60);
    WindowRect saved;
    ASSERT_TRUE(LoadWindowPosition(g_szIniPath, kRemoteCtrlPrefix, &saved));
    EXPECT_EQ(QRect(saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top),
              QRect(QPoint(50, 60), dlg_->size()));
}

TEST_F(ControlsDlgTest, ADragOnAFreeSpotMovesThePalette) {
    Show();
    const QPoint start = dlg_->pos();
    // Below "Remote Control", above the buttons: the palette itself.
    const QPoint spot(300, 20);
    // childAt returning null shows no control lies under the point, so the press lands on the
    // palette itself.
    ASSERT_EQ(dlg_->childAt(spot), nullptr);
    QTest::mousePress(dlg_.get(), Qt::LeftButton, Qt::NoModifier, spot);
    QTest::mouseMove(dlg_.get(), spot + QPoint(25, 15));
    QTest::mouseRelease(dlg_.get(), Qt::LeftButton, Qt::NoModifier, spot + QPoint(25, 15));
    // The palette moves by exactly the drag's offset, (25, 15).
    EXPECT_EQ(dlg_->pos(), start + QPoint(25, 15));
}

}  // namespace
