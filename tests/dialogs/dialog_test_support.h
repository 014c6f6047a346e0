// The state the window tests start from.
#pragma once

#include "common/peer_record.h"
#include "common/settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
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

// Runs `open`, which shows a popup menu and waits for it (its own event
// loop), and calls `whileOpen` with the menu once it is up; the menu is
// closed afterwards if `whileOpen` left it open.  False when no menu came
// up within 2 s (`open` then returns by itself or the test times out).
inline bool WithOpenMenu(const std::function<void()>& open, const std::function<void(QMenu*)>& whileOpen) {
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (++tries > 200)
                poll.stop();
            return;
        }
        poll.stop();
        shown = true;
        whileOpen(menu);
        if (menu && menu->isVisible())
            menu->close();
    });
    poll.start();
    open();
    return shown;
}

}  // namespace testsupport
