/*
 * Exercises the text helpers from common/text_helpers.h with GoogleTest: the colon, coordinate,
 * token and nine-wide splitters, trimming, protocol escaping, character replacement, blank checks,
 * rounding, frequency conversion, guarded copying and day-date formatting. Each splitter test
 * takes its table from MakeTable, which puts it on the heap and fills it with a garbage byte. Any
 * slot the splitter neither fills nor clears then shows up in the slot checks. Parameterized
 * suites carry a name field that both PrintTo and the instantiation's name generator use. A
 * threaded test runs the splitters at once on per-thread tables, so each result can depend only on
 * the caller's own buffers.
 */
#include "common/text_helpers.h"

#include <gtest/gtest.h>

#include "support/environment_support.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The field tables are large (256 KiB for the colon splitter): keep them off
// the stack.
template <typename Table>
class HeapTable {
public:
    // Allocates the box first, then fills every byte of the table with `fill`. For a
    // two-dimensional char array, sizeof(Table) covers all slots and all widths, not just the
    // first byte of each slot.
    explicit HeapTable(char fill) : box_(std::make_unique<Box>()) {
        std::memset(&box_->table, fill, sizeof(Table));
    }
    // The splitters take a pointer to the whole array, so `(*fields)[i]` is slot i as a C string.
    Table* get() { return &box_->table; }
    Table& operator*() { return box_->table; }

private:
    // Wrapping the array in a struct lets make_unique allocate a fixed-size array type, which the
    // array form of make_unique does not accept.
    struct Box {
        Table table;
    };
    // Ownership through unique_ptr makes HeapTable move-only. Returning it by value keeps the
    // table at the same heap address.
    std::unique_ptr<Box> box_;
};

// Filled with garbage so that a slot the splitter forgets to clear shows.
template <typename Table>
HeapTable<Table> MakeTable(char fill = 'Z') {
    // The default fill 'Z' is not a separator, a blank or a terminator, so a stale slot reads as a
    // non-empty string.
    return HeapTable<Table>(fill);
}

// "f0:f1:...": `count` fields joined by ':'.
std::string JoinNumbered(int count, char separator) {
    // For example, JoinNumbered(3, '.') gives "f0.f1.f2". The separator goes only before fields
    // after the first, so there is never a trailing separator.
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (i)
            line += separator;
        line += "f" + std::to_string(i);
    }
    return line;
}

// ---------------------------------------------------------------------------
// SplitColonFields

struct ColonCase {
    const char* name;
    std::string line;
    // The splitter's return value: the number of fields, or 0 when a field is too long or an
    // argument is null.
    int expectedCount;
    std::vector<std::string> expectedFields;  // checked from slot 0 on
};
// Printed by its name in test listings.
void PrintTo(const ColonCase& c, std::ostream* os) { *os << c.name; }

class TextHelpersColonSplit : public ::testing::TestWithParam<ColonCase> {};

TEST_P(TextHelpersColonSplit, GivesFieldsAndCount) {
    const ColonCase& c = GetParam();
    auto fields = MakeTable<ColonFields>();
    // The return value is checked before the slots because a failing split still writes some
    // slots, as the later limit tests show.
    EXPECT_EQ(c.expectedCount, SplitColonFields(fields.get(), c.line.c_str()));
    // Only the expected prefix is compared. The loop that follows checks the first byte of every
    // slot from there up to kColonFieldCount, and uses ASSERT so a forgotten clear reports once
    // instead of up to 256 times.
    for (size_t i = 0; i < c.expectedFields.size(); ++i)
        EXPECT_EQ(c.expectedFields[i], (*fields)[i]) << "slot " << i;
    // Every slot past the fields that were filled is empty, not stale.
    for (int i = static_cast<int>(c.expectedFields.size()); i < kColonFieldCount; ++i)
        ASSERT_EQ('\0', (*fields)[i][0]) << "slot " << i;
}

// Traced cases: "P2A::1" gives three fields with an empty middle, a trailing colon adds no field,
// and a leading colon gives an empty first field. The 1023/1024 pair shows each slot holds 1023
// characters plus a terminator. With 256 slots that is 256 x 1024 = 262144 bytes, the 256 KiB
// noted above.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextHelpersColonSplit,
    ::testing::Values(
        ColonCase{"EmptyMiddleField", "P2A::1", 3, {"P2A", "", "1"}},
        ColonCase{"TrailingColonAddsNoField", "X:", 1, {"X"}},
        ColonCase{"TrailingColonAfterTwo", "A:B:", 2, {"A", "B"}},
        ColonCase{"LeadingColonGivesEmptyFirst", ":A", 2, {"", "A"}},
        ColonCase{"OnlyColons", ":::", 3, {"", "", ""}},
        ColonCase{"EmptyLine", "", 0, {}},
        ColonCase{"NoSeparator", "HELLO", 1, {"HELLO"}},
        ColonCase{"HighBytesKept", "\xA0\xB7:x", 2, {"\xA0\xB7", "x"}},
        ColonCase{"Longest1023Kept", std::string(1023, 'a') + ":b", 2,
                  {std::string(1023, 'a'), "b"}},
        ColonCase{"First1024Fails", std::string(1024, 'a') + ":b", 0, {}}),
    [](const ::testing::TestParamInfo<ColonCase>& info) { return info.param.name; });

// Three hundred fields are cut to the slot count, and the return value is the count stored, not
// the count seen. Slot 255 holds "f255", the last stored field.
TEST(TextHelpersColonSplitLimits, ThreeHundredFieldsGive256) {
    auto fields = MakeTable<ColonFields>();
    const std::string line = JoinNumbered(300, ':');
    ASSERT_EQ(kColonFieldCount, SplitColonFields(fields.get(), line.c_str()));
    EXPECT_STREQ("f0", (*fields)[0]);
    EXPECT_STREQ("f255", (*fields)[255]);
}

TEST(TextHelpersColonSplitLimits, FieldsPastTheLastSlotAreNotExamined) {
    // A too-long field beyond the 256th is dropped with the rest, not a failure.
    auto fields = MakeTable<ColonFields>();
    // The line has 256 short fields, then a 5000-character field that has no slot left. It is
    // ignored rather than turned into a 0 return.
    const std::string line = JoinNumbered(256, ':') + ":" + std::string(5000, 'x');
    EXPECT_EQ(kColonFieldCount, SplitColonFields(fields.get(), line.c_str()));
}

TEST(TextHelpersColonSplitLimits, LongFieldLaterKeepsEarlierFieldsAndFails) {
    auto fields = MakeTable<ColonFields>();
    // The third field is one byte over the 1023 limit. The call returns 0, yet "A" and "B" stay
    // filled. The failing slot and every slot after it are cleared, so "D" is never stored.
    const std::string line = "A:B:" + std::string(1024, 'c') + ":D";
    EXPECT_EQ(0, SplitColonFields(fields.get(), line.c_str()));
    EXPECT_STREQ("A", (*fields)[0]);
    EXPECT_STREQ("B", (*fields)[1]);
    EXPECT_EQ('\0', (*fields)[2][0]);
    EXPECT_EQ('\0', (*fields)[3][0]);
}

TEST(TextHelpersColonSplitLimits, VeryLongLineIsWalkedSafely) {
    // A hostile line far longer than any buffer: many short fields, then a
    // field that is far too long.
    auto fields = MakeTable<ColonFields>();
    // A single 200000-character field overflows its slot and gives 0.
    const std::string line = std::string(200000, 'q');
    EXPECT_EQ(0, SplitColonFields(fields.get(), line.c_str()));
    // 100000 colons give 256 empty fields and stop there, so "end" is never reached.
    const std::string manyColons = std::string(100000, ':') + "end";
    EXPECT_EQ(kColonFieldCount, SplitColonFields(fields.get(), manyColons.c_str()));
}

TEST(TextHelpersColonSplitLimits, NullArgumentsGiveZero) {
    auto fields = MakeTable<ColonFields>();
    // A null table or a null line returns 0 before anything is written.
    EXPECT_EQ(0, SplitColonFields(nullptr, "A:B"));
    EXPECT_EQ(0, SplitColonFields(fields.get(), nullptr));
}

// ---------------------------------------------------------------------------
// SplitCoordinateFields (same walk, ".,- " as separators, 64 x 64)

struct CoordCase {
    const char* name;
    // The coordinate splitter's input, split on '.', ',', '-' and ' ', each of which starts a new
    // field.
    std::string text;
    int expectedCount;
    std::vector<std::string> expectedFields;
};
// Printed by its name in test listings.
void PrintTo(const CoordCase& c, std::ostream* os) { *os << c.name; }

class TextHelpersCoordinateSplitCases : public ::testing::TestWithParam<CoordCase> {};

// Unlike the colon suite, this one checks only the expected slots, not that later slots are empty.
TEST_P(TextHelpersCoordinateSplitCases, GivesFieldsAndCount) {
    const CoordCase& c = GetParam();
    auto fields = MakeTable<CoordFields>();
    EXPECT_EQ(c.expectedCount, SplitCoordinateFields(fields.get(), c.text.c_str()));
    for (size_t i = 0; i < c.expectedFields.size(); ++i)
        EXPECT_EQ(c.expectedFields[i], (*fields)[i]) << "slot " << i;
}

// "N48.12,30-5 7" uses each separator once and gives five fields. Two adjacent dots give an empty
// field, and a trailing separator adds none, the same as the colon walk. The 63/64 pair shows each
// slot holds 63 characters plus a terminator.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextHelpersCoordinateSplitCases,
    ::testing::Values(
        CoordCase{"AllFourSeparators", "N48.12,30-5 7", 5, {"N48", "12", "30", "5", "7"}},
        CoordCase{"AdjacentSeparatorsKeepEmpty", "N48..5", 3, {"N48", "", "5"}},
        CoordCase{"TrailingSeparatorAddsNoField", "N48.", 1, {"N48"}},
        CoordCase{"Longest63Kept", std::string(63, '1') + ".2", 2, {std::string(63, '1'), "2"}},
        CoordCase{"Field64Fails", std::string(64, '1') + ".2", 0, {}},
        CoordCase{"EmptyText", "", 0, {}}),
    [](const ::testing::TestParamInfo<CoordCase>& info) { return info.param.name; });

TEST(TextHelpersCoordinateSplit, SeventyFieldsGive64) {
    auto fields = MakeTable<CoordFields>();
    // Seventy dot-joined fields are cut to kCoordFieldCount. Slot 63 holds "f63", the last one
    // stored.
    const std::string text = JoinNumbered(70, '.');
    EXPECT_EQ(kCoordFieldCount, SplitCoordinateFields(fields.get(), text.c_str()));
    EXPECT_STREQ("f63", (*fields)[63]);
    // Null arguments return 0, as with the colon splitter.
    EXPECT_EQ(0, SplitCoordinateFields(nullptr, "1.2"));
    EXPECT_EQ(0, SplitCoordinateFields(fields.get(), nullptr));
}

// ---------------------------------------------------------------------------
// SplitTokens

struct TokenCase {
    const char* name;
    // A set of separator characters, any of which ends a token.
    std::string separators;
    std::string line;
    std::vector<std::string> expected;
};
// Printed by its name in test listings.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class TextHelpersTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TextHelpersTokens, GivesTokens) {
    const TokenCase& c = GetParam();
    // SplitTokens takes the table first, then the separator set, then the line.
    auto fields = MakeTable<TokenFields>();
    // The count must equal the number of expected tokens. Every slot after them must be cleared of
    // the 'Z' fill.
    ASSERT_EQ(static_cast<int>(c.expected.size()),
              SplitTokens(fields.get(), c.separators.c_str(), c.line.c_str()));
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(c.expected[i], (*fields)[i]) << "token " << i;
    for (int i = static_cast<int>(c.expected.size()); i < kTokenCount; ++i)
        ASSERT_EQ('\0', (*fields)[i][0]) << "slot " << i;
}

// Runs of separators collapse, and leading or trailing ones make no empty token, unlike the colon
// splitter. In the cut case, a 70-character token (63 'L' then "1234567") keeps its first 63
// characters and drops the rest, and "y" is still the next token. High bytes work as separators or
// as token text. An empty separator set returns the whole line as one token.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextHelpersTokens,
    ::testing::Values(
        TokenCase{"RunsOfBlanks", " ", "   VOR    ABC   ", {"VOR", "ABC"}},
        TokenCase{"SeveralSeparators", " \t", "\t A \t\tB\t", {"A", "B"}},
        TokenCase{"OnlySeparators", " ", "     ", {}},
        TokenCase{"EmptyLine", " ", "", {}},
        TokenCase{"SeventyCharTokenCut", " ",
                  "x " + std::string(63, 'L') + "1234567 y",
                  {"x", std::string(63, 'L'), "y"}},
        TokenCase{"NoBreakSpaceIsNotABlank", " ", "A\xA0" "B \xB7", {"A\xA0" "B", "\xB7"}},
        TokenCase{"HighByteSeparator", "\xB7", "A\xB7\xB7" "B", {"A", "B"}},
        TokenCase{"EmptySeparatorSetGivesWholeLine", "", "A B", {"A B"}}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

TEST(TextHelpersTokensLimits, StopsAfter64Tokens) {
    auto fields = MakeTable<TokenFields>();
    // One hundred tokens are cut to kTokenCount. Slot 63 holds "f63".
    const std::string line = JoinNumbered(100, ' ');
    ASSERT_EQ(kTokenCount, SplitTokens(fields.get(), " ", line.c_str()));
    EXPECT_STREQ("f0", (*fields)[0]);
    EXPECT_STREQ("f63", (*fields)[63]);
}

TEST(TextHelpersTokensLimits, NullArgumentsGiveZero) {
    auto fields = MakeTable<TokenFields>();
    // A null table, separator set or line each return 0.
    EXPECT_EQ(0, SplitTokens(nullptr, " ", "A"));
    EXPECT_EQ(0, SplitTokens(fields.get(), nullptr, "A"));
    EXPECT_EQ(0, SplitTokens(fields.get(), " ", nullptr));
}

TEST(TextHelpersTokensLimits, LeavesTheLineUntouched) {
    auto fields = MakeTable<TokenFields>();
    // A writable array is passed, so any write into the line, such as terminating tokens in place,
    // would show in the check below.
    char line[] = "  A  B  ";
    SplitTokens(fields.get(), " ", line);
    EXPECT_STREQ("  A  B  ", line);
}

// ---------------------------------------------------------------------------
// SplitTokens9

TEST(TextHelpersTokens9, CutsTokensToEightAndZeroesTheTable) {
    // SplitTokens9 takes the text first and the table second, the reverse of the other splitters.
    // Dot is the separator here.
    auto fields = MakeTable<Token9Fields>();
    // "CDEFGHIJKL" is ten characters and is cut to its first eight, "CDEFGHIJ".
    SplitTokens9("AB.CDEFGHIJKL", fields.get());
    EXPECT_STREQ("AB", (*fields)[0]);
    EXPECT_STREQ("CDEFGHIJ", (*fields)[1]);
    // The whole table is zeroed, not only the first byte of each slot.
    for (int i = 2; i < kToken9Count; ++i)
        for (int j = 0; j < kToken9Width; ++j)
            ASSERT_EQ('\0', (*fields)[i][j]) << "slot " << i << " byte " << j;
}

TEST(TextHelpersTokens9, RunsOfDotsAreOneAndAtMost129Tokens) {
    auto fields = MakeTable<Token9Fields>();
    // Leading, repeated and trailing dots make no empty tokens. "A" and "B" fill slots 0 and 1,
    // and slot 2 is empty.
    SplitTokens9("..A...B.", fields.get());
    EXPECT_STREQ("A", (*fields)[0]);
    EXPECT_STREQ("B", (*fields)[1]);
    EXPECT_STREQ("", (*fields)[2]);

    // Two hundred tokens are given. Slot 128 still holds "f128", so at least 129 slots are filled.
    const std::string many = JoinNumbered(200, '.');
    SplitTokens9(many.c_str(), fields.get());
    EXPECT_STREQ("f128", (*fields)[128]);
}

TEST(TextHelpersTokens9, NullArgumentsLeaveTableAlone) {
    // The 'Q' fill shows whether a null text leaves the table untouched.
    auto fields = MakeTable<Token9Fields>('Q');
    SplitTokens9(nullptr, fields.get());
    EXPECT_EQ('Q', (*fields)[0][0]);
    SplitTokens9("A.B", nullptr);  // must not crash
}

// ---------------------------------------------------------------------------
// TrimInPlace, EscapeProtocolText, ReplaceChar, IsBlankText

struct TrimCase {
    const char* name;
    std::string text;
    std::string expected;
};
// Printed by its name in test listings.
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class TextHelpersTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TextHelpersTrim, TrimsBothEnds) {
    const TrimCase& c = GetParam();
    // The text is copied into a writable, terminated buffer because TrimInPlace changes its
    // argument.
    std::vector<char> buffer(c.text.begin(), c.text.end());
    buffer.push_back('\0');
    TrimInPlace(buffer.data());
    EXPECT_EQ(c.expected, std::string(buffer.data()));
}

// The six whitespace characters trimmed are space, tab, CR, LF, VT and FF. High bytes count as
// text, both at the ends and between blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextHelpersTrim,
    ::testing::Values(
        TrimCase{"BothEnds", "  \t abc def \r\n", "abc def"},
        TrimCase{"AllSixWhiteSpaces", " \t\r\n\v\fx\f\v\n\r\t ", "x"},
        TrimCase{"NothingToTrim", "abc", "abc"},
        TrimCase{"OnlyWhiteSpace", " \t \r\n", ""},
        TrimCase{"Empty", "", ""},
        TrimCase{"HighBytesAreNotWhiteSpace", "\xA0" "abc\xB7", "\xA0" "abc\xB7"},
        TrimCase{"HighByteInsideBlanks", "  \xA0  ", "\xA0"}),
    [](const ::testing::TestParamInfo<TrimCase>& info) { return info.param.name; });

// A null pointer must return without writing.
TEST(TextHelpersTrimNull, NullIsLeftAlone) { TrimInPlace(nullptr); }

TEST(TextHelpersEscape, ColonCrLfBecomeSafeCharacters) {
    // Each ':' becomes ';', CR becomes '%' and LF becomes '&', one for one, so the text keeps its
    // length. The return value is 0 when the text was handled and 1 for null.
    char text[] = {'a', ':', 'b', '\r', '\n', 'c', '\0'};
    EXPECT_EQ(0, EscapeProtocolText(text));
    EXPECT_STREQ("a;b%&c", text);
    EXPECT_EQ(1, EscapeProtocolText(nullptr));

    // Text that already holds ';', '%' or '&' and no ':', CR or LF comes back unchanged.
    char untouched[] = "plain \xA0 text;%&";
    EXPECT_EQ(0, EscapeProtocolText(untouched));
    EXPECT_STREQ("plain \xA0 text;%&", untouched);
}

TEST(TextHelpersReplaceChar, ReplacesEveryMatchBothWays) {
    // Every ':' is replaced, not only the first, and swapping the two characters back restores the
    // text exactly.
    char text[] = "voice://1.2.3.4:3290/ch:x";
    ReplaceChar(text, ':', ';');
    EXPECT_STREQ("voice;//1.2.3.4;3290/ch;x", text);
    ReplaceChar(text, ';', ':');
    EXPECT_STREQ("voice://1.2.3.4:3290/ch:x", text);

    // The high byte is passed as a char, which may be negative where char is signed, and must
    // still match the bytes in the text.
    char high[] = "a\xB7" "b\xB7";
    ReplaceChar(high, '\xB7', '-');
    EXPECT_STREQ("a-b-", high);
    ReplaceChar(nullptr, 'a', 'b');  // must not crash
}

struct BlankCase {
    const char* name;
    // A raw pointer rather than std::string, so the null case can be passed.
    const char* text;
    int expected;
};
// Printed by its name in test listings.
void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.name; }

class TextHelpersBlank : public ::testing::TestWithParam<BlankCase> {};

TEST_P(TextHelpersBlank, ClassifiesText) {
    EXPECT_EQ(GetParam().expected, IsBlankText(GetParam().text));
}

// IsBlankText returns 1 for null, empty or whitespace-only text. Any other byte, including a high
// byte, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextHelpersBlank,
    ::testing::Values(BlankCase{"Null", nullptr, 1},
                      BlankCase{"Empty", "", 1},
                      BlankCase{"BlankTab", " \t", 1},
                      BlankCase{"AllSix", " \t\r\n\v\f", 1},
                      BlankCase{"BlankThenDigit", " 1", 0},
                      BlankCase{"TextThenBlank", "x ", 0},
                      BlankCase{"NoBreakSpace", "\xA0", 0},
                      BlankCase{"BlankThenHighByte", " \xB7", 0}),
    [](const ::testing::TestParamInfo<BlankCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// RoundToInt

struct RoundCase {
    const char* name;
    double value;
    int expected;
};
// Printed by its name in test listings.
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class TextHelpersRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(TextHelpersRound, HalvesAwayFromZero) {
    EXPECT_EQ(GetParam().expected, RoundToInt(GetParam().value));
}

// Halves round away from zero in both directions. 0.49999999999999994 is the largest double below
// 0.5, and it must give 0 even though adding 0.5 to it in double arithmetic yields exactly 1.0.
// Values outside int range and infinities clamp to INT_MAX or INT_MIN, and NaN gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextHelpersRound,
    ::testing::Values(
        RoundCase{"Zero", 0.0, 0},
        RoundCase{"NegativeZero", -0.0, 0},
        RoundCase{"PlusHalf", 2.5, 3},
        RoundCase{"MinusHalf", -2.5, -3},
        RoundCase{"PlusSmall", 0.4, 0},
        RoundCase{"MinusSmall", -0.4, 0},
        RoundCase{"PlusHalfOfOne", 0.5, 1},
        RoundCase{"MinusHalfOfOne", -0.5, -1},
        RoundCase{"JustBelowHalf", 0.49999999999999994, 0},
        RoundCase{"JustAboveMinusHalf", -0.49999999999999994, 0},
        RoundCase{"PlusTruncates", 7.49, 7},
        RoundCase{"MinusTruncates", -7.49, -7},
        RoundCase{"LargeHalf", 1000000.5, 1000001},
        RoundCase{"IntMax", 2147483647.0, INT_MAX},
        RoundCase{"IntMin", -2147483648.0, INT_MIN},
        RoundCase{"AboveRangeHeld", 1e12, INT_MAX},
        RoundCase{"BelowRangeHeld", -1e12, INT_MIN},
        RoundCase{"PlusInfinity", std::numeric_limits<double>::infinity(), INT_MAX},
        RoundCase{"MinusInfinity", -std::numeric_limits<double>::infinity(), INT_MIN},
        RoundCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 0}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.name; });

TEST(TextHelpersFrequency, MegahertzToWholeKilohertzNeverOneLow) {
    // Truncated, 128.010 x 1000 would be 128009.
    const struct {
        double mhz;
        int khz;
    } cases[] = {{128.010, 128010}, {128.003, 128003}, {122.8, 122800}, {121.5, 121500}, {0.0, 0}, {1e12, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(MhzToKhz(c.mhz), c.khz) << c.mhz;
}

// Each case starts from `before` and copies `text` into a 6-byte buffer.
TEST(TextHelpersCopyTextIfChanged, CopiesAndCutsLikeACopy) {
    const struct {
        const char* before;
        const char* text;
        const char* after;
    } cases[] = {{"QQTA", "LFPG", "LFPG"}, {"QQTA", "LFPGXYZ", "LFPGX"}, {"LFPGX", "LFPGX", "LFPGX"},
                 {"LFPGX", "LFPG", "LFPG"}, {"LF", "LFPG", "LFPG"},       {"LF", nullptr, ""}};
    for (const auto& c : cases) {
        char out[6];
        // snprintf sets the buffer's previous content, which is what decides whether the copy
        // counts as a change.
        std::snprintf(out, sizeof out, "%s", c.before);
        CopyTextIfChanged(out, sizeof out, c.text);
        EXPECT_STREQ(out, c.after) << c.before << " <- " << (c.text ? c.text : "(null)");
    }
}

// ---------------------------------------------------------------------------
// Many threads at once: every splitter keeps its state on the caller's side,
// so concurrent calls on different lines each get their own result.

TEST(TextHelpersThreads, ConcurrentSplitsGetTheirOwnResults) {
    // Eight threads of 2000 rounds each, so calls on different lines overlap many times.
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // Each thread owns its tables, and only thread t writes failures[t], so no lock is needed.
        threads.emplace_back([t, &failures] {
            auto colon = MakeTable<ColonFields>();
            auto tokens = MakeTable<TokenFields>();
            auto coord = MakeTable<CoordFields>();
            auto token9 = MakeTable<Token9Fields>();
            const std::string id = "T" + std::to_string(t);
            // Each thread's lines have a different number of fields.
            std::string colonLine = id;
            std::string tokenLine = "  " + id;
            std::string dotLine = id;
            // For t = 1 the colon line is "T1:0:::1::". That splits into T1, 0, "", "", 1, "", six
            // fields, matching the formula, with "1" at slot 1 + 3t = 4. The token line "  T1   w0
            // w1" and the dot line "T1.d0.d1" each give t + 2 fields.
            for (int i = 0; i <= t; ++i) {
                colonLine += ":" + std::to_string(i) + "::";
                tokenLine += "   w" + std::to_string(i);
                dotLine += ".d" + std::to_string(i);
            }
            const int colonExpected = 1 + 3 * (t + 1) - 1;  // last "::" is trailing
            for (int round = 0; round < kRounds; ++round) {
                int n = SplitColonFields(colon.get(), colonLine.c_str());
                if (n != colonExpected || id != (*colon)[0] ||
                    std::to_string(t) != (*colon)[1 + 3 * t])
                    ++failures[t];
                n = SplitTokens(tokens.get(), " ", tokenLine.c_str());
                if (n != t + 2 || id != (*tokens)[0] ||
                    "w" + std::to_string(t) != (*tokens)[t + 1])
                    ++failures[t];
                n = SplitCoordinateFields(coord.get(), dotLine.c_str());
                if (n != t + 2 || id != (*coord)[0])
                    ++failures[t];
                // The nine-wide table must have the last "d" token at slot t + 1 and an empty slot
                // right after it.
                SplitTokens9(dotLine.c_str(), token9.get());
                if (id != (*token9)[0] || "d" + std::to_string(t) != (*token9)[t + 1] ||
                    (*token9)[t + 2][0] != 0)
                    ++failures[t];
                char trim[32];
                // The id is padded with two blanks on each side, which TrimInPlace must remove.
                std::snprintf(trim, sizeof trim, "  %s  ", id.c_str());
                TrimInPlace(trim);
                if (id != trim)
                    ++failures[t];
            }
        });
    }
    // All threads are joined before any failure count is read.
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(0, failures[t]) << "thread " << t;
}

// ---------------------------------------------------------------- dates

TEST(FormatDayDate, EnglishNamesGapTailAndFit) {
    // Year counts from 1900 and month from 0, as in std::tm. Gap goes between the date and the
    // time, and tail is appended after the time.
    struct Case {
        int year, month, day, weekday, hour, minute, second;
        const char* gap;
        const char* tail;
        size_t size;
        const char* expected;
    };
    // The exact-fit and one-short cases use a 30-character result. Size 31 leaves room for the
    // terminator. Size 30 yields an empty string rather than a cut one.
    const Case cases[] = {
        {70, 0, 1, 4, 0, 0, 0, " ", " Zulu", 64, "Thu, 01 Jan 1970 00:00:00 Zulu"},
        {123, 10, 14, 2, 22, 13, 20, "  ", "", 64, "Tue, 14 Nov 2023  22:13:20"},
        {100, 1, 29, 2, 9, 5, 7, "  ", "", 64, "Tue, 29 Feb 2000  09:05:07"},
        {125, 11, 31, 3, 23, 59, 59, " ", "", 64, "Wed, 31 Dec 2025 23:59:59"},
        {99, 4, 2, 0, 1, 2, 3, " ", "", 64, "Sun, 02 May 1999 01:02:03"},
        {70, 0, 1, 4, 0, 0, 0, " ", " Zulu", 31, "Thu, 01 Jan 1970 00:00:00 Zulu"},  // exact fit
        {70, 0, 1, 4, 0, 0, 0, " ", " Zulu", 30, ""},                                // one short
    };
    // The user's locale has its own names: they must not show.
    testsupport::ScopedLocale german(LC_ALL, testsupport::kDecimalCommaLocales);
    // When no locale with other day names can be set, QUILL_SKIP_UNLESS_CI is reached instead of
    // running the checks.
    if (!german.ok())
        QUILL_SKIP_UNLESS_CI("no locale with other day names installed (setup.sh generates de_DE.UTF-8)");
    for (const Case& c : cases) {
        std::tm t{};
        t.tm_year = c.year;
        t.tm_mon = c.month;
        t.tm_mday = c.day;
        t.tm_wday = c.weekday;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        char out[64];
        // The 'x' fill makes a missing terminator or a partial write visible in the comparison.
        std::memset(out, 'x', sizeof out);
        FormatDayDate(t, c.gap, c.tail, out, c.size);
        EXPECT_STREQ(out, c.expected) << c.expected;
    }
}

}  // namespace
