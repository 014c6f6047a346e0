/*
 * Reads numbers, compares text and trims buffers for the section parsers, working byte by byte on
 * unsigned chars with no locale and no state. ReadDecimal and ReadInteger both skip blanks and
 * take the sign themselves before reading digits, so "+" and "-" behave alike. Out-of-range or
 * malformed input gives 0 or a clamped value rather than an error. ConvertsToCoordinate tries the
 * plain coordinate reader first and falls back to the general parser on a bounded copy.
 */
#include "radar/section_fields.h"

#include "common/coordinates.h"
#include "common/text_helpers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace sector {

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Only ASCII letters are mapped, so bytes above 127 pass through unchanged in every comparison and
// in UpperCase.
unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

double ReadDecimal(const char* text) {
    if (!text)
        return 0.0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Only a number written with digits: no "inf" or "nan".
    if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1])))
        return 0.0;
    // The sign was already consumed, so from_chars sees only the unsigned number; " +1.5e2" reads
    // as 150.0.
    const char* begin = reinterpret_cast<const char*>(p);
    const char* end = begin + std::strlen(begin);
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(begin, end, value, std::chars_format::general);
    // A value too large for a double, such as "1e999", fails here with an error code and gives
    // 0.0.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

int ReadInteger(const char* text) {
    if (!text)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // The magnitude stops at INT_MAX + 1, so a long digit run cannot overflow long long and
        // "-2147483648" negates to exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // A positive magnitude held at INT_MAX + 1 is brought back here, so "3000000000" gives
    // INT_MAX.
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

uint32_t ReadDigits(const char* text) {
    uint32_t value = 0;
    if (!text)
        return 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); IsDigit(*p); ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    return value;
}

bool StartsWithDigit(const char* text) { return text && IsDigit(static_cast<unsigned char>(text[0])); }

bool EqualsNoCase(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (; *p && *q; ++p, ++q)
        if (Lower(*p) != Lower(*q))
            return false;
    // Equal only if both texts ended together, so "abc" against "ABCD" is false.
    return *p == *q;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
    if (!text || !prefix)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(prefix);
    for (; *q; ++p, ++q)
        if (!*p || Lower(*p) != Lower(*q))
            return false;
    return true;
}

void UpperCase(char* text) {
    if (!text)
        return;
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p)
        *p = Upper(*p);
}

void TrimTrailingBlanks(char* text) {
    if (!text)
        return;
    size_t n = std::strlen(text);
    while (n > 0 && IsBlank(static_cast<unsigned char>(text[n - 1])))
        --n;
    text[n] = 0;
}

void CutAtSemicolon(char* text) {
    if (char* semicolon = text ? std::strchr(text, ';') : nullptr)
        *semicolon = 0;
}

bool ConvertsToCoordinate(const char* field, double* value) {
    if (!field || !*field || !value)
        return false;
    if (ReadUsualCoordinate(field, kTokenWidth, value))
        return true;
    char copy[kTokenWidth];
    // A field longer than the buffer is cut to kTokenWidth - 1 characters before parsing.
    const size_t length = strnlen(field, sizeof copy - 1);
    std::memcpy(copy, field, length);
    copy[length] = 0;
    double converted = 0.0;
    if (ParseCoordinate(copy, &converted) != kCoordOk)
        return false;
    *value = converted;
    return true;
}

int TruncToInt(double value) {
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // The range is checked before the cast, since converting an out-of-range double to int is
    // undefined; 3e9 gives INT_MAX and -2.7 gives -2.
    if (t >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (t <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(t);
}

}  // namespace sector
