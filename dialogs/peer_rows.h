// What the lists of the tool windows (pilots, controllers, flight strips)
// share: copies of the peer table to build their rows from, and the peer
// a row names.
//
// A list is rebuilt on the UI thread from a copy taken under g_csPeerTable,
// so a way that writes its record meanwhile is never seen half-written, and
// the lock is held only for the copy, never while a widget changes.
#pragma once

#include "common/peer_record.h"

#include <functional>
#include <vector>

struct PeerCopy {
    int way;
    PeerRecord record;
};

// Whole copies of the records in use that `wanted` accepts, lowest way
// first.  Takes g_csPeerTable.
std::vector<PeerCopy> SnapshotPeers(const std::function<bool(const PeerRecord&)>& wanted);

// The way of the peer a list row names by `callsign`: the first record in
// use of that kind whose callsign is the whole text, else the first whose
// callsign begins with it (a row may show a callsign cut short), lowest way
// first; -1 for an empty text or when none.  The caller holds
// g_csPeerTable.
int FindPeerOfRow(char kind, const char* callsign);
