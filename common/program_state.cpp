/*
 * Holds the program-wide handles and flags, and posts messages to the main window and the radar
 * threads.
 */
#include "common/program_state.h"

std::atomic<int> g_bClosing{0};
int g_bUnreadMessage = 0;
int g_nOwnMetarCounter = 175;
std::atomic<platform::WindowHandle> g_hMainWindow{0};
std::atomic<platform::ThreadId> g_idMainRadarThread{0};
std::atomic<platform::ThreadId> g_idSecondRadarThread{0};

bool PostToMainWindow(uint32_t number, uintptr_t wParam, intptr_t lParam) {
    return platform::PostWindowMessage(g_hMainWindow.load(), number, wParam, lParam);
}

// Only the main radar is skipped while closing; the second radar still receives the message.
void PostToRadars(uint32_t number, uintptr_t wParam, intptr_t lParam) {
    if (!g_bClosing)
        platform::PostThreadMessage(g_idMainRadarThread.load(), number, wParam, lParam);
    platform::PostThreadMessage(g_idSecondRadarThread.load(), number, wParam, lParam);
}
