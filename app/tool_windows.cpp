/*
 * Owns the tool windows' pointer globals and the table that makes, finds and destroys the windows.
 * Each row's four functions come from ToolWindowRowOf, instantiated per window class, pointer
 * global and constructor arguments, so a row's functions act only on their own global.
 * CreateToolWindows runs an allocate pass over the table, then a create pass, then
 * JoinToolWindows, which sets the callbacks one window uses to reach another. At static
 * initialisation WidgetOfRow is handed to SetToolWindowLookup, so the show, hide and toggle
 * functions find a widget by indexing the table with its ToolWindow value. DestroyToolWindows
 * walks the same table in creation order.
 */
#include "app/tool_windows.h"

#include "app/main_dialog.h"
#include "common/display_helpers.h"
#include "dialogs/atc_dlg.h"
#include "dialogs/atis_weather_dlg.h"
#include "dialogs/clock_dlg.h"
#include "dialogs/controls_dlg.h"
#include "dialogs/descent_view_dlg.h"
#include "dialogs/fine_tunings_dlg.h"
#include "dialogs/flight_plan_dlg.h"
#include "dialogs/flight_strip_dlg.h"
#include "dialogs/help_dlg.h"
#include "dialogs/main_setup_dlg.h"
#include "dialogs/metar_dlg.h"
#include "dialogs/metars_dlg.h"
#include "dialogs/network_setup_dlg.h"
#include "dialogs/pilots_dlg.h"
#include "dialogs/popup_list_dlg.h"
#include "dialogs/search_dlg.h"
#include "dialogs/setup_behaviour_dlg.h"
#include "dialogs/setup_graphics_dlg.h"
#include "dialogs/transmission_dlg.h"
#include "radar/main_graph.h"
#include "radar/second_view_dlg.h"

#include <QApplication>
#include <QWidget>

// Each pointer stays null until its row's allocate sets it, and its row's destroy sets it back to
// null. Callers rely on this to test whether a window exists.
CSecondViewDlg* g_pdlgMainView = nullptr;
CSecondViewDlg* g_pdlgSecondView = nullptr;
CSetupGraphics* g_pdlgSetupGraphics = nullptr;
CSetupBehaviour* g_pdlgSetupBehaviour = nullptr;
CDescentViewDlg* g_pdlgDescentView1 = nullptr;
CDescentViewDlg* g_pdlgDescentView2 = nullptr;
CPopupListDlg* g_pdlgPopupList = nullptr;
CMetarDlg* g_pdlgMetar = nullptr;
CMetarsDlg* g_pdlgMetars = nullptr;
CHelpDlg* g_pdlgHelp = nullptr;
CNetworkSetup* g_pdlgNetworkSetup = nullptr;
CSearchDlg* g_pdlgSearch = nullptr;
CFineTuningsDlg* g_pdlgFineTunings = nullptr;
CFlightPlanDlg* g_pdlgFlightPlan = nullptr;
CControlsDlg* g_pdlgControls = nullptr;
CPilotsDlg* g_pdlgPilots = nullptr;
CAtcDlg* g_pdlgAtc = nullptr;
CFlightStripDlg* g_pdlgFlightStrip = nullptr;
CMainSetupDlg* g_pdlgMainSetup = nullptr;
CTransmissionDlg* g_pdlgTransmission = nullptr;
CAtisWeatherDlg* g_pdlgAtisWeather = nullptr;
CClockDlg* g_pdlgClock = nullptr;
// This pointer does not own its window: it only ever holds the messaging window's address, so no
// row deletes through it.
CTransmissionDlg* g_pdlgMessages = nullptr;

namespace {

// ---- The two radar view windows.  Widgets need a widget application; a
// process without one (a tool, a unit test) makes no view window, as if
// the class were not part of it.

bool HasWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// ---- One set of row functions per window class and pointer global (and
// the constructor's arguments).

template <typename Dlg, Dlg*& slot, int... args>
struct ToolWindowRowOf {
    // Without a QApplication the pointer stays null and the result is still true, so start-up goes
    // on with that window absent.
    static bool Allocate() {
        if (!HasWidgetApplication())
            return true;
        // The int arguments go to the constructor as written. MainViewRow builds
        // CSecondViewDlg(0), SecondViewRow builds CSecondViewDlg(1) and DescentView2Row builds
        // CDescentViewDlg(2). Rows without arguments use the default constructor.
        slot = new Dlg(args...);
        return slot != nullptr;
    }
    // A null pointer counts as success, so a window skipped by Allocate does not stop the create
    // pass.
    static bool Create(QWidget* parent) { return !slot || slot->Create(parent); }
    static QWidget* Widget() { return slot; }
    // Deleting a null pointer does nothing, so a window that was never made passes through.
    // Resetting to null keeps the null-means-gone rule for anything that asks about the window
    // afterwards.
    static void Destroy() {
        delete slot;
        slot = nullptr;
    }
};

using MainViewRow = ToolWindowRowOf<CSecondViewDlg, g_pdlgMainView, 0>;
using SecondViewRow = ToolWindowRowOf<CSecondViewDlg, g_pdlgSecondView, 1>;
using DescentView1Row = ToolWindowRowOf<CDescentViewDlg, g_pdlgDescentView1, 1>;
using DescentView2Row = ToolWindowRowOf<CDescentViewDlg, g_pdlgDescentView2, 2>;
using PopupListRow = ToolWindowRowOf<CPopupListDlg, g_pdlgPopupList>;
using SearchRow = ToolWindowRowOf<CSearchDlg, g_pdlgSearch>;
using FineTuningsRow = ToolWindowRowOf<CFineTuningsDlg, g_pdlgFineTunings>;
using FlightPlanRow = ToolWindowRowOf<CFlightPlanDlg, g_pdlgFlightPlan>;
using TransmissionRow = ToolWindowRowOf<CTransmissionDlg, g_pdlgTransmission>;
using PilotsRow = ToolWindowRowOf<CPilotsDlg, g_pdlgPilots>;
using AtcRow = ToolWindowRowOf<CAtcDlg, g_pdlgAtc>;
using FlightStripRow = ToolWindowRowOf<CFlightStripDlg, g_pdlgFlightStrip>;

using SetupGraphicsRow = ToolWindowRowOf<CSetupGraphics, g_pdlgSetupGraphics>;
using SetupBehaviourRow = ToolWindowRowOf<CSetupBehaviour, g_pdlgSetupBehaviour>;
using NetworkSetupRow = ToolWindowRowOf<CNetworkSetup, g_pdlgNetworkSetup>;
using MainSetupRow = ToolWindowRowOf<CMainSetupDlg, g_pdlgMainSetup>;

using MetarRow = ToolWindowRowOf<CMetarDlg, g_pdlgMetar>;
using MetarsRow = ToolWindowRowOf<CMetarsDlg, g_pdlgMetars>;
using AtisWeatherRow = ToolWindowRowOf<CAtisWeatherDlg, g_pdlgAtisWeather>;

using HelpRow = ToolWindowRowOf<CHelpDlg, g_pdlgHelp>;
using ClockRow = ToolWindowRowOf<CClockDlg, g_pdlgClock>;

// ---- The controls palette: what its buttons do reaches the table and the
// main window through this.

class ProgramPaletteHost : public PaletteHost {
public:
    void ToggleWindow(ToolWindow window) override { ToggleToolWindow(window); }
    // The view is bound before the toggle, so it is attached to its radar by the time it is shown.
    // 1 selects descent view 1; any other number selects descent view 2.
    void ToggleDescentView(int number) override {
        // As F7 does: the view follows its radar, then shows or hides.
        BindDescentView(number);
        ToggleToolWindow(number == 1 ? ToolWindow::DescentView1 : ToolWindow::DescentView2);
    }
    // When there is no main dialog, the palette's button does nothing.
    void ToggleCompactMode() override {
        if (g_pMainDlg)
            g_pMainDlg->ToggleCompactMode();
    }
    void CancelMainWindow() override {
        if (g_pMainDlg)
            g_pMainDlg->OnCancel();
    }
};

// The palette is given this object by reference. As a namespace-scope object it exists for the
// whole run.
ProgramPaletteHost g_paletteHost;

// The palette's constructor needs the host, which the template's Allocate cannot pass. The
// Controls row therefore pairs this function with ControlsRow's Create, Widget and Destroy, all of
// which act on g_pdlgControls.
bool AllocateControls() {
    if (!HasWidgetApplication())
        return true;
    g_pdlgControls = new CControlsDlg(g_paletteHost);
    return g_pdlgControls != nullptr;
}

using ControlsRow = ToolWindowRowOf<CControlsDlg, g_pdlgControls>;

// What the windows do to each other, joined once all of them are made.
// Each is found when used: any may be gone first at shut-down.
void JoinToolWindows() {
    // The descent views choose their runway in the popup list.
    for (CDescentViewDlg* view : {g_pdlgDescentView1, g_pdlgDescentView2})
        if (view)
            view->SetPopupList(g_pdlgPopupList);
    // The pilots list opens the flight-plan window; a hand-off takes the
    // pilot off the pilots list.
    if (g_pdlgPilots)
        g_pdlgPilots->onEditFlightPlan = [](const char* callsign) {
            // Each lambda reads the global when it is called, not when it is joined. A partner
            // window that has already been destroyed, and its pointer nulled, is therefore
            // skipped.
            if (g_pdlgFlightPlan)
                g_pdlgFlightPlan->EditFlightPlanOf(callsign);
        };
    if (g_pdlgAtc)
        g_pdlgAtc->onPilotHandedOff = [](const char* callsign) {
            if (g_pdlgPilots)
                g_pdlgPilots->RemovePilotRowOf(callsign);
        };
    // The palette is the connection's context, so the connection ends when the palette is deleted,
    // whichever of the two windows goes first.
    if (g_pdlgTransmission) {
        // New own METARs go to the METAR strip, ".WX codes" to the METARs
        // window.
        g_pdlgTransmission->onMetarDisplays = [](const char* text) {
            if (g_pdlgMetar)
                g_pdlgMetar->SetMetarText(text);
        };
        g_pdlgTransmission->onRequestMetars = [](const char* codes) {
            if (g_pdlgMetars)
                g_pdlgMetars->RequestMetarsFor(codes);
        };
        // Reading the messaging window puts the palette's "Msg" back to
        // black.
        if (g_pdlgControls)
            QObject::connect(g_pdlgTransmission, &CTransmissionDlg::unreadCleared, g_pdlgControls,
                             [] { g_pdlgControls->BlinkMsgIndicator(0); });
    }
}

// The program's creation table: every tool window, in creation order.
const ToolWindowRow kTable[kToolWindowCount] = {
    {ToolWindow::MainView, "IDD_MAIN_VIEW_DLG", ":1.0", ":2.0", MainViewRow::Allocate, MainViewRow::Create,
     MainViewRow::Widget, MainViewRow::Destroy},
    {ToolWindow::SecondView, "IDD_SECOND_VIEW_DLG", ":1.0", ":2.0", SecondViewRow::Allocate,
     SecondViewRow::Create, SecondViewRow::Widget, SecondViewRow::Destroy},
    {ToolWindow::SetupGraphics, "IDD_MAIN_SETUPGRAPH", ":1.0", ":2.0", SetupGraphicsRow::Allocate,
     SetupGraphicsRow::Create, SetupGraphicsRow::Widget, SetupGraphicsRow::Destroy},
    {ToolWindow::SetupBehaviour, "IDD_SETUP_BEHAVIOUR", ":1.0", ":2.0", SetupBehaviourRow::Allocate,
     SetupBehaviourRow::Create, SetupBehaviourRow::Widget, SetupBehaviourRow::Destroy},
    {ToolWindow::DescentView1, "IDD_DESCENT_VIEW_DLG", ":1.0", ":2.0", DescentView1Row::Allocate,
     DescentView1Row::Create, DescentView1Row::Widget, DescentView1Row::Destroy},
    {ToolWindow::DescentView2, "IDD_DESCENT_VIEW_DLG", ":1.1", ":2.1", DescentView2Row::Allocate,
     DescentView2Row::Create, DescentView2Row::Widget, DescentView2Row::Destroy},
    {ToolWindow::PopupList, "IDD_POPUP_LIST_DLG", ":1.0", ":2.0", PopupListRow::Allocate, PopupListRow::Create,
     PopupListRow::Widget, PopupListRow::Destroy},
    {ToolWindow::Metar, "IDD_METAR_DLG", ":1.0", ":2.0", MetarRow::Allocate, MetarRow::Create, MetarRow::Widget,
     MetarRow::Destroy},
    {ToolWindow::Metars, "IDD_METARS_DLG", ":1.0", ":2.0", MetarsRow::Allocate, MetarsRow::Create,
     MetarsRow::Widget, MetarsRow::Destroy},
    {ToolWindow::Help, "IDD_HELP_DLG", ":1.0", ":2.0", HelpRow::Allocate, HelpRow::Create, HelpRow::Widget,
     HelpRow::Destroy},
    {ToolWindow::NetworkSetup, "IDD_SETUP_NETWORKING", ":1.0", ":2.0", NetworkSetupRow::Allocate,
     NetworkSetupRow::Create, NetworkSetupRow::Widget, NetworkSetupRow::Destroy},
    {ToolWindow::Search, "IDD_SEARCH", ":1.0", ":2.0", SearchRow::Allocate, SearchRow::Create, SearchRow::Widget,
     SearchRow::Destroy},
    {ToolWindow::FineTunings, "IDD_SHOWHIDE_CATEGORIES", ":1.0", ":2.0", FineTuningsRow::Allocate,
     FineTuningsRow::Create, FineTuningsRow::Widget, FineTuningsRow::Destroy},
    {ToolWindow::FlightPlan, "IDD_FLIGHT_PLAN", ":1.0", ":2.0", FlightPlanRow::Allocate, FlightPlanRow::Create,
     FlightPlanRow::Widget, FlightPlanRow::Destroy},
    {ToolWindow::Controls, "IDD_CONTROLS_DLG", ":1.0", ":2.0", AllocateControls, ControlsRow::Create, ControlsRow::Widget,
     ControlsRow::Destroy},
    {ToolWindow::Pilots, "IDD_PILOTS_DLG", ":1.0", ":2.0", PilotsRow::Allocate, PilotsRow::Create, PilotsRow::Widget,
     PilotsRow::Destroy},
    {ToolWindow::Atc, "IDD_ATC_DLG", ":1.0", ":2.0", AtcRow::Allocate, AtcRow::Create, AtcRow::Widget, AtcRow::Destroy},
    {ToolWindow::FlightStrip, "IDD_FLIGHT_STRIP_DLG", ":1.0", ":2.0", FlightStripRow::Allocate,
     FlightStripRow::Create, FlightStripRow::Widget, FlightStripRow::Destroy},
    {ToolWindow::MainSetup, "IDD_MAIN_SETUP_DLG", ":1.0", ":2.0", MainSetupRow::Allocate, MainSetupRow::Create,
     MainSetupRow::Widget, MainSetupRow::Destroy},
    {ToolWindow::Transmission, "IDD_TRANSMISSION_DLG", ":1.0", ":2.0", TransmissionRow::Allocate,
     TransmissionRow::Create, TransmissionRow::Widget, TransmissionRow::Destroy},
    {ToolWindow::AtisWeather, "IDD_SETUP_ATIS_WEATHER", ":1.0", ":2.0", AtisWeatherRow::Allocate,
     AtisWeatherRow::Create, AtisWeatherRow::Widget, AtisWeatherRow::Destroy},
    {ToolWindow::Clock, "IDD_CLOCK", ":1.0", ":2.0", ClockRow::Allocate, ClockRow::Create, ClockRow::Widget,
     ClockRow::Destroy},
};

// The table is indexed by the enum's value, so row i must hold the ToolWindow whose value is i. A
// value outside 0 to kToolWindowCount-1 gives null, e.g. kToolWindowCount itself.
const ToolWindowRow* RowOf(ToolWindow window) {
    const int index = static_cast<int>(window);
    if (index < 0 || index >= kToolWindowCount)
        return nullptr;
    return &kTable[index];
}

// Gives null when the value has no row or the row has no widget function. Otherwise it returns
// whatever the row's pointer global holds, null included.
QWidget* WidgetOfRow(ToolWindow window) {
    const ToolWindowRow* row = RowOf(window);
    return row && row->widget ? row->widget() : nullptr;
}

// The windows are found through this table from the start of the program.
[[maybe_unused]] const bool kLookupInstalled = (SetToolWindowLookup(WidgetOfRow), true);

}  // namespace

// The table itself has kToolWindowCount rows in creation order; RunTestCommand walks it to match
// resource names.
const ToolWindowRow* ToolWindowTable() { return kTable; }

// Every allocation runs before any creation, so each window object of the table exists, or is
// known to be absent, before the first Create. A row whose allocate or create function is null is
// passed over in that pass.
bool CreateToolWindowsFrom(const ToolWindowRow* rows, int count, QWidget* parent) {
    for (int i = 0; i < count; ++i) {
        const ToolWindowRow& row = rows[i];
        if (row.allocate && !row.allocate()) {
            // The box joins the name and the suffix. For example, "IDD_DESCENT_VIEW_DLG:1.1" means
            // the second descent view could not be allocated.
            ShowMessageBox("Error", "%s%s", row.resourceName, row.allocateError);
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        const ToolWindowRow& row = rows[i];
        // The Transmission row comes earlier in the table, so its window has already been through
        // its create when the alias is taken.
        if (row.window == ToolWindow::AtisWeather)
            g_pdlgMessages = g_pdlgTransmission;
        if (row.create && !row.create(parent)) {
            ShowMessageBox("Error", "%s%s", row.resourceName, row.createError);
            return false;
        }
    }
    return true;
}

// The windows are joined only after every row has succeeded. After a failure, no window holds its
// partners' callbacks.
bool CreateToolWindows(QWidget* parent) {
    if (!CreateToolWindowsFrom(kTable, kToolWindowCount, parent))
        return false;
    JoinToolWindows();
    return true;
}

// Each destroy deletes and nulls its own global. The alias is only cleared, because the object it
// named was deleted through g_pdlgTransmission.
void DestroyToolWindows() {
    for (const ToolWindowRow& row : kTable)
        if (row.destroy)
            row.destroy();
    g_pdlgMessages = nullptr;
}

// Number 2 binds descent view 2 to g_pSecondGraph. Any other number, 0 included, binds descent
// view 1 to g_pMainGraph.
void BindDescentView(int number) {
    CDescentViewDlg* view = number == 2 ? g_pdlgDescentView2 : g_pdlgDescentView1;
    if (view)
        view->Attach(number == 2 ? g_pSecondGraph : g_pMainGraph);
}

// `way` is passed unchanged to each view. A missing view is skipped and the other view is still
// updated.
void ErasePilotFromDescentViews(int way, const char* callsign) {
    for (CDescentViewDlg* view : {g_pdlgDescentView1, g_pdlgDescentView2}) {
        if (!view)
            continue;
        if (callsign)
            view->ErasePilot(way, callsign);
        else
            view->EraseAllPilots();
    }
}

// False binds the window to g_pMainGraph.
void BindFineTunings(bool secondRadar) {
    if (g_pdlgFineTunings)
        g_pdlgFineTunings->Attach(secondRadar ? g_pSecondGraph : g_pMainGraph);
}
