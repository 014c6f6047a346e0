/*
 * Holds the graphics setup window's layer checkboxes and applies their states to the display
 * switches. Load reads the settings from the ini file, and States reports each switch in
 * DisplaySwitchKeys order. OnLayerCheckClicked writes the checkbox states back by position, saves
 * them, and asks each existing radar window to redraw, or to reload its layers when the GEO filter
 * changed.
 */
#include "dialogs/graphics_setup_logic.h"

#include "common/config.h"
#include "common/display_switches.h"
#include "common/messages.h"

#include <iterator>

namespace {

// Each control id from 5000 to 5028 appears exactly once: 29 checks.
constexpr LayerCheck kLayerChecks[] = {
    {5000, "VOR"},         {5001, "VOR Name"},       {5011, "VOR Freq"},
    {5002, "NDB"},         {5003, "NDB Name"},       {5010, "NDB Freq"},
    {5004, "FIX"},         {5005, "FIX Name"},       {5028, "Labels"},
    {5006, "APT"},         {5007, "APT Name"},       {5008, "APT Freq"},
    {5012, "RWY"},         {5013, "RWY Name"},       {5015, "ARTCC"},
    {5016, "ARTCC Name"},  {5017, "ARTCC Low"},      {5018, "ARTCC Low Name"},
    {5019, "ARTCC High"},  {5020, "ARTCC High Name"}, {5024, "AIRWAY Low"},
    {5025, "AIRWAY High"}, {5021, "GEO"},            {5026, "GEO2 (New in QX)"},
    {5023, "Filter GEO artefacts"}, {5022, "ILS"},   {5009, "SID"},
    {5014, "STAR"},        {5027, "Regions"},
};
// Adding or removing a check stops compilation until this count is changed.
static_assert(std::size(kLayerChecks) == 29);

}  // namespace

std::span<const LayerCheck> LayerChecks() { return kLayerChecks; }

void GraphicsSetupLogic::Load(const char* iniPath) {
    LoadGraphicsSettings(iniPath);
    // A fresh load means no reload is pending.
    m_bReload = false;
}

std::vector<bool> GraphicsSetupLogic::States() {
    std::vector<bool> states;
    for (const DisplaySwitchKey& k : DisplaySwitchKeys())
        states.push_back(*k.value != 0);
    return states;
}

GraphicsSetupLogic::ClickResult GraphicsSetupLogic::OnLayerCheckClicked(const std::vector<bool>& checked,
                                                                        const char* iniPath) {
    const std::span<const DisplaySwitchKey> keys = DisplaySwitchKeys();
    // The filter's value before the write, to compare with the value after it.
    const int filterBefore = g_bFilterGEO;
    {
        // The switches are written under RadarSettingsLock, matched by index and stopping at the
        // shorter of the two lists.
        RadarSettingsLock radars;
        for (size_t i = 0; i < keys.size() && i < checked.size(); ++i)
            *keys[i].value = checked[i] ? 1 : 0;
    }
    // Only a change of the GEO filter asks for a reload; toggling, for example, the VOR layer only
    // redraws.
    m_bReload = g_bFilterGEO != filterBefore;
    ClickResult result;
    // The save's outcome is reported, and the radars get the message even when the save fails.
    result.saved = SaveGraphicsSettings(iniPath);
    result.message = m_bReload ? msg::WM_RADAR_RELOAD_LAYERS : msg::WM_RADAR_REDRAW;
    // Radars 0 and 1, posted only to those that exist.
    for (int radar = 0; radar < 2; ++radar)
        if (m_radars.Exists(radar))
            m_radars.Post(radar, result.message);
    return result;
}
