/*
 * Checks the coordinate helpers against tables of text and numbers. ParseCoordinate reads a
 * hemisphere letter plus degree, minute, second and thousandths fields into signed degrees.
 * CheckCoordinateText validates the text and leaves its verdict in the per-thread pair
 * g_nCoordErrorCode and g_chCoordErrorChar. PadCoordinateDegrees and NormalizeCoordinateText
 * rewrite text in place, and GetDistance3D gives whole-metre distances. Each check rewrites the
 * error pair, so every test reads the pair straight after the call it describes. The last part
 * reads a real sector file from the test data directory and hands an unreadable file to
 * QUILL_SKIP_UNLESS_CI.
 */
#include "common/coordinates.h"

#include <gtest/gtest.h>

#include "support/environment_support.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/text_helpers.h"

namespace {

// Degrees, minutes, seconds and thousandths of a second as decimal degrees.
double Dms(double d, double m, double s, double thousandths) {
    // Thousandths are a fraction of a second, so they are divided by 1000 and then by 3600:
    // Dms(48, 12, 34, 567) = 48 + 0.2 + 0.0094444 + 0.0001575 = 48.2096019444, the literal the
    // tables use.
    return d + m / 60.0 + s / 3600.0 + thousandths / 1000.0 / 3600.0;
}

constexpr double kTolerance = 1e-9;

// ---------------------------------------------------------------------------
// ParseCoordinate: accepted text

struct ParseOkCase {
    const char* name;
    const char* text;
    double expected;
    // Most cases expect the buffer unchanged; the widening and blank cases expect the rewritten
    // text.
    const char* textAfter;  // the text after widening / the blank rewrite
};

// Names each parameterised case by its name field in test output instead of printing the struct's
// bytes.
void PrintTo(const ParseOkCase& c, std::ostream* os) { *os << c.name; }

class ParseCoordinateOk : public ::testing::TestWithParam<ParseOkCase> {};

TEST_P(ParseCoordinateOk, GivesSignedDegrees) {
    const ParseOkCase& c = GetParam();
    // A writable copy with spare room, because ParseCoordinate edits the text in place and
    // widening adds a character, which a string literal could not take.
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    // A value no case expects, so a parse that reports success without storing anything fails
    // EXPECT_NEAR.
    double value = -999.0;
    EXPECT_EQ(ParseCoordinate(text, &value), kCoordOk);
    EXPECT_NEAR(value, c.expected, kTolerance);
    EXPECT_STREQ(text, c.textAfter);
    // A successful parse leaves no error behind: code kCoordErrorNone and '$', the character every
    // test expects when no offending character is recorded.
    EXPECT_EQ(g_nCoordErrorCode, kCoordErrorNone);
    EXPECT_EQ(g_chCoordErrorChar, '$');
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseCoordinateOk,
    ::testing::Values(
        ParseOkCase{"north", "N048.12.34.567", 48.2096019444, "N048.12.34.567"},
        ParseOkCase{"north_lower_case", "n048.12.34.567", 48.2096019444, "n048.12.34.567"},
        ParseOkCase{"south", "S048.12.34.567", -48.2096019444, "S048.12.34.567"},
        ParseOkCase{"south_lower_case", "s048.12.34.567", -48.2096019444, "s048.12.34.567"},
        ParseOkCase{"east", "E016.22.11.500", Dms(16, 22, 11, 500), "E016.22.11.500"},
        ParseOkCase{"west", "W000.00.00.001", -Dms(0, 0, 0, 1), "W000.00.00.001"},
        ParseOkCase{"west_lower_case", "w122.30.00.000", -122.5, "w122.30.00.000"},
        ParseOkCase{"two_digit_degrees_widened", "N48.12.34.567", 48.2096019444, "N048.12.34.567"},
        ParseOkCase{"blank_at_13_reads_560", "N048.12.34.56 ", Dms(48, 12, 34, 560), "N048.12.34.560"},
        ParseOkCase{"two_thousandths_digits_read_as_written", "N048.12.34.56", Dms(48, 12, 34, 56),
                    "N048.12.34.56"},
        ParseOkCase{"one_thousandths_digit", "N048.12.34.5", Dms(48, 12, 34, 5), "N048.12.34.5"},
        ParseOkCase{"comma_and_dash_separators", "N048,12-34,567", 48.2096019444, "N048,12-34,567"},
        ParseOkCase{"blank_separators", "N048 12 34 567", 48.2096019444, "N048 12 34 567"},
        ParseOkCase{"seconds_not_range_checked", "E018.03.80.000", Dms(18, 3, 80, 0), "E018.03.80.000"},
        ParseOkCase{"zero", "N000.00.00.000", 0.0, "N000.00.00.000"}));

// ---------------------------------------------------------------------------
// ParseCoordinate: refused text, with the check's code and character

struct ParseFailCase {
    const char* name;
    // A std::string so a case can build its text, as the overlong case does by appending 70
    // digits.
    std::string text;
    // What ParseCoordinate returns, then the code and character the check leaves in the per-thread
    // error pair.
    int result;
    int code;
    char character;
};

void PrintTo(const ParseFailCase& c, std::ostream* os) { *os << c.name; }

class ParseCoordinateFails : public ::testing::TestWithParam<ParseFailCase> {};

TEST_P(ParseCoordinateFails, GivesCodeAndLeavesOutAlone) {
    const ParseFailCase& c = GetParam();
    // 128 bytes holds the overlong case's 84 characters and its NUL.
    char text[128];
    std::snprintf(text, sizeof text, "%s", c.text.c_str());
    // A refused text must leave the output untouched, which this sentinel shows.
    double value = 12.5;
    EXPECT_EQ(ParseCoordinate(text, &value), c.result);
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(g_nCoordErrorCode, c.code);
    EXPECT_EQ(g_chCoordErrorChar, c.character);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseCoordinateFails,
    ::testing::Values(
        ParseFailCase{"no_hemisphere_letter", "X048.12.34.567", kCoordInvalidText, 1, '$'},
        ParseFailCase{"digit_first", "0048.12.34.567", kCoordInvalidText, 1, '$'},
        ParseFailCase{"bad_first_separator", "N048:12.34.567", kCoordInvalidText, 10, ':'},
        ParseFailCase{"bad_second_separator", "N048.12/34.567", kCoordInvalidText, 20, '/'},
        ParseFailCase{"bad_third_separator", "N048.12.34;567", kCoordInvalidText, 30, ';'},
        ParseFailCase{"letter_in_degrees", "N04A.12.34.567", kCoordInvalidText, 40, '$'},
        ParseFailCase{"letter_in_minutes", "N048.1B.34.567", kCoordInvalidText, 40, '$'},
        ParseFailCase{"letter_in_seconds", "N048.12.3C.567", kCoordInvalidText, 40, '$'},
        ParseFailCase{"first_thousandths", "N048.12.34.X67", kCoordInvalidText, 111, '$'},
        ParseFailCase{"second_thousandths", "N048.12.34.5X7", kCoordInvalidText, 112, '$'},
        ParseFailCase{"third_thousandths", "N048.12.34.56X", kCoordInvalidText, 113, '$'},
        // Single-digit seconds put a digit where the third separator belongs.
        ParseFailCase{"short_seconds_field", "N044.04.3.518", kCoordInvalidText, 30, '5'},
        ParseFailCase{"text_ends_in_degrees", "N04", kCoordInvalidText, 40, '$'},
        ParseFailCase{"letter_alone", "N", kCoordInvalidText, 40, '$'},
        ParseFailCase{"no_thousandths_after_separator", "N048.12.34.", kCoordNoThousandths, 0, '$'},
        ParseFailCase{"no_thousandths", "N048.12.34", kCoordNoThousandths, 0, '$'},
        // A thousandths field of 64 characters or more fails the split.
        ParseFailCase{"overlong_field", "N048.12.34.567" + std::string(70, '1'), kCoordNoField, 0, '$'}));

// Text in the usual form is read straight off the text; the same fields
// written with blanks between them go through the check and the split.
// Both must give the very same bits, over every field value and every
// length of the thousandths up to the longest the short way takes (15
// digits) and one past it.
TEST(ParseCoordinate, TheUsualFormGivesTheSameBitsAsTheLongWay) {
    // Counting every comparison lets the last check prove each pair was reached: 4000 values times
    // 4 hemisphere letters is 16000.
    int compared = 0;
    for (int i = 0; i < 4000; ++i) {
        // Multiplying by a prime and taking remainders spreads the fields over 000 to 999 degrees
        // and 00 to 99 minutes and seconds. Values past 59 or 180 are included, and the parse must
        // accept them.
        const unsigned degrees = (i * 7919u) % 1000;
        const unsigned minutes = (i * 31u) % 100;
        const unsigned seconds = (i * 17u) % 100;
        // The unsigned 64-bit product wraps, giving a long run of varied digits; only its leading
        // digits are kept below.
        std::string thousandths = std::to_string(1000000007ull * static_cast<unsigned>(i + 1) * 2654435761ull);
        // 1 + i % 16 runs the thousandths length from 1 to 16 digits, the last being one past the
        // 15 the short way takes.
        thousandths = thousandths.substr(0, 1 + i % 16);
        // Both letter cases and both signs meet every field value.
        for (const char hemisphere : {'N', 's', 'E', 'w'}) {
            char usual[64];
            char blanks[64];
            // The usual form alternates '.' and ',' after the degrees and uses '-' before the
            // thousandths, mixing the accepted separators. The blank form carries the same fields.
            std::snprintf(usual, sizeof usual, "%c%03u%c%02u.%02u-%s", hemisphere, degrees, i % 2 ? ',' : '.',
                          minutes, seconds, thousandths.c_str());
            std::snprintf(blanks, sizeof blanks, "%c%03u %02u %02u %s", hemisphere, degrees, minutes, seconds,
                          thousandths.c_str());
            double a = 0.0;
            double b = 1.0;
            ASSERT_EQ(ParseCoordinate(usual, &a), kCoordOk) << usual;
            ASSERT_EQ(ParseCoordinate(blanks, &b), kCoordOk) << blanks;
            // memcmp compares bits, so a last-bit rounding difference fails, and so does 0.0
            // against -0.0, which a double comparison would let pass.
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << usual << " " << a << " " << b;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 16000);
}

TEST(ParseCoordinate, NullAndEmptyArguments) {
    char text[32] = "N048.12.34.567";
    char empty[8] = "";
    double value = 0.0;
    // A null output pointer, an empty text, a null text given to the sized overload and a zero
    // size are all refused with kCoordNullArgument.
    EXPECT_EQ(ParseCoordinate(text, nullptr), kCoordNullArgument);
    EXPECT_EQ(ParseCoordinate(empty, &value), kCoordNullArgument);
    EXPECT_EQ(ParseCoordinate(nullptr, 32, &value), kCoordNullArgument);
    EXPECT_EQ(ParseCoordinate(text, 0, &value), kCoordNullArgument);
}

// ---------------------------------------------------------------------------
// CheckCoordinateText

TEST(CheckCoordinateText, NullAndEmptyAreInvalidWithoutCode) {
    // Leaves code 1 behind first, so the 0 read after the empty text shows the empty call reset
    // the code rather than keeping it.
    char bad[8] = "X";
    ASSERT_EQ(CheckCoordinateText(bad), 0);
    ASSERT_EQ(g_nCoordErrorCode, 1);

    char empty[4] = "";
    EXPECT_EQ(CheckCoordinateText(empty), 0);
    EXPECT_EQ(g_nCoordErrorCode, 0);
    EXPECT_EQ(g_chCoordErrorChar, '$');

    // The same setup again, so the 0 after the null call is also a reset.
    ASSERT_EQ(CheckCoordinateText(bad), 0);
    EXPECT_EQ(CheckCoordinateText(nullptr), 0);
    EXPECT_EQ(g_nCoordErrorCode, 0);
}

TEST(CheckCoordinateText, DoesNotWiden) {
    // Widening is ParseCoordinate's step: the check sees the degrees' '.'
    // one place early and a digit where the first separator belongs.
    char text[32] = "N48.12.34.567";
    EXPECT_EQ(CheckCoordinateText(text), 0);
    // Index 4 holds '1', the first minutes digit, and is reported as code 10. The '.' at index 3
    // inside the degrees goes unreported, since separators are checked first.
    EXPECT_EQ(g_nCoordErrorCode, 10);
    EXPECT_EQ(g_chCoordErrorChar, '1');
    // A failed check leaves the text as it was.
    EXPECT_STREQ(text, "N48.12.34.567");
}

TEST(CheckCoordinateText, BlankAtThirteenBecomesZeroAndTheRestStays) {
    char text[64] = "N048.12.34.56 E016.22.11.500";
    // Only the first coordinate is examined. It passes with other text still after it, and only
    // the blank at index 13 is rewritten.
    EXPECT_EQ(CheckCoordinateText(text), 1);
    EXPECT_STREQ(text, "N048.12.34.560E016.22.11.500");
}

TEST(CheckCoordinateText, ResultIsPerThread) {
    char bad[32] = "N048:12.34.567";
    ASSERT_EQ(CheckCoordinateText(bad), 0);
    ASSERT_EQ(g_nCoordErrorCode, 10);

    int otherCode = -1;
    char otherChar = 0;
    // The other thread's failure, code 30 with '/', must not overwrite the main thread's code 10
    // with ':', which shows the pair is kept per thread.
    std::thread other([&] {
        char text[32] = "N048.12.34/567";
        CheckCoordinateText(text);
        otherCode = g_nCoordErrorCode;
        otherChar = g_chCoordErrorChar;
    });
    // Joining first makes the lambda's writes to otherCode and otherChar visible before they are
    // read.
    other.join();

    EXPECT_EQ(otherCode, 30);
    EXPECT_EQ(otherChar, '/');
    EXPECT_EQ(g_nCoordErrorCode, 10);
    EXPECT_EQ(g_chCoordErrorChar, ':');
}

// ---------------------------------------------------------------------------
// PadCoordinateDegrees

struct PadCase {
    const char* name;
    std::string text;
    size_t size;  // the buffer size passed in
    std::string expected;
};

void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

class PadCoordinateDegreesTable : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadCoordinateDegreesTable, WidensInPlace) {
    const PadCase& c = GetParam();
    // Sentinels after the passed size show a write past it.
    char buffer[96];
    std::memset(buffer, '#', sizeof buffer);
    // The copy includes the NUL, so the text ends before the '#' fill.
    std::memcpy(buffer, c.text.c_str(), c.text.size() + 1);
    PadCoordinateDegrees(buffer, c.size);
    EXPECT_EQ(std::string(buffer), c.expected);
    // Bytes inside the passed size or the original text may be rewritten, so the sentinel check
    // starts at whichever of them ends later.
    for (size_t i = std::max(c.size, c.text.size() + 1); i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], '#') << "byte " << i;
}

// Widening needs room: 13 characters become 14, which with the NUL takes exactly 15 bytes. With 14
// bytes the text is left whole, not cut. A long text is cut to 20 characters after widening. A ','
// at index 3, three-digit degrees or a missing letter leave the text alone.
INSTANTIATE_TEST_SUITE_P(
    Table, PadCoordinateDegreesTable,
    ::testing::Values(
        PadCase{"two_digit_degrees", "N48.12.34.567", 64, "N048.12.34.567"},
        PadCase{"lower_case_letter", "w16.22.11.500", 64, "w016.22.11.500"},
        PadCase{"exact_room", "N48.12.34.567", 15, "N048.12.34.567"},
        PadCase{"no_room_left_alone", "N48.12.34.567", 14, "N48.12.34.567"},
        PadCase{"cut_to_twenty", "N48.12.34.567890123456789", 64, "N048.12.34.567890123"},
        PadCase{"three_digit_degrees_unchanged", "N048.12.34.567", 64, "N048.12.34.567"},
        PadCase{"no_letter_unchanged", "X48.12.34.567", 64, "X48.12.34.567"},
        PadCase{"comma_at_three_unchanged", "N48,12,34,567", 64, "N48,12,34,567"},
        PadCase{"short_text_unchanged", "N4.", 64, "N4."}));

TEST(PadCoordinateDegrees, NullAndZeroSizeAreIgnored) {
    // A null buffer must return without touching memory; reaching the next line is the check.
    PadCoordinateDegrees(nullptr, 64);
    char text[16] = "N48.12.34.567";
    PadCoordinateDegrees(text, 0);
    EXPECT_STREQ(text, "N48.12.34.567");
}

// ---------------------------------------------------------------------------
// NormalizeCoordinateText

struct NormalizeCase {
    const char* name;
    std::string line;
    size_t size;  // 0: the 128-byte buffer
    std::string expected;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class NormalizeCoordinateTextTable : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeCoordinateTextTable, RewritesBothCoordinates) {
    const NormalizeCase& c = GetParam();
    char buffer[160];
    std::memset(buffer, '#', sizeof buffer);
    std::memcpy(buffer, c.line.c_str(), c.line.size() + 1);
    const size_t size = c.size ? c.size : 128;
    NormalizeCoordinateText(buffer, size);
    EXPECT_EQ(std::string(buffer), c.expected);
    // Same sentinel rule as the pad table: bytes past both the passed size and the original line
    // must stay '#'.
    for (size_t i = std::max(size, c.line.size() + 1); i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], '#') << "byte " << i;
}

// Each coordinate's '-' and ',' separators become '.'. A two-digit thousandths field gains a '0'
// before whatever follows it: a blank, the end or other text. Fields with one-digit seconds or
// two-digit degrees stay as written. A first word without a hemisphere letter is skipped, while
// the second is still rewritten. With 33 bytes the 31-character line has room for one added '0'
// only, so the first coordinate widens and the second does not.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeCoordinateTextTable,
    ::testing::Values(
        NormalizeCase{"already_normal", "ADNAN N044.00.33.590 E018.07.25.443 ; LQ", 0,
                      "ADNAN N044.00.33.590 E018.07.25.443 ; LQ"},
        NormalizeCase{"dash_and_comma_separators", "FIX N048-12-34-567 E016,22,11,500 ; X", 0,
                      "FIX N048.12.34.567 E016.22.11.500 ; X"},
        NormalizeCase{"two_digit_thousandths_keep_second_coordinate", "FIX N048.12.34.56 E016.22.11.50", 0,
                      "FIX N048.12.34.560 E016.22.11.500"},
        NormalizeCase{"two_digit_thousandths_keep_comment", "FIX N048.12.34.56 E016.22.11.500 ; comment", 0,
                      "FIX N048.12.34.560 E016.22.11.500 ; comment"},
        NormalizeCase{"separators_and_widening", "FIX N048-12-34-56 E016-22-11-50", 0,
                      "FIX N048.12.34.560 E016.22.11.500"},
        NormalizeCase{"runs_of_blanks", "FIX  N048.12.34.56   E016.22.11.50", 0,
                      "FIX  N048.12.34.560   E016.22.11.500"},
        NormalizeCase{"thousandths_followed_by_other_text", "FIX N048.12.34.56;x E016.22.11.500", 0,
                      "FIX N048.12.34.560;x E016.22.11.500"},
        // The widened line must fit: with exactly the line's own bytes there
        // is no room for the extra '0', and the line is kept whole.
        NormalizeCase{"no_room_to_widen", "FIX N048.12.34.56 E016.22.11.500", 33,
                      "FIX N048.12.34.56 E016.22.11.500"},
        NormalizeCase{"room_for_first_only", "FIX N048.12.34.56 E016.22.11.50", 33,
                      "FIX N048.12.34.560 E016.22.11.50"},
        NormalizeCase{"short_seconds_untouched", "SAR N043.56.1.597 E018.27.2.654", 0,
                      "SAR N043.56.1.597 E018.27.2.654"},
        NormalizeCase{"two_digit_degrees_untouched", "FIX N44.12.34.567 E016.22.11.500", 0,
                      "FIX N44.12.34.567 E016.22.11.500"},
        NormalizeCase{"name_only", "FIX", 0, "FIX"},
        NormalizeCase{"name_and_blank", "FIX ", 0, "FIX "},
        NormalizeCase{"ends_inside_coordinate", "FIX N048-12", 0, "FIX N048.12"},
        NormalizeCase{"no_letter", "FIX 048-12-34-567 E016-22-11-500", 0, "FIX 048-12-34-567 E016.22.11.500"},
        NormalizeCase{"empty", "", 0, ""}));

// The end use: after normalizing and splitting, tokens 1 and 2 read as 560 and 600 thousandths
// rather than 56 and 60.
TEST(NormalizeCoordinateText, WidenedFixLineParsesBothCoordinates) {
    char line[128] = "TIMID N044.04.37.56 E018.14.43.60 ; LQ";
    NormalizeCoordinateText(line);

    TokenFields tokens;
    // At least three tokens: the name, the latitude and the longitude.
    ASSERT_GE(SplitTokens(&tokens, " ", line), 3);
    double lat = 0.0;
    double lon = 0.0;
    ASSERT_EQ(ParseCoordinate(tokens[1], &lat), kCoordOk);
    ASSERT_EQ(ParseCoordinate(tokens[2], &lon), kCoordOk);
    EXPECT_NEAR(lat, Dms(44, 4, 37, 560), kTolerance);
    EXPECT_NEAR(lon, Dms(18, 14, 43, 600), kTolerance);
}

// ---------------------------------------------------------------------------
// GetDistance3D

struct DistanceCase {
    const char* name;
    // Latitude, longitude and altitude of the first point, then of the second. The height_only
    // case shows altitudes in feet: 1000 ft gives 304 m.
    double points[6];
    uint32_t expected;
};

void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }

class GetDistance3DTable : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(GetDistance3DTable, GivesWholeMetres) {
    const DistanceCase& c = GetParam();
    EXPECT_EQ(GetDistance3D(c.points), c.expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One degree along the meridian gives 111319 m. 111623 is that plus the 304 m of 1000 ft, so the
// table expects the height difference added onto the ground distance, in either order of the
// points. Antipodal points give 20037511 m. A NaN, an infinity or an altitude past 32 bits gives
// kDistanceUnknown.
INSTANTIATE_TEST_SUITE_P(
    Table, GetDistance3DTable,
    ::testing::Values(
        DistanceCase{"one_degree_on_meridian", {0, 0, 0, 1, 0, 0}, 111319},
        DistanceCase{"one_degree_zero_and_1000_ft", {0, 0, 0, 1, 0, 1000}, 111623},
        DistanceCase{"one_degree_1000_ft_and_zero", {1, 0, 1000, 0, 0, 0}, 111623},
        DistanceCase{"one_degree_southern", {-45, 20, 0, -46, 20, 0}, 111319},
        DistanceCase{"height_only", {48, 16, 0, 48, 16, 1000}, 304},
        // Each altitude is cut to whole metres before the difference:
        // 6.9 ft = 2.10 m -> 2, 2.95 ft = 0.899 m -> 0.
        DistanceCase{"altitudes_truncated_separately", {48, 16, 6.9, 48, 16, 2.95}, 2},
        DistanceCase{"negative_altitude_truncated_toward_zero", {48, 16, 3.5, 48, 16, -3.5}, 2},
        DistanceCase{"identical_points", {48.2096019444, 16.37, 5000, 48.2096019444, 16.37, 5000}, 0},
        // Points whose cosine term rounds to just above 1 / below -1.
        DistanceCase{"identical_points_rounding_past_one", {-11.056, -1.499, 0, -11.056, -1.499, 0}, 0},
        DistanceCase{"antipodal_points", {-11.056, -1.499, 0, 11.056, 178.501, 0}, 20037511},
        DistanceCase{"antipodal_on_equator", {0, 0, 0, 0, 180, 0}, 20037511},
        DistanceCase{"nan_latitude", {kNaN, 0, 0, 1, 0, 0}, kDistanceUnknown},
        DistanceCase{"nan_altitude", {0, 0, 0, 1, 0, kNaN}, kDistanceUnknown},
        DistanceCase{"infinite_longitude", {0, kInf, 0, 1, 0, 0}, kDistanceUnknown},
        DistanceCase{"altitude_beyond_32_bits", {0, 0, 0, 0, 0, 1e300}, kDistanceUnknown}));

// A null array gives 0, not kDistanceUnknown.
TEST(GetDistance3D, NullPointsGiveZero) { EXPECT_EQ(GetDistance3D(nullptr), 0u); }

// ---------------------------------------------------------------------------
// Real sector file

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    // A missing file leaves the stream failed, so the loop never runs and an empty vector comes
    // back. The tests take that as the file being unavailable.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the '\r' of CRLF line ends; dropping it lets prefixes and token text
        // compare as written.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct SectorCase {
    const char* name;
    const char* linePrefix;  // the first line of the file that starts with it
    int token;               // blank-separated, from 0
    int result;
    int code;
    char character;
    double expected;  // when the result is 0
};

void PrintTo(const SectorCase& c, std::ostream* os) { *os << c.name; }

class SectorFileCoordinates : public ::testing::TestWithParam<SectorCase> {
protected:
    static const std::vector<std::string>& Lines() {
        // The function-local static reads the file once and shares its lines across every case of
        // the suite.
        static const std::vector<std::string> lines = ReadLines(QUILL_TESTDATA_DIR "/sct/lqsb.sct");
        return lines;
    }
};

TEST_P(SectorFileCoordinates, ParseWithExpectedCodes) {
    const SectorCase& c = GetParam();
    if (Lines().empty())
        QUILL_SKIP_UNLESS_CI("lqsb.sct not available");
    const std::string* found = nullptr;
    for (const std::string& line : Lines())
        if (line.rfind(c.linePrefix, 0) == 0) {
            found = &line;
            break;
        }
    ASSERT_NE(found, nullptr) << c.linePrefix;

    TokenFields tokens;
    // More tokens than the index, so tokens[c.token] exists.
    ASSERT_GT(SplitTokens(&tokens, " \t", found->c_str()), c.token);
    double value = 0.0;
    EXPECT_EQ(ParseCoordinate(tokens[c.token], &value), c.result) << tokens[c.token];
    EXPECT_EQ(g_nCoordErrorCode, c.code);
    EXPECT_EQ(g_chCoordErrorChar, c.character);
    // Refused cases list 0 as the expected value, which is never compared.
    if (c.result == kCoordOk) {
        EXPECT_NEAR(value, c.expected, kTolerance);
    }
}

// The expectations follow the file's own text. The VOR KIS holds 80 seconds, which is accepted.
// Several navaids and a SID write one-digit seconds, which are refused with code 30, the recorded
// digit standing where the third separator belongs.
INSTANTIATE_TEST_SUITE_P(
    Lqsb, SectorFileCoordinates,
    ::testing::Values(
        SectorCase{"info_latitude", "N043.49.28.499", 0, kCoordOk, 0, '$', Dms(43, 49, 28, 499)},
        SectorCase{"airport_longitude", "LQSA 118.250", 3, kCoordOk, 0, '$', Dms(18, 19, 53, 281)},
        SectorCase{"vor_seconds_80", "KIS 116.00", 3, kCoordOk, 0, '$', Dms(18, 3, 80, 0)},
        SectorCase{"vor_latitude", "TZU 108.80", 2, kCoordOk, 0, '$', Dms(44, 27, 26, 158)},
        SectorCase{"vor_short_seconds", "TZU 108.80", 3, kCoordInvalidText, 30, '5', 0},
        SectorCase{"ndb_short_seconds_latitude", "SAR  375.000", 2, kCoordInvalidText, 30, '5', 0},
        SectorCase{"ndb_short_seconds_longitude", "SAR  375.000", 3, kCoordInvalidText, 30, '6', 0},
        SectorCase{"ndb_short_seconds_zero", "MA   355.000", 2, kCoordInvalidText, 30, '0', 0},
        SectorCase{"fix_latitude", "ADNAN", 1, kCoordOk, 0, '$', Dms(44, 0, 33, 590)},
        SectorCase{"fix_longitude", "ADNAN", 2, kCoordOk, 0, '$', Dms(18, 7, 25, 443)},
        SectorCase{"sid_short_seconds", "LQSA/BOSN4W/RW30", 3, kCoordInvalidText, 30, '5', 0}));

// Every coordinate-looking word of the file: no crash, either a value in
// range or a refusal with its code.
TEST(SectorFileCoordinatesSweep, EveryCoordinateWordParsesOrIsRefused) {
    const std::vector<std::string> lines = ReadLines(QUILL_TESTDATA_DIR "/sct/lqsb.sct");
    if (lines.empty())
        QUILL_SKIP_UNLESS_CI("lqsb.sct not available");
    int parsed = 0;
    for (const std::string& line : lines) {
        TokenFields tokens;
        const int n = SplitTokens(&tokens, " \t", line.c_str());
        for (int i = 0; i < n; ++i) {
            const unsigned char first = static_cast<unsigned char>(tokens[i][0]);
            const unsigned char second = static_cast<unsigned char>(tokens[i][1]);
            // A word counts as a coordinate when it starts with N, S, E or W and a digit follows.
            // first == 0 is tested before strchr because strchr also finds the terminating NUL,
            // which would let an empty word pass as a letter.
            if (first == 0 || !std::strchr("NSEW", first) || second < '0' || second > '9')
                continue;
            double value = 0.0;
            const int result = ParseCoordinate(tokens[i], &value);
            if (result == kCoordOk) {
                ++parsed;
                // Any accepted value must lie within 180 degrees either way.
                EXPECT_LE(std::fabs(value), 180.0) << tokens[i];
            } else {
                EXPECT_EQ(result, kCoordInvalidText) << tokens[i];
                // A refusal must come from the check with a code set, never from the null,
                // missing-thousandths or field results.
                EXPECT_NE(g_nCoordErrorCode, 0) << tokens[i];
            }
        }
    }
    // At least one word must parse, so the sweep cannot pass by refusing everything.
    EXPECT_GT(parsed, 0);
}

TEST(SectorFileCoordinatesSweep, FixLinesComeOutOfNormalizingUnchanged) {
    const std::vector<std::string> lines = ReadLines(QUILL_TESTDATA_DIR "/sct/lqsb.sct");
    if (lines.empty())
        QUILL_SKIP_UNLESS_CI("lqsb.sct not available");
    // inFixes follows the section headers: each line starting with '[' sets it, true only for
    // "[Fixes]".
    bool inFixes = false;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '[') {
            inFixes = line == "[Fixes]";
            continue;
        }
        // Lines of 256 characters or more would not fit the buffer with their NUL, so they are
        // skipped.
        if (!inFixes || line.empty() || line.size() >= 256)
            continue;
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s", line.c_str());
        NormalizeCoordinateText(buffer);
        // The file's fix lines are already in normal form, so normalizing must leave each one byte
        // for byte.
        EXPECT_EQ(std::string(buffer), line);
    }
}

}  // namespace
