// Field helpers shared by the section parsers of the sector file: numbers
// read the way the sector grammar reads them, coordinates tried on a copy,
// case-insensitive comparisons.  Nothing here keeps state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sector {

// A decimal number at the start of the text (blanks, an optional sign,
// digits with an optional point and exponent); 0.0 when the text holds
// none or the value is out of range.  Independent of the locale.
double ReadDecimal(const char* text);

// A decimal integer at the start of the text (blanks, an optional sign,
// digits); 0 when there is none; held within the int range.
int ReadInteger(const char* text);

// The leading decimal digits as a number, wrapped to 32 bits (so that its
// low 24 bits are those of the written value however long it is).
uint32_t ReadDigits(const char* text);

bool StartsWithDigit(const char* text);

// Whole texts equal, without regard to case (null counts as empty).
bool EqualsNoCase(const char* a, const char* b);
// `prefix` begins `text`, without regard to case.
bool StartsWithNoCase(const char* text, const char* prefix);

void UpperCase(char* text);
void TrimTrailingBlanks(char* text);
// Cuts the text at its first ';'.
void CutAtSemicolon(char* text);

// The field as a coordinate (latitude or longitude), converted on a copy so
// that the field itself is never rewritten.  True when it converts.
bool ConvertsToCoordinate(const char* field, double* value);

// Truncation toward zero, held within the int range (0 for a NaN).
int TruncToInt(double value);

}  // namespace sector
