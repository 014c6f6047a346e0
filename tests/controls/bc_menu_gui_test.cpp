// Owner-drawn menus: built from their templates, mnemonics, keeping the
// records in step, measuring, and the pixels of both looks.
#include "controls/bc_menu.h"
#include "controls/menu_templates.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"
#include "support/test_output.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

uint32_t Px(const QImage& image, int x, int y) { return platform::FromQColor(QColor(image.pixel(x, y))); }

const uint32_t kHighlight = GetSysColour(syscolour::kHighlight);
const uint32_t kWindow = GetSysColour(syscolour::kWindow);
const uint32_t kMenuColour = GetSysColour(syscolour::kMenu);
const uint32_t kShadow = GetSysColour(syscolour::kBtnShadow);
const uint32_t kWhite = GetSysColour(syscolour::kBtnHighlight);
const uint32_t kFlatSelection = LightenColor(kHighlight, 0.85);
const uint32_t kFlatColumn = LightenColor(GetSysColour(syscolour::kBtnFace), 0.25);

// The darkest pixel of a region (the fully covered pixels of text).
uint32_t Darkest(const QImage& image, const QRect& region) {
    // The start sum 766 is one above the largest possible sum, 3 × 255 = 765, so the first pixel
    // always replaces it, even a white one. An empty region returns 0xFFFFFF.
    uint32_t darkest = 0xFFFFFF;
    int darkestSum = 3 * 255 + 1;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const uint32_t c = Px(image, x, y);
            // Adds the three low bytes of the colour value, so "darkest" means the lowest channel
            // sum. Hue plays no part.
            const int sum = static_cast<int>((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF));
            if (sum < darkestSum) {
                darkestSum = sum;
                darkest = c;
            }
        }
    return darkest;
}

// The records of a menu, one line each: "text #id", "-" for a separator,
// "text >" for a popup; " (greyed)" when greyed.
std::vector<std::string> Describe(const BCMenu& menu) {
    std::vector<std::string> lines;
    for (int i = 0; i < menu.ItemCount(); ++i) {
        const BCMenuData* item = menu.Item(i);
        // Separators are checked first, so a separator record's text and popup field never reach
        // the description.
        std::string line = (item->flags & kMfSeparator) ? "-"
                           : item->popup                ? item->text.toStdString() + " >"
                                                        : item->text.toStdString() + " #" + std::to_string(item->id);
        // Greyed state is read from the QAction at the same index as the record, so this assumes
        // actions and records are in step; the first test asserts that.
        if (!menu.actions()[i]->isEnabled())
            line += " (greyed)";
        lines.push_back(line);
    }
    return lines;
}

class BCMenuTest : public ::testing::Test {
protected:
    // s_drawModeOther is static and shared by every BCMenu. Each test saves it here and restores
    // it in TearDown, so a look chosen by one test cannot leak into the next.
    void SetUp() override { savedLook_ = BCMenu::s_drawModeOther; }
    void TearDown() override { BCMenu::s_drawModeOther = savedLook_; }

    // Paints one item of `menu` on a white image of the item's size.
    static QImage Paint(const BCMenu& menu, const BCMenuData& item, unsigned state, int width = 200) {
        // Height comes from MeasureItem for the current look, while the width is the caller's (200
        // by default). Checks at x = 199 therefore hit the item's right edge.
        const QSize size = menu.MeasureItem(item);
        QImage image(width, size.height(), QImage::Format_RGB32);
        // Magenta is not among the system colours compared against, so a pixel that DrawItem
        // leaves unpainted fails every colour check.
        image.fill(Qt::magenta);
        QPainter p(&image);
        MenuItemDraw draw;
        draw.rcItem = QRect(0, 0, width, size.height());
        draw.itemState = state;
        draw.data = &item;
        menu.DrawItem(p, draw);
        return image;
    }

    int savedLook_ = 0;
};

TEST_F(BCMenuTest, MenusAreBuiltFromTheirTemplates) {
    const struct {
        unsigned id;
        std::vector<std::string> items;
    } menus[] = {
        {kIdMenuSetup,
         {"Main &setup #32784", "-", "&Behaviour #32785", "&ATIS #32786", "&Graphics #32787", "&Network ... #32788", "-",
          "Descent View &1 #32789", "Descent View &2 #32790"}},
        {kIdMenuViewContext,
         {"&Center map #32772", "&Reset Zoom #32771", "-", "&Load Sector File #32773", "-", "&About ... #16"}},
        {kIdMenuPilotsContext,
         {"&Edit FP to check / amend #32783", "-", "&Expand all flight plans #32781",
          "&Collapse all flight plans #32782"}},
    };
    for (const auto& m : menus) {
        BCMenu menu;
        // LoadMenu returns false when no template has the id, so failing here names the template.
        ASSERT_TRUE(menu.LoadMenu(m.id)) << m.id;
        // The top level: one plain popup item.
        EXPECT_EQ(Describe(menu), (std::vector<std::string>{"_POPUP_ >"})) << m.id;
        // The top-level item carries exactly these two flags. Unlike every popup item, it lacks
        // kMfOwnerDraw.
        EXPECT_EQ(menu.Item(0)->flags, kMfByPosition | kMfPopup) << "not owner-drawn";
        BCMenu* popup = menu.GetSubMenu(0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Describe(*popup), m.items) << m.id;
        // Records and actions must match one for one; the loop below indexes both with the same i.
        ASSERT_EQ(popup->actions().size(), popup->ItemCount());
        for (int i = 0; i < popup->ItemCount(); ++i) {
            const BCMenuData* item = popup->Item(i);
            const QAction* action = popup->actions()[i];
            EXPECT_TRUE(item->flags & kMfOwnerDraw) << m.id << " item " << i;
            if (item->flags & kMfSeparator) {
                // A separator's record has id 0, and its action is a real Qt separator.
                EXPECT_EQ(item->id, 0u);
                EXPECT_TRUE(action->isSeparator());
            } else {
                EXPECT_EQ(action->text(), item->text);
                // The command id lives in the action's data, read back as unsigned.
                EXPECT_EQ(action->data().toUInt(), item->id);
            }
        }
    }
}

TEST_F(BCMenuTest, AMissingMenuLeavesTheMenuAsItWasAndReloadingReplaces) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kIdMenuSetup));
    // 9999 matches no template, so the call fails and the setup menu's 9 items stay in place.
    EXPECT_FALSE(menu.LoadMenu(9999));
    ASSERT_NE(menu.GetSubMenu(0), nullptr);
    EXPECT_EQ(menu.GetSubMenu(0)->ItemCount(), 9);

    // QPointer becomes null when the popup it watches is destroyed, which shows that reloading
    // deletes the old submenu rather than keeping it.
    QPointer<BCMenu> oldPopup = menu.GetSubMenu(0);
    ASSERT_TRUE(menu.LoadMenu(kIdMenuPilotsContext));
    EXPECT_TRUE(oldPopup.isNull()) << "the old popup went with the old menu";
    // Reloading replaces the top level rather than appending to it: one popup item, not two.
    EXPECT_EQ(menu.ItemCount(), 1);
    EXPECT_EQ(menu.GetSubMenu(0)->ItemCount(), 4);
}

TEST_F(BCMenuTest, FindMenuCharExecutesTheFirstItemWithTheLetterAfterAnAmpersand) {
    BCMenu setup;
    ASSERT_TRUE(setup.LoadMenu(kIdMenuSetup));
    BCMenu descent;
    ASSERT_TRUE(descent.LoadMenu(kIdMenuDescentContext));
    const struct {
        BCMenu* menu;
        char ch;
        int position;  // -1: no item
    } cases[] = {
        {&setup, 'B', 2},      {&setup, 'b', 2},      {&setup, 's', 0},  {&setup, 'S', 0},
        {&setup, 'n', 5},      {&setup, '1', 7},      {&setup, '2', 8},  {&setup, 'x', -1},
        {&setup, 'e', -1},     // "Descent" has no ampersand before its e
        {&descent, 'm', 3},    // two items start with "&Magnify": the first
        {&descent, 'a', 6},
    };
    for (const auto& c : cases) {
        // For a match, the result packs the item's position with kMncExecute; no match gives 0.
        // 'B' and 'b' both give 2 ("&Behaviour"), so matching ignores case. '1' gives 7 ("Descent
        // View &1"), showing that the letter after the ampersand counts, not the first letter.
        const uint32_t answer = BCMenu::FindMenuChar(static_cast<unsigned char>(c.ch), kMfPopup, c.menu->GetSubMenu(0));
        const uint32_t expected = c.position < 0 ? 0 : MakeMenuCharResult(static_cast<unsigned>(c.position), kMncExecute);
        EXPECT_EQ(answer, expected) << "'" << c.ch << "'";
    }
    // Flags without kMfPopup give 0 even though "&Behaviour" would match.
    EXPECT_EQ(BCMenu::FindMenuChar('b', 0, setup.GetSubMenu(0)), 0u) << "a menu bar, not a popup";
    QMenu plain;
    plain.addAction(QStringLiteral("&Behaviour"));
    // A QMenu that is not a BCMenu has no records to search, so the answer is 0.
    EXPECT_EQ(BCMenu::FindMenuChar('b', kMfPopup, &plain), 0u) << "not a BCMenu";
}

TEST_F(BCMenuTest, ItemsChangedOnTheMenuItselfGetRecords) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kIdMenuSetup));
    BCMenu* popup = menu.GetSubMenu(0);
    // The item is added through Qt's own QAction interface, not through any BCMenu call, yet a
    // record must still appear.
    QAction* quit = popup->addAction(QStringLiteral("&Quit"));
    quit->setData(99);
    ASSERT_EQ(popup->ItemCount(), 10);
    EXPECT_EQ(popup->Item(9)->text, QStringLiteral("&Quit"));
    // The record's id comes from the action's data (99), as for template items.
    EXPECT_EQ(popup->Item(9)->id, 99u);
    EXPECT_TRUE(popup->Item(9)->flags & kMfOwnerDraw);
    EXPECT_EQ(BCMenu::FindMenuChar('q', kMfPopup, popup), MakeMenuCharResult(9, kMncExecute));

    // The removal shifts later records down, and the separator inserted at the front shifts them
    // back up. "&ATIS" goes from 3 to 2 and back to 3, which is what the 'a' lookup below expects.
    popup->removeAction(popup->actions()[2]);  // "&Behaviour"
    popup->actions()[0]->setEnabled(false);
    popup->insertSeparator(popup->actions()[0]);
    EXPECT_EQ(Describe(*popup),
              (std::vector<std::string>{"-", "Main &setup #32784 (greyed)", "-", "&ATIS #32786", "&Graphics #32787",
                                        "&Network ... #32788", "-", "Descent View &1 #32789", "Descent View &2 #32790",
                                        "&Quit #99"}));
    // Once "&Behaviour" is gone, no item has &b, so the lookup yields 0.
    EXPECT_EQ(BCMenu::FindMenuChar('b', kMfPopup, popup), 0u);
    EXPECT_EQ(BCMenu::FindMenuChar('a', kMfPopup, popup), MakeMenuCharResult(3, kMncExecute));
}

TEST_F(BCMenuTest, ItemsAreMeasuredForTheLookAndLaidOutSo) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kIdMenuSetup));
    BCMenu* popup = menu.GetSubMenu(0);
    // The width is measured on the raw text, ampersand included.
    const int textWidth = QFontMetrics(SysMenuFont()).horizontalAdvance(QStringLiteral("&Behaviour"));
    const struct {
        int look;
        QSize item, separator;
    } cases[] = {
        {1, QSize(16 + textWidth + 7 + 8, 22), QSize(0, 11)},
        {0, QSize(textWidth + 2 * 16 + 1, 19), QSize(0, 9)},
    };
    for (const auto& c : cases) {
        BCMenu::s_drawModeOther = c.look;
        EXPECT_EQ(popup->MeasureItem(*popup->Item(2)), c.item) << "look " << c.look;
        EXPECT_EQ(popup->MeasureItem(*popup->Item(1)), c.separator) << "look " << c.look;
        // The menu lays its items out at those heights.
        BCMenu fresh;
        ASSERT_TRUE(fresh.LoadMenu(kIdMenuSetup));
        BCMenu* shown = fresh.GetSubMenu(0);
        shown->adjustSize();
        EXPECT_EQ(shown->actionGeometry(shown->actions()[2]).height(), c.item.height()) << "look " << c.look;
        EXPECT_EQ(shown->actionGeometry(shown->actions()[1]).height(), c.separator.height()) << "look " << c.look;
        EXPECT_EQ(shown->actionGeometry(shown->actions()[0]).topLeft(), QPoint(3, 3)) << "inside the 3-pixel frame";
        // The setup popup has 7 items and 2 separators, plus a 3-pixel frame at top and bottom.
        // Flat: 7 × 22 + 2 × 11 + 6 = 182. Classic: 7 × 19 + 2 × 9 + 6 = 157.
        EXPECT_EQ(shown->height(), 7 * c.item.height() + 2 * c.separator.height() + 6) << "look " << c.look;
    }
}

TEST_F(BCMenuTest, FlatLookSelectedGreyedCheckedAndSeparator) {
    BCMenu::s_drawModeOther = 1;
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kIdMenuSetup));
    const BCMenu& popup = *menu.GetSubMenu(0);
    const BCMenuData& item = *popup.Item(2);
    // The flat look's left column is 16 + 7 = 23 pixels wide: x 0..22 take the column colour and x
    // 23 takes the window colour.
    const int column = 16 + 7;

    const QImage plain = Paint(popup, item, 0);
    EXPECT_EQ(Px(plain, 0, 0), kFlatColumn);
    EXPECT_EQ(Px(plain, column - 1, 21), kFlatColumn);
    EXPECT_EQ(Px(plain, column, 0), kWindow);
    EXPECT_EQ(Px(plain, 199, 21), kWindow);
    // The text region starts 8 pixels past the column. Its darkest pixel is the fully covered text
    // colour, whatever the antialiasing does at the edges.
    EXPECT_EQ(Darkest(plain, QRect(column + 8, 0, 150, 22)), GetSysColour(syscolour::kMenuText));

    const QImage selected = Paint(popup, item, kOdsSelected);
    EXPECT_EQ(Px(selected, 0, 0), kHighlight) << "framed in the highlight colour";
    EXPECT_EQ(Px(selected, 199, 21), kHighlight);
    // The selection fill covers the column too; only the outermost ring of pixels carries the
    // highlight frame.
    EXPECT_EQ(Px(selected, 1, 1), kFlatSelection) << "the column too is selected";
    EXPECT_EQ(Px(selected, 198, 20), kFlatSelection);
    EXPECT_EQ(Darkest(selected, QRect(column + 8, 2, 150, 18)), GetSysColour(syscolour::kMenuText));

    const QImage greyed = Paint(popup, item, kOdsSelected | kOdsGrayed);
    // With kOdsGrayed set, kOdsSelected is ignored: the column and the background stay as in the
    // plain item.
    EXPECT_EQ(Px(greyed, 1, 1), kFlatColumn) << "a greyed item never shows selected";
    EXPECT_EQ(Px(greyed, 199, 0), kWindow);
    EXPECT_EQ(Darkest(greyed, QRect(column + 8, 0, 150, 22)), LightenColor(GetSysColour(syscolour::kGrayText), 0.4));

    const QImage checked = Paint(popup, item, kOdsChecked);
    // The 16 x 16 box at (4, 3), the tick's origin at (9, 7).
    EXPECT_EQ(Px(checked, 3, 3), kFlatColumn);
    // The box's border runs from (4, 3) to (19, 18) in the highlight colour, with the selection
    // colour inside from (5, 4).
    EXPECT_EQ(Px(checked, 4, 3), kHighlight);
    EXPECT_EQ(Px(checked, 19, 18), kHighlight);
    EXPECT_EQ(Px(checked, 5, 4), kFlatSelection);
    // Each of the 7 tick columns is a stroke 3 pixels tall starting at row 7 + offset. For
    // example, i = 0 gives x 9, rows 9..11; i = 6 gives x 15, rows 7..9. The pixels just above and
    // below each stroke must stay the box fill.
    const int strokeTops[] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) {
        const int x = 9 + i, top = 7 + strokeTops[i];
        EXPECT_EQ(Px(checked, x, top - 1), kFlatSelection) << "above stroke " << i;
        for (int y = top; y < top + 3; ++y)
            EXPECT_EQ(Px(checked, x, y), 0u) << "stroke " << i << " at " << y;
        EXPECT_EQ(Px(checked, x, top + 3), kFlatSelection) << "below stroke " << i;
    }

    const QImage separator = Paint(popup, *popup.Item(1), 0);
    ASSERT_EQ(separator.height(), 11);
    EXPECT_EQ(Px(separator, column - 1, 5), kFlatColumn) << "the column is painted";
    EXPECT_EQ(Px(separator, column + 6, 5), kWindow);
    // The line runs from x 30 to the right edge, at the middle row 5 of the 11, with a white row
    // below it.
    EXPECT_EQ(Px(separator, column + 7, 5), kShadow) << "the line starts 7 pixels right of the column";
    EXPECT_EQ(Px(separator, 199, 5), kShadow);
    EXPECT_EQ(Px(separator, column + 7, 6), kWhite);
    EXPECT_EQ(Px(separator, column + 7, 4), kWindow);
}

TEST_F(BCMenuTest, ClassicLookSelectedGreyedCheckedAndSeparator) {
    BCMenu::s_drawModeOther = 0;
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kIdMenuSetup));
    const BCMenu& popup = *menu.GetSubMenu(0);
    const BCMenuData& item = *popup.Item(2);

    const QImage selected = Paint(popup, item, kOdsSelected);
    EXPECT_EQ(Px(selected, 0, 0), kHighlight) << "selected from the left edge";
    EXPECT_EQ(Px(selected, 199, 18), kHighlight);
    // The darkest pixel here is the highlight itself, so nothing darker than it is drawn. The text
    // in this state is lighter than the highlight.
    EXPECT_EQ(Darkest(selected, QRect(25, 0, 150, 19)), kHighlight) << "white text on the highlight";

    const QImage checked = Paint(popup, item, kOdsSelected | kOdsChecked);
    // With a check box, the selection leaves x 0..20 in the menu colour and begins at x 21.
    EXPECT_EQ(Px(checked, 20, 0), kMenuColour) << "the selection starts right of the check box";
    EXPECT_EQ(Px(checked, 21, 0), kHighlight);
    // The box (1, 2)..(17, 17) in the menu colour, the tick from (5, 6).
    EXPECT_EQ(Px(checked, 1, 2), kMenuColour);
    EXPECT_EQ(Px(checked, 5, 8), 0u);
    EXPECT_EQ(Px(checked, 11, 6), 0u);
    const QImage checkedIdle = Paint(popup, item, kOdsChecked);
    // The unselected box is the menu colour lightened by 0.6; selected, it is the plain menu
    // colour.
    EXPECT_EQ(Px(checkedIdle, 1, 2), LightenColor(kMenuColour, 0.6)) << "lightened while not selected";

    const QImage greyed = Paint(popup, item, kOdsGrayed);
    EXPECT_EQ(Px(greyed, 0, 0), kMenuColour);
    EXPECT_EQ(Darkest(greyed, QRect(25, 0, 150, 19)), GetSysColour(syscolour::kGrayText)) << "embossed grey";
    const QImage greyedSelected = Paint(popup, item, kOdsGrayed | kOdsSelected);
    // In the classic look, a greyed item still shows selected, unlike the flat look.
    EXPECT_EQ(Px(greyedSelected, 0, 0), kHighlight);

    const QImage separator = Paint(popup, *popup.Item(1), 0);
    ASSERT_EQ(separator.height(), 9);
    EXPECT_EQ(Px(separator, 0, 3), kMenuColour);
    // Row 4 of the 9 is the shadow line, and row 5 below it is white; both span the full width.
    EXPECT_EQ(Px(separator, 0, 4), kShadow) << "the line at the middle, across the item";
    EXPECT_EQ(Px(separator, 199, 5), kWhite);
    EXPECT_EQ(Px(separator, 100, 6), kMenuColour);
}

TEST_F(BCMenuTest, AShownMenuDrawsItsItemsThroughItsOwnStyle) {
    BCMenu::s_drawModeOther = 1;
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kIdMenuViewContext));
    BCMenu* popup = menu.GetSubMenu(0);
    // Disabling the action alone must be enough for the shown menu to draw the item greyed.
    popup->actions()[3]->setEnabled(false);  // "&Load Sector File", as in the main view
    popup->actions()[1]->setCheckable(true);
    popup->actions()[1]->setChecked(true);
    popup->popup(QPoint(40, 40));
    // Until the window is exposed, the grab would not show the painted menu.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // Making the first item active is what puts it into the selected state when the menu paints.
    popup->setActiveAction(popup->actions()[0]);
    const QImage shown = popup->grab().toImage();
    SaveTestPicture(shown, QStringLiteral("bc_menu_flat"));

    const QRect first = popup->actionGeometry(popup->actions()[0]);
    EXPECT_EQ(Px(shown, first.left(), first.top()), kHighlight);
    EXPECT_EQ(Px(shown, first.center().x(), first.top() + 1), kFlatSelection);
    const QRect checked = popup->actionGeometry(popup->actions()[1]);
    EXPECT_EQ(Px(shown, checked.left() + 4, checked.top() + 3), kHighlight) << "the check box";
    const QRect greyed = popup->actionGeometry(popup->actions()[3]);
    // The offset of 24 skips the 23-pixel column, and the one-pixel insets keep the sample inside
    // the item's rectangle.
    EXPECT_EQ(Darkest(shown, greyed.adjusted(24, 1, -1, -1)), LightenColor(GetSysColour(syscolour::kGrayText), 0.4));
    // The corners of the whole grab belong to the menu's frame, not to any item.
    EXPECT_EQ(Px(shown, 0, 0), GetSysColour(syscolour::k3dLight)) << "the raised frame";
    EXPECT_EQ(Px(shown, shown.width() - 1, shown.height() - 1), GetSysColour(syscolour::k3dDkShadow));
    popup->hide();

    BCMenu::s_drawModeOther = 0;
    BCMenu classic;
    ASSERT_TRUE(classic.LoadMenu(kIdMenuViewContext));
    BCMenu* classicPopup = classic.GetSubMenu(0);
    classicPopup->popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(classicPopup));
    classicPopup->setActiveAction(classicPopup->actions()[1]);
    const QImage classicShown = classicPopup->grab().toImage();
    SaveTestPicture(classicShown, QStringLiteral("bc_menu_classic"));
    const QRect second = classicPopup->actionGeometry(classicPopup->actions()[1]);
    EXPECT_EQ(Px(classicShown, second.left(), second.top()), kHighlight);
    classicPopup->hide();
}

// Runs the menu's event loop with `whileOpen` called once it is open;
// returns the chosen item's command, 0 for none.  Bounded: a menu still
// open after 10 s is closed and the test fails.
unsigned ExecWith(BCMenu* popup, const std::function<void(BCMenu*)>& whileOpen) {
    // exec below blocks in its own event loop. A zero-delay timer fires only once that loop runs,
    // and it waits for the menu to be exposed before sending keys. With popup as the timer's
    // context, the call is dropped if the popup is destroyed first.
    QTimer::singleShot(0, popup, [popup, whileOpen] {
        if (QTest::qWaitForWindowExposed(popup))
            whileOpen(popup);
    });
    // This guard stays pending after exec returns. It only acts if the popup is still visible when
    // it fires.
    QTimer::singleShot(10000, popup, [popup] {
        if (popup->isVisible()) {
            ADD_FAILURE() << "the menu stayed open";
            popup->close();
        }
    });
    // exec returns the triggered action, or null when the menu closes without a choice (Escape, or
    // close from the guard).
    QAction* chosen = popup->exec(QPoint(20, 20));
    return chosen ? chosen->data().toUInt() : 0;
}

TEST_F(BCMenuTest, TypingALetterExecutesItsItem) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kIdMenuSetup));
    EXPECT_EQ(ExecWith(menu.GetSubMenu(0), [](BCMenu* popup) { QTest::keyClick(popup, Qt::Key_B); }),
              kCmdBehaviourSetup);
    EXPECT_EQ(ExecWith(menu.GetSubMenu(0), [](BCMenu* popup) { QTest::keyClick(popup, Qt::Key_2); }),
              kCmdDescentView2);
    EXPECT_EQ(ExecWith(menu.GetSubMenu(0),
                       [](BCMenu* popup) {
                           QTest::keyClick(popup, Qt::Key_X);
                           // A letter with no &-item leaves the menu open. Escape then closes it,
                           // and exec returns null, giving 0.
                           EXPECT_TRUE(popup->isVisible()) << "no item has &x";
                           QTest::keyClick(popup, Qt::Key_Escape);
                       }),
              0u);
}

}  // namespace
