// The rules of the owner-drawn button: hover, check state, clicks, paint
// states and colours.
#include "controls/button_logic.h"
#include "controls/sys_colours.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ButtonLogicTest, HoverStartsOnAMoveOverAFlatButtonAndEndsOnAMoveAway) {
    struct Move {
        bool over, leftDown, active;
    };
    // Each case starts from a fresh ButtonLogic with flat, trackAlways and hover set directly. It
    // then checks what one OnMouseMove(over, leftDown, active) returns, which is whether to
    // repaint, and the hover flag afterwards.
    const struct {
        const char* name;
        bool flat, trackAlways, hoverBefore;
        Move move;
        bool hoverAfter, repaint;
    } cases[] = {
        {"a first move over the button starts hover", true, true, false, {true, false, true}, true, true},
        {"a move while hovering changes nothing", true, true, true, {true, false, true}, true, false},
        {"left button held before hover started: nothing", true, true, false, {true, true, true}, false, false},
        {"left button held while hovering, still over", true, true, true, {true, true, true}, true, false},
        {"dragged away while hovering ends hover", true, true, true, {false, true, true}, false, true},
        {"a move away without hover: nothing to end", true, true, false, {false, false, true}, false, false},
        {"not flat: no hover", false, true, false, {true, false, true}, false, false},
        {"inactive program, tracking always", true, true, false, {true, false, false}, true, true},
        {"inactive program, not tracking", true, false, false, {true, false, false}, false, false},
        {"inactive program, not tracking, hover kept", true, false, true, {false, false, false}, true, false},
    };
    for (const auto& c : cases) {
        ButtonLogic logic;
        logic.flat = c.flat;
        logic.trackAlways = c.trackAlways;
        logic.hover = c.hoverBefore;
        EXPECT_EQ(logic.OnMouseMove(c.move.over, c.move.leftDown, c.move.active), c.repaint) << c.name;
        EXPECT_EQ(logic.hover, c.hoverAfter) << c.name;
    }
}

TEST(ButtonLogicTest, EndingHoverRepaintsOnlyAHoveringFlatButton) {
    ButtonLogic logic;
    // A fresh ButtonLogic is not hovering, so EndHover has nothing to end and reports no repaint.
    EXPECT_FALSE(logic.EndHover());
    logic.hover = true;
    // Hover was never enabled explicitly here, so a default ButtonLogic is flat. Ending hover
    // clears the flag and asks for a repaint.
    EXPECT_TRUE(logic.EndHover());
    EXPECT_FALSE(logic.hover);
    logic.hover = true;
    logic.flat = false;
    EXPECT_FALSE(logic.EndHover()) << "only the flat look tracks hover";
}

TEST(ButtonLogicTest, ACheckBoxTogglesOnClicksAndTakesTheCheckStates) {
    ButtonLogic logic;
    logic.isCheckBox = true;
    // A check box's click toggles between 0 and 1 and reports ToggledCheck.
    EXPECT_EQ(logic.OnClicked(), ButtonLogic::Click::ToggledCheck);
    EXPECT_EQ(logic.GetCheck(), 1);
    EXPECT_EQ(logic.OnClicked(), ButtonLogic::Click::ToggledCheck);
    EXPECT_EQ(logic.GetCheck(), 0);
    const struct {
        int set, got;
    } states[] = {{1, 1}, {0, 0}, {2, 1}, {3, 0}, {-1, 0}};
    for (const auto& s : states) {
        logic.SetCheck(s.set);
        EXPECT_EQ(logic.GetCheck(), s.got) << "SetCheck(" << s.set << ")";
    }

    ButtonLogic push;
    push.SetCheck(1);
    // Without isCheckBox, SetCheck leaves GetCheck at 0.
    EXPECT_EQ(push.GetCheck(), 0) << "a push button has no check state";
    EXPECT_EQ(push.OnClicked(), ButtonLogic::Click::Nothing);
    push.hasMenu = true;
    // A push button's click does nothing unless it has a menu, in which case the click asks for
    // the menu.
    EXPECT_EQ(push.OnClicked(), ButtonLogic::Click::ShowMenu);
}

TEST(ButtonLogicTest, PressedStateAndColoursFollowTheButtonsKind) {
    const struct {
        const char* name;
        bool checkBox;
        int checked;
        bool hasMenu, menuShown, selected;
        bool pressed;
    } cases[] = {
        {"push button held down", false, 0, false, false, true, true},
        {"push button up", false, 0, false, false, false, false},
        {"menu open", false, 0, true, true, false, true},
        {"menu closed", false, 0, true, false, false, false},
        {"check box checked", true, 1, false, false, false, true},
        {"check box unchecked, held down", true, 0, false, false, true, true},
        {"check box unchecked", true, 0, false, false, false, false},
    };
    for (const auto& c : cases) {
        ButtonLogic logic;
        logic.isCheckBox = c.checkBox;
        logic.checkState = c.checked;
        logic.hasMenu = c.hasMenu;
        logic.menuShown = c.menuShown;
        // A button paints pressed when held down (selected), when its menu is shown, or when it is
        // a checked check box. The other two PaintState arguments stay false here.
        EXPECT_EQ(logic.PaintState(c.selected, false, false).pressed, c.pressed) << c.name;
    }

    ButtonLogic logic;
    EXPECT_EQ(logic.colours[kColourNormalBack], GetSysColour(syscolour::kBtnFace));
    EXPECT_EQ(logic.colours[kColourFocusText], GetSysColour(syscolour::kBtnText));
    for (int i = 0; i < kButtonColourCount; ++i)
        logic.colours[i] = 0x100 + i;
    const ButtonPaintState normal = logic.PaintState(false, false, false);
    const ButtonPaintState focused = logic.PaintState(false, true, false);
    const ButtonPaintState pressed = logic.PaintState(true, true, false);
    EXPECT_EQ(logic.TextColour(normal), 0x100u + kColourNormalText);
    EXPECT_EQ(logic.BackColour(normal), 0x100u + kColourNormalBack);
    EXPECT_EQ(logic.TextColour(focused), 0x100u + kColourFocusText);
    // A pressed state takes the hover text colour, even though focus is also set.
    EXPECT_EQ(logic.TextColour(pressed), 0x100u + kColourHoverText);
    logic.hover = true;
    // With hover set, the hover background wins over the focus state.
    EXPECT_EQ(logic.BackColour(focused), 0x100u + kColourHoverBack) << "hover before focus";
    // ResetColours replaces the numbered values with the system colours again.
    logic.ResetColours();
    EXPECT_EQ(logic.colours[kColourHoverText], GetSysColour(syscolour::kBtnText));
}

}  // namespace
