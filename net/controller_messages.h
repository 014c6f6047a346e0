// Lines of the controller's services and text: ATIS, weather, cloud
// subscription, hand-off, flight plans, flight strips, on-air, private and
// long-haul private messages, and the kick-out command.
//
// Formatters write one line (without its CR) into the caller's buffer.  The
// own callsign "ICAO_SUFFIX" comes from g_szPositionIcao and
// g_szPositionSuffix.  A line never carries a raw CR or LF, whatever the
// caller passes: free text that the protocol escapes (the ATIS, the flight
// plan's texts) goes through EscapeProtocolText (':' -> ';', CR -> '%',
// LF -> '&'); every other text field has each CR and LF replaced by a blank.
//
// Parsers read a received line from its SplitColonFields table (fields
// numbered from 0, the keyword) into the record or an out struct; fields at
// or beyond `count` read as empty.
//
// No shared state of their own: any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/peer_record.h"
#include "common/text_helpers.h"

// ---------------------------------------------------------------------------
// Formatters

// The send buffer of a connection: a line, its CR and a NUL.  A line of
// kCtlLineMaxLength + 1 (20,479) characters or more cannot be sent.
inline constexpr int kCtlLineBufferSize = 20480;
inline constexpr int kCtlLineMaxLength = kCtlLineBufferSize - 2;
// The flight-plan form's line buffer ("A2P_FP" lines are at most 4,095
// characters).
inline constexpr int kFlightPlanLineBufferSize = 4096;
// Long-haul private messages: the target under 16 characters, the text under
// 1,024.
inline constexpr int kLongHaulTargetMaxLength = 15;
inline constexpr int kLongHaulTextMaxLength = 1023;
// The guard frequency's text on the air.
inline constexpr const char* kGuardFrequencyText = "121.500";

// Formatter results: the length of the line written (0 or more), or one of
// these.  On failure the output holds an empty string (when it has room for
// one), so a half-built line is never sent.
inline constexpr int kCtlLineNullArgument = -1;  // null output or text, or a size of 0
inline constexpr int kCtlLineTooLong = -2;       // 20,479 characters or more: the send buffer refuses it
inline constexpr int kCtlLineNoRoom = -3;        // longer than the caller's buffer holds
inline constexpr int kCtlLineBadTarget = -4;     // long-haul: empty target, or 16 characters or more
inline constexpr int kCtlLineBadText = -5;       // long-haul: empty text, or 1,024 characters or more

// "A2X_ATIS:D:ICAO_SUFFIX:<atis>"; the ATIS is escaped (an empty ATIS is
// sent empty).
int FormatAtisLine(char* out, size_t size, const char* atis);

// "A2P_WEATHER:ICAO_SUFFIX:<station>:<metar>".
int FormatWeatherLine(char* out, size_t size, const char* station, const char* metar);

// "A2P_WEATHER:ICAO_SUFFIX": the pilots go back to their own METAR source.
int FormatWeatherRevertLine(char* out, size_t size);

// "A2P_SUBSCRIBE_CLOUDS:ICAO_SUFFIX:<1|0>" (any non-zero `subscribe` is 1).
int FormatSubscribeCloudsLine(char* out, size_t size, int subscribe);

// "A2P_HANDOFF:ICAO_SUFFIX:<receiving controller's callsign>".
int FormatHandoffLine(char* out, size_t size, const char* controllerCallsign);

// "A2P_FP:ICAO_SUFFIX:<rules>:<tas>:<dep>:<hh>:<mm>:<hh>:<mm>:<level>:<dest>:
// <hh>:<mm>:<hh>:<mm>:<alternate>:<remarks>:<route>:<squawk>" (one line).
// Hours and minutes have at least two digits, zero-padded; the airspeed is
// printed unsigned; an empty alternate is sent as "NONE"; every text field
// is escaped.  Fits kFlightPlanLineBufferSize for any FlightPlan.
int FormatFlightPlanLine(char* out, size_t size, const FlightPlan& plan, int squawk);

// "A2P_FSTRIP_SET:ICAO:<assigning callsign>:<pilot>:<waypoint>:<heading>:
// <altitude>:<speed min>:<speed max>:<squawk>" (own ICAO part alone).
int FormatFlightStripSetLine(char* out, size_t size, const char* pilotCallsign,
                             const FlightStrip& strip);

// "A2P_FSTRIP_CLR:ICAO:<pilot>".
int FormatFlightStripClearLine(char* out, size_t size, const char* pilotCallsign);

// The strip line for a pilot's record: the set line when its strip is
// assigned, else the clear line.
int FormatFlightStripLine(char* out, size_t size, const PeerRecord& pilot);

// The frequency field of an on-air line: "121.500" on guard, else the own
// frequency in MHz as "%.3f" (the program runs with the "C" numeric locale).
int FormatOnAirFrequency(char* out, size_t size, int onGuard, double freqMhz);

// "A2X_ON_AIR:ICAO_SUFFIX:<frequency>:<message>".
int FormatOnAirLine(char* out, size_t size, const char* frequency, const char* message);

// "PRIV_MSG:ICAO_SUFFIX:<text>".
int FormatPrivateMessageLine(char* out, size_t size, const char* text);

// "PRIV_MSG_LHAUL:ICAO_SUFFIX:<target>:<text>", only for a non-empty target
// under 16 characters and a non-empty text under 1,024 (kCtlLineBadTarget,
// kCtlLineBadText).  Such a line is at most about 1,080 characters: a
// buffer of kCtlLineBufferSize always holds it.
int FormatPrivMsgLongHaulLine(char* out, size_t size, const char* target, const char* text);

// "KICK_OUT:ICAO_SUFFIX:<target>:<reason>".
int FormatKickOutLine(char* out, size_t size, const char* target, const char* reason);

// ---------------------------------------------------------------------------
// Parsers

// Parser results: 0, or a negative code.  A required field that is empty or
// missing gives kCtlParseMissingFieldBase - n, n its field number
// ("P2A_FSTRIP_SET" without field 5: -1205); the out struct or record is
// then left as it was.
inline constexpr int kCtlParseOk = 0;
inline constexpr int kCtlParseMissingFieldBase = -1200;
inline constexpr int kFlightPlanNoField3 = -1958;  // "P2X_FP" with field 3 empty

inline constexpr int CtlMissingField(int field) { return kCtlParseMissingFieldBase - field; }

// "A2X_ATIS" from a controller: field 2 (the controller's callsign) is
// required.  A non-empty field 3 becomes the record's controller ATIS (up
// to 511 characters, '%' turned back into CR and '&' into LF); an empty one
// clears it.  Only the ATIS of `record` is written.
int ParseAtisLine(const ColonFields& fields, int count, PeerRecord& record);

// "P2A_FSTRIP_SET" from a pilot's client: fields 1 to 8 all required.
struct FlightStripSetMessage {
    char pilotCallsign[kColonFieldWidth];  // field 1 whole, for an exact comparison
    FlightStrip strip;                     // assigned = 1, fields 2 to 8
};
int ParseFlightStripSetLine(const ColonFields& fields, int count, FlightStripSetMessage& out);

// "P2A_FSTRIP_CLR" from a pilot's client: fields 1 and 2 required.
struct FlightStripClearMessage {
    char pilotCallsign[kColonFieldWidth];  // field 1 whole
};
int ParseFlightStripClearLine(const ColonFields& fields, int count, FlightStripClearMessage& out);

// "P2X_FP" from a pilot's client: field 3 is required (kFlightPlanNoField3).
// Writes the record's flight-plan field 3 (up to 63 characters) and its whole
// FlightPlan: rules letter ('V' when empty), type (up to 7, "C182" when
// empty), airspeed, departure, the four departure times, cruise level (up
// to 60), destination, en-route and fuel times, alternate (4 characters
// each for the places), remarks and route (up to 1,000 each, '%' turned back
// into CR and '&' into LF) and field 21 (16 bits).  An empty field gives 0
// or an empty text.  Nothing else of the record is touched.
int ParseFlightPlanLine(const ColonFields& fields, int count, PeerRecord& record);

// "P2X_ON_AIR" from a pilot's client: fields 1 to 3 required.
struct OnAirMessage {
    char sender[16];                 // up to 15
    char frequency[10];              // up to 9
    char text[kColonFieldWidth];
};
int ParseOnAirLine(const ColonFields& fields, int count, OnAirMessage& out);

// "PRIV_MSG" from a pilot's or controller's client: fields 1 and 2 required.
struct PrivateMessage {
    char sender[16];                 // up to 15
    char text[kColonFieldWidth];
};
int ParsePrivateMessageLine(const ColonFields& fields, int count, PrivateMessage& out);
