// The rows of the tab-stop list box: keys, and the selection kept on its
// key when the rows are replaced.
#include "controls/tab_list_rows.h"

#include <gtest/gtest.h>

namespace {

TEST(TabListRows, ARowWithoutAKeyIsNamedByItsFirstField) {
    TabListRows rows;
    rows.AddRow("AFR1\tIFR / QQTA >>> QQTB");
    rows.AddRow("QQTALONGC\tSVFR", "QQTALONGCALL1");
    rows.AddRow("");
    EXPECT_EQ(rows.Key(0), "AFR1");
    EXPECT_EQ(rows.Key(1), "QQTALONGCALL1");
    EXPECT_EQ(rows.Key(2), "");
    EXPECT_EQ(rows.Key(3), "");
    EXPECT_EQ(rows.Text(1), "QQTALONGC\tSVFR");
    EXPECT_EQ(rows.FindKey("QQTALONGC"), -1);
    EXPECT_EQ(FirstTabField("a\tb\tc"), "a");
    EXPECT_EQ(FirstTabField("abc"), "abc");
}

TEST(TabListRows, ARefillKeepsTheSelectionOnItsKeyNotOnItsIndex) {
    TabListRows rows;
    rows.SetRows({{"AFR1", ""}, {"AFR12", ""}, {"BAW33", ""}});
    rows.Select(1);
    // A pilot above the selection leaves: the selection stays on AFR12.
    rows.SetRows({{"AFR12", ""}, {"BAW33", ""}});
    EXPECT_EQ(rows.SelectedRow(), 0);
    EXPECT_EQ(rows.SelectedKey(), "AFR12");
    // One comes in above it.
    rows.SetRows({{"AAA1", ""}, {"AFR1", ""}, {"AFR12", ""}, {"BAW33", ""}});
    EXPECT_EQ(rows.SelectedKey(), "AFR12");
    // The selected pilot leaves: nothing is selected (no other pilot takes
    // his place).
    rows.SetRows({{"AAA1", ""}, {"AFR1", ""}, {"BAW33", ""}});
    EXPECT_EQ(rows.SelectedRow(), -1);
    rows.SetRows({{"AFR12", ""}});
    EXPECT_EQ(rows.SelectedRow(), -1) << "a selection once lost stays lost";
    rows.Select(5);
    EXPECT_EQ(rows.SelectedRow(), -1);
}

TEST(TabListRows, TabStopsInDialogUnits) {
    EXPECT_EQ(TabStopPixels({50, 100, 300}, 6), (std::vector<int>{75, 150, 450}));
    EXPECT_EQ(TabStopPixels({}, 6), std::vector<int>{});
}

}  // namespace
