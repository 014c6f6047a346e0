// The graphics setup's rules without widgets: one check box per display
// switch of the map (common/display_switches.h), in key order; a click
// takes every box into its switch, writes all 29 keys and makes the radars
// draw again: a new frame (WM_RADAR_REDRAW), or, when "Filter GEO
// artefacts" changed, a new parse of their layers (WM_RADAR_RELOAD_LAYERS),
// since that filter acts when the [GEO] section is read.  UI thread.
#pragma once

#include "dialogs/setup_support.h"

#include <cstdint>
#include <span>
#include <vector>

// A check box of the window: its control id and its caption.
struct LayerCheck {
    int id;
    const char* caption;
};

// The 29 check boxes, in the order of the switches' keys.
std::span<const LayerCheck> LayerChecks();

class GraphicsSetupLogic {
public:
    explicit GraphicsSetupLogic(RadarAccess& radars) : m_radars(radars) {}

    // The switches from the configuration file (when the window is made);
    // the reload flag is cleared.
    void Load(const char* iniPath);
    // The check boxes from the switches, in key order.
    static std::vector<bool> States();

    // A click on any box: `checked` holds every box in key order.  The
    // message posted to each radar; `saved` false when the file could not
    // be written.
    struct ClickResult {
        uint32_t message = 0;
        bool saved = true;
    };
    ClickResult OnLayerCheckClicked(const std::vector<bool>& checked, const char* iniPath);

    // The last click changed "Filter GEO artefacts".
    bool ReloadFlag() const { return m_bReload; }

private:
    RadarAccess& m_radars;
    bool m_bReload = false;
};
