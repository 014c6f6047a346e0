// The size rule shared by the tool windows: a drag of the top or left edge
// leaves the window at its initial size where it now starts.
#include "dialogs/window_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowRules, OnlyTopOrLeftDragsAreUndone) {
    const QSize initial(565, 272);
    const QRect last(100, 100, 565, 400);
    const struct {
        const char* name;
        QRect now;
        std::optional<QRect> result;
    } cases[] = {
        {"bottom edge", QRect(100, 100, 565, 450), std::nullopt},
        {"right edge", QRect(100, 100, 600, 400), std::nullopt},
        {"a move", QRect(150, 120, 565, 400), std::nullopt},
        {"top edge", QRect(100, 60, 565, 440), QRect(100, 60, 565, 272)},
        {"left edge", QRect(80, 100, 585, 400), QRect(80, 100, 565, 272)},
        {"top-left corner", QRect(80, 60, 585, 440), QRect(80, 60, 565, 272)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UndoTopOrLeftDrag(last, c.now, initial), c.result) << c.name;
}

}  // namespace
