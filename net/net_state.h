// State shared between the connection threads and the UI thread: the
// attach state, the hub and node addresses, the countdowns of the connect
// cycle that the ways arm, and the connection objects of the hub and node.
//
// Integers that several threads touch are atomics; texts are written by one
// side (noted) while the other side does not run the code that reads them.
#pragma once

#include "common/program_state.h"

#include <atomic>
#include <cstdint>
#include <functional>

class CZelSok;

// Attach state.
extern std::atomic<int> g_bAttached;           // attached to a node
extern std::atomic<int> g_bNodesListReceived;  // the hub handed over a node list
extern std::atomic<int> g_bDetaching;          // the detach message went out
extern std::atomic<int> g_bPortClosed;         // the server found our port closed
extern std::atomic<int> g_nSecondsCounter;     // seconds since the main window started

// Countdowns of the connect cycle (seconds; 0 = off), run by the main timer.
extern std::atomic<int> g_wNodeCreateCountdown;
extern std::atomic<int> g_nReconnectCountdown;
extern std::atomic<int> g_wRestartCountdown;
extern std::atomic<int> g_wHubStartCountdown;
extern std::atomic<int> g_wWebSiteCountdown;
extern std::atomic<int> g_wContactStepCountdown;

// Hub and node addresses (written by the hub way and the connect cycle).
extern char g_szHubAddress[64];
extern std::atomic<uint16_t> g_wHubPort;       // 55000 at start
extern char g_szServerAddress[64];
extern char g_szNodesList[1024];               // the node list the hub handed over
extern char g_szNodesKeyword[16];

// The hub (-1) and node (-2) connections; set and cleared on the UI thread.
extern std::atomic<CZelSok*> g_pzelHub;
extern std::atomic<CZelSok*> g_prurUzez;


// What the connection threads ask of windows that belong to the UI layer.
// Every hook is optional and is called from a connection thread: the UI
// side carries the work over to the UI thread itself.
struct NetUiHooks {
    std::function<void(const char*)> setConnectButtonText;
    std::function<void(int way)> removePilotRow;   // pilots list
    // The pilot who had the way is out of range: the descent views take
    // his plot away (the callsign names him, his record being cleared).
    std::function<void(int way, const char* callsign)> erasePilotPlot;
    std::function<void(int way)> updatePilotRow;   // pilots list
    std::function<void()> fillStripList;           // flight strips window
    std::function<void()> fillAtcPilotList;        // controllers window, pilots
    std::function<void()> fillAtcList;             // controllers window, controllers
    // The node accepted the attach: the main dialog shows the attached state.
    std::function<void()> onAttached;
    // The main dialog's connect toggle, run to switch the connection off
    // (a server refused us or asked us to go); the radar-on flag is already
    // set, so the toggle turns it off.
    std::function<void()> connectToggle;
    // The main setup window shows the own callsign anew (the suffix changed).
    std::function<void()> updateMainSetupCallsign;
    // The main timer rebuilds the window title on its next second (its
    // last-seen radar state := the opposite of g_bRadarOn).
    std::function<void()> refreshTitle;
    // The ATIS window resets its local-METAR controls (the licences changed).
    std::function<void()> resetLocalMetarState;
    // Ends the program with the given exit code (see EndProgram).
    std::function<void(int code)> exitProgram;
};
NetUiHooks& NetUi();

