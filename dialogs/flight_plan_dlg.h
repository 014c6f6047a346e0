// CFlightPlanDlg: the tool window "Amend a Flight Plan for", in which the
// controller checks a pilot's filed flight plan, corrects it and sends it
// back to the pilot ("Send FP to pilot", or Enter).  Cancel and Escape hide
// it.  The rules are dialogs/flight_plan_form.h; the window only shows the
// entries and hands them over.
//
// Opened from the pilots list (EditFlightPlanOf); each showing reloads the
// controls from the record copy, so edits of a hidden window are lost.  The
// window hides after OK, whether the plan passed its checks or not (a failed
// check is reported in the main log).  UI thread.
#pragma once

#include "dialogs/flight_plan_form.h"
#include "dialogs/tool_window.h"

#include <map>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CFlightPlanDlg : public CToolWindow {
    Q_OBJECT

public:
    // Control ids.
    static constexpr int kIdVfr = 9000;
    static constexpr int kIdIfr = 9001;
    static constexpr int kIdDvfr = 9002;
    static constexpr int kIdSvfr = 9003;
    static constexpr int kIdCallsign = 7037;
    static constexpr int kIdAircraftType = 7038;
    static constexpr int kIdSquawk = 1039;
    static constexpr int kIdAirspeed = 7039;
    static constexpr int kIdDeparture = 7040;
    static constexpr int kIdProposedHours = 7041;
    static constexpr int kIdProposedMinutes = 7042;
    static constexpr int kIdActualHours = 7043;
    static constexpr int kIdActualMinutes = 7044;
    static constexpr int kIdCruiseLevel = 7045;
    static constexpr int kIdRoute = 7046;
    static constexpr int kIdDestination = 7047;
    static constexpr int kIdEnRouteHours = 7048;
    static constexpr int kIdEnRouteMinutes = 7049;
    static constexpr int kIdRemarks = 7050;
    static constexpr int kIdFuelHours = 7051;
    static constexpr int kIdFuelMinutes = 7052;
    static constexpr int kIdAlternate = 7053;
    static constexpr int kIdSend = 1;
    static constexpr int kIdCancel = 2;

    CFlightPlanDlg();

    // The copy of the pilot's record the window works on (the pilots list
    // fills it before it shows the window).
    void SetRecord(const PeerRecord& record) { m_amendment.SetRecord(record); }
    // The pilots list's "Edit FP to check / amend": the first pilot whose
    // callsign begins with the text; a pilot without a flight plan gets the
    // box "Pilot <callsign> has no flight plan."; else the window shows his
    // plan.  False when the window was not shown.
    bool EditFlightPlanOf(const char* callsign);

    FlightPlanAmendment& Amendment() { return m_amendment; }
    // What the controls hold.
    FlightPlanEntries Entries() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnShowWindow(bool shown) override;

private:
    void FillControls(const FlightPlanEntries& entries);
    QLineEdit* MakeEdit(int id, const QRect& rect, bool numeric);
    QPlainTextEdit* MakeTextBox(int id, const char* title, const QRect& box);
    void MakeLabel(const char* text, const QRect& rect);

    FlightPlanAmendment m_amendment;
    QButtonGroup* m_rules = nullptr;
    QLabel* m_callsign = nullptr;
    QLabel* m_aircraftType = nullptr;
    std::map<int, QLineEdit*> m_edits;
    QPlainTextEdit* m_route = nullptr;
    QPlainTextEdit* m_remarks = nullptr;
};
