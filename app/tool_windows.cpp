#include "app/tool_windows.h"

#include "app/main_dialog.h"
#include "common/display_helpers.h"
#include "dialogs/clock_dlg.h"
#include "dialogs/controls_dlg.h"
#include "dialogs/flight_plan_dlg.h"
#include "dialogs/help_dlg.h"
#include "dialogs/transmission_dlg.h"
#include "radar/second_view_dlg.h"

#include <QApplication>
#include <QWidget>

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
CTransmissionDlg* g_pdlgMessages = nullptr;

namespace {

// ---- The two radar view windows.  Widgets need a widget application; a
// process without one (a tool, a unit test) makes no view window, as if
// the class were not part of it.

bool HasWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool AllocateView(CSecondViewDlg*& slot, int viewIndex) {
    if (!HasWidgetApplication())
        return true;
    slot = new CSecondViewDlg(viewIndex);
    return slot != nullptr;
}

bool AllocateMainView() { return AllocateView(g_pdlgMainView, 0); }
bool AllocateSecondView() { return AllocateView(g_pdlgSecondView, 1); }
bool CreateMainView(QWidget* parent) { return !g_pdlgMainView || g_pdlgMainView->Create(parent); }
bool CreateSecondView(QWidget* parent) { return !g_pdlgSecondView || g_pdlgSecondView->Create(parent); }
QWidget* MainViewWidget() { return g_pdlgMainView; }
QWidget* SecondViewWidget() { return g_pdlgSecondView; }

void DestroyMainView() {
    delete g_pdlgMainView;
    g_pdlgMainView = nullptr;
}

void DestroySecondView() {
    delete g_pdlgSecondView;
    g_pdlgSecondView = nullptr;
}

// ---- Tool windows built on CToolWindow: one set of row functions per
// window class and pointer global.

template <typename Dlg, Dlg*& slot>
struct ToolWindowRowOf {
    static bool Allocate() {
        if (!HasWidgetApplication())
            return true;
        slot = new Dlg();
        return slot != nullptr;
    }
    static bool Create(QWidget* parent) { return !slot || slot->Create(parent); }
    static QWidget* Widget() { return slot; }
    static void Destroy() {
        delete slot;
        slot = nullptr;
    }
};

using FlightPlanRow = ToolWindowRowOf<CFlightPlanDlg, g_pdlgFlightPlan>;
using TransmissionRow = ToolWindowRowOf<CTransmissionDlg, g_pdlgTransmission>;
using HelpRow = ToolWindowRowOf<CHelpDlg, g_pdlgHelp>;
using ClockRow = ToolWindowRowOf<CClockDlg, g_pdlgClock>;

// ---- The controls palette: what its buttons do reaches the table and the
// main window through this.

class ProgramPaletteHost : public PaletteHost {
public:
    void ToggleWindow(ToolWindow window) override { ToggleToolWindow(window); }
    void ToggleDescentView(int number) override {
        // Binding the view to its radar needs the descent view's class, as
        // F7 does; without it there is neither a view to bind nor to show.
        ToggleToolWindow(number == 1 ? ToolWindow::DescentView1 : ToolWindow::DescentView2);
    }
    void ToggleCompactMode() override {
        if (g_pMainDlg)
            g_pMainDlg->ToggleCompactMode();
    }
    void CancelMainWindow() override {
        if (g_pMainDlg)
            g_pMainDlg->OnCancel();
    }
};

ProgramPaletteHost g_paletteHost;

bool AllocateControls() {
    if (!HasWidgetApplication())
        return true;
    g_pdlgControls = new CControlsDlg(g_paletteHost);
    return g_pdlgControls != nullptr;
}

bool CreateControls(QWidget* parent) {
    if (!g_pdlgControls)
        return true;
    if (!g_pdlgControls->Create(parent))
        return false;
    // Reading the messaging window puts "Msg" back to black (every window
    // is allocated before the first is created).
    if (g_pdlgTransmission)
        QObject::connect(g_pdlgTransmission, &CTransmissionDlg::unreadCleared, g_pdlgControls,
                         [] { g_pdlgControls->BlinkMsgIndicator(0); });
    return true;
}

using ControlsRow = ToolWindowRowOf<CControlsDlg, g_pdlgControls>;

// Rows whose window class is not part of the program yet have no functions:
// there is nothing to make, and their pointer stays null.
const ToolWindowRow kTable[kToolWindowCount] = {
    {ToolWindow::MainView, "IDD_MAIN_VIEW_DLG", ":1.0", ":2.0", AllocateMainView, CreateMainView, MainViewWidget,
     DestroyMainView},
    {ToolWindow::SecondView, "IDD_SECOND_VIEW_DLG", ":1.0", ":2.0", AllocateSecondView, CreateSecondView,
     SecondViewWidget, DestroySecondView},
    {ToolWindow::SetupGraphics, "IDD_MAIN_SETUPGRAPH", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::SetupBehaviour, "IDD_SETUP_BEHAVIOUR", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::DescentView1, "IDD_DESCENT_VIEW_DLG", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::DescentView2, "IDD_DESCENT_VIEW_DLG", ":1.1", ":2.1", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::PopupList, "IDD_POPUP_LIST_DLG", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::Metar, "IDD_METAR_DLG", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::Metars, "IDD_METARS_DLG", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::Help, "IDD_HELP_DLG", ":1.0", ":2.0", HelpRow::Allocate, HelpRow::Create, HelpRow::Widget,
     HelpRow::Destroy},
    {ToolWindow::NetworkSetup, "IDD_SETUP_NETWORKING", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::Search, "IDD_SEARCH", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::FineTunings, "IDD_SHOWHIDE_CATEGORIES", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::FlightPlan, "IDD_FLIGHT_PLAN", ":1.0", ":2.0", FlightPlanRow::Allocate, FlightPlanRow::Create,
     FlightPlanRow::Widget, FlightPlanRow::Destroy},
    {ToolWindow::Controls, "IDD_CONTROLS_DLG", ":1.0", ":2.0", AllocateControls, CreateControls, ControlsRow::Widget,
     ControlsRow::Destroy},
    {ToolWindow::Pilots, "IDD_PILOTS_DLG", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::Atc, "IDD_ATC_DLG", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::FlightStrip, "IDD_FLIGHT_STRIP_DLG", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::MainSetup, "IDD_MAIN_SETUP_DLG", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::Transmission, "IDD_TRANSMISSION_DLG", ":1.0", ":2.0", TransmissionRow::Allocate,
     TransmissionRow::Create, TransmissionRow::Widget, TransmissionRow::Destroy},
    {ToolWindow::AtisWeather, "IDD_SETUP_ATIS_WEATHER", ":1.0", ":2.0", nullptr, nullptr, nullptr, nullptr},
    {ToolWindow::Clock, "IDD_CLOCK", ":1.0", ":2.0", ClockRow::Allocate, ClockRow::Create, ClockRow::Widget,
     ClockRow::Destroy},
};

const ToolWindowRow* RowOf(ToolWindow window) {
    const int index = static_cast<int>(window);
    if (index < 0 || index >= kToolWindowCount)
        return nullptr;
    return &kTable[index];
}

}  // namespace

const ToolWindowRow* ToolWindowTable() { return kTable; }

bool CreateToolWindowsFrom(const ToolWindowRow* rows, int count, QWidget* parent) {
    for (int i = 0; i < count; ++i) {
        const ToolWindowRow& row = rows[i];
        if (row.allocate && !row.allocate()) {
            ShowMessageBox("Error", "%s%s", row.resourceName, row.allocateError);
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        const ToolWindowRow& row = rows[i];
        if (row.window == ToolWindow::AtisWeather)
            g_pdlgMessages = g_pdlgTransmission;
        if (row.create && !row.create(parent)) {
            ShowMessageBox("Error", "%s%s", row.resourceName, row.createError);
            return false;
        }
    }
    return true;
}

bool CreateToolWindows(QWidget* parent) { return CreateToolWindowsFrom(kTable, kToolWindowCount, parent); }

void DestroyToolWindows() {
    for (const ToolWindowRow& row : kTable)
        if (row.destroy)
            row.destroy();
    g_pdlgMessages = nullptr;
}

QWidget* ToolWindowWidget(ToolWindow window) {
    const ToolWindowRow* row = RowOf(window);
    return row && row->widget ? row->widget() : nullptr;
}

bool IsToolWindowVisible(ToolWindow window) {
    QWidget* widget = ToolWindowWidget(window);
    return widget && widget->isVisible();
}

bool ShowToolWindow(ToolWindow window, bool show) {
    QWidget* widget = ToolWindowWidget(window);
    if (!widget)
        return false;
    widget->setVisible(show);
    return true;
}

bool ToggleToolWindow(ToolWindow window) {
    QWidget* widget = ToolWindowWidget(window);
    if (!widget)
        return false;
    widget->setVisible(!widget->isVisible());
    return true;
}
