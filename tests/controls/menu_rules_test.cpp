// The menus' rules that need no window: the accelerator column, the
// lightening of colours and the menu templates.
#include "controls/bc_menu.h"
#include "controls/menu_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character 5 pixels wide; a blank `blank` pixels.
struct FakeWidths {
    int blank = 5;
    int calls = 0;
    int operator()(const QString& text) {
        // A loop that never ends shows as a failure, not a hang.
        if (++calls > 10000) {
            ADD_FAILURE() << "measured without end";
            return 1 << 20;
        }
        int width = 0;
        for (QChar c : text)
            width += c == QLatin1Char(' ') ? blank : 5;
        return width;
    }
};

std::vector<QString> Align(std::vector<QString> texts, FakeWidths& widths) {
    AlignAcceleratorTexts(texts, std::ref(widths));
    return texts;
}

TEST(AlignAcceleratorsTest, PadsTheTextsBeforeTabsToOneColumn) {
    FakeWidths widths;
    const std::vector<QString> aligned =
        Align({QStringLiteral("&Open\tCtrl+O"), QStringLiteral("Save &as"), QStringLiteral("E&xit\tAlt+F4")}, widths);
    // The widest head is "Save &as" + a blank: 9 x 5 pixels.
    EXPECT_EQ(aligned[0], QStringLiteral("&Open    \tCtrl+O"));
    EXPECT_EQ(aligned[1], QStringLiteral("Save &as")) << "no tab: measured, never padded";
    EXPECT_EQ(aligned[2], QStringLiteral("E&xit    \tAlt+F4"));
}

TEST(AlignAcceleratorsTest, StopsWhenABlankMeasuresNothing) {
    FakeWidths widths;
    widths.blank = 0;
    const std::vector<QString> aligned =
        Align({QStringLiteral("A\tX"), QStringLiteral("Longer text\tY")}, widths);
    EXPECT_EQ(aligned[0], QStringLiteral("A\tX"));
    EXPECT_EQ(aligned[1], QStringLiteral("Longer text\tY"));
}

TEST(LightenColorTest, MovesEachChannelTowardsWhite) {
    const struct {
        uint32_t colour;
        double factor;
        uint32_t lightened;
    } cases[] = {
        {0x6A240A, 0.85, 0xE8DEDA},  // the highlight, the flat look's selection
        {0xC8D0D4, 0.25, 0xD5DBDE},  // the face, the flat look's image column
        {0x808080, 0.4, 0xB2B2B2},   // grey text, greyed items
        {0x000000, 0.0, 0x000000},
        {0x123456, 1.0, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LightenColor(c.colour, c.factor), c.lightened) << std::hex << c.colour << " by " << c.factor;
}

TEST(MenuTemplatesTest, EveryMenuIsOnePopupWhoseLevelsAllClose) {
    for (unsigned id : {kIdMenuViewContext, kIdMenuDescentContext, kIdMenuPilotsContext, kIdMenuSetup}) {
        const auto items = FindMenuTemplate(id);
        ASSERT_FALSE(items.empty()) << id;
        EXPECT_EQ(items.front().flags, kMfPopup | kMfEnd) << id;
        EXPECT_EQ(items.back().flags & kMfEnd, kMfEnd) << id;
        for (size_t i = 1; i + 1 < items.size(); ++i)
            EXPECT_EQ(items[i].flags & (kMfEnd | kMfPopup), 0u) << id << " item " << i;
    }
    EXPECT_TRUE(FindMenuTemplate(104).empty());
}

}  // namespace
