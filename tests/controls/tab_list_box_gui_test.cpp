// The tab-stop list box on screen: columns start at their tab stops, a
// press selects, a double click names its row.
#include "controls/tab_list_box.h"
#include "platform/dc.h"
#include "support/test_output.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kText = 0x8CA48C, kBack = 0x253833;

// Converts a grabbed pixel into the same form as kText and kBack, so any pixel not equal to kBack
// counts as ink.
uint32_t Px(const QImage& image, int x, int y) { return platform::FromQColor(QColor(image.pixel(x, y))); }

TEST(TabListBox, ColumnsStartAtTheirTabStops) {
    CTabListBox list;
    list.resize(400, 120);
    list.SetColours(kText, kBack, kBack, kText);
    list.SetTabStops({40, 120});
    list.AddRow("A\tBBBB\tC");
    list.AddRow("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\tD", "KEY");
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QImage image = list.viewport()->grab().toImage();
    SaveTestPicture(image, QStringLiteral("tab_list_box"));

    const QFontMetrics metrics(list.font());
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Tab stops are in quarters of an average character width. letters / 26 is twice that average,
    // and adding 1 before halving rounds it. With a 364-pixel alphabet, average = (14 + 1) / 2 =
    // 7, so the stops fall at 70 and 210 pixels.
    const int average = (letters / 26 + 1) / 2;
    const int stop1 = 40 * average / 4, stop2 = 120 * average / 4;
    // The first text pixel of row 0 at or after x, scanning its height.
    auto firstInk = [&](int from) {
        const QRect r = list.RowRect(0);
        // Scans column by column from `from` over row 0's full height and returns the first column
        // with ink, or -1 if there is none.
        for (int x = from; x < image.width(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (Px(image, x, y) != kBack)
                    return x;
        return -1;
    };
    // Two average widths past the first ink clears the single A, so the next ink is the second
    // column's text.
    const int afterA = firstInk(0) + average * 2;
    const int b = firstInk(afterA);
    // A glyph can start a few pixels after its origin, hence the 3-pixel allowance past each stop.
    EXPECT_GE(b, stop1);
    EXPECT_LE(b, stop1 + 3);
    const int c = firstInk(b + QFontMetrics(list.font()).horizontalAdvance(QStringLiteral("BBBB")) + 1);
    EXPECT_GE(c, stop2);
    EXPECT_LE(c, stop2 + 3);
}

TEST(TabListBox, APressSelectsAndADoubleClickNamesItsRow) {
    CTabListBox list;
    list.resize(300, 100);
    list.AddRow("AFR1\tone");
    list.AddRow("AFR12\ttwo");
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy doubled(&list, &CTabListBox::rowDoubleClicked);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.RowRect(1).center());
    EXPECT_EQ(list.GetCurSel(), 1);
    // This row was added without a key, so its key is its text before the first tab.
    EXPECT_EQ(list.SelectedKey(), "AFR12");
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.RowRect(0).center());
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toInt(), 0);
    EXPECT_EQ(list.GetCurSel(), 0);
    // Below the rows: nothing.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, list.RowRect(1).bottom() + 20));
    // A double click below the last row emits no signal.
    EXPECT_EQ(doubled.count(), 1);
    list.ResetContent();
    // Clearing the rows also clears the selection to -1.
    EXPECT_EQ(list.GetCurSel(), -1);
}

}  // namespace
