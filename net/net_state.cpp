/*
 * Defines the connection state that the connection threads and the UI thread share: flags and
 * countdowns start at 0 and the hub port at 55000.
 */
#include "net/net_state.h"

std::atomic<int> g_bAttached{0};
std::atomic<int> g_bNodesListReceived{0};
std::atomic<int> g_bDetaching{0};
std::atomic<int> g_bPortClosed{0};
std::atomic<int> g_nSecondsCounter{0};

std::atomic<int> g_wNodeCreateCountdown{0};
std::atomic<int> g_nReconnectCountdown{0};
std::atomic<int> g_wRestartCountdown{0};
std::atomic<int> g_wHubStartCountdown{0};
std::atomic<int> g_wWebSiteCountdown{0};
std::atomic<int> g_wContactStepCountdown{0};

char g_szHubAddress[64];
std::atomic<uint16_t> g_wHubPort{55000};
char g_szServerAddress[64];
char g_szNodesList[1024];
char g_szNodesKeyword[16];

std::atomic<CZelSok*> g_pzelHub{nullptr};
std::atomic<CZelSok*> g_prurUzez{nullptr};


// This is a function-local static, so it is built on the first call from any thread, and every
// later caller gets that same object.
NetUiHooks& NetUi() {
    static NetUiHooks hooks;
    return hooks;
}
