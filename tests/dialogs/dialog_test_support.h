// The state the window tests start from.
#pragma once

#include "common/peer_record.h"
#include "common/settings.h"

#include <cstdio>

namespace testsupport {

// Every setting at its default, the own callsign QQTA_APP on 122.800 MHz,
// and an empty peer table.
inline void UseTestPosition() {
    ResetSettingsToDefaults();
    ClearPeerTable();
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "QQTA");
    std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "APP");
    g_dFreqMhz = 122.8;
    g_nFreqKhz = 122800;
}

}  // namespace testsupport
