/*
 * Builds the main window's controller and connects it to the dialog, the connection threads and
 * the radar threads. WireMainWindow fills the controller's Environment with readers of the machine
 * (/proc/meminfo, the machine id, the clock) and with calls into the windows, makes the
 * controller, then points the dialog's hooks at it. The NetUi and RadarUi hooks are also set to
 * carry thread requests to the UI thread through OnUi. Each carried call looks up its window or
 * the controller again when it runs, and text is copied into a std::string first, since the
 * caller's pointer may be gone by then. UnwireMainWindow empties the hooks before it drops the
 * controller.
 */
#include "app/main_window_wiring.h"

#include "common/config.h"
#include "app/main_controller.h"
#include "app/main_dialog.h"
#include "app/quillantero_app.h"
#include "app/test_commands.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/settings.h"
#include "dialogs/fine_tunings_dlg.h"
#include "net/main_web_site_socket.h"
#include "net/metar_fetch.h"
#include "net/net_state.h"
#include "radar/radar_state.h"
#include "radar/second_view_dlg.h"
#include "radar/view_ids.h"
#include "app/tool_windows.h"
#include "common/messages.h"
#include "dialogs/atc_dlg.h"
#include "dialogs/atis_weather_dlg.h"
#include "dialogs/controls_dlg.h"
#include "dialogs/flight_strip_dlg.h"
#include "dialogs/main_setup_dlg.h"
#include "dialogs/metars_dlg.h"
#include "dialogs/peer_rows.h"
#include "dialogs/pilots_dlg.h"
#include "platform/window_message.h"

#include <QString>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <sys/statvfs.h>

namespace {

// Owns the controller; SetMainController publishes the raw pointer that TheMainController returns,
// and UnwireMainWindow unpublishes it before this is reset.
std::unique_ptr<MainController> g_ownedController;

// Memory load and available memory from /proc/meminfo.
bool ReadMemory(unsigned long* loadPercent, unsigned long long* availableBytes) {
    std::ifstream in("/proc/meminfo");
    if (!in)
        return false;
    unsigned long long totalKb = 0, availableKb = 0;
    std::string key;
    unsigned long long value = 0;
    std::string unit;
    // Each line reads as "Key: number kB"; getline swallows the rest of the line (the unit) so the
    // next read starts at the next key.
    while (in >> key >> value) {
        std::getline(in, unit);
        if (key == "MemTotal:")
            totalKb = value;
        else if (key == "MemAvailable:")
            availableKb = value;
    }
    // Without MemTotal the load would divide by zero. A missing MemAvailable leaves it 0, giving a
    // load of 100. Example: total 16000000 kB, available 4000000 kB gives a load of
    // 12000000*100/16000000 = 75 and 4096000000 bytes.
    if (totalKb == 0)
        return false;
    *loadPercent = static_cast<unsigned long>((totalKb - availableKb) * 100ull / totalKb);
    *availableBytes = availableKb * 1024ull;
    return true;
}

// The machine's identifier: the first 8 hex digits of /etc/machine-id, or
// the file system id of the working directory.
bool ReadMachineId(uint32_t* id) {
    std::ifstream in("/etc/machine-id");
    std::string text;
    // Only the first 8 hex digits are parsed, so the value fits 32 bits.
    if (in >> text && text.size() >= 8) {
        *id = static_cast<uint32_t>(std::stoul(text.substr(0, 8), nullptr, 16));
        return true;
    }
    // Fallback: the file system id of the working directory, truncated to 32 bits.
    struct statvfs fs {};
    if (statvfs(".", &fs) == 0) {
        *id = static_cast<uint32_t>(fs.f_fsid);
        return true;
    }
    return false;
}

// Carries a connection thread's request over to the UI thread.
void OnUi(std::function<void()> fn) { platform::RunOnUiThread(std::move(fn)); }

// A list refill that connection threads may ask for many times a second:
// one run on the UI thread serves every request made before it starts.
class ListRefill {
public:
    explicit ListRefill(void (*refill)()) : m_refill(refill) {}
    void Request() {
        // exchange returns the old flag, so only the first request since the last run queues a
        // call. Three requests before the UI thread gets to it give one refill.
        if (!m_pending.exchange(true))
            OnUi([this] {
                // Cleared before the refill, not after, so a request made while the refill runs
                // queues another run instead of being lost.
                m_pending = false;
                m_refill();
            });
    }

private:
    void (*m_refill)();
    std::atomic<bool> m_pending{false};
};

// Each list has its own ListRefill, so a burst of strip requests does not hold back an ATC refill.
ListRefill g_stripListRefill([] {
    if (g_pdlgFlightStrip)
        g_pdlgFlightStrip->FillStripList();
});
ListRefill g_atcListRefill([] {
    if (g_pdlgAtc)
        g_pdlgAtc->FillAtcList();
});
ListRefill g_atcPilotListRefill([] {
    if (g_pdlgAtc)
        g_pdlgAtc->FillPilotList();
});

// Carries a call of the main setup window over to the UI thread; dropped
// when the window does not exist.
void OnMainSetup(std::function<void(CMainSetupDlg&)> fn) {
    OnUi([fn = std::move(fn)] {
        // Checked when the call runs on the UI thread, not when it was queued.
        if (g_pdlgMainSetup)
            fn(*g_pdlgMainSetup);
    });
}

// The port of the network's web page: 80.  The whole-program tests serve
// the page on a port of their own and name it in QUILL_WEB_PORT.
uint16_t WebPagePort() {
    const char* text = std::getenv("QUILL_WEB_PORT");
    // Example: "8080" gives 8080; unset, empty, "0", "abc" or "70000" all fall back to kHttpPort.
    const long port = text && *text ? std::strtol(text, nullptr, 10) : 0;
    return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : CMainWebSiteSocket::kHttpPort;
}

}  // namespace

// The third argument reads both atomic flags each time it is called, not once here.
bool StartSectorMetarBatch(std::vector<std::string> idents) {
    // The reports go to the METARs window's list (an empty hook).
    return StartSectorMetars(std::move(idents), {},
                             [] { return g_bMetarsWindowShown.load() != 0 && g_bSectorLoaded.load() != 0; });
}

void PutOwnPositionText(OwnPositionText which, const char* text) {
    // The palette's position text is handled apart; every other kind is looked up in the table
    // below, and a kind not in it changes nothing.
    if (which == OwnPositionText::ControlsPosition) {
        if (g_pdlgControls)
            g_pdlgControls->SetPositionText(text);
        return;
    }
    static constexpr struct {
        OwnPositionText which;
        ToolWindow window;
    } kTitled[] = {
        {OwnPositionText::ControllersTitle, ToolWindow::Atc},
        {OwnPositionText::AtisWeatherTitle, ToolWindow::AtisWeather},
        {OwnPositionText::DescentView1Title, ToolWindow::DescentView1},
        {OwnPositionText::DescentView2Title, ToolWindow::DescentView2},
        {OwnPositionText::FlightStripsTitle, ToolWindow::FlightStrip},
        {OwnPositionText::PilotsTitle, ToolWindow::Pilots},
        {OwnPositionText::MainViewTitle, ToolWindow::MainView},
        {OwnPositionText::SecondViewTitle, ToolWindow::SecondView},
        {OwnPositionText::MessagingTitle, ToolWindow::Transmission},
    };
    for (const auto& titled : kTitled)
        if (titled.which == which) {
            // Windows that do not exist yet are skipped.
            if (QWidget* window = ToolWindowWidget(titled.window))
                window->setWindowTitle(QString::fromLatin1(text ? text : ""));
            return;
        }
}

void WireMainWindow(CQuillanteroDlg& dlg) {
    MainController::Environment env;
    env.memory = ReadMemory;
    env.machineId = ReadMachineId;
    env.now = [] { return time(nullptr); };
    // The environment's functions are what the controller calls for memory, machine id, time,
    // settings, fetches, fonts and view placement.
    env.loadSettings = [] {
        // The main setup loads every group and shows them in the settings
        // windows; a program without windows reads the file alone.
        if (g_pdlgMainSetup)
            g_pdlgMainSetup->LoadSettings();
        else
            LoadStartupSettings(g_szIniPath);
    };
    env.startOwnMetarFetch = [] { return StartOwnMetarFetch(); };
    env.startWebPageClient = [] {
        // The client's callback comes on another thread with a serial; it is carried to the UI
        // thread and dropped if the controller is gone. The hook returns true when the client was
        // made.
        return StartWebPageClient(WebPagePort(), [](uint64_t serial) {
                   OnUi([serial] {
                       if (MainController* c = TheMainController())
                           c->StartHubForWebClient(serial);
                   });
               }) != nullptr;
    };
    env.loadViewPositions = [] {
        if (g_pMainDlg)
            g_pMainDlg->LoadViewPositions();
    };
    env.registerFont = [] { return RegisterFontFile(); };
    env.attachRadarHost = [](CMainGraph& radar, int viewId) {
        // Every view id other than kMainViewId goes to the second view; a view window not yet made
        // gets no radar.
        CSecondViewDlg* view = viewId == kMainViewId ? g_pdlgMainView : g_pdlgSecondView;
        if (view)
            view->AttachRadar(radar);
    };
    env.unregisterFont = [] { UnregisterFontFile(); };

    g_ownedController = std::make_unique<MainController>(dlg, std::move(env));
    MainController* controller = g_ownedController.get();
    // Published before the hooks are set, so a request carried from a thread finds the controller.
    SetMainController(controller);

    dlg.onConnectToggle = [controller] { controller->OnConnectToggle(); };
    dlg.onQuitApp = [controller] { controller->QuitApp(); };
    dlg.onPostedMessage = [controller](const platform::Message& m) { return controller->HandlePostedMessage(m); };
    dlg.onStartMainTimer = [controller, &dlg] {
        // Already running: 1 without restarting, so a second call keeps the seconds count.
        if (dlg.m_nTimerId != 0)
            return 1;
        dlg.m_dwSecondsCount = 0;
        // Timer id 569 ticking every 500 ms; without it the program cannot run its loop and quits.
        if (!dlg.SetTimer(569, 500)) {
            ShowMessageBox("Warning", "Can't set the application's internal timer.");
            controller->QuitApp();
            return 0;
        }
        dlg.m_nTimerId = 569;
        controller->SetTimerRunning(true);
        return 1;
    };
    dlg.onTimer = [controller, &dlg](unsigned id) {
        // Ticks of other timer ids on this window are ignored here.
        if (id != dlg.m_nTimerId)
            return;
        controller->OnTick();
        // The seconds count is copied from the controller after each tick for the dialog's
        // readers.
        dlg.m_dwSecondsCount = controller->Seconds();
    };

    // What the connection threads ask of the UI: done on the UI thread,
    // while the controller still exists.
    NetUiHooks& hooks = NetUi();
    hooks.setConnectButtonText = [](const char* text) {
        // Copied on the calling thread; the button is always left enabled.
        std::string copy = text ? text : "";
        OnUi([copy] {
            if (TheMainController() && g_pMainDlg)
                g_pMainDlg->SetConnectButton(copy.c_str(), true);
        });
    };
    hooks.onAttached = [] {
        OnUi([] {
            if (MainController* c = TheMainController())
                c->OnAttached();
        });
    };
    hooks.connectToggle = [] {
        OnUi([] {
            if (MainController* c = TheMainController())
                c->OnConnectToggle();
        });
    };
    hooks.refreshTitle = [] {
        OnUi([] { g_bTitleRadarOn = !g_bRadarOn; });
    };
    // The pilot's callsign is taken now: his record may be cleared before
    // the UI thread gets to it.
    hooks.removePilotRow = [](int way) {
        OnUi([callsign = CallsignOfWay(way)] {
            if (g_pdlgPilots)
                g_pdlgPilots->RemovePilotRowOf(callsign.c_str());
        });
    };
    hooks.erasePilotPlot = [](int way, const char* callsign) {
        OnUi([way, copy = std::string(callsign ? callsign : "")] {
            // An empty callsign erases nothing, so a null name never matches a plot.
            if (!copy.empty())
                ErasePilotFromDescentViews(way, copy.c_str());
        });
    };
    hooks.updatePilotRow = [](int way) {
        OnUi([way] {
            if (g_pdlgPilots)
                g_pdlgPilots->UpdatePilotRow(way);
        });
    };
    // These three merge bursts of requests into one refill each (see ListRefill).
    hooks.fillStripList = [] { g_stripListRefill.Request(); };
    hooks.fillAtcList = [] { g_atcListRefill.Request(); };
    hooks.fillAtcPilotList = [] { g_atcPilotListRefill.Request(); };
    hooks.resetLocalMetarState = [] {
        OnUi([] {
            if (g_pdlgAtisWeather)
                g_pdlgAtisWeather->ResetLocalMetarState();
        });
    };
    hooks.updateMainSetupCallsign = [] {
        OnUi([] {
            if (g_pMainDlg)
                g_pMainDlg->UpdateMainSetupCallsign();
        });
    };

    // What the radar threads ask of the main window.
    RadarUiHooks& radar = RadarUi();
    radar.updateConnectTooltip = [] {
        OnUi([] {
            if (g_pMainDlg)
                g_pMainDlg->UpdateConnectTooltip();
        });
    };
    radar.setOwnPositionText = [](OwnPositionText which, const char* text) {
        std::string copy = text ? text : "";
        OnUi([which, copy] { PutOwnPositionText(which, copy.c_str()); });
    };
    radar.restartSectorMetars = [] {
        OnUi([] {
            if (g_pdlgMetars)
                g_pdlgMetars->RestartSectorRequest();
        });
    };
    radar.refillFineTunings = [](CMainGraph* parsed) {
        // The radar is only compared, never used: it may be gone by then.
        OnUi([parsed] {
            if (g_pdlgFineTunings)
                g_pdlgFineTunings->RefillFor(parsed);
        });
    };
    radar.startSectorMetars = [](std::vector<std::string> idents) {
        // mutable lets the captured vector be moved into the batch instead of copied.
        OnUi([idents = std::move(idents)]() mutable { StartSectorMetarBatch(std::move(idents)); });
    };
    radar.restoreFromCompactMode = [] {
        OnUi([] {
            if (g_pMainDlg)
                g_pMainDlg->LeaveCompactMode();
        });
    };
    // What the sector loader tells the main setup window.
    radar.showSectorName = [](const char* name) {
        OnMainSetup([copy = std::string(name ? name : "")](CMainSetupDlg& setup) {
            setup.ShowSectorName(copy.c_str());
        });
    };
    radar.refreshMainSetup = [] { OnMainSetup([](CMainSetupDlg& setup) { setup.FillControls(); }); };
    radar.setWeatherStation = [](const char* station) {
        OnMainSetup([copy = std::string(station ? station : "")](CMainSetupDlg& setup) {
            setup.SetWeatherStation(copy.c_str());
        });
    };
    radar.resetWeatherStation = [] {
        OnMainSetup([](CMainSetupDlg& setup) {
            // Posted, so the setup window handles the reset in its own message handling after this
            // call returns.
            platform::PostWindowMessage(setup.Handle(), msg::WM_SETUP_RESET_STATION);
        });
    };
    radar.promptFrequencyIfUntuned = [] {
        OnMainSetup([](CMainSetupDlg& setup) { setup.PromptFrequencyIfUntuned(); });
    };

    StartTestCommands(&dlg);
}

void UnwireMainWindow() {
    // Hooks emptied first: a thread asking the UI for something from now on reaches an empty hook.
    NetUi() = NetUiHooks{};
    RadarUi() = RadarUiHooks{};
    // Calls already queued by OnUi that run later find no controller and do nothing; then the
    // controller is freed.
    SetMainController(nullptr);
    g_ownedController.reset();
}
