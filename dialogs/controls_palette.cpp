/*
 * Maps the palette's button ids and the Setup menu's command ids to the host's window toggles, and
 * decides whether a saved palette position is used. OnCommand looks for the id first among the
 * buttons, then among the Setup menu commands, then among the two descent-view commands, and
 * returns false for any other id. PaletteTopLeft uses neither table.
 */
#include "dialogs/controls_palette.h"

#include "controls/menu_templates.h"

namespace {

// Kept in display order: Buttons() hands out this array, and the dialog lays out and connects the
// buttons in this order. Setup's id is still recognised by OnCommand but toggles nothing.
constexpr PaletteButton kButtons[] = {
    {ControlsPalette::kIdPilots, "Pilots", ToolWindow::Pilots},
    {ControlsPalette::kIdAtc, "ATC's", ToolWindow::Atc},
    {ControlsPalette::kIdStrips, "Strips", ToolWindow::FlightStrip},
    {ControlsPalette::kIdRadar2, "Radar 2", ToolWindow::SecondView},
    {ControlsPalette::kIdMsg, "Msg", ToolWindow::Transmission},
    {ControlsPalette::kIdMetars, "Metars", ToolWindow::Metars},
    {ControlsPalette::kIdClock, "Clock", ToolWindow::Clock},
    {ControlsPalette::kIdSetup, "Setup", std::nullopt},
};

struct MenuCommand {
    unsigned id;
    ToolWindow window;
};

constexpr MenuCommand kSetupCommands[] = {
    {kCmdMainSetup, ToolWindow::MainSetup},         {kCmdBehaviourSetup, ToolWindow::SetupBehaviour},
    {kCmdAtisSetup, ToolWindow::AtisWeather},       {kCmdGraphicsSetup, ToolWindow::SetupGraphics},
    {kCmdNetworkSetup, ToolWindow::NetworkSetup},
};

}  // namespace

std::span<const PaletteButton> ControlsPalette::Buttons() { return kButtons; }

bool ControlsPalette::OnCommand(unsigned id) {
    for (const PaletteButton& button : kButtons) {
        if (static_cast<unsigned>(button.id) != id)
            continue;
        if (button.window)
            m_host.ToggleWindow(*button.window);
        return true;
    }
    for (const MenuCommand& command : kSetupCommands) {
        if (command.id == id) {
            m_host.ToggleWindow(command.window);
            return true;
        }
    }
    if (id == kCmdDescentView1 || id == kCmdDescentView2) {
        m_host.ToggleDescentView(id == kCmdDescentView1 ? 1 : 2);
        return true;
    }
    return false;
}

// A saved rectangle that overlaps the desktop by a single pixel is still kept. For example, on a
// 1920-wide desktop at x 0, desktop.right() is 1919, so a left of 1919 is accepted and a left of
// 1920 is not.
std::optional<QPoint> PaletteTopLeft(const WindowRect& saved, bool complete, const QRect& desktop) {
    // The saved right and bottom are outside the rectangle they close.
    if (!complete || saved.left > desktop.right() || saved.top > desktop.bottom() || saved.right <= desktop.left() ||
        saved.bottom <= desktop.top())
        return std::nullopt;
    return QPoint(saved.left, saved.top);
}
