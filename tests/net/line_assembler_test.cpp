/*
 * Tests for LineAssembler, which cuts a byte stream fed in arbitrary chunks into CR-terminated
 * lines for a dispatcher, and which can switch to a block mode that collects a fixed count of raw
 * bytes, checks their sum and then goes back to line mode. Harness sends the dispatcher, log
 * writer and message-box writer into vectors. Its dispatcher calls BeginBlock when an announcing
 * line arrives and reads BlockData when the "_ZIP" line follows, so block mode is entered from
 * inside dispatch. The cases cover framing, over-long lines, exceptions thrown by the dispatcher,
 * checksum failure, rejected BeginBlock arguments and Reset.
 */
#include "net/line_assembler.h"

#include "common/diagnostics.h"
#include "common/main_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Sets the global debug level for one scope and puts the previous value back on exit, so a test
// that needs reporting does not change the level seen by later tests.
class DebugLevelGuard {
public:
    explicit DebugLevelGuard(int level) : saved_(g_nDebugLevel.load()) { g_nDebugLevel = level; }
    ~DebugLevelGuard() { g_nDebugLevel = saved_; }

private:
    int saved_;
};

// An assembler whose dispatcher records every line; lines starting with an
// announcing keyword start a block, "_ZIP" lines record the block they see.
struct Harness {
    std::vector<std::string> lines;
    std::vector<std::string> blocks;  // what each "_ZIP" line found (empty: none)
    std::vector<std::string> logs;
    std::vector<uint32_t> logColours;
    std::vector<std::string> boxes;
    long long blockLength = 0;
    int blockChecksum = 0;
    bool freeBlockInHandler = true;
    std::string throwOn;
    LineAssembler assembler;

    Harness()
        : assembler([this](const char* line, size_t length) { OnLine(line, length); }, 7) {
        assembler.SetLogWriter([this](uint32_t colour, const char* text) {
            logColours.push_back(colour);
            logs.emplace_back(text);
        });
        assembler.SetMessageBoxWriter([this](const char* title, const char* text) {
            boxes.push_back(std::string(title) + "|" + text);
        });
    }

    // Records every dispatched line before anything can throw, so a line whose handler throws
    // still appears in lines.
    void OnLine(const char* line, size_t length) {
        std::string s(line, length);
        lines.push_back(s);
        if (!throwOn.empty() && s == throwOn) throw std::runtime_error("handler failed");
        // rfind with position 0 only matches at the start, which makes this a prefix test for the
        // announcing line.
        if (s.rfind("P2A_CLOUDS:", 0) == 0) {
            assembler.BeginBlock("P2A_CLOUDS", blockLength, blockChecksum, 4096);
        } else if (s == "P2A_CLOUDS_ZIP") {
            const uint8_t* data = assembler.BlockData();
            // A null BlockData is recorded as an empty string, which lets a test tell "no block
            // available" apart from a missing "_ZIP" line.
            blocks.emplace_back(data ? std::string(reinterpret_cast<const char*>(data), assembler.BlockSize())
                                     : std::string());
            // Tests set freeBlockInHandler to false to check what the assembler does when the
            // handler never frees the block.
            if (freeBlockInHandler) assembler.FreeBlock();
        }
    }

    void Feed(const std::string& bytes) {
        assembler.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
};

// Sums bytes as unsigned char, so bytes from 0x80 upward add 128 to 255. For example
// "\xff\xff\x01" gives 255+255+1 = 511, the number shown in the bad-checksum warning.
int ByteSum(const std::string& bytes) {
    uint32_t sum = 0;
    for (unsigned char c : bytes) sum += c;
    return static_cast<int>(sum);
}

// ---------------------------------------------------------------- line mode

struct FramingCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> expected;
};

// Lets gtest print the case name instead of a byte dump when a parameterized case fails.
void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, DispatchesWholeLines) {
    Harness h;
    for (const std::string& chunk : GetParam().chunks) h.Feed(chunk);
    EXPECT_THAT(h.lines, ElementsAreArray(GetParam().expected));
}

// k3999 is the longest line that is still dispatched. k4000 is one byte longer and is dropped
// whole in the OneTooLongLostWhole case.
const std::string k3999(3999, 'a');
const std::string k4000(4000, 'b');
const std::string k10000(10000, 'c');

// Only CR ends a line: empty lines from CR CR or leading CRs are skipped, and LF and NUL stay
// inside the line. An over-long line is discarded whole, including pieces that arrive in later
// feeds, and framing recovers at the next CR.
INSTANTIATE_TEST_SUITE_P(
    LineAssembler, Framing,
    ::testing::Values(
        FramingCase{"TwoLinesInOneChunk", {"P2A:1:2\rP2A:3:4\r"}, {"P2A:1:2", "P2A:3:4"}},
        FramingCase{"LineSplitAcrossChunks", {"P2A:", "1:2", "\rP2", "A:3\r"}, {"P2A:1:2", "P2A:3"}},
        FramingCase{"CrCrGivesOneLine", {"A:1\r\r"}, {"A:1"}},
        FramingCase{"LeadingCrIgnored", {"\r\r\rA\r"}, {"A"}},
        FramingCase{"LfIsOrdinary", {"A\nB\r\n\r"}, {"A\nB", "\n"}},
        FramingCase{"CrLfLeavesLfOnNextLine", {"A\r\nB\r"}, {"A", "\nB"}},
        FramingCase{"UnterminatedLineWaits", {"A:1\rB:2"}, {"A:1"}},
        FramingCase{"NulByteKept", {std::string("A\0B\r", 4)}, {std::string("A\0B", 3)}},
        FramingCase{"Longest", {k3999 + "\rNEXT\r"}, {k3999, "NEXT"}},
        FramingCase{"LongestSplit", {k3999.substr(0, 2000), k3999.substr(2000), "\rNEXT\r"}, {k3999, "NEXT"}},
        FramingCase{"OneTooLongLostWhole", {"A\r" + k4000 + "\rNEXT\r"}, {"A", "NEXT"}},
        FramingCase{"VeryLongLostWhole", {k10000 + "\rNEXT\r"}, {"NEXT"}},
        FramingCase{"VeryLongLostWholeInPieces",
                    {k10000.substr(0, 3999), k10000.substr(3999, 1), k10000.substr(4000), "\r", "NEXT\r"},
                    {"NEXT"}},
        FramingCase{"TooLongThenCrCr", {k4000 + "\r\rNEXT\r"}, {"NEXT"}}),
    [](const auto& info) { return std::string(info.param.name); });

// At level 0 the dispatcher's exception is swallowed silently. At level 2048 it is logged once in
// red with the way number and the line. The "%s" inside the line must come through literally in
// the log text, and in both cases the next line is still dispatched.
TEST(LineAssemblerException, ContainedAndReportedAtDebugLevel) {
    struct Level {
        int level;
        bool reported;
    };
    for (Level l : {Level{0, false}, Level{2048, true}}) {
        SCOPED_TRACE(l.level);
        DebugLevelGuard guard(l.level);
        Harness h;
        h.throwOn = "BAD:%s:1";
        h.Feed("BAD:%s:1\rGOOD\r");
        EXPECT_THAT(h.lines, ElementsAre("BAD:%s:1", "GOOD"));
        if (l.reported) {
            EXPECT_THAT(h.logs, ElementsAre("Exception ATBTTL way 7: Error -5151, TextLine was BAD:%s:1"));
            EXPECT_THAT(h.logColours, ElementsAre(logcolour::kRed));
        } else {
            EXPECT_THAT(h.logs, IsEmpty());
        }
    }
}

// A thrown int, which is not a std::exception, is also contained, and the second line is still
// dispatched.
TEST(LineAssemblerException, NonStandardExceptionContained) {
    std::vector<std::string> lines;
    LineAssembler a([&](const char* line, size_t) {
        lines.emplace_back(line);
        if (lines.size() == 1) throw 42;
    });
    const std::string bytes = "ONE\rTWO\r";
    a.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_THAT(lines, ElementsAre("ONE", "TWO"));
}

// --------------------------------------------------------------- block mode

// Block bytes hold CR, LF, NUL and high bytes: none of them may end a line,
// and a sum over signed chars would differ from the announced one.
std::string SampleBlock() {
    std::string block = "\x78\x9c\r\n";
    block.push_back('\0');
    for (int i = 0; i < 40; ++i) block.push_back(static_cast<char>(0x80 + i * 3));
    // This embedded CR-terminated text lies inside the block, so it must be counted as block bytes
    // and never dispatched as a line.
    block += "P2A:fake\r";
    return block;
}

TEST(LineAssemblerBlock, BlockAndNextLineAtEverySplitPoint) {
    const std::string block = SampleBlock();
    const std::string stream = "P2A_CLOUDS:x:1:2:3:4:5:6\r" + block + "NEXT:1\rLAST\r";
    const std::vector<std::string> expectedLines = {"P2A_CLOUDS:x:1:2:3:4:5:6", "P2A_CLOUDS_ZIP", "NEXT:1",
                                                    "LAST"};
    // Splitting at every offset from 0 to size inclusive tests empty feeds, a cut inside the
    // announcing line, a cut inside the block and a cut exactly at the block's end.
    for (size_t split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE(split);
        Harness h;
        h.blockLength = static_cast<long long>(block.size());
        h.blockChecksum = ByteSum(block);
        h.Feed(stream.substr(0, split));
        h.Feed(stream.substr(split));
        EXPECT_THAT(h.lines, ElementsAreArray(expectedLines));
        EXPECT_THAT(h.blocks, ElementsAre(block));
        EXPECT_FALSE(h.assembler.InBlockMode());
    }
    // And one byte at a time.
    Harness h;
    h.blockLength = static_cast<long long>(block.size());
    h.blockChecksum = ByteSum(block);
    // One-byte feeds force every state change to happen at a chunk boundary.
    for (char c : stream) h.Feed(std::string(1, c));
    EXPECT_THAT(h.lines, ElementsAreArray(expectedLines));
    EXPECT_THAT(h.blocks, ElementsAre(block));
}

TEST(LineAssemblerBlock, BadChecksumDropsBlockAndStreamContinuesAsText) {
    struct Level {
        int level;
        bool boxShown;
    };
    const std::string block = "\xff\xff\x01";  // sums to 511
    for (Level l : {Level{0, false}, Level{2048, true}}) {
        SCOPED_TRACE(l.level);
        DebugLevelGuard guard(l.level);
        Harness h;
        h.blockLength = 3;
        // The announced sum is one less than the real 511, so the block fails its check. Its bytes
        // are still consumed, no "_ZIP" line is dispatched, and "NEXT:1" is parsed as text
        // afterwards.
        h.blockChecksum = 510;
        h.Feed("P2A_CLOUDS:x\r" + block + "NEXT:1\r");
        EXPECT_THAT(h.lines, ElementsAre("P2A_CLOUDS:x", "NEXT:1"));
        EXPECT_THAT(h.blocks, IsEmpty());
        EXPECT_EQ(h.assembler.BlockData(), nullptr);
        EXPECT_FALSE(h.assembler.InBlockMode());
        if (l.boxShown)
            EXPECT_THAT(h.boxes, ElementsAre("Warning|CRC 511 / 510"));
        else
            EXPECT_THAT(h.boxes, IsEmpty());
    }
}

// The block completes on "AB" and the handler keeps it. Even so, BlockData is null once Feed
// returns, so a later text line "P2A_CLOUDS_ZIP" reads no data and records an empty string.
TEST(LineAssemblerBlock, BlockLeftByHandlerServesNoLaterLine) {
    Harness h;
    h.freeBlockInHandler = false;
    h.blockLength = 2;
    h.blockChecksum = 'A' + 'B';
    h.Feed("P2A_CLOUDS:x\rAB");
    EXPECT_EQ(h.assembler.BlockData(), nullptr);
    // A peer sending the pending keyword as text finds no block.
    h.Feed("P2A_CLOUDS_ZIP\r");
    EXPECT_THAT(h.blocks, ElementsAre("AB", ""));
}

struct BadBlock {
    const char* name;
    const char* keyword;
    long long length;
    int expected;
};

void PrintTo(const BadBlock& c, std::ostream* os) { *os << c.name; }

class BlockRejected : public ::testing::TestWithParam<BadBlock> {};

// Each rejected BeginBlock returns its error code, leaves the assembler in line mode with no block
// buffer, and the next line is framed normally.
TEST_P(BlockRejected, LineModeKeptNothingAllocated) {
    std::vector<std::string> lines;
    LineAssembler a([&](const char* line, size_t) { lines.emplace_back(line); });
    EXPECT_EQ(a.BeginBlock(GetParam().keyword, GetParam().length, 0, 4096), GetParam().expected);
    EXPECT_FALSE(a.InBlockMode());
    EXPECT_EQ(a.BlockData(), nullptr);
    const std::string bytes = "NEXT\r";
    a.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_THAT(lines, ElementsAre("NEXT"));
}

// Lengths of zero or less, and lengths above the limit (65537, 2^40), are rejected. Null, empty
// and 64-character keywords are also refused.
INSTANTIATE_TEST_SUITE_P(
    LineAssembler, BlockRejected,
    ::testing::Values(BadBlock{"Zero", "P2A_CLOUDS", 0, LineAssembler::kBlockBadLength},
                      BadBlock{"Negative", "P2A_CLOUDS", -1, LineAssembler::kBlockBadLength},
                      BadBlock{"IntMin", "P2A_CLOUDS", INT_MIN, LineAssembler::kBlockBadLength},
                      BadBlock{"OverCap", "P2A_CLOUDS", 65537, LineAssembler::kBlockBadLength},
                      BadBlock{"Huge", "P2A_CLOUDS", 1LL << 40, LineAssembler::kBlockBadLength},
                      BadBlock{"NullKeyword", nullptr, 10, LineAssembler::kBlockBadKeyword},
                      BadBlock{"EmptyKeyword", "", 10, LineAssembler::kBlockBadKeyword},
                      BadBlock{"LongKeyword",
                               "KEYWORD_KEYWORD_KEYWORD_KEYWORD_KEYWORD_KEYWORD_KEYWORD_KEYWORD_", 10,
                               LineAssembler::kBlockBadKeyword}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineAssemblerBlock, LargestBlockAccepted) {
    std::vector<std::string> lines;
    LineAssembler a([&](const char* line, size_t) { lines.emplace_back(line); });
    // All bytes are 0xFF, so the announced sum is the length times 0xFF.
    ASSERT_EQ(a.BeginBlock("G2S_TEST", LineAssembler::kMaxBlockLength, LineAssembler::kMaxBlockLength * 0xFF, 0),
              LineAssembler::kBlockStarted);
    const std::vector<uint8_t> block(LineAssembler::kMaxBlockLength, 0xFF);
    // With one byte still missing, the assembler must stay in block mode.
    a.Feed(block.data(), block.size() - 1);
    EXPECT_TRUE(a.InBlockMode());
    // The last 0xFF completes the block, which dispatches the keyword with "_ZIP" appended. "X\r"
    // in the same Feed call is then framed as an ordinary line.
    const uint8_t tail[] = {0xFF, 'X', '\r'};
    a.Feed(tail, sizeof tail);
    EXPECT_THAT(lines, ElementsAre("G2S_TEST_ZIP", "X"));
}

TEST(LineAssemblerBlock, ResetDropsPartialBlock) {
    Harness h;
    h.blockLength = 10;
    // Only 3 of the 10 announced bytes arrive before Reset, which must discard them so that
    // "NEXT\r" is read as a line and not taken into the block.
    h.Feed("P2A_CLOUDS:x\rabc");
    h.assembler.Reset();
    EXPECT_FALSE(h.assembler.InBlockMode());
    EXPECT_EQ(h.assembler.BlockData(), nullptr);
    h.Feed("NEXT\r");
    EXPECT_THAT(h.lines, ElementsAre("P2A_CLOUDS:x", "NEXT"));
}

}  // namespace
