/*
 * Tests for SendLine, which appends CR to a line, writes it to a LineTarget's send ring and
 * returns a status code, and for MaskLineForLog, which hides the password field of presence lines
 * in logged copies. FakeTarget records ring writes and log entries and lets each case choose the
 * connection state and the ring's answer. The cases cover null, over-long and CR-containing input,
 * a disconnected target, a full ring, three-part verbose logging, the masking rules and truncation
 * to the output buffer.
 */
#include "net/line_sender.h"

#include "common/diagnostics.h"
#include "common/main_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sets g_bVerboseLog for one scope and restores the saved value on exit.
class VerboseGuard {
public:
    explicit VerboseGuard(int on) : saved_(g_bVerboseLog.load()) { g_bVerboseLog = on; }
    ~VerboseGuard() { g_bVerboseLog = saved_; }

private:
    int saved_;
};

class FakeTarget : public LineTarget {
public:
    bool connected = true;
    int ringAnswer = kRingAccepted;
    std::vector<std::string> writes;
    std::vector<std::pair<uint32_t, std::string>> log;

    // The -2 way number appears in the verbose log as the orange "-2" entry.
    int WayNumber() const override { return -2; }
    bool IsConnected() const override { return connected; }
    // Stores the exact bytes handed over, including the appended CR, and returns the configured
    // ring answer as SendLine's input.
    int WriteSendRing(const void* data, size_t size) override {
        writes.emplace_back(static_cast<const char*>(data), size);
        return ringAnswer;
    }
    void LogSent(uint32_t colour, const char* text) override { log.emplace_back(colour, text); }
};

struct SendCase {
    const char* name;
    std::optional<std::string> line;  // nullopt: null pointer
    bool connected;
    int ringAnswer;
    int expected;
    std::optional<std::string> wire;  // what reaches the ring, nullopt: nothing
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class SendLineResult : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendLineResult, ResultAndWireBytes) {
    const SendCase& c = GetParam();
    FakeTarget t;
    t.connected = c.connected;
    t.ringAnswer = c.ringAnswer;
    // A nullopt line is passed as a null pointer to exercise the kSendLineNull path.
    EXPECT_EQ(SendLine(t, c.line ? c.line->c_str() : nullptr), c.expected);
    if (c.wire)
        EXPECT_THAT(t.writes, ElementsAre(*c.wire));
    else
        EXPECT_THAT(t.writes, IsEmpty());
}

// A line of exactly kSendLineMaxLength characters is sent and one more is refused, so the limit
// counts the line without its CR terminator.
const std::string kLongest(kSendLineMaxLength, 'x');
const std::string kOneTooLong(kSendLineMaxLength + 1, 'x');
const std::string kVeryLong(100000, 'x');
constexpr int kOk = LineTarget::kRingAccepted;
constexpr int kFull = LineTarget::kRingFull;

// A disconnected target still returns kSendLineOk but writes nothing. A full ring receives the
// write and reports kSendLineRingFull. Length is checked before connection state, any CR is
// refused, and LF passes through.
INSTANTIATE_TEST_SUITE_P(
    SendLine, SendLineResult,
    ::testing::Values(
        SendCase{"Queued", "A2A:CALL:1", true, kOk, kSendLineOk, "A2A:CALL:1\r"},
        SendCase{"RingFull", "A2A:CALL:1", true, kFull, kSendLineRingFull, "A2A:CALL:1\r"},
        SendCase{"NotConnected", "A2A:CALL:1", false, kOk, kSendLineOk, std::nullopt},
        SendCase{"Null", std::nullopt, true, kOk, kSendLineNull, std::nullopt},
        SendCase{"LfPassesThrough", "A\nB", true, kOk, kSendLineOk, "A\nB\r"},
        SendCase{"Longest", kLongest, true, kOk, kSendLineOk, kLongest + "\r"},
        SendCase{"OneTooLong", kOneTooLong, true, kOk, kSendLineTooLong, std::nullopt},
        SendCase{"VeryLong", kVeryLong, true, kOk, kSendLineTooLong, std::nullopt},
        SendCase{"TooLongNotConnected", kVeryLong, false, kOk, kSendLineTooLong, std::nullopt},
        SendCase{"InnerCr", "A:1\rB:2", true, kOk, kSendLineHasCr, std::nullopt},
        SendCase{"TrailingCr", "A:1\r", true, kOk, kSendLineHasCr, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The log entry is split into three coloured pieces: "Way ", the way number, and " Sent: " with
// the line. The "%s" must appear literally.
TEST(SendLineLog, VerboseLogShowsWayAndLine) {
    VerboseGuard verbose(1);
    FakeTarget t;
    t.connected = false;  // logged even when nothing is sent
    ASSERT_EQ(SendLine(t, "A2A:CALL:%s"), kSendLineOk);
    EXPECT_THAT(t.log, ElementsAre(std::pair<uint32_t, std::string>{logcolour::kNormal, "Way "},
                                   std::pair<uint32_t, std::string>{logcolour::kOrange, "-2"},
                                   std::pair<uint32_t, std::string>{logcolour::kGreen, " Sent: A2A:CALL:%s"}));
}

// With verbose off, a successful send logs nothing. Refused sends (embedded CR, too long, null)
// log nothing even with verbose on.
TEST(SendLineLog, NothingLoggedWhenQuietOrRefused) {
    for (int verbose : {0, 1}) {
        VerboseGuard guard(verbose);
        FakeTarget t;
        if (verbose == 0) SendLine(t, "A2A:CALL");
        SendLine(t, "A\rB");
        SendLine(t, kOneTooLong.c_str());
        SendLine(t, nullptr);
        EXPECT_THAT(t.log, IsEmpty()) << "verbose " << verbose;
    }
}

// The ring gets the password unchanged. Only the third log entry shows it masked.
TEST(SendLineLog, PasswordMaskedInLogOnly) {
    VerboseGuard verbose(1);
    FakeTarget t;
    const char* line = "ZELMOR_ATC_ON:CALL:First:Last:s3cret:LOGIN";
    ASSERT_EQ(SendLine(t, line), kSendLineOk);
    EXPECT_THAT(t.writes, ElementsAre(std::string(line) + "\r"));
    ASSERT_EQ(t.log.size(), 3u);
    EXPECT_EQ(t.log[2].second, " Sent: ZELMOR_ATC_ON:CALL:First:Last:****:LOGIN");
}

struct MaskCase {
    const char* name;
    const char* line;
    const char* shown;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class MaskForLog : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskForLog, OnlyPresencePasswordHidden) {
    char out[256];
    MaskLineForLog(GetParam().line, out, sizeof out);
    EXPECT_STREQ(out, GetParam().shown);
}

// The fifth colon-separated field after the exact ON or OFF keyword becomes "****", even when it
// is empty. Lines without that field, and keywords that only share the prefix, are left unchanged.
INSTANTIATE_TEST_SUITE_P(
    SendLine, MaskForLog,
    ::testing::Values(MaskCase{"On", "ZELMOR_ATC_ON:C:F:L:pw:x:y", "ZELMOR_ATC_ON:C:F:L:****:x:y"},
                      MaskCase{"Off", "ZELMOR_ATC_OFF:C:F:L:pw:x", "ZELMOR_ATC_OFF:C:F:L:****:x"},
                      MaskCase{"PasswordLast", "ZELMOR_ATC_ON:C:F:L:pw", "ZELMOR_ATC_ON:C:F:L:****"},
                      MaskCase{"EmptyPassword", "ZELMOR_ATC_ON:C:F:L::x", "ZELMOR_ATC_ON:C:F:L:****:x"},
                      MaskCase{"NoPasswordField", "ZELMOR_ATC_ON:C:F:L", "ZELMOR_ATC_ON:C:F:L"},
                      MaskCase{"KeywordOnly", "ZELMOR_ATC_ON", "ZELMOR_ATC_ON"},
                      MaskCase{"OtherKeywordWithPrefix", "ZELMOR_ATC_ONX:C:F:L:pw", "ZELMOR_ATC_ONX:C:F:L:pw"},
                      MaskCase{"OtherKeyword", "A2A:C:F:L:pw", "A2A:C:F:L:pw"}),
    [](const auto& info) { return std::string(info.param.name); });

// An 8-byte buffer holds the first seven characters plus the terminating NUL.
TEST(MaskLineForLog, CutToBufferSize) {
    char out[8];
    MaskLineForLog("ZELMOR_ATC_ON:C:F:L:pw", out, sizeof out);
    EXPECT_STREQ(out, "ZELMOR_");
}

}  // namespace
