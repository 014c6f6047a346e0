/*
 * Decides hover, check state and click outcome and picks the colours a paint uses; CButtonST feeds
 * it widget events and repaints whenever a method returns true.
 */
#include "controls/button_logic.h"

#include "controls/sys_colours.h"

bool ButtonLogic::OnMouseMove(bool overButton, bool leftButtonDown, bool applicationActive) {
    // The order matters: a non-flat button never hovers, and a drag that began elsewhere with the
    // left button held cannot start hover, though an existing hover can still end.
    if ((leftButtonDown && !hover) || !flat)
        return false;
    if (!trackAlways && !applicationActive)
        return false;
    if (!overButton)
        return EndHover();
    // Already hovering over the button: nothing changes, so no repaint.
    if (hover)
        return false;
    hover = true;
    return true;
}

bool ButtonLogic::EndHover() {
    if (!flat || !hover)
        return false;
    hover = false;
    return true;
}

ButtonLogic::Click ButtonLogic::OnClicked() {
    if (isCheckBox) {
        checkState = !checkState;
        return Click::ToggledCheck;
    }
    return hasMenu ? Click::ShowMenu : Click::Nothing;
}

void ButtonLogic::SetCheck(int state) {
    if (isCheckBox)
        checkState = (state == 1 || state == 2) ? 1 : 0;
}

ButtonPaintState ButtonLogic::PaintState(bool selected, bool focused, bool disabled) const {
    ButtonPaintState state;
    state.pressed = isCheckBox ? (selected || checkState != 0) : (selected || (menuShown && hasMenu));
    state.focused = focused;
    state.disabled = disabled;
    return state;
}

uint32_t ButtonLogic::BackColour(const ButtonPaintState& state) const {
    return colours[hover || state.pressed ? kColourHoverBack : state.focused ? kColourFocusBack : kColourNormalBack];
}

uint32_t ButtonLogic::TextColour(const ButtonPaintState& state) const {
    return colours[hover || state.pressed ? kColourHoverText : state.focused ? kColourFocusText : kColourNormalText];
}

void ButtonLogic::ResetColours() {
    // The colours go in pairs, background at the even index and text at the odd one, so indexes 0,
    // 2 and 4 get the face colour.
    for (int i = 0; i < kButtonColourCount; i += 2) {
        colours[i] = GetSysColour(syscolour::kBtnFace);
        colours[i + 1] = GetSysColour(syscolour::kBtnText);
    }
}
