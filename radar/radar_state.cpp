/*
 * Defines the radar's shared load flags and path, and the single hooks object.
 */
#include "radar/radar_state.h"

std::atomic<int> g_bSectorLoaded{0};
char g_szSectorFullPath[260];
std::atomic<int> g_bSidStarLegLabels{0};

RadarUiHooks& RadarUi() {
    static RadarUiHooks hooks;
    return hooks;
}
