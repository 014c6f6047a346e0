// The rules of the pilots list ("Flight Plans and Pilots"), without
// widgets: which pilots it lists and the texts of a pilot's row.
//
// A row is one logical row of the multi-line list: five cells whose lines
// are separated by "\r\n", the first line of the first cell being the
// pilot's callsign (the row's key).  Texts are narrow, shown byte for byte
// (Latin-1: the arrow between the airports is the byte 0xBB).
#pragma once

#include "common/peer_record.h"

#include <cstdint>
#include <string>

inline constexpr int kPilotColumnCount = 5;

struct PilotColumn {
    const char* title;
    int width;
};
// "Callsign" 70, "FL/Alt. & Squawk" 105, "Airports & ETE" 95,
// "Route & Remarks" 400, "Others" 200.
extern const PilotColumn kPilotColumns[kPilotColumnCount];

struct PilotRowTexts {
    std::string cells[kPilotColumnCount];
};

// "OBS", "SFO", "FFO", "C", "FC", "SC", "SFC", "CC", "CFC", "CSC", "SUP",
// "ADM" for 0 to 11; " " for any other rank.
const char* PilotRankName(int rank);
// 2002 "FS8", 2004 "FS9", 2006 "FSX", 6000 and above "XPlane<code / 1000>",
// any other code "FS8".
std::string SimulatorName(int code);
// "VFR", "IFR", "DVFR", "SVFR" for 'V', 'I', 'D', 'S'; "VFR" otherwise.
const char* FlightRulesText(char rules);
// "ETE : hh:mm": the distance in nautical miles over the ground speed, in
// whole minutes; "ETE : --:--" while the pilot does not move (ground speed
// 0 or less).
std::string EteText(uint32_t distanceMetres, int groundSpeedKnots);

inline bool HasFlightPlan(const PeerRecord& r) { return r.flightPlan.flightRules != 0; }
// The list shows pilots that filed a flight plan; with the filter on, only
// those on our frequency.
bool IsListedPilot(const PeerRecord& r, bool onlyMyFrequency);

// The five cells of a pilot's row.
PilotRowTexts BuildPilotRow(const PeerRecord& r);
