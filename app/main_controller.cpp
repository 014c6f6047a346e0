/*
 * Drives the main window's logic from a 500 ms timer. OnTick counts half-seconds. OnceASecond then
 * runs the start-up steps of seconds 1 to 3, and after that the per-second work: blinking, rates,
 * idle scans, countdowns and keep-alives. The connect cycle moves between small countdowns:
 * StartContactStep leads to the hub, and a posted message leads to CreateNode. Retired connection
 * threads are buried in a graveyard and deleted a few seconds later. Shared state is the g_
 * globals and the peer table, which is always touched under g_csPeerTable.
 */
#include "app/main_controller.h"

#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "net/main_tcp.h"
#include "net/main_web_site_socket.h"
#include "net/metar_fetch.h"
#include "net/net_state.h"
#include "net/soket_k.h"
#include "net/way_slots.h"
#include "net/zel_sok.h"
#include "platform/sockets.h"
#include "radar/main_graph.h"
#include "radar/view_ids.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

// Counts the 500 ms ticks. At 2 it resets and one second of work runs.
int g_wHalfTick = 0;
// Zero means no shut-down is under way. Otherwise it is decremented once a second: step 1 runs
// ExitCleanup and step 0 runs ShutdownObjects.
int g_wExitCountdown = 0;
int g_nExitCode = 0;
// Starts at 30 so that the first keep-alive goes out one second after the radar is switched on
// (the threshold is 31). After that one goes out every 31 seconds.
int g_nKeepAliveCounter = 30;
int g_wPilotsRefreshCounter = 0;
int g_nBlinkCounter = 0;
// Seconds into the current 32-second rate window. When the window rolls over, the byte counters
// are cleared.
int g_nRateWindowSeconds = 0;
int g_nRateElapsed = 0;
int g_nRxPeak = 0;
int g_nTxPeak = 0;
// The radar and attach states the title was last built with. UpdateTitle compares against them to
// skip rebuilding the title.
int g_bTitleRadarOn = 0;
int g_bTitleAttached = 0;
int g_nFontRegistered = 0;

namespace {

constexpr uint32_t kNormal = logcolour::kNormal;
constexpr uint32_t kRed = logcolour::kRed;
constexpr uint32_t kGreen = logcolour::kGreen;
// Mask applied to the machine's identifier before it is announced.
constexpr uint32_t kMachineIdMask = 0x3C71E94D;
// Seconds a retired connection object is kept before it is deleted.
constexpr uint32_t kGraveSeconds = 3;
// How long the shut-down waits for each thread.
constexpr auto kJoinBound = std::chrono::seconds(5);

// Set and read through TheMainController and SetMainController. The destructor clears it only when
// it still points at the object being destroyed.
MainController* g_controller = nullptr;

// A way can take messages only if it exists, has a thread id and its thread has not ended.
// PostIfRunning drops the message silently otherwise.
bool ThreadRuns(CZelSok* way) { return way && way->Id() != 0 && !way->HasEnded(); }

void PostIfRunning(CZelSok* way, uint32_t number, uintptr_t wParam = 0) {
    if (ThreadRuns(way))
        platform::PostThreadMessage(way->Id(), number, wParam);
}

// Asks the web-page client to end, when there is one.
void CloseWebClient() {
    // Only posts the close request. The slot is not cleared here, so the client's own end notice
    // later retires it through OnThreadSelfCleared.
    if (CMainWebSiteSocket* web = socConnectToWebSite.load())
        platform::PostThreadMessage(web->Id(), msg::WM_WAY_CLOSE);
}

}  // namespace

MainController* TheMainController() { return g_controller; }
void SetMainController(MainController* controller) { g_controller = controller; }

// The two title flags start as the opposite of the current states, so the first per-second title
// update sees a change and writes the title.
MainController::MainController(MainWindowUi& ui, Environment env) : m_ui(ui), m_env(std::move(env)) {
    g_nSecondsCounter = 0;
    g_wHalfTick = 0;
    // The first second rebuilds the title.
    g_bTitleRadarOn = !g_bRadarOn;
    g_bTitleAttached = !g_bAttached;
}

MainController::~MainController() {
    if (g_controller == this)
        g_controller = nullptr;
    // Ways are stopped before the forced graveyard collection, so objects retired during
    // StopAllWays are also handled. Both steps do nothing once ShutdownObjects has already emptied
    // the slots.
    StopAllWays();
    CollectGraveyard(true);
}

// --- Dates and rates ------------------------------------------------------------

void MainController::FormatLogDate(time_t t, char* out, size_t size) {
    // A null or empty buffer is left untouched. If localtime_r fails, the result is an empty
    // string.
    if (!out || size == 0)
        return;
    out[0] = 0;
    tm local{};
    if (localtime_r(&t, &local))
        FormatDayDate(local, "  ", "", out, size);
}

void MainController::FormatRate(char* out, size_t size, const char* name, unsigned rate, unsigned peak) {
    // Rates of 1024 or less are shown in bits. Above that they are divided by 1024, so 2048 gives
    // "2.00 Kbits/s". The peak switches to Kb already at 1024, so a rate and a peak of exactly
    // 1024 print in different units.
    if (rate <= 1024) {
        if (peak < 1024)
            std::snprintf(out, size, "%s : %d bits/s (peak %d bits/s)", name, static_cast<int>(rate),
                          static_cast<int>(peak));
        else
            std::snprintf(out, size, "%s : %d bits/s (peak %.2f Kb/s)", name, static_cast<int>(rate), peak / 1024.0);
    } else {
        std::snprintf(out, size, "%s : %.2f Kbits/s (peak %.2f Kb/s)", name, rate / 1024.0, peak / 1024.0);
    }
}

// --- Timer loop -------------------------------------------------------------------

void MainController::OnTick() {
    // Once start-up is past second 3, both views are repainted on every half-second tick, not just
    // once a second.
    if (m_nSeconds >= 3) {
        for (int view = 0; view < 2; ++view)
            if (m_ui.IsViewVisible(view))
                m_ui.RequestViewRepaint(view);
    }
    if (++g_wHalfTick < 2)
        return;
    g_wHalfTick = 0;
    // If the counter nears overflow it falls back to 1000, not 0. That keeps it clear of the
    // switch cases 1 to 3, so the start-up steps never run twice.
    if (++m_nSeconds > 0xFFFF0000u)
        m_nSeconds = 1000;
    ++g_nSecondsCounter;
    OnceASecond();
}

void MainController::OnceASecond() {
    // While the exit countdown runs, all other per-second work is skipped. QuitApp sets 2: one
    // second later ExitCleanup runs at 1, and the next second ShutdownObjects runs at 0.
    if (g_wExitCountdown != 0) {
        --g_wExitCountdown;
        if (g_wExitCountdown == 1) {
            ExitCleanup();
        } else if (g_wExitCountdown == 0) {
            ShutdownObjects();
        }
        return;
    }
    // Runs every second before the start-up switch, so buried objects are collected even during
    // start-up.
    CollectGraveyard(false);
    switch (m_nSeconds) {
    case 1:
        // The socket library needs no start-up here.
        return;
    case 2:
        // InitApplication returns 1 both on success and after a failed machine-id query. In the
        // latter case it has already called QuitApp, so no error box is shown here.
        if (InitApplication()) {
            LogPrint("%s", "");
            LogSetStyle(0, kGreen);
            LogPrintLine("Welcome to ");
            LogSetStyle(1, kGreen);
            LogPrint("Quillantero.");
        } else {
            ShowMessageBox("Error", "Could not init application. Application will exit.\r\n%s",
                           "Please report this problem to the people who gave you this program.");
            QuitApp();
        }
        return;
    case 3:
        SecondThree();
        return;
    default:
        PerSecondWork();
        return;
    }
}

int MainController::InitApplication() {
    ClearPeerTable();
    // 1852 metres per nautical mile, so 50 nm becomes 92600 m. It is worked out again after
    // loadSettings, which may change g_wRangeNm.
    g_nRangeMetres = static_cast<int>(g_wRangeNm) * 1852;
    uint32_t id = 0;
    // A missing machineId function leaves id at 0. Only a provided function that fails makes the
    // program quit.
    if (m_env.machineId && !m_env.machineId(&id)) {
        QuitApp();
        return 1;
    }
    // The identifier is XORed with kMachineIdMask, so the raw value is never stored in
    // g_dwMachineId.
    g_dwMachineId = id ^ kMachineIdMask;
    if (m_env.loadViewPositions)
        m_env.loadViewPositions();
    if (m_env.loadSettings)
        m_env.loadSettings();
    g_nRangeMetres = static_cast<int>(g_wRangeNm) * 1852;
    // The font is unregistered first so that it can be registered afresh. The result records
    // whether ExitCleanup must unregister it.
    if (m_env.unregisterFont)
        m_env.unregisterFont();
    g_nFontRegistered = m_env.registerFont ? m_env.registerFont() : 0;
    // The two radar views, each on its own thread.
    if (!StartRadar(&g_pMainGraph, kMainViewId, g_bRadar1UseSectorFileColors))
        return 0;
    if (!StartRadar(&g_pSecondGraph, kSecondViewId, g_bRadar2UseSectorFileColors))
        return 0;
    return 1;
}

bool MainController::StartRadar(CMainGraph** slot, int viewId, int useSectorFileColours) {
    // The radar is given its own slot's address. A -9000 self-cleared notice later sends that
    // address back to StopRadar.
    auto* radar = new CMainGraph(slot);
    radar->SetViewId(viewId);
    radar->m_bUseSectorFileColors = useSectorFileColours;
    *slot = radar;
    // The slot is filled and the host window attached before the thread starts. If the start
    // fails, the slot goes back to null before the object is deleted, so no global is left
    // pointing at freed memory.
    if (m_env.attachRadarHost)
        m_env.attachRadarHost(*radar, viewId);
    if (!radar->StartThread()) {
        *slot = nullptr;
        delete radar;
        return false;
    }
    return true;
}

void MainController::StopRadar(CMainGraph** slot) {
    CMainGraph* radar = *slot;
    if (!radar)
        return;
    {
        // The slot is cleared under the peer table lock, so code that reads the radar globals
        // under that lock sees either the live radar or null.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        *slot = nullptr;
    }
    // Whatever happens to its thread, it draws into no window any more.
    radar->SetHostWindow(nullptr);
    radar->Quit();
    // If the thread does not end within kJoinBound, the object is neither deleted nor reachable
    // through the cleared slot.
    if (radar->Join(kJoinBound))
        delete radar;
}

void MainController::SecondThree() {
    int width = g_nScreenWidth;
    int height = g_nScreenHeight;
    bool raised = false;
    // A screen of, for example, 800 x 600 is treated as 1024 x 768, and that forces a colour-depth
    // change even when the depth is already 3 or more bytes per pixel.
    if (width < 1024 || height < 768) {
        width = 1024;
        height = 768;
        raised = true;
    }
    if (g_wBytesPerPixel < 3 || raised) {
        // 32 bits is tried first, then 24. Only when both return 0 is the warning shown and exit
        // countdown 6 started. That countdown runs ExitCleanup after five seconds and
        // ShutdownObjects after six.
        if (SetDisplayBitsPerPixel(32) == 0 && SetDisplayBitsPerPixel(24) == 0) {
            ShowMessageBox("Warning",
                           "Your graphic display mode must be at least 1024 x 768 resolution and 24 or 32 bits "
                           "colors.");
            g_wExitCountdown = 6;
        }
        // Runs after any mode change attempt, whether it worked or not, so the stored screen
        // metrics match the display as it now is.
        InitScreenMetrics();
    }
    m_ui.ShowConnectButton();
    LogSetStyle(0, kNormal);
    LogPrintLine("Click the ");
    LogSetStyle(1, kNormal);
    LogPrint("CONNECT");
    LogSetStyle(0, kNormal);
    LogPrint(" button to start and attach to your ZELMOR protocol based network.");
    LogPrintLine("Press ");
    LogSetStyle(1, kNormal);
    LogPrint("F1");
    LogSetStyle(0, kNormal);
    LogPrint(" on your keyboard for help.");
    // The radars draw every report as it comes: they run at the highest
    // priority the system grants (a refusal leaves them as they are).
    if (!g_bClosing.load()) {
        for (CMainGraph* radar : {g_pMainGraph, g_pSecondGraph})
            if (radar)
                radar->SetHighestPriority();
    }
    // A sector file loads automatically only when both the path and the short name are set. It is
    // passed as local copies of the two globals.
    if (g_pMainGraph && g_szSectorPath[0] && g_szSectorShortName[0]) {
        char name[sizeof g_szSectorShortName];
        char directory[sizeof g_szSectorPath];
        std::snprintf(name, sizeof name, "%s", g_szSectorShortName);
        std::snprintf(directory, sizeof directory, "%s", g_szSectorPath);
        g_pMainGraph->LoadSectorFileOnThread(name, directory, 0);
    }
}

void MainController::PerSecondWork() {
    ReapMetarWorkers();
    // 1. The own station's METAR.
    if (++g_nOwnMetarCounter > 180) {
        g_nOwnMetarCounter = 0;
        if (m_env.startOwnMetarFetch && !m_env.startOwnMetarFetch())
            return;
    }
    // 2. The message indicator blinks (the palette shows it).
    if (g_bUnreadMessage) {
        ++g_nBlinkCounter;
        // The low bit alternates each second, so the indicator turns on and off at a one-second
        // rhythm.
        m_ui.BlinkMsgIndicator(g_nBlinkCounter & 1);
    }
    // 3. The workers' one-second tick.
    if (CMainWebSiteSocket* web = socConnectToWebSite.load())
        platform::PostThreadMessage(web->Id(), msg::WM_SECOND_TICK);
    PostToRadars(msg::WM_SECOND_TICK);
    // 4. Memory line.
    unsigned long load = 0;
    unsigned long long available = 0;
    if (m_env.memory && m_env.memory(&load, &available)) {
        char text[128];
        std::snprintf(text, sizeof text, "Memory load %lu%%\r\nMemory Available %lu Meg.", load,
                      static_cast<unsigned long>(available / 1024000ull));
        m_ui.SetMemoryText(text);
    }
    // 5, 6. Rates and title.
    UpdateRatesAndTitle();
    // The title flags are copied only after UpdateTitle has compared them, so a change is seen
    // exactly once.
    g_bTitleRadarOn = g_bRadarOn;
    g_bTitleAttached = g_bAttached;
    // 7. Pilots list.
    if (++g_wPilotsRefreshCounter >= 5) {
        g_wPilotsRefreshCounter = 0;
        m_ui.RefreshPilotsList();
    }
    // 8. Ways that stopped talking.
    IdleScan();
    // 9. Countdowns.
    RunCountdowns();
    // 10. Keep-alives and the reconnect cycle.
    if (g_bRadarOn) {
        // This runs only while the radar is on, so the counters freeze while it is off.
        if (++g_nKeepAliveCounter >= 31) {
            g_nKeepAliveCounter = 0;
            SendKeepAliveToAll(0);
        }
        // At 91 the contact step is scheduled for the next second. RunCountdowns has already run
        // in this second, so it sees the 1 in the following one.
        if (++g_nReconnectCountdown >= 91) {
            g_nReconnectCountdown = 0;
            g_wContactStepCountdown = 1;
        }
    }
}

void MainController::UpdateRatesAndTitle() {
    if (g_bRadarOn) {
        // The rate window is 32 seconds. When it rolls over, the byte counters and elapsed time
        // are cleared, but the peaks are kept until ZeroRates.
        if (++g_nRateWindowSeconds >= 32) {
            g_nRateWindowSeconds = 0;
            g_nRxBytes = 0;
            g_nTxBytes = 0;
            g_nRateElapsed = 0;
        }
        // Elapsed grows by 2 each second. The text first appears when it passes 5, which is the
        // third second of a window. Example: 3000 bytes with elapsed 6 gives 3000*10/6 = 5000.
        g_nRateElapsed += 2;
        if (g_nRateElapsed > 5) {
            const unsigned rx = static_cast<unsigned>(g_nRxBytes.load()) * 10u / static_cast<unsigned>(g_nRateElapsed);
            const unsigned tx = static_cast<unsigned>(g_nTxBytes.load()) * 10u / static_cast<unsigned>(g_nRateElapsed);
            if (static_cast<int>(rx) > g_nRxPeak)
                g_nRxPeak = static_cast<int>(rx);
            if (static_cast<int>(tx) > g_nTxPeak)
                g_nTxPeak = static_cast<int>(tx);
            char rxText[96];
            char txText[96];
            FormatRate(rxText, sizeof rxText, "Rx", rx, static_cast<unsigned>(g_nRxPeak));
            FormatRate(txText, sizeof txText, "Tx", tx, static_cast<unsigned>(g_nTxPeak));
            char both[200];
            std::snprintf(both, sizeof both, "%s\r%s", rxText, txText);
            m_ui.SetBandwidthText(both);
        }
    }
    UpdateTitle();
}

void MainController::UpdateTitle() {
    char title[2048];
    if (g_bRadarOn) {
        // While on, the title is rebuilt only when the on or attached state differs from the one
        // it was built with.
        if (g_bRadarOn == g_bTitleRadarOn && g_bAttached == g_bTitleAttached)
            return;
        std::snprintf(title, sizeof title, "%s        %s_%s - Radar is ON, %s    %s", m_ui.TitleBase(),
                      g_szPositionIcao, g_szPositionSuffix, g_bAttached ? "and attached." : "but NOT ATTACHED yet.",
                      g_szConnectWebSite);
    } else {
        // While off, the title is rebuilt every second, and the odd or even second count
        // alternates "OFF" with blanks so that it blinks.
        std::snprintf(title, sizeof title, "%s        %s_%s - Radar is %s    %s", m_ui.TitleBase(), g_szPositionIcao,
                      g_szPositionSuffix, (m_nSeconds & 1u) ? "OFF" : "      ", g_szConnectWebSite);
    }
    m_ui.SetTitle(title);
}

void MainController::IdleScan() {
    // Timed-out ways are only collected under the lock. RemoveWay runs after the lock is released,
    // so its log and UI work does not happen while the peer table is held.
    std::vector<int> timedOut;
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        for (int way = 0; way < MAX_WAYS; ++way) {
            PeerRecord& r = g_peerTable[way];
            if (!IsRecordInUse(r))
                continue;
            // Each in-use record ages by one second. A record is removed once it passes 90 idle
            // seconds, unless something resets idleSeconds first.
            if (++r.idleSeconds > 90)
                timedOut.push_back(way);
            if (r.cloudLifetime != 0)
                --r.cloudLifetime;
        }
    }
    for (int way : timedOut)
        RemoveWay(kRemovedTimedOut, way);
}

void MainController::RunCountdowns() {
    // Returns true only in the second a counter goes from 1 to 0. A counter at 0 stays idle. For
    // example, a hub countdown of 2 fires two calls later.
    auto runOut = [](std::atomic<int>& c) {
        if (c.load() == 0)
            return false;
        return --c == 0;
    };
    // The order of these checks matters. A web-site time-out sets the contact countdown to 1, and
    // the check further down then fires it in this same call.
    if (runOut(g_wHubStartCountdown))
        StartHubConnection();
    if (runOut(g_wRestartCountdown)) {
        // The radar flag is cleared first, so OnConnectToggle switches the radar back on and the
        // connect cycle starts again from scratch.
        g_bRadarOn = 0;
        m_ui.FocusLog();
        if (!g_bDetaching)
            OnConnectToggle();
    }
    if (runOut(g_wWebSiteCountdown)) {
        // The web-page client did not finish in time: it is closed and the
        // contact step runs again this same second.  The slot is freed now,
        // so the old client's end notice can never end the new one.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        if (CMainWebSiteSocket* web = socConnectToWebSite.exchange(nullptr)) {
            platform::PostThreadMessage(web->Id(), msg::WM_WAY_CLOSE);
            Bury(web);
            g_wContactStepCountdown = 1;
            LogSetStyle(0, kRed);
            LogPrintLine("socConnectToWebSite restarted (time-out).");
        }
    }
    if (runOut(g_wContactStepCountdown))
        StartContactStep();
    if (runOut(g_wNodeCreateCountdown))
        PostToMainWindow(msg::WM_CREATE_NODE);
}

// --- Shut-down ---------------------------------------------------------------------

void MainController::QuitApp() {
    if (g_bRadarOn) {
        m_ui.FocusLog();
        if (!g_bDetaching)
            OnConnectToggle();
    }
    // Only the node way and the radars are told to close here. The other ways are stopped in
    // ShutdownObjects.
    PostIfRunning(g_prurUzez.load(), msg::WM_WAY_CLOSE);
    PostToRadars(msg::WM_WAY_CLOSE);
    g_wExitCountdown = 2;
    g_nExitCode = 0;
    // Without a running timer nothing would count the exit down: the
    // program can always quit.
    if (!m_bTimerRunning) {
        // Both shut-down steps run at once in this case. m_bShutDown then keeps a later destructor
        // or countdown from repeating ShutdownObjects.
        ExitCleanup();
        ShutdownObjects();
    }
}

void MainController::ExitCleanup() {
    m_ui.SaveViewPositions();
    // The font is taken back only if it was registered. The flag is cleared so that a second call
    // does nothing.
    if (g_nFontRegistered && m_env.unregisterFont) {
        m_env.unregisterFont();
        g_nFontRegistered = 0;
    }
}

void MainController::StopAllWays() {
    // Every connection thread is told to end, then joined with a bound; the
    // objects go only once their threads have ended.
    std::vector<platform::MessageThread*> ways;
    {
        // Every slot is emptied under the lock, so other code finds no way to post to while the
        // threads are being stopped.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        if (CMainWebSiteSocket* web = socConnectToWebSite.exchange(nullptr))
            ways.push_back(web);
        if (CZelSok* hub = g_pzelHub.exchange(nullptr))
            ways.push_back(hub);
        if (CZelSok* node = g_prurUzez.exchange(nullptr))
            ways.push_back(node);
        for (int way = 0; way < MAX_WAYS; ++way) {
            if (g_peerTable[way].connection) {
                ways.push_back(g_peerTable[way].connection);
                g_peerTable[way].connection = nullptr;
            }
        }
    }
    // All threads are told to quit before any is joined, so they wind down in parallel and the
    // bounded waits overlap.
    for (platform::MessageThread* way : ways)
        platform::PostThreadMessage(way->Id(), msg::WM_THREAD_QUIT);
    for (platform::MessageThread* way : ways) {
        way->Quit();
        if (way->Join(kJoinBound))
            delete way;
        // A thread that does not end in time is left alone rather than
        // freed under its feet.
    }
}

void MainController::ShutdownObjects() {
    // Guards against running twice, for example from QuitApp without a timer and then from the
    // exit countdown.
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    // Set first: RemoveWay and the node log lines check it, so they stay quiet while the ways are
    // torn down.
    g_bClosing = 1;
    CloseMainTcpSocket();
    StopAllWays();
    CollectGraveyard(true);
    StopMetarWorkers(kJoinBound);
    StopRadar(&g_pMainGraph);
    StopRadar(&g_pSecondGraph);
    // The windows are destroyed only after the radars are stopped and their host windows detached.
    // Leaving the event loop is the last step.
    m_ui.DestroyWindows();
    m_ui.QuitEventLoop(g_nExitCode);
}

// --- Connect cycle --------------------------------------------------------------------

bool MainController::PositionComplete() const {
    // Every position field must be filled in: ICAO, both names, frequency, suffix, range and
    // ceiling. Any empty or zero field blocks connecting.
    return g_szPositionIcao[0] && g_szFirstName[0] && g_szLastName[0] && g_wFreqHi != 0 && g_szPositionSuffix[0] &&
           g_wRangeNm != 0 && g_nCeilingFt != 0;
}

void MainController::ZeroRates() {
    g_nRxBytes = 0;
    g_nTxBytes = 0;
    g_nRateElapsed = 0;
    g_nRxPeak = 0;
    g_nTxPeak = 0;
}

void MainController::ZeroConnectCountdowns() {
    g_wHubStartCountdown = 0;
    g_wContactStepCountdown = 0;
    g_wNodeCreateCountdown = 0;
    g_wWebSiteCountdown = 0;
    g_nReconnectCountdown = 0;
}

void MainController::OnConnectToggle() {
    CloseMainTcpSocket();
    // Only switching on needs a complete position. Switching off is always allowed.
    if (!g_bRadarOn && !PositionComplete()) {
        ShowMessageBox("Information",
                       "Please load a sector file and fill the informations about this ATC position\r\nbefore "
                       "connecting to the network...");
        m_ui.ShowMainSetup();
        return;
    }
    g_bRadarOn = !g_bRadarOn;
    if (g_bRadarOn)
        GoOn();
    else
        GoOff();
}

void MainController::GoOn() {
    m_ui.SetConnectButton("CONNECTING", false);
    // The records start empty; a way still winding down keeps its slot
    // until its own end notice retires it.
    for (int way = 0; way < MAX_WAYS; ++way)
        ClearPeerRecordKeepConnection(way);
    PostToRadars(msg::WM_RADAR_RESET_PILOTS);
    m_ui.EraseAllPilotPlots();
    g_bDetaching = 0;
    // A non-zero result means the main TCP socket could not be opened. The radar flag goes back to
    // off, so the next click tries again.
    if (OpenMainTcpSocket() != 0) {
        ShowMessageBox("PORT Error",
                       "Failed initializing main TCP socket.\r\nThe TCP port %d is already in use.\r\nPlease close "
                       "the other application using this TCP port.",
                       static_cast<int>(g_wTcpPort));
        g_bRadarOn = 0;
        // The button stays usable.
        m_ui.SetConnectButton("CONNECT", true);
        return;
    }
    LogSetStyle(0, kNormal);
    LogPrintLine("Radar is ");
    LogSetStyle(1, kGreen);
    LogPrint("OPEN.");
    LogSetStyle(0, kNormal);
    LogPrint("  (Press once ESCAPE key to abort) ");
    // Rates are zeroed after the contact step starts, whether or not that step succeeded.
    if (!StartContactStep())
        m_ui.SetConnectButton("CONNECT1", true);
    ZeroRates();
}

void MainController::GoOff() {
    // Nothing may attach the program again a second later.
    ZeroConnectCountdowns();
    m_ui.SetConnectButton("DISCONNECTING", false);
    LogSetStyle(0, kNormal);
    LogPrintLine("Closing radar ...");
    CloseWebClient();
    // With no hub way, the radar is shown closed at once. Otherwise the hub is asked to close and
    // its end notice completes the step.
    CZelSok* hub = g_pzelHub.load();
    if (!hub) {
        m_ui.SetConnectButton("CLOSING", false);
        LogSetStyle(1, kRed);
        LogPrint("CLOSED.");
    } else {
        PostIfRunning(hub, msg::WM_WAY_CLOSE);
    }
    // A live node is told to detach: its keep-alive flag is dropped, and every peer gets a detach
    // keep-alive. The button returns to CONNECT later, through OnNodeLost.
    if (CZelSok* node = g_prurUzez.load()) {
        node->SetKeepAliveFlag(0);
        SendKeepAliveToAll(1);
    } else {
        m_ui.SetConnectButton("CONNECT", true);
    }
    m_ui.RefreshMainSetupIfVisible();
    m_ui.ClearPilotsList();
}

int MainController::StartContactStep() {
    // A connect target that starts with a digit is used directly, and the hub starts two seconds
    // later. Anything else goes through the web-page client, which then has a 4-second time-out in
    // RunCountdowns.
    if (!std::isdigit(static_cast<unsigned char>(g_szConnectWebSite[0]))) {
        // Returns 0 when no client can be started, so GoOn leaves the button usable.
        if (!m_env.startWebPageClient || !m_env.startWebPageClient())
            return 0;
        g_wWebSiteCountdown = 4;
        return 1;
    }
    g_wHubStartCountdown = 2;
    return 1;
}

void MainController::StartHubConnection() {
    // If an old hub is still in its slot, it is asked to close. A reconnect count of 86 reaches
    // the 91 threshold five seconds later, which schedules another contact step, but only while
    // the radar is on.
    if (CZelSok* hub = g_pzelHub.load()) {
        LogSetStyle(0, kNormal);
        LogPrintLine("Old hub thread still running, Killing this thread...");
        PostIfRunning(hub, msg::WM_WAY_CLOSE);
        g_nReconnectCountdown = 86;
        return;
    }
    // If buffer setup fails, the hub is dropped silently and g_pzelHub stays null.
    auto* hub = new CZelSok(nullptr, kWayHub);
    if (!hub->InitBuffers()) {
        delete hub;
        return;
    }
    // The global is set before the thread starts and is reset to null if creation fails.
    g_pzelHub = hub;
    if (!hub->CreateThread()) {
        g_pzelHub = nullptr;
        delete hub;
        LogSetStyle(1, kRed);
        LogPrintLine("SCTH : Could not create g_pzelHub.");
    }
}

void MainController::StartHubForWebClient(uint64_t serial) {
    // Only the current client's reply starts the hub.
    CMainWebSiteSocket* web = socConnectToWebSite.load();
    // A reply from a client that has been replaced carries an old serial and starts nothing.
    if (web && web->Serial() == serial)
        StartHubConnection();
}

void MainController::CreateNode() {
    if (CZelSok* node = g_prurUzez.load()) {
        if (!g_bClosing) {
            LogSetStyle(0, kNormal);
            LogPrintLine("Old node thread still running, Killing this thread...");
        }
        PostIfRunning(node, msg::WM_WAY_CLOSE);
        // The retry comes ten seconds later: the countdown posts WM_CREATE_NODE, which brings
        // control back here.
        g_wNodeCreateCountdown = 10;
        return;
    }
    auto* node = new CZelSok(nullptr, kWayNode);
    if (!node->InitBuffers()) {
        delete node;
        return;
    }
    // The node starts with keep-alives enabled and in the node-list hand-over state. Wake runs
    // only once its thread exists.
    node->SetKeepAliveFlag(1);
    node->SetState(kStateHandOverNodeList);
    g_prurUzez = node;
    if (!node->CreateThread()) {
        g_prurUzez = nullptr;
        delete node;
        if (!g_bClosing) {
            LogSetStyle(1, kRed);
            LogPrintLine("SCTH : Could not create g_prurUzez.");
        }
        return;
    }
    node->Wake();
}

void MainController::OnNodeLost() {
    g_bAttached = 0;
    // While the radar is on, losing the node leads to a reconnect. The web client and hub are
    // closed, and the reconnect counter is placed 80 seconds into its 91-second cycle.
    if (g_bRadarOn) {
        m_ui.SetConnectButton("RECONNECTING", true);
        CloseWebClient();
        PostIfRunning(g_pzelHub.load(), msg::WM_WAY_CLOSE);
        g_nReconnectCountdown = 80;
        if (!g_bClosing) {
            LogSetStyle(0, kRed);
            LogPrintLine("Connection to node lost. Reconnecting in %d seconds...", 90 - 80);
        }
        return;
    }
    if (!g_bClosing) {
        LogSetStyle(1, kRed);
        LogPrint(" DETACHED.");
    }
    m_ui.SetConnectButton("CONNECT", true);
    g_bDetaching = 0;
    m_ui.RepaintAll();
    // The observer state is read back from the setup dialog. In observer mode the position suffix
    // is overwritten with "OBS".
    g_bObserverMode = m_ui.MainSetupObserverChecked() ? 1 : 0;
    if (g_bObserverMode)
        std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "OBS");
    // Negating the title flag forces the next UpdateTitle comparison to see a change.
    g_bTitleRadarOn = !g_bRadarOn;
    m_ui.UpdateMainSetupCallsign();
    if (g_bDirectHubList)
        g_szExternalAddress[0] = 0;
}

void MainController::SendKeepAliveToAll(int detach) {
    // Ordinary keep-alives need the radar on. Detach keep-alives go out even after GoOff has
    // cleared the radar flag.
    if (!detach && !g_bRadarOn)
        return;
    CZelSok* node = g_prurUzez.load();
    // The node is moved to its detach or keep-alive state only while it is connected.
    if (node && node->IsConnected())
        node->SetState(kStateDetachOrKeepAlive);
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    for (int way = 0; way < MAX_WAYS; ++way) {
        CZelSok* k = g_peerTable[way].connection;
        if (!IsRecordInUse(g_peerTable[way]) || !k || !k->IsConnected())
            continue;
        if (detach)
            k->SetKeepAliveFlag(0);
        // Each peer's thread gets its own way index as wParam, so it knows which record it belongs
        // to.
        platform::PostThreadMessage(k->Id(), msg::WM_SEND_KEEPALIVE, way);
    }
}

void MainController::OnAttached() {
    m_ui.SetConnectButton("CONNECTED", true);
    ZeroRates();
}

// --- Posted messages -------------------------------------------------------------------

bool MainController::HandlePostedMessage(const platform::Message& m) {
    // A false return means the message is not one of the program's own, and the caller must handle
    // it.
    switch (m.number) {
    case msg::WM_THREAD_WAKE:
        return true;
    case msg::WM_SOCKET_NOTIFY:
        OnSocketNotify(m.wParam, m.lParam);
        return true;
    case msg::WM_MAIN_TCP_ACCEPT:
        OnMainTcpAccept(m.wParam, m.lParam);
        return true;
    case msg::WM_CREATE_NODE:
        CreateNode();
        return true;
    case msg::WM_NODE_LOST:
        OnNodeLost();
        return true;
    case msg::WM_QUIT_APP:
        PostIfRunning(g_prurUzez.load(), msg::WM_WAY_CLOSE);
        PostToRadars(msg::WM_WAY_CLOSE);
        CloseMainTcpSocket();
        // Here the exit countdown runs from the timer. Unlike QuitApp, there is no immediate
        // shut-down when no timer is running.
        g_wExitCountdown = 2;
        return true;
    case msg::WM_CLOSE_RADAR:
        // This repeats GoOff's close steps but sets the button to CLOSING. It does nothing when
        // the radar is already off.
        if (g_bRadarOn) {
            g_bRadarOn = 0;
            ZeroConnectCountdowns();
            m_ui.SetConnectButton("CLOSING", false);
            LogSetStyle(0, kNormal);
            LogPrintLine("Closing radar ...");
            CloseWebClient();
            if (CZelSok* hub = g_pzelHub.load()) {
                PostIfRunning(hub, msg::WM_WAY_CLOSE);
            } else {
                m_ui.SetConnectButton("CONNECT4", true);
                LogSetStyle(1, kRed);
                LogPrint("CLOSED.");
            }
            if (CZelSok* node = g_prurUzez.load()) {
                node->SetKeepAliveFlag(0);
                SendKeepAliveToAll(1);
            }
        }
        return true;
    case msg::WM_WAY_LOG_TEXT: {
        const int way = static_cast<int>(static_cast<intptr_t>(m.wParam));
        // Only the hub, the node, the codes -10 and -11, and valid way indices reach the log
        // flush. Anything else is dropped.
        if (way == kWayHub || way == kWayNode || way == -10 || way == -11 || IsValidWay(way))
            m_ui.FlushWayLog(way);
        return true;
    }
    case msg::WM_WAY_ENDED:
        // wParam carries the object and lParam the way index. The ended and dropped messages
        // differ only in the reason that is logged.
        OnWayEnded(reinterpret_cast<CZelSok*>(m.wParam), static_cast<int>(m.lParam), kRemovedLeft);
        return true;
    case msg::WM_WAY_DROPPED:
        OnWayEnded(reinterpret_cast<CZelSok*>(m.wParam), static_cast<int>(m.lParam), kRemovedDropped);
        return true;
    case msg::WM_THREAD_SELF_CLEARED:
        if (m.wParam)
            OnThreadSelfCleared(m.wParam, m.lParam);
        return true;
    case msg::WM_SHOW_ABOUT:
        m_ui.ShowAbout();
        return true;
    default:
        return false;
    }
}

void MainController::OnSocketNotify(uintptr_t wParam, intptr_t lParam) {
    const platform::NoticeId id = static_cast<platform::NoticeId>(wParam);
    CSoketK* owner = nullptr;
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        // Only sockets with tunnel id 0 own notices. The search goes hub, then node, then peer
        // ways, then the web client, and the first match wins.
        auto matches = [id](CSoketK* k) { return k && k->TunnelId() == 0 && k->MatchesNotice(id); };
        if (matches(g_pzelHub.load()))
            owner = g_pzelHub.load();
        else if (matches(g_prurUzez.load()))
            owner = g_prurUzez.load();
        else
            for (int way = 0; way < MAX_WAYS && !owner; ++way)
                if (matches(g_peerTable[way].connection))
                    owner = g_peerTable[way].connection;
        if (!owner && matches(socConnectToWebSite.load()))
            owner = socConnectToWebSite.load();
        // Notices for an unknown or disconnected owner are dropped. The lock is held through the
        // post, so the owner cannot be retired meanwhile.
        if (!owner || !owner->IsConnected())
            return;
        // A read notice adds to the owner's pending-read count and wakes its thread. Any other
        // event is posted as a socket-closed message with wParam 1.
        if (platform::NoticeEvent(lParam) == platform::kSocketRead) {
            owner->AddPendingRead();
            platform::PostThreadMessage(owner->Id(), msg::WM_THREAD_WAKE);
        } else {
            platform::PostThreadMessage(owner->Id(), msg::WM_SOCKET_CLOSED, 1);
        }
    }
}

int MainController::OnMainTcpAccept(uintptr_t, intptr_t lParam) {
    if (platform::NoticeError(lParam) != 0) {
        LogSetStyle(1, kRed);
        LogPrintLine("Warning : Can't accept more connections. Maximum reached !");
        return 0;
    }
    // The callback marks the newly taken slot as kind 0. A negative index means every incoming
    // slot is in use.
    const int way = GetFreeLinkSlotIndex(kSlotIncoming, [](int w, CZelSok&) { g_peerTable[w].kind = 0; });
    if (way < 0) {
        LogSetStyle(1, kNormal);
        LogPrintLine("Info : Can't accept more pilots connections.");
        return 0;
    }
    // MainTcpAccept returns 0 on success. The new way's thread is then woken under the lock so it
    // starts reading.
    const int result = MainTcpAccept(way);
    if (result == 0) {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        if (CZelSok* k = g_peerTable[way].connection)
            k->Wake();
        return 1;
    }
    LogSetStyle(1, kRed);
    LogPrintLine("MainTcpAccept(%d), Error %d.", way, result);
    // The way has nothing to talk to: it ends now rather than after its
    // time-out.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    if (CZelSok* k = g_peerTable[way].connection)
        k->PostClose();
    return 0;
}

void MainController::OnWayEnded(CZelSok* object, int way, int reason) {
    if (!object)
        return;
    // The slot must still hold the object that sent the notice: a slot
    // already given to a new way is left alone.
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        bool holds = false;
        if (way == kWayHub)
            holds = g_pzelHub.load() == object;
        else if (way == kWayNode)
            holds = g_prurUzez.load() == object;
        else if (IsValidWay(way))
            holds = g_peerTable[way].connection == object;
        if (!holds)
            return;
    }
    m_ui.FlushWayLog(way);
    // Hub and node have negative indices and no peer record, so only peer ways go through
    // RemoveWay. RemoveWay runs before the connection field is cleared below.
    if (way >= 0)
        RemoveWay(reason, way);
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        if (way == kWayHub)
            g_pzelHub = nullptr;
        else if (way == kWayNode)
            g_prurUzez = nullptr;
        else
            g_peerTable[way].connection = nullptr;
    }
    // The object is buried only after its slot is cleared, so nothing can reach it through the
    // tables while it waits in the graveyard.
    Bury(object);
}

void MainController::Bury(platform::MessageThread* object) {
    platform::PostThreadMessage(object->Id(), msg::WM_THREAD_QUIT);
    // The burial second is recorded so CollectGraveyard can wait kGraveSeconds. An object buried
    // at second 100 is collected from second 103.
    m_graveyard.push_back(Grave{object, m_nSeconds});
}

void MainController::CollectGraveyard(bool all) {
    std::vector<Grave> keep;
    for (const Grave& g : m_graveyard) {
        // A grave that fails the join stays in the list and is tried again the next second.
        if (all || m_nSeconds - g.second >= kGraveSeconds) {
            g.object->Quit();
            // Only a thread that has ended is joined, except at shut-down:
            // the UI thread never waits for a worker that may be waiting for
            // it (a message box).
            if ((all || !g.object->IsRunning()) && g.object->Join(kJoinBound)) {
                delete g.object;
                continue;
            }
        }
        keep.push_back(g);
    }
    m_graveyard.swap(keep);
}

void MainController::OnThreadSelfCleared(uintptr_t pointerAddress, intptr_t code) {
    // -9000 marks a radar thread. pointerAddress is then the address of its global slot, as given
    // in StartRadar.
    if (code == -9000) {
        // A radar thread ended itself: its global is cleared and, its thread
        // being gone, the object too.
        StopRadar(reinterpret_cast<CMainGraph**>(pointerAddress));
        return;
    }
    if (code == CMainWebSiteSocket::kEndNoticeCode) {
        // The web-page client ended itself; wParam is its serial number.  A
        // client that was already replaced is in the graveyard: its notice
        // retires nothing.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        CMainWebSiteSocket* web = socConnectToWebSite.load();
        // The serial must match the client in the slot. If it does, the slot is cleared under the
        // lock and the client is buried.
        if (web && web->Serial() == static_cast<uint64_t>(pointerAddress)) {
            socConnectToWebSite = nullptr;
            Bury(web);
        }
        return;
    }
    LogSetStyle(1, kRed);
    // Any other code is logged with its value and nothing else is done.
    LogPrintLine("System error TTID_A on way number %d", static_cast<int>(code));
}

void MainController::RemoveWay(int reason, int way) {
    // Removals are skipped during shut-down and for invalid indices. A record that is not in use,
    // or cannot be copied, is also left alone.
    if (g_bClosing || !IsValidWay(way))
        return;
    // The record is copied out, so the UI and log calls below work on a snapshot rather than on
    // the shared table.
    PeerRecord copy;
    if (!CopyPeerRecordOut(way, copy) || !IsRecordInUse(copy))
        return;
    // Kind 'P' is a pilot, whose list row and plot are removed. 'A' is an ATC, which is only
    // logged. Other kinds get only the date text.
    const bool pilot = copy.kind == 'P';
    if (pilot) {
        m_ui.RemovePilotRow(way);
        m_ui.ErasePilotPlot(way, copy.callsign);
    }
    if (pilot || copy.kind == 'A') {
        LogSetStyle(0, kNormal);
        LogPrintLine("%s", pilot ? "Pilot " : "ATC ");
        LogSetStyle(1, kNormal);
        LogPrint("%s", copy.callsign);
        LogSetStyle(0, kNormal);
        LogPrint("%s", reason == kRemovedTimedOut ? " has timed-out."
                       : reason == kRemovedDropped ? " has dropped."
                                                   : " has left.");
    }
    char date[64];
    FormatLogDate(m_env.now ? m_env.now() : time(nullptr), date, sizeof date);
    LogPrint(" on %s", date);
    if (pilot) {
        PostToRadars(msg::WM_RADAR_PILOT_REMOVED, way);
        // Only pilot removals reach the radars. The extra redraw is posted only when g_bDrawAHT is
        // set.
        if (g_bDrawAHT)
            PostToRadars(msg::WM_RADAR_REDRAW);
    }
    // The connection field stays: the way's own end notice still has to
    // find its slot.
    ClearPeerRecordKeepConnection(way);
    // Refilled once the record is gone, so that the lists drop the peer.
    m_ui.RefillStripAndAtcLists();
}
