// Peer ways: storing a pilot's or a controller's working copy in the peer
// table, with the distance, the message-rate class and the range test of a
// pilot, and the answer to a controller's first presence.  All of it runs on
// the way's own thread.
#include "common/coordinates.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "net/net_state.h"
#include "net/peer_messages.h"
#include "net/zel_sok.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

constexpr uint32_t kGrey = logcolour::kNormal;
constexpr uint32_t kGreen = logcolour::kGreen;
constexpr uint32_t kPale = logcolour::kPale;

// Distances of the message-rate classes, metres (10 and 20 NM).
constexpr uint32_t kRateClass1Above = 18520;
constexpr uint32_t kRateClass2Above = 37040;

// The local time as the peer log lines show it (two blanks before the hour).
void FormatLocalStamp(char* out, size_t size) {
    out[0] = 0;
    const time_t now = std::time(nullptr);
    struct tm local {};
    if (localtime_r(&now, &local))
        FormatDayDate(local, "  ", "", out, size);
}

bool SuffixIsArea() {
    return std::strcmp(g_szPositionSuffix, "CTR") == 0 || std::strcmp(g_szPositionSuffix, "FIR") == 0 ||
           std::strcmp(g_szPositionSuffix, "FSS") == 0;
}

void CopyRecord(PeerRecord& to, const PeerRecord& from) {
    if (&to != &from)
        std::memcpy(&to, &from, sizeof to);
}

// Ground speed 0: 5; an area position (CTR, FIR, FSS): 3; else by distance,
// each limit falling into the lower class.
uint16_t PilotMessageRateClass(int groundSpeed, uint32_t distance) {
    if (groundSpeed == 0)
        return 5;
    if (SuffixIsArea())
        return 3;
    if (distance > kRateClass2Above)
        return 2;
    if (distance > kRateClass1Above)
        return 1;
    return 0;
}

// The own range in metres plus a tenth, truncated.
uint32_t PilotRangeLimit() {
    const double limit = static_cast<double>(static_cast<uint32_t>(g_nRangeMetres)) * 1.1;
    return limit >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(limit);
}

}  // namespace

void CZelSok::AddPilotLocked(PeerRecord* rec, int first) {
    if (!g_bRadarOn)
        return;  // the report is dropped
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    AddPilot(rec, first);
}

void CZelSok::AddPilot(PeerRecord* rec, int first) {
    if (!rec || !IsValidWay(m_nWay))
        return;

    const double points[6] = {rec->latitude, rec->longitude, 0.0, g_dCenterLat, g_dCenterLon, 0.0};
    rec->distance = GetDistance3D(points);
    const bool known = FindPeerByCallsign(rec->callsign) >= 0;
    PeerRecord& entry = g_peerTable[m_nWay];

    if (first) {
        rec->messageRateClass = 2;
        CopyRecord(entry, *rec);
        entry.connection = this;
        entry.idleSeconds = 0;
        if (!known) {
            char stamp[128];
            FormatLocalStamp(stamp, sizeof stamp);
            LogSetColor(0, kGrey);
            LogNewLine("Added pilot ");
            LogSetColor(1, kGreen);
            Log("%s", rec->callsign);
            LogSetColor(1, kPale);
            Log("    %s %s", rec->firstName, rec->lastName);
            LogSetColor(0, kGrey);
            Log(" on %s", stamp);
        }
    } else {
        const uint16_t rateClass = PilotMessageRateClass(rec->groundSpeed, rec->distance);
        const bool changed = rateClass != entry.messageRateClass;
        rec->messageRateClass = rateClass;
        if (changed)
            SendLine(FormatA2PMsgRate(rateClass));
        CopyRecord(entry, *rec);
        entry.connection = this;
        entry.idleSeconds = 0;

        const uint32_t limit = PilotRangeLimit();
        const int64_t altitude = std::llabs(static_cast<long long>(rec->altitude));
        const bool outOfRange = rec->distance >= limit || altitude > static_cast<int64_t>(limit);
        // One notice and one countdown: a pilot that keeps reporting while
        // the countdown runs is still dropped when it ends.
        if (outOfRange && m_nCloseCountdown.load() == 0 && !IsClosing()) {
            SendLine(FormatA2POutOfRange());
            m_nCloseCountdown = 2;
        }
    }

    PostToRadars(msg::WM_RADAR_PILOT_UPDATED, static_cast<uintptr_t>(m_nWay));
}

void CZelSok::AddAtcLocked(PeerRecord* rec) {
    if (!g_bRadarOn)
        return;
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    if (rec)
        AddAtc(rec);
}

void CZelSok::AddAtc(PeerRecord* rec) {
    if (!rec || !IsValidWay(m_nWay))
        return;
    PeerRecord& entry = g_peerTable[m_nWay];
    if (entry.controllerAnswered)
        return;  // only the first presence on a way is answered

    CopyRecord(entry, *rec);
    entry.connection = this;
    entry.idleSeconds = 0;
    entry.controllerAnswered = 1;

    char stamp[128];
    FormatLocalStamp(stamp, sizeof stamp);
    LogSetColor(0, kGrey);
    LogNewLine("Added ATC ");
    LogSetColor(1, kGreen);
    Log("%s", entry.callsign);
    LogSetColor(1, kPale);
    Log("    %s %s", entry.firstName, entry.lastName);
    LogSetColor(0, kGrey);
    Log(" on %s", stamp);

    SendLine(FormatA2AOn(g_cRank));

    if (NetUi().fillAtcList)
        NetUi().fillAtcList();
}
