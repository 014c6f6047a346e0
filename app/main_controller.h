// The main window's logic, kept apart from its widgets: the 500 ms timer
// loop, the connect cycle, the handling of the messages that workers post
// to the main window, and the way slots' retirement.  Everything here runs
// on the UI thread.
#pragma once

#include "app/main_window_ui.h"
#include "common/program_state.h"  // g_bUnreadMessage
#include "platform/message.h"
#include "platform/message_thread.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

class CMainGraph;
class CZelSok;

// Timer loop state (UI thread).
extern int g_wHalfTick;
extern int g_wExitCountdown;
extern int g_nExitCode;
extern int g_nKeepAliveCounter;
extern int g_wPilotsRefreshCounter;
extern int g_nBlinkCounter;
extern int g_nRateWindowSeconds;
extern int g_nRateElapsed;
extern int g_nRxPeak;
extern int g_nTxPeak;
extern int g_bTitleRadarOn;
extern int g_bTitleAttached;
extern int g_nFontRegistered;

// Way-removal reasons.
enum WayRemovalReason : int { kRemovedTimedOut = 0, kRemovedDropped = 1, kRemovedLeft = 3 };

class MainController {
public:
    // What the controller needs from outside that tests replace.
    struct Environment {
        // Memory load in percent and available bytes.
        std::function<bool(unsigned long* loadPercent, unsigned long long* availableBytes)> memory;
        // The machine's identifier before masking (the volume serial number).
        std::function<bool(uint32_t* id)> machineId;
        // The wall clock, for the log's date texts.
        std::function<time_t()> now;
        // Starts the own station's METAR fetch; false when the worker could
        // not be made.  Empty: no fetcher in this build.
        std::function<bool()> startOwnMetarFetch;
        // Starts the network web-page client (the contact step through a web
        // site); false when it could not be made.  Empty: no client.
        std::function<bool()> startWebPageClient;
        // Loads the configured settings (start-up, second 2).
        std::function<void()> loadSettings;
        // Gives a new radar its view window before its thread starts.
        std::function<void(CMainGraph& radar, int viewId)> attachRadarHost;
        // Places the radar view windows and shows the main view.
        std::function<void()> loadViewPositions;
        // Registers the program's own font (1 registered, 0 not) and takes
        // it back at shut-down.
        std::function<int()> registerFont;
        std::function<void()> unregisterFont;
    };

    MainController(MainWindowUi& ui, Environment env);
    ~MainController();

    // --- Timer loop ---------------------------------------------------------
    // Every 500 ms.
    void OnTick();
    // Seconds since the timer started.
    uint32_t Seconds() const { return m_nSeconds; }
    bool TimerRunning() const { return m_bTimerRunning; }
    void SetTimerRunning(bool on) { m_bTimerRunning = on; }
    int InitApplication();
    // Starts the shut-down: off the network first, the workers told to
    // stop, then the exit countdown of 2 seconds.
    void QuitApp();
    // Shut-down steps (exit countdown 1 and 0).
    void ExitCleanup();
    void ShutdownObjects();

    // --- Connect cycle ---------------------------------------------------------
    void OnConnectToggle();
    int StartContactStep();
    void StartHubConnection();
    // The web-page client of `serial` has read the page's reply: the hub
    // way starts, unless that client has been replaced meanwhile.
    void StartHubForWebClient(uint64_t serial);
    void SendKeepAliveToAll(int detach);
    // The node accepted the attach (its first message).
    void OnAttached();
    void CreateNode();
    void OnNodeLost();

    // --- Posted messages ---------------------------------------------------------
    // True when the message was the program's own and was handled.
    bool HandlePostedMessage(const platform::Message& m);
    void OnSocketNotify(uintptr_t wParam, intptr_t lParam);
    int OnMainTcpAccept(uintptr_t wParam, intptr_t lParam);
    void OnWayEnded(CZelSok* object, int way, int reason);
    void OnThreadSelfCleared(uintptr_t pointerAddress, intptr_t code);
    void RemoveWay(int reason, int way);

    // The date text of the log: "%a, %d %b %Y  %H:%M:%S" (local time).
    static void FormatLogDate(time_t t, char* out, size_t size);
    // The two rate texts of the status line.
    static void FormatRate(char* out, size_t size, const char* name, unsigned rate, unsigned peak);

private:
    void OnceASecond();
    void SecondThree();
    void PerSecondWork();
    void UpdateRatesAndTitle();
    void UpdateTitle();
    void IdleScan();
    void RunCountdowns();
    void ZeroRates();
    void ZeroConnectCountdowns();
    bool PositionComplete() const;
    void GoOn();
    void GoOff();
    // Ends a retired connection object: told to quit now, deleted a few
    // seconds later (no thread can still be holding it by then).
    void Bury(platform::MessageThread* object);
    void CollectGraveyard(bool all);
    void StopAllWays();
    bool StartRadar(CMainGraph** slot, int viewId, int useSectorFileColours);
    void StopRadar(CMainGraph** slot);

    MainWindowUi& m_ui;
    Environment m_env;
    uint32_t m_nSeconds = 0;
    bool m_bTimerRunning = false;
    bool m_bShutDown = false;
    struct Grave {
        platform::MessageThread* object;
        uint32_t second;
    };
    std::vector<Grave> m_graveyard;
};

// The running controller (UI thread), for the main dialog's hooks.
MainController* TheMainController();
void SetMainController(MainController* controller);
