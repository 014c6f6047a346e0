// CFlightStripDlg: the tool window "Flight Strips".  The pilots tuned to us
// that filed a flight plan, each with his strip (7062), and the strip of
// the selected pilot in six entries: waypoint (1036), heading (1041),
// altitude (1037), speed minimum and maximum (1038, 1040) and squawk (1039).
// A double click on a row loads that pilot's strip; "Assign" (1052, or
// Enter) gives it to him, "Clear" (1053) takes it back, each sent to the
// pilot (dialogs/flight_strip_logic.h).  Its small log (1015) says what was
// done.
//
// The list is refilled on the UI thread when strips, flight plans or pilots
// come and go (FillStripList), keeping the selection on its callsign;
// Assign and Clear change the row at the next refill.  Only the bottom edge
// sizes the window (at least 565 x 170): the list takes the height, the
// entries, buttons and log move down.  Position: "StripDlgPosition".  UI
// thread.
#pragma once

#include "dialogs/flight_strip_logic.h"
#include "dialogs/tool_window.h"
#include "dialogs/tool_window_log.h"

#include <map>
#include <memory>

class CTabListBox;
class QLineEdit;
class QTextEdit;

class CFlightStripDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdList = 7062;
    static constexpr int kIdWaypoint = 1036;
    static constexpr int kIdAltitude = 1037;
    static constexpr int kIdSpeedMin = 1038;
    static constexpr int kIdSquawk = 1039;
    static constexpr int kIdSpeedMax = 1040;
    static constexpr int kIdHeading = 1041;
    static constexpr int kIdAssign = 1052;
    static constexpr int kIdClear = 1053;
    static constexpr int kIdLog = 1015;
    static constexpr int kMinWidth = 565;
    static constexpr int kMinHeight = 170;

    CFlightStripDlg();
    ~CFlightStripDlg() override;

    void FillStripList();
    void OnListDblclk();
    FlightStripLogic::Result OnAssignClicked();
    FlightStripLogic::Result OnClearClicked();

    // What the six entries hold, and filling them.
    StripEntries Entries() const;
    void SetEntries(const StripEntries& entries);

    CTabListBox* List() const { return m_list; }
    QLineEdit* Edit(int id) const;
    ToolWindowLog& Log() { return *m_log; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void LayoutControls() override;

private:
    CTabListBox* m_list = nullptr;
    QTextEdit* m_logEdit = nullptr;
    std::map<int, QLineEdit*> m_edits;
    std::unique_ptr<ToolWindowLog> m_log;
    std::unique_ptr<FlightStripLogic> m_logic;
};
