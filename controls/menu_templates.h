// The program's menus, compiled in: for each menu its items in order, as a
// menu template lists them (a popup item opens a level that its last item,
// marked kMfEnd, closes), and the command ids the items carry.
#pragma once

#include <cstdint>
#include <span>

// Item flags, as the menu code passes them on.
inline constexpr unsigned kMfGrayed = 0x1;
inline constexpr unsigned kMfDisabled = 0x2;
inline constexpr unsigned kMfChecked = 0x8;
inline constexpr unsigned kMfPopup = 0x10;
inline constexpr unsigned kMfEnd = 0x80;  // the last item of its level
inline constexpr unsigned kMfOwnerDraw = 0x100;
inline constexpr unsigned kMfByPosition = 0x400;
inline constexpr unsigned kMfSeparator = 0x800;

// Menus.
inline constexpr unsigned kIdMenuViewContext = 105;     // radar view windows
inline constexpr unsigned kIdMenuDescentContext = 106;  // descent views
inline constexpr unsigned kIdMenuPilotsContext = 107;   // pilots list
inline constexpr unsigned kIdMenuSetup = 108;           // the controls palette's Setup button

// Commands.
inline constexpr unsigned kCmdAbout = 16;
inline constexpr unsigned kCmdResetZoom = 32771;
inline constexpr unsigned kCmdCenterMap = 32772;
inline constexpr unsigned kCmdLoadSectorFile = 32773;
inline constexpr unsigned kCmdSelectRunway = 32774;
inline constexpr unsigned kCmdMagnifyAngle2 = 32775;
inline constexpr unsigned kCmdMagnifyAngle4 = 32776;
inline constexpr unsigned kCmdNormalAngle = 32777;
inline constexpr unsigned kCmdExpandAllPlans = 32781;
inline constexpr unsigned kCmdCollapseAllPlans = 32782;
inline constexpr unsigned kCmdEditFlightPlan = 32783;
inline constexpr unsigned kCmdMainSetup = 32784;
inline constexpr unsigned kCmdBehaviourSetup = 32785;
inline constexpr unsigned kCmdAtisSetup = 32786;
inline constexpr unsigned kCmdGraphicsSetup = 32787;
inline constexpr unsigned kCmdNetworkSetup = 32788;
inline constexpr unsigned kCmdDescentView1 = 32789;
inline constexpr unsigned kCmdDescentView2 = 32790;

struct MenuTemplateItem {
    unsigned flags;    // kMf... flags; a separator is an item with id 0 and no text
    unsigned id;       // the command; none for a popup item
    const char* text;  // UTF-8
};

// The items of menu `id`; empty when the program has no such menu.
std::span<const MenuTemplateItem> FindMenuTemplate(unsigned id);
