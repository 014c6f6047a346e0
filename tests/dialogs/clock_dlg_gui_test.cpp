// The clock window: UTC time and date whatever the time zone, ticking only
// while shown with its face drawn anew at each showing, centred without a
// saved place and above the others at a saved one, dragged by the clock.
#include "dialogs/clock_dlg.h"

#include "common/settings.h"
#include "common/window_positions.h"
#include "controls/x_analog_clock.h"

#include <QDateTime>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "support/environment_support.h"
#include "support/screenshot_support.h"

namespace {

// g_szIniPath points into a fresh temporary directory, so saved window places start empty for each
// test. The dialog is created but not shown.
class ClockDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", (dir_.path() + "/Quillantero.ini").toLocal8Bit().data());
        dlg_ = std::make_unique<CClockDlg>();
        ASSERT_TRUE(dlg_->Create(nullptr));
    }
    void TearDown() override {
        dlg_.reset();
        // The path is cleared only after the dialog is gone, since the dialog may save its place
        // while being destroyed.
        g_szIniPath[0] = 0;
    }
    // Waits for exposure because ticking and placement are tied to showing.
    void Show() {
        dlg_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
    }

    QTemporaryDir dir_;
    std::unique_ptr<CClockDlg> dlg_;
};

TEST_F(ClockDlgTest, ItShowsUtcTimeAndDateInAnyTimeZone) {
    // Five hours and forty-five minutes east of UTC: a clock on local time
    // would be off by hours and minutes.
    testsupport::ScopedTimeZone zone("XST-5:45");
    Show();
    // Reading UTC just before and just after the clock lets the check pass even when a minute
    // turns over in between.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const ClockTime shown = dlg_->Clock()->CurrentTime();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    auto matches = [&](const QDateTime& utc) {
        return shown.hour == utc.time().hour() && shown.minute == utc.time().minute() && shown.day == utc.date().day();
    };
    EXPECT_TRUE(matches(before) || matches(after))
        << shown.hour << ":" << shown.minute << " day " << shown.day << " against UTC "
        << before.toString(Qt::ISODate).toStdString();
    testsupport::SaveScreenshot(dlg_.get(), "clock-window");
}

// The clock is 100 × 100 and stopped until shown. Hiding stops it, and the next showing starts
// with no cached face.
TEST_F(ClockDlgTest, ItTicksWhileShownAndDrawsTheFaceAnewAtEachShowing) {
    CXAnalogClock* clock = dlg_->Clock();
    EXPECT_EQ(clock->size(), QSize(100, 100)) << "the face's size";
    EXPECT_EQ(dlg_->size(), QSize(100, 100));
    EXPECT_TRUE(clock->IsStopped());
    Show();
    EXPECT_FALSE(clock->IsStopped());
    // The cached face appears only after the clock has drawn, so the test waits up to five seconds
    // for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->Renderer().HasCachedFace(); }, 5000));
    dlg_->hide();
    EXPECT_TRUE(clock->IsStopped());
    Show();
    EXPECT_FALSE(clock->Renderer().HasCachedFace()) << "the face is drawn anew";
    EXPECT_FALSE(clock->IsStopped());
}

TEST_F(ClockDlgTest, WithoutASavedPlaceItOpensCentred) {
    Show();
    // Centred means centred in the available geometry of the dialog's screen. Without a saved
    // place, it is not kept above the others.
    QRect centred(QPoint(0, 0), dlg_->size());
    centred.moveCenter(dlg_->screen()->availableGeometry().center());
    EXPECT_EQ(dlg_->geometry(), centred);
    EXPECT_FALSE(dlg_->IsTopmost());
}

TEST_F(ClockDlgTest, AtASavedPlaceItStaysAboveTheOthersAndADragOnTheClockMovesIt) {
    // Only the saved rectangle's top-left sets the place; the size stays 100 × 100.
    ASSERT_TRUE(SaveWindowPosition(g_szIniPath, kClockPrefix, {200, 150, 300, 250}));
    Show();
    EXPECT_EQ(dlg_->pos(), QPoint(200, 150));
    EXPECT_TRUE(dlg_->IsTopmost());

    QWidget* clock = dlg_->Clock();
    // A drag from (50, 50) to (80, 70) on the clock moves the window by (30, 20), to (230, 170).
    // The new place is written back to the ini.
    QTest::mousePress(clock, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseMove(clock, QPoint(80, 70));
    QTest::mouseRelease(clock, Qt::LeftButton, Qt::NoModifier, QPoint(80, 70));
    EXPECT_EQ(dlg_->pos(), QPoint(230, 170));
    WindowRect saved;
    ASSERT_TRUE(LoadWindowPosition(g_szIniPath, kClockPrefix, &saved));
    EXPECT_EQ(QPoint(saved.left, saved.top), QPoint(230, 170)) << "the move is saved";
}

}  // namespace
