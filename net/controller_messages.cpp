/*
 * Builds and reads the colon-separated lines of the controller protocol. Each formatter first
 * checks its output buffer and text pointers, then makes every field safe to send: Bounded reads
 * fixed arrays that may lack a NUL, Plain blanks CR and LF, and Escaped applies the protocol
 * escapes. FormatLine then prints the line and turns a failed, overlong or truncated result into a
 * negative code with the output emptied. Each parser reads a ColonFields table through Field, so
 * an index at or past `count` reads as "". The parsers check their required fields before writing
 * anything, clamp numbers through ReadInt and turn the escapes in free text back into CR and LF.
 */
#include "net/controller_messages.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/settings.h"

namespace {

// ---- Field texts for outgoing lines ---------------------------------------

// Text of at most `max` characters (a fixed field that may lack its NUL).
std::string Bounded(const char* text, size_t max) {
    // A null pointer gives an empty text, so callers need no check of their own.
    if (!text)
        return std::string();
    // memchr looks at the first `max` bytes only, so a field filled to the end with no NUL is
    // taken whole. A 4-byte field holding "EDDF" without a terminator gives "EDDF" and nothing
    // past it.
    const void* nul = std::memchr(text, 0, max);
    return std::string(text, nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : max);
}

// A text field sent as it is: each CR and LF becomes a blank, so that the
// field cannot end the line or start another.
std::string Plain(std::string text) {
    // Each CR or LF is swapped for one blank, so the length stays the same: "a\r\nb" becomes "a
    // b".
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}
// A null pointer is sent as an empty field.
std::string Plain(const char* text) { return Plain(std::string(text ? text : "")); }

// A free-text field in its protocol form.
std::string Escaped(std::string text) {
    // The escapes are applied in place through the string's own buffer; each one replaces one
    // character with one character, so the string's length stays right.
    EscapeProtocolText(text.data());
    return text;
}

// The globals are read on every call, so a change of position shows in the next line built.
std::string OwnIcao() { return Plain(Bounded(g_szPositionIcao, sizeof g_szPositionIcao)); }
std::string OwnSuffix() { return Plain(Bounded(g_szPositionSuffix, sizeof g_szPositionSuffix)); }

// Formats one line into out/size.  Returns its length, or a kCtlLine code
// with the output emptied.
__attribute__((format(printf, 3, 4))) int FormatLine(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole line would have, even when it had to cut it. The
    // checks therefore compare the full length: n = 5000 with size 4096 gives kCtlLineNoRoom, and
    // n = 20500 gives kCtlLineTooLong whatever the size.
    const int n = std::vsnprintf(out, size, format, args);
    va_end(args);
    int result = n;
    // An encoding error from vsnprintf is reported with the null-argument code.
    if (n < 0)
        result = kCtlLineNullArgument;
    else if (n > kCtlLineMaxLength)
        result = kCtlLineTooLong;
    else if (static_cast<size_t>(n) >= size)
        result = kCtlLineNoRoom;
    // Every code is negative, and the cut-off text vsnprintf left behind is wiped so that it
    // cannot be sent.
    if (result < 0)
        out[0] = 0;
    return result;
}

// A size of 0 counts as a bad buffer, because not even the terminating NUL fits.
bool BadOutput(char* out, size_t size) { return !out || size == 0; }

// Clears the output only when there is a byte to clear, so it also serves for a null or zero-size
// buffer.
int Fail(char* out, size_t size, int code) {
    if (out && size > 0)
        out[0] = 0;
    return code;
}

// ---- Fields of received lines ---------------------------------------------

const char* Field(const ColonFields& fields, int count, int index) {
    // Indexes at or past `count` never touch the table, so a short line reads as one whose later
    // fields are empty.
    return index < count ? fields[index] : "";
}

// A field is empty when its first character is the NUL, whether it was sent empty or not sent at
// all.
bool Empty(const ColonFields& fields, int count, int index) { return !Field(fields, count, index)[0]; }

// A decimal integer as the C library's atoi reads it (leading white space,
// a sign, digits), held at the ends of the int range instead of overflowing.
int ReadInt(const char* text) {
    // The text is read as unsigned char so that bytes above 127 compare as plain values against
    // the digit range.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    // The value is held at INT_MAX + 1 while the digits are read, so any digit string stays in
    // range. That bound lets "-2147483648" give INT_MIN exactly. "99999999999" ends as INT_MAX and
    // "-99999999999" as INT_MIN.
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // Only a positive value can still exceed INT_MAX here, since the held bound is INT_MAX + 1.
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// The 16-bit fields keep the low 16 bits of the number, as a store of the
// integer into the field does.
uint16_t ReadUint16(const char* text) { return static_cast<uint16_t>(ReadInt(text)); }

// '%' back into CR and '&' into LF.
template <size_t N>
void CopyUnescaped(char (&dst)[N], const char* src, size_t maxChars) {
    // Only '%' and '&' are turned back; every other character, ';' included, stays as it was
    // received.
    CopyFieldMax(dst, src, maxChars);
    ReplaceChar(dst, '%', '\r');
    ReplaceChar(dst, '&', '\n');
}

}  // namespace

// ---------------------------------------------------------------------------
// Formatters

int FormatAtisLine(char* out, size_t size, const char* atis) {
    // The null-text check comes before any formatting, so a missing ATIS returns
    // kCtlLineNullArgument with the buffer emptied.
    if (BadOutput(out, size) || !atis)
        return Fail(out, size, kCtlLineNullArgument);
    // The std::string temporaries live until the end of the full call, so their c_str() pointers
    // stay valid while FormatLine prints them.
    return FormatLine(out, size, "%s:%s:%s_%s:%s", "A2X_ATIS", "D", OwnIcao().c_str(), OwnSuffix().c_str(),
                      Escaped(atis).c_str());
}

int FormatWeatherLine(char* out, size_t size, const char* station, const char* metar) {
    if (BadOutput(out, size) || !station || !metar)
        return Fail(out, size, kCtlLineNullArgument);
    // Station and METAR only have CR and LF blanked, so a ':' in them goes out as it is.
    return FormatLine(out, size, "%s:%s_%s:%s:%s", "A2P_WEATHER", OwnIcao().c_str(), OwnSuffix().c_str(),
                      Plain(station).c_str(), Plain(metar).c_str());
}

int FormatWeatherRevertLine(char* out, size_t size) {
    if (BadOutput(out, size))
        return Fail(out, size, kCtlLineNullArgument);
    // The same keyword as the weather line, but with no station or METAR fields; only the own
    // callsign follows it.
    return FormatLine(out, size, "%s:%s_%s", "A2P_WEATHER", OwnIcao().c_str(), OwnSuffix().c_str());
}

int FormatSubscribeCloudsLine(char* out, size_t size, int subscribe) {
    if (BadOutput(out, size))
        return Fail(out, size, kCtlLineNullArgument);
    // The ':' separators are passed through %c; the line printed is the same as with literal
    // colons.
    return FormatLine(out, size, "%s%c%s_%s%c%d", "A2P_SUBSCRIBE_CLOUDS", ':', OwnIcao().c_str(),
                      OwnSuffix().c_str(), ':', subscribe ? 1 : 0);
}

int FormatHandoffLine(char* out, size_t size, const char* controllerCallsign) {
    if (BadOutput(out, size) || !controllerCallsign)
        return Fail(out, size, kCtlLineNullArgument);
    return FormatLine(out, size, "%s:%s_%s:%s", "A2P_HANDOFF", OwnIcao().c_str(), OwnSuffix().c_str(),
                      Plain(controllerCallsign).c_str());
}

int FormatFlightPlanLine(char* out, size_t size, const FlightPlan& plan, int squawk) {
    if (BadOutput(out, size))
        return Fail(out, size, kCtlLineNullArgument);
    // The rules letter is made into a one-character string so that it goes through the same
    // escaping as the other texts.
    const char rules[2] = {plan.flightRules, 0};
    // The alternate is bounded once, so the same text decides the "NONE" case and is escaped when
    // it is not empty.
    const std::string alternate = Bounded(plan.alternate, sizeof plan.alternate);
    // "%.2d" prints at least two digits, zero-padded (negative values keep
    // their sign in front).
    return FormatLine(
        out, size, "%s:%s_%s:%s:%u:%s:%.2d:%.2d:%.2d:%.2d:%s:%s:%.2d:%.2d:%.2d:%.2d:%s:%s:%s:%d", "A2P_FP",
        OwnIcao().c_str(), OwnSuffix().c_str(), Escaped(rules).c_str(),
        static_cast<unsigned>(plan.trueAirspeed),
        Escaped(Bounded(plan.departure, sizeof plan.departure)).c_str(), plan.proposedDepHours,
        plan.proposedDepMinutes, plan.actualDepHours, plan.actualDepMinutes,
        Escaped(Bounded(plan.cruiseLevel, sizeof plan.cruiseLevel)).c_str(),
        Escaped(Bounded(plan.destination, sizeof plan.destination)).c_str(), plan.enRouteHours,
        plan.enRouteMinutes, plan.fuelHours, plan.fuelMinutes,
        alternate.empty() ? "NONE" : Escaped(alternate).c_str(),
        Escaped(Bounded(plan.remarks, sizeof plan.remarks)).c_str(),
        Escaped(Bounded(plan.route, sizeof plan.route)).c_str(), squawk);
}

int FormatFlightStripSetLine(char* out, size_t size, const char* pilotCallsign, const FlightStrip& strip) {
    if (BadOutput(out, size) || !pilotCallsign)
        return Fail(out, size, kCtlLineNullArgument);
    // Only the own ICAO part goes in, without the suffix. The strip's text arrays are bounded by
    // their sizes before their CR and LF are blanked.
    return FormatLine(out, size, "%s:%s:%s:%s:%s:%d:%d:%d:%d:%d", "A2P_FSTRIP_SET", OwnIcao().c_str(),
                      Plain(Bounded(strip.assigningCallsign, sizeof strip.assigningCallsign)).c_str(),
                      Plain(pilotCallsign).c_str(), Plain(Bounded(strip.waypoint, sizeof strip.waypoint)).c_str(),
                      strip.heading, strip.altitude, strip.speedMin, strip.speedMax, strip.squawk);
}

int FormatFlightStripClearLine(char* out, size_t size, const char* pilotCallsign) {
    if (BadOutput(out, size) || !pilotCallsign)
        return Fail(out, size, kCtlLineNullArgument);
    return FormatLine(out, size, "%s:%s:%s", "A2P_FSTRIP_CLR", OwnIcao().c_str(), Plain(pilotCallsign).c_str());
}

int FormatFlightStripLine(char* out, size_t size, const PeerRecord& pilot) {
    // The callsign array is bounded by its size, so a callsign that fills the array still gives a
    // proper string to the two formatters.
    const std::string callsign = Bounded(pilot.callsign, sizeof pilot.callsign);
    // Any non-zero `assigned` selects the set line; zero selects the clear line.
    if (pilot.flightStrip.assigned)
        return FormatFlightStripSetLine(out, size, callsign.c_str(), pilot.flightStrip);
    return FormatFlightStripClearLine(out, size, callsign.c_str());
}

int FormatOnAirFrequency(char* out, size_t size, int onGuard, double freqMhz) {
    if (BadOutput(out, size))
        return Fail(out, size, kCtlLineNullArgument);
    // On guard the fixed text is sent and freqMhz is not used.
    if (onGuard)
        return FormatLine(out, size, "%s", kGuardFrequencyText);
    // Three decimals, always: 118.1 prints as "118.100".
    return FormatLine(out, size, "%.3f", freqMhz);
}

int FormatOnAirLine(char* out, size_t size, const char* frequency, const char* message) {
    if (BadOutput(out, size) || !frequency || !message)
        return Fail(out, size, kCtlLineNullArgument);
    return FormatLine(out, size, "%s:%s_%s:%s:%s", "A2X_ON_AIR", OwnIcao().c_str(), OwnSuffix().c_str(),
                      Plain(frequency).c_str(), Plain(message).c_str());
}

int FormatPrivateMessageLine(char* out, size_t size, const char* text) {
    if (BadOutput(out, size) || !text)
        return Fail(out, size, kCtlLineNullArgument);
    return FormatLine(out, size, "%s:%s_%s:%s", "PRIV_MSG", OwnIcao().c_str(), OwnSuffix().c_str(),
                      Plain(text).c_str());
}

int FormatPrivMsgLongHaulLine(char* out, size_t size, const char* target, const char* text) {
    if (BadOutput(out, size) || !target || !text)
        return Fail(out, size, kCtlLineNullArgument);
    // The limits are checked on the caller's text before Plain. Plain keeps the length, so the
    // checks hold for what is sent: a 16-character target gives kCtlLineBadTarget.
    const size_t targetLength = std::strlen(target);
    if (targetLength == 0 || targetLength > static_cast<size_t>(kLongHaulTargetMaxLength))
        return Fail(out, size, kCtlLineBadTarget);
    const size_t textLength = std::strlen(text);
    if (textLength == 0 || textLength > static_cast<size_t>(kLongHaulTextMaxLength))
        return Fail(out, size, kCtlLineBadText);
    return FormatLine(out, size, "%s:%s_%s:%s:%s", "PRIV_MSG_LHAUL", OwnIcao().c_str(), OwnSuffix().c_str(),
                      Plain(target).c_str(), Plain(text).c_str());
}

int FormatKickOutLine(char* out, size_t size, const char* target, const char* reason) {
    if (BadOutput(out, size) || !target || !reason)
        return Fail(out, size, kCtlLineNullArgument);
    return FormatLine(out, size, "%s:%s_%s:%s:%s", "KICK_OUT", OwnIcao().c_str(), OwnSuffix().c_str(),
                      Plain(target).c_str(), Plain(reason).c_str());
}

// ---------------------------------------------------------------------------
// Parsers

int ParseAtisLine(const ColonFields& fields, int count, PeerRecord& record) {
    // Field 2 must be present. Field 3 may be missing or empty, and then clears the ATIS.
    if (Empty(fields, count, 2))
        return CtlMissingField(2);
    const char* atis = Field(fields, count, 3);
    // The limit is the array size less one, which leaves room for the NUL.
    if (atis[0])
        CopyUnescaped(record.controllerAtis, atis, sizeof record.controllerAtis - 1);
    else
        record.controllerAtis[0] = 0;
    return kCtlParseOk;
}

int ParseFlightStripSetLine(const ColonFields& fields, int count, FlightStripSetMessage& out) {
    // Every required field is checked before anything is written, so on failure `out` is left as
    // it was. The first empty field is the one reported: with fields 3 and 5 empty the result is
    // -1203.
    for (int i = 1; i <= 8; ++i)
        if (Empty(fields, count, i))
            return CtlMissingField(i);
    CopyField(out.pilotCallsign, Field(fields, count, 1));
    // The strip is reset so that no value from an earlier message survives.
    out.strip = FlightStrip{};
    out.strip.assigned = 1;
    // Limits of 15 and 63 characters apply to the assigning callsign and the waypoint.
    CopyFieldMax(out.strip.assigningCallsign, Field(fields, count, 2), 15);
    CopyFieldMax(out.strip.waypoint, Field(fields, count, 3), 63);
    // Only the low 16 bits are kept: "70000" gives 4464, and "-1" gives 65535.
    out.strip.heading = ReadUint16(Field(fields, count, 4));
    out.strip.altitude = ReadUint16(Field(fields, count, 5));
    out.strip.speedMin = ReadUint16(Field(fields, count, 6));
    out.strip.speedMax = ReadUint16(Field(fields, count, 7));
    out.strip.squawk = ReadUint16(Field(fields, count, 8));
    return kCtlParseOk;
}

int ParseFlightStripClearLine(const ColonFields& fields, int count, FlightStripClearMessage& out) {
    // Field 2 is required even though only field 1 is stored.
    for (int i = 1; i <= 2; ++i)
        if (Empty(fields, count, i))
            return CtlMissingField(i);
    CopyField(out.pilotCallsign, Field(fields, count, 1));
    return kCtlParseOk;
}

int ParseFlightPlanLine(const ColonFields& fields, int count, PeerRecord& record) {
    // The check comes before any write, so the record is untouched when field 3 is empty.
    if (Empty(fields, count, 3))
        return kFlightPlanNoField3;
    auto f = [&](int i) { return Field(fields, count, i); };

    CopyFieldMax(record.fpField3, f(3), 63);
    FlightPlan& plan = record.flightPlan;
    // The whole plan is reset first, so any field that is missing or empty ends as 0 or an empty
    // text.
    plan = FlightPlan{};
    // An empty rules field gives 'V' and an empty type gives "C182"; every other field has no
    // default.
    plan.flightRules = f(4)[0] ? f(4)[0] : 'V';
    CopyFieldMax(plan.aircraftType, f(5)[0] ? f(5) : "C182", 7);
    plan.trueAirspeed = ReadInt(f(6));
    CopyFieldMax(plan.departure, f(7), 4);
    plan.proposedDepHours = ReadInt(f(8));
    plan.proposedDepMinutes = ReadInt(f(9));
    plan.actualDepHours = ReadInt(f(10));
    plan.actualDepMinutes = ReadInt(f(11));
    CopyFieldMax(plan.cruiseLevel, f(12), 60);
    CopyFieldMax(plan.destination, f(13), 4);
    plan.enRouteHours = ReadInt(f(14));
    plan.enRouteMinutes = ReadInt(f(15));
    plan.fuelHours = ReadInt(f(16));
    plan.fuelMinutes = ReadInt(f(17));
    CopyFieldMax(plan.alternate, f(18), 4);
    // Remarks and route are the only plan texts whose escapes are turned back.
    CopyUnescaped(plan.remarks, f(19), 1000);
    CopyUnescaped(plan.route, f(20), 1000);
    // Field 21 keeps the low 16 bits of the number, the same as the strip's numbers.
    plan.field21 = ReadUint16(f(21));
    return kCtlParseOk;
}

int ParseOnAirLine(const ColonFields& fields, int count, OnAirMessage& out) {
    // All three fields must be present before anything is copied.
    for (int i = 1; i <= 3; ++i)
        if (Empty(fields, count, i))
            return CtlMissingField(i);
    // The sender is cut to 15 characters and the frequency to 9; the text is copied whole.
    CopyFieldMax(out.sender, Field(fields, count, 1), 15);
    CopyFieldMax(out.frequency, Field(fields, count, 2), 9);
    CopyField(out.text, Field(fields, count, 3));
    return kCtlParseOk;
}

int ParsePrivateMessageLine(const ColonFields& fields, int count, PrivateMessage& out) {
    for (int i = 1; i <= 2; ++i)
        if (Empty(fields, count, i))
            return CtlMissingField(i);
    CopyFieldMax(out.sender, Field(fields, count, 1), 15);
    // The text field is copied without unescaping, so any '%' or '&' in it stays as received.
    CopyField(out.text, Field(fields, count, 2));
    return kCtlParseOk;
}
