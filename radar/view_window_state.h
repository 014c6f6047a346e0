// State of the radar view windows that the rest of the program reads.
#pragma once

#include <atomic>

// A mouse drag is moving the main (1) or the second (2) view; the map
// painters leave names and labels of that view out meanwhile.  Written by
// the UI thread, read by the radar threads.
extern std::atomic<int> g_bDraggingView1;
extern std::atomic<int> g_bDraggingView2;

// The peer slot whose tooltip the main view shows, -1 none (UI thread).
extern int g_nTooltipPilot;
