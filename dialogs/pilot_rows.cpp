/*
 * Turns a pilot's peer record into the five texts of his row in the pilots list, and decides which
 * pilots are listed. BuildPilotRow composes each cell with the private Format helper, using the
 * small helpers for rank, simulator, flight rules and time en route.
 */
#include "dialogs/pilot_rows.h"

#include "dialogs/peer_rows.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string OrBlank(std::string text, const char* blank) { return text.empty() ? blank : text; }

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 4096-byte buffer, so any longer result is cut to 4095 bytes.
std::string Format(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

const PilotColumn kPilotColumns[kPilotColumnCount] = {
    {"Callsign", 70}, {"FL/Alt. & Squawk", 105}, {"Airports & ETE", 95}, {"Route & Remarks", 400}, {"Others", 200},
};

const char* PilotRankName(int rank) {
    static const char* const kNames[] = {"OBS", "SFO", "FFO", "C", "FC", "SC", "SFC", "CC", "CFC", "CSC", "SUP", "ADM"};
    return rank >= 0 && rank < 12 ? kNames[rank] : " ";
}

// Codes of 6000 and above give the version in thousands: 11000 gives "XPlane11". Any other
// unmatched code gives "FS8".
std::string SimulatorName(int code) {
    switch (code) {
    case 2004: return "FS9";
    case 2006: return "FSX";
    default: break;
    }
    if (code >= 6000)
        return "XPlane" + std::to_string(code / 1000);
    return "FS8";
}

const char* FlightRulesText(char rules) {
    switch (rules) {
    case 'I': return "IFR";
    case 'D': return "DVFR";
    case 'S': return "SVFR";
    default: return "VFR";
    }
}

// Example: 370400 m (200 NM) at 150 kt gives 22224000 / 277800 = 80 minutes, shown as "ETE :
// 01:20". Working in 64 bits keeps metres x 60 from overflowing 32 bits.
std::string EteText(uint32_t distanceMetres, int groundSpeedKnots) {
    if (groundSpeedKnots <= 0)
        return "ETE : --:--";
    // Minutes = metres x 60 / 1852 / knots, truncated: in integers, so that
    // 120 NM at 240 kt is 30 minutes exactly.
    const uint64_t minutes =
        static_cast<uint64_t>(distanceMetres) * 60u / (1852u * static_cast<uint64_t>(groundSpeedKnots));
    return Format("ETE : %02llu:%02llu", static_cast<unsigned long long>(minutes / 60),
                  static_cast<unsigned long long>(minutes % 60));
}

// A pilot is listed only with a record in use, kind 'P' and flight rules set; with the filter on,
// he must also be on our frequency.
bool IsListedPilot(const PeerRecord& r, bool onlyMyFrequency) {
    return IsRecordInUse(r) && r.kind == 'P' && HasFlightPlan(r) && (!onlyMyFrequency || r.onOurFrequency);
}

PilotRowTexts BuildPilotRow(const PeerRecord& r) {
    const FlightPlan& plan = r.flightPlan;
    PilotRowTexts row;
    row.cells[0] = Format("%s\r\n%s\r\n%s", FieldText(r.callsign).c_str(), FieldText(r.login).c_str(),
                          FieldText(r.aircraftType).c_str());

    const std::string level = OrBlank(FieldText(plan.cruiseLevel), "FL??");
    const std::string speed = Format("%d Kts", plan.trueAirspeed);
    // Mode S shows '-' after the squawk, and every other mode shows '+'.
    const char mode = r.transponderMode == 'S' ? '-' : '+';
    const char* rules = FlightRulesText(plan.flightRules);
    // On the ground, the second line shows "OnGround" and the ground speed in place of the
    // altitude.
    if (r.onGround)
        row.cells[1] = Format("%s  %s\r\nOnGround  %d Kts\r\n%s SQ %d%c", level.c_str(), speed.c_str(), r.groundSpeed,
                              rules, r.squawk, mode);
    else
        row.cells[1] = Format("%s  %s\r\n%d ft  %d Kts\r\n%s SQ %d%c", level.c_str(), speed.c_str(), r.altitude,
                              r.groundSpeed, rules, r.squawk, mode);

    // Missing airports show four blanks, and a missing alternate or pilotField18 shows one blank,
    // so each line keeps its shape.
    row.cells[2] = Format("%s \xBB %s\r\n%s\r\n%s - %s", OrBlank(FieldText(plan.departure), "    ").c_str(),
                          OrBlank(FieldText(plan.destination), "    ").c_str(),
                          EteText(r.distance, r.groundSpeed).c_str(), OrBlank(FieldText(plan.alternate), " ").c_str(),
                          OrBlank(FieldText(r.pilotField18), " ").c_str());

    // Route and remarks each stay on one line, with an empty line between them; the remarks are
    // lowercased first.
    row.cells[3] = Format("%s\r\n\r\n%s", OneLineText(FieldText(plan.route)).c_str(),
                          OneLineText(Lower(FieldText(plan.remarks))).c_str());

    // The name is cut to 24 characters, and the simulator comes from pilotField8.
    row.cells[4] = Format("[%s] %s\r\nSW %d.%d.%d + %s\r\n%s", PilotRankName(r.rank), FullName(r, 24).c_str(),
                          r.clientVersion[0], r.clientVersion[1], r.clientVersion[2],
                          SimulatorName(r.pilotField8).c_str(), FieldText(r.aircraftDescription).c_str());
    return row;
}
