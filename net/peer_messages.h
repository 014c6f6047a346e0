// Lines exchanged on peer ways with pilots' and other controllers' clients:
// presence, position reports, keep-alive, leaving, message rate, range and
// cloud-block announcements.
//
// Formatters build a whole line (without its CR) from the own identity and
// position globals (common/settings.h); "callsign" is the own callsign
// "%s_%s" of g_szPositionIcao and g_szPositionSuffix.
//
// Parsers read a split line (SplitColonFields; field 0 is the keyword)
// field by field into the way's working copy of its PeerRecord, touching
// only the fields the line carries, each cut to its record field's limit.
// The caller prepares the copy as the handler requires (zeroed with kind and
// address set, or filled from the table) and stores it only on kLineOk.  A
// failing parser may have written some fields of the copy already.
#pragma once

#include "common/peer_record.h"
#include "common/text_helpers.h"
#include "net/protocol_fields.h"

#include <cstdint>
#include <string>

// ---------------------------------------------------------------- sent

// Presence to a pilot, "A2P_ON", 21 fields.  `ownRank` is sent as 0 in
// observer mode (g_bObserverMode).
std::string FormatA2POn(int ownRank);
// Presence to a controller, "A2A_ON", 20 fields, network name "ZELMOR".
std::string FormatA2AOn(int ownRank);
// Keep-alive: "A2P:<callsign>" and "A2A:<callsign>".
std::string FormatA2P();
std::string FormatA2A();
// Leaving: "A2P_OFF:<callsign>:<login>:<network identity>" and
// "A2A_OFF:<callsign>:ZELMOR:<network identity>".
std::string FormatA2POff();
std::string FormatA2AOff();
// "A2P_MSG_RATE:<ICAO>_<suffix>:<message-rate class>".
std::string FormatA2PMsgRate(int messageRateClass);
// "A2P_OUT_OF_RANGE:<callsign>:<login>:<network identity>".
std::string FormatA2POutOfRange();

// ------------------------------------------------------------ received

// The aircraft description stored when "P2A_ON" leaves it empty.
inline constexpr char kNoAircraftDescription[] = "Please reload airplane";

// "P2A_ON", 34 fields: kLineIgnored without a callsign; a required field
// that is empty ends with its code (-10 port ... -270 rank).  Stores
// callsign, port, login, network identity, client version, pilot field 8,
// names, altitude, vertical and ground speed, heading, position, on-ground
// flag, pilot fields 18 and 21, radio selections and frequencies (text and
// kHz), aircraft type, category, type class, description, state bytes,
// squawk, transponder mode and rank.
int ParsePilotPresence(const ColonFields& fields, int count, PeerRecord& rec);

// "A2A_ON", 20 fields: kLineIgnored without a callsign; otherwise kLineOk.
// An empty "stop" field (login, version, port, names, machine identifier,
// frequency) ends the reading with what was read so far; an empty optional
// field is skipped.  The network identity's default (the configured
// connect target) is the caller's to set.  A rank outside 0..11 is stored
// as 0.
int ParseControllerPresence(const ColonFields& fields, int count, PeerRecord& rec);

// "P2A", a position report: kLineIgnored without callsign or altitude (the
// callsign is not stored); codes -670 ... -6240 for the other fields.
int ParsePilotPosition(const ColonFields& fields, int count, PeerRecord& rec);

// "P2A_OFF": kLineIgnored without a callsign; -10 without login, -20
// without network identity.  Stores callsign, login and network identity.
int ParsePilotOff(const ColonFields& fields, int count, PeerRecord& rec);

// "P2A_TCP_CLOSED": a pilot whose own port is closed opened this way.
// kLineIgnored without a callsign; the port is 55004 when empty.
inline constexpr uint16_t kDefaultPilotPort = 55004;
struct PilotTcpClosedLine {
    char callsign[16];
    uint16_t port;
};
int ParsePilotTcpClosed(const ColonFields& fields, int count, PilotTcpClosedLine& out);

// "A2A" (keep-alive) and "A2A_OFF" received: kLineIgnored without a
// callsign in field 1, else kLineOk.
int ParseControllerKeepAlive(const ColonFields& fields, int count);
int ParseControllerOff(const ColonFields& fields, int count);

// "P2A_ONE_CLOUDS_LAYER" and "P2A_CLOUDS": every one of fields 1 to 10
// required, else kLineIgnored.  A binary block follows; its lengths are
// bounded by the block reader and the decompression.
struct CloudBlockLine {
    float placement[6];          // fields 2 to 7
    long long compressedLength;  // field 8
    long long decompressedLength;// field 9
    int checksum;                // field 10
};
int ParseCloudBlock(const ColonFields& fields, int count, CloudBlockLine& out);
