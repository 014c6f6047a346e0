// The analog clock as a widget: hands at given times, the date box, the
// face kept for a minute, the tick, and the window's background through
// the transparent colour.
#include "controls/bitmap_resources.h"
#include "controls/x_analog_clock.h"
#include "platform/dc.h"
#include "support/test_output.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The stylesheet set in SetUp paints the window #c0c0c0, so a clock pixel equal to this value is
// the window showing through, not something the clock drew.
constexpr uint32_t kWindowBack = 0xC0C0C0;
constexpr uint32_t kSecondHand = 0x3C14DC;

// Reads one grabbed pixel and converts it to the platform's packed colour value, so it can be
// compared with the constants above and with plain numbers such as 0 for black.
uint32_t Px(const QImage& image, QPoint at) { return platform::FromQColor(QColor(image.pixel(at))); }

// Seconds since 1970 of a UTC time in March 2024.
int64_t At(int day, int hour, int minute, int second) {
    // Built as a UTC date-time, so the seconds returned do not depend on the machine's time zone.
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch();
}

class AnalogClockTest : public ::testing::Test {
protected:
    // The clock is told not to follow the system clock, so it shows only the times the tests pass
    // to SetTime.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setStyleSheet(QStringLiteral("background: #c0c0c0"));
        window->resize(120, 120);
        clock = new CXAnalogClock(window.get());
        clock->move(10, 10);
        clock->SetUseUtc(false);
        clock->SetFollowSystemClock(false);
    }
    // The bitmaps must be set before the resize, because GetWindowSize is empty without them, as
    // the first test checks. Waiting until the window is exposed makes later grabs show painted
    // pixels.
    void ShowAt(int64_t time) {
        clock->SetBitmaps(kBitmapClockFace, kBitmapClockDateBox);
        clock->resize(clock->GetWindowSize());
        clock->SetTime(time);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The clock's pixels as shown in the window.
    QImage Shown() const { return window->grab(QRect(clock->pos(), clock->size())).toImage(); }
    // The first column of the date's text (written from x 71), or -1.
    static int FirstInkColumn(const QImage& image) {
        // The scan starts two columns before 71, so ink left of where the text should begin is
        // found and fails the at-least-71 checks. A low byte below 0x60 counts as dark ink.
        for (int x = 69; x < 85; ++x)
            for (int y = 44; y < 56; ++y)
                if ((Px(image, QPoint(x, y)) & 0xFF) < 0x60)
                    return x;
        return -1;
    }

    std::unique_ptr<QWidget> window;
    CXAnalogClock* clock = nullptr;
};

TEST_F(AnalogClockTest, WithoutBitmapsNothingIsDrawn) {
    // Sized by hand because GetWindowSize stays empty while no bitmaps are set.
    clock->resize(100, 100);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(clock->GetWindowSize().isEmpty());
    const QImage image = Shown();
    for (const QPoint at : {QPoint(50, 50), QPoint(50, 11), QPoint(5, 5)})
        EXPECT_EQ(Px(image, at), kWindowBack);
}

TEST_F(AnalogClockTest, HandsAtTwelveAndAtAQuarterPastThree) {
    ShowAt(At(5, 12, 0, 30));
    EXPECT_EQ(clock->GetWindowSize(), QSize(100, 100));
    QImage image = Shown();
    // With the dial's centre at (50, 50), as in the DialPoint calls below, the minute tip is 39
    // pixels above it and the hour tip 28.
    EXPECT_EQ(Px(image, {50, 11}), 0u) << "minute tip straight up";
    EXPECT_EQ(Px(image, {50, 22}), 0u) << "hour tip straight up";
    EXPECT_EQ(Px(image, {49, 85}), kSecondHand) << "second hand at 30 s";
    EXPECT_EQ(Px(image, {50, 85}), kSecondHand) << "and its second line a pixel to the right";
    EXPECT_EQ(Px(image, {0, 0}), kWindowBack) << "the window shows through the corners";

    clock->SetTime(At(5, 3, 15, 30));
    image = Shown();
    SaveTestPicture(window->grab().toImage(), QStringLiteral("x_analog_clock"));
    // At 3:15 the minute hand points right, so its tip is at x 50 + 39 = 89. The hour hand has
    // moved a quarter of the way from three to four, so its tip sits two pixels below the
    // horizontal.
    EXPECT_EQ(Px(image, {89, 50}), 0u) << "minute tip at three o'clock";
    EXPECT_EQ(Px(image, {55, 48}), 0u) << "its base shifted up";
    EXPECT_EQ(Px(image, {77, 52}), 0u) << "hour tip past three";
    EXPECT_NE(Px(image, {50, 11}), 0u) << "twelve o'clock is clear";
}

TEST_F(AnalogClockTest, TheFaceIsKeptForAMinuteButNotAcrossAnHour) {
    // On a 60-step dial 7:15 falls at 7×5 + 15/12 ≈ 36 and 8:15 at 41. The length 28 matches the
    // hour hand measured at twelve (50 − 22).
    const QPoint sevenFifteen = DialPoint({50, 50}, 36, 28), eightFifteen = DialPoint({50, 50}, 41, 28);
    ShowAt(At(5, 7, 15, 0));
    EXPECT_EQ(Px(Shown(), sevenFifteen), 0u);
    EXPECT_TRUE(clock->Renderer().HasCachedFace());
    // The same minute an hour later: the hour hand moves.
    clock->SetTime(At(5, 8, 15, 0));
    const QImage image = Shown();
    // Minute and second are unchanged, so this check fails if the face is reused while only the
    // hour differs.
    EXPECT_NE(Px(image, sevenFifteen), 0u) << "no hour hand left at seven";
    EXPECT_EQ(Px(image, eightFifteen), 0u) << "the hour tip past eight";
}

TEST_F(AnalogClockTest, TheDateBoxShowsTheDayRightAligned) {
    ShowAt(At(5, 9, 0, 0));
    const QImage single = Shown();
    clock->SetTime(At(15, 9, 0, 0));
    const QImage twoDigits = Shown();
    // Day 5 is written " 5": its digit starts after a blank.
    const int blank = QFontMetrics(clock->Renderer().DateFont()).horizontalAdvance(QLatin1Char(' '));
    // Day 5 is padded with a blank, so its digit starts at least one blank's width after 71. Day
    // 15 starts within that width.
    EXPECT_GE(FirstInkColumn(single), 71 + blank);
    EXPECT_GE(FirstInkColumn(twoDigits), 71);
    EXPECT_LT(FirstInkColumn(twoDigits), 71 + blank);
    // The box's frame is there in both.
    EXPECT_EQ(Px(single, {67, 43}), 0x808080u);
    // With the date hidden, the frame's grey pixel is no longer drawn.
    clock->SetShowDate(false);
    EXPECT_NE(Px(Shown(), {67, 43}), 0x808080u);
}

TEST_F(AnalogClockTest, ATickAdvancesItsOwnTimeBySecond) {
    ShowAt(At(5, 12, 0, 59));
    // One tick moves 12:00:59 to 12:01:00: the second wraps to 0 and the minute carries. The clock
    // still reports itself stopped afterwards, so OnTimer advances the time whether or not Start
    // was called.
    clock->OnTimer();
    EXPECT_EQ(clock->Time(), At(5, 12, 1, 0));
    const ClockTime shown = clock->CurrentTime();
    EXPECT_EQ(shown.minute, 1);
    EXPECT_EQ(shown.second, 0);
    EXPECT_TRUE(clock->IsStopped());
    clock->Start();
    EXPECT_FALSE(clock->IsStopped());
    clock->Stop();
    EXPECT_TRUE(clock->IsStopped());
}

}  // namespace
