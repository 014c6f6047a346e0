// Lines exchanged with the network's servers (the hub and the node) and the
// tunnelling lines.
//
// Formatters build a whole line (without its CR) from the own identity and
// position globals (common/settings.h); "callsign" is always the own
// callsign "%s_%s" of g_szPositionIcao and g_szPositionSuffix.
//
// Parsers read a line already split into fields (SplitColonFields; field 0
// is the keyword) field by field, and give kLineOk, kLineIgnored when a
// required field is empty, kLineAbnormal when a field is out of bounds, or
// the line's own negative codes.  On any result other than kLineOk the
// output must not be used.
#pragma once

#include "common/text_helpers.h"
#include "net/protocol_fields.h"

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- sent

// "ZELMOR_ATC_ON" (attach) or "ZELMOR_ATC_OFF" (detach), 27 fields.
std::string FormatAtcPresence(bool attach);
// "A2S:D:<callsign>".
std::string FormatA2S();
// "A2S_GET_NODES".
std::string FormatA2SGetNodes();
// "BW_DUMMY_TEST:" and 1,009 'T'.
std::string FormatBandwidthTest();
inline constexpr int kBandwidthTestLength = 1009;
// "G2S_TEST".
std::string FormatG2STest();
// "TUNN_CONNECT:0:<member address>:<member port>:<callsign>": first line on
// a way opened to the node for a member that is reached through it.
std::string FormatTunnelConnect(const char* memberAddress, int memberPort);
// "TUNN_CONNECT:<host>:<port>:<tunnel flag>": sent on the carrier way by a
// connection opened through a tunnel.
std::string FormatTunnelConnectCarrier(const char* targetHost, int targetPort, int tunnelFlag);
// "TUNN_CONNECTME_ACK:<n1>:<n2>:<n3>:<callsign>".
std::string FormatTunnelConnectMeAck(const int numbers[3]);

// ------------------------------------------------------------ received

// "FIRST_MSG": the node accepts the attach.  Field 1 empty or starting with
// a blank: kLineIgnored.
struct FirstMsgLine {
    char ownAddress[64];      // field 1, cut to 63 characters
    bool hasVersion[3];       // fields 2, 3, 4 present
    int version[3];           // server version major, minor, build (0 when absent)
    std::string serverName;   // field 5 ("" when absent)
    std::string comments;     // field 6 ("" when absent)
};
int ParseFirstMsg(const ColonFields& fields, int count, FirstMsgLine& out);

// "TCP_CLOSED": field 1 the listening port the server found closed.
int ParseTcpClosed(const ColonFields& fields, int count, int& port);

// "SWITCH_NODE": fields 1 to 3 required (kLineIgnored); a name of 16 or more
// characters, an address of 64 or more, or a port outside 1..65535 gives
// kLineAbnormal.
struct SwitchNodeLine {
    char name[16];
    char address[64];  // dotted or a host name
    uint16_t port;
};
int ParseSwitchNode(const ColonFields& fields, int count, SwitchNodeLine& out);

// "RANK": fields 1 (rank) and 2 (observer flag) required; field 3 the
// number to append to the position suffix (0 when empty).
struct RankLine {
    uint8_t rank;       // kept as one byte
    int observer;       // non-zero: observer
    int suffixNumber;
};
int ParseRank(const ColonFields& fields, int count, RankLine& out);

// "SKILLS": field 1 required; the fields from 1 up to the first empty one.
// A field equal to "LOCAL_METAR" allows the local METAR, any other forbids
// it, so the last field decides.
struct SkillsLine {
    std::vector<std::string> skills;
    int localMetar;
};
int ParseSkills(const ColonFields& fields, int count, SkillsLine& out);
// True for the seven skills the log names: "GND", "TWR", "APP_PROC",
// "APP_RADAR", "ACC_PROC", "ACC_RADAR", "LOCAL_METAR".
bool IsKnownSkill(const char* name);

// "S2X_TEXT_MSG": field 1 required; '%' -> CR, '&' -> LF.
int ParseServerTextMsg(const ColonFields& fields, int count, std::string& text);

// "GBROADCAST": fields 1 (sender, cut to 15) and 2 (text; '%' -> CR,
// '&' -> LF) required.
struct BroadcastLine {
    char sender[16];
    std::string text;
};
int ParseGlobalBroadcast(const ColonFields& fields, int count, BroadcastLine& out);

// "DRAW_POINT": latitude and longitude, each optional.
struct DrawPointLine {
    bool hasLatitude;
    double latitude;
    bool hasLongitude;
    double longitude;
};
int ParseDrawPoint(const ColonFields& fields, int count, DrawPointLine& out);

// "PRN_ATTRIB": fields 1 (0 plain, 1 bold) and 2 (colour 0x00BBGGRR, in
// decimal) required.
struct PrintAttributeLine {
    int bold;
    uint32_t colour;
};
int ParsePrintAttribute(const ColonFields& fields, int count, PrintAttributeLine& out);

// "PRN_PRINT": field 1 required; '%' -> CR.
int ParsePrintText(const ColonFields& fields, int count, std::string& text);

// "G2S_TEST": fields 1 (compressed length) and 2 (checksum) required; a
// binary block follows.  The length is handed to the block reader, which
// bounds it.
struct TestStreamLine {
    long long compressedLength;
    int checksum;
};
int ParseTestStream(const ColonFields& fields, int count, TestStreamLine& out);

// "TUNN_CONNECTME": fields 1 to 4 required, with the codes below.
inline constexpr int kTunnelMissingFirst = -5442;
inline constexpr int kTunnelMissingSecond = -5444;
inline constexpr int kTunnelMissingThird = -5445;
inline constexpr int kTunnelMissingCallsign = -5446;
struct TunnelConnectMeLine {
    int numbers[3];    // echoed back in "TUNN_CONNECTME_ACK"
    char callsign[16]; // the member that asks to be reached (cut to 15)
};
int ParseTunnelConnectMe(const ColonFields& fields, int count, TunnelConnectMeLine& out);

// ------------------------------------------------- member and node lists

// Field 1 of "NEAREST", "BNEAREST" and "NODES": items separated by '.',
// each cut to 8 characters, at most 129 read.  The first item is the kind
// ("P", "A" or "N", exactly one character); then pairs of hexadecimal
// address (the 32-bit value whose bytes, lowest first, are the four octets
// in order: 192.168.0.1 is 100A8C0) and hexadecimal port (55000 is D6D8).
// A pair with an item that is not hexadecimal, or a port above 65535, is
// skipped; the list ends at its last item.
inline constexpr int kMaxListPairs = 64;
struct ListedAddress {
    uint32_t address;  // IPv4, network byte order
    char dotted[16];   // "a.b.c.d"
    uint16_t port;
};
struct MemberList {
    char kind;  // 'P', 'A' or 'N'
    int count;
    ListedAddress entries[kMaxListPairs];
};
// kLineOk (count may be 0), or kLineIgnored (count 0) when the text is null
// or its first item is not one of the three kinds.
int ParseMemberList(const char* text, MemberList& out);
