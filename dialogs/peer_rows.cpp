/*
 * Reads the shared peer table for the tool windows' lists. SnapshotPeers and CallsignOfWay take
 * g_csPeerTable themselves; FindPeerOfRow takes no lock, so its caller must hold it. ListRowsOf
 * builds rows from one snapshot, and the small helpers turn fixed fields into the strings the rows
 * show.
 */
#include "dialogs/peer_rows.h"

#include <cstring>
#include <mutex>

std::vector<PeerCopy> SnapshotPeers(const std::function<bool(const PeerRecord&)>& wanted) {
    std::vector<PeerCopy> copies;
    // The first pass counts the matches so the vector is allocated once; both passes run under the
    // one lock, so that count still holds for the second.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    int count = 0;
    for (const PeerRecord& record : g_peerTable)
        count += IsRecordInUse(record) && wanted(record) ? 1 : 0;
    copies.reserve(static_cast<size_t>(count));
    for (int way = 0; way < MAX_WAYS; ++way) {
        const PeerRecord& record = g_peerTable[way];
        if (IsRecordInUse(record) && wanted(record))
            copies.push_back({way, record});
    }
    return copies;
}

int FindPeerOfRow(char kind, const char* callsign) {
    const size_t length = callsign ? std::strlen(callsign) : 0;
    if (length == 0)
        return -1;
    int prefixed = -1;
    for (int way = 0; way < MAX_WAYS; ++way) {
        const PeerRecord& r = g_peerTable[way];
        if (r.kind != kind || !IsRecordInUse(r) || std::strncmp(r.callsign, callsign, length) != 0)
            continue;
        // An exact match returns at once: the record's callsign ends right after the text, or the
        // text fills the whole field. A prefix match is only remembered, and is returned only when
        // no exact match follows.
        if (length >= sizeof r.callsign || r.callsign[length] == 0)
            return way;
        if (prefixed < 0)
            prefixed = way;
    }
    return prefixed;
}

std::string CallsignOfWay(int way) {
    if (!IsValidWay(way))
        return std::string();
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    return FieldText(g_peerTable[way].callsign);
}

std::vector<TabListRows::Row> ListRowsOf(bool (*wanted)(const PeerRecord&),
                                         const std::function<std::string(const PeerRecord&)>& text) {
    std::vector<TabListRows::Row> rows;
    for (const PeerCopy& peer : SnapshotPeers(wanted))
        rows.push_back({text(peer.record), FieldText(peer.record.callsign)});
    return rows;
}

std::string OneLineText(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

std::string FullName(const PeerRecord& r, size_t maxChars) {
    return (FieldText(r.firstName) + " " + FieldText(r.lastName)).substr(0, maxChars);
}

std::string RowCallsign(const PeerRecord& r) { return FieldText(r.callsign).substr(0, 9); }
