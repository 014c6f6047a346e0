// Pilots and controllers put into the peer table for the tests of the lists.
#pragma once

#include "common/peer_record.h"

#include <cstdio>

namespace testsupport {

// An airborne pilot on our frequency with an IFR flight plan QQTA to QQTB.
inline PeerRecord& PutPilot(int way, const char* callsign) {
    PeerRecord& r = g_peerTable[way];
    r.kind = 'P';
    CopyField(r.callsign, callsign);
    CopyField(r.login, "1234567");
    CopyField(r.aircraftType, "B738");
    CopyField(r.firstName, "Jean");
    CopyField(r.lastName, "Dupont");
    CopyField(r.aircraftDescription, "Boeing 737-800");
    CopyField(r.pilotField18, "N");
    r.rank = 3;
    r.clientVersion[0] = 2;
    r.clientVersion[1] = 2;
    r.clientVersion[2] = 9;
    r.pilotField8 = 2004;
    r.altitude = 35000;
    r.groundSpeed = 448;
    r.squawk = 2000;
    r.transponderMode = 'C';
    r.onOurFrequency = 1;
    r.distance = 222240;  // 120 NM
    FlightPlan& p = r.flightPlan;
    p.flightRules = 'I';
    CopyField(p.cruiseLevel, "FL350");
    p.trueAirspeed = 450;
    CopyField(p.departure, "QQTA");
    CopyField(p.destination, "QQTB");
    CopyField(p.alternate, "QQTC");
    CopyField(p.route, "DCT QTA UM730 REVMO");
    CopyField(p.remarks, "RMK/FIRST FLIGHT");
    return r;
}

// An assigned strip in the pilot's record.
inline void PutStrip(PeerRecord& r, const char* waypoint, uint16_t heading, uint16_t altitude, uint16_t speedMin,
                     uint16_t speedMax, uint16_t squawk) {
    FlightStrip& s = r.flightStrip;
    s.assigned = 1;
    CopyField(s.waypoint, waypoint);
    s.heading = heading;
    s.altitude = altitude;
    s.speedMin = speedMin;
    s.speedMax = speedMax;
    s.squawk = squawk;
}

// A controller in range.
inline PeerRecord& PutController(int way, const char* callsign, const char* frequency) {
    PeerRecord& r = g_peerTable[way];
    r.kind = 'A';
    CopyField(r.callsign, callsign);
    CopyField(r.firstName, "Anna");
    CopyField(r.lastName, "Tower");
    CopyField(r.controllerFreqText, frequency);
    r.rank = 4;
    r.clientVersion[0] = 2;
    r.clientVersion[1] = 2;
    r.clientVersion[2] = 9;
    return r;
}

}  // namespace testsupport
