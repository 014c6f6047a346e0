// CAtcDlg: the tool window "ATC's".  The controllers in range (7062: one row
// each with frequency, rank, client version, name and ATIS), the pilots
// tuned to us (1053), and the hand-off: with a pilot and a controller
// selected, a double click in either list tells the pilot to switch to that
// controller (dialogs/atc_logic.h).  Its small log (1015) says what was
// done.
//
// The lists are refilled on the UI thread when controllers or pilots come,
// change or go (FillAtcList, FillPilotList), keeping the first row shown and
// the selection on its callsign.  The pilot list keeps its width at the
// right edge; the controllers list takes the width left of it; the log
// keeps its height under both.  Only the right and bottom edges size the
// window (at least 250 x 114).  Position: "AtcDlgPosition".  UI thread.
#pragma once

#include "dialogs/atc_logic.h"
#include "dialogs/tool_window.h"
#include "dialogs/tool_window_log.h"

#include <functional>
#include <memory>

class CTabListBox;
class QTextEdit;

class CAtcDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdControllers = 7062;
    static constexpr int kIdPilots = 1053;
    static constexpr int kIdLog = 1015;
    static constexpr int kMinWidth = 250;
    static constexpr int kMinHeight = 114;

    CAtcDlg();
    ~CAtcDlg() override;

    void FillAtcList();
    void FillPilotList();
    // A double click in either list.
    HandOff::Result OnListDblclk();

    // The pilot with this callsign was handed off (the pilots list drops
    // his row); set by the program's wiring.
    std::function<void(const char* callsign)> onPilotHandedOff;

    CTabListBox* ControllerList() const { return m_controllers; }
    CTabListBox* PilotList() const { return m_pilots; }
    ToolWindowLog& Log() { return *m_log; }

protected:
    bool OnInitDialog() override;
    void LayoutControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTabListBox* m_controllers = nullptr;
    CTabListBox* m_pilots = nullptr;
    QTextEdit* m_logEdit = nullptr;
    std::unique_ptr<ToolWindowLog> m_log;
    std::unique_ptr<HandOff> m_handOff;
};
