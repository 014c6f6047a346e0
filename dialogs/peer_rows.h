// What the lists of the tool windows (pilots, controllers, flight strips)
// share: copies of the peer table to build their rows from, and the peer
// a row names.
//
// A list is rebuilt on the UI thread from a copy taken under g_csPeerTable,
// so a way that writes its record meanwhile is never seen half-written, and
// the lock is held only for the copy, never while a widget changes.
#pragma once

#include "common/peer_record.h"
#include "controls/tab_list_rows.h"

#include <cstring>
#include <functional>
#include <string>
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

// The callsign in the way's record, read under g_csPeerTable; empty for a
// way outside 0..149 or a record not in use.
std::string CallsignOfWay(int way);

// The rows of a tab-stop list box: one per record in use that `wanted`
// accepts (SnapshotPeers), its text made by `text`, keyed by the whole
// callsign.
std::vector<TabListRows::Row> ListRowsOf(bool (*wanted)(const PeerRecord&),
                                         const std::function<std::string(const PeerRecord&)>& text);

// A fixed text field as a string (a full field has no NUL).
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
// Line breaks as blanks: a text that must stay on one line of its row.
std::string OneLineText(std::string text);
// "<first name> <last name>", cut to maxChars.
std::string FullName(const PeerRecord& r, size_t maxChars);
// The callsign as the list boxes show it: cut to 9 characters.
std::string RowCallsign(const PeerRecord& r);
