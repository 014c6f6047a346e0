/*
 * Checks the text lines sent to and read from the server, with no sockets involved. The fixture
 * fills the global settings with a fixed station identity before each formatter test and resets
 * them afterwards. The formatter tests compare whole output lines. Each parser test splits a line
 * into colon fields with the Split helper, passes the fields and their count to one parser, and
 * checks the return code (0, kLineIgnored, kLineAbnormal or the tunnel codes) and the filled
 * struct. The member-list parser takes the raw text instead.
 */
#include "net/server_messages.h"

#include "common/settings.h"
#include "common/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A split line as the dispatcher holds it.
struct FieldTable {
    ColonFields table;
};
struct Split {
    // Members are initialised in declaration order: holder first, then fields pointing into its
    // table, then count from SplitColonFields. The split therefore fills the table before count is
    // stored. Because the table lives on the heap, fields stays valid even if a Split is moved.
    explicit Split(const std::string& line)
        : holder(new FieldTable), fields(&holder->table), count(SplitColonFields(fields, line.c_str())) {}
    std::unique_ptr<FieldTable> holder;
    ColonFields* fields;
    int count;
};

// Starts from the defaults, so no value set by an earlier test survives. Each snprintf is bounded
// by the size of its buffer.
void SetIdentity() {
    ResetSettingsToDefaults();
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "LFPG");
    std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "TWR");
    std::snprintf(g_szLogin, sizeof g_szLogin, "%s", "jdoe");
    std::snprintf(g_szPassword, sizeof g_szPassword, "%s", "s3cret");
    std::snprintf(g_szNetworkId, sizeof g_szNetworkId, "%s", "GENUINE");
    std::snprintf(g_szFirstName, sizeof g_szFirstName, "%s", "John");
    std::snprintf(g_szLastName, sizeof g_szLastName, "%s", "Doe");
    // The ATIS keeps its ';' and '%' unchanged in the presence line.
    std::snprintf(g_szAtis, sizeof g_szAtis, "%s", "Info A;QNH 1013%Rwy 27");
    // In the presence line each ':' of this URL comes out as ';', so the field separators stay
    // unambiguous.
    std::snprintf(g_szVoiceUrl, sizeof g_szVoiceUrl, "%s", "voice://vs.example:3290/lfpg");
    std::snprintf(g_szLanIpAddress, sizeof g_szLanIpAddress, "%s", "192.168.1.5");
    // An empty external address leaves an empty field between the network name and the network id
    // in the first expected line.
    g_szExternalAddress[0] = 0;
    g_wTcpPort = 55004;
    g_dCenterLat = 49.0097222222;
    g_dCenterLon = -2.5477777778;
    // Printed as eight uppercase hex digits, 000ABC12.
    g_dwMachineId = 0x000ABC12;
    g_wFreqHi = 118;
    g_wFreqLo = 700;
    g_wRangeNm = 40;
    g_nCeilingFt = 9000;
}

// Formatters read the globals, so TearDown resets them again. Without that, values such as the
// changed machine id would leak into later tests.
class ServerMessages : public ::testing::Test {
protected:
    void SetUp() override { SetIdentity(); }
    void TearDown() override { ResetSettingsToDefaults(); }
};

// ---------------------------------------------------------------- formatters

TEST_F(ServerMessages, PresenceLinesGolden) {
    // The coordinates come out with six decimals: 49.0097222222 gives 49.009722 and -2.5477777778
    // gives -2.547778.
    EXPECT_EQ(FormatAtcPresence(true),
              "ZELMOR_ATC_ON:D:LFPG_TWR:jdoe:s3cret:ZELMOR::GENUINE:QX: :2.2.9::::55004:49.009722:-2.547778:"
              "John:Doe:000ABC12:118:700:40:9000:Info A;QNH 1013%Rwy 27:voice;//vs.example;3290/lfpg:192.168.1.5");

    // The second call covers edge values. 0xFFFFFFFE prints as FFFFFFFE. 179.9999996 rounds up to
    // 180.000000. The negative ceiling keeps its sign. The three emptied strings leave three empty
    // trailing fields.
    std::snprintf(g_szExternalAddress, sizeof g_szExternalAddress, "%s", "81.2.3.4");
    std::snprintf(g_szNetworkId, sizeof g_szNetworkId, "%s", "net.example");
    g_dwMachineId = 0xFFFFFFFE;
    g_dCenterLat = 0.0;
    g_dCenterLon = 179.9999996;
    g_nCeilingFt = -50;
    g_szAtis[0] = g_szVoiceUrl[0] = g_szLanIpAddress[0] = 0;
    EXPECT_EQ(FormatAtcPresence(false),
              "ZELMOR_ATC_OFF:D:LFPG_TWR:jdoe:s3cret:ZELMOR:81.2.3.4:net.example:QX: :2.2.9::::55004:0.000000:"
              "180.000000:John:Doe:FFFFFFFE:118:700:40:-50:::");
}

TEST_F(ServerMessages, PresenceLineHasTwentySevenFieldsAndLeavesTheVoiceSettingAlone) {
    // Splitting the formatted line counts its fields. The ';' substitution keeps the voice URL in
    // one field, which gives 27.
    const Split split(FormatAtcPresence(true));
    EXPECT_EQ(split.count, 27);
    // The substitution must work on a copy; the stored URL still has its colons.
    EXPECT_STREQ(g_szVoiceUrl, "voice://vs.example:3290/lfpg");
}

TEST_F(ServerMessages, OtherSentLinesGolden) {
    // The three echoed numbers are printed as signed decimals, so -3 stays -3.
    const int echoed[3] = {12, -3, 7};
    struct Case {
        std::string line;
        std::string expected;
    };
    // Every formatter that names the station appends LFPG_TWR, built from the ICAO code and the
    // suffix.
    const Case cases[] = {
        {FormatA2S(), "A2S:D:LFPG_TWR"},
        {FormatA2SGetNodes(), "A2S_GET_NODES"},
        {FormatG2STest(), "G2S_TEST"},
        {FormatTunnelConnect("10.0.0.7", 55004), "TUNN_CONNECT:0:10.0.0.7:55004:LFPG_TWR"},
        {FormatTunnelConnectCarrier("node.example", 55000, 1), "TUNN_CONNECT:node.example:55000:1"},
        {FormatTunnelConnectMeAck(echoed), "TUNN_CONNECTME_ACK:12:-3:7:LFPG_TWR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line, c.expected);
}

TEST_F(ServerMessages, BandwidthTestCarriesOneThousandAndNineTs) {
    const std::string line = FormatBandwidthTest();
    const std::string prefix = "BW_DUMMY_TEST:";
    // ASSERT ends the test here if the length is wrong, before substr and find run on a bad line.
    ASSERT_EQ(line.size(), prefix.size() + 1009);
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    // npos means no character after the prefix is anything but 'T'.
    EXPECT_EQ(line.find_first_not_of('T', prefix.size()), std::string::npos);
}

// ---------------------------------------------------------------- parsers

TEST(ServerLineParsers, FirstMsg) {
    // Rows that expect a nonzero result give only the line and the code. Their other defaults are
    // never checked, because the loop skips to the next row.
    struct Case {
        const char* line;
        int result;
        const char* address = nullptr;
        bool has[3] = {};
        int version[3] = {};
        const char* name = "";
        const char* comments = "";
    };
    const std::string long70(70, '7');
    const std::string line70 = "FIRST_MSG:" + long70 + ":2:2:9";
    // Missing or empty version fields leave hasVersion false and version 0. A leading space is
    // kept in the server name. An address that starts with a space, is empty, or is absent makes
    // the line ignored.
    const Case cases[] = {
        {"FIRST_MSG:81.2.3.4:2:3:10:Paris node:Welcome", 0, "81.2.3.4", {true, true, true}, {2, 3, 10}, "Paris node", "Welcome"},
        {"FIRST_MSG:81.2.3.4", 0, "81.2.3.4", {false, false, false}, {0, 0, 0}, "", ""},
        {"FIRST_MSG:81.2.3.4::2::", 0, "81.2.3.4", {false, true, false}, {0, 2, 0}, "", ""},
        {"FIRST_MSG:81.2.3.4:2:2:9: starts blank:", 0, "81.2.3.4", {true, true, true}, {2, 2, 9}, " starts blank", ""},
        {"FIRST_MSG", kLineIgnored},
        {"FIRST_MSG::2:2:9", kLineIgnored},
        {"FIRST_MSG: 81.2.3.4:2:2:9", kLineIgnored},
        {line70.c_str(), 0, nullptr, {true, true, true}, {2, 2, 9}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        FirstMsgLine out{};
        // ASSERT returns from the whole test, so a wrong code here stops all later rows.
        ASSERT_EQ(ParseFirstMsg(*split.fields, split.count, out), c.result);
        if (c.result != 0)
            continue;
        // A null address in a row marks the 70-character line.
        EXPECT_EQ(std::string(out.ownAddress), c.address ? c.address : long70.substr(0, 63));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out.hasVersion[i], c.has[i]);
            EXPECT_EQ(out.version[i], c.version[i]);
        }
        EXPECT_EQ(out.serverName, c.name);
        EXPECT_EQ(out.comments, c.comments);
    }
}

TEST(ServerLineParsers, SwitchNode) {
    struct Case {
        std::string line;
        int result;
        const char* name = "";
        const char* address = "";
        int port = 0;
    };
    // Limits under test: names up to 15 and addresses up to 63 characters pass, while 16 and 64
    // are abnormal. Ports must be 1 to 65535. A missing field or an empty name or address is only
    // ignored, not abnormal.
    const std::string name15(15, 'n'), name16(16, 'n'), addr63(63, 'a'), addr64(64, 'a');
    const Case cases[] = {
        {"SWITCH_NODE:Node2:10.1.2.3:55000", 0, "Node2", "10.1.2.3", 55000},
        {"SWITCH_NODE:" + name15 + ":" + addr63 + ":1", 0, name15.c_str(), addr63.c_str(), 1},
        {"SWITCH_NODE:" + name16 + ":10.1.2.3:55000", kLineAbnormal},
        {"SWITCH_NODE:Node2:" + addr64 + ":55000", kLineAbnormal},
        {"SWITCH_NODE:Node2:10.1.2.3:65536", kLineAbnormal},
        {"SWITCH_NODE:Node2:10.1.2.3:0", kLineAbnormal},
        {"SWITCH_NODE:Node2:10.1.2.3:-1", kLineAbnormal},
        {"SWITCH_NODE:Node2:10.1.2.3", kLineIgnored},
        {"SWITCH_NODE::10.1.2.3:55000", kLineIgnored},
        {"SWITCH_NODE:Node2::55000", kLineIgnored},
        {"SWITCH_NODE", kLineIgnored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        SwitchNodeLine out{};
        ASSERT_EQ(ParseSwitchNode(*split.fields, split.count, out), c.result);
        if (c.result != 0)
            continue;
        EXPECT_STREQ(out.name, c.name);
        EXPECT_STREQ(out.address, c.address);
        EXPECT_EQ(out.port, c.port);
    }
}

TEST(ServerLineParsers, Rank) {
    struct Case {
        const char* line;
        int result;
        int rank = 0, observer = 0, suffixNumber = 0;
    };
    // 300 is kept as one byte: 300 & 0xFF is 44. An empty trailing suffix field reads as 0. An
    // empty rank or observer field makes the line ignored.
    const Case cases[] = {
        {"RANK:5:0", 0, 5, 0, 0},
        {"RANK:5:1:2", 0, 5, 1, 2},
        {"RANK:11:1:", 0, 11, 1, 0},
        {"RANK:300:1:7", 0, 300 & 0xFF, 1, 7},  // kept as one byte
        {"RANK:5", kLineIgnored},
        {"RANK::1:2", kLineIgnored},
        {"RANK:5::2", kLineIgnored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        RankLine out{};
        ASSERT_EQ(ParseRank(*split.fields, split.count, out), c.result);
        if (c.result != 0)
            continue;
        EXPECT_EQ(out.rank, c.rank);
        EXPECT_EQ(out.observer, c.observer);
        EXPECT_EQ(out.suffixNumber, c.suffixNumber);
    }
}

TEST(ServerLineParsers, SkillsLastFieldDecidesTheLocalMetar) {
    struct Case {
        const char* line;
        int result;
        std::vector<std::string> skills = {};
        int localMetar = 0;
    };
    // localMetar is 1 only when LOCAL_METAR is the last skill read. Reading stops at the first
    // empty field, so in the third row the LOCAL_METAR after the gap is never seen and localMetar
    // stays 0.
    const Case cases[] = {
        {"SKILLS:GND:LOCAL_METAR", 0, {"GND", "LOCAL_METAR"}, 1},
        {"SKILLS:LOCAL_METAR:GND", 0, {"LOCAL_METAR", "GND"}, 0},
        {"SKILLS:TWR:APP_RADAR::LOCAL_METAR", 0, {"TWR", "APP_RADAR"}, 0},  // stops at the first empty field
        {"SKILLS:FLY", 0, {"FLY"}, 0},
        {"SKILLS", kLineIgnored},
        {"SKILLS::GND", kLineIgnored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        SkillsLine out{};
        ASSERT_EQ(ParseSkills(*split.fields, split.count, out), c.result);
        if (c.result != 0)
            continue;
        EXPECT_EQ(out.skills, c.skills);
        EXPECT_EQ(out.localMetar, c.localMetar);
    }
}

TEST(ServerLineParsers, KnownSkills) {
    // Matching is exact and case-sensitive: the lowercase form, a trailing space and the prefix
    // LOCAL are all refused, as is the empty string.
    for (const char* skill : {"GND", "TWR", "APP_PROC", "APP_RADAR", "ACC_PROC", "ACC_RADAR", "LOCAL_METAR"})
        EXPECT_TRUE(IsKnownSkill(skill)) << skill;
    for (const char* other : {"", "gnd", "CTR", "GND ", "LOCAL"})
        EXPECT_FALSE(IsKnownSkill(other)) << other;
}

TEST(ServerLineParsers, TextLines) {
    // S2X_TEXT_MSG and GBROADCAST turn % and & into CR and LF; PRN_PRINT
    // only %.
    std::string text;
    // '%' becomes CR and '&' becomes LF, while ';' is left as it is. An empty text field makes the
    // line ignored.
    const Split msg("S2X_TEXT_MSG:Hello%World&Bye;now");
    ASSERT_EQ(ParseServerTextMsg(*msg.fields, msg.count, text), 0);
    EXPECT_EQ(text, "Hello\rWorld\nBye;now");
    const Split msgEmpty("S2X_TEXT_MSG:");
    EXPECT_EQ(ParseServerTextMsg(*msgEmpty.fields, msgEmpty.count, text), kLineIgnored);

    // Print text converts only '%', so '&' passes through.
    const Split print("PRN_PRINT:a%b&c");
    ASSERT_EQ(ParsePrintText(*print.fields, print.count, text), 0);
    EXPECT_EQ(text, "a\rb&c");
    const Split printEmpty("PRN_PRINT");
    EXPECT_EQ(ParsePrintText(*printEmpty.fields, printEmpty.count, text), kLineIgnored);

    struct Case {
        std::string line;
        int result;
        const char* sender = "";
        const char* text = "";
    };
    // A 20-character sender is cut to 15. An empty sender or a missing text field makes the line
    // ignored.
    const Case cases[] = {
        {"GBROADCAST:SUPERVISOR:Server restart%in 5 min", 0, "SUPERVISOR", "Server restart\rin 5 min"},
        {"GBROADCAST:" + std::string(20, 's') + ":x", 0, "sssssssssssssss", "x"},
        {"GBROADCAST:SUPERVISOR", kLineIgnored},
        {"GBROADCAST::text", kLineIgnored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        BroadcastLine out{};
        ASSERT_EQ(ParseGlobalBroadcast(*split.fields, split.count, out), c.result);
        if (c.result != 0)
            continue;
        EXPECT_STREQ(out.sender, c.sender);
        EXPECT_EQ(out.text, c.text);
    }
}

TEST(ServerLineParsers, DrawPoint) {
    struct Case {
        const char* line;
        bool hasLat;
        double lat;
        bool hasLon;
        double lon;
    };
    // ParseDrawPoint returns 0 for every row, and the has flags report which fields are present. A
    // present field that is nan, inf, not a number or out of range (1e999) still sets its flag but
    // yields 0.0.
    const Case cases[] = {
        {"DRAW_POINT:48.5:-2.25", true, 48.5, true, -2.25},
        {"DRAW_POINT::3.5", false, 0.0, true, 3.5},
        {"DRAW_POINT:12", true, 12.0, false, 0.0},
        {"DRAW_POINT", false, 0.0, false, 0.0},
        {"DRAW_POINT:nan:inf", true, 0.0, true, 0.0},
        {"DRAW_POINT:abc:1e999", true, 0.0, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        DrawPointLine out{};
        ASSERT_EQ(ParseDrawPoint(*split.fields, split.count, out), 0);
        EXPECT_EQ(out.hasLatitude, c.hasLat);
        EXPECT_DOUBLE_EQ(out.latitude, c.lat);
        EXPECT_EQ(out.hasLongitude, c.hasLon);
        EXPECT_DOUBLE_EQ(out.longitude, c.lon);
    }
}

TEST(ServerLineParsers, PrintAttributeTcpClosedAndTestStream) {
    PrintAttributeLine attribute{};
    // 1052902 is 0x1010E6 in hex, the value the colour check expects.
    const Split attrib("PRN_ATTRIB:1:1052902");
    ASSERT_EQ(ParsePrintAttribute(*attrib.fields, attrib.count, attribute), 0);
    EXPECT_EQ(attribute.bold, 1);
    EXPECT_EQ(attribute.colour, 0x1010E6u);
    const Split attribShort("PRN_ATTRIB:1");
    EXPECT_EQ(ParsePrintAttribute(*attribShort.fields, attribShort.count, attribute), kLineIgnored);

    int port = 0;
    const Split closed("TCP_CLOSED:55004");
    ASSERT_EQ(ParseTcpClosed(*closed.fields, closed.count, port), 0);
    EXPECT_EQ(port, 55004);
    const Split closedEmpty("TCP_CLOSED:");
    EXPECT_EQ(ParseTcpClosed(*closedEmpty.fields, closedEmpty.count, port), kLineIgnored);

    TestStreamLine stream{};
    const Split test("G2S_TEST:48:3917");
    ASSERT_EQ(ParseTestStream(*test.fields, test.count, stream), 0);
    EXPECT_EQ(stream.compressedLength, 48);
    EXPECT_EQ(stream.checksum, 3917);
    // The 14-digit length is kept whole in a 64-bit value rather than wrapped to 32 bits.
    const Split huge("G2S_TEST:99999999999999:1");
    ASSERT_EQ(ParseTestStream(*huge.fields, huge.count, stream), 0);
    EXPECT_EQ(stream.compressedLength, 99999999999999LL);  // not wrapped: the block reader refuses it
    const Split testShort("G2S_TEST:48");
    EXPECT_EQ(ParseTestStream(*testShort.fields, testShort.count, stream), kLineIgnored);
}

TEST(ServerLineParsers, TunnelConnectMe) {
    struct Case {
        std::string line;
        int result;
    };
    // Each missing field has its own code and the fields are checked in order. A bare
    // TUNN_CONNECTME therefore reports the first number as missing.
    const Case cases[] = {
        {"TUNN_CONNECTME:1:2:3:EDDF_APP", 0},
        {"TUNN_CONNECTME::2:3:EDDF_APP", kTunnelMissingFirst},
        {"TUNN_CONNECTME:1::3:EDDF_APP", kTunnelMissingSecond},
        {"TUNN_CONNECTME:1:2::EDDF_APP", kTunnelMissingThird},
        {"TUNN_CONNECTME:1:2:3", kTunnelMissingCallsign},
        {"TUNN_CONNECTME", kTunnelMissingFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        TunnelConnectMeLine out{};
        EXPECT_EQ(ParseTunnelConnectMe(*split.fields, split.count, out), c.result);
    }
    // The 20-character callsign is cut to 15, and the negative number keeps its sign.
    const Split good("TUNN_CONNECTME:77:-1:123456:" + std::string(20, 'C'));
    TunnelConnectMeLine out{};
    ASSERT_EQ(ParseTunnelConnectMe(*good.fields, good.count, out), 0);
    EXPECT_EQ(out.numbers[0], 77);
    EXPECT_EQ(out.numbers[1], -1);
    EXPECT_EQ(out.numbers[2], 123456);
    EXPECT_STREQ(out.callsign, "CCCCCCCCCCCCCCC");
}

// ------------------------------------------------- member and node lists

TEST(MemberListParser, Lists) {
    struct Entry {
        const char* dotted;
        uint16_t port;
    };
    struct Case {
        const char* text;
        int result;
        char kind;
        std::vector<Entry> entries;
    };
    const Case cases[] = {
        {"P.100A8C0.D6D8", 0, 'P', {{"192.168.0.1", 55000}}},
        {"N.100007F.D6D8.4030201.D6DC", 0, 'N', {{"127.0.0.1", 55000}, {"1.2.3.4", 55004}}},
        {"A.100a8c0.d6d8", 0, 'A', {{"192.168.0.1", 55000}}},
        {"P", 0, 'P', {}},
        {"P.", 0, 'P', {}},
        {"P.100A8C0.10000", 0, 'P', {}},                          // port above 65535: refused
        {"P.100A8C0.FFFF", 0, 'P', {{"192.168.0.1", 65535}}},
        {"P.100A8C0.D6G8.4030201.D6DC", 0, 'P', {{"1.2.3.4", 55004}}},  // non-hex port
        {"P.1Z0A8C0.D6D8.4030201.D6DC", 0, 'P', {{"1.2.3.4", 55004}}},  // non-hex address
        {"P.100A8C0", 0, 'P', {}},                                // address without port
        {"P.0.1", 0, 'P', {{"0.0.0.0", 1}}},
        {"P.FFFFFFFF0.D6D8", 0, 'P', {{"255.255.255.255", 55000}}},  // item cut to 8 characters
        {"PA.100A8C0.D6D8", kLineIgnored, 0, {}},
        {"X.100A8C0.D6D8", kLineIgnored, 0, {}},
        {"", kLineIgnored, 0, {}},
        {nullptr, kLineIgnored, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        MemberList list{};
        ASSERT_EQ(ParseMemberList(c.text, list), c.result);
        EXPECT_EQ(list.kind, c.kind);
        ASSERT_EQ(list.count, static_cast<int>(c.entries.size()));
        for (int i = 0; i < list.count; ++i) {
            EXPECT_STREQ(list.entries[i].dotted, c.entries[i].dotted);
            EXPECT_EQ(list.entries[i].port, c.entries[i].port);
        }
    }
}

// The stored 32-bit address holds 192, 168, 0, 1 in memory order, whatever the host byte order is.
TEST(MemberListParser, AddressIsInNetworkByteOrder) {
    MemberList list{};
    ASSERT_EQ(ParseMemberList("P.100A8C0.D6D8", list), 0);
    ASSERT_EQ(list.count, 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&list.entries[0].address);
    EXPECT_EQ(bytes[0], 192);
    EXPECT_EQ(bytes[1], 168);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 1);
}

TEST(MemberListParser, ReadsAtMostSixtyFourPairs) {
    std::string text = "A";
    for (int i = 1; i <= 70; ++i) {
        char pair[32];
        std::snprintf(pair, sizeof pair, ".%X.%X", 0x0100000A + (i << 8), 50000 + i);
        text += pair;
    }
    MemberList list{};
    ASSERT_EQ(ParseMemberList(text.c_str(), list), 0);
    ASSERT_EQ(list.count, 64);
    EXPECT_STREQ(list.entries[0].dotted, "10.1.0.1");
    EXPECT_EQ(list.entries[0].port, 50001);
    EXPECT_STREQ(list.entries[63].dotted, "10.64.0.1");
    EXPECT_EQ(list.entries[63].port, 50064);
}

}  // namespace
