// The state the window tests start from.
#pragma once

#include "common/peer_record.h"
#include "common/settings.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <thread>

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

// Runs the UI thread's events until the condition holds; false when it did
// not within 20 s.
template <class Condition>
bool WaitForEvents(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testsupport
