#include "common/peer_record.h"

#include <cstddef>
#include <cstring>

PeerRecord g_peerTable[MAX_WAYS];
PeerTableLock g_csPeerTable;
thread_local int g_nPeerTableLockDepth = 0;

void PeerTableLock::lock() {
    // Only the first entry of a thread takes the lock; nested entries count.
    if (g_nPeerTableLockDepth == 0)
        mutex_.lock();
    ++g_nPeerTableLockDepth;
}

bool PeerTableLock::try_lock() {
    if (g_nPeerTableLockDepth == 0 && !mutex_.try_lock())
        return false;
    ++g_nPeerTableLockDepth;
    return true;
}

void PeerTableLock::unlock() {
    if (g_nPeerTableLockDepth <= 0)
        return;
    if (--g_nPeerTableLockDepth == 0)
        mutex_.unlock();
}

void ClearPeerTable() {
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    std::memset(g_peerTable, 0, sizeof g_peerTable);
}

bool CopyPeerRecordOut(int way, PeerRecord& out) {
    if (!IsValidWay(way)) {
        std::memset(&out, 0, sizeof out);
        return false;
    }
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    // A copy of the entry onto itself is left alone: zeroing the target
    // first would have wiped the table entry.
    if (&out != &g_peerTable[way])
        std::memcpy(&out, &g_peerTable[way], sizeof out);
    return true;
}

bool StorePeerRecord(int way, const PeerRecord& in) {
    if (!IsValidWay(way))
        return false;
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    if (&in != &g_peerTable[way])
        std::memcpy(&g_peerTable[way], &in, sizeof in);
    return true;
}

void ClearPeerRecordKeepConnection(int way) {
    if (!IsValidWay(way))
        return;
    // Readers outside the lock (the UI thread looking for the way's
    // connection) must never see the connection field blank for a moment:
    // everything after it is zeroed, the field itself is not touched.
    static_assert(offsetof(PeerRecord, connection) == 0, "the connection comes first");
    constexpr size_t kRest = offsetof(PeerRecord, fpField3);
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    std::memset(reinterpret_cast<char*>(&g_peerTable[way]) + kRest, 0, sizeof(PeerRecord) - kRest);
}
