// The LED-matrix strip as a widget: its size, its edge, repaints, the
// scroll timer, and clicks kept or left to its window.
#include "controls/bitmap_resources.h"
#include "controls/matrix_static.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"
#include "support/test_output.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads a pixel as one packed colour so it can be compared with constants such as 0x42B5A5.
uint32_t Px(const QImage& image, int x, int y) { return platform::FromQColor(QColor(image.pixel(x, y))); }

// A window that counts the presses that reach it.
class Window : public QWidget {
public:
    int presses = 0;

protected:
    // Counts every press that reaches the window, whether or not it started on the strip.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Counts the strip's paints.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        // Returns false so that the strip still paints; the filter only counts.
        return false;
    }
};

class MatrixStaticTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<Window>();
        window->resize(360, 60);
        strip = new CMatrixStatic(window.get());
        strip->move(10, 10);
        // As the messaging window sets its METAR line up.
        strip->SetBitmap(kBitmapMatrixGlyphs, 10, 14, 1, 1);
        strip->SetDisplaySize(29, 1);
        strip->SetPadding(true, ' ');
        strip->SetColours(0x42B5A5, 0x20574F, 0);
        strip->SizeToFit();
        strip->SetText("LFPG 051230Z 24012KT 9999 FEW030 12/05 Q1015");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::unique_ptr<Window> window;
    CMatrixStatic* strip = nullptr;
};

TEST_F(MatrixStaticTest, SizedToItsCharactersInASunkenEdge) {
    // 29 characters by 11 is 319, and 15 high; the sunken edge adds 2 pixels on each side, giving
    // 323 by 19.
    EXPECT_EQ(strip->size(), QSize(11 * 29 + 4, 15 + 4));
    const QImage image = strip->grab().toImage();
    SaveTestPicture(window->grab().toImage(), QStringLiteral("matrix_static"));
    // A shadow at the top left and a highlight at the bottom right make the edge look sunken.
    EXPECT_EQ(Px(image, 0, 0), GetSysColour(syscolour::kBtnShadow));
    EXPECT_EQ(Px(image, image.width() - 1, image.height() - 1), GetSysColour(syscolour::kBtnHighlight));
    // 'L' lights its first column from the top.
    EXPECT_EQ(Px(image, 2, 2), 0x42B5A5u);
    EXPECT_EQ(Px(image, 2 + 2, 2), 0x20574Fu);
    // Content starts at (2, 2) inside the edge; x = 12 is the first cell's gap column, drawn in
    // the background colour 0.
    EXPECT_EQ(Px(image, 2 + 10, 2), 0u);
}

TEST_F(MatrixStaticTest, TheSameTextTwiceRepaintsOnce) {
    PaintCounter counter;
    strip->installEventFilter(&counter);
    // Flushes the paints left over from showing the window before the count is reset.
    QCoreApplication::processEvents();
    counter.paints = 0;
    strip->SetText("EGLL 051220Z");
    strip->SetText("EGLL 051220Z");
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    // A third identical text schedules no paint at all.
    strip->SetText("EGLL 051220Z");
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    strip->removeEventFilter(&counter);
}

TEST_F(MatrixStaticTest, TheTimerScrollsUntilStopped) {
    const std::string before = strip->Text();
    strip->StartScrolling(10);
    EXPECT_TRUE(strip->IsScrolling());
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->Text() != before; }, 5000));
    strip->StopScrolling();
    EXPECT_FALSE(strip->IsScrolling());
    const std::string stopped = strip->Text();
    // Called directly, OnTimer still shifts the text after StopScrolling; stopping only ends the
    // timer.
    strip->OnTimer();
    EXPECT_NE(strip->Text(), stopped);
}

TEST_F(MatrixStaticTest, ClicksGoToTheWindowUnlessItNotifies) {
    int clicks = 0;
    QObject::connect(strip, &CMatrixStatic::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    EXPECT_EQ(clicks, 0);
    // A plain strip leaves the press to its window and emits nothing.
    EXPECT_EQ(window->presses, 1) << "a plain strip leaves the press to its window (a drag)";
    strip->SetNotify(true);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    EXPECT_EQ(clicks, 1);
    // With SetNotify(true), the strip emits clicked and keeps the press, so the window's count
    // stays at 1.
    EXPECT_EQ(window->presses, 1);
}

}  // namespace
