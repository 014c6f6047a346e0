// Coordinate text of the sector files and the distance between positions.
//
// Coordinate text: position 0 a hemisphere letter (N S E W, either case),
// 1-3 degrees, 4 a separator, 5-6 minutes, 7 a separator, 8-9 seconds, 10 a
// separator, 11-13 thousandths of a second.  Separators are '.', ',' or '-'
// (N048.12.34.567).  Angles are decimal degrees, north and east positive.
//
// The functions that rewrite text in place take the size of the buffer that
// holds it and never write past it; the array overloads pass the size of a
// fixed field for you.
#pragma once

#include <cstddef>
#include <cstdint>

// Result of the last CheckCoordinateText on this thread, for the sector
// loader's error report.  Thread-local: the main and the second radar thread
// both load sector files, each reads the result of its own check.
//
// Codes: 0 none (also for null or empty text); 1 first character is no
// hemisphere letter; 10 / 20 / 30 bad first / second / third separator (the
// character is stored); 40 a degree, minute or second position is not a
// digit; 111 / 112 / 113 the first / second / third thousandths position is
// not a digit.  The character is '$' when none was stored.
extern thread_local int g_nCoordErrorCode;
extern thread_local char g_chCoordErrorChar;

inline constexpr int kCoordErrorNone = 0;
inline constexpr int kCoordErrorHemisphere = 1;
inline constexpr int kCoordErrorSeparator1 = 10;
inline constexpr int kCoordErrorSeparator2 = 20;
inline constexpr int kCoordErrorSeparator3 = 30;
inline constexpr int kCoordErrorDigit = 40;
inline constexpr int kCoordErrorThousandths1 = 111;
inline constexpr int kCoordErrorThousandths2 = 112;
inline constexpr int kCoordErrorThousandths3 = 113;
inline constexpr char kCoordNoErrorChar = '$';

// ParseCoordinate results.
inline constexpr int kCoordOk = 0;
inline constexpr int kCoordNullArgument = -1;    // null or empty text, null out
inline constexpr int kCoordNoField = -2;
inline constexpr int kCoordNoDegrees = -3;
inline constexpr int kCoordNoMinutes = -4;
inline constexpr int kCoordNoSeconds = -5;
inline constexpr int kCoordNoThousandths = -6;
inline constexpr int kCoordInvalidText = -100;  // the check failed: see g_nCoordErrorCode

// Widened coordinate text is cut to this many characters.
inline constexpr int kCoordTextMaxLength = 20;

// When position 0 is a hemisphere letter and position 3 is '.', widens the
// two-digit degrees: the letter, '0', then the old text from position 1, cut
// to 20 characters in all (N48.12.34.567 becomes N048.12.34.567).  Text that
// would not fit in `size` bytes once widened is left as it is.
void PadCoordinateDegrees(char* text, size_t size);
template <size_t N>
inline void PadCoordinateDegrees(char (&text)[N]) { PadCoordinateDegrees(text, N); }

// 1 valid, 0 invalid; sets g_nCoordErrorCode and g_chCoordErrorChar.  A
// blank at position 13 is rewritten to '0' (N048.12.34.56 followed by a
// blank reads as 560 thousandths).  Positions past the end of the text are
// never read.
int CheckCoordinateText(char* text);

// Converts coordinate text to signed degrees through `out`: kCoordOk, or a
// negative code above.  The text is widened in place first
// (PadCoordinateDegrees) and checked (CheckCoordinateText).
int ParseCoordinate(char* text, size_t size, double* out);
template <size_t N>
inline int ParseCoordinate(char (&text)[N], double* out) { return ParseCoordinate(text, N, out); }

// ParseCoordinate's short way, for text in the usual form only (a
// hemisphere letter, three-digit degrees, '.', ',' or '-' between the
// fields, and from the thousandths on nothing but up to 15 digits, as in
// N048.12.34.567), read where it lies: true with the same value and check
// result ParseCoordinate gives; false for any other text, which it leaves
// alone.  `size` bounds the text as for ParseCoordinate.
bool ReadUsualCoordinate(const char* text, size_t size, double* out);

// Normalises the two coordinates of a [FIXES] line (name, latitude,
// longitude) in place.  The coordinates are the second and third blank-
// separated words; one that begins with a hemisphere letter gets:
//  - ',' or '-' at its positions 4, 7 and 10 turned into '.';
//  - a two-digit thousandths field (positions 11 and 12 digits, position 13
//    not a digit) widened to three digits by inserting '0' at position 13.
//    The rest of the line moves one place to the right and is kept, so the
//    second coordinate is normalised too.  When the line has no room for the
//    extra character in `size` bytes, that coordinate keeps its two digits.
// A line without a blank, or ending early, is left as it is from that point.
void NormalizeCoordinateText(char* line, size_t size);
template <size_t N>
inline void NormalizeCoordinateText(char (&line)[N]) { NormalizeCoordinateText(line, N); }

// Distance in whole metres between two positions with altitudes (feet):
// the great-circle arc on a sphere of 6,378,138 m plus the difference of the
// altitudes, each converted to whole metres.  `points` is six doubles: lat1,
// lon1, alt1, lat2, lon2, alt2.  Null points give 0; identical points give 0.
// A query that holds a NaN or an infinity has no distance and gives
// kDistanceUnknown (so that it is never taken as "close"); a result beyond
// the 32-bit range is held at kDistanceUnknown as well.
inline constexpr uint32_t kDistanceUnknown = 0xFFFFFFFFu;
uint32_t GetDistance3D(const double* points);

// True when GetDistance3D of two positions at these latitudes (degrees) is
// sure to be at least `metres`, whatever their longitudes and altitudes:
// the arc between two points is never shorter than their difference of
// latitude.  A cheap test that spares the trigonometry for positions far
// apart; false when it cannot tell (latitudes beyond +-90 degrees, NaN).
bool SurelyFartherThan(double lat1, double lat2, double metres);
