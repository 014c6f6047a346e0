// The rows of the multi-line list: line counts, expanding and collapsing
// among neighbours, head rows, keys, the selection and what cells show.
#include "controls/multi_line_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rows one per entry: "number:first cell|second cell".
std::vector<std::string> Dump(const MultiLineRows& rows) {
    std::vector<std::string> out;
    for (int r = 0; r < rows.RowCount(); ++r) {
        std::string line = std::to_string(rows.ItemData(r)) + ":";
        for (int c = 0; c < rows.ColumnCount(); ++c)
            line += (c ? "|" : "") + rows.ItemText(r, c).toStdString();
        out.push_back(line);
    }
    return out;
}

class MultiLineRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int c = 0; c < 4; ++c)
            rows.InsertColumn(c);
    }
    // A pilot's row at the end: three lines in the first cell, two in the
    // second.
    int AddPilot(const char* callsign) {
        const int row = rows.InsertRow(rows.RowCount(), QString::fromLatin1(callsign) + "\r\nlogin\r\nB738");
        const QString second = QStringLiteral("FL350\nSQ 1200");
        rows.SetItemText(row, 1, second);
        rows.UpdateRowLineCount(row, second, false);
        return row;
    }
    MultiLineRows rows;
};

TEST_F(MultiLineRowsTest, ThreeLinesMakeAHeadAndTwoContinuationRows) {
    const int head = rows.InsertRow(0, QStringLiteral("a\nb\nc"));
    ASSERT_EQ(head, 0);
    EXPECT_EQ(rows.ItemData(0), 3);
    EXPECT_FALSE(rows.IsExpanded(0));
    rows.ExpandRow(0);
    EXPECT_EQ(Dump(rows), (std::vector<std::string>{"3:a\nb\nc|||", "-1:b|||", "-2:c|||"}));
    EXPECT_TRUE(rows.IsExpanded(0));
    EXPECT_EQ(rows.DisplayText(0, 0), QStringLiteral("a"));
    rows.CollapseRow(0);
    EXPECT_EQ(Dump(rows), (std::vector<std::string>{"3:a\nb\nc|||"}));
}

TEST_F(MultiLineRowsTest, CarriageReturnsStayOutOfTheLines) {
    rows.InsertRow(0, QStringLiteral("x\r\ny"));
    EXPECT_EQ(rows.ItemData(0), 2);
    EXPECT_EQ(rows.DisplayText(0, 0), QStringLiteral("x"));
    rows.ToggleRow(0);
    ASSERT_EQ(rows.RowCount(), 2);
    EXPECT_EQ(rows.ItemText(1, 0), QStringLiteral("y"));
    EXPECT_EQ(rows.DisplayText(1, 0), QStringLiteral("y"));
}

TEST_F(MultiLineRowsTest, ExpandingAndCollapsingAMiddleRowKeepsItsNeighbours) {
    AddPilot("AAA");
    AddPilot("BBB");
    AddPilot("CCC");
    const std::vector<std::string> collapsed = Dump(rows);

    // Expanding the middle row inserts its rows; the next pilot is not
    // written over.
    rows.ExpandRow(1);
    EXPECT_EQ(Dump(rows), (std::vector<std::string>{"3:AAA\r\nlogin\r\nB738|FL350\nSQ 1200||",
                                                    "3:BBB\r\nlogin\r\nB738|FL350\nSQ 1200||",
                                                    "-1:login|SQ 1200||", "-2:B738|||",
                                                    "3:CCC\r\nlogin\r\nB738|FL350\nSQ 1200||"}));
    rows.CollapseRow(1);
    EXPECT_EQ(Dump(rows), collapsed);
    // Collapsing a collapsed row deletes nothing of the others.
    rows.CollapseRow(1);
    rows.ToggleRow(2);
    rows.ToggleRow(2);
    EXPECT_EQ(Dump(rows), collapsed);

    // All expanded, the middle one collapsed: the others keep their rows.
    rows.ExpandRow(2);
    rows.ExpandRow(1);
    rows.ExpandRow(0);
    ASSERT_EQ(rows.RowCount(), 9);
    rows.CollapseRow(3);
    EXPECT_EQ(rows.RowCount(), 7);
    EXPECT_EQ(rows.RowKey(0), QStringLiteral("AAA"));
    EXPECT_EQ(rows.ItemData(1), -1);
    EXPECT_EQ(rows.ItemData(2), -2);
    EXPECT_EQ(rows.RowKey(3), QStringLiteral("BBB"));
    EXPECT_FALSE(rows.IsExpanded(3));
    EXPECT_EQ(rows.RowKey(4), QStringLiteral("CCC"));
    EXPECT_EQ(rows.ItemText(6, 0), QStringLiteral("B738"));
}

TEST_F(MultiLineRowsTest, ARefreshedRowShowsItsNewLinesAndLeavesTheOthersAlone) {
    AddPilot("AAA");
    AddPilot("BBB");
    AddPilot("CCC");
    rows.ExpandRow(0);
    rows.ExpandRow(3);  // BBB 3..5, CCC 6 collapsed
    rows.Select(4);

    // The same number of lines: written in place, the selection stays.
    rows.SetItemText(3, 1, QStringLiteral("FL120\nSQ 4521"));
    rows.RefreshRow(3);
    EXPECT_EQ(Dump(rows)[4], "-1:login|SQ 4521||");
    EXPECT_EQ(rows.SelectedRow(), 4);

    // One line more: the head's continuation rows follow, CCC is untouched.
    rows.SetItemText(3, 0, QStringLiteral("BBB\r\nlogin\r\nB738\r\nHEAVY"));
    rows.UpdateRowLineCount(3, rows.ItemText(3, 0), true);
    rows.RefreshRow(3);
    EXPECT_EQ(rows.RowCount(), 8);
    EXPECT_EQ(Dump(rows)[6], "-3:HEAVY|||");
    EXPECT_EQ(rows.RowKey(7), QStringLiteral("CCC"));
    EXPECT_FALSE(rows.IsExpanded(7));

    // A collapsed row and a continuation row are left as they are.
    const std::vector<std::string> before = Dump(rows);
    rows.RefreshRow(7);
    rows.RefreshRow(1);
    EXPECT_EQ(Dump(rows), before);
}

TEST_F(MultiLineRowsTest, ARowInsertedInsideALogicalRowGoesAfterIt) {
    AddPilot("AAA");
    rows.ExpandRow(0);
    EXPECT_EQ(rows.InsertRow(2, QStringLiteral("ZZZ")), 3);
    EXPECT_EQ(rows.GetHeadRow(2), 0);
    EXPECT_EQ(rows.InsertRow(99, QStringLiteral("YYY")), 4) << "past the end appends";
    EXPECT_EQ(rows.InsertRow(-1, QStringLiteral("XXX")), -1);
    MultiLineRows noColumns;
    EXPECT_EQ(noColumns.InsertRow(0, QStringLiteral("x")), -1);
}

TEST_F(MultiLineRowsTest, LineCountsGrowUnlessForced) {
    const int row = rows.InsertRow(0, QStringLiteral("a\nb"));
    rows.UpdateRowLineCount(row, QStringLiteral("1"), false);
    EXPECT_EQ(rows.ItemData(row), 2);
    rows.UpdateRowLineCount(row, QStringLiteral("1\n2\n3\n4"), false);
    EXPECT_EQ(rows.ItemData(row), 4);
    rows.UpdateRowLineCount(row, QStringLiteral("1"), true);
    EXPECT_EQ(rows.ItemData(row), 1);
    // A continuation row never becomes a head.
    rows.UpdateRowLineCount(row, QStringLiteral("a\nb"), true);
    rows.ExpandRow(row);
    rows.UpdateRowLineCount(row + 1, QStringLiteral("1\n2\n3"), true);
    EXPECT_EQ(rows.ItemData(row + 1), -1);
}

TEST_F(MultiLineRowsTest, HeadRows) {
    AddPilot("AAA");
    AddPilot("BBB");
    rows.ExpandRow(1);
    struct Case {
        int index;
        int head;
    };
    for (const Case& c : {Case{-1, -1}, Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, -2}, Case{99, -2}})
        EXPECT_EQ(rows.GetHeadRow(c.index), c.head) << "index " << c.index;
}

TEST_F(MultiLineRowsTest, RowsAreFoundByTheirWholeKey) {
    AddPilot("AFR12");
    AddPilot("AFR1");
    rows.InsertRow(2, QStringLiteral("AFR123"));
    EXPECT_EQ(rows.FindRow(QStringLiteral("AFR1")), 1);
    EXPECT_EQ(rows.FindRow(QStringLiteral("AFR12")), 0);
    EXPECT_EQ(rows.FindRow(QStringLiteral("AFR123")), 2);
    EXPECT_EQ(rows.FindRow(QStringLiteral("AFR")), -1);
    EXPECT_EQ(rows.FindRow(QString()), -1);
    // A continuation row's text is not a key ("login" is the second line).
    rows.ExpandRow(0);
    EXPECT_EQ(rows.FindRow(QStringLiteral("login")), -1);
    EXPECT_EQ(rows.RowKey(2), QStringLiteral("AFR12"));
}

TEST_F(MultiLineRowsTest, TheSelectionFollowsItsLogicalRow) {
    AddPilot("AAA");
    AddPilot("BBB");
    AddPilot("CCC");
    rows.ExpandRow(0);  // AAA 0..2, BBB 3, CCC 4
    rows.Select(4);
    rows.CollapseRow(0);
    EXPECT_EQ(rows.SelectedRow(), 2);
    EXPECT_EQ(rows.SelectedKey(), QStringLiteral("CCC"));
    rows.ExpandRow(1);  // BBB 1..3, CCC 4
    EXPECT_EQ(rows.SelectedKey(), QStringLiteral("CCC"));

    // A continuation row collapsed away leaves its head selected.
    rows.Select(3);
    EXPECT_EQ(rows.SelectedKey(), QStringLiteral("BBB"));
    rows.CollapseRow(1);
    EXPECT_EQ(rows.SelectedRow(), 1);

    // Deleting the logical row ends the selection; a rebuild restores it by
    // its key, not by its index.
    rows.DeleteRow(1);
    EXPECT_EQ(rows.SelectedRow(), -1);
    const QString key = QStringLiteral("CCC");
    rows.Select(1);
    ASSERT_EQ(rows.SelectedKey(), key);
    rows.DeleteAllRows();
    AddPilot("CCC");
    AddPilot("AAA");
    EXPECT_TRUE(rows.SelectByKey(key));
    EXPECT_EQ(rows.SelectedRow(), 0);
    EXPECT_FALSE(rows.SelectByKey(QStringLiteral("ZZZ")));
    EXPECT_EQ(rows.SelectedRow(), -1);
}

TEST_F(MultiLineRowsTest, ActivationTogglesOnceUntilADoubleClick) {
    AddPilot("AAA");
    rows.InsertRow(1, QStringLiteral("single"));
    EXPECT_FALSE(rows.OnItemActivate(1)) << "a row of one line is left alone";
    EXPECT_TRUE(rows.OnItemActivate(0));
    EXPECT_EQ(rows.RowCount(), 4);
    // A continuation row toggles without changing anything...
    rows.OnDblClk();
    EXPECT_TRUE(rows.OnItemActivate(2));
    EXPECT_EQ(rows.RowCount(), 4);
    // ... and sets the latch: the head does not collapse until a double click.
    EXPECT_FALSE(rows.OnItemActivate(0));
    EXPECT_EQ(rows.RowCount(), 4);
    rows.OnDblClk();
    EXPECT_TRUE(rows.OnItemActivate(0));
    EXPECT_EQ(rows.RowCount(), 2);
}

TEST_F(MultiLineRowsTest, WhatCellsShow) {
    AddPilot("AAA");
    rows.SetItemText(0, 3, QStringLiteral("DCT ABC DCT\r\n\r\nremarks"));
    rows.UpdateRowLineCount(0, QStringLiteral("DCT ABC DCT\r\n\r\nremarks"), false);
    EXPECT_EQ(rows.DisplayText(0, 1), QStringLiteral("FL350"));
    rows.joinCollapsedLines = true;
    EXPECT_EQ(rows.DisplayText(0, 0), QStringLiteral("AAA | login | B738"));
    EXPECT_EQ(rows.DisplayText(0, 1), QStringLiteral("FL350 | SQ 1200"));
    rows.ExpandRow(0);
    EXPECT_EQ(rows.DisplayText(0, 0), QStringLiteral("AAA")) << "expanded: the first line only";
    EXPECT_EQ(rows.DisplayText(1, 0), QStringLiteral("login"));
    EXPECT_TRUE(rows.IsWrappedCell(1, 3));
    EXPECT_FALSE(rows.IsWrappedCell(2, 3));
    EXPECT_FALSE(rows.IsWrappedCell(1, 2));
    EXPECT_EQ(rows.WrappedText(1), QStringLiteral("DCT ABC DCT"));
    EXPECT_EQ(rows.DisplayText(2, 3), QStringLiteral("remarks"));
}

TEST_F(MultiLineRowsTest, SelectedLogicalRowAndItsEnd) {
    AddPilot("AAA");
    AddPilot("BBB");
    rows.InsertRow(2, QStringLiteral("single"));
    rows.ExpandRow(1);  // AAA 0, BBB 1..3, single 4
    rows.Select(2);
    const bool selected[] = {false, true, true, true, false};
    const bool ends[] = {true, false, false, true, true};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(rows.InSelectedLogicalRow(r), selected[r]) << "row " << r;
        EXPECT_EQ(rows.EndsLogicalRow(r), ends[r]) << "row " << r;
    }
    rows.Select(-5);
    EXPECT_FALSE(rows.InSelectedLogicalRow(1));
}

TEST(CellLineTest, Lines) {
    struct Case {
        const char* text;
        int k;
        const char* line;
    };
    for (const Case& c : {Case{"a\nb\nc", 0, "a"}, Case{"a\nb\nc", 2, "c"}, Case{"a\nb\nc", 3, ""},
                          Case{"x\r\ny\r\n", 1, "y"}, Case{"x\r\ny\r\n", 2, ""}, Case{"one", 0, "one"},
                          Case{"a\rb\nc", 0, "a"}, Case{"", 0, ""}})
        EXPECT_EQ(CellLine(QString::fromLatin1(c.text), c.k).toStdString(), c.line) << c.text << " line " << c.k;
}

}  // namespace
