/*
 * Holds each menu as a constant array of template items, and FindMenuTemplate maps a menu id to
 * its array. Each menu's top level is one popup item flagged both kMfPopup and kMfEnd, so that
 * popup is also the top level's last item. Its submenu runs to the item flagged kMfEnd.
 */
#include "controls/menu_templates.h"

namespace {

// Flags 0, id 0 and no text make an item a separator, by the header's rule.
constexpr MenuTemplateItem kSeparator = {0, 0, ""};

// The only top-level item; the menu the user sees is the level this popup opens.
constexpr MenuTemplateItem kViewContext[] = {
    {kMfPopup | kMfEnd, 0, "_POPUP_"},
    {0, kCmdCenterMap, "&Center map"},
    {0, kCmdResetZoom, "&Reset Zoom"},
    kSeparator,
    {0, kCmdLoadSectorFile, "&Load Sector File"},
    kSeparator,
    {kMfEnd, kCmdAbout, "&About ..."},
};

constexpr MenuTemplateItem kDescentContext[] = {
    {kMfPopup | kMfEnd, 0, "_POPUP_"},
    {0, kCmdSelectRunway, "&Select a Runway"},
    kSeparator,
    {0, kCmdNormalAngle, "&Normal angle ( 3\u00B0 )"},
    {0, kCmdMagnifyAngle2, "&Magnify angle ( x 2)"},
    {0, kCmdMagnifyAngle4, "&Magnify angle ( x 4)"},
    kSeparator,
    {kMfEnd, kCmdAbout, "&About ..."},
};

constexpr MenuTemplateItem kPilotsContext[] = {
    {kMfPopup | kMfEnd, 0, "_POPUP_"},
    {0, kCmdEditFlightPlan, "&Edit FP to check / amend"},
    kSeparator,
    {0, kCmdExpandAllPlans, "&Expand all flight plans"},
    {kMfEnd, kCmdCollapseAllPlans, "&Collapse all flight plans"},
};

constexpr MenuTemplateItem kSetup[] = {
    {kMfPopup | kMfEnd, 0, "_POPUP_"},
    {0, kCmdMainSetup, "Main &setup"},
    kSeparator,
    {0, kCmdBehaviourSetup, "&Behaviour"},
    {0, kCmdAtisSetup, "&ATIS"},
    {0, kCmdGraphicsSetup, "&Graphics"},
    {0, kCmdNetworkSetup, "&Network ..."},
    kSeparator,
    {0, kCmdDescentView1, "Descent View &1"},
    {kMfEnd, kCmdDescentView2, "Descent View &2"},
};

struct MenuEntry {
    unsigned id;
    std::span<const MenuTemplateItem> items;
};

// Searched in order by FindMenuTemplate, so the first entry wins if an id repeats.
constexpr MenuEntry kMenus[] = {
    {kIdMenuViewContext, kViewContext},
    {kIdMenuDescentContext, kDescentContext},
    {kIdMenuPilotsContext, kPilotsContext},
    {kIdMenuSetup, kSetup},
};

}  // namespace

std::span<const MenuTemplateItem> FindMenuTemplate(unsigned id) {
    for (const MenuEntry& menu : kMenus)
        if (menu.id == id)
            return menu.items;
    // Callers must check for an empty span.
    return {};
}
