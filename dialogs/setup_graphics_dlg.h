// CSetupGraphics: the tool window "Graphics Setup": 29 check boxes that
// switch the sector map's layers, their names and frequencies on and off,
// and "Fine Tunings ..." that shows or hides the sector-element window,
// bound to the second radar when Ctrl is held at the click, else to the
// main one.  The switches are read from the configuration file when the
// window is made; every click is saved at once and makes both radars draw
// again.  The rules are dialogs/graphics_setup_logic.h.  UI thread.
#pragma once

#include "dialogs/graphics_setup_logic.h"
#include "dialogs/tool_window.h"

#include <vector>

class QCheckBox;

class CSetupGraphics : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdFineTunings = 1051;

    // radars: the radars it tells of changes (the program's by default).
    explicit CSetupGraphics(RadarAccess* radars = nullptr);

    GraphicsSetupLogic& Logic() { return m_logic; }

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool shown) override;

private:
    void OnLayerCheckClicked();
    void OnFineTuningsClicked();

    ProgramRadars m_programRadars;
    GraphicsSetupLogic m_logic;
    std::vector<QCheckBox*> m_checks;  // in key order
};
