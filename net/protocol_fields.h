// What the line formatters and parsers share: the identity this program
// announces, the parsers' result codes, and the readers of one field of a
// split line (a ColonFields table and its field count).
//
// Numbers are read the classic way: leading white space skipped, an
// optional sign, then digits up to the first other character; no digits
// give 0.  Values beyond the type are held at its ends instead of wrapping.
// Decimal fractions always use '.', whatever the process locale says.
#pragma once

#include "common/text_helpers.h"
#include "common/version.h"

#include <cstdint>
#include <string>

// The program version announced in presence lines.
inline constexpr int kClientVersionMajor = kVersionMajor;
inline constexpr int kClientVersionMinor = kVersionMinor;
inline constexpr int kClientVersionBuild = kVersionBuild;
// Client type and network name in presence lines.
inline constexpr char kClientType[] = "QX";
inline constexpr char kNetworkName[] = "ZELMOR";

// Parser results shared by all lines (each line adds its own codes).
inline constexpr int kLineOk = 0;
inline constexpr int kLineIgnored = -1;   // a required field is empty: the line is ignored
inline constexpr int kLineAbnormal = -2;  // a field is out of bounds: "ABNORMAL PACKET"

// Field i of a line split into `count` fields; "" beyond the count.
const char* FieldAt(const ColonFields& fields, int count, int i);
// True when field i exists and is not empty.
bool HasField(const ColonFields& fields, int count, int i);

// Decimal integer, as described above.
int ReadInt(const char* text);
long long ReadLongLong(const char* text);
// Decimal number with an optional fraction and exponent.  NaN and
// infinities (the texts "nan", "inf", or overflow) give 0.
double ReadDouble(const char* text);

// printf into a string of any length.
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Protocol text back to display text: '%' -> CR and '&' -> LF.
std::string UnescapeLineBreaks(const char* text);
