// The rules of the controllers window ("ATC's"), without widgets: its two
// lists and the hand-off.
//
// The controllers list has one row per controller in range that has not
// closed his position: "<callsign>\t<frequency> Mhz\t<rank>\t<version>\t
// <name>\t<ATIS>"; the pilots list one row per pilot tuned to us.  A row
// shows the callsign cut to 9 characters and is keyed by the whole one.
//
// The hand-off (a double click in either list, a pilot and a controller
// selected): the log says "Pilot  <pilot>", then, once the "A2P_HANDOFF"
// line naming the controller is in the pilot's send ring, " has been
// notified to switch to ATC   <controller>."; the pilot is then no longer
// on our frequency (written under g_csPeerTable, so that the pilot's next
// report, which copies its record in under the lock, keeps it) and leaves
// the pilots list at once (onPilotHandedOff).  A pilot whose way is not up
// gets nothing, a red line says so, and nothing else changes.  UI thread.
#pragma once

#include "common/peer_record.h"
#include "controls/tab_list_rows.h"

#include <functional>
#include <string>
#include <vector>

class LogWriter;

// "OBS", "S1", "S2", "S3", "C1", "C2", "C3", "I1", "I2", "I3", "SUP", "ADM"
// for 0 to 11; " " for any other rank.
const char* AtcRankName(int rank);

// The controllers list: controllers that have not closed their position.
bool IsListedController(const PeerRecord& r);
// The pilots list: pilots on our frequency.
bool IsListedAtcPilot(const PeerRecord& r);
// A controller's row (line breaks of the ATIS shown as blanks).
std::string ControllerRowText(const PeerRecord& r);

// The rows of the two lists, from the peer table (SnapshotPeers).
std::vector<TabListRows::Row> ControllerRows();
std::vector<TabListRows::Row> AtcPilotRows();

// The callsign the controllers list's selection names: the selected row's
// key; a row whose text begins with '-' stands for the row above it (none
// above: nothing).  Empty when nothing is selected.
std::string SelectedController(const TabListRows& controllers);

class HandOff {
public:
    enum class Result { NoPilot, NoController, Sent, NotConnected, NotSent };

    explicit HandOff(LogWriter& log) : m_log(log) {}

    // pilot: the key of the pilots list's selection (empty: none).
    Result Run(const std::string& pilot, const TabListRows& controllers);

    // The pilot with this callsign was handed off: the pilots list drops
    // his row.
    std::function<void(const char* callsign)> onPilotHandedOff;

private:
    LogWriter& m_log;
};
