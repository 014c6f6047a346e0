// The multi-line list as a widget: what it paints for a pilots-like list
// (the selected logical row, the wrapped column, the grid), activation by
// double click and Enter, and the right click.
#include "controls/multi_line_list_ctrl.h"
#include "platform/dc.h"
#include "support/list_support.h"
#include "support/test_output.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

uint32_t Px(const QImage& image, QPoint at) { return platform::FromQColor(QColor(image.pixel(at))); }

// The pilots list's colours.
constexpr uint32_t kGrid = 0x4040A4, kOdd = 0x252E33, kEven = 0x253833, kSelBack = 0x723C27, kText = 0x48A848,
                   kSelText = 0x80C880;

class MultiLineListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = std::make_unique<CMultiLineListCtrl>();
        list->resize(720, 260);
        const char* titles[] = {"Callsign", "FL/Alt. & Squawk", "Airports & ETE", "Route & Remarks", "Others"};
        const int widths[] = {70, 105, 95, 250, 200};
        for (int c = 0; c < 5; ++c)
            list->InsertColumn(c, QString::fromLatin1(titles[c]), widths[c]);
        list->SetColours(kGrid, kOdd, kEven, kSelBack, kText, kSelText);
        list->SetBkColor(kOdd);
        QFont bold = platform::MakeCellFont("MS Sans Serif", 14, platform::kFontWeightBold);
        list->SetFonts(platform::MakeCellFont("MS Sans Serif", 13), bold);
        AddPilot("AFR1", "DCT LFPG DCT PIS UM730 REVMO UN741 ORTAC DCT\r\n\r\nrmk/first flight of the day");
        AddPilot("AFR12", "DCT\r\n\r\nrmk/none");
        AddPilot("BAW33", "N0450F350 DCT\r\n\r\n ");
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    void AddPilot(const char* callsign, const char* route) {
        char cell[256];
        std::snprintf(cell, sizeof cell, "%s\r\n%s\r\n%s", callsign, "1234567", "B738");
        const int row = list->InsertRow(list->GetItemCount(), cell);
        const char* cells[] = {"FL350  450 Kts\r\n35000 ft  448 Kts\r\nIFR SQ 2000+",
                               "LFPG \xBB EGLL\r\nETE : 00:30\r\nLFPO - ", route,
                               "[C] Jean Dupont\r\nSW 2.2.9 + FS9\r\nBoeing 737"};
        for (int c = 1; c < 5; ++c) {
            list->SetItemText(row, c, cells[c - 1]);
            list->UpdateRowLineCount(row, cells[c - 1], false);
        }
    }

    // The centre of row `row`, column `column`, in the viewport.
    QPoint Cell(int row, int column, int dx = 0) const {
        const QRect r = list->RowRect(row);
        return QPoint(r.left() + list->Header()->sectionPosition(column) + 3 + dx, r.top() + r.height() / 2);
    }
    QImage Grab() const { return list->viewport()->grab().toImage(); }
    void DoubleClick(int row) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, Cell(row, 0, 20));
    }

    std::unique_ptr<CMultiLineListCtrl> list;
};

TEST_F(MultiLineListTest, TheSelectedLogicalRowIsHighlightedWhole) {
    list->ExpandRow(0);  // AFR1 0..2, AFR12 3, BAW33 4
    list->ExpandRow(4);  // BAW33 4..6
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, Cell(5, 2, 40));
    ASSERT_EQ(list->SelectedRow(), 5);
    const QImage image = Grab();
    SaveTestPicture(list->grab().toImage(), QStringLiteral("multi_line_list"));
    // Rows 4..6 (the selection's logical row) are in the selection colour;
    // the others keep their alternate colours (sampled left of the text).
    const uint32_t expected[] = {kEven, kOdd, kEven, kOdd, kSelBack, kSelBack, kSelBack};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(Px(image, Cell(r, 1, -2)), expected[r]) << "row " << r;
    EXPECT_EQ(Px(image, QPoint(10, list->RowRect(7).top() + 5)), kOdd) << "the list's background below";
}

TEST_F(MultiLineListTest, TheRouteWrapsAcrossTheHeadAndItsFirstContinuationRow) {
    list->ExpandRow(0);
    const QImage image = Grab();
    const QRect head = list->RowRect(0);
    const int left = head.left() + list->Header()->sectionPosition(3);
    const int width = list->Header()->sectionSize(3);
    // Text on both rows of the route's cell (anything but the background of
    // the wrapped cell, which is the first continuation row's colour).
    auto hasText = [&](int row) {
        const QRect r = list->RowRect(row);
        for (int y = r.top(); y < r.bottom(); ++y)
            for (int x = left + 6; x < left + width; ++x)
                if (Px(image, QPoint(x, y)) != kOdd)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasText(0));
    EXPECT_TRUE(hasText(1)) << "the long route wraps into the first continuation row";
    // The wrapped cell is filled with its own row's colour over both rows.
    EXPECT_EQ(Px(image, QPoint(left + 2, head.top() + 2)), kOdd);
    // The grid: a dotted line below the logical row, none inside it.
    const int bottom = list->RowRect(2).bottom();
    bool dotted = false;
    for (int x = 0; x < 20; ++x)
        dotted = dotted || Px(image, QPoint(x, bottom)) == kGrid;
    EXPECT_TRUE(dotted);
    for (int x = 0; x < 20; ++x)
        EXPECT_NE(Px(image, QPoint(x, list->RowRect(0).bottom())), kGrid);
}

// Every text ends at least two pixels before the next column's grid line,
// in the selected logical row's bold font as in the others' normal one;
// texts too long are cut with an ellipsis that keeps that room too.
TEST_F(MultiLineListTest, TextsKeepClearOfTheNextColumnInEitherFont) {
    list->SetItemText(0, 1, "FL350  450 Kts\r\n4607 ft  210 Kts\r\nIFR SQ 2000+");
    list->ExpandRow(0);  // AFR1 0..2, AFR12 3, BAW33 4
    list->SelectRow(1);  // AFR1's rows in bold
    const QImage image = Grab();
    SaveTestPicture(list->grab().toImage(), QStringLiteral("multi_line_list_fit"));
    const uint32_t backs[] = {kSelBack, kSelBack, kSelBack, kOdd, kEven};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(testsupport::InkAtColumnEnd(image, *list, row, column, backs[row]), "");
    // The cut text still reaches near the end of its column.
    const QRect second = list->RowRect(1);
    const int end = second.left() + list->Header()->sectionPosition(2) - 1;
    bool ink = false;
    for (int x = end - 20; x < end - 1; ++x)
        for (int y = second.top(); y < second.bottom(); ++y)
            ink = ink || Px(image, QPoint(x, y)) != kSelBack;
    EXPECT_TRUE(ink);
}

TEST_F(MultiLineListTest, ActivationByDoubleClickAndEnter) {
    list->setFocus();
    list->SelectRow(1);
    QTest::keyClick(list.get(), Qt::Key_Return);
    EXPECT_EQ(list->GetItemCount(), 5) << "AFR12 expanded";
    QTest::keyClick(list.get(), Qt::Key_Return);
    EXPECT_EQ(list->GetItemCount(), 5) << "a further Enter waits for a double click";
    DoubleClick(1);
    EXPECT_EQ(list->GetItemCount(), 3) << "collapsed";
    DoubleClick(1);
    EXPECT_EQ(list->GetItemCount(), 5) << "every double click toggles";
    EXPECT_EQ(list->SelectedKey(), QStringLiteral("AFR12"));
}

TEST_F(MultiLineListTest, ARightClickNamesItsRow) {
    int row = -9;
    QObject::connect(list.get(), &CMultiLineListCtrl::rowContextMenu, [&row](int r, QPoint) { row = r; });
    auto rightClick = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
    };
    rightClick(Cell(2, 1));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(list->FindRow("BAW33"), 2);
    rightClick(QPoint(10, list->RowRect(6).top()));
    EXPECT_EQ(row, -1) << "below the last row";
}

}  // namespace
