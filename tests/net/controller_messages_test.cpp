/*
 * Checks the controller-protocol formatters and parsers against fixed lines, with the own position
 * set to LQSA_TWR before each formatting test. Formatters write into a buffer pre-filled with '#',
 * so each case sees both the returned length and whether anything landed past the size it was
 * given. Golden tables pin the exact text, a line-break table shows that CR and LF never reach an
 * output line, and a refusal table pins the negative codes for over-long lines, small buffers, bad
 * long-haul arguments and nulls. Parsers are fed through Split, which first cuts a line at its
 * colons into a heap-held field table, then hands the fields and their count to the parser under
 * test. Each parser case starts its output from a known "before" or "old" value, so a refused line
 * can be seen to leave it untouched.
 */
#include "net/controller_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/peer_record.h"
#include "common/settings.h"
#include "common/text_helpers.h"

namespace {

// The own position in every test: LQSA_TWR.
void SetOwnPosition() {
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "LQSA");
    // snprintf with sizeof keeps each copy inside its global array and always ends it with a
    // terminator.
    std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "TWR");
}

// An IFR plan with every field filled but no alternate, so the formatter writes NONE in that
// place. The ':' in the remarks shows the escape to ';'.
FlightPlan MakePlan() {
    FlightPlan p{};
    std::snprintf(p.aircraftType, sizeof p.aircraftType, "%s", "B738");
    std::snprintf(p.cruiseLevel, sizeof p.cruiseLevel, "%s", "FL350");
    p.trueAirspeed = 450;
    p.flightRules = 'I';
    std::snprintf(p.departure, sizeof p.departure, "%s", "LQSA");
    std::snprintf(p.destination, sizeof p.destination, "%s", "EGLL");
    // Times are separate hour and minute ints, printed with at least two digits: 9 and 5 give
    // "09:05".
    p.proposedDepHours = 9;
    p.proposedDepMinutes = 5;
    p.actualDepHours = 0;
    p.actualDepMinutes = 0;
    p.enRouteHours = 2;
    p.enRouteMinutes = 30;
    p.fuelHours = 4;
    p.fuelMinutes = 15;
    std::snprintf(p.remarks, sizeof p.remarks, "%s", "RMK/TCAS:EQUIPPED");
    std::snprintf(p.route, sizeof p.route, "%s", "DCT BOSNA UL607 KFT");
    return p;
}

// A VFR plan with zero airspeed, an actual departure time, an alternate and no route. Its remarks
// hold CR LF, which goes out as "%&", and the empty route leaves "::" before the squawk.
FlightPlan MakeVfrPlan() {
    FlightPlan p{};
    p.flightRules = 'V';
    p.trueAirspeed = 0;
    std::snprintf(p.departure, sizeof p.departure, "%s", "LQMO");
    std::snprintf(p.cruiseLevel, sizeof p.cruiseLevel, "%s", "A045");
    std::snprintf(p.destination, sizeof p.destination, "%s", "LQSA");
    std::snprintf(p.alternate, sizeof p.alternate, "%s", "LQTZ");
    p.proposedDepHours = 12;
    p.proposedDepMinutes = 45;
    p.actualDepHours = 13;
    p.actualDepMinutes = 30;
    p.enRouteHours = 0;
    p.enRouteMinutes = 45;
    p.fuelHours = 2;
    p.fuelMinutes = 0;
    std::snprintf(p.remarks, sizeof p.remarks, "%s", "LINE1\r\nLINE2");
    return p;
}

FlightStrip MakeStrip() {
    FlightStrip s{};
    // Set to 1 so that FormatFlightStripLine, given a record holding this strip, writes the set
    // line.
    s.assigned = 1;
    std::snprintf(s.assigningCallsign, sizeof s.assigningCallsign, "%s", "LQSB_APP");
    std::snprintf(s.waypoint, sizeof s.waypoint, "%s", "BOSNA");
    s.heading = 270;
    s.altitude = 12000;
    s.speedMin = 180;
    s.speedMax = 250;
    s.squawk = 4521;
    return s;
}

// The assigned flag chooses the line FormatFlightStripLine writes: A2P_FSTRIP_SET when it is 1,
// A2P_FSTRIP_CLR when it is 0.
PeerRecord MakePilot(bool assigned) {
    PeerRecord r{};
    r.kind = 'P';
    std::snprintf(r.callsign, sizeof r.callsign, "%s", "9AOBC");
    r.flightStrip = MakeStrip();
    r.flightStrip.assigned = assigned ? 1 : 0;
    return r;
}

using Formatter = std::function<int(char* out, size_t size)>;

// ---------------------------------------------------------------------------
// Golden lines

struct GoldenCase {
    const char* name;
    Formatter format;
    std::string expected;
};

// gtest uses this to name a parameter in its output instead of dumping the struct's bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class FormatterGolden : public ::testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override { SetOwnPosition(); }
};

TEST_P(FormatterGolden, WritesTheLine) {
    const GoldenCase& c = GetParam();
    // The buffer starts full of '#', so a missing terminator would show up as trailing '#' in the
    // string compared below.
    std::vector<char> out(kCtlLineBufferSize, '#');
    const int n = c.format(out.data(), out.size());
    EXPECT_EQ(std::string(out.data()), c.expected);
    // The return value is the length written, without the terminator.
    EXPECT_EQ(n, static_cast<int>(c.expected.size()));
}

// The cases show two escape rules. ATIS and flight-plan texts turn each CR into '%', each LF into
// '&' and ':' into ';', and an ATIS text already in that form passes unchanged. Weather, private
// and kick-out texts turn each CR or LF into a blank instead. The cloud flag is written as 1 for
// any non-zero value, and the guard flag gives 121.500 whatever the own frequency, which is
// printed with three decimals.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatterGolden,
    ::testing::Values(
        GoldenCase{"atis", [](char* o, size_t s) { return FormatAtisLine(o, s, "Runway 12 in use"); },
                   "A2X_ATIS:D:LQSA_TWR:Runway 12 in use"},
        GoldenCase{"atis_escaped", [](char* o, size_t s) { return FormatAtisLine(o, s, "QNH:1013\r\nBye"); },
                   "A2X_ATIS:D:LQSA_TWR:QNH;1013%&Bye"},
        GoldenCase{"atis_in_protocol_form_kept",
                   [](char* o, size_t s) { return FormatAtisLine(o, s, "Info A%&QNH 1013;ok"); },
                   "A2X_ATIS:D:LQSA_TWR:Info A%&QNH 1013;ok"},
        GoldenCase{"atis_empty", [](char* o, size_t s) { return FormatAtisLine(o, s, ""); },
                   "A2X_ATIS:D:LQSA_TWR:"},
        GoldenCase{"weather",
                   [](char* o, size_t s) {
                       // The station goes in its own field ahead of the METAR text, and both
                       // follow the own callsign.
                       return FormatWeatherLine(o, s, "LQSA", "LQSA 121200Z 31005KT CAVOK 12/03 Q1021");
                   },
                   "A2P_WEATHER:LQSA_TWR:LQSA:LQSA 121200Z 31005KT CAVOK 12/03 Q1021"},
        GoldenCase{"weather_line_break_becomes_blanks",
                   [](char* o, size_t s) { return FormatWeatherLine(o, s, "LQSA", "LQSA 121200Z\r\nNOSIG"); },
                   "A2P_WEATHER:LQSA_TWR:LQSA:LQSA 121200Z  NOSIG"},
        GoldenCase{"weather_revert", [](char* o, size_t s) { return FormatWeatherRevertLine(o, s); },
                   "A2P_WEATHER:LQSA_TWR"},
        GoldenCase{"subscribe_clouds_on", [](char* o, size_t s) { return FormatSubscribeCloudsLine(o, s, 1); },
                   "A2P_SUBSCRIBE_CLOUDS:LQSA_TWR:1"},
        GoldenCase{"subscribe_clouds_off", [](char* o, size_t s) { return FormatSubscribeCloudsLine(o, s, 0); },
                   "A2P_SUBSCRIBE_CLOUDS:LQSA_TWR:0"},
        GoldenCase{"subscribe_clouds_any_non_zero",
                   [](char* o, size_t s) { return FormatSubscribeCloudsLine(o, s, 7); },
                   "A2P_SUBSCRIBE_CLOUDS:LQSA_TWR:1"},
        GoldenCase{"handoff", [](char* o, size_t s) { return FormatHandoffLine(o, s, "LQSB_CTR"); },
                   "A2P_HANDOFF:LQSA_TWR:LQSB_CTR"},
        GoldenCase{"flight_plan_ifr_no_alternate",
                   [](char* o, size_t s) { return FormatFlightPlanLine(o, s, MakePlan(), 4521); },
                   "A2P_FP:LQSA_TWR:I:450:LQSA:09:05:00:00:FL350:EGLL:02:30:04:15:NONE:RMK/TCAS;EQUIPPED:"
                   "DCT BOSNA UL607 KFT:4521"},
        GoldenCase{"flight_plan_vfr_empty_route",
                   [](char* o, size_t s) { return FormatFlightPlanLine(o, s, MakeVfrPlan(), 7000); },
                   "A2P_FP:LQSA_TWR:V:0:LQMO:12:45:13:30:A045:LQSA:00:45:02:00:LQTZ:LINE1%&LINE2::7000"},
        GoldenCase{"flight_plan_three_digit_minutes",
                   [](char* o, size_t s) {
                       FlightPlan p = MakePlan();
                       // 125 shows that minutes are neither limited to 59 nor cut to two digits.
                       p.enRouteMinutes = 125;
                       // The ':' in the alternate goes out as ';', like the one in the remarks.
                       std::snprintf(p.alternate, sizeof p.alternate, "%s", "LQ:O");
                       return FormatFlightPlanLine(o, s, p, 0);
                   },
                   "A2P_FP:LQSA_TWR:I:450:LQSA:09:05:00:00:FL350:EGLL:02:125:04:15:LQ;O:RMK/TCAS;EQUIPPED:"
                   "DCT BOSNA UL607 KFT:0"},
        GoldenCase{"flight_strip_set",
                   [](char* o, size_t s) { return FormatFlightStripSetLine(o, s, "9AOBC", MakeStrip()); },
                   "A2P_FSTRIP_SET:LQSA:LQSB_APP:9AOBC:BOSNA:270:12000:180:250:4521"},
        GoldenCase{"flight_strip_clear", [](char* o, size_t s) { return FormatFlightStripClearLine(o, s, "9AOBC"); },
                   "A2P_FSTRIP_CLR:LQSA:9AOBC"},
        GoldenCase{"flight_strip_of_assigned_record",
                   [](char* o, size_t s) { return FormatFlightStripLine(o, s, MakePilot(true)); },
                   "A2P_FSTRIP_SET:LQSA:LQSB_APP:9AOBC:BOSNA:270:12000:180:250:4521"},
        GoldenCase{"flight_strip_of_unassigned_record",
                   [](char* o, size_t s) { return FormatFlightStripLine(o, s, MakePilot(false)); },
                   "A2P_FSTRIP_CLR:LQSA:9AOBC"},
        GoldenCase{"on_air_frequency_guard",
                   [](char* o, size_t s) { return FormatOnAirFrequency(o, s, 1, 122.8); }, "121.500"},
        GoldenCase{"on_air_frequency_own",
                   [](char* o, size_t s) { return FormatOnAirFrequency(o, s, 0, 122.8); }, "122.800"},
        GoldenCase{"on_air_frequency_own_118_25",
                   [](char* o, size_t s) { return FormatOnAirFrequency(o, s, 0, 118.25); }, "118.250"},
        GoldenCase{"on_air", [](char* o, size_t s) { return FormatOnAirLine(o, s, "122.800", "Hello all"); },
                   "A2X_ON_AIR:LQSA_TWR:122.800:Hello all"},
        GoldenCase{"private", [](char* o, size_t s) { return FormatPrivateMessageLine(o, s, "Contact 118.250"); },
                   "PRIV_MSG:LQSA_TWR:Contact 118.250"},
        GoldenCase{"private_line_breaks_become_blanks",
                   [](char* o, size_t s) { return FormatPrivateMessageLine(o, s, "a\rb\nc"); },
                   "PRIV_MSG:LQSA_TWR:a b c"},
        GoldenCase{"long_haul", [](char* o, size_t s) { return FormatPrivMsgLongHaulLine(o, s, "9AOBC", "Hello"); },
                   "PRIV_MSG_LHAUL:LQSA_TWR:9AOBC:Hello"},
        GoldenCase{"kick_out",
                   [](char* o, size_t s) { return FormatKickOutLine(o, s, "9AOBC", "Flying through the tower"); },
                   "KICK_OUT:LQSA_TWR:9AOBC:Flying through the tower"},
        GoldenCase{"kick_out_line_breaks_become_blanks",
                   [](char* o, size_t s) { return FormatKickOutLine(o, s, "9AOBC", "one\r\ntwo"); },
                   "KICK_OUT:LQSA_TWR:9AOBC:one  two"}));

// ---------------------------------------------------------------------------
// No line ever carries a raw CR or LF

class FormatterLineBreaks : public ::testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override { SetOwnPosition(); }
};

TEST_P(FormatterLineBreaks, StayOneLine) {
    const GoldenCase& c = GetParam();
    std::vector<char> out(kCtlLineBufferSize, '#');
    const int n = c.format(out.data(), out.size());
    // Stops here on a refusal, before the buffer is read as a line.
    ASSERT_GT(n, 0);
    const std::string line(out.data());
    // Each case must also match its expected text exactly, so the way each CR and LF was replaced
    // is pinned as well.
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line, c.expected);
}

// CR LF between two letters: every formatter must turn it into either "%&" or two blanks.
const char* const kBroken = "x\r\ny";

INSTANTIATE_TEST_SUITE_P(
    Table, FormatterLineBreaks,
    ::testing::Values(
        GoldenCase{"atis", [](char* o, size_t s) { return FormatAtisLine(o, s, kBroken); },
                   "A2X_ATIS:D:LQSA_TWR:x%&y"},
        GoldenCase{"weather", [](char* o, size_t s) { return FormatWeatherLine(o, s, kBroken, kBroken); },
                   "A2P_WEATHER:LQSA_TWR:x  y:x  y"},
        GoldenCase{"handoff", [](char* o, size_t s) { return FormatHandoffLine(o, s, kBroken); },
                   "A2P_HANDOFF:LQSA_TWR:x  y"},
        GoldenCase{"flight_plan_every_text",
                   [](char* o, size_t s) {
                       FlightPlan p = MakePlan();
                       std::snprintf(p.departure, sizeof p.departure, "%s", "A\rB");
                       std::snprintf(p.cruiseLevel, sizeof p.cruiseLevel, "%s", "F\nL");
                       std::snprintf(p.destination, sizeof p.destination, "%s", "C\nD");
                       std::snprintf(p.alternate, sizeof p.alternate, "%s", "E\rF");
                       std::snprintf(p.remarks, sizeof p.remarks, "%s", kBroken);
                       std::snprintf(p.route, sizeof p.route, "%s", kBroken);
                       // Even the one-character rules field is escaped: '\r' goes out as '%'.
                       p.flightRules = '\r';
                       return FormatFlightPlanLine(o, s, p, 1200);
                   },
                   "A2P_FP:LQSA_TWR:%:450:A%B:09:05:00:00:F&L:C&D:02:30:04:15:E%F:x%&y:x%&y:1200"},
        GoldenCase{"flight_strip_set",
                   [](char* o, size_t s) {
                       FlightStrip st = MakeStrip();
                       std::snprintf(st.assigningCallsign, sizeof st.assigningCallsign, "%s", "LQ\rSB");
                       std::snprintf(st.waypoint, sizeof st.waypoint, "%s", kBroken);
                       // The pilot callsign is passed with an LF too, and it comes out as a blank.
                       return FormatFlightStripSetLine(o, s, "9A\nOBC", st);
                   },
                   "A2P_FSTRIP_SET:LQSA:LQ SB:9A OBC:x  y:270:12000:180:250:4521"},
        GoldenCase{"flight_strip_clear", [](char* o, size_t s) { return FormatFlightStripClearLine(o, s, kBroken); },
                   "A2P_FSTRIP_CLR:LQSA:x  y"},
        GoldenCase{"on_air", [](char* o, size_t s) { return FormatOnAirLine(o, s, kBroken, kBroken); },
                   "A2X_ON_AIR:LQSA_TWR:x  y:x  y"},
        GoldenCase{"private", [](char* o, size_t s) { return FormatPrivateMessageLine(o, s, kBroken); },
                   "PRIV_MSG:LQSA_TWR:x  y"},
        GoldenCase{"long_haul", [](char* o, size_t s) { return FormatPrivMsgLongHaulLine(o, s, kBroken, kBroken); },
                   "PRIV_MSG_LHAUL:LQSA_TWR:x  y:x  y"},
        GoldenCase{"kick_out", [](char* o, size_t s) { return FormatKickOutLine(o, s, kBroken, kBroken); },
                   "KICK_OUT:LQSA_TWR:x  y:x  y"},
        GoldenCase{"own_callsign_with_line_break",
                   [](char* o, size_t s) {
                       // The own callsign is escaped as well. The suffix changed here is put back
                       // by SetOwnPosition in the SetUp of the next parameterised case.
                       std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "T\rR");
                       return FormatWeatherRevertLine(o, s);
                   },
                   "A2P_WEATHER:LQSA_T R"}));

// ---------------------------------------------------------------------------
// Refusals: too long for the send buffer, too long for the caller's buffer,
// long-haul limits, null arguments

struct RefusalCase {
    const char* name;
    // It may be 0; the vector is always 16 bytes longer.
    size_t size;  // the output buffer handed to the formatter
    Formatter format;
    // Non-negative for an accepted line, one of the kCtlLine codes for a refused one.
    int expected;  // the line's length, or the refusal code
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class FormatterRefusals : public ::testing::TestWithParam<RefusalCase> {
protected:
    void SetUp() override { SetOwnPosition(); }
};

TEST_P(FormatterRefusals, GivesCode) {
    const RefusalCase& c = GetParam();
    // The 16 spare '#' bytes past the size handed in reveal any write beyond it.
    std::vector<char> out(c.size + 16, '#');
    const int n = c.format(out.data(), c.size);
    EXPECT_EQ(n, c.expected);
    // A refused line must still leave out[0] as a terminator when there is at least one byte. With
    // size 0, not even that byte may be written.
    if (n < 0 && c.size > 0) {
        EXPECT_EQ(out[0], 0) << "a refused line leaves an empty output";
    }
    if (n >= 0) {
        // On success the returned length matches the text actually written.
        EXPECT_EQ(std::strlen(out.data()), static_cast<size_t>(n));
    }
    // Nothing is written past the size handed in.
    for (size_t i = c.size; i < out.size(); ++i)
        ASSERT_EQ(out[i], '#') << "byte " << i;
}

// "PRIV_MSG:LQSA_TWR:" is 18 characters.
const std::string kText20460(20460, 'm');
// One character more than the longest accepted text: 18 + 20460 = 20478 is accepted, and 18 +
// 20461 = 20479 is refused. The case with a buffer twice as large shows that the limit is on the
// line, not on the buffer.
const std::string kText20461(20461, 'm');
// Long-haul targets: 15 characters are accepted, 16 are refused.
const std::string k15(15, 'C');
const std::string k16(16, 'C');
// Long-haul texts: 1023 characters are accepted, 1024 are refused.
const std::string kText1023(1023, 't');
const std::string kText1024(1024, 't');

// Fills each text field to its size less one and sets two numbers so that they print at their
// widest, making the line as long as a plan can make it.
FlightPlan MakeLongestPlan() {
    FlightPlan p = MakePlan();
    std::memset(p.cruiseLevel, 'L', sizeof p.cruiseLevel - 1);
    p.cruiseLevel[sizeof p.cruiseLevel - 1] = 0;
    std::memset(p.remarks, 'R', sizeof p.remarks - 1);
    p.remarks[sizeof p.remarks - 1] = 0;
    std::memset(p.route, 'T', sizeof p.route - 1);
    p.route[sizeof p.route - 1] = 0;
    p.trueAirspeed = -1;  // widest unsigned text
    // INT_MIN written as -2147483647 - 1, which keeps the whole expression an int. It prints as
    // "-2147483648", eleven characters.
    p.proposedDepHours = -2147483647 - 1;
    return p;
}

// Sizes 29 and 30 bracket the handoff line "A2P_HANDOFF:LQSA_TWR:LQSB_CTR", which is 29 characters
// and needs one more byte for its terminator. The long-haul cases check the target and the text
// separately: an empty or over-long target gives kCtlLineBadTarget, and an empty or over-long text
// gives kCtlLineBadText.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatterRefusals,
    ::testing::Values(
        RefusalCase{"private_longest_accepted", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatPrivateMessageLine(o, s, kText20460.c_str()); }, 20478},
        RefusalCase{"private_one_too_long", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatPrivateMessageLine(o, s, kText20461.c_str()); },
                    kCtlLineTooLong},
        RefusalCase{"too_long_even_in_a_bigger_buffer", 2 * kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatPrivateMessageLine(o, s, kText20461.c_str()); },
                    kCtlLineTooLong},
        RefusalCase{"on_air_too_long", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatOnAirLine(o, s, "122.800", kText20461.c_str()); },
                    kCtlLineTooLong},
        RefusalCase{"kick_out_too_long", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatKickOutLine(o, s, "9AOBC", kText20461.c_str()); },
                    kCtlLineTooLong},
        RefusalCase{"atis_too_long", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatAtisLine(o, s, kText20461.c_str()); }, kCtlLineTooLong},
        RefusalCase{"weather_too_long", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatWeatherLine(o, s, "LQSA", kText20461.c_str()); },
                    kCtlLineTooLong},
        RefusalCase{"small_buffer", 10, [](char* o, size_t s) { return FormatHandoffLine(o, s, "LQSB_CTR"); },
                    kCtlLineNoRoom},
        RefusalCase{"buffer_one_short", 29,
                    [](char* o, size_t s) { return FormatHandoffLine(o, s, "LQSB_CTR"); }, kCtlLineNoRoom},
        RefusalCase{"buffer_just_enough", 30,
                    [](char* o, size_t s) { return FormatHandoffLine(o, s, "LQSB_CTR"); }, 29},
        RefusalCase{"long_haul_target_15", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatPrivMsgLongHaulLine(o, s, k15.c_str(), "Hi"); },
                    static_cast<int>(std::strlen("PRIV_MSG_LHAUL:LQSA_TWR::Hi") + 15)},
        RefusalCase{"long_haul_target_16", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatPrivMsgLongHaulLine(o, s, k16.c_str(), "Hi"); },
                    kCtlLineBadTarget},
        RefusalCase{"long_haul_empty_target", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatPrivMsgLongHaulLine(o, s, "", "Hi"); }, kCtlLineBadTarget},
        RefusalCase{"long_haul_empty_text", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatPrivMsgLongHaulLine(o, s, "9AOBC", ""); },
                    kCtlLineBadText},
        RefusalCase{"long_haul_text_1024", kCtlLineBufferSize,
                    [](char* o, size_t s) { return FormatPrivMsgLongHaulLine(o, s, "9AOBC", kText1024.c_str()); },
                    kCtlLineBadText},
        // The longest long-haul line is longer than 1,024 characters.
        RefusalCase{"long_haul_longest_line", kCtlLineBufferSize,
                    [](char* o, size_t s) {
                        // The 25-character prefix "PRIV_MSG_LHAUL:LQSA_TWR::" plus 15 plus 1023
                        // gives 1063. So the per-field long-haul limits alone do not keep a line
                        // under 1024 characters.
                        return FormatPrivMsgLongHaulLine(o, s, k15.c_str(), kText1023.c_str());
                    },
                    static_cast<int>(std::strlen("PRIV_MSG_LHAUL:LQSA_TWR::") + 15 + 1023)},
        RefusalCase{"long_haul_longest_line_in_1024_bytes", 1024,
                    [](char* o, size_t s) {
                        // The same 1063-character line needs 1064 bytes with its terminator, so a
                        // 1024-byte buffer gives kCtlLineNoRoom.
                        return FormatPrivMsgLongHaulLine(o, s, k15.c_str(), kText1023.c_str());
                    },
                    kCtlLineNoRoom},
        RefusalCase{"zero_size", 0, [](char* o, size_t s) { return FormatWeatherRevertLine(o, s); },
                    kCtlLineNullArgument},
        RefusalCase{"null_text", 64, [](char* o, size_t s) { return FormatPrivateMessageLine(o, s, nullptr); },
                    kCtlLineNullArgument},
        RefusalCase{"null_metar", 64, [](char* o, size_t s) { return FormatWeatherLine(o, s, "LQSA", nullptr); },
                    kCtlLineNullArgument},
        RefusalCase{"null_long_haul_target", 64,
                    [](char* o, size_t s) { return FormatPrivMsgLongHaulLine(o, s, nullptr, "Hi"); },
                    kCtlLineNullArgument}));

TEST(FormatFlightPlan, LongestPlanFitsItsBuffer) {
    SetOwnPosition();
    std::vector<char> out(kFlightPlanLineBufferSize);
    const int n = FormatFlightPlanLine(out.data(), out.size(), MakeLongestPlan(), 7777);
    ASSERT_GT(n, 0);
    // Strictly less, so the terminator fits as well.
    EXPECT_LT(n, kFlightPlanLineBufferSize);
    const std::string line(out.data());
    EXPECT_EQ(line.size(), static_cast<size_t>(n));
    // An airspeed of -1 prints as 4294967295 and INT_MIN prints as the hours, while the minutes
    // keep "05" from MakePlan.
    EXPECT_NE(line.find(":4294967295:LQSA:-2147483648:05:"), std::string::npos) << line.substr(0, 60);
    // Remarks and route each keep all 1023 characters, so nothing is cut to make the longest plan
    // fit.
    EXPECT_NE(line.find(":" + std::string(1023, 'R') + ":" + std::string(1023, 'T') + ":7777"), std::string::npos);
}

TEST(FormatterRefusals, NullOutput) {
    // A null output buffer is refused before anything else, with the plan formatter as much as
    // with a plain one.
    EXPECT_EQ(FormatHandoffLine(nullptr, 64, "X"), kCtlLineNullArgument);
    EXPECT_EQ(FormatFlightPlanLine(nullptr, 64, MakePlan(), 0), kCtlLineNullArgument);
}

// ---------------------------------------------------------------------------
// Parsers

// The field table is 256 KiB: kept on the heap.
struct FieldBox {
    ColonFields table;
};

struct SplitLine {
    std::unique_ptr<FieldBox> box = std::make_unique<FieldBox>();
    // Points into box. Moving SplitLine out of Split moves only the unique_ptr, so the table stays
    // at the same heap address and this pointer stays valid.
    ColonFields* fields = &box->table;
    int count = 0;
};

SplitLine Split(const std::string& line) {
    SplitLine s;
    // Fills every byte with 'Z' first, so anything the splitter leaves unset shows as 'Z' rather
    // than as zeros that could pass for an empty field.
    std::memset(s.fields, 'Z', sizeof(ColonFields));
    // The count includes the keyword as field 0. The flight-plan line below has 22 fields,
    // numbered 0 to 21.
    s.count = SplitColonFields(s.fields, line.c_str());
    return s;
}

// "A2X_ATIS"

struct AtisCase {
    const char* name;
    std::string line;
    int result;
    std::string atisAfter;  // the record held "old" before
};

void PrintTo(const AtisCase& c, std::ostream* os) { *os << c.name; }

class ParseAtis : public ::testing::TestWithParam<AtisCase> {};

TEST_P(ParseAtis, SetsOrClearsTheAtis) {
    const AtisCase& c = GetParam();
    PeerRecord record{};
    std::snprintf(record.callsign, sizeof record.callsign, "%s", "LQSB_CTR");
    // Starts from "old", so a refused line can be seen to leave the ATIS alone.
    std::snprintf(record.controllerAtis, sizeof record.controllerAtis, "%s", "old");
    SplitLine s = Split(c.line);
    EXPECT_EQ(ParseAtisLine(*s.fields, s.count, record), c.result);
    EXPECT_EQ(std::string(record.controllerAtis), c.atisAfter);
    // Whatever the result, the record's callsign is left as it was.
    EXPECT_STREQ(record.callsign, "LQSB_CTR");
}

// "%&" comes back as CR LF while ';' stays, so only the line-break part of FormatAtisLine's
// escaping is undone here. A missing or empty text field clears the ATIS, a missing callsign in
// field 2 keeps the old one, and a 600-character text is cut to 511.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseAtis,
    ::testing::Values(
        AtisCase{"set", "A2X_ATIS:D:LQSB_CTR:Info B%&QNH 1013", 0, "Info B\r\nQNH 1013"},
        AtisCase{"semicolon_stays", "A2X_ATIS:D:LQSB_CTR:RWY;12", 0, "RWY;12"},
        AtisCase{"empty_field_clears", "A2X_ATIS:D:LQSB_CTR:", 0, ""},
        AtisCase{"missing_field_clears", "A2X_ATIS:D:LQSB_CTR", 0, ""},
        AtisCase{"field_1_not_needed", "A2X_ATIS::LQSB_CTR:x", 0, "x"},
        AtisCase{"no_callsign", "A2X_ATIS:D::Info B", CtlMissingField(2), "old"},
        AtisCase{"keyword_only", "A2X_ATIS", CtlMissingField(2), "old"},
        AtisCase{"cut_to_511", "A2X_ATIS:D:LQSB_CTR:" + std::string(600, 'a'), 0, std::string(511, 'a')}));

// "P2A_FSTRIP_SET"

struct StripSetCase {
    const char* name;
    std::string line;
    int result;
};

void PrintTo(const StripSetCase& c, std::ostream* os) { *os << c.name; }

class ParseStripSetMissing : public ::testing::TestWithParam<StripSetCase> {};

TEST_P(ParseStripSetMissing, RefusesIncompleteLines) {
    const StripSetCase& c = GetParam();
    FlightStripSetMessage out{};
    std::snprintf(out.pilotCallsign, sizeof out.pilotCallsign, "%s", "before");
    SplitLine s = Split(c.line);
    EXPECT_EQ(ParseFlightStripSetLine(*s.fields, s.count, out), c.result);
    // A refused line leaves the callsign as it was, and assigned keeps the 0 from the zeroed
    // output.
    EXPECT_STREQ(out.pilotCallsign, "before");
    EXPECT_EQ(out.strip.assigned, 0);
}

// The code counts up with the position of the first missing field, from -1201 for field 1 to -1208
// for field 8. A field that is empty counts as missing, and so does one past the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseStripSetMissing,
    ::testing::Values(StripSetCase{"no_pilot", "P2A_FSTRIP_SET::LQSB_APP:BOSNA:270:12000:180:250:4521", -1201},
                      StripSetCase{"no_assigner", "P2A_FSTRIP_SET:9AOBC::BOSNA:270:12000:180:250:4521", -1202},
                      StripSetCase{"no_waypoint", "P2A_FSTRIP_SET:9AOBC:LQSB_APP::270:12000:180:250:4521", -1203},
                      StripSetCase{"no_heading", "P2A_FSTRIP_SET:9AOBC:LQSB_APP:BOSNA::12000:180:250:4521", -1204},
                      StripSetCase{"no_altitude", "P2A_FSTRIP_SET:9AOBC:LQSB_APP:BOSNA:270::180:250:4521", -1205},
                      StripSetCase{"no_speed_min", "P2A_FSTRIP_SET:9AOBC:LQSB_APP:BOSNA:270:12000::250:4521", -1206},
                      StripSetCase{"no_speed_max", "P2A_FSTRIP_SET:9AOBC:LQSB_APP:BOSNA:270:12000:180::4521", -1207},
                      StripSetCase{"no_squawk_empty", "P2A_FSTRIP_SET:9AOBC:LQSB_APP:BOSNA:270:12000:180:250:", -1208},
                      StripSetCase{"no_squawk_short_line", "P2A_FSTRIP_SET:9AOBC:LQSB_APP:BOSNA:270:12000:180:250",
                                   -1208},
                      StripSetCase{"keyword_only", "P2A_FSTRIP_SET", -1201}));

TEST(ParseFlightStripSet, ReadsEveryField) {
    FlightStripSetMessage out{};
    SplitLine s = Split("P2A_FSTRIP_SET:9AOBC:LQSB_APP:BOSNA:270:12000:180:250:4521");
    ASSERT_EQ(ParseFlightStripSetLine(*s.fields, s.count, out), 0);
    EXPECT_STREQ(out.pilotCallsign, "9AOBC");
    // A parsed set line marks the strip as assigned.
    EXPECT_EQ(out.strip.assigned, 1);
    EXPECT_STREQ(out.strip.assigningCallsign, "LQSB_APP");
    EXPECT_STREQ(out.strip.waypoint, "BOSNA");
    EXPECT_EQ(out.strip.heading, 270);
    EXPECT_EQ(out.strip.altitude, 12000);
    EXPECT_EQ(out.strip.speedMin, 180);
    EXPECT_EQ(out.strip.speedMax, 250);
    EXPECT_EQ(out.strip.squawk, 4521);
}

TEST(ParseFlightStripSet, FieldLimits) {
    FlightStripSetMessage out{};
    const std::string pilot(20, 'P');
    SplitLine s = Split("P2A_FSTRIP_SET:" + pilot + ":" + std::string(20, 'A') + ":" + std::string(70, 'W') +
                        ":70000:-1:abc:99999999999999:7700");
    ASSERT_EQ(ParseFlightStripSetLine(*s.fields, s.count, out), 0);
    EXPECT_EQ(std::string(out.pilotCallsign), pilot);  // whole: no record can match a cut copy
    // The assigner is cut to 15 characters and the waypoint to 63, but the pilot callsign is kept
    // whole.
    EXPECT_EQ(std::string(out.strip.assigningCallsign), std::string(15, 'A'));
    EXPECT_EQ(std::string(out.strip.waypoint), std::string(63, 'W'));
    // 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(out.strip.heading, 70000 & 0xFFFF);
    // -1 becomes 0xFFFF, its low 16 bits.
    EXPECT_EQ(out.strip.altitude, 0xFFFF);
    // "abc" reads as 0.
    EXPECT_EQ(out.strip.speedMin, 0);
    EXPECT_EQ(out.strip.speedMax, 0xFFFF);  // held at the int range, then its low 16 bits
    EXPECT_EQ(out.strip.squawk, 7700);
}

// "P2A_FSTRIP_CLR"

struct StripClearCase {
    const char* name;
    std::string line;
    int result;
    std::string callsign;  // "before" when refused
};

void PrintTo(const StripClearCase& c, std::ostream* os) { *os << c.name; }

class ParseStripClear : public ::testing::TestWithParam<StripClearCase> {};

TEST_P(ParseStripClear, NeedsBothFields) {
    const StripClearCase& c = GetParam();
    FlightStripClearMessage out{};
    std::snprintf(out.pilotCallsign, sizeof out.pilotCallsign, "%s", "before");
    SplitLine s = Split(c.line);
    EXPECT_EQ(ParseFlightStripClearLine(*s.fields, s.count, out), c.result);
    // A refused line keeps "before". An accepted one holds the pilot callsign from field 1.
    EXPECT_EQ(std::string(out.pilotCallsign), c.callsign);
}

// The second field must be there and not empty. When it is missing or empty the result is -1202,
// and a missing first field gives -1201.
INSTANTIATE_TEST_SUITE_P(Table, ParseStripClear,
                         ::testing::Values(StripClearCase{"complete", "P2A_FSTRIP_CLR:9AOBC:LQSB_APP", 0, "9AOBC"},
                                           StripClearCase{"no_second_field", "P2A_FSTRIP_CLR:9AOBC", -1202, "before"},
                                           StripClearCase{"empty_second_field", "P2A_FSTRIP_CLR:9AOBC:", -1202,
                                                          "before"},
                                           StripClearCase{"no_callsign", "P2A_FSTRIP_CLR::x", -1201, "before"}));

// "P2X_FP"

TEST(ParseFlightPlan, ReadsEveryField) {
    PeerRecord record{};
    std::snprintf(record.callsign, sizeof record.callsign, "%s", "9AOBC");
    record.squawk = 4521;
    SplitLine s = Split(
        "P2X_FP:9AOBC:x:9AOBC 1:I:B738:450:LQSA:9:5:10:15:FL350:EGLL:2:30:4:15:LQMO:RMK%&TCAS:DCT BOSNA UL607:1234");
    ASSERT_EQ(s.count, 22);
    ASSERT_EQ(ParseFlightPlanLine(*s.fields, s.count, record), 0);
    const FlightPlan& p = record.flightPlan;
    EXPECT_STREQ(record.fpField3, "9AOBC 1");
    EXPECT_EQ(p.flightRules, 'I');
    EXPECT_STREQ(p.aircraftType, "B738");
    EXPECT_EQ(p.trueAirspeed, 450);
    EXPECT_STREQ(p.departure, "LQSA");
    EXPECT_EQ(p.proposedDepHours, 9);
    EXPECT_EQ(p.proposedDepMinutes, 5);
    EXPECT_EQ(p.actualDepHours, 10);
    EXPECT_EQ(p.actualDepMinutes, 15);
    EXPECT_STREQ(p.cruiseLevel, "FL350");
    EXPECT_STREQ(p.destination, "EGLL");
    EXPECT_EQ(p.enRouteHours, 2);
    EXPECT_EQ(p.enRouteMinutes, 30);
    EXPECT_EQ(p.fuelHours, 4);
    EXPECT_EQ(p.fuelMinutes, 15);
    EXPECT_STREQ(p.alternate, "LQMO");
    // "%&" in the remarks comes back as CR LF.
    EXPECT_STREQ(p.remarks, "RMK\r\nTCAS");
    EXPECT_STREQ(p.route, "DCT BOSNA UL607");
    EXPECT_EQ(p.field21, 1234);
    // Nothing else of the record moves.
    EXPECT_STREQ(record.callsign, "9AOBC");
    // The squawk already in the record stays at 4521, apart from the 1234 stored as field21.
    EXPECT_EQ(record.squawk, 4521);
}

struct FlightPlanCase {
    const char* name;
    std::string line;
    int result;
    std::function<void(const PeerRecord&)> check;
};

void PrintTo(const FlightPlanCase& c, std::ostream* os) { *os << c.name; }

class ParseFlightPlanTable : public ::testing::TestWithParam<FlightPlanCase> {};

TEST_P(ParseFlightPlanTable, Reads) {
    const FlightPlanCase& c = GetParam();
    PeerRecord record{};
    // Starting values for the record, so a refused line can be seen to leave fpField3 and the plan
    // untouched.
    std::snprintf(record.fpField3, sizeof record.fpField3, "%s", "old");
    record.flightPlan.flightRules = 'S';
    record.flightPlan.trueAirspeed = 99;
    SplitLine s = Split(c.line);
    EXPECT_EQ(ParseFlightPlanLine(*s.fields, s.count, record), c.result);
    c.check(record);
}

// An empty or missing field 3 refuses the line as a whole. Once field 3 is there, every plan field
// is rewritten, missing ones included: empty rules give 'V', an empty type gives "C182", and
// numbers give 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseFlightPlanTable,
    ::testing::Values(
        FlightPlanCase{"empty_field_3_refused", "P2X_FP:a:b::I:B738:450", kFlightPlanNoField3,
                       [](const PeerRecord& r) {
                           EXPECT_STREQ(r.fpField3, "old");
                           EXPECT_EQ(r.flightPlan.flightRules, 'S');
                           EXPECT_EQ(r.flightPlan.trueAirspeed, 99);
                       }},
        FlightPlanCase{"short_line_refused", "P2X_FP:a:b", kFlightPlanNoField3,
                       [](const PeerRecord& r) { EXPECT_STREQ(r.fpField3, "old"); }},
        FlightPlanCase{"empty_rules_and_type_defaults", "P2X_FP:a:b:c:::450",
                       0,
                       [](const PeerRecord& r) {
                           EXPECT_EQ(r.flightPlan.flightRules, 'V');
                           EXPECT_STREQ(r.flightPlan.aircraftType, "C182");
                           EXPECT_EQ(r.flightPlan.trueAirspeed, 450);
                       }},
        FlightPlanCase{"only_field_3_every_other_field_cleared", "P2X_FP:a:b:c", 0,
                       [](const PeerRecord& r) {
                           EXPECT_STREQ(r.fpField3, "c");
                           EXPECT_EQ(r.flightPlan.flightRules, 'V');
                           EXPECT_STREQ(r.flightPlan.aircraftType, "C182");
                           EXPECT_EQ(r.flightPlan.trueAirspeed, 0);
                           EXPECT_STREQ(r.flightPlan.departure, "");
                           EXPECT_STREQ(r.flightPlan.route, "");
                           EXPECT_EQ(r.flightPlan.field21, 0);
                       }},
        FlightPlanCase{"rules_first_character", "P2X_FP:a:b:c:IFR", 0,
                       [](const PeerRecord& r) { EXPECT_EQ(r.flightPlan.flightRules, 'I'); }},
        FlightPlanCase{"text_limits",
                       "P2X_FP:a:b:" + std::string(100, '3') + ":I:ABCDEFGHIJ:450:LQSAX:0:0:0:0:" +
                           std::string(70, 'L') + ":EGLLX:0:0:0:0:LQMOX:" + std::string(1010, 'R') + ":" +
                           std::string(1010, 'T') + ":70000",
                       0,
                       [](const PeerRecord& r) {
                           // fpField3 is cut to 63 characters, the type to 7, the four-letter
                           // codes to 4, the cruise level to 60, and the remarks and route to 1000
                           // each.
                           EXPECT_EQ(std::string(r.fpField3), std::string(63, '3'));
                           EXPECT_STREQ(r.flightPlan.aircraftType, "ABCDEFG");
                           EXPECT_STREQ(r.flightPlan.departure, "LQSA");
                           EXPECT_EQ(std::string(r.flightPlan.cruiseLevel), std::string(60, 'L'));
                           EXPECT_STREQ(r.flightPlan.destination, "EGLL");
                           EXPECT_STREQ(r.flightPlan.alternate, "LQMO");
                           EXPECT_EQ(std::string(r.flightPlan.remarks), std::string(1000, 'R'));
                           EXPECT_EQ(std::string(r.flightPlan.route), std::string(1000, 'T'));
                           // field21 keeps the low 16 bits of 70000, as the strip heading does.
                           EXPECT_EQ(r.flightPlan.field21, 70000 & 0xFFFF);
                       }},
        FlightPlanCase{"numbers_held_in_range", "P2X_FP:a:b:c:I:B738:99999999999999999999:LQSA:-5", 0,
                       [](const PeerRecord& r) {
                           // A number past the int range is held at 2147483647, while a negative
                           // such as -5 for the hours is kept as it is.
                           EXPECT_EQ(r.flightPlan.trueAirspeed, 2147483647);
                           EXPECT_EQ(r.flightPlan.proposedDepHours, -5);
                       }}));

// "P2X_ON_AIR"

struct OnAirCase {
    const char* name;
    std::string line;
    int result;
    std::string sender, frequency, text;
};

void PrintTo(const OnAirCase& c, std::ostream* os) { *os << c.name; }

class ParseOnAir : public ::testing::TestWithParam<OnAirCase> {};

TEST_P(ParseOnAir, ReadsThreeFields) {
    const OnAirCase& c = GetParam();
    OnAirMessage out{};
    std::snprintf(out.sender, sizeof out.sender, "%s", "before");
    SplitLine s = Split(c.line);
    EXPECT_EQ(ParseOnAirLine(*s.fields, s.count, out), c.result);
    EXPECT_EQ(std::string(out.sender), c.sender);
    EXPECT_EQ(std::string(out.frequency), c.frequency);
    EXPECT_EQ(std::string(out.text), c.text);
}

// The sender is cut to 15 characters and the frequency to 9, so "122.800000" gives "122.80000". An
// empty or missing field gives -1201 to -1203 by its position and leaves the sender as "before",
// with frequency and text empty from the zeroed output.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseOnAir,
    ::testing::Values(OnAirCase{"complete", "P2X_ON_AIR:9AOBC:122.800:Ready for departure", 0, "9AOBC", "122.800",
                                "Ready for departure"},
                      OnAirCase{"limits", "P2X_ON_AIR:" + std::string(20, 'S') + ":122.800000:hi", 0,
                                std::string(15, 'S'), "122.80000", "hi"},
                      OnAirCase{"no_sender", "P2X_ON_AIR::122.800:hi", -1201, "before", "", ""},
                      OnAirCase{"no_frequency", "P2X_ON_AIR:9AOBC::hi", -1202, "before", "", ""},
                      OnAirCase{"no_text", "P2X_ON_AIR:9AOBC:122.800:", -1203, "before", "", ""},
                      OnAirCase{"short_line", "P2X_ON_AIR:9AOBC:122.800", -1203, "before", "", ""}));

// "PRIV_MSG"

struct PrivateCase {
    const char* name;
    std::string line;
    int result;
    std::string sender, text;
};

void PrintTo(const PrivateCase& c, std::ostream* os) { *os << c.name; }

class ParsePrivate : public ::testing::TestWithParam<PrivateCase> {};

TEST_P(ParsePrivate, ReadsTwoFields) {
    const PrivateCase& c = GetParam();
    PrivateMessage out{};
    std::snprintf(out.sender, sizeof out.sender, "%s", "before");
    SplitLine s = Split(c.line);
    EXPECT_EQ(ParsePrivateMessageLine(*s.fields, s.count, out), c.result);
    EXPECT_EQ(std::string(out.sender), c.sender);
    EXPECT_EQ(std::string(out.text), c.text);
}

// The text ends at the next colon, so "a:b" gives "a". The sender is cut to 15 characters, and an
// empty or missing text gives -1202.
INSTANTIATE_TEST_SUITE_P(
    Table, ParsePrivate,
    ::testing::Values(PrivateCase{"complete", "PRIV_MSG:LQSB_CTR:Call me on 118.250", 0, "LQSB_CTR",
                                  "Call me on 118.250"},
                      PrivateCase{"text_cut_at_colon", "PRIV_MSG:LQSB_CTR:a:b", 0, "LQSB_CTR", "a"},
                      PrivateCase{"sender_cut_to_15", "PRIV_MSG:" + std::string(16, 'S') + ":x", 0,
                                  std::string(15, 'S'), "x"},
                      PrivateCase{"no_sender", "PRIV_MSG::x", -1201, "before", ""},
                      PrivateCase{"no_text", "PRIV_MSG:LQSB_CTR", -1202, "before", ""},
                      PrivateCase{"empty_text", "PRIV_MSG:LQSB_CTR:", -1202, "before", ""}));

}  // namespace
