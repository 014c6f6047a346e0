// Diagnostic switches, set only by the hidden diagnostic mode.
#pragma once

#include <atomic>

// 0 or 2048; at 2048 and above the detailed file, socket, checksum and
// time-out diagnostics are logged.
extern std::atomic<int> g_nDebugLevel;
// 1: every line sent and received on a way is logged.
extern std::atomic<int> g_bVerboseLog;

inline bool DebugLogOn() { return g_nDebugLevel.load(std::memory_order_relaxed) >= 2048; }
