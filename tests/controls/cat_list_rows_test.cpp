// The category list's rows: categories and items, their rows when expanded
// and collapsed, sorted placement, checks, and the results of bad
// arguments.
#include "controls/cat_list_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The rows: "+name" for a collapsed header, "-name" for an expanded one,
// "  text" for an item.
std::vector<std::string> Dump(const CatListRows& rows) {
    std::vector<std::string> out;
    // The sign comes from the owning category's expanded flag, read through RowCategory on each
    // header row.
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (rows.IsHeaderRow(r))
            out.push_back((rows.RowCategory(r)->expanded ? "-" : "+") + rows.RowText(r));
        else
            out.push_back("  " + rows.RowText(r));
    }
    return out;
}

TEST(CatListRowsTest, AnItemMakesItsCategoryAndARowOnlyWhenExpanded) {
    CatListRows rows;
    // AddItem returns the item's index within its category. The category only shows its header
    // until it is expanded.
    EXPECT_EQ(rows.AddItem("SID", "BOLD1A", 0), 0) << "the category is made with its first item";
    EXPECT_EQ(rows.AddItem("SID", "ABBA2B", 1), 1);
    EXPECT_EQ(Dump(rows), (std::vector<std::string>{"+SID"}));
    rows.ToggleCategory("SID", true);
    EXPECT_EQ(Dump(rows), (std::vector<std::string>{"-SID", "  BOLD1A", "  ABBA2B"}));
    EXPECT_EQ(rows.AddItem("SID", "CAT3C", 0), 2);
    EXPECT_EQ(Dump(rows), (std::vector<std::string>{"-SID", "  BOLD1A", "  ABBA2B", "  CAT3C"}));
    // RowItemIndex maps a row to its item index: row 3 holds CAT3C, index 2, and a header row
    // gives -1.
    EXPECT_EQ(rows.RowItemIndex(3), 2);
    EXPECT_EQ(rows.RowItemIndex(0), -1);
    // A null or empty category name, or a null item text, makes AddItem return -1.
    EXPECT_EQ(rows.AddItem(nullptr, "x", 0), -1);
    EXPECT_EQ(rows.AddItem("", "x", 0), -1);
    EXPECT_EQ(rows.AddItem("SID", nullptr, 0), -1);
}

TEST(CatListRowsTest, ExpandingAndCollapsingMovesTheHeadersBelow) {
    CatListRows rows;
    for (const char* name : {"Low Airways", "SID", "STAR"})
        ASSERT_EQ(rows.AddCategory(name), kCatOk);
    for (const char* item : {"A1", "B2", "G3"})
        rows.AddItem("Low Airways", item, 1);
    rows.AddItem("STAR", "ARR1", 0);
    // Expanding Low Airways puts its three items on rows 1 to 3, which pushes SID to row 4 and
    // STAR to row 5.
    rows.ToggleCategory("Low Airways", true);
    EXPECT_EQ(rows.FindCategory("SID")->headerRow, 4);
    EXPECT_EQ(rows.FindCategory("STAR")->headerRow, 5);
    rows.ToggleCategory("STAR", true);
    // An item added to an expanded category above moves the ones below.
    rows.AddItem("Low Airways", "J4", 1);
    EXPECT_EQ(Dump(rows), (std::vector<std::string>{"-Low Airways", "  A1", "  B2", "  G3", "  J4", "+SID", "-STAR",
                                                    "  ARR1"}));
    EXPECT_EQ(rows.FindCategory("STAR")->headerRow, 6);
    // Collapsing removes the four item rows, so SID moves to row 1 and STAR to row 2, with STAR's
    // item still below it.
    rows.ToggleCategory("Low Airways", false);
    EXPECT_EQ(rows.FindCategory("SID")->headerRow, 1);
    EXPECT_EQ(rows.FindCategory("STAR")->headerRow, 2);
    EXPECT_EQ(Dump(rows), (std::vector<std::string>{"+Low Airways", "+SID", "-STAR", "  ARR1"}));
    // Already so, or missing: nothing.
    rows.ToggleCategory("Low Airways", false);
    rows.ToggleCategory("Nothing", true);
    EXPECT_EQ(rows.RowCount(), 4);
    // On an item row this returns the owning category's name; past the last row it returns null.
    EXPECT_STREQ(rows.GetRowCategoryName(3), "STAR");
    EXPECT_EQ(rows.GetRowCategoryName(4), nullptr);
}

TEST(CatListRowsTest, SortedPlacement) {
    CatListRows rows;
    // The flag is set before anything is added. The expected rows show categories and items both
    // in alphabetical order.
    rows.sorted = true;
    for (const char* name : {"STAR", "GEO details", "SID"})
        rows.AddCategory(name);
    rows.ToggleCategory("GEO details", true);
    for (const char* item : {"Rivers", "Coasts", "Tower"})
        rows.AddItem("GEO details", item, 1);
    // Added last, High Airways still lands between GEO details and SID, below GEO's expanded
    // items.
    rows.AddCategory("High Airways");
    EXPECT_EQ(Dump(rows),
              (std::vector<std::string>{"-GEO details", "  Coasts", "  Rivers", "  Tower", "+High Airways", "+SID",
                                        "+STAR"}));
    for (const char* name : {"GEO details", "High Airways", "SID", "STAR"})
        EXPECT_EQ(rows.RowText(rows.FindCategory(name)->headerRow), name);
}

TEST(CatListRowsTest, ResultsOfBadArguments) {
    CatListRows rows;
    // "Empty" is a category without items. "Three" is created by its first item.
    rows.AddCategory("Empty");
    for (const char* item : {"one", "two", "three"})
        rows.AddItem("Three", item, 1);
    // A null name returns kCatPointerError. An empty name, or one that already exists, returns
    // kCatInvalidArg.
    EXPECT_EQ(rows.AddCategory(nullptr), kCatPointerError);
    EXPECT_EQ(rows.AddCategory(""), kCatInvalidArg);
    EXPECT_EQ(rows.AddCategory("Three"), kCatInvalidArg);

    // One row per case gives each call's expected result. A bad index in an existing category
    // gives kCatInvalidArg, while a missing, empty or null category gives -1 from GetItemCheck and
    // GetItemValue.
    struct Case {
        const char* category;
        int index;
        int32_t check, setCheck, setValue;
        int value;
        bool text;
    };
    // For a null category SetItemValue returns kCatPointerError, but SetItemCheck returns
    // kCatInvalidArg.
    const Case cases[] = {
        {"Three", 2, 1, kCatOk, kCatOk, 0, true},
        {"Three", 5, kCatInvalidArg, kCatInvalidArg, kCatInvalidArg, -1, false},  // past the end
        {"Three", -1, kCatInvalidArg, kCatInvalidArg, kCatInvalidArg, -1, false},
        {"Empty", 0, -1, kCatInvalidArg, kCatInvalidArg, -1, false},
        {"Missing", 0, -1, kCatInvalidArg, kCatInvalidArg, -1, false},
        {nullptr, 0, -1, kCatInvalidArg, kCatPointerError, -1, false},
    };
    // Both setters run in every case, so only the valid case changes anything, leaving value 7 and
    // check 0, as checked after the loop.
    for (const Case& c : cases) {
        const std::string what = std::string(c.category ? c.category : "(null)") + " " + std::to_string(c.index);
        EXPECT_EQ(rows.GetItemCheck(c.category, c.index), c.check) << what;
        EXPECT_EQ(rows.GetItemValue(c.category, c.index), c.value) << what;
        EXPECT_EQ(rows.GetItemText(c.category, c.index) != nullptr, c.text) << what;
        EXPECT_EQ(rows.SetItemValue(c.category, c.index, 7), c.setValue) << what;
        EXPECT_EQ(rows.SetItemCheck(c.category, c.index, 0), c.setCheck) << what;
    }
    EXPECT_EQ(rows.GetItemValue("Three", 2), 7);
    EXPECT_EQ(rows.GetItemCheck("Three", 2), 0);
    // FindItem matches whole texts only: "tw" finds nothing.
    EXPECT_EQ(rows.FindItem("Three", "two"), 1);
    EXPECT_EQ(rows.FindItem("Three", "tw"), -1);
    EXPECT_EQ(rows.FindItem("Empty", "two"), -1);
    EXPECT_EQ(rows.FindItem(nullptr, "two"), -1);
    EXPECT_EQ(rows.FindItem("Three", nullptr), -1);
}

TEST(CatListRowsTest, TogglingARowsBox) {
    CatListRows rows;
    std::vector<std::pair<int, int>> changes;
    // The callback receives the item's index within its category and the new check state.
    rows.onCheckChanged = [&changes](int index, int state) { changes.emplace_back(index, state); };
    rows.AddItem("GEO details", "Rivers", 1);
    rows.AddItem("GEO details", "Coasts", 2);
    rows.AddItem("GEO details", "Tower", 0);
    // Toggling a header row expands or collapses it, whatever notify is set to.
    rows.ToggleRow(0);
    ASSERT_TRUE(rows.FindCategory("GEO details")->expanded);
    // Without notify the items do not change.
    rows.ToggleRow(1);
    EXPECT_EQ(rows.GetItemCheck("GEO details", 0), 1);
    rows.notify = true;
    rows.ToggleRow(1);
    // Coasts has state 2 and no box, so toggling it changes and reports nothing. Rows 1 and 3 flip
    // 1 to 0 and 0 to 1, which gives the callbacks (0,0) and (2,1).
    rows.ToggleRow(2);  // state 2 has no box
    rows.ToggleRow(3);
    EXPECT_EQ(rows.GetItemCheck("GEO details", 0), 0);
    EXPECT_EQ(rows.GetItemCheck("GEO details", 1), 2);
    EXPECT_EQ(rows.GetItemCheck("GEO details", 2), 1);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 0}, {2, 1}}));
    // Toggling the header again collapses it to one row. An out-of-range row is ignored.
    rows.ToggleRow(0);
    EXPECT_EQ(rows.RowCount(), 1);
    rows.ToggleRow(5);  // no such row
    EXPECT_EQ(rows.RowCount(), 1);
}

TEST(CatListRowsTest, TheSelectionFollowsItsRowAndResetEmptiesAll) {
    CatListRows rows;
    rows.AddCategory("A");
    rows.AddCategory("B");
    rows.AddItem("A", "a1", 0);
    // Row 1 is header B. Expanding A inserts a1 above it, and the selection follows B to row 2.
    rows.Select(1);
    rows.ToggleCategory("A", true);
    EXPECT_EQ(rows.SelectedRow(), 2);
    EXPECT_EQ(rows.RowText(2), "B");
    // Row 1 is now item a1, so collapsing A removes the selected row.
    rows.Select(1);
    rows.ToggleCategory("A", false);
    EXPECT_EQ(rows.SelectedRow(), -1) << "its row is gone";
    rows.ResetContent();
    EXPECT_EQ(rows.RowCount(), 0);
    EXPECT_EQ(rows.FindCategory("A"), nullptr);
}

TEST(CatListRowsTest, Boxes) {
    CatListRows rows;
    rows.AddItem("A", "a1", 0);
    rows.ToggleCategory("A", true);
    const QRect row(0, 32, 200, 16);
    // For a 16-pixel row at y 32, the box is 13 by 13, at x 3 and one pixel below the row's top.
    EXPECT_EQ(rows.BoxRect(0, row), QRect(3, 33, 13, 13));
    EXPECT_EQ(rows.BoxRect(1, row), QRect(3, 33, 13, 13)) << "no check box yet";
    rows.notify = true;
    // Once notify is on, an item's box moves 10 pixels right of the header's, to x 13.
    EXPECT_EQ(rows.BoxRect(1, row), QRect(13, 33, 13, 13));
}

}  // namespace
