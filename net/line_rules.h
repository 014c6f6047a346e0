// The rules received-line handling applies to what a peer tells it: the
// type class of an aircraft, whether a pilot listens on our frequency, what
// a pilot's presence again on its way keeps, the estimated arrival of a
// flight plan, and the number a server appends to the position suffix.  No state of their own; any thread may call them.
#pragma once

#include "common/peer_record.h"

#include <cstddef>
#include <cstdint>

// The type class an aircraft type designator forces: "1" for the military
// jets of the list (MG15 ... EUFI), "0" for MIRA, RFAL, MIR2 and MRF1, null
// for any other type (the pilot's own class stays).  Exact, case-sensitive.
const char* TypeClassForAircraft(const char* type);

// 1 when the pilot listens on `ownKhz`: never with squawk 7600; radio 1
// when it is selected, else radio 2 when that is selected.
int IsOnOurFrequency(const PeerRecord& pilot, int ownKhz);

// A pilot announces itself again on the way it holds (it tuned to us after a
// hand-off, its client restarted its session): what its presence line does
// not carry is kept from the way's record `stored` in the new presence
// `fresh` (the flight plan and its arrival, the flight strip, the clouds
// and their placement, the landing rating, the collision mark).  Only for
// the same callsign of a pilot on the same connection; a new callsign on
// the way starts clean.  The caller holds g_csPeerTable.
void KeepWhatAPresenceDoesNotCarry(const PeerRecord& stored, const CZelSok* connection, PeerRecord& fresh);

// Estimated arrival of a flight plan: departure (the actual time when its
// hours or minutes are non-zero, else the proposed one) plus the en-route
// time, on the 24-hour clock (it wraps past midnight and is never
// negative).
struct ArrivalTime {
    int hours;    // 0..23
    int minutes;  // 0..59
};
ArrivalTime EstimateArrival(const FlightPlan& plan);

// Appends the decimal text of `number` to the position suffix held in
// `suffix` (`size` bytes, at most size - 1 characters).  When the result
// does not fit, the suffix keeps as many characters as fit: its own text
// first, then the leading digits of the number.
void AppendNumberToSuffix(char* suffix, size_t size, int number);
