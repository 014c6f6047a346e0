// The rules of an owner-drawn button (CButtonST), without the widget: the
// hover state, the check state of a check-box button, what a click does,
// the state a paint shows and its colours.
#pragma once

#include <QPoint>
#include <cstdint>

// The six colours of a button (0x00BBGGRR), by index.
inline constexpr int kColourHoverBack = 0;   // background while hovered or pressed
inline constexpr int kColourHoverText = 1;   // text while hovered or pressed
inline constexpr int kColourNormalBack = 2;
inline constexpr int kColourNormalText = 3;
inline constexpr int kColourFocusBack = 4;   // background while it has the focus
inline constexpr int kColourFocusText = 5;
inline constexpr int kButtonColourCount = 6;

// What one paint shows.
struct ButtonPaintState {
    bool pressed = false;
    bool focused = false;
    bool disabled = false;
};

class ButtonLogic {
public:
    ButtonLogic() { ResetColours(); }

    // The pointer moved: over the button or, while the button holds the
    // mouse, away from it.  Hover starts on the first move over a flat
    // button (not while the left button is down before it started; not
    // while the program is inactive unless trackAlways) and ends on a move
    // away.  True when the button must be repainted.
    bool OnMouseMove(bool overButton, bool leftButtonDown, bool applicationActive);
    // The pointer left, the focus went, the window was deactivated or the
    // button was disabled.  True when the button must be repainted.
    bool EndHover();

    enum class Click {
        Nothing,      // the click goes on to the window only
        ToggledCheck, // a check-box button changed its state: repaint
        ShowMenu,     // a button with a menu opens it
    };
    Click OnClicked();

    // A check-box button: 1 (checked) and 2 (indeterminate) check it,
    // anything else clears it.  Other buttons keep their state.
    void SetCheck(int state);
    int GetCheck() const { return checkState; }

    // The state of a paint, from the button's selected (held down), focus
    // and disabled states: a check box shows pressed while held down or
    // checked; another button while held down or while its menu is open.
    ButtonPaintState PaintState(bool selected, bool focused, bool disabled) const;
    // The colours for that state: the hover pair while hovered or pressed,
    // else the focus pair while focused, else the normal pair.
    uint32_t BackColour(const ButtonPaintState& state) const;
    uint32_t TextColour(const ButtonPaintState& state) const;
    // Backgrounds to the button face colour, texts to the button text colour.
    void ResetColours();

    bool flat = true;            // flat look with hover tracking
    bool hover = false;
    bool drawBorder = true;
    bool focusWhenFlat = false;  // the focus rectangle also in the flat look
    bool trackAlways = true;     // hover also while the program is inactive
    bool isCheckBox = false;
    int checkState = 0;
    bool hasMenu = false;
    bool menuShown = false;      // the drop-down menu is open
    QPoint pressedOffset{1, 1};  // shift of the caption while pressed
    uint32_t colours[kButtonColourCount] = {};
    ButtonPaintState paint;      // what the paint under way shows
};
