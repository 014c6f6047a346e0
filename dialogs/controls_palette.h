// The rules of the controls palette (CControlsDlg), without its widgets:
// which button and which Setup menu command shows or hides which window,
// the "Msg" indicator's colours and the palette's place.
#pragma once

#include "common/window_positions.h"
#include "dialogs/tool_window_switch.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>
#include <span>

// What the palette does outside its own window; the program gives it.
class PaletteHost {
public:
    virtual ~PaletteHost() = default;
    // Shows the window when hidden, hides it when shown; nothing when the
    // window does not exist.
    virtual void ToggleWindow(ToolWindow window) = 0;
    // Descent view 1 follows the main radar, view 2 the second radar; the
    // view is bound to its radar, then shown or hidden.
    virtual void ToggleDescentView(int number) = 0;
    // The main window's compact strip on or off.
    virtual void ToggleCompactMode() = 0;
    // What Escape in the main window does: off the network when the radar
    // is on, else the shut-down.
    virtual void CancelMainWindow() = 0;
};

// One button of the palette, in the palette's order.
struct PaletteButton {
    int id;
    const char* text;
    std::optional<ToolWindow> window;  // none: the Setup button, which opens its menu
};

class ControlsPalette {
public:
    // Control ids.
    static constexpr int kIdPilots = 1065;
    static constexpr int kIdAtc = 1067;
    static constexpr int kIdStrips = 1066;
    static constexpr int kIdRadar2 = 1068;
    static constexpr int kIdMsg = 1064;
    static constexpr int kIdMetars = 1069;
    static constexpr int kIdClock = 1071;
    static constexpr int kIdSetup = 1063;
    static constexpr int kIdRemoteControl = 1073;
    static constexpr int kIdPattern = 1101;

    // Text colours (0x00BBGGRR): of the buttons while hovered or pressed and
    // of "Remote Control"; of "Msg" in the two phases of its blink.
    static constexpr uint32_t kHotTextColour = 0xDC8000;
    static constexpr uint32_t kIndicatorOnColour = 0xFFFFFF;
    static constexpr uint32_t kIndicatorOffColour = 0x000000;

    explicit ControlsPalette(PaletteHost& host) : m_host(host) {}

    // The eight buttons.
    static std::span<const PaletteButton> Buttons();

    // A button (its id) or a command of the Setup menu (menu 108): the
    // window it shows or hides.  False for any other id.  The Setup
    // button's own command does nothing (its menu opens).
    bool OnCommand(unsigned id);
    // A click on "Remote Control".
    void OnRemoteControlClicked() { m_host.ToggleCompactMode(); }
    // Escape on the palette.
    void OnCancel() { m_host.CancelMainWindow(); }

    // The "Msg" text colour for a blink phase: white when it is not 0.
    static uint32_t IndicatorColour(int phase) { return phase ? kIndicatorOnColour : kIndicatorOffColour; }

private:
    PaletteHost& m_host;
};

// The palette's place on its first showing: the saved left and top when
// the saved rectangle is complete (no 10000) and reaches onto the desktop
// (with one screen at 0,0: left below the screen's width, top below its
// height, right and bottom above 0); nothing: the palette is centred.
std::optional<QPoint> PaletteTopLeft(const WindowRect& saved, bool complete, const QRect& desktop);
