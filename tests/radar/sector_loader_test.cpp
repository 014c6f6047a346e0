// The sector text in memory, its line reader, the section counter, the
// #define table, the wrong-line reports, the load's steps that need no
// frame, and the tables' fill rule.  No window and no frame: the view has no
// host, so a load's two frames draw (and parse) nothing here.
#include "common/main_log.h"
#include "common/settings.h"
#include "radar/define_table.h"
#include "radar/geo_category_flags.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using radartest::LogCapture;
using radartest::ScratchDir;

// Each test gets a new view and a scratch directory. The three sector path globals that a load
// writes are copied aside in SetUp and written back in TearDown, so one test's file names never
// reach the next.
class SectorTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        std::memcpy(savedDataPath_, g_szDataFilePath, sizeof savedDataPath_);
        std::memcpy(savedSectorPath_, g_szSectorPath, sizeof savedSectorPath_);
        std::memcpy(savedShortName_, g_szSectorShortName, sizeof savedShortName_);
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
    }
    void TearDown() override {
        graph_.reset();
        std::memcpy(g_szDataFilePath, savedDataPath_, sizeof savedDataPath_);
        std::memcpy(g_szSectorPath, savedSectorPath_, sizeof savedSectorPath_);
        std::memcpy(g_szSectorShortName, savedShortName_, sizeof savedShortName_);
        // The hooks are emptied because tests install lambdas that capture their own locals by
        // reference, and a hook left set would point into a finished test's stack.
        RadarUi() = RadarUiHooks{};
    }

    // The sector file test.sct and, when data is given, the data file.
    void WriteFiles(const std::string& sector, const char* data) {
        dir_.Write("test.sct", sector);
        // With no data, the data path names a file that is never written, so the text is read
        // without a data file and gets no sentinel line.
        const std::string dataPath = data ? dir_.Write("QX.QXT", data) : dir_.path() + "/missing.qxt";
        std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s", dataPath.c_str());
    }

    // Writes the files and reads them into the view's memory.
    void LoadText(const std::string& sector, const char* data = nullptr) {
        WriteFiles(sector, data);
        // Both steps must succeed before the reader, the section scan or FindSection has text to
        // work on.
        ASSERT_EQ(graph_->SetSectorFileNames("test.sct", dir_.path().c_str()), 1);
        ASSERT_EQ(graph_->LoadSectorText(0), 1);
    }

    // Every line the reader gives, with its report line number.
    std::vector<std::pair<std::string, int>> ReadAll() {
        std::vector<std::pair<std::string, int>> lines;
        // Rewinding first makes every call start at the top of the text, whatever an earlier read
        // left in the reader.
        graph_->RewindSectorText();
        while (graph_->ReadSectorLineEx(graph_->m_szLine))
            lines.emplace_back(graph_->m_szLine, graph_->m_nReportLine);
        return lines;
    }

    std::string Log() {
        // Drain empties the view's queued log, so each call returns only what was logged since the
        // previous call, and an empty string when nothing was.
        LogCapture log;
        radartest::Drain(*graph_, log);
        return log.Text();
    }

    ScratchDir dir_;
    std::unique_ptr<CMainGraph> graph_;

private:
    char savedDataPath_[sizeof g_szDataFilePath];
    char savedSectorPath_[sizeof g_szSectorPath];
    char savedShortName_[sizeof g_szSectorShortName];
};

// ---------------------------------------------------------------------------
// Reader rules

using Lines = std::vector<std::pair<std::string, int>>;

struct ReaderCase {
    const char* name;
    std::string sector;
    const char* data;  // nullptr: no data file
    Lines expected;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderRules : public SectorTextTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(ReaderRules, GiveTheseLinesAndNumbers) {
    const ReaderCase& c = GetParam();
    LoadText(c.sector, c.data);
    EXPECT_EQ(ReadAll(), c.expected);
}

// These lengths sit around the line buffer. 1023 characters is the longest line read, and a line
// of 1024 or more stops all reading at that point, so the lines after it are never given. The same
// happens when a line's tabs or blanks grow past the buffer.
const std::string k1023(1023, 'a');
const std::string k1024(1024, 'b');
const std::string k1025(1025, 'c');

// Lines end at CR LF or LF, and a lone CR also ends one without being counted, so in "a\rb\r\nc"
// the line a is numbered 0. Skipped blank and comment lines still count, each tab becomes eight
// blanks, and a NUL cuts the line. The data file's first line takes the sector's next number, and
// later data lines take their own line in the data file. A non-empty data file is followed by a
// blank line and the sentinel.
INSTANTIATE_TEST_SUITE_P(
    Table, ReaderRules,
    ::testing::Values(
        ReaderCase{"crlf", "[VOR]\r\nline one\r\nline two\r\n", nullptr,
                   {{"[VOR]", 1}, {"line one", 2}, {"line two", 3}}},
        ReaderCase{"lf_only", "[VOR]\nline one\nline two\n", nullptr,
                   {{"[VOR]", 1}, {"line one", 2}, {"line two", 3}}},
        ReaderCase{"mixed_line_ends", "a\r\nb\nc\r\n", nullptr, {{"a", 1}, {"b", 2}, {"c", 3}}},
        ReaderCase{"indented_comment_takes_its_blanks_along", "  ; remark\nnext\n", nullptr, {{"next", 2}}},
        ReaderCase{"indented_hash_comment", "\t# remark\nnext\n", nullptr, {{"next", 2}}},
        ReaderCase{"define_at_line_start_is_a_comment", "#define green 65280\nx\n", nullptr, {{"x", 2}}},
        ReaderCase{"semicolon_mid_line_is_text", "KEB 116.70 ;SARAJEVO\n", nullptr, {{"KEB 116.70 ;SARAJEVO", 1}}},
        ReaderCase{"hash_mid_line_is_text", "a#b\n", nullptr, {{"a#b", 1}}},
        ReaderCase{"tab_is_eight_blanks", "\tX\tY\n", nullptr, {{"        X        Y", 1}}},
        ReaderCase{"leading_blanks_kept", "   LQSA\n", nullptr, {{"   LQSA", 1}}},
        ReaderCase{"empty_and_blank_lines_skipped", "\n   \n\t\n \t \nZ\n", nullptr, {{"Z", 5}}},
        ReaderCase{"digits_only_line_is_ordinary", "12345\n", nullptr, {{"12345", 1}}},
        ReaderCase{"line_of_1023_characters", k1023 + "\nnext\n", nullptr, {{k1023, 1}, {"next", 2}}},
        ReaderCase{"line_of_1024_characters_ends_the_reading", "before\n" + k1024 + "\nafter\n", nullptr,
                   {{"before", 1}}},
        ReaderCase{"line_of_1025_characters_ends_the_reading", "before\n" + k1025 + "\nafter\n", nullptr,
                   {{"before", 1}}},
        ReaderCase{"tab_past_the_buffer_ends_the_reading", std::string(1020, 'd') + "\t\nafter\n", nullptr, {}},
        ReaderCase{"unterminated_last_line_without_data_file", "A\nB", nullptr, {{"A", 1}, {"B", 2}}},
        ReaderCase{"unterminated_last_line_not_glued_to_data", "A\nB", "[ILS]\r\nX 1 2 3\r\n",
                   {{"A", 1}, {"B", 2}, {"[ILS]", 3}, {"X 1 2 3", 2}, {"WWWW 31 310 119.600 PPP", 4}}},
        ReaderCase{"data_lines_numbered_from_the_data_file", "A\r\nB\r\n", "[ILS]\r\nX\r\n\r\nY\r\n",
                   {{"A", 1}, {"B", 2}, {"[ILS]", 3}, {"X", 2}, {"Y", 4}, {"WWWW 31 310 119.600 PPP", 6}}},
        ReaderCase{"lf_only_data_file_converted", "A\n", "[ILS]\nX\nY",
                   {{"A", 1}, {"[ILS]", 2}, {"X", 2}, {"Y", 3}, {"WWWW 31 310 119.600 PPP", 4}}},
        ReaderCase{"empty_data_file_adds_no_sentinel", "A\n", "", {{"A", 1}}},
        // Lines that the blank test or the comment rule must look at byte
        // by byte.
        ReaderCase{"nul_after_blanks_makes_a_blank_line", std::string("  \0x\nnext\n", 10), nullptr, {{"next", 2}}},
        ReaderCase{"nul_inside_a_line_cuts_its_text", std::string("ab\0cd\n", 6), nullptr, {{"ab", 1}}},
        ReaderCase{"vertical_tab_and_form_feed_lines_are_blank", "\v\n \f \nnext\n", nullptr, {{"next", 3}}},
        ReaderCase{"comment_after_tabs", "\t \t;x\nnext\n", nullptr, {{"next", 2}}},
        ReaderCase{"blank_line_longer_than_the_buffer_ends_the_reading", "a\n" + std::string(1024, ' ') + "\nb\n",
                   nullptr, {{"a", 1}}},
        ReaderCase{"comment_after_blanks_that_overflow_ends_the_reading",
                   "a\n" + std::string(128, '\t') + ";x\nb\n", nullptr, {{"a", 1}}},
        ReaderCase{"long_comment_line_is_skipped", ";" + k1025 + "\nb\n", nullptr, {{"b", 2}}},
        ReaderCase{"carriage_returns_alone_end_lines_without_counting", "a\rb\r\nc\n", nullptr,
                   {{"a", 0}, {"b", 1}, {"c", 2}}}));

// Each line a section scan hands out leaves the reader's fields as reading
// the text up to that line does (the [INFO] parser goes on reading from
// there), and a scan that ends leaves them as the end of the text does.
TEST_F(SectorTextTest, SectionScanLeavesTheReaderWhereReadingLeavesIt) {
    // The text mixes each case the scan must step over: a comment before the header, a tabbed
    // line, an indented comment, a blank line, an indented line holding [VOR], lone carriage
    // returns, a lower-case header and an unterminated line before the data file.
    LoadText("; head\n[VOR]\n\tKEB\t116.70\n  ; c\n\n x [VOR] y\n[NDB]\nn\r\r\n[vor]\nlast line\nunterminated",
             "[ILS]\r\nX 1 2 3\r\n");
    struct Seen {
        std::string line;
        int32_t cursor, lineNo, reportLine, column;
        // The defaulted comparison checks all five fields, so a scanned line must leave the reader
        // exactly as plain reading does.
        bool operator==(const Seen&) const = default;
    };
    auto now = [&] {
        return Seen{graph_->m_szLine, graph_->m_nCursor, graph_->m_nLineNo, graph_->m_nReportLine,
                    graph_->m_nColumn};
    };
    std::vector<Seen> read;
    graph_->RewindSectorText();
    while (graph_->ReadSectorLineEx(graph_->m_szLine))
        read.push_back(now());
    // Reading past the last line leaves "[ENDED]" in m_szLine, although the loop never receives it
    // as a line.
    const Seen end = now();

    // The scan stops just past the header, with the same cursor and line number as reading the
    // header line itself.
    ASSERT_EQ(graph_->BeginSectionScan("[VOR]"), 1);
    const Seen header = now();
    EXPECT_EQ(header.cursor, read[0].cursor);
    EXPECT_EQ(header.lineNo, read[0].lineNo);
    std::vector<Seen> scanned;
    while (graph_->NextSectionLine())
        scanned.push_back(now());
    // KEB and " x [VOR] y" of the first block, then "last line" and the
    // sector's unterminated last line, up to the data file's [ILS].
    ASSERT_EQ(read.size(), 11u);
    EXPECT_EQ(read[8].line, "[ILS]");
    ASSERT_EQ(scanned.size(), 4u);
    // read[1] and read[2] are the tabbed KEB line and " x [VOR] y", and [NDB] at read[3] ends that
    // block. read[6] and read[7] follow the lower-case [vor].
    EXPECT_EQ(scanned[0], read[1]);
    EXPECT_EQ(scanned[1], read[2]);
    EXPECT_EQ(scanned[2], read[6]);
    EXPECT_EQ(scanned[3], read[7]);
    EXPECT_EQ(now(), end);
    EXPECT_EQ(end.line, "[ENDED]");
    // FindSection counts those same four lines and leaves the reader's fields as they were.
    EXPECT_EQ(graph_->FindSection("[VOR]"), 4);
    EXPECT_EQ(now(), end);
}

TEST_F(SectorTextTest, TextHoldsTheConvertedSectorTheDataFileAndTheSentinel) {
    // The unterminated B gets its CR LF, so m_nSectorLen is 6, the converted sector alone. The
    // data text follows, then a blank line, the sentinel, "[ENDED]" and a NUL past m_nFileLen.
    LoadText("A\nB", "D\r\n");
    const std::string text(graph_->m_pFileBuf.get(), static_cast<size_t>(graph_->m_nFileLen));
    EXPECT_EQ(text, "A\r\nB\r\nD\r\n\r\nWWWW 31 310 119.600 PPP\r\n[ENDED]");
    EXPECT_EQ(graph_->m_pFileBuf[graph_->m_nFileLen], 0);
    EXPECT_EQ(graph_->m_nSectorLen, 6);
    EXPECT_EQ(graph_->m_nSectorLines, 3);
    EXPECT_EQ(graph_->m_bSectorReady, 1);
    EXPECT_EQ(g_bSectorLoaded.load(), 1);
}

TEST_F(SectorTextTest, WithoutDataFileNoSentinelIsAppended) {
    // Without a data file, neither the sentinel nor "[ENDED]" is appended, and the text is the
    // converted sector alone.
    LoadText("A\r\n");
    EXPECT_EQ(std::string(graph_->m_pFileBuf.get(), static_cast<size_t>(graph_->m_nFileLen)), "A\r\n");
}

TEST_F(SectorTextTest, ReaderWithoutTextOrNotReadySaysSo) {
    // With no text loaded, the reader logs GNTL A with both counts at 0. With text that is not
    // ready it logs GNTL B, and a null buffer makes it return 0 without logging.
    EXPECT_EQ(graph_->ReadSectorLine(graph_->m_szLine), 0);
    EXPECT_EQ(Log(), "\r\nError code GNTL A [0 / 0]");
    LoadText("A\n");
    graph_->m_bSectorReady = 0;
    EXPECT_EQ(graph_->ReadSectorLine(graph_->m_szLine), 0);
    EXPECT_EQ(Log(), "\r\nError code GNTL B");
    EXPECT_EQ(graph_->ReadSectorLine(nullptr), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(SectorTextTest, ShortCallerBufferIsNeverOverrun) {
    LoadText("abcdefghij\nk\n");
    char small[5];
    std::memset(small, 'x', sizeof small);
    graph_->RewindSectorText();
    // A size of 4 on a ten-character line returns 0 yet still gives the first three characters and
    // the NUL, leaving the array's fifth byte untouched.
    EXPECT_EQ(graph_->ReadSectorLine(small, 4), 0);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(small[4], 'x');
}

// ---------------------------------------------------------------------------
// FindSection

struct FindCase {
    const char* name;
    std::string sector;
    const char* data;
    const char* header;
    int expected;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindSectionCounts : public SectorTextTest, public ::testing::WithParamInterface<FindCase> {};

// FindSection sums the non-blank, non-comment lines of every block under the header in both the
// sector and the data file. A block ends at the next header line, but an indented bracket line
// does not end it. A missing header gives -1, and a null or empty one gives -109.
TEST_P(FindSectionCounts, Count) {
    const FindCase& c = GetParam();
    LoadText(c.sector, c.data);
    EXPECT_EQ(graph_->FindSection(c.header), c.expected);
}

// A worked sum: [VOR] twice, with one and then two lines, gives 3. [ILS] with two sector lines and
// one data line gives 4, and a data block alone counts its line plus the sentinel, 2. "[ARTCC]"
// never matches "[ARTCC HIGH]" because the closing bracket is part of the text.
INSTANTIATE_TEST_SUITE_P(
    Table, FindSectionCounts,
    ::testing::Values(
        FindCase{"lines_up_to_the_next_header", "[VOR]\na\nb\n[NDB]\nn\n", nullptr, "[VOR]", 2},
        FindCase{"last_section_keeps_its_last_line", "[VOR]\na\nb\n", nullptr, "[VOR]", 2},
        FindCase{"unterminated_last_line_counted", "[VOR]\na\nb", nullptr, "[VOR]", 2},
        FindCase{"header_in_both_files_one_sum", "[INFO]\nx\n[ILS]\nA 1 2 3\nB 1 2 3\n[VOR]\nv\n",
                 "[ILS]\r\nC 1 2 3\r\n", "[ILS]", 4},
        FindCase{"data_section_counts_the_sentinel_line", "[VOR]\nv\n", "[ILS]\r\nC 1 2 3\r\n", "[ILS]", 2},
        FindCase{"section_before_the_data_file_ends_there", "[VOR]\nv\nw\n", "[ILS]\r\nC 1 2 3\r\n", "[VOR]", 2},
        FindCase{"header_followed_by_header", "[VOR]\n[NDB]\nn\n", nullptr, "[VOR]", 0},
        FindCase{"header_at_end_of_text", "[NDB]\nn\n[VOR]\n", nullptr, "[VOR]", 0},
        FindCase{"missing_header", "[NDB]\nn\n", nullptr, "[VOR]", -1},
        FindCase{"null_header", "[NDB]\nn\n", nullptr, nullptr, -109},
        FindCase{"empty_header", "[NDB]\nn\n", nullptr, "", -109},
        FindCase{"comments_and_blank_lines_not_counted", "[VOR]\n; c\n\na\n   \n  ;x\nb\n[NDB]\n", nullptr, "[VOR]",
                 2},
        FindCase{"header_in_any_case", "[Vor]\na\n", nullptr, "[VOR]", 1},
        FindCase{"header_anywhere_in_the_line", "x [VOR] y\na\n", nullptr, "[VOR]", 1},
        FindCase{"same_header_twice_in_the_file", "[VOR]\na\n[NDB]\nn\n[VOR]\nb\nc\n", nullptr, "[VOR]", 3},
        FindCase{"header_right_after_its_own_block_end", "[VOR]\n[VOR]\na\n", nullptr, "[VOR]", 1},
        FindCase{"artcc_is_not_artcc_high", "[ARTCC HIGH]\nh\nh\n[ARTCC]\na\n", nullptr, "[ARTCC]", 1},
        FindCase{"artcc_high_is_not_artcc", "[ARTCC HIGH]\nh\nh\n[ARTCC]\na\n", nullptr, "[ARTCC HIGH]", 2},
        FindCase{"indented_bracket_line_stays_in_the_block", "[VOR]\na\n  [x]\n", nullptr, "[VOR]", 2},
        FindCase{"overlong_line_ends_the_count", "[VOR]\na\n" + k1024 + "\nb\n", nullptr, "[VOR]", 1}));

TEST_F(SectorTextTest, SectionScanKeepsTheCaseOfDataLinesAndMarksEachBlockStart) {
    // The header matches in any case, but the lines keep theirs. The flag is 1 on the first line
    // of each block and 0 on the lines after it.
    LoadText("[VOR]\nabc 1\nDef 2\n[NDB]\nn\n[vor]\nghi 3\n");
    ASSERT_EQ(graph_->BeginSectionScan("[VOR]"), 1);
    std::vector<std::pair<std::string, int>> seen;
    int first = -1;
    while (graph_->NextSectionLine(&first))
        seen.emplace_back(graph_->m_szLine, first);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"abc 1", 1}, {"Def 2", 0}, {"ghi 3", 1}}));
}

// ---------------------------------------------------------------------------
// Wrong-line reports

struct ReportCase {
    const char* name;
    int quiet;
    const char* section;
    int wrongLines;
    int dataLines;
    int expectedReports;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class WrongLineReports : public SectorTextTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(WrongLineReports, StopAtThirtyOnePerLoad) {
    const ReportCase& c = GetParam();
    // m_nReports is zeroed by hand because the limit of 31 counts per load, and both kinds of
    // report draw on that one count.
    graph_->m_bQuietReports = c.quiet;
    graph_->m_nReports = 0;
    for (int i = 0; i < c.wrongLines; ++i)
        graph_->ReportWrongLine(c.section, 1040, i + 1, nullptr);
    for (int i = 0; i < c.dataLines; ++i)
        graph_->ReportWrongDataLine(c.section, 1940, i + 1);
    LogCapture log;
    radartest::Drain(*graph_, log);
    EXPECT_EQ(log.Count("[Error code 1040]") + log.Count("1940 Wrong line"), c.expectedReports);
    EXPECT_EQ(graph_->m_nReports, static_cast<uint32_t>(c.expectedReports));
}

INSTANTIATE_TEST_SUITE_P(Table, WrongLineReports,
                         ::testing::Values(ReportCase{"thirty_one_of_forty", 0, "[VOR]", 40, 0, 31},
                                           ReportCase{"exactly_thirty_one", 0, "[VOR]", 31, 0, 31},
                                           ReportCase{"thirty_second_not_reported", 0, "[VOR]", 32, 0, 31},
                                           ReportCase{"data_lines_share_the_limit", 0, "[ILS]", 20, 20, 31},
                                           ReportCase{"quiet_second_pass", 1, "[VOR]", 5, 5, 0},
                                           ReportCase{"no_section_name", 0, "", 5, 5, 0},
                                           ReportCase{"null_section_name", 0, nullptr, 5, 5, 0}));

TEST_F(SectorTextTest, ReportTextsColoursAndSymbol) {
    LoadText("[VOR]\nKEB X N043 E018\n");
    // The report copies whatever m_szLine holds, so the line is set here as a parse would leave
    // it.
    std::snprintf(graph_->m_szLine, sizeof graph_->m_szLine, "%s", "KEB X N043 E018");
    graph_->ReportWrongLine("[SID]", 1510, 7, "ABCDE");
    graph_->ReportWrongDataLine("[ILS]", 1940, 3);
    LogCapture log;
    radartest::Drain(*graph_, log);
    const std::string file = dir_.path() + "/test.sct";
    // A wrong-line report gives its header, the line under its number and, when a symbol is given,
    // a label and the symbol in bold. A data-line report gives only its header, with the code
    // before "Wrong line". Both headers name the full sector path.
    ASSERT_EQ(log.pieces.size(), 5u);
    EXPECT_EQ(log.pieces[0].text, "\r\n[Error code 1510] Wrong line in section [SID] @ line 7 of sector file " + file);
    EXPECT_EQ(log.pieces[0].colour, 0x1EF0FBu);
    EXPECT_EQ(log.pieces[1].text, "\r\n\t[Line 7] KEB X N043 E018");
    EXPECT_EQ(log.pieces[1].colour, 0xAAC2AAu);
    EXPECT_EQ(log.pieces[2].text, "\r\nUndefined symbol ");
    EXPECT_EQ(log.pieces[2].colour, 0xAAC2AAu);
    EXPECT_EQ(log.pieces[3].text, "ABCDE");
    EXPECT_TRUE(log.pieces[3].bold);
    EXPECT_EQ(log.pieces[3].colour, 0x1010E6u);
    EXPECT_EQ(log.pieces[4].text, "\r\n1940 Wrong line in section [ILS] @ line 3 of sector file " + file);
    EXPECT_EQ(log.pieces[4].colour, 0x1EF0FBu);
}

// ---------------------------------------------------------------------------
// #define symbols

struct DefineCase {
    const char* name;
    std::string sector;
    std::vector<std::pair<const char*, uint32_t>> lookups;
};

void PrintTo(const DefineCase& c, std::ostream* os) { *os << c.name; }

class Defines : public SectorTextTest, public ::testing::WithParamInterface<DefineCase> {};

TEST_P(Defines, LoadAndLookUp) {
    const DefineCase& c = GetParam();
    LoadText(c.sector);
    graph_->LoadDefines();
    // LookupDefineColor ignores case and returns 0x45CD7E for any name the table lacks, including
    // null and empty ones.
    for (const auto& [name, colour] : c.lookups)
        EXPECT_EQ(LookupDefineColor(name), colour) << (name ? name : "(null)");
}

// Entry d<i> is defined as i + 1, so d49 holds 50, and d50, the 51st, is past the fifty kept.
std::string ManyDefines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "#define d" + std::to_string(i) + " " + std::to_string(i + 1) + "\n";
    return text + "[INFO]\n";
}

// Values keep only their low 24 bits: 305419896 is 0x12345678 and gives 0x345678, and -1 gives
// 0xFFFFFF. The first definition of a name wins, the keyword needs a blank after it, and the
// keyword is found mid-line too.
INSTANTIATE_TEST_SUITE_P(
    Table, Defines,
    ::testing::Values(
        DefineCase{"lower_case_name_found_in_upper_case", "#define green 65280\n", {{"GREEN", 0x00FF00}, {"green", 0x00FF00}}},
        DefineCase{"values_above_24_bits_masked", "#define big 305419896\n#define huge 99999999999\n",
                   {{"big", 0x345678}, {"huge", 99999999999LL & 0xFFFFFF}}},
        DefineCase{"negative_value_masked", "#define neg -1\n", {{"neg", 0xFFFFFF}}},
        DefineCase{"defined_twice_first_wins", "#define c 1\n#define c 2\n", {{"C", 1}}},
        DefineCase{"fifty_kept_more_ignored", ManyDefines(55), {{"d0", 1}, {"d49", 50}, {"d50", 0x45CD7E}}},
        DefineCase{"line_without_value_skipped", "#define lonely\n#define ok 5\n", {{"lonely", 0x45CD7E}, {"ok", 5}}},
        DefineCase{"found_anywhere_in_the_text", "x #define mid 7\n", {{"mid", 7}}},
        DefineCase{"keyword_needs_its_blank", "#define\tno 9\n", {{"no", 0x45CD7E}}},
        DefineCase{"unknown_null_and_empty_names", "#define a 1\n",
                   {{"b", 0x45CD7E}, {nullptr, 0x45CD7E}, {"", 0x45CD7E}}}));

TEST_F(SectorTextTest, LongDefineNameIsCutToFiftyNineCharacters) {
    // A 62-character name is stored as its first 59 characters, and that shorter name is the one
    // found.
    LoadText("#define " + std::string(62, 'n') + " 3\n");
    graph_->LoadDefines();
    EXPECT_EQ(LookupDefineColor(std::string(59, 'n').c_str()), 3u);
}

TEST_F(SectorTextTest, DefinesWithoutTextEmptyTheTable) {
    LoadText("#define a 1\n");
    graph_->LoadDefines();
    ASSERT_EQ(LookupDefineColor("a"), 1u);
    // LoadDefines empties the table before it reads, so text that is not ready leaves no entry and
    // logs GNTL F. Once the text is released, it logs GNTL E with both counts at 0.
    graph_->m_bSectorReady = 0;
    graph_->LoadDefines();
    EXPECT_EQ(LookupDefineColor("a"), 0x45CD7Eu);
    EXPECT_EQ(Log(), "\r\nError code GNTL F");
    graph_->ReleaseSectorText();
    graph_->LoadDefines();
    EXPECT_EQ(Log(), "\r\nError code GNTL E [0 / 0]");
}

// ---------------------------------------------------------------------------
// Loading without a frame

TEST_F(SectorTextTest, FileNamesKeepTheirCaseAndTheShownNameIsUpperCase) {
    // The view's names and the globals keep the file's case, and the directory gains a trailing
    // slash. Only the name handed to the showSectorName hook is upper-cased.
    WriteFiles("[INFO]\n", nullptr);
    dir_.Write("MySector.sct", "[INFO]\nx\n");
    std::string shown;
    RadarUi().showSectorName = [&](const char* name) { shown = name; };
    ASSERT_EQ(graph_->LoadSectorFile("MySector.sct", dir_.path().c_str(), 1), 1);
    EXPECT_STREQ(graph_->m_szSectorName, "MySector.sct");
    EXPECT_EQ(std::string(graph_->m_szSectorDir), dir_.path() + "/");
    EXPECT_EQ(std::string(graph_->m_szSectorFile), dir_.path() + "/MySector.sct");
    EXPECT_EQ(std::string(g_szSectorPath), dir_.path() + "/");
    EXPECT_STREQ(g_szSectorShortName, "MySector.sct");
    EXPECT_EQ(std::string(g_szSectorFullPath), dir_.path() + "/MySector.sct");
    EXPECT_EQ(shown, "MYSECTOR.SCT");
}

TEST_F(SectorTextTest, SecondViewLeavesTheSectorSettingsAlone) {
    WriteFiles("[INFO]\nx\n", nullptr);
    std::snprintf(g_szSectorShortName, sizeof g_szSectorShortName, "%s", "main.sct");
    // A second view loads into its own fields but writes none of the sector globals.
    graph_->SetViewId(kSecondViewId);
    ASSERT_EQ(graph_->LoadSectorFile("test.sct", dir_.path().c_str(), 1), 1);
    EXPECT_STREQ(g_szSectorShortName, "main.sct");
    EXPECT_STREQ(graph_->m_szSectorName, "test.sct");
}

TEST_F(SectorTextTest, ReloadOfTheViewsOwnNamesReadsTheSameFile) {
    WriteFiles("[INFO]\nx\n", nullptr);
    ASSERT_EQ(graph_->LoadSectorFile("test.sct", dir_.path().c_str(), 0), 1);
    // The view's own name and directory buffers are passed in while the load rewrites them, and
    // the same file is still read. Its 11 bytes are "[INFO]\r\nx\r\n" after conversion.
    ASSERT_EQ(graph_->LoadSectorFile(graph_->m_szSectorName, graph_->m_szSectorDir, 0), 1);
    EXPECT_EQ(std::string(graph_->m_szSectorFile), dir_.path() + "/test.sct");
    EXPECT_EQ(graph_->m_nSectorLen, 11);
}

struct FailureCase {
    const char* name;
    int report;
    bool dataFile;
    std::string expectedLog;  // with "<dir>" for the scratch directory
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailures : public SectorTextTest, public ::testing::WithParamInterface<FailureCase> {};

// A missing sector file: always logged (the data-file hint only with the
// report flag); the tables of an earlier load are gone, nothing is ready.
TEST_P(LoadFailures, MissingSectorFile) {
    const FailureCase& c = GetParam();
    WriteFiles("", c.dataFile ? "[ILS]\r\n" : nullptr);
    int restored = 0;
    // restoreFromCompactMode runs once even though the load fails.
    RadarUi().restoreFromCompactMode = [&] { ++restored; };
    // This table's state and array stand in for an earlier load. The failed load must leave its
    // state at 0 and its array freed.
    graph_->m_tables.vor.state = 3;
    ASSERT_TRUE(graph_->m_tables.vor.Allocate(3));
    EXPECT_EQ(graph_->LoadSectorFile("absent.sct", dir_.path().c_str(), c.report), 0);
    std::string expected = c.expectedLog;
    // Each "<dir>" is replaced by the scratch directory, searching again from the start after
    // every replacement.
    for (size_t at = expected.find("<dir>"); at != std::string::npos; at = expected.find("<dir>"))
        expected.replace(at, 5, dir_.path());
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(graph_->m_bSectorReady, 0);
    EXPECT_EQ(g_bSectorLoaded.load(), 0);
    EXPECT_EQ(graph_->m_tables.vor.state, 0);
    EXPECT_EQ(graph_->m_tables.vor.records, nullptr);
    EXPECT_EQ(graph_->m_pFileBuf, nullptr);
}

// The hint to create the data file appears only with the report flag set and no data file, while
// the open error appears in all three cases.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadFailures,
    ::testing::Values(
        FailureCase{"reported_with_data_file", 1, true, "\r\nError : Can't open file <dir>/absent.sct"},
        FailureCase{"reported_without_data_file", 1, false,
                    "\r\nInformations : You may create and fill a data file called <dir>/missing.qxt with "
                    "informations (such ILS). Please check the manual.\r\nError : Can't open file <dir>/absent.sct"},
        FailureCase{"said_at_start_without_report_flag", 0, false, "\r\nError : Can't open file <dir>/absent.sct"}));

TEST_F(SectorTextTest, FailureMessageIsBoldRed) {
    WriteFiles("", "x\r\n");
    // The failure is a single piece, bold and in the same colour as the undefined symbol.
    graph_->LoadSectorFile("absent.sct", dir_.path().c_str(), 1);
    LogCapture log;
    radartest::Drain(*graph_, log);
    ASSERT_EQ(log.pieces.size(), 1u);
    EXPECT_TRUE(log.pieces[0].bold);
    EXPECT_EQ(log.pieces[0].colour, 0x1010E6u);
}

TEST_F(SectorTextTest, MissingNameEndsTheLoadAndTheReloadFlag) {
    graph_->m_bKeepViewOnLoad = 1;
    // An empty name or a null directory returns 0 before anything is logged, but still clears the
    // flag that would keep the view.
    EXPECT_EQ(graph_->LoadSectorFile("", dir_.path().c_str(), 1), 0);
    EXPECT_EQ(graph_->LoadSectorFile("x.sct", nullptr, 1), 0);
    EXPECT_EQ(graph_->m_bKeepViewOnLoad, 0);
    EXPECT_EQ(Log(), "");
}

struct ViewKeepCase {
    const char* name;
    int keep;
    double expectedZoom;
    RadarPoint expectedPan;
    int expectedGeoFlag;
};

void PrintTo(const ViewKeepCase& c, std::ostream* os) { *os << c.name; }

class LoadKeepsOrResetsTheView : public SectorTextTest, public ::testing::WithParamInterface<ViewKeepCase> {};

TEST_P(LoadKeepsOrResetsTheView, ZoomPanAndGeoFlags) {
    const ViewKeepCase& c = GetParam();
    WriteFiles("[INFO]\nx\n", nullptr);
    graph_->m_dZoom = 4.0;
    graph_->m_dScale = 2.0;
    graph_->m_dScaleZoom = 8.0;
    graph_->m_ptPan = {10, 20};
    g_bGeoRivers = 0;
    g_bSidStarLegLabels = 1;
    // With the keep flag clear, the zoom goes to 1, the pan to 0, 0 and every GEO flag back on.
    // With it set, all three are kept. Both loads clear the keep flag and the SID/STAR leg-label
    // flag.
    graph_->m_bKeepViewOnLoad = c.keep;
    ASSERT_EQ(graph_->LoadSectorFile("test.sct", dir_.path().c_str(), 0), 1);
    EXPECT_DOUBLE_EQ(graph_->m_dZoom, c.expectedZoom);
    EXPECT_EQ(graph_->m_ptPan.x, c.expectedPan.x);
    EXPECT_EQ(graph_->m_ptPan.y, c.expectedPan.y);
    EXPECT_EQ(g_bGeoRivers, c.expectedGeoFlag);
    EXPECT_EQ(graph_->m_bKeepViewOnLoad, 0);
    EXPECT_EQ(g_bSidStarLegLabels.load(), 0);
    // The GEO flags are global, so they are set back here for the tests that follow.
    SetAllGeoCategoryFlags(1);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadKeepsOrResetsTheView,
                         ::testing::Values(ViewKeepCase{"new_file", 0, 1.0, {0, 0}, 1},
                                           ViewKeepCase{"layer_reload", 1, 4.0, {10, 20}, 0}));

TEST_F(SectorTextTest, DefinesAreLoadedOnlyForAViewInSectorFileColours) {
    WriteFiles("#define tint 7\n[INFO]\nx\n", nullptr);
    {
        // The global define table is cleared under its mutex first, so entries from earlier tests
        // cannot answer the lookups.
        std::lock_guard<std::mutex> lock(g_csDefineTable);
        std::memset(g_defineTable, 0, sizeof g_defineTable);
    }
    graph_->m_bUseSectorFileColors = 0;
    // With sector-file colours off, the #define lines are not read; with them on, tint becomes 7.
    ASSERT_EQ(graph_->LoadSectorFile("test.sct", dir_.path().c_str(), 0), 1);
    EXPECT_EQ(LookupDefineColor("tint"), 0x45CD7Eu);
    graph_->m_bUseSectorFileColors = 1;
    ASSERT_EQ(graph_->LoadSectorFile("test.sct", dir_.path().c_str(), 0), 1);
    EXPECT_EQ(LookupDefineColor("tint"), 7u);
    dir_.Write("test.sct", "[INFO]\nx\n");
    graph_->m_bUseSectorFileColors = 0;
    ASSERT_EQ(graph_->LoadSectorFile("test.sct", dir_.path().c_str(), 0), 1);
    EXPECT_EQ(LookupDefineColor("tint"), 7u);  // kept from the earlier load
}

TEST_F(SectorTextTest, LoadEndsWithTheFrequencyPromptAndTheMetarRestart) {
    WriteFiles("[INFO]\nx\n", nullptr);
    std::vector<std::string> calls;
    RadarUi().promptFrequencyIfUntuned = [&] { calls.push_back("prompt"); };
    RadarUi().restartSectorMetars = [&] { calls.push_back("metars"); };
    ASSERT_EQ(graph_->LoadSectorFile("test.sct", dir_.path().c_str(), 0), 1);
    // The two hooks run in this order at the load's end.
    EXPECT_EQ(calls, (std::vector<std::string>{"prompt", "metars"}));
}

// ---------------------------------------------------------------------------
// Tables

TEST(SectorTables, AppendFollowsTheFillRule) {
    // Append gives nothing until an array exists, whatever the state. It then hands out cleared
    // records, as the 0x5A fill shows, until fill reaches the capacity of 2. Release frees the
    // array and zeroes fill and the cached zoom but keeps the state.
    SectorTable<NavaidRecord> table;
    EXPECT_EQ(table.Append(), nullptr);  // no array
    table.state = 2;
    EXPECT_EQ(table.Append(), nullptr);  // still no array
    ASSERT_TRUE(table.Allocate(2));
    std::memset(static_cast<void*>(table.records.get()), 0x5A, 2 * sizeof(NavaidRecord));
    NavaidRecord* first = table.Append();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_szName[0], 0);
    EXPECT_EQ(first->m_dLat, 0.0);
    ASSERT_NE(table.Append(), nullptr);
    EXPECT_EQ(table.Append(), nullptr);  // full
    EXPECT_EQ(table.fill, 2);
    EXPECT_TRUE(table.HasRecords());
    table.cachedZoom = 4.0;
    table.Release();
    EXPECT_EQ(table.records, nullptr);
    EXPECT_EQ(table.fill, 0);
    EXPECT_EQ(table.cachedZoom, 0.0);
    EXPECT_EQ(table.state, 2);
    EXPECT_FALSE(table.HasRecords());
    EXPECT_EQ(table.Append(), nullptr);
}

TEST(SectorTables, NegativeStateGivesNoCapacity) {
    SectorTable<FixRecord> table;
    ASSERT_TRUE(table.Allocate(1));
    // A negative state leaves no capacity even with an array, and a failed Allocate(0) leaves the
    // table without its earlier array.
    table.state = -1;
    EXPECT_EQ(table.Capacity(), 0);
    EXPECT_EQ(table.Append(), nullptr);
    EXPECT_FALSE(table.Allocate(0));
    EXPECT_EQ(table.records, nullptr);
}

TEST_F(SectorTextTest, FreeSectorDataEmptiesEveryTableAndKeepsTheCounts) {
    // Every section gets state 2, and two of them get an array, one holding a VOR. FreeSectorData
    // frees the arrays and fills but keeps each state, while ResetAll also zeroes the states,
    // section 0 included.
    for (int i = 1; i < kSectorCount; ++i)
        graph_->m_tables.StateOf(static_cast<SectorId>(i)).state = 2;
    ASSERT_TRUE(graph_->m_tables.vor.Allocate(2));
    ASSERT_TRUE(graph_->m_tables.regions.Allocate(2));
    graph_->AddVor(NavaidRecord{"ABC", 1.0, 2.0, 3.0});
    graph_->FreeSectorData();
    for (int i = 1; i < kSectorCount; ++i) {
        const SectorId id = static_cast<SectorId>(i);
        EXPECT_FALSE(graph_->m_tables.HasArray(id)) << SectorHeader(id);
        EXPECT_EQ(graph_->m_tables.StateOf(id).fill, 0) << SectorHeader(id);
        EXPECT_EQ(graph_->m_tables.StateOf(id).state, 2) << SectorHeader(id);
    }
    graph_->m_tables.ResetAll();
    for (int i = 0; i < kSectorCount; ++i)
        EXPECT_EQ(graph_->m_tables.StateOf(static_cast<SectorId>(i)).state, 0);
}

struct AdderCase {
    const char* name;
    void (*add)(CMainGraph& g);
    void (*check)(const CMainGraph& g);
};

void PrintTo(const AdderCase& c, std::ostream* os) { *os << c.name; }

class Adders : public SectorTextTest, public ::testing::WithParamInterface<AdderCase> {};

TEST_P(Adders, CutTextsAndSetFlags) {
    // State 1 and one-record arrays give each adder room for exactly one record, so a second one
    // is dropped.
    for (int i = 1; i < kSectorCount; ++i)
        graph_->m_tables.StateOf(static_cast<SectorId>(i)).state = 1;
    graph_->m_tables.vor.Allocate(1);
    graph_->m_tables.ndb.Allocate(1);
    graph_->m_tables.airport.Allocate(1);
    graph_->m_tables.labels.Allocate(1);
    graph_->m_tables.sid.Allocate(1);
    graph_->m_tables.star.Allocate(1);
    graph_->m_tables.lowAirway.Allocate(1);
    graph_->m_tables.highAirway.Allocate(1);
    graph_->m_tables.artcc.Allocate(1);
    graph_->m_tables.artccLow.Allocate(1);
    graph_->m_tables.artccHigh.Allocate(1);
    GetParam().add(*graph_);
    GetParam().check(*graph_);
}

// The 28-character name is longer than the adders keep. The type, visibility and m_nX1 are preset
// so the checks can see which fields an adder rewrites and which it passes through.
SegmentRecord Segment(const char* name) {
    SegmentRecord r{};
    std::snprintf(r.m_szName, sizeof r.m_szName, "%s", name);
    r.m_dLat1 = 1.0;
    r.m_dLon2 = 4.0;
    r.m_nType = 77;
    r.m_bVisible = 55;
    r.m_nX1 = 9;
    return r;
}

// Texts are cut to fixed lengths: 3 for a VOR, 5 for an NDB, 4 for an airport, 50 for a label, 25
// for a segment name and 10 for an ARTCC name. SIDs and STARs start hidden, with type, visibility
// and m_nX1 at 0. Airways start shown with their letter, which also picks their table.
INSTANTIATE_TEST_SUITE_P(
    Table, Adders,
    ::testing::Values(
        AdderCase{"vor_keeps_three", [](CMainGraph& g) { g.AddVor(NavaidRecord{"ABCD", 112.3, 1.0, 2.0}); },
                  [](const CMainGraph& g) {
                      EXPECT_STREQ(g.m_tables.vor.records[0].m_szName, "ABC");
                      EXPECT_EQ(g.m_tables.vor.records[0].m_dFrequency, 112.3);
                      EXPECT_EQ(g.m_tables.vor.fill, 1);
                  }},
        AdderCase{"ndb_keeps_five", [](CMainGraph& g) { g.AddNdb(NavaidRecord{"ABCDEF", 340.0, 1.0, 2.0}); },
                  [](const CMainGraph& g) { EXPECT_STREQ(g.m_tables.ndb.records[0].m_szName, "ABCDE"); }},
        AdderCase{"airport_keeps_four", [](CMainGraph& g) { g.AddAirport(AirportRecord{"LQSAX", 118.25, 1, 2, 0, 0}); },
                  [](const CMainGraph& g) { EXPECT_STREQ(g.m_tables.airport.records[0].m_szIdent, "LQSA"); }},
        AdderCase{"label_keeps_fifty",
                  [](CMainGraph& g) {
                      LabelRecord r{};
                      std::memset(r.m_szText, 'L', 55);
                      r.m_rgb = 0x123456;
                      g.AddLabel(r);
                  },
                  [](const CMainGraph& g) {
                      EXPECT_EQ(std::string(g.m_tables.labels.records[0].m_szText), std::string(50, 'L'));
                      EXPECT_EQ(g.m_tables.labels.records[0].m_rgb, 0x123456u);
                  }},
        AdderCase{"sid_hidden_after_loading", [](CMainGraph& g) { g.AddSid(Segment("ABCDEFGHIJKLMNOPQRSTUVWXYZ12")); },
                  [](const CMainGraph& g) {
                      const SegmentRecord& r = g.m_tables.sid.records[0];
                      EXPECT_STREQ(r.m_szName, "ABCDEFGHIJKLMNOPQRSTUVWXY");
                      EXPECT_EQ(r.m_nType, 0);
                      EXPECT_EQ(r.m_bVisible, 0);
                      EXPECT_EQ(r.m_nX1, 0);
                      EXPECT_EQ(r.m_dLat1, 1.0);
                      EXPECT_EQ(r.m_dLon2, 4.0);
                  }},
        AdderCase{"star_hidden_after_loading", [](CMainGraph& g) { g.AddStar(Segment("S")); },
                  [](const CMainGraph& g) {
                      EXPECT_EQ(g.m_tables.star.records[0].m_nType, 0);
                      EXPECT_EQ(g.m_tables.star.records[0].m_bVisible, 0);
                  }},
        AdderCase{"high_airway_shown_with_its_letter", [](CMainGraph& g) { g.AddAirway(Segment("UL995"), 'H'); },
                  [](const CMainGraph& g) {
                      EXPECT_EQ(g.m_tables.highAirway.fill, 1);
                      EXPECT_EQ(g.m_tables.lowAirway.fill, 0);
                      EXPECT_EQ(g.m_tables.highAirway.records[0].m_nType, 'H');
                      EXPECT_EQ(g.m_tables.highAirway.records[0].m_bVisible, 1);
                  }},
        AdderCase{"low_airway", [](CMainGraph& g) { g.AddAirway(Segment("L1"), 'L'); },
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.lowAirway.records[0].m_nType, 'L'); }},
        AdderCase{"artcc_low_keeps_ten",
                  [](CMainGraph& g) {
                      ArtccRecord r{};
                      std::snprintf(r.m_szName, sizeof r.m_szName, "%s", "SARAJEVO_CTR1");
                      g.AddArtcc(r, 'L');
                  },
                  [](const CMainGraph& g) {
                      EXPECT_STREQ(g.m_tables.artccLow.records[0].m_szName, "SARAJEVO_C");
                      EXPECT_EQ(g.m_tables.artccLow.records[0].m_chType, 'L');
                      EXPECT_EQ(g.m_tables.artcc.fill, 0);
                  }},
        AdderCase{"second_record_dropped_when_full",
                  [](CMainGraph& g) {
                      g.AddVor(NavaidRecord{"ONE", 0, 0, 0});
                      g.AddVor(NavaidRecord{"TWO", 0, 0, 0});
                  },
                  [](const CMainGraph& g) {
                      EXPECT_EQ(g.m_tables.vor.fill, 1);
                      EXPECT_STREQ(g.m_tables.vor.records[0].m_szName, "ONE");
                  }}));

}  // namespace
