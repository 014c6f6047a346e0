// The rules of the flight-strips window, without widgets: its list, the
// strip shown in its six entries, and Assign and Clear.
//
// The list has one row per pilot on our frequency that filed a flight plan:
// "<callsign>\t<rules> / <departure> >>> <destination>", followed, while a
// strip is assigned, by "\t<waypoint>\t<altitude>\t<heading>°\t<min>..<max>
// Kts\tSq <assigned squawk>..<current squawk>".  A row shows the callsign
// cut to 9 characters and is keyed by the whole one.
//
// Assign stores the strip in the pilot's record (under g_csPeerTable, so
// that the pilot's next report, which copies its record in under the lock,
// keeps it) and sends it ("A2P_FSTRIP_SET"); Clear drops it and sends
// "A2P_FSTRIP_CLR".  Numbers are read as the dialog reads unsigned numbers
// (empty = 0); the heading is kept within 0..359, an altitude below 600 is
// a flight level (350 is 35,000 ft), and values beyond 65,535 are held at
// 65,535.  A line that could not be sent is said so in red.  UI thread.
#pragma once

#include "common/peer_record.h"
#include "controls/tab_list_rows.h"

#include <optional>
#include <string>
#include <vector>

class LogWriter;

// Pilots on our frequency that filed a flight plan.
bool IsListedStripPilot(const PeerRecord& r);
// "<altitude> ft" below 600 ft or below the transition altitude, else
// "FL<altitude / 100>".
std::string StripAltitudeText(int altitude, int transitionAltitude);
std::string StripRowText(const PeerRecord& r, int transitionAltitude);
// The list's rows from the peer table (SnapshotPeers), with
// g_nTransitionAltitude.
std::vector<TabListRows::Row> StripRows();

// The six entries: "Waypoint", "Heading", "Alt.", "Kts Min.", "Kts Max.",
// "Sq.".
struct StripEntries {
    std::string waypoint, heading, altitude, speedMin, speedMax, squawk;
};
// A strip as the entries show it: a zero value as an empty entry.
StripEntries EntriesOfStrip(const FlightStrip& strip);
// The values the entries give (the waypoint cut to 63 characters); the
// assigned flag and the assigning controller are left as they are.
void ReadStripEntries(const StripEntries& entries, FlightStrip& strip);

class FlightStripLogic {
public:
    enum class Result { NoPilot, NotOnFrequency, Incomplete, NotAssigned, Sent, NotSent };

    explicit FlightStripLogic(LogWriter& log) : m_log(log) {}

    // A double click on the row keyed `callsign`: the pilot's strip for the
    // entries; nothing when the row names no pilot.
    std::optional<StripEntries> OnListDblclk(const std::string& callsign);
    // Assign (button or Enter) for the selected row's key (empty: none).
    Result OnAssign(const std::string& callsign, const StripEntries& entries);
    // Clear for the selected row's key.
    Result OnClear(const std::string& callsign);

private:
    void SelectFirst(const char* text);
    void SaySent(bool sent);

    LogWriter& m_log;
};
