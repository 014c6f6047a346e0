/*
 * Checks the colon-separated lines exchanged with peers in both directions. The formatters build
 * presence and short lines from the global settings set in PeerFormatters::SetUp, and golden
 * strings pin their exact text. The parsers take a line split by SplitColonFields and fill a
 * PeerRecord or a small line struct. They return 0 on success, kLineIgnored when the line is
 * unusable as a whole, or a negative code naming the first required field found empty or missing.
 * Join and Split let each case start from a good line, blank or drop one field, and split it
 * again.
 */
#include "net/peer_messages.h"

#include "common/settings.h"
#include "common/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Wraps the split table so Split can own it through a unique_ptr.
struct FieldTable {
    ColonFields table;
};
struct Split {
    // Members are initialised in declaration order: holder must stay declared before fields and
    // count, or the split would write into a table not yet allocated.
    explicit Split(const std::string& line)
        : holder(new FieldTable), fields(&holder->table), count(SplitColonFields(fields, line.c_str())) {}
    std::unique_ptr<FieldTable> holder;
    ColonFields* fields;
    // Number of fields SplitColonFields found; it is passed to every parser together with the
    // table.
    int count;
};

// Puts ':' between fields, so {"P2A", "", "x"} becomes "P2A::x" and a blanked field keeps its
// slot; an empty last field leaves a trailing ':'.
std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i ? ":" : "") + fields[i];
    return line;
}

// Value-initialised record; the tests rely on every field a parser does not write reading as zero
// or empty.
std::unique_ptr<PeerRecord> ZeroRecord() { return std::make_unique<PeerRecord>(); }

// ---------------------------------------------------------------- formatters

class PeerFormatters : public ::testing::Test {
protected:
    // Each setting the formatters read gets a distinct value, so a golden string shows which
    // setting lands in which field; TearDown restores the defaults for other suites.
    void SetUp() override {
        ResetSettingsToDefaults();
        std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "LFPG");
        std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "TWR");
        std::snprintf(g_szLogin, sizeof g_szLogin, "%s", "jdoe");
        std::snprintf(g_szNetworkId, sizeof g_szNetworkId, "%s", "GENUINE");
        std::snprintf(g_szFirstName, sizeof g_szFirstName, "%s", "John");
        std::snprintf(g_szLastName, sizeof g_szLastName, "%s", "Doe");
        std::snprintf(g_szAtis, sizeof g_szAtis, "%s", "Info A;QNH 1013%Rwy 27");
        std::snprintf(g_szVoiceUrl, sizeof g_szVoiceUrl, "%s", "voice://vs.example:3290/lfpg");
        g_wTcpPort = 55004;
        g_dCenterLat = 49.0097222222;
        g_dCenterLon = -2.5477777778;
        g_dwMachineId = 0x000ABC12;
        g_wFreqHi = 118;
        g_wFreqLo = 700;
        g_wRangeNm = 40;
        g_nCeilingFt = 9000;
        g_nTransitionAltitude = 6000;
        g_bObserverMode = 0;
    }
    void TearDown() override { ResetSettingsToDefaults(); }
};

TEST_F(PeerFormatters, PresenceLinesGolden) {
    // The callsign is ICAO and suffix joined by '_'. Coordinates keep five decimals, rounded:
    // -2.5477777778 gives -2.54778. The machine identifier 0x000ABC12 is written as 703506. The
    // ATIS goes out as stored, while each ':' in the voice URL becomes ';' so it cannot split the
    // line. The argument follows the voice field, and only A2P_ON appends the transition altitude.
    EXPECT_EQ(FormatA2POn(5),
              "A2P_ON:LFPG_TWR:jdoe:GENUINE:QX: :2.2.9:55004:49.00972:-2.54778:John:Doe:703506:118:700:40:9000:"
              "Info A;QNH 1013%Rwy 27:voice;//vs.example;3290/lfpg:5:6000");
    // A2A_ON carries ZELMOR where A2P_ON carries the login, and ends at the argument, one field
    // shorter.
    EXPECT_EQ(FormatA2AOn(5),
              "A2A_ON:LFPG_TWR:ZELMOR:GENUINE:QX: :2.2.9:55004:49.00972:-2.54778:John:Doe:703506:118:700:40:9000:"
              "Info A;QNH 1013%Rwy 27:voice;//vs.example;3290/lfpg:5");

    // Observer mode sends rank 0; the machine identifier is signed decimal.
    g_bObserverMode = 1;
    // Read as signed, 0xFFFFFFFE is -2. The emptied ATIS and voice URL leave two empty fields, and
    // observer mode replaces the argument 9 with 0.
    g_dwMachineId = 0xFFFFFFFE;
    g_szAtis[0] = g_szVoiceUrl[0] = 0;
    g_dCenterLat = -33.946111;
    g_dCenterLon = 151.177222;
    EXPECT_EQ(FormatA2POn(9),
              "A2P_ON:LFPG_TWR:jdoe:GENUINE:QX: :2.2.9:55004:-33.94611:151.17722:John:Doe:-2:118:700:40:9000:"
              "::0:6000");
    EXPECT_EQ(FormatA2AOn(9),
              "A2A_ON:LFPG_TWR:ZELMOR:GENUINE:QX: :2.2.9:55004:-33.94611:151.17722:John:Doe:-2:118:700:40:9000:"
              "::0");
}

TEST_F(PeerFormatters, PresenceFieldCounts) {
    // Counts of 21 and 20 prove the voice URL's colons were escaped; any colon left in would add
    // fields.
    EXPECT_EQ(Split(FormatA2POn(5)).count, 21);
    EXPECT_EQ(Split(FormatA2AOn(5)).count, 20);
    EXPECT_STREQ(g_szVoiceUrl, "voice://vs.example:3290/lfpg");  // the setting keeps its ':'
}

TEST_F(PeerFormatters, ShortLinesGolden) {
    struct Case {
        std::string line;
        const char* expected;
    };
    // Every short line carries the callsign. The off and out-of-range lines add the login slot and
    // the network identity, and A2A_OFF again puts ZELMOR in the login slot.
    const Case cases[] = {
        {FormatA2P(), "A2P:LFPG_TWR"},
        {FormatA2A(), "A2A:LFPG_TWR"},
        {FormatA2POff(), "A2P_OFF:LFPG_TWR:jdoe:GENUINE"},
        {FormatA2AOff(), "A2A_OFF:LFPG_TWR:ZELMOR:GENUINE"},
        {FormatA2PMsgRate(3), "A2P_MSG_RATE:LFPG_TWR:3"},
        {FormatA2POutOfRange(), "A2P_OUT_OF_RANGE:LFPG_TWR:jdoe:GENUINE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line, c.expected);
}

// ---------------------------------------------------------------- "P2A_ON"

std::vector<std::string> GoodPilotPresence() {
    // Index i of this vector is field i of the line: 1 callsign, 2 port, 3 login, 4 network
    // identity, 7 version, 11 to 16 altitude, speeds, heading and position. Then 22 and 23 are the
    // radio frequencies, 28 to 30 the state bytes, 31 the squawk, 32 the transponder mode and 33
    // the rank.
    return {"P2A_ON", "AFR123", "55004", "pilot1", "GENUINE", "PX", " ", "1.4.2", "3", "Jean", "Dupont",
            "35000", "-1200", "450", "270", "48.858222", "2.2945", "0", "ab", "1", "0", "7", "122.800",
            "119.250", "A320", "M", "2", "Airbus A320 Air France", "1", "2", "3", "7000", "C", "4"};
}

TEST(PilotPresence, GoodLineFillsEveryCarriedField) {
    const std::vector<std::string> fields = GoodPilotPresence();
    ASSERT_EQ(fields.size(), 34u);
    const Split split(Join(fields));
    auto rec = ZeroRecord();
    // The line carries neither kind nor address, so both are preset and the parser must leave them
    // alone.
    rec->kind = 'P';
    rec->address = 0x0100007F;
    ASSERT_EQ(ParsePilotPresence(*split.fields, split.count, *rec), 0);

    EXPECT_EQ(rec->kind, 'P');
    EXPECT_EQ(rec->address, 0x0100007Fu);
    EXPECT_STREQ(rec->callsign, "AFR123");
    EXPECT_EQ(rec->port, 55004);
    EXPECT_STREQ(rec->login, "pilot1");
    EXPECT_STREQ(rec->networkId, "GENUINE");
    EXPECT_STREQ(rec->clientType, "");  // field 5 is not read
    // The version text 1.4.2 is split at the dots into three numbers.
    EXPECT_EQ(rec->clientVersion[0], 1);
    EXPECT_EQ(rec->clientVersion[1], 4);
    EXPECT_EQ(rec->clientVersion[2], 2);
    EXPECT_EQ(rec->pilotField8, 3);
    EXPECT_STREQ(rec->firstName, "Jean");
    EXPECT_STREQ(rec->lastName, "Dupont");
    EXPECT_EQ(rec->altitude, 35000);
    EXPECT_EQ(rec->verticalSpeed, -1200);
    EXPECT_EQ(rec->groundSpeed, 450);
    EXPECT_EQ(rec->heading, 270);
    EXPECT_DOUBLE_EQ(rec->latitude, 48.858222);
    EXPECT_DOUBLE_EQ(rec->longitude, 2.2945);
    EXPECT_EQ(rec->onGround, 0);
    EXPECT_STREQ(rec->pilotField18, "ab");
    EXPECT_EQ(rec->radio1Selected, 1);
    EXPECT_EQ(rec->radio2Selected, 0);
    EXPECT_EQ(rec->pilotField21, 7);
    // Each radio frequency is kept both as the text from the line and in kHz: 122.800 gives
    // 122800.
    EXPECT_STREQ(rec->radio1FreqText, "122.800");
    EXPECT_EQ(rec->radio1Freq, 122800);
    EXPECT_STREQ(rec->radio2FreqText, "119.250");
    EXPECT_EQ(rec->radio2Freq, 119250);
    EXPECT_STREQ(rec->aircraftType, "A320");
    EXPECT_STREQ(rec->aircraftCategory, "M");
    EXPECT_STREQ(rec->typeClass, "2");
    EXPECT_STREQ(rec->aircraftDescription, "Airbus A320 Air France");
    EXPECT_EQ(rec->stateBytes[0], 1);
    EXPECT_EQ(rec->stateBytes[1], 2);
    EXPECT_EQ(rec->stateBytes[2], 3);
    EXPECT_EQ(rec->squawk, 7000);
    EXPECT_EQ(rec->transponderMode, 'C');
    EXPECT_EQ(rec->rank, 4);
    // Fields the line does not carry stay as they were.
    EXPECT_EQ(rec->onOurFrequency, 0);
    EXPECT_EQ(rec->controllerFreqText[0], 0);
}

TEST(PilotPresence, EmptyRequiredFieldEndsWithItsCode) {
    struct Case {
        int field;
        int code;
    };
    // Every required field has its own code; fields 5, 6, 8 and 27 are absent because an empty one
    // is accepted. An empty callsign makes the whole line kLineIgnored instead of a code. The
    // codes do not step by 10 in field order (fields 24, 25, 26 give -210, -211, -212), so each is
    // listed.
    const Case cases[] = {
        {1, kLineIgnored}, {2, -10},   {3, -11},   {4, -20},   {7, -30},   {9, -40},   {10, -50},
        {11, -60},         {12, -70},  {13, -80},  {14, -90},  {15, -100}, {16, -110}, {17, -140},
        {18, -150},        {19, -160}, {20, -170}, {21, -180}, {22, -190}, {23, -200}, {24, -210},
        {25, -211},        {26, -212}, {28, -220}, {29, -230}, {30, -240}, {31, -250}, {32, -260},
        {33, -270},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields = GoodPilotPresence();
        // Only one field is blanked per case, so the returned code belongs to that field alone.
        fields[c.field] = "";
        const Split split(Join(fields));
        auto rec = ZeroRecord();
        EXPECT_EQ(ParsePilotPresence(*split.fields, split.count, *rec), c.code) << "field " << c.field;
    }
}

TEST(PilotPresence, OptionalAndMissingFields) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> edit;
        int result;
        std::function<void(const PeerRecord&)> check;
    };
    // A missing rank returns -270, the same code as an empty one. An empty field 8 keeps its zero,
    // and an empty description is replaced by a fixed text. A two-part version leaves the third
    // part 0, an out-of-range frequency is held at INT_MAX, and only the first character of the
    // transponder text is kept.
    const Case cases[] = {
        {"33 fields: rank missing", [](auto& f) { f.pop_back(); }, -270, nullptr},
        {"keyword alone", [](auto& f) { f.resize(1); }, kLineIgnored, nullptr},
        {"empty field 8 keeps 0", [](auto& f) { f[8] = ""; }, 0,
         [](const PeerRecord& r) { EXPECT_EQ(r.pilotField8, 0); }},
        {"empty fields 5 and 6 are not read", [](auto& f) { f[5] = f[6] = ""; }, 0, nullptr},
        {"empty description", [](auto& f) { f[27] = ""; }, 0,
         [](const PeerRecord& r) { EXPECT_STREQ(r.aircraftDescription, "Please reload airplane"); }},
        {"version with fewer parts", [](auto& f) { f[7] = "2.5"; }, 0,
         [](const PeerRecord& r) {
             EXPECT_EQ(r.clientVersion[0], 2);
             EXPECT_EQ(r.clientVersion[1], 5);
             EXPECT_EQ(r.clientVersion[2], 0);
         }},
        {"frequency kHz rounded like the own frequency", [](auto& f) { f[22] = "128.010"; }, 0,
         [](const PeerRecord& r) { EXPECT_EQ(r.radio1Freq, 128010); }},
        {"absurd frequency held within int", [](auto& f) { f[23] = "9e99"; }, 0,
         [](const PeerRecord& r) { EXPECT_EQ(r.radio2Freq, 2147483647); }},
        {"transponder mode is the first character", [](auto& f) { f[32] = "STBY"; }, 0,
         [](const PeerRecord& r) { EXPECT_EQ(r.transponderMode, 'S'); }},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE names the case in failures raised inside the check lambdas too, which a
        // streamed message on the ASSERT would not reach.
        SCOPED_TRACE(c.name);
        std::vector<std::string> fields = GoodPilotPresence();
        c.edit(fields);
        const Split split(Join(fields));
        auto rec = ZeroRecord();
        // ASSERT, so a case whose parse fails does not go on to check a record the parser left
        // unfinished.
        ASSERT_EQ(ParsePilotPresence(*split.fields, split.count, *rec), c.result);
        if (c.check)
            c.check(*rec);
    }
}

TEST(PilotPresence, LongFieldsAreCutToTheRecordLimits) {
    // Each text field is made overlong so the result shows its limit: 15 characters for callsign
    // and login, 127 for the network identity and 31 for the names. Field 18 keeps 4, the first
    // frequency text 9, type, category and class 7 each, and the description 111. A six-part
    // version keeps its first three numbers.
    std::vector<std::string> fields = GoodPilotPresence();
    fields[1] = std::string(20, 'C');
    fields[3] = std::string(20, 'L');
    fields[4] = std::string(200, 'N');
    fields[7] = "10.20.30.40.50.60";
    fields[9] = std::string(40, 'F');
    fields[10] = std::string(40, 'S');
    fields[18] = "abcdef";
    fields[22] = "122.80000001";
    fields[24] = "B7378MAX9";
    fields[25] = "HEAVYJET";
    fields[26] = "123456789";
    fields[27] = std::string(150, 'D');
    const Split split(Join(fields));
    auto rec = ZeroRecord();
    ASSERT_EQ(ParsePilotPresence(*split.fields, split.count, *rec), 0);
    EXPECT_EQ(std::string(rec->callsign), std::string(15, 'C'));
    EXPECT_EQ(std::string(rec->login), std::string(15, 'L'));
    EXPECT_EQ(std::string(rec->networkId), std::string(127, 'N'));
    EXPECT_EQ(rec->clientVersion[0], 10);
    EXPECT_EQ(rec->clientVersion[1], 20);
    EXPECT_EQ(rec->clientVersion[2], 30);
    EXPECT_EQ(std::string(rec->firstName), std::string(31, 'F'));
    EXPECT_EQ(std::string(rec->lastName), std::string(31, 'S'));
    EXPECT_STREQ(rec->pilotField18, "abcd");
    EXPECT_STREQ(rec->radio1FreqText, "122.80000");
    // The kHz value is still 122800 while the text is cut to 122.80000.
    EXPECT_EQ(rec->radio1Freq, 122800);
    EXPECT_STREQ(rec->aircraftType, "B7378MA");
    EXPECT_STREQ(rec->aircraftCategory, "HEAVYJE");
    EXPECT_STREQ(rec->typeClass, "1234567");
    EXPECT_EQ(std::string(rec->aircraftDescription), std::string(111, 'D'));
}

// ---------------------------------------------------------------- "A2A_ON"

TEST(ControllerPresence, GoodLine) {
    // Twenty fields: the ATIS and voice address carry their colons escaped as ';', so the split
    // count stays fixed.
    const Split split(
        "A2A_ON:EDDF_APP:ZELMOR:GENUINE:QX: :2.2.9:55004:50.03333:8.57056:Hans:Meier:-2:119:50:60:12000:"
        "Info B%Wind 250&QNH;1013:voice;//vs.example;3290/eddf:7");
    ASSERT_EQ(split.count, 20);
    auto rec = ZeroRecord();
    ASSERT_EQ(ParseControllerPresence(*split.fields, split.count, *rec), 0);
    EXPECT_STREQ(rec->callsign, "EDDF_APP");
    EXPECT_STREQ(rec->login, "ZELMOR");
    EXPECT_STREQ(rec->networkId, "GENUINE");
    EXPECT_STREQ(rec->clientType, "QX");
    // Unlike the pilot line, the controller line stores fields 4 and 5 as client type and extra.
    EXPECT_STREQ(rec->clientTypeExtra, " ");
    EXPECT_EQ(rec->clientVersion[0], 2);
    EXPECT_EQ(rec->clientVersion[1], 2);
    EXPECT_EQ(rec->clientVersion[2], 9);
    EXPECT_EQ(rec->port, 55004);
    EXPECT_DOUBLE_EQ(rec->latitude, 50.03333);
    EXPECT_DOUBLE_EQ(rec->longitude, 8.57056);
    EXPECT_STREQ(rec->firstName, "Hans");
    EXPECT_STREQ(rec->lastName, "Meier");
    EXPECT_EQ(rec->machineId, -2);
    EXPECT_EQ(rec->controllerFreqHi, 119);
    EXPECT_EQ(rec->controllerFreqLo, 50);
    // The frequency text is built from the two numbers, with the low part padded to three digits:
    // 119 and 50 give 119.050.
    EXPECT_STREQ(rec->controllerFreqText, "119.050");
    EXPECT_EQ(rec->controllerRange, 60);
    EXPECT_EQ(rec->controllerCeiling, 12000);
    // In the ATIS '%' becomes CR and '&' becomes LF while ';' stays; in the voice address ';'
    // turns back into ':'.
    EXPECT_STREQ(rec->controllerAtis, "Info B\rWind 250\nQNH;1013");
    EXPECT_STREQ(rec->controllerVoiceAddress, "voice://vs.example:3290/eddf");
    EXPECT_EQ(rec->rank, 7);
}

TEST(ControllerPresence, StopAndSkipFields) {
    // The caller presets the network identity with its default.
    struct Case {
        const char* line;
        int result;
        std::function<void(const PeerRecord&)> check;
    };
    // An empty callsign ignores the line; any other line returns 0. An empty login, version or
    // last name, or running out of fields, stops parsing and leaves the later fields as preset.
    // Empty network identity, client type, position, range, ceiling, ATIS or voice fields are
    // skipped and parsing goes on. A rank outside 0 to 11 is stored as 0.
    const Case cases[] = {
        {"A2A_ON", kLineIgnored, nullptr},
        {"A2A_ON::ZELMOR", kLineIgnored, nullptr},
        {"A2A_ON:EDDF_APP", 0,
         [](const PeerRecord& r) {
             EXPECT_STREQ(r.callsign, "EDDF_APP");
             EXPECT_STREQ(r.login, "");
             EXPECT_STREQ(r.networkId, "web.example");
         }},
        {"A2A_ON:EDDF_APP::GENUINE:QX", 0,  // login empty: stop
         [](const PeerRecord& r) {
             EXPECT_STREQ(r.networkId, "web.example");
             EXPECT_STREQ(r.clientType, "");
         }},
        {"A2A_ON:EDDF_APP:ZELMOR::: :2.2.9:55004", 0,  // identity and client type skipped
         [](const PeerRecord& r) {
             EXPECT_STREQ(r.networkId, "web.example");
             EXPECT_STREQ(r.clientType, "");
             EXPECT_EQ(r.port, 55004);
         }},
        {"A2A_ON:EDDF_APP:ZELMOR:GENUINE:QX: ::55004", 0,  // version empty: stop
         [](const PeerRecord& r) {
             EXPECT_STREQ(r.networkId, "GENUINE");
             EXPECT_EQ(r.port, 0);
         }},
        {"A2A_ON:EDDF_APP:ZELMOR:GENUINE:QX: :2.2.9:55004:::Hans:Meier:1:119", 0,  // position skipped; low freq stops
         [](const PeerRecord& r) {
             EXPECT_EQ(r.latitude, 0.0);
             EXPECT_STREQ(r.lastName, "Meier");
             EXPECT_EQ(r.controllerFreqHi, 119);
             EXPECT_STREQ(r.controllerFreqText, "");
         }},
        {"A2A_ON:EDDF_APP:ZELMOR:GENUINE:QX: :2.2.9:55004:1:2:Hans::1:119:500:60", 0,  // last name empty: stop
         [](const PeerRecord& r) {
             EXPECT_STREQ(r.firstName, "Hans");
             EXPECT_EQ(r.machineId, 0);
             EXPECT_EQ(r.controllerRange, 0);
         }},
        {"A2A_ON:EDDF_APP:ZELMOR:GENUINE:QX: :2.2.9:55004:1:2:Hans:Meier:1:119:500:::::12", 0,  // rank above 11
         [](const PeerRecord& r) {
             EXPECT_STREQ(r.controllerFreqText, "119.500");
             EXPECT_EQ(r.rank, 0);
         }},
        {"A2A_ON:EDDF_APP:ZELMOR:GENUINE:QX: :2.2.9:55004:1:2:Hans:Meier:1:119:500:::::-1", 0,
         [](const PeerRecord& r) { EXPECT_EQ(r.rank, 0); }},
        {"A2A_ON:EDDF_APP:ZELMOR:GENUINE:QX: :2.2.9:55004:1:2:Hans:Meier:1:119:500:::::11", 0,
         [](const PeerRecord& r) { EXPECT_EQ(r.rank, 11); }},
        {"A2A_ON:EDDF_APP:ZELMOR:GENUINE:QX: :2.2.9:55004:1:2:Hans:Meier:1:65535:65535", 0,  // text cut to its field
         [](const PeerRecord& r) { EXPECT_STREQ(r.controllerFreqText, "65535.655"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        auto rec = ZeroRecord();
        // Preset so each case shows whether the parser overwrote or skipped the network identity.
        CopyField(rec->networkId, "web.example");
        ASSERT_EQ(ParseControllerPresence(*split.fields, split.count, *rec), c.result);
        if (c.check)
            c.check(*rec);
    }
}

TEST(ControllerPresence, LongFieldsAreCutToTheRecordLimits) {
    // Every text field is overlong: client type and extra are held to 15 characters like the
    // callsign, the ATIS to 511 and the voice address to 127.
    const std::string line = "A2A_ON:" + std::string(20, 'C') + ":" + std::string(20, 'Z') + ":" +
                             std::string(200, 'N') + ":" + std::string(20, 'T') + ":" + std::string(20, 'X') +
                             ":2.2.9:55004:1:2:" + std::string(40, 'F') + ":" + std::string(40, 'S') +
                             ":1:119:500:60:12000:" + std::string(600, 'A') + ":" + std::string(200, 'V') + ":3";
    const Split split(line);
    auto rec = ZeroRecord();
    ASSERT_EQ(ParseControllerPresence(*split.fields, split.count, *rec), 0);
    EXPECT_EQ(std::string(rec->callsign), std::string(15, 'C'));
    EXPECT_EQ(std::string(rec->login), std::string(15, 'Z'));
    EXPECT_EQ(std::string(rec->networkId), std::string(127, 'N'));
    EXPECT_EQ(std::string(rec->clientType), std::string(15, 'T'));
    EXPECT_EQ(std::string(rec->clientTypeExtra), std::string(15, 'X'));
    EXPECT_EQ(std::string(rec->firstName), std::string(31, 'F'));
    EXPECT_EQ(std::string(rec->lastName), std::string(31, 'S'));
    EXPECT_EQ(std::string(rec->controllerAtis), std::string(511, 'A'));
    EXPECT_EQ(std::string(rec->controllerVoiceAddress), std::string(127, 'V'));
    EXPECT_EQ(rec->rank, 3);
}

// ---------------------------------------------------------------- "P2A"

TEST(PilotPosition, FieldsAndCodes) {
    // Twelve fields; the callsign slot XYZ999 differs from the record's so the test shows it is
    // ignored.
    const std::vector<std::string> good = {"P2A", "XYZ999", "12000", "-500", "420", "275",
                                           "48.9", "2.35", "1", "4", "5", "6"};
    {
        const Split split(Join(good));
        auto rec = ZeroRecord();
        CopyField(rec->callsign, "AFR123");
        ASSERT_EQ(ParsePilotPosition(*split.fields, split.count, *rec), 0);
        EXPECT_STREQ(rec->callsign, "AFR123");  // the line's callsign is neither compared nor stored
        EXPECT_EQ(rec->altitude, 12000);
        EXPECT_EQ(rec->verticalSpeed, -500);
        EXPECT_EQ(rec->groundSpeed, 420);
        EXPECT_EQ(rec->heading, 275);
        EXPECT_DOUBLE_EQ(rec->latitude, 48.9);
        EXPECT_DOUBLE_EQ(rec->longitude, 2.35);
        EXPECT_EQ(rec->onGround, 1);
        EXPECT_EQ(rec->stateBytes[0], 4);
        EXPECT_EQ(rec->stateBytes[1], 5);
        EXPECT_EQ(rec->stateBytes[2], 6);
    }
    struct Case {
        int field;
        int code;
    };
    // An empty callsign or altitude ignores the whole line; each later field has its own code.
    const Case cases[] = {
        {1, kLineIgnored}, {2, kLineIgnored}, {3, -670},   {4, -680},   {5, -690},   {6, -6100},
        {7, -6110},        {8, -6140},        {9, -6220},  {10, -6230}, {11, -6240},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields = good;
        fields[c.field] = "";
        const Split split(Join(fields));
        auto rec = ZeroRecord();
        EXPECT_EQ(ParsePilotPosition(*split.fields, split.count, *rec), c.code) << "field " << c.field;
    }
    // Four fields: parsing runs out at field 4 and reports that field's code, as if it were empty.
    const Split shortLine("P2A:AFR123:12000:-500");
    auto rec = ZeroRecord();
    EXPECT_EQ(ParsePilotPosition(*shortLine.fields, shortLine.count, *rec), -680);
}

// ---------------------------------------------------------------- other lines

TEST(PeerLineParsers, PilotOff) {
    struct Case {
        const char* line;
        int result;
    };
    // The code names the first missing or empty field: no network identity gives -20 and an empty
    // login gives -10, while an empty callsign ignores the line.
    const Case cases[] = {
        {"P2A_OFF:AFR123:pilot1:GENUINE", 0},
        {"P2A_OFF:AFR123:pilot1", -20},
        {"P2A_OFF:AFR123::GENUINE", -10},
        {"P2A_OFF::pilot1:GENUINE", kLineIgnored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        auto rec = ZeroRecord();
        ASSERT_EQ(ParsePilotOff(*split.fields, split.count, *rec), c.result);
        if (c.result == 0) {
            EXPECT_STREQ(rec->callsign, "AFR123");
            EXPECT_STREQ(rec->login, "pilot1");
            EXPECT_STREQ(rec->networkId, "GENUINE");
        }
    }
}

TEST(PeerLineParsers, PilotTcpClosed) {
    struct Case {
        const char* line;
        int result;
        const char* callsign;
        int port;
    };
    // A missing or empty port falls back to 55004, and an overlong callsign is cut to 15
    // characters; only an empty callsign ignores the line.
    const Case cases[] = {
        {"P2A_TCP_CLOSED:AFR123:55010", 0, "AFR123", 55010},
        {"P2A_TCP_CLOSED:AFR123", 0, "AFR123", 55004},
        {"P2A_TCP_CLOSED:AFR123:", 0, "AFR123", 55004},
        {"P2A_TCP_CLOSED:AFR123456789012345:1", 0, "AFR123456789012", 1},
        {"P2A_TCP_CLOSED::55010", kLineIgnored, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Split split(c.line);
        PilotTcpClosedLine out{};
        ASSERT_EQ(ParsePilotTcpClosed(*split.fields, split.count, out), c.result);
        if (c.result != 0)
            continue;
        EXPECT_STREQ(out.callsign, c.callsign);
        EXPECT_EQ(out.port, c.port);
    }
}

TEST(PeerLineParsers, ControllerKeepAliveAndOff) {
    struct Case {
        const char* line;
        int result;
    };
    // The keep-alive needs only a non-empty callsign; A2A_OFF is accepted with its fields and
    // ignored when it has none.
    const Case keepAlive[] = {{"A2A:EDDF_APP", 0}, {"A2A:", kLineIgnored}, {"A2A", kLineIgnored}};
    for (const Case& c : keepAlive) {
        const Split split(c.line);
        EXPECT_EQ(ParseControllerKeepAlive(*split.fields, split.count), c.result) << c.line;
    }
    const Case off[] = {{"A2A_OFF:EDDF_APP:ZELMOR:GENUINE", 0}, {"A2A_OFF", kLineIgnored}};
    for (const Case& c : off) {
        const Split split(c.line);
        EXPECT_EQ(ParseControllerOff(*split.fields, split.count), c.result) << c.line;
    }
}

TEST(PeerLineParsers, CloudBlockAnnouncement) {
    // Field 1 must be non-empty, though its value is not checked here. Fields 2 to 7 are the six
    // placement floats, then come the compressed length, the decompressed length and the checksum.
    const std::vector<std::string> good = {"P2A_CLOUDS", "x", "1.5", "-2", "3", "4.25", "5", "6", "812",
                                           "4096", "52311"};
    {
        const Split split(Join(good));
        CloudBlockLine out{};
        ASSERT_EQ(ParseCloudBlock(*split.fields, split.count, out), 0);
        const float placement[6] = {1.5f, -2.0f, 3.0f, 4.25f, 5.0f, 6.0f};
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(out.placement[i], placement[i]);
        EXPECT_EQ(out.compressedLength, 812);
        EXPECT_EQ(out.decompressedLength, 4096);
        EXPECT_EQ(out.checksum, 52311);
    }
    // Unlike the pilot lines, any empty field here gives kLineIgnored, with no per-field code.
    for (int field = 1; field <= 10; ++field) {
        std::vector<std::string> fields = good;
        fields[field] = "";
        const Split split(Join(fields));
        CloudBlockLine out{};
        EXPECT_EQ(ParseCloudBlock(*split.fields, split.count, out), kLineIgnored) << "field " << field;
    }
    // Ten fields with the checksum missing are ignored as well.
    std::vector<std::string> shortLine = good;
    shortLine.pop_back();
    const Split split(Join(shortLine));
    CloudBlockLine out{};
    EXPECT_EQ(ParseCloudBlock(*split.fields, split.count, out), kLineIgnored);

    std::vector<std::string> huge = good;
    // 1e300 overflows a float; the parser holds it at the largest finite float and still accepts
    // the line.
    huge[2] = "1e300";
    const Split hugeSplit(Join(huge));
    ASSERT_EQ(ParseCloudBlock(*hugeSplit.fields, hugeSplit.count, out), 0);
    EXPECT_EQ(out.placement[0], 3.40282347e+38f);  // held at the float range
}

}  // namespace
