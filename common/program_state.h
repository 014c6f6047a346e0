// State of the whole program that every thread reads: the main window (the
// target of the workers' window messages), the closing flag and the radar
// view threads.
#pragma once

#include "platform/message_thread.h"
#include "platform/window_message.h"

#include <atomic>
#include <cstdint>

extern std::atomic<int> g_bClosing;            // the program is shutting down

// A message reached the messaging window while it was hidden; cleared when
// the window is shown.  The main timer blinks the palette's indicator while
// it is set.  UI thread only.
extern int g_bUnreadMessage;

// Seconds counted towards the own station's next METAR fetch: the main
// timer starts a fetch when the count passes 180; a new station typed in the
// main setup sets it to 179.  UI thread only.
extern int g_nOwnMetarCounter;

// The main window, target of the workers' window messages.
extern std::atomic<platform::WindowHandle> g_hMainWindow;

// Posts a window message to the main window (no-op without one).
bool PostToMainWindow(uint32_t number, uintptr_t wParam = 0, intptr_t lParam = 0);

// The radar view threads (0 while they do not run).
extern std::atomic<platform::ThreadId> g_idMainRadarThread;
extern std::atomic<platform::ThreadId> g_idSecondRadarThread;
// Posts a thread message to each radar thread that runs; the main radar is
// skipped while the program is closing.
void PostToRadars(uint32_t number, uintptr_t wParam = 0, intptr_t lParam = 0);
