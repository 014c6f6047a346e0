/*
 * Builds the strip list's rows from the peer table and carries out loading, Assign and Clear for
 * the flight-strips window, reporting each outcome in that window's log. Each action finds the
 * row's pilot through WithPilotOfRow, which holds g_csPeerTable while it reads or changes the
 * record and, for Assign and Clear, while SendFlightStrip runs. The log is written only after the
 * lock is released, and the Result each action gives chooses the message. ReadStripEntries and
 * EntriesOfStrip convert between the entries' text and the strip's numbers.
 */
#include "dialogs/flight_strip_logic.h"

#include "common/main_log.h"
#include "common/settings.h"
#include "dialogs/flight_plan_form.h"
#include "dialogs/log_writer.h"
#include "dialogs/peer_rows.h"
#include "dialogs/pilot_rows.h"
#include "net/network_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// The largest value a strip's 16-bit fields hold.
constexpr uint32_t kMaxValue = 65535;
// Below this, an altitude typed is a flight level.
constexpr uint32_t kFlightLevelBelow = 600;

// For example, 70000 is stored as 65535.
uint16_t Held(uint32_t value) { return static_cast<uint16_t>(std::min(value, kMaxValue)); }

// A zero is shown as an empty entry, and an empty entry reads back as 0, so the two round-trip
// alike.
std::string Shown(unsigned value) { return value ? std::to_string(value) : std::string(); }

// Runs `use` on the record of the pilot the row names, under the table
// lock, and gives his callsign; false when the row names none.
template <typename Use>
bool WithPilotOfRow(const std::string& row, std::string& pilot, Use use) {
    // The lock covers the lookup and the call to `use`, so the record cannot change between them.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    // The 'P' lookup finds only pilots; a row that names no pilot gives -1.
    const int way = FindPeerOfRow('P', row.c_str());
    if (way < 0)
        return false;
    pilot = FieldText(g_peerTable[way].callsign);
    use(way, g_peerTable[way]);
    return true;
}

}  // namespace

bool IsListedStripPilot(const PeerRecord& r) {
    return IsRecordInUse(r) && r.kind == 'P' && HasFlightPlan(r) && r.onOurFrequency;
}

std::string StripAltitudeText(int altitude, int transitionAltitude) {
    char text[32];
    // Below 600, or below the transition altitude, the value is shown in feet: 5000 with a
    // transition of 6000 gives "5000 ft", and 35000 gives "FL350".
    if (altitude < static_cast<int>(kFlightLevelBelow) || altitude < transitionAltitude)
        std::snprintf(text, sizeof text, "%d ft", altitude);
    else
        std::snprintf(text, sizeof text, "FL%d", altitude / 100);
    return text;
}

std::string StripRowText(const PeerRecord& r, int transitionAltitude) {
    const FlightPlan& plan = r.flightPlan;
    char text[512];
    // snprintf returns the length it would have written, so the test below appends the strip part
    // only when the first part fit whole.
    int length = std::snprintf(text, sizeof text, "%s\t%s / %s >>> %s", RowCallsign(r).c_str(),
                               FlightRulesText(plan.flightRules), FieldText(plan.departure).c_str(),
                               FieldText(plan.destination).c_str());
    const FlightStrip& strip = r.flightStrip;
    if (strip.assigned && length > 0 && static_cast<size_t>(length) < sizeof text)
        std::snprintf(text + length, sizeof text - static_cast<size_t>(length),
                      "\t%s\t%s\t%d\xB0\t%d..%d Kts\tSq %d..%d", FieldText(strip.waypoint).c_str(),
                      StripAltitudeText(strip.altitude, transitionAltitude).c_str(), strip.heading, strip.speedMin,
                      strip.speedMax, strip.squawk, r.squawk);
    return text;
}

std::vector<TabListRows::Row> StripRows() {
    // Read once, so every row of one refill uses the same transition altitude.
    const int transitionAltitude = g_nTransitionAltitude;
    return ListRowsOf(IsListedStripPilot,
                      [transitionAltitude](const PeerRecord& r) { return StripRowText(r, transitionAltitude); });
}

StripEntries EntriesOfStrip(const FlightStrip& strip) {
    return {FieldText(strip.waypoint), Shown(strip.heading),  Shown(strip.altitude),
            Shown(strip.speedMin), Shown(strip.speedMax), Shown(strip.squawk)};
}

void ReadStripEntries(const StripEntries& entries, FlightStrip& strip) {
    CopyFieldMax(strip.waypoint, entries.waypoint.c_str(), sizeof strip.waypoint - 1);
    // The heading wraps: 360 becomes 0 and 450 becomes 90.
    strip.heading = static_cast<uint16_t>(ReadDialogNumber(entries.heading) % 360);
    const uint32_t altitude = ReadDialogNumber(entries.altitude);
    // Below 600 the value is a flight level and is multiplied by 100: 350 becomes 35000, and 599
    // becomes 59900; 600 and above are feet, held at 65,535.
    strip.altitude = Held(altitude < kFlightLevelBelow ? altitude * 100 : altitude);
    strip.speedMin = Held(ReadDialogNumber(entries.speedMin));
    strip.speedMax = Held(ReadDialogNumber(entries.speedMax));
    strip.squawk = Held(ReadDialogNumber(entries.squawk));
}

// ---------------------------------------------------------------- the window's rules

void FlightStripLogic::SelectFirst(const char* text) {
    m_log.Print("");
    m_log.SetStyle(false, logcolour::kYellow);
    m_log.Print(text);
}

void FlightStripLogic::SaySent(bool sent) {
    // A sent line adds nothing; only a failure appends a red line.
    if (sent)
        return;
    m_log.SetStyle(false, logcolour::kRed);
    m_log.PrintLine("It could not be sent to the pilot: his connection is down.");
}

std::optional<StripEntries> FlightStripLogic::OnListDblclk(const std::string& callsign) {
    FlightStrip strip{};
    std::string pilot;
    // The strip is copied under the lock, and the entries are built from the copy after the lock
    // is released.
    if (!WithPilotOfRow(callsign, pilot, [&strip](int, const PeerRecord& r) { strip = r.flightStrip; }))
        return std::nullopt;
    m_log.Print("");
    m_log.SetStyle(true, logcolour::kGreen);
    m_log.Print((pilot + "'s").c_str());
    m_log.SetStyle(false, logcolour::kNormal);
    m_log.Print(" Flight Strip.");
    return EntriesOfStrip(strip);
}

FlightStripLogic::Result FlightStripLogic::OnAssign(const std::string& callsign, const StripEntries& entries) {
    std::string pilot;
    // Stays NoPilot when the row names no pilot, because the lambda never runs.
    Result result = Result::NoPilot;
    WithPilotOfRow(callsign, pilot, [&](int way, PeerRecord& r) {
        // The checks run in this order: the frequency first, then the altitude. Only an empty
        // altitude counts as incomplete; the other entries read an empty text as 0.
        if (!r.onOurFrequency) {
            result = Result::NotOnFrequency;
        } else if (entries.altitude.empty()) {
            result = Result::Incomplete;
        } else {
            FlightStrip& strip = r.flightStrip;
            ReadStripEntries(entries, strip);
            // The controller's own callsign, such as "ABCD" with suffix "TWR" giving "ABCD_TWR".
            const std::string own = std::string(g_szPositionIcao) + "_" + g_szPositionSuffix;
            CopyField(strip.assigningCallsign, own.c_str());
            strip.assigned = 1;
            // The strip is stored in the record before sending, so it stays assigned even when the
            // result is NotSent.
            result = SendFlightStrip(way) ? Result::Sent : Result::NotSent;
        }
    });
    switch (result) {
    case Result::NoPilot:
        SelectFirst("Select a Pilot in the list above, before assigning a STRIP ...");
        break;
    case Result::NotOnFrequency: {
        char frequency[32];
        // Three decimals: 118.1 is printed as "118.100".
        std::snprintf(frequency, sizeof frequency, "%.3f", g_dFreqMhz);
        m_log.Print("");
        m_log.SetStyle(false, logcolour::kRed);
        m_log.Print("You can not assign a STRIP to this pilot because he is not using your frequency ");
        m_log.SetStyle(true, logcolour::kRed);
        m_log.Print(frequency);
        m_log.SetStyle(false, logcolour::kRed);
        m_log.Print(" Mhz.");
        break;
    }
    case Result::Incomplete:
        m_log.Print("");
        m_log.SetStyle(false, logcolour::kRed);
        m_log.Print("Flight strip incomplete.");
        break;
    // Covers Sent and NotSent; OnAssign never yields NotAssigned.
    default:
        m_log.Print("");
        m_log.SetStyle(false, logcolour::kNormal);
        m_log.Print("Flight strip assigned to pilot ");
        m_log.SetStyle(true, logcolour::kGreen);
        m_log.Print(pilot.c_str());
        SaySent(result == Result::Sent);
        break;
    }
    return result;
}

FlightStripLogic::Result FlightStripLogic::OnClear(const std::string& callsign) {
    std::string pilot;
    Result result = Result::NoPilot;
    WithPilotOfRow(callsign, pilot, [&result](int way, PeerRecord& r) {
        // Clearing a strip that is not assigned logs nothing.
        if (!r.flightStrip.assigned) {
            result = Result::NotAssigned;
        } else {
            // Only the flag is dropped; the other strip values stay in the record, so a later
            // double click still loads them.
            r.flightStrip.assigned = 0;
            result = SendFlightStrip(way) ? Result::Sent : Result::NotSent;
        }
    });
    if (result == Result::NoPilot) {
        SelectFirst("Select a Pilot in the list above, before clearing a STRIP ...");
    } else if (result != Result::NotAssigned) {
        m_log.Print("");
        m_log.SetStyle(false, logcolour::kNormal);
        m_log.Print("Flight strip of pilot ");
        m_log.SetStyle(true, logcolour::kGreen);
        m_log.Print(pilot.c_str());
        m_log.SetStyle(false, logcolour::kNormal);
        m_log.Print(" has been cleared.");
        SaySent(result == Result::Sent);
    }
    return result;
}
