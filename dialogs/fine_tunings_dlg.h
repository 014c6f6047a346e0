// CFineTuningsDlg: "Fine tuning ...", the sector elements of one radar
// view shown or hidden one by one: each named high airway, low airway, SID
// and STAR, and the 15 GEO detail categories (radar/sector_elements.h), in
// a category list box with a check box per element, and two buttons that
// show or hide all high or all low airways.
//
// A changed airway, SID or STAR makes the radar redraw; a changed GEO
// category makes it parse its layers again, since the categories filter
// [GEO] lines as they are read.  An item is found by the category of its
// row, whatever its value.
//
// The window follows the radar it is bound to (the graphics setup, F5; the
// main radar when shown unbound).  It fills its list when shown and after
// every parse of that radar's tables (FillTree), reading the tables under
// the radar's view lock; it writes the shown flags under that lock too.
// UI thread.
#pragma once

#include "dialogs/tool_window.h"
#include "radar/sector_elements.h"

class CCatListBox;
class CMainGraph;
class QCheckBox;

class CFineTuningsDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdList = 1033;
    static constexpr int kIdAllHigh = 1050;
    static constexpr int kIdAllLow = 1051;

    CFineTuningsDlg();
    ~CFineTuningsDlg() override;

    // Binds the window to a radar (null detaches); the radar asks it to
    // refill after each parse of its tables.
    void Attach(CMainGraph* radar);
    // The bound radar while it runs and the program is not closing, else
    // null.
    CMainGraph* Radar() const;
    CCatListBox* List() const { return m_list; }

    // Fills the list from the bound radar's tables (nothing while unbound
    // or closing).  The categories that were expanded stay expanded and the
    // selected row stays selected when it still exists, else the first row
    // is selected.
    void FillTree();
    // FillTree when the window is visible and bound to `radar` (a radar's
    // notice that its tables were parsed).
    void RefillFor(const CMainGraph* radar);

    // A check box of the list changed to `state` (WM_CATEGORY_CHECK_CHANGED):
    // the element of the selected row is shown (state 1) or hidden.
    void OnCheckChanged(intptr_t state);
    // The "ALL" buttons: every segment of the kind shown when the button is
    // checked, else hidden; then the list is filled again.
    void OnToggleHighAirways();
    void OnToggleLowAirways();

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool shown) override;
    bool OnWindowMessage(const platform::Message& message) override;
    void LayoutControls() override;

private:
    void ToggleAll(SectorElementKind kind, const QCheckBox* button);
    void PostToRadar(uint32_t number);

    CMainGraph* m_pRadar = nullptr;
    bool m_bFirstShow = true;
    CCatListBox* m_list = nullptr;
    QCheckBox* m_allHigh = nullptr;
    QCheckBox* m_allLow = nullptr;
};
