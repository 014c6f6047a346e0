/*
 * Defines the shared view state: no view is dragged and no tooltip pilot is set at start.
 */
#include "radar/view_window_state.h"

std::atomic<int> g_bDraggingView1{0};
std::atomic<int> g_bDraggingView2{0};
int g_nTooltipPilot = -1;
