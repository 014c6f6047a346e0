/*
 * Builds the lines this program sends to the server from the own identity and position globals,
 * and reads server lines into the caller's output structures. Each parser checks its required
 * fields first and returns kLineIgnored, kLineAbnormal or a code of its own. The parsers that copy
 * several fields copy them only after their checks pass. ParseMemberList works on a raw text split
 * by SplitTokens9 and decodes pairs of hexadecimal items into addresses and ports.
 */
#include "net/server_messages.h"

#include "common/peer_record.h"
#include "common/settings.h"

#include <cstdio>
#include <cstring>

namespace {

struct OwnCallsign {
    // The own callsign is formatted into a 32-byte buffer when the object is built, so each
    // formatter that needs it creates one on the stack.
    OwnCallsign() { FormatOwnCallsign(text, sizeof text); }
    char text[32];
};

// Only a space counts here, not tabs or other white space.
bool IsBlank(char c) { return c == ' '; }

// One hexadecimal item of a member list: 1 to 8 hex digits.
bool ReadHexItem(const char* item, uint32_t& value) {
    // An empty item is rejected, so a missing port or address never reads as 0.
    if (!item[0])
        return false;
    uint32_t v = 0;
    int digits = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(item); *p; ++p) {
        unsigned d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else
            return false;
        // A ninth digit is rejected before the shift, so the value never loses high bits. On any
        // failure `value` is left as it was.
        if (++digits > 8)
            return false;
        v = (v << 4) | d;
    }
    value = v;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- sent

std::string FormatAtcPresence(bool attach) {
    const OwnCallsign callsign;
    char voice[sizeof g_szVoiceUrl];
    // The voice address is copied so that each ':' in it can become ';'. Without that change it
    // would split into extra fields on the receiving side.
    std::snprintf(voice, sizeof voice, "%s", g_szVoiceUrl);
    ReplaceChar(voice, ':', ';');
    // The version takes one field as major.minor.build, the centre is sent with six decimals, and
    // the machine identifier is sent as eight upper-case hex digits with leading zeros.
    return StringPrintf(
        "%s:%s:%s:%s:%s:%s:%s:%s:%s:%s:%d.%d.%d:%s:%s:%s:%d:%.6f:%.6f:%s:%s:%.8X:%d:%d:%d:%d:%s:%s:%s",
        attach ? "ZELMOR_ATC_ON" : "ZELMOR_ATC_OFF", "D", callsign.text, g_szLogin, g_szPassword,
        kNetworkName, g_szExternalAddress, g_szNetworkId, kClientType, " ", kClientVersionMajor,
        kClientVersionMinor, kClientVersionBuild, "", "", "", static_cast<int>(g_wTcpPort), g_dCenterLat,
        g_dCenterLon, g_szFirstName, g_szLastName, static_cast<unsigned>(g_dwMachineId),
        static_cast<int>(g_wFreqHi), static_cast<int>(g_wFreqLo), static_cast<int>(g_wRangeNm), g_nCeilingFt,
        g_szAtis, voice, g_szLanIpAddress);
}

std::string FormatA2S() {
    return StringPrintf("%s:%s:%s_%s", "A2S", "D", g_szPositionIcao, g_szPositionSuffix);
}

std::string FormatA2SGetNodes() { return StringPrintf("%s", "A2S_GET_NODES"); }

std::string FormatBandwidthTest() {
    // The payload is kBandwidthTestLength 'T' characters in a single field after the keyword.
    const std::string filler(kBandwidthTestLength, 'T');
    return StringPrintf("%s:%s", "BW_DUMMY_TEST", filler.c_str());
}

std::string FormatG2STest() { return StringPrintf("%s", "G2S_TEST"); }

std::string FormatTunnelConnect(const char* memberAddress, int memberPort) {
    // Field 1 is always 0 here, and a null address is sent as an empty field.
    return StringPrintf("%s:%d:%s:%d:%s_%s", "TUNN_CONNECT", 0, memberAddress ? memberAddress : "", memberPort,
                        g_szPositionIcao, g_szPositionSuffix);
}

std::string FormatTunnelConnectCarrier(const char* targetHost, int targetPort, int tunnelFlag) {
    return StringPrintf("%s:%s:%d:%d", "TUNN_CONNECT", targetHost ? targetHost : "", targetPort, tunnelFlag);
}

std::string FormatTunnelConnectMeAck(const int numbers[3]) {
    const int zero[3] = {0, 0, 0};
    // A null array sends 0:0:0. Otherwise the three numbers are echoed in order, followed by the
    // own callsign.
    const int* n = numbers ? numbers : zero;
    return StringPrintf("%s:%d:%d:%d:%s_%s", "TUNN_CONNECTME_ACK", n[0], n[1], n[2], g_szPositionIcao,
                        g_szPositionSuffix);
}

// ------------------------------------------------------------ received

int ParseFirstMsg(const ColonFields& fields, int count, FirstMsgLine& out) {
    const char* address = FieldAt(fields, count, 1);
    // An address that is empty or starts with a space makes the line ignored.
    if (!address[0] || IsBlank(address[0]))
        return kLineIgnored;
    CopyField(out.ownAddress, address);
    for (int i = 0; i < 3; ++i) {
        // Each of fields 2 to 4 carries its own flag, so a missing part reads as 0 with hasVersion
        // false and can be told apart from a sent "0".
        out.hasVersion[i] = HasField(fields, count, 2 + i);
        out.version[i] = out.hasVersion[i] ? ReadInt(FieldAt(fields, count, 2 + i)) : 0;
    }
    out.serverName = FieldAt(fields, count, 5);
    out.comments = FieldAt(fields, count, 6);
    return kLineOk;
}

int ParseTcpClosed(const ColonFields& fields, int count, int& port) {
    if (!HasField(fields, count, 1))
        return kLineIgnored;
    port = ReadInt(FieldAt(fields, count, 1));
    return kLineOk;
}

int ParseSwitchNode(const ColonFields& fields, int count, SwitchNodeLine& out) {
    for (int i = 1; i <= 3; ++i)
        if (!HasField(fields, count, i))
            return kLineIgnored;
    const char* name = FieldAt(fields, count, 1);
    const char* address = FieldAt(fields, count, 2);
    // A name or address too long for its array makes the line abnormal rather than being cut to
    // fit.
    if (std::strlen(name) >= sizeof out.name || std::strlen(address) >= sizeof out.address)
        return kLineAbnormal;
    const long long port = ReadLongLong(FieldAt(fields, count, 3));
    // The port is checked while still a long long, so "70000" and a clipped value such as
    // LLONG_MAX both give kLineAbnormal instead of wrapping into uint16_t.
    if (port < 1 || port > 65535)
        return kLineAbnormal;
    CopyField(out.name, name);
    CopyField(out.address, address);
    out.port = static_cast<uint16_t>(port);
    return kLineOk;
}

int ParseRank(const ColonFields& fields, int count, RankLine& out) {
    if (!HasField(fields, count, 1) || !HasField(fields, count, 2))
        return kLineIgnored;
    out.rank = static_cast<uint8_t>(ReadInt(FieldAt(fields, count, 1)));
    out.observer = ReadInt(FieldAt(fields, count, 2));
    // Field 3 is optional. A missing field reads as "" and ReadInt gives 0.
    out.suffixNumber = ReadInt(FieldAt(fields, count, 3));
    return kLineOk;
}

bool IsKnownSkill(const char* name) {
    static const char* const kSkills[] = {"GND",      "TWR",       "APP_PROC",   "APP_RADAR",
                                          "ACC_PROC", "ACC_RADAR", "LOCAL_METAR"};
    if (!name)
        return false;
    // Names must match exactly, and case counts.
    for (const char* skill : kSkills)
        if (std::strcmp(name, skill) == 0)
            return true;
    return false;
}

int ParseSkills(const ColonFields& fields, int count, SkillsLine& out) {
    if (!HasField(fields, count, 1))
        return kLineIgnored;
    out.skills.clear();
    out.localMetar = 0;
    // Skills are read from field 1 up to the first empty field or the end of the count. The list
    // is cleared first, so earlier contents do not carry over.
    for (int i = 1; HasField(fields, count, i); ++i) {
        const char* skill = FieldAt(fields, count, i);
        out.skills.emplace_back(skill);
        out.localMetar = std::strcmp(skill, "LOCAL_METAR") == 0 ? 1 : 0;
    }
    return kLineOk;
}

int ParseServerTextMsg(const ColonFields& fields, int count, std::string& text) {
    if (!HasField(fields, count, 1))
        return kLineIgnored;
    // Both '%' and '&' become line breaks here, unlike ParsePrintText.
    text = UnescapeLineBreaks(FieldAt(fields, count, 1));
    return kLineOk;
}

int ParseGlobalBroadcast(const ColonFields& fields, int count, BroadcastLine& out) {
    if (!HasField(fields, count, 1) || !HasField(fields, count, 2))
        return kLineIgnored;
    CopyField(out.sender, FieldAt(fields, count, 1));
    out.text = UnescapeLineBreaks(FieldAt(fields, count, 2));
    return kLineOk;
}

int ParseDrawPoint(const ColonFields& fields, int count, DrawPointLine& out) {
    out.hasLatitude = HasField(fields, count, 1);
    // This parser always succeeds. A missing coordinate is reported through its flag with 0.0 as
    // the value.
    out.latitude = out.hasLatitude ? ReadDouble(FieldAt(fields, count, 1)) : 0.0;
    out.hasLongitude = HasField(fields, count, 2);
    out.longitude = out.hasLongitude ? ReadDouble(FieldAt(fields, count, 2)) : 0.0;
    return kLineOk;
}

int ParsePrintAttribute(const ColonFields& fields, int count, PrintAttributeLine& out) {
    if (!HasField(fields, count, 1) || !HasField(fields, count, 2))
        return kLineIgnored;
    out.bold = ReadInt(FieldAt(fields, count, 1));
    // The colour is read through long long, so "4294967295" fits whole, and "-1" converts to
    // 0xFFFFFFFF.
    out.colour = static_cast<uint32_t>(ReadLongLong(FieldAt(fields, count, 2)));
    return kLineOk;
}

int ParsePrintText(const ColonFields& fields, int count, std::string& text) {
    if (!HasField(fields, count, 1))
        return kLineIgnored;
    text = FieldAt(fields, count, 1);
    // Only '%' becomes CR here. '&' is kept as it is.
    for (char& c : text)
        if (c == '%')
            c = '\r';
    return kLineOk;
}

int ParseTestStream(const ColonFields& fields, int count, TestStreamLine& out) {
    if (!HasField(fields, count, 1) || !HasField(fields, count, 2))
        return kLineIgnored;
    out.compressedLength = ReadLongLong(FieldAt(fields, count, 1));
    out.checksum = ReadInt(FieldAt(fields, count, 2));
    return kLineOk;
}

int ParseTunnelConnectMe(const ColonFields& fields, int count, TunnelConnectMeLine& out) {
    static const int kMissing[4] = {kTunnelMissingFirst, kTunnelMissingSecond, kTunnelMissingThird,
                                    kTunnelMissingCallsign};
    // The first missing field among 1 to 4 returns its own code, and nothing is written to `out`
    // until all four are present.
    for (int i = 1; i <= 4; ++i)
        if (!HasField(fields, count, i))
            return kMissing[i - 1];
    for (int i = 0; i < 3; ++i)
        out.numbers[i] = ReadInt(FieldAt(fields, count, 1 + i));
    CopyField(out.callsign, FieldAt(fields, count, 4));
    return kLineOk;
}

// ------------------------------------------------- member and node lists

int ParseMemberList(const char* text, MemberList& out) {
    // The kind and count are reset before any check, so a failed parse leaves an empty list.
    out.kind = 0;
    out.count = 0;
    if (!text)
        return kLineIgnored;
    Token9Fields items;
    SplitTokens9(text, &items);
    const char* kind = items[0];
    if (std::strlen(kind) != 1 || (kind[0] != 'P' && kind[0] != 'A' && kind[0] != 'N'))
        return kLineIgnored;
    out.kind = kind[0];

    // Items are read in address/port pairs from item 1 onwards. Reading stops at the first empty
    // address item, or when a whole pair no longer fits in kToken9Count.
    for (int i = 1; i + 1 < kToken9Count && items[i][0]; i += 2) {
        uint32_t address = 0;
        uint32_t port = 0;
        // A pair with a bad hex item or a port above 65535 is skipped and not counted. Port 0 is
        // accepted.
        if (!ReadHexItem(items[i], address) || !ReadHexItem(items[i + 1], port) || port > 65535)
            continue;
        ListedAddress& entry = out.entries[out.count++];
        // The value's bytes, lowest first, are the octets in order.
        const uint8_t octets[4] = {static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                                   static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 24)};
        std::memcpy(&entry.address, octets, sizeof entry.address);
        std::snprintf(entry.dotted, sizeof entry.dotted, "%u.%u.%u.%u", octets[0], octets[1], octets[2],
                      octets[3]);
        entry.port = static_cast<uint16_t>(port);
    }
    return kLineOk;
}
