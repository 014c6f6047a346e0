#include "common/text_helpers.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The classic white-space set: blank, tab, LF, VT, FF, CR.  Tested on the
// byte value itself so that bytes >= 0x80 are never white space, whatever
// the process locale says.
bool IsWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsSeparator(unsigned char c, const char* separators) {
    if (c == 0)
        return false;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(separators); *s; ++s)
        if (*s == c)
            return true;
    return false;
}

// Shared by the colon and coordinate splitters: empty fields are kept, a
// separator at the very end adds no field, a field of `width` characters or
// more fails the whole split (slots already filled stay filled), fields
// beyond `count` are dropped.
//
// The line is read where it lies instead of being copied into a working
// buffer first: nothing is written to it, and so a line of any length is
// walked safely.
int SplitKeepingEmpty(char* table, int count, int width, const char* separators,
                      const char* line) {
    for (int i = 0; i < count; ++i)
        table[static_cast<size_t>(i) * width] = 0;

    const size_t length = std::strlen(line);
    size_t p = 0;
    int n = 0;
    while (n < count && p < length) {
        size_t span = 0;
        while (p + span < length &&
               !IsSeparator(static_cast<unsigned char>(line[p + span]), separators))
            ++span;
        if (span >= static_cast<size_t>(width))
            return 0;
        if (span > 0) {
            char* slot = table + static_cast<size_t>(n) * width;
            std::memcpy(slot, line + p, span);
            slot[span] = 0;
            p += span + 1;
        } else {
            p += 1;
        }
        ++n;
    }
    return n;
}

}  // namespace

int SplitColonFields(ColonFields* fields, const char* line) {
    if (!fields || !line)
        return 0;
    return SplitKeepingEmpty(&(*fields)[0][0], kColonFieldCount, kColonFieldWidth, ":", line);
}

int SplitCoordinateFields(CoordFields* fields, const char* text) {
    if (!fields || !text)
        return 0;
    return SplitKeepingEmpty(&(*fields)[0][0], kCoordFieldCount, kCoordFieldWidth, ".,- ", text);
}

int SplitTokens(TokenFields* fields, const char* separators, const char* line) {
    if (!fields || !separators || !line)
        return 0;
    static_assert(kTokenCount % 8 == 0);
    for (int i = 0; i < kTokenCount; i += 8) {
        (*fields)[i][0] = 0;
        (*fields)[i + 1][0] = 0;
        (*fields)[i + 2][0] = 0;
        (*fields)[i + 3][0] = 0;
        (*fields)[i + 4][0] = 0;
        (*fields)[i + 5][0] = 0;
        (*fields)[i + 6][0] = 0;
        (*fields)[i + 7][0] = 0;
    }
    // Each byte's class: part of a token, a separator, or the end.
    enum : unsigned char { kToken, kSeparator, kEnd };
    unsigned char kind[256] = {kEnd};
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(separators); *s; ++s)
        kind[*s] = kSeparator;

    // Runs of separators count as one and leading ones are skipped; a token
    // is cut to the slot's width, the rest of it is passed over.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
    int n = 0;
    while (n < kTokenCount) {
        while (kind[*p] == kSeparator)
            ++p;
        if (kind[*p] == kEnd)
            break;
        const unsigned char* begin = p;
        while (kind[*p] == kToken)
            ++p;
        const size_t length = static_cast<size_t>(p - begin);
        const size_t copied = length < static_cast<size_t>(kTokenWidth - 1) ? length : kTokenWidth - 1;
        char* slot = (*fields)[n];
        std::memcpy(slot, begin, copied);
        slot[copied] = 0;
        ++n;
    }
    return n;
}

void SplitTokens9(const char* line, Token9Fields* fields) {
    if (!line || !fields)
        return;
    std::memset(*fields, 0, sizeof(Token9Fields));

    const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
    int n = 0;
    while (n < kToken9Count) {
        while (*p == '.')
            ++p;
        if (!*p)
            break;
        char* slot = (*fields)[n];
        size_t copied = 0;
        while (*p && *p != '.') {
            if (copied < static_cast<size_t>(kToken9Width - 1))
                slot[copied++] = static_cast<char>(*p);
            ++p;
        }
        slot[copied] = 0;
        ++n;
    }
}

void TrimInPlace(char* text) {
    if (!text || !text[0])
        return;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(text);
    size_t begin = 0;
    while (u[begin] && IsWhiteSpace(u[begin]))
        ++begin;
    size_t end = begin + std::strlen(text + begin);
    while (end > begin && IsWhiteSpace(u[end - 1]))
        --end;
    const size_t length = end - begin;
    if (begin > 0)
        std::memmove(text, text + begin, length);
    text[length] = 0;
}

int EscapeProtocolText(char* text) {
    if (!text)
        return 1;
    for (char* p = text; *p; ++p) {
        if (*p == ':')
            *p = ';';
        else if (*p == '\r')
            *p = '%';
        else if (*p == '\n')
            *p = '&';
    }
    return 0;
}

void ReplaceChar(char* text, char from, char to) {
    if (!text)
        return;
    for (char* p = text; *p; ++p)
        if (*p == from)
            *p = to;
}

void MakeUpperCase(char* text) {
    if (!text)
        return;
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
}

int IsBlankText(const char* text) {
    if (!text)
        return 1;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (!IsWhiteSpace(*p))
            return 0;
    return 1;
}

void CopyTextIfChanged(char* out, size_t size, const char* text) {
    if (!out || size == 0)
        return;
    if (!text)
        text = "";
    const size_t length = strnlen(text, size - 1);
    if (std::strncmp(out, text, length) == 0 && out[length] == 0)
        return;
    std::memcpy(out, text, length);
    out[length] = 0;
}

int RoundToInt(double value) {
    // NaN and values beyond the int range have no integer to give: NaN is
    // 0, the others are held at the ends of the range (converting them
    // would be undefined).
    if (std::isnan(value))
        return 0;
    if (value == 0.0)
        return 0;
    // Halves away from zero.  The fraction is taken apart exactly instead of
    // adding 0.5 first, which would round 0.49999999999999994 up to 1.
    double whole = std::trunc(value);
    const double fraction = value - whole;
    if (fraction >= 0.5)
        whole += 1.0;
    else if (fraction <= -0.5)
        whole -= 1.0;
    if (whole >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (whole <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(whole);
}

int MhzToKhz(double mhz) { return RoundToInt(mhz * 1000.0); }

void FormatDayDate(const struct tm& t, const char* gap, const char* tail, char* out, size_t size) {
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!out || size == 0)
        return;
    const int n = std::snprintf(out, size, "%s, %02d %s %d%s%02d:%02d:%02d%s", kDays[((t.tm_wday % 7) + 7) % 7],
                                t.tm_mday, kMonths[((t.tm_mon % 12) + 12) % 12], t.tm_year + 1900, gap ? gap : "",
                                t.tm_hour, t.tm_min, t.tm_sec, tail ? tail : "");
    if (n < 0 || static_cast<size_t>(n) >= size)
        out[0] = 0;
}
