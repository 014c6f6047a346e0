// The rules of the flight-plan amendment window, without widgets: the
// controls filled from a pilot's record, the checks of an amended plan in
// their order with their messages, the "A2P_FP" line, and handing that line
// to the pilot's own way.
//
// The window works on a copy of the pilot's record and never writes
// g_peerTable.  The line goes out on the pilot's way only while that way
// still holds the pilot the copy was taken from (the same connection, a
// pilot, the same callsign), checked when the plan is sent: a pilot who left
// after the window was filled gets nothing, and no connection that is gone
// is touched.  UI thread.
#pragma once

#include "common/peer_record.h"
#include "net/controller_messages.h"

#include <cstdint>
#include <memory>
#include <string>

// The window's working block: the outgoing line, then the plan as the
// window's controls give it.
struct FlightPlanForm {
    char line[kFlightPlanLineBufferSize];
    FlightPlan plan;
};

// What the window's controls hold, as text (line breaks of the route and
// remarks as '\n').
struct FlightPlanEntries {
    char rules = 0;  // the checked radio: 'V', 'I', 'D' or 'S'; 0 none (filling: leave the radios)
    std::string squawk, airspeed, departure;
    std::string proposedHours, proposedMinutes, actualHours, actualMinutes;
    std::string cruiseLevel, destination;
    std::string enRouteHours, enRouteMinutes, fuelHours, fuelMinutes;
    std::string alternate, remarks, route;
};

// The controls' texts for a record: squawk, airspeed and the eight times as
// unsigned numbers, the texts as they are.
FlightPlanEntries EntriesFromRecord(const PeerRecord& record);

// A number as a numeric edit box gives it: blanks before it skipped, the
// decimal digits up to the first other character; no digit reads as 0, and a
// number beyond 32 bits as the largest one (so it fails every check).
uint32_t ReadDialogNumber(const std::string& text);

// The cruise level rule: not empty; the first character a digit or 'F', 'A'
// or 'S'; the second a digit or 'L'; every further one a digit (FL350,
// 35000, A045, S1100 pass; F and FL35A fail).
bool IsValidCruiseLevel(const char* level);

// Reads the entries into the form and squawk in the check order, stopping at
// the first failed check: null when all pass, else its message ("Invalid
// flight plan : ... and try again.\r\n").  Texts are read upper-case, cut to
// their limits (places 4 characters, the level 5, the route and remarks
// 1,021) and put in their protocol form (':' ';', CR '%', LF '&').
const char* ValidateFlightPlan(const FlightPlanEntries& entries, FlightPlanForm& form, int32_t& squawk);

// The way whose record still holds the pilot of `copy`: its connection is
// the copy's, it is a pilot's, and its callsign is the copy's; -1 when none.
// Takes g_csPeerTable.
int FindWayOfPilot(const PeerRecord& copy);

// The pilots list's "Edit FP": the pilot's record the row names
// (FindPeerOfRow: the whole callsign first, else the first that begins
// with it).
enum class PilotForPlan { Found, NoPilot, NoFlightPlan };
PilotForPlan FindPilotForFlightPlan(const char* callsign, PeerRecord& out);

class FlightPlanAmendment {
public:
    FlightPlanAmendment();

    // The copy of the pilot's record the window works on.
    void SetRecord(const PeerRecord& record);
    const PeerRecord& Record() const { return *m_record; }
    // "Amend a Flight Plan for pilot <first name> <last name>".
    std::string Caption() const;
    // Each showing: the form from the record copy, and what the controls show.
    FlightPlanEntries Load();

    // The main log's style becomes bold red, the line is emptied, the
    // entries are checked; a failure appends its message to the main log and
    // gives false; else the line is built (an empty alternate is "NONE").
    bool SendFlightPlan(const FlightPlanEntries& entries);
    const char* Line() const { return m_form.line; }
    // Hands a copy of the line to the pilot's way (sent by that way's
    // thread) while the way still holds the pilot and is up; false, and a
    // red line in the main log, when it does not.
    bool QueueToPilot();
    // OK: SendFlightPlan, then QueueToPilot when it passed.  True when the
    // line went to the way.
    bool OnOK(const FlightPlanEntries& entries);

private:
    std::unique_ptr<PeerRecord> m_record;
    FlightPlanForm m_form{};
};
