/*
 * Reads one field of a split line as text, an integer or a double, and formats printf text into a
 * string. Numbers are parsed by hand or with std::from_chars, so the process locale plays no part,
 * and values out of range are held at the type's ends.
 */
#include "net/protocol_fields.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <climits>
#include <cmath>

namespace {

// These are the six characters that isspace accepts in the C locale, tested directly so that the
// process locale cannot change how fields are read.
bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

const char* SkipSpace(const char* p) {
    while (*p && IsSpace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

}  // namespace

// The index is also checked against kColonFieldCount, so a count larger than the table still never
// reads past it.
const char* FieldAt(const ColonFields& fields, int count, int i) {
    if (i < 0 || i >= count || i >= kColonFieldCount)
        return "";
    return fields[i];
}

bool HasField(const ColonFields& fields, int count, int i) { return FieldAt(fields, count, i)[0] != 0; }

long long ReadLongLong(const char* text) {
    if (!text)
        return 0;
    const char* p = SkipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulate as a negative number so that LLONG_MIN is reachable.
    long long value = 0;
    bool clipped = false;
    for (; IsDigit(static_cast<unsigned char>(*p)); ++p) {
        const int digit = *p - '0';
        if (clipped)
            continue;
        // Before each step this checks that value*10 - digit stays at or above LLONG_MIN. Once it
        // would not, the rest of the digits are still consumed but ignored.
        if (value < (LLONG_MIN + digit) / 10) {
            clipped = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (clipped)
        return negative ? LLONG_MIN : LLONG_MAX;
    if (negative)
        return value;
    // Example: "9223372036854775808" adds up to exactly LLONG_MIN, which has no positive
    // counterpart, so it is held at LLONG_MAX. With a leading '-' the same digits are returned as
    // LLONG_MIN.
    return value == LLONG_MIN ? LLONG_MAX : -value;
}

int ReadInt(const char* text) {
    const long long v = ReadLongLong(text);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

double ReadDouble(const char* text) {
    if (!text)
        return 0.0;
    const char* p = SkipSpace(text);
    // std::from_chars does not accept a leading '+', so the '+' is skipped here, and "+-5" gives
    // 0.
    if (*p == '+') {
        ++p;
        if (*p == '-')
            return 0.0;
    }
    const char* end = p;
    while (*end)
        ++end;
    double value = 0.0;
    // Parsing stops at the first character that does not fit, so "12.5abc" gives 12.5. No digits,
    // or an exponent that overflows, makes ec non-zero, and the result is 0.
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

std::string UnescapeLineBreaks(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out) {
        if (c == '%')
            c = '\r';
        else if (c == '&')
            c = '\n';
    }
    return out;
}

std::string StringPrintf(const char* format, ...) {
    if (!format)
        return {};
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes args, so a copy is kept for the second pass.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        // Example: a 600-character result does not fit the 512 bytes, so the string is sized to
        // 601 for the terminator, formatted again and cut to 600. A negative n gives an empty
        // string.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}
