/*
 * Checks and converts flight plan entries, finds a pilot's connection and sends an amended plan.
 * EntriesFromRecord turns a stored plan into control texts; ValidateFlightPlan turns them back,
 * one field at a time in a fixed order, stopping at the first failure with a log message.
 * FlightPlanAmendment keeps the record copy and a working form: Load seeds the form,
 * SendFlightPlan validates entries into it and formats the protocol line, and QueueToPilot hands
 * that line to the pilot's connection. The peer table is read only under g_csPeerTable.
 */
#include "dialogs/flight_plan_form.h"

#include "common/main_log.h"
#include "common/text_helpers.h"
#include "dialogs/peer_rows.h"
#include "net/zel_sok.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Character limits of the text entries.
constexpr size_t kPlaceChars = 4;
// A level of at most 5 characters fits "FL350" and "35000".
constexpr size_t kLevelChars = 5;
constexpr size_t kLongTextChars = 1021;

// The squawk limit applies to the number as typed, so 7777 passes and 7778 fails.
constexpr uint32_t kMaxSquawk = 7777;
constexpr uint32_t kMaxAirspeed = 2000;
constexpr uint32_t kMaxHours = 23;
constexpr uint32_t kMaxMinutes = 59;

const char kRulesMessage[] = "Invalid flight plan : Please select IFR, VFR, DVFR or SVFR and try again.\r\n";
const char kSquawkMessage[] = "Invalid flight plan : Please select a more realistic Squawk and try again.\r\n";
const char kSpeedMessage[] = "Invalid flight plan : Please select a more realistic cruise speed and try again.\r\n";
const char kDepartureMessage[] = "Invalid flight plan : Please enter a departure point and try again.\r\n";
const char kProposedHourMessage[] =
    "Invalid flight plan : Please select a more realistic proposed hour of departure and try again.\r\n";
const char kProposedMinutesMessage[] =
    "Invalid flight plan : Please select a more realistic proposed minutes of departure and try again.\r\n";
const char kActualHourMessage[] =
    "Invalid flight plan : Please select a more realistic actual hour of departure and try again.\r\n";
const char kActualMinutesMessage[] =
    "Invalid flight plan : Please select a more realistic actual minutes of departure and try again.\r\n";
const char kLevelMessage[] =
    "Invalid flight plan : Please enter a correct cruise altitude/flight level and try again.\r\n";
const char kDestinationMessage[] = "Invalid flight plan : Please enter a destination airport and try again.\r\n";
const char kEnRouteHoursMessage[] =
    "Invalid flight plan : Please select a more realistic hour enroute and try again.\r\n";
const char kEnRouteMinutesMessage[] =
    "Invalid flight plan : Please select a more realistic minutes enroute and try again.\r\n";
const char kFuelHoursMessage[] = "Invalid flight plan : Please select a more realistic hour fuel and try again.\r\n";
const char kFuelMinutesMessage[] =
    "Invalid flight plan : Please select a more realistic minutes fuel and try again.\r\n";
const char kRouteMessage[] = "Invalid flight plan : Please enter a route and try again.\r\n";

// A text entry as the form keeps it: line breaks as CR LF, cut to `limit`
// characters, upper-case, in its protocol form.
template <size_t N>
void ReadText(const std::string& entry, size_t limit, char (&field)[N]) {
    // Each '\n' becomes "\r\n": "A\nB" is kept as the 4 characters "A\r\nB".
    std::string text;
    text.reserve(entry.size());
    for (char c : entry) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    // The cut happens after the CR insertion, so each CR counts toward the limit; "LFPGX" with
    // limit 4 becomes "LFPG".
    if (text.size() > limit)
        text.resize(limit);
    MakeUpperCase(text.data());
    EscapeProtocolText(text.data());
    CopyFieldMax(field, text.c_str(), limit);
}

// A number entry checked against its largest value.
bool ReadNumber(const std::string& entry, uint32_t max, int32_t& field) {
    // Empty text reads as 0, which is within every limit, so an empty number field passes its
    // check.
    const uint32_t value = ReadDialogNumber(entry);
    if (value > max)
        return false;
    // On failure the field keeps its earlier value.
    field = static_cast<int32_t>(value);
    return true;
}

// The value is printed unsigned, so a stored -1 shows as 4294967295.
std::string Number(int32_t value) { return std::to_string(static_cast<uint32_t>(value)); }

// A stored text for a control: line breaks as '\n'.
template <size_t N>
std::string ControlText(const char (&field)[N]) {
    // strnlen caps the read at the array size, so a field with no terminator is still read safely.
    const std::string stored(field, strnlen(field, N));
    std::string text;
    text.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // Both "\r\n" and a lone '\r' become one '\n': "A\r\nB\rC" gives "A\nB\nC".
        if (stored[i] == '\r') {
            text += '\n';
            if (i + 1 < stored.size() && stored[i + 1] == '\n')
                ++i;
        } else {
            text += stored[i];
        }
    }
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------- entries

FlightPlanEntries EntriesFromRecord(const PeerRecord& record) {
    const FlightPlan& p = record.flightPlan;
    FlightPlanEntries e;
    const char r = p.flightRules;
    // Any other stored letter shows no rules selection, and validation then fails until one is
    // chosen.
    e.rules = (r == 'V' || r == 'I' || r == 'D' || r == 'S') ? r : 0;
    e.squawk = Number(record.squawk);
    e.airspeed = Number(p.trueAirspeed);
    e.departure = ControlText(p.departure);
    e.proposedHours = Number(p.proposedDepHours);
    e.proposedMinutes = Number(p.proposedDepMinutes);
    e.actualHours = Number(p.actualDepHours);
    e.actualMinutes = Number(p.actualDepMinutes);
    e.cruiseLevel = ControlText(p.cruiseLevel);
    e.destination = ControlText(p.destination);
    e.enRouteHours = Number(p.enRouteHours);
    e.enRouteMinutes = Number(p.enRouteMinutes);
    e.fuelHours = Number(p.fuelHours);
    e.fuelMinutes = Number(p.fuelMinutes);
    e.alternate = ControlText(p.alternate);
    e.remarks = ControlText(p.remarks);
    e.route = ControlText(p.route);
    return e;
}

uint32_t ReadDialogNumber(const std::string& text) {
    size_t i = 0;
    // Leading spaces and tabs are skipped, and reading stops at the first non-digit: "  12ab"
    // reads 12.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    uint64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // The value saturates instead of wrapping: "99999999999" returns UINT32_MAX, which is
        // above every limit here, so it fails its check.
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

bool IsValidCruiseLevel(const char* level) {
    if (!level || !level[0])
        return false;
    const char first = level[0];
    // The first character must be a digit or F, A or S, and the second a digit or 'L', so "FL350",
    // "35000" and "A45" pass.
    if (!IsDigit(first) && first != 'F' && first != 'A' && first != 'S')
        return false;
    // A one-character level fails here, because level[1] is the terminator.
    if (!IsDigit(level[1]) && level[1] != 'L')
        return false;
    // Every character from the third on must be a digit; "FLXX" fails.
    for (const char* c = level + 2; *c; ++c)
        if (!IsDigit(*c))
            return false;
    return true;
}

const char* ValidateFlightPlan(const FlightPlanEntries& e, FlightPlanForm& form, int32_t& squawk) {
    // The checks run in form order and stop at the first failure, but the fields already read stay
    // written into form.plan.
    FlightPlan& p = form.plan;
    if (e.rules != 'V' && e.rules != 'I' && e.rules != 'D' && e.rules != 'S')
        return kRulesMessage;
    p.flightRules = e.rules;
    // The squawk goes only to the out parameter; the caller stores it in the record after every
    // check has passed.
    if (!ReadNumber(e.squawk, kMaxSquawk, squawk))
        return kSquawkMessage;
    if (!ReadNumber(e.airspeed, kMaxAirspeed, p.trueAirspeed))
        return kSpeedMessage;
    ReadText(e.departure, kPlaceChars, p.departure);
    if (!p.departure[0])
        return kDepartureMessage;
    if (!ReadNumber(e.proposedHours, kMaxHours, p.proposedDepHours))
        return kProposedHourMessage;
    if (!ReadNumber(e.proposedMinutes, kMaxMinutes, p.proposedDepMinutes))
        return kProposedMinutesMessage;
    if (!ReadNumber(e.actualHours, kMaxHours, p.actualDepHours))
        return kActualHourMessage;
    if (!ReadNumber(e.actualMinutes, kMaxMinutes, p.actualDepMinutes))
        return kActualMinutesMessage;
    ReadText(e.cruiseLevel, kLevelChars, p.cruiseLevel);
    if (!IsValidCruiseLevel(p.cruiseLevel))
        return kLevelMessage;
    ReadText(e.destination, kPlaceChars, p.destination);
    if (!p.destination[0])
        return kDestinationMessage;
    if (!ReadNumber(e.enRouteHours, kMaxHours, p.enRouteHours))
        return kEnRouteHoursMessage;
    if (!ReadNumber(e.enRouteMinutes, kMaxMinutes, p.enRouteMinutes))
        return kEnRouteMinutesMessage;
    if (!ReadNumber(e.fuelHours, kMaxHours, p.fuelHours))
        return kFuelHoursMessage;
    if (!ReadNumber(e.fuelMinutes, kMaxMinutes, p.fuelMinutes))
        return kFuelMinutesMessage;
    ReadText(e.alternate, kPlaceChars, p.alternate);
    ReadText(e.remarks, kLongTextChars, p.remarks);
    ReadText(e.route, kLongTextChars, p.route);
    // Only a VFR plan may leave the route empty.
    if (!p.route[0] && p.flightRules != 'V')
        return kRouteMessage;
    return nullptr;
}

// ---------------------------------------------------------------- the pilot's way

int FindWayOfPilot(const PeerRecord& copy) {
    // A record with no connection can match nothing.
    if (!copy.connection)
        return -1;
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    for (int way = 0; way < MAX_WAYS; ++way) {
        const PeerRecord& r = g_peerTable[way];
        // The connection pointer, the pilot kind and the callsign must all match, so a way that
        // has been reused by another peer is not taken for this pilot.
        if (r.connection == copy.connection && r.kind == 'P' &&
            std::strncmp(r.callsign, copy.callsign, sizeof r.callsign) == 0)
            return way;
    }
    return -1;
}

PilotForPlan FindPilotForFlightPlan(const char* callsign, PeerRecord& out) {
    // The record is copied under the lock, so the window works on a snapshot that later table
    // changes do not affect.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    const int way = FindPeerOfRow('P', callsign);
    if (way < 0)
        return PilotForPlan::NoPilot;
    const PeerRecord& r = g_peerTable[way];
    // A flight rules letter of 0 means the pilot has filed no plan.
    if (!r.flightPlan.flightRules)
        return PilotForPlan::NoFlightPlan;
    out = r;
    return PilotForPlan::Found;
}

// ---------------------------------------------------------------- the window's rules

FlightPlanAmendment::FlightPlanAmendment() : m_record(std::make_unique<PeerRecord>()) {}

void FlightPlanAmendment::SetRecord(const PeerRecord& record) { *m_record = record; }

std::string FlightPlanAmendment::Caption() const {
    char text[128];
    // Each name is capped at 31 characters, so the text fits the 128-byte buffer.
    std::snprintf(text, sizeof text, "Amend a Flight Plan for pilot %.31s %.31s", m_record->firstName,
                  m_record->lastName);
    return text;
}

FlightPlanEntries FlightPlanAmendment::Load() {
    // The working plan starts as the stored plan, and the checks then overwrite it field by field.
    m_form.plan = m_record->flightPlan;
    return EntriesFromRecord(*m_record);
}

bool FlightPlanAmendment::SendFlightPlan(const FlightPlanEntries& entries) {
    // The red style is set first, so a failure message prints in red.
    LogSetStyle(1, logcolour::kRed);
    // The line is cleared so that a failed check leaves no earlier line in the form.
    m_form.line[0] = 0;
    int32_t squawk = m_record->squawk;
    if (const char* failure = ValidateFlightPlan(entries, m_form, squawk)) {
        LogPrint("%s", failure);
        return false;
    }
    // The record's squawk changes only after every check has passed.
    m_record->squawk = squawk;
    if (!m_form.plan.alternate[0])
        CopyField(m_form.plan.alternate, "NONE");
    // The send succeeds only when the formatter returns a non-negative value.
    return FormatFlightPlanLine(m_form.line, sizeof m_form.line, m_form.plan, squawk) >= 0;
}

bool FlightPlanAmendment::QueueToPilot() {
    {
        // Ways are retired and freed on this thread: under the lock the way
        // found stays the pilot's while the line is handed over.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        const int way = FindWayOfPilot(*m_record);
        CZelSok* connection = way >= 0 ? g_peerTable[way].connection : nullptr;
        if (connection && connection->IsConnected()) {
            connection->QueuePendingLine(m_form.line);
            return true;
        }
    }
    LogSetStyle(1, logcolour::kRed);
    LogPrintLine("Flight plan for %.15s not sent: the pilot is no longer connected.", m_record->callsign);
    return false;
}

// The && means the line is queued only after validation and formatting have both succeeded.
bool FlightPlanAmendment::OnOK(const FlightPlanEntries& entries) { return SendFlightPlan(entries) && QueueToPilot(); }
