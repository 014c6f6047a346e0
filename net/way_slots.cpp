#include "net/way_slots.h"

#include "common/main_log.h"
#include "common/peer_record.h"
#include "net/main_tcp.h"
#include "net/zel_sok.h"
#include "platform/sockets.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {

// Guarded by g_csPeerTable.
std::function<void(CZelSok&)>& NewWayHook() {
    static std::function<void(CZelSok&)> hook;
    return hook;
}

bool IsSlotFree(const PeerRecord& r) { return r.connection == nullptr && r.callsign[0] == 0; }

// No room for the connection waiting on the listening socket: it is taken
// and closed at once, so the pilot's client sees the refusal.
void RefusePendingConnection() {
    const platform::SocketHandle listening = g_sokMainTcp.load();
    if (listening == platform::kInvalidSocket)
        return;
    const platform::SocketHandle s = platform::AcceptTcp(listening, nullptr);
    if (s != platform::kInvalidSocket)
        platform::CloseSocketHandle(s);
}

void LogCouldNotCreate(int way) {
    LogSetStyle(1, logcolour::kRed);
    LogPrintLine("GFLSI : Could not create zelsok %d.", way);
}

}  // namespace

void SetNewWayHook(std::function<void(CZelSok&)> hook) {
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    NewWayHook() = std::move(hook);
}

int GetFreeLinkSlotIndex(int mode, const WayPrepareFn& prepare) {
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);

    int way = -1;
    if (mode == kSlotIncoming) {
        for (int w = 0; w < MAX_WAYS && way < 0; ++w)
            if (IsSlotFree(g_peerTable[w]))
                way = w;
    } else {
        for (int w = MAX_WAYS - 1; w >= 0 && way < 0; --w)
            if (IsSlotFree(g_peerTable[w]))
                way = w;
    }
    if (way < 0) {
        // Only a pilot waiting on the listening socket is refused; a server
        // way looking for room for a member leaves that socket alone.
        if (mode == kSlotIncoming)
            RefusePendingConnection();
        return -1;
    }

    PeerRecord& record = g_peerTable[way];
    CZelSok* zelsok = nullptr;
    try {
        zelsok = new (std::nothrow) CZelSok(&record, way);
    } catch (...) {
        zelsok = nullptr;
    }
    if (!zelsok) {
        LogCouldNotCreate(way);
        return -2;
    }
    record.connection = zelsok;

    if (!zelsok->InitBuffers()) {
        record.connection = nullptr;
        delete zelsok;
        return -3;
    }
    if (NewWayHook())
        NewWayHook()(*zelsok);
    if (prepare)
        prepare(way, *zelsok);
    if (!zelsok->CreateThread()) {
        // A way without a thread would never end: the slot is given back,
        // without what the preparation wrote into it.
        std::memset(&record, 0, sizeof record);
        delete zelsok;
        LogCouldNotCreate(way);
        return -2;
    }
    return way;
}

int FindWayByCallsign(const char* callsign) {
    if (!callsign || !*callsign)
        return -1;
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    for (int way = 0; way < MAX_WAYS; ++way) {
        const CZelSok* zelsok = g_peerTable[way].connection;
        if (!zelsok)
            continue;
        const PeerRecord* own = zelsok->Record();
        if (own && strncmp(own->callsign, callsign, sizeof own->callsign) == 0 &&
            std::strlen(callsign) < sizeof own->callsign)
            return way;
    }
    return -2;
}
