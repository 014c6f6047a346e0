// CPilotsDlg: the tool window "Flight Plans and Pilots".  One multi-line
// row per pilot that filed a flight plan (dialogs/pilot_rows.h has the
// texts): identity, level, speed and squawk, airports and time en route,
// route and remarks, client details.  A right click on a row opens menu 107:
// "Edit FP to check / amend" (the flight-plan window, onEditFlightPlan),
// "Expand all flight plans", "Collapse all flight plans".
//
// Rows are kept by the whole callsign.  The main timer refreshes every row
// every 5 seconds (RefreshAllRows); a pilot's plan or report updates his row
// (UpdatePilotRow); a pilot who leaves or is handed off loses it
// (RemovePilotRow).  A new row shows expanded; a refresh keeps each row as
// the user left it, expanded or collapsed.  With "Only pilots on my
// Frequency" checked the list is rebuilt with those pilots only.
//
// Controls: 1069 the filter, 1066 to 1068 the sort boxes (without function,
// disabled), 7062 the list.  The list takes the window's width and height;
// only the right and bottom edges size the window (at least 250 x 114).
// Position: "PilotsDlgPosition".  UI thread: connection threads ask through
// the program's wiring, which carries the call over.
#pragma once

#include "dialogs/tool_window.h"

#include <functional>
#include <memory>
#include <string>

class QMenu;
class CMultiLineListCtrl;
class QCheckBox;
struct PeerRecord;

class CPilotsDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdOnlyMyFrequency = 1069;
    static constexpr int kIdSortCallsign = 1066;
    static constexpr int kIdSortEte = 1067;
    static constexpr int kIdSortAirborne = 1068;
    static constexpr int kIdList = 7062;
    static constexpr int kMinWidth = 250;
    static constexpr int kMinHeight = 114;

    CPilotsDlg();
    ~CPilotsDlg() override;

    // Inserts or updates the row of the pilot on `way` (nothing for a
    // negative way or a record the list does not show).
    void UpdatePilotRow(int way);
    // The same from a copy of the pilot's record.
    void UpdatePilotRow(const PeerRecord& record);
    // Every listed pilot's row, from one copy of the peer table.
    void RefreshAllRows();
    // The row of the pilot on `way` goes (nothing for a negative way).
    void RemovePilotRow(int way);
    // The row of the pilot with exactly this callsign goes.
    void RemovePilotRowOf(const char* callsign);
    // Every row goes (the connection goes off).
    void DeleteAllRows();

    void OnOnlyMyFrequencyClicked(bool checked);
    // A right click on `row` (-1: on no row): the pilot's callsign is kept
    // and menu 107 opens at `globalPos`.
    void OnListRclick(int row, QPoint globalPos);
    // Menu 107's commands.
    void OnMenuCommand(unsigned id);
    void OnMenuEditFlightPlan();
    void OnMenuExpandAll();
    void OnMenuCollapseAll();

    // "Edit FP": opens the flight-plan window for the callsign; set by the
    // program's wiring.
    std::function<void(const char* callsign)> onEditFlightPlan;

    CMultiLineListCtrl* List() const { return m_list; }
    QCheckBox* OnlyMyFrequencyBox() const { return m_onlyMyFrequency; }
    // The callsign of the row last right-clicked.
    const std::string& ClickedCallsign() const { return m_clickedCallsign; }
    std::unique_ptr<QMenu> CreateContextMenu() const;

protected:
    bool OnInitDialog() override;
    void LayoutControls() override;

private:
    CMultiLineListCtrl* m_list = nullptr;
    QCheckBox* m_onlyMyFrequency = nullptr;
    bool m_bOnlyMyFrequency = false;
    std::string m_clickedCallsign;
};
