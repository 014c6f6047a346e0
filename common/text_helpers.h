// Splitting, trimming and rewriting of fixed-size character buffers.
//
// Every function works on caller-owned storage, allocates nothing and keeps
// no shared state, so any thread may call it.  Character classes are tested
// on unsigned chars.
#pragma once

#include <cstddef>
#include <ctime>

// Field tables: N slots of W bytes, each a terminated string of W-1 chars.
inline constexpr int kColonFieldCount = 256;
inline constexpr int kColonFieldWidth = 1024;
inline constexpr int kCoordFieldCount = 64;
inline constexpr int kCoordFieldWidth = 64;
inline constexpr int kTokenCount = 64;
inline constexpr int kTokenWidth = 64;
inline constexpr int kToken9Count = 129;
inline constexpr int kToken9Width = 9;

using ColonFields = char[kColonFieldCount][kColonFieldWidth];
using CoordFields = char[kCoordFieldCount][kCoordFieldWidth];
using TokenFields = char[kTokenCount][kTokenWidth];
using Token9Fields = char[kToken9Count][kToken9Width];

// Splits a protocol line at ':'.  Empty fields are kept; a ':' at the very
// end adds no field.  Returns the number of fields, 0 for a null argument,
// an empty line, or a field of 1,024 characters or more.
int SplitColonFields(ColonFields* fields, const char* line);

// Splits coordinate text at any of ".,- " (same rules, 64 x 64).
int SplitCoordinateFields(CoordFields* fields, const char* text);

// Splits at runs of the separator characters (leading ones skipped); tokens
// longer than 63 characters are cut.  At most 64 tokens.
int SplitTokens(TokenFields* fields, const char* separators, const char* line);

// Splits at '.' into at most 129 tokens cut to 8 characters; the whole
// table is zeroed first.
void SplitTokens9(const char* line, Token9Fields* fields);

// Removes leading and trailing white space in place.
void TrimInPlace(char* text);

// ':' -> ';', CR -> '%', LF -> '&' in place.  1 for null text, else 0.
int EscapeProtocolText(char* text);

// Every byte equal to `from` becomes `to`.
void ReplaceChar(char* text, char from, char to);

// ASCII letters to upper case in place; every other byte stays.
void MakeUpperCase(char* text);

// 1 when null, empty or only white space; else 0.
int IsBlankText(const char* text);

// Copies `text` into `out` (cut to `size` - 1 characters) unless `out`
// already holds it: then nothing is written, so a setting that other
// threads read without a lock is not rewritten with its own value.
void CopyTextIfChanged(char* out, size_t size, const char* text);

// Halves away from zero.
int RoundToInt(double value);

// A frequency in MHz as whole kHz: the product rounded (RoundToInt), never
// truncated, since 128.010 x 1000 is 128009.99... in double precision.
// Every frequency of the program goes through it, so the own frequency and
// the ones peers send always agree.
int MhzToKhz(double mhz);

// "Thu, 01 Jan 1970" + gap + "00:00:00" + tail, with the day and month
// names from an English table: the program's texts are English whatever
// the user's locale.  An empty text when the whole does not fit in `size`.
void FormatDayDate(const struct tm& t, const char* gap, const char* tail, char* out, size_t size);
