#include "common/coordinates.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/text_helpers.h"

thread_local int g_nCoordErrorCode = kCoordErrorNone;
thread_local char g_chCoordErrorChar = kCoordNoErrorChar;

namespace {

bool IsHemisphereLetter(unsigned char c) {
    switch (c) {
    case 'N': case 'S': case 'E': case 'W':
    case 'n': case 's': case 'e': case 'w':
        return true;
    default:
        return false;
    }
}

bool IsNegativeHemisphere(unsigned char c) {
    return c == 'S' || c == 's' || c == 'W' || c == 'w';
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The classic white-space set, tested on the byte itself.
bool IsWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsSeparator(unsigned char c) { return c == '.' || c == ',' || c == '-'; }

// Length of text held in `size` bytes; `size` when it has no terminator there.
size_t BoundedLength(const char* text, size_t size) {
    const void* nul = std::memchr(text, 0, size);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
}

// The leading decimal digits of a field as a number (the fields that reach
// here are digits; anything after them is not part of the value).
double ReadDecimalDigits(const char* field) {
    double value = 0.0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(field); IsDigit(*p); ++p)
        value = value * 10.0 + (*p - '0');
    return value;
}

// Rewrites the coordinate that starts at line[start] (a hemisphere letter)
// and runs to the next white space or the end; `length` is the line's
// length and grows by one when a thousandths field is widened.
void NormalizeOneCoordinate(char* line, size_t size, size_t* length, size_t start) {
    size_t end = start;
    while (end < *length && !IsWhiteSpace(static_cast<unsigned char>(line[end])))
        ++end;
    const size_t wordLength = end - start;
    char* c = line + start;

    static constexpr size_t kSeparatorPositions[] = {4, 7, 10};
    for (size_t pos : kSeparatorPositions)
        if (pos < wordLength && (c[pos] == ',' || c[pos] == '-'))
            c[pos] = '.';

    // Two-digit thousandths: widen to three by inserting '0' at position 13,
    // moving the rest of the line (and its terminator) one place on.
    if (wordLength < 13 || c[4] != '.' || c[7] != '.' || c[10] != '.')
        return;
    if (!IsDigit(static_cast<unsigned char>(c[11])) || !IsDigit(static_cast<unsigned char>(c[12])))
        return;
    if (wordLength > 13 && IsDigit(static_cast<unsigned char>(c[13])))
        return;
    if (*length + 1 >= size)
        return;  // no room: the coordinate keeps its two digits
    const size_t at = start + 13;
    std::memmove(line + at + 1, line + at, *length - at + 1);
    line[at] = '0';
    *length += 1;
}

}  // namespace

void PadCoordinateDegrees(char* text, size_t size) {
    if (!text || size == 0)
        return;
    const size_t length = BoundedLength(text, size);
    if (length == size)
        return;
    if (length < 4 || !IsHemisphereLetter(static_cast<unsigned char>(text[0])) || text[3] != '.')
        return;
    size_t widened = length + 1;
    if (widened > static_cast<size_t>(kCoordTextMaxLength))
        widened = kCoordTextMaxLength;
    if (widened + 1 > size)
        return;
    // New positions 2 .. widened-1 come from old positions 1 .. widened-2.
    std::memmove(text + 2, text + 1, widened - 2);
    text[1] = '0';
    text[widened] = 0;
}

int CheckCoordinateText(char* text) {
    g_nCoordErrorCode = kCoordErrorNone;
    g_chCoordErrorChar = kCoordNoErrorChar;
    if (!text || !text[0])
        return 0;

    const size_t length = std::strlen(text);
    // The character at a position, 0 past the end of the text.
    auto at = [&](size_t pos) -> unsigned char {
        return pos < length ? static_cast<unsigned char>(text[pos]) : 0;
    };

    if (!IsHemisphereLetter(at(0))) {
        g_nCoordErrorCode = kCoordErrorHemisphere;
        return 0;
    }

    static constexpr struct {
        size_t pos;
        int code;
    } kSeparators[] = {{4, kCoordErrorSeparator1}, {7, kCoordErrorSeparator2}, {10, kCoordErrorSeparator3}};
    for (const auto& s : kSeparators) {
        const unsigned char c = at(s.pos);
        if (c == 0 || IsWhiteSpace(c) || IsSeparator(c))
            continue;
        g_nCoordErrorCode = s.code;
        g_chCoordErrorChar = static_cast<char>(c);
        return 0;
    }

    static constexpr size_t kDigitPositions[] = {1, 2, 3, 5, 6, 8, 9};
    for (size_t pos : kDigitPositions) {
        if (!IsDigit(at(pos))) {
            g_nCoordErrorCode = kCoordErrorDigit;
            return 0;
        }
    }

    if (length > 11 && !IsDigit(at(11))) {
        g_nCoordErrorCode = kCoordErrorThousandths1;
        return 0;
    }
    if (length > 12 && !IsDigit(at(12))) {
        g_nCoordErrorCode = kCoordErrorThousandths2;
        return 0;
    }
    const unsigned char last = at(13);
    if (last == 0 || IsDigit(last))
        return 1;
    if (last == ' ') {
        text[13] = '0';
        return 1;
    }
    g_nCoordErrorCode = kCoordErrorThousandths3;
    return 0;
}

namespace {

// Degrees, minutes, seconds and thousandths of a second as one angle.
double CombineFields(double degrees, double minutes, double seconds, double thousandths) {
    return degrees + minutes * 0.016666666666666666 + seconds * 0.0002777777777777778 +
           thousandths * 0.001 * 0.0002777777777777778;
}

// The number the digits make.  Up to 15 digits every step of reading them
// one by one in double precision is exact, so this is the same value.
double DigitsValue(const unsigned char* digits, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value * 10 + (digits[i] - '0');
    return static_cast<double>(value);
}

}  // namespace

// Text in the usual form needs no widening and no rewriting, passes the
// check and splits into exactly its four fields: its value is read straight
// off the text.
bool ReadUsualCoordinate(const char* text, size_t size, double* out) {
    if (!text || !out || size <= 12)
        return false;
    constexpr size_t kThousandths = 11;
    constexpr size_t kMaxExactDigits = 15;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    if (!IsHemisphereLetter(t[0]) || !IsDigit(t[1]) || !IsDigit(t[2]) || !IsDigit(t[3]) || !IsSeparator(t[4]) ||
        !IsDigit(t[5]) || !IsDigit(t[6]) || !IsSeparator(t[7]) || !IsDigit(t[8]) || !IsDigit(t[9]) ||
        !IsSeparator(t[10]) || !IsDigit(t[kThousandths]))
        return false;
    const size_t limit = std::min(size, kThousandths + kMaxExactDigits + 1);
    size_t length = kThousandths + 1;
    while (length < limit && IsDigit(t[length]))
        ++length;
    if (length >= limit || t[length] != 0)
        return false;
    g_nCoordErrorCode = kCoordErrorNone;
    g_chCoordErrorChar = kCoordNoErrorChar;
    const double value = CombineFields(DigitsValue(t + 1, 3), DigitsValue(t + 5, 2), DigitsValue(t + 8, 2),
                                       DigitsValue(t + kThousandths, length - kThousandths));
    *out = IsNegativeHemisphere(t[0]) ? -value : value;
    return true;
}

int ParseCoordinate(char* text, size_t size, double* out) {
    if (!text || size == 0 || !text[0] || !out)
        return kCoordNullArgument;
    if (ReadUsualCoordinate(text, size, out))
        return kCoordOk;
    PadCoordinateDegrees(text, size);
    if (!CheckCoordinateText(text))
        return kCoordInvalidText;

    const bool negative = IsNegativeHemisphere(static_cast<unsigned char>(text[0]));

    CoordFields fields;
    const int count = SplitCoordinateFields(&fields, text + 1);
    if (count == 0)
        return kCoordNoField;
    // Slots past the count are empty: the splitter clears every slot first.
    if (!fields[0][0])
        return kCoordNoDegrees;
    if (!fields[1][0])
        return kCoordNoMinutes;
    if (!fields[2][0])
        return kCoordNoSeconds;
    if (!fields[3][0])
        return kCoordNoThousandths;

    double value = CombineFields(ReadDecimalDigits(fields[0]), ReadDecimalDigits(fields[1]),
                                 ReadDecimalDigits(fields[2]), ReadDecimalDigits(fields[3]));
    if (negative)
        value = -value;
    *out = value;
    return kCoordOk;
}

void NormalizeCoordinateText(char* line, size_t size) {
    if (!line || size == 0)
        return;
    size_t length = BoundedLength(line, size);
    if (length == size)
        return;

    // The name, then the two coordinates: each is the word after a run of
    // white space.
    size_t pos = 0;
    for (int coordinate = 0; coordinate < 2; ++coordinate) {
        while (pos < length && !IsWhiteSpace(static_cast<unsigned char>(line[pos])))
            ++pos;
        while (pos < length && IsWhiteSpace(static_cast<unsigned char>(line[pos])))
            ++pos;
        if (pos >= length)
            return;
        if (IsHemisphereLetter(static_cast<unsigned char>(line[pos])))
            NormalizeOneCoordinate(line, size, &length, pos);
    }
}

namespace {

constexpr double kRadiansPerDegree = 0.017453292519444445;  // 3.1415926535 / 180
constexpr double kEarthRadiusM = 6378138.0;

}  // namespace

uint32_t GetDistance3D(const double* points) {
    if (!points)
        return 0;
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(points[i]))
            return kDistanceUnknown;

    constexpr double k = kRadiansPerDegree;
    constexpr double kFeetToMetres = 0.3048036967377976;

    const double lat1 = points[0] * k;
    const double lat2 = points[3] * k;
    double cosine = std::sin(lat1) * std::sin(lat2) +
                    std::cos(lat1) * std::cos(lat2) * std::cos((points[4] - points[1]) * k);
    // Rounding can carry the cosine just past +-1 (identical or antipodal
    // points), where arccos has no value.
    if (cosine > 1.0)
        cosine = 1.0;
    else if (cosine < -1.0)
        cosine = -1.0;
    const double arc = std::acos(cosine);

    const double alt1 = std::trunc(points[2] * kFeetToMetres);
    const double alt2 = std::trunc(points[5] * kFeetToMetres);
    const double height = std::fabs(alt1 - alt2);

    const double metres = std::fabs(arc * kEarthRadiusM) + height;
    if (!(metres < 4294967295.0))
        return kDistanceUnknown;
    return static_cast<uint32_t>(metres);
}

bool SurelyFartherThan(double lat1, double lat2, double metres) {
    // cos(arc) = sin a sin b + cos a cos b cos(dlon) <= cos(a - b) while
    // cos a and cos b are not negative.  The margin covers the rounding of
    // the distance's own computation many times over.
    if (!(std::fabs(lat1) <= 90.0 && std::fabs(lat2) <= 90.0))
        return false;
    return std::fabs(lat1 - lat2) * kRadiansPerDegree * kEarthRadiusM > metres * 1.001 + 1.0;
}
