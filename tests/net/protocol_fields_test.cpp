/*
 * Checks the protocol field helpers. Integer and floating reads stop at the first non-numeric
 * character and give a clamped value or zero. Colon-split field access is bounded by a count.
 * String formatting and line-break unescaping are checked last. Each case table runs under
 * SCOPED_TRACE, so a failure names the input text.
 */
#include "net/protocol_fields.h"

#include <gtest/gtest.h>

#include "support/environment_support.h"

#include <climits>
#include <clocale>
#include <memory>
#include <string>

namespace {

// ReadLongLong clamps to the long long range, and ReadInt clamps further to the int range. So
// "2147483648" reads as 2147483648 as a long long but as INT_MAX as an int. A lone sign, a doubled
// sign or leading letters all read as 0.
TEST(ProtocolFields, ReadIntAndLongLong) {
    struct Case {
        const char* text;
        long long asLong;
        int asInt;
    };
    const Case cases[] = {
        {"0", 0, 0},
        {"55004", 55004, 55004},
        {"-12", -12, -12},
        {"+7", 7, 7},
        {"  42", 42, 42},
        {"\t-3x", -3, -3},
        {"12.9", 12, 12},
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"--5", 0, 0},
        {"2147483648", 2147483648LL, INT_MAX},
        {"-2147483649", -2147483649LL, INT_MIN},
        {"9223372036854775807", LLONG_MAX, INT_MAX},
        {"9223372036854775808", LLONG_MAX, INT_MAX},
        {"-9223372036854775808", LLONG_MIN, INT_MIN},
        {"-99999999999999999999999", LLONG_MIN, INT_MIN},
        {"\xB5" "5", 0, 0},  // a high byte is not white space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadLongLong(c.text), c.asLong);
        EXPECT_EQ(ReadInt(c.text), c.asInt);
    }
    EXPECT_EQ(ReadInt(nullptr), 0);
}

// The table expects a leading sign, a leading dot and an exponent to be accepted. It expects 0 for
// "nan", "-inf" and the overflowing "1e400", so none of these cases yields a non-finite value.
TEST(ProtocolFields, ReadDouble) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"48.858222", 48.858222}, {"-2.5", -2.5},   {"+3.25", 3.25},  {" 1e2", 100.0}, {"12abc", 12.0},
        {"", 0.0},                {"x1", 0.0},      {"+-1", 0.0},     {"nan", 0.0},    {"-inf", 0.0},
        {"1e400", 0.0},           {"122.800", 122.8}, {".5", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ReadDouble(c.text), c.value);
    }
    EXPECT_EQ(ReadDouble(nullptr), 0.0);
}

// Under a decimal-comma LC_NUMERIC, "48.5" must still read as 48.5 and not stop at the dot.
// Without such a locale the check is skipped through QUILL_SKIP_UNLESS_CI.
TEST(ProtocolFields, ReadDoubleIgnoresTheProcessLocale) {
    testsupport::ScopedLocale comma(LC_NUMERIC, testsupport::kDecimalCommaLocales);
    if (!comma.ok())
        QUILL_SKIP_UNLESS_CI("no locale with a decimal comma installed (setup.sh generates de_DE.UTF-8)");
    EXPECT_DOUBLE_EQ(ReadDouble("48.5"), 48.5);
}

TEST(ProtocolFields, FieldAccessStaysWithinTheCount) {
    struct FieldTable {
        ColonFields table;
    };
    auto holder = std::make_unique<FieldTable>();
    // The empty field between "one" and "three" is counted, so the split gives four fields.
    const int count = SplitColonFields(&holder->table, "KEY:one::three");
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(FieldAt(holder->table, count, 0), "KEY");
    EXPECT_STREQ(FieldAt(holder->table, count, 3), "three");
    EXPECT_STREQ(FieldAt(holder->table, count, 4), "");
    EXPECT_STREQ(FieldAt(holder->table, count, -1), "");
    // Even with a count of 300, index 256 gives an empty string rather than a read outside the
    // table.
    EXPECT_STREQ(FieldAt(holder->table, 300, 256), "");
    // A smaller count hides the fields beyond it.
    EXPECT_STREQ(FieldAt(holder->table, 2, 3), "");
    // HasField is true only for a non-empty field within the count: "one" at index 1 is, the empty
    // index 2 and the out-of-count index 9 are not.
    EXPECT_TRUE(HasField(holder->table, count, 1));
    EXPECT_FALSE(HasField(holder->table, count, 2));
    EXPECT_FALSE(HasField(holder->table, count, 9));
}

TEST(ProtocolFields, StringPrintfAndUnescape) {
    EXPECT_EQ(StringPrintf("%s:%d", "A2P", 5), "A2P:5");
    // A 2000-character argument checks that StringPrintf output is not cut short.
    const std::string big(2000, 'z');
    EXPECT_EQ(StringPrintf("<%s>", big.c_str()), "<" + big + ">");
    // '%' becomes '\r' and '&' becomes '\n', while ';' passes through unchanged.
    EXPECT_EQ(UnescapeLineBreaks("a%b&c;d"), "a\rb\nc;d");
    EXPECT_EQ(UnescapeLineBreaks(nullptr), "");
}

}  // namespace
