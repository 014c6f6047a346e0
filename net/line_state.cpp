/*
 * Defines the program-wide state of received-line handling and fills the own METAR with its
 * default text during static initialization. Every later write and copy of that text goes through
 * one mutex. The remaining helpers compare server versions, choose how to end the program and zero
 * connect-cycle countdowns held in net_state.
 */
#include "net/line_state.h"

#include "net/net_state.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <mutex>

std::atomic<int> g_nServerVersion[3] = {0, 0, 0};
std::atomic<int> g_bSkillLocalMetar{0};
std::atomic<int> g_bLocalMetarOn{0};
std::atomic<int> g_bSubscribeClouds{0};
std::atomic<int> g_nCloudRadiusNm{0};
char g_szOwnMetar[4096];
std::atomic<double> g_dDrawPointLat{0.0};
std::atomic<double> g_dDrawPointLon{0.0};
std::atomic<int> g_nGuestPilotCounter{0};
std::atomic<int> g_nGuestAtcCounter{0};

namespace {

std::mutex g_csOwnMetar;

// The own METAR holds the default text until a report comes.
[[maybe_unused]] const bool g_ownMetarFilled = [] {
    // Runs before main without the lock, since no other thread exists yet to read the text.
    std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", kMetarDefaultText);
    return true;
}();

}  // namespace

void WriteOwnMetar(const char* text) {
    std::lock_guard<std::mutex> lock(g_csOwnMetar);
    std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", text ? text : "");
}

std::string OwnMetarCopy() {
    std::lock_guard<std::mutex> lock(g_csOwnMetar);
    return g_szOwnMetar;
}

// The first differing component decides: {2,3,0} is not old although 0 < 9, {2,2,8} is old, and an
// equal version is not.
bool IsOldServerVersion(const int version[3]) {
    for (int i = 0; i < 3; ++i) {
        if (version[i] != kMinServerVersion[i])
            return version[i] < kMinServerVersion[i];
    }
    return false;
}

void EndProgram(int code) {
    if (NetUi().exitProgram) {
        NetUi().exitProgram(code);
        return;
    }
    // A false result from RunOnUiThread falls through to std::exit with the same code.
    if (platform::RunOnUiThread([code] { QCoreApplication::exit(code); }))
        return;
    std::exit(code);
}

void ResetNodeWatchdog() { g_nReconnectCountdown = 0; }

void ResetConnectCycleCountdowns() {
    g_wHubStartCountdown = 0;
    g_wWebSiteCountdown = 0;
    g_wContactStepCountdown = 0;
    g_wNodeCreateCountdown = 0;
    g_wRestartCountdown = 0;
    g_nReconnectCountdown = 0;
}
