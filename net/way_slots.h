// Way slots: the 150 records of g_peerTable as places for peer connections.
//
// A slot is free when its record has no connection object and no callsign.
// Pilots connecting to us take the lowest free slots, our own connections
// to members in range the highest, so the two fill the table from opposite
// ends.  A slot is claimed under g_csPeerTable, so the UI thread (accepting)
// and a server way (connecting to members) never take the same one.
#pragma once

#include <functional>

class CZelSok;

// Modes of GetFreeLinkSlotIndex.
inline constexpr int kSlotIncoming = 1;  // a pilot connecting to us: upward from 0
inline constexpr int kSlotOutgoing = 0;  // we connect to a member: downward from 149

// Runs on the claiming thread, under g_csPeerTable, after the way's object
// was made and its buffers set up and before its thread starts.
using WayPrepareFn = std::function<void(int way, CZelSok& zelsok)>;

// Takes a free slot, makes its CZelSok (stored in the record's connection
// field), sets up its buffers and starts its thread.  Returns the way
// number; -1 when no slot is free (one connection waiting on the listening
// socket is then accepted and closed at once); -2 when the object could not
// be made or its thread not started ("GFLSI : Could not create zelsok %d."
// in the main log); -3 when its buffers could not be set up.  On -2 and -3
// the slot stays free.
int GetFreeLinkSlotIndex(int mode, const WayPrepareFn& prepare = {});

// The way whose connection object's own record has exactly this callsign;
// -1 for a null or empty callsign, -2 when none has it.
int FindWayByCallsign(const char* callsign);

// Called for every new way object, like `prepare`, before the way's own
// preparation (tests give the new ways a fast sleeper).  An empty function
// removes it.
void SetNewWayHook(std::function<void(CZelSok&)> hook);
