/*
 * Tests the display helpers: picking a message-box icon from its title, wrapping message text to a
 * pixel width, sending ShowMessageBox through an installable handler or to stderr, writing the
 * connection banner to the main log, zlib decompression into a fixed buffer with its return codes
 * and debug logging, thin FILE wrappers, and peer-table look-ups. Fixtures set global state in
 * SetUp and undo it in TearDown, so no test sees another's handler, log sink, debug level,
 * settings, temporary file or peers. MainLogTest records every sink call in a RecordingLog. Its
 * Texts() pairs each written text with the last style set before it.
 */
#include "common/display_helpers.h"

#include "common/diagnostics.h"
#include "common/main_log.h"
#include "common/peer_record.h"
#include "common/settings.h"

#include <gtest/gtest.h>

#include "support/environment_support.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>
#include <zlib.h>

namespace {

// ---------------------------------------------------------------- message box

struct IconCase {
    const char* title;
    MessageBoxIcon icon;
};

// gtest uses this to name a failing parameter. A null title prints as (null) rather than being
// streamed as a null char pointer.
std::ostream& operator<<(std::ostream& os, const IconCase& c) {
    return os << '"' << (c.title ? c.title : "(null)") << '"';
}

class MessageBoxIconTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(MessageBoxIconTest, TitleChoosesIcon) {
    EXPECT_EQ(MessageBoxIconForTitle(GetParam().title), GetParam().icon);
}

// These cases pin the mapping the helper must keep. The "Information" titles, even "Information :
// Error", give Information. The error titles give Stop, and "Attention" and "Warning" give
// Exclamation. Matching is case-sensitive, since lowercase "warning" and "information" fall to
// Stop. Unknown, empty and null titles all give Stop.
INSTANTIATE_TEST_SUITE_P(
    Titles, MessageBoxIconTest,
    ::testing::Values(IconCase{"Information", MessageBoxIcon::Information},
                      IconCase{"Informations", MessageBoxIcon::Information},
                      IconCase{"Information : Error", MessageBoxIcon::Information},
                      IconCase{"Erreur", MessageBoxIcon::Stop},
                      IconCase{"Socket Error", MessageBoxIcon::Stop},
                      IconCase{"Error and Warning", MessageBoxIcon::Stop},
                      IconCase{"Attention", MessageBoxIcon::Exclamation},
                      IconCase{"Warning", MessageBoxIcon::Exclamation},
                      IconCase{"warning", MessageBoxIcon::Stop},
                      IconCase{"information", MessageBoxIcon::Stop},
                      IconCase{"Quillantero", MessageBoxIcon::Stop},
                      IconCase{"", MessageBoxIcon::Stop},
                      IconCase{nullptr, MessageBoxIcon::Stop}));

class MessageBoxWithoutApplicationTest : public ::testing::Test {
protected:
    // Putting the handler back to null after each test restores the stderr fallback that
    // WithoutHandlerWritesToStderrAndAnswersOk relies on, whatever order the tests run in.
    void TearDown() override { SetMessageBoxHandler(nullptr); }
};

// Every character 5 pixels wide.
int FiveEach(const QString& text) { return 5 * static_cast<int>(text.size()); }

TEST(WrapMessageText, LinesFitWholeAndLongOnesWrapEvenly) {
    // Each case gives the text, a width limit in pixels and the lines expected. With FiveEach, 75
    // pixels hold 15 characters, so "aaa bbb ccc ddd" (15) would just fit, leaving "eee" alone. 50
    // pixels hold 10, so the 26-character word is expected on its own line rather than split. CR
    // LF, a lone CR and a lone LF each end a line, a blank line is kept, and empty text gives one
    // empty line.
    const struct {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"Two lines\r\nof a box", 100, {"Two lines", "of a box"}},
        {"cr\ralone\nlf", 100, {"cr", "alone", "lf"}},
        {"a\r\n\r\nb", 100, {"a", "", "b"}},
        {"exactly fifteen", 75, {"exactly fifteen"}},
        // At 75 pixels "eee" would stand alone; the same two lines share.
        {"aaa bbb ccc ddd eee", 75, {"aaa bbb ccc", "ddd eee"}},
        {"a verylongwordthatdoesnotfit b", 50, {"a", "verylongwordthatdoesnotfit", "b"}},
        {"", 50, {""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (const QString& line : WrapMessageText(QString::fromLatin1(c.text), FiveEach, c.maxWidth))
            lines.push_back(line.toStdString());
        // The text and width go into the failure message so that a failing case names itself.
        EXPECT_EQ(lines, c.lines) << c.text << " at " << c.maxWidth;
    }
}

// The handler records the thread it ran on. Comparing that with the test's own thread shows that,
// with no application running, the handler is called directly on the caller's thread. The
// printf-style arguments are formatted before the handler sees them, the icon comes from the
// title, and the handler's return value comes back as ShowMessageBox's result.
TEST_F(MessageBoxWithoutApplicationTest, HandlerGetsFormattedTextOnCallersThread) {
    std::thread::id seenOn;
    MessageBoxIcon seenIcon = MessageBoxIcon::Information;
    std::string seenTitle, seenText;
    SetMessageBoxHandler([&](MessageBoxIcon icon, const std::string& title, const std::string& text) {
        seenOn = std::this_thread::get_id();
        seenIcon = icon;
        seenTitle = title;
        seenText = text;
        return 42;
    });
    EXPECT_EQ(ShowMessageBox("Warning", "port %d busy (%s)", 55004, "WSAEADDRINUSE"), 42);
    EXPECT_EQ(seenOn, std::this_thread::get_id());
    EXPECT_EQ(seenIcon, MessageBoxIcon::Exclamation);
    EXPECT_EQ(seenTitle, "Warning");
    EXPECT_EQ(seenText, "port 55004 busy (WSAEADDRINUSE)");
}

TEST_F(MessageBoxWithoutApplicationTest, LongTextIsCutBelowTheLimit) {
    std::string seenText;
    SetMessageBoxHandler([&](MessageBoxIcon, const std::string&, const std::string& text) {
        seenText = text;
        return kMessageBoxOk;
    });
    // A 20000-character text is far longer than kMessageBoxTextMax. The handler is expected to
    // receive exactly kMessageBoxTextMax characters.
    const std::string longText(20000, 'x');
    ShowMessageBox("Error", "%s", longText.c_str());
    EXPECT_EQ(seenText.size(), static_cast<size_t>(kMessageBoxTextMax));
}

TEST_F(MessageBoxWithoutApplicationTest, WithoutHandlerWritesToStderrAndAnswersOk) {
    ::testing::internal::CaptureStderr();
    // stderr is captured around the call. Only the presence of the title and of the formatted text
    // is checked, not how they are laid out.
    const int result = ShowMessageBox("Erreur", "no %s", "sector");
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, kMessageBoxOk);
    EXPECT_NE(written.find("Erreur"), std::string::npos);
    EXPECT_NE(written.find("no sector"), std::string::npos);
}

// ---------------------------------------------------------------- main log

// Records what reaches the main log, one entry per call.
class RecordingLog : public MainLogSink {
public:
    // One entry per sink call. A style call fills bold and colour, and a text call fills text.
    struct Entry {
        std::string call;  // "style", "append" or "line"
        bool bold = false;
        uint32_t colour = 0;
        std::string text;
    };
    void SetStyle(bool bold, uint32_t colour) override { entries.push_back({"style", bold, colour, {}}); }
    void Append(const char* text) override { entries.push_back({"append", false, 0, text}); }
    void AppendLine(const char* text) override { entries.push_back({"line", false, 0, text}); }
    std::vector<Entry> entries;

    // The texts with the style in force when each was written.
    std::vector<Entry> Texts() const {
        std::vector<Entry> out;
        Entry style;
        for (const Entry& e : entries) {
            if (e.call == "style")
                style = e;
            else
                out.push_back({e.call, style.bold, style.colour, e.text});
        }
        return out;
    }
};

class MainLogTest : public ::testing::Test {
protected:
    void SetUp() override { SetMainLogSink(&log_); }
    // The sink is removed before log_ is destroyed with the fixture. The debug level and settings
    // are reset because these tests change g_nDebugLevel and g_szConnectWebSite.
    void TearDown() override {
        SetMainLogSink(nullptr);
        g_nDebugLevel = 0;
        ResetSettingsToDefaults();
    }
    RecordingLog log_;
};

// Three texts are expected. First comes a plain line in one colour. Next the site is appended in
// bold in a second colour, with its underscore turned into a colon ("_8080" becomes ":8080"). Last
// comes a trailing append back in the first style.
TEST_F(MainLogTest, ConnectedBannerTurnsUnderscoresIntoColons) {
    std::snprintf(g_szConnectWebSite, sizeof g_szConnectWebSite, "%s", "ruruzez.example.net_8080");
    ShowConnectedBanner();
    const auto texts = log_.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].call, "line");
    EXPECT_EQ(texts[0].text, "You are connected to Ruruzez server ");
    EXPECT_FALSE(texts[0].bold);
    EXPECT_EQ(texts[0].colour, 0x8CA48Cu);
    EXPECT_EQ(texts[1].call, "append");
    EXPECT_EQ(texts[1].text, "ruruzez.example.net:8080");
    EXPECT_TRUE(texts[1].bold);
    EXPECT_EQ(texts[1].colour, 0x04F05Cu);
    EXPECT_EQ(texts[2].call, "append");
    EXPECT_EQ(texts[2].text, "  using ZELMOR protocol.");
    EXPECT_FALSE(texts[2].bold);
    EXPECT_EQ(texts[2].colour, 0x8CA48Cu);
}

TEST_F(MainLogTest, ConnectedBannerReadsAtMost1023CharactersOfAnUnterminatedSite) {
    // Filling the whole array with 'w' leaves no terminator. The banner is expected to take
    // exactly 1023 of those characters, so the read of the site stops on its own without a null.
    std::memset(g_szConnectWebSite, 'w', sizeof g_szConnectWebSite);
    ShowConnectedBanner();
    const auto texts = log_.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].text, std::string(1023, 'w'));
}

// ---------------------------------------------------------------- decompression

// "ZELMOR block: N48 30 00.000 E002 15 00.000 / ZELMOR block" as deflated
// by another zlib user (level 9).
const uint8_t kStream[] = {0x78, 0xda, 0x8b, 0x72, 0xf5, 0xf1, 0xf5, 0x0f, 0x52, 0x48, 0xca, 0xc9, 0x4f,
                           0xce, 0xb6, 0x52, 0xf0, 0x33, 0xb1, 0x50, 0x30, 0x36, 0x50, 0x30, 0x30, 0xd0,
                           0x33, 0x30, 0x30, 0x50, 0x70, 0x35, 0x30, 0x30, 0x52, 0x30, 0x34, 0x85, 0x71,
                           0xf5, 0x15, 0xa2, 0x90, 0x14, 0x03, 0x00, 0x96, 0xf9, 0x0e, 0x08};
const char kStreamText[] = "ZELMOR block: N48 30 00.000 E002 15 00.000 / ZELMOR block";
// Subtracting one drops the literal's terminating null, giving the 57 characters the stream
// inflates to.
const int kStreamTextLength = static_cast<int>(sizeof kStreamText - 1);

// With a destination of exactly the inflated size, the call returns 0 and stores the length
// produced.
TEST_F(MainLogTest, DecompressExactLength) {
    std::vector<uint8_t> out(kStreamTextLength, 0);
    int produced = -7;
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof kStream, kStream, kStreamTextLength, &produced), 0);
    EXPECT_EQ(produced, kStreamTextLength);
    EXPECT_EQ(std::string(out.begin(), out.end()), kStreamText);
}

// With a destination 40 bytes larger, the stream ends before filling it. The call returns -2 but
// still stores the 57 bytes produced, and at debug level 2048 it logs one line per call.
TEST_F(MainLogTest, DecompressShortStreamStoresRealLengthAndLogsAtDebugLevel) {
    g_nDebugLevel = 2048;
    std::vector<uint8_t> out(kStreamTextLength + 40, 0);
    int produced = -7;
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof kStream, kStream, kStreamTextLength + 40, &produced), -2);
    EXPECT_EQ(produced, kStreamTextLength);
    EXPECT_EQ(std::string(out.begin(), out.begin() + kStreamTextLength), kStreamText);
    // A null out length is allowed.
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof kStream, kStream, kStreamTextLength + 40, nullptr), -2);

    // There are two texts, one for each of the two calls above. The numbers are the bytes produced
    // and the destination size, 57 / 97.
    const auto texts = log_.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "DECOMP1 : Error 0,   57 / 97");
    EXPECT_EQ(texts[0].colour, 0x04F05Cu);
}

// Each failure returns -1 and logs a DECOMP2 line carrying zlib's error code and the
// produced/capacity counts. A 10-byte destination gives Z_BUF_ERROR with 10 / 10, and garbage
// gives Z_DATA_ERROR with 0 / 200. The truncated stream passes only the first 20 bytes.
TEST_F(MainLogTest, DecompressErrorsAreZlibErrors) {
    g_nDebugLevel = 2048;
    std::vector<uint8_t> out(200, 0);
    int produced = -7;
    // More data than the destination holds.
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof kStream, kStream, 10, &produced), -1);
    // Garbage.
    const uint8_t garbage[] = {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b', 0x00, 0xff, 0x13};
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof garbage, garbage, 200, &produced), -1);
    // A stream cut short.
    EXPECT_EQ(DecompressBuffer(out.data(), 20, kStream, 200, &produced), -1);
    EXPECT_EQ(produced, -7) << "the length is stored only for a stream that ended well";

    const auto texts = log_.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "DECOMP2 : Error " + std::to_string(Z_BUF_ERROR) + ",   10 / 10");
    // rfind at position 0 tests only that the text starts with this, leaving anything after the
    // counts unchecked.
    EXPECT_EQ(texts[1].text.rfind("DECOMP2 : Error " + std::to_string(Z_DATA_ERROR) + ",   0 / 200", 0), 0u);
}

// At the default debug level 0, which TearDown restores, the same -1 and -2 results write nothing
// to the sink.
TEST_F(MainLogTest, DecompressLogsNothingBelowDebugLevel) {
    std::vector<uint8_t> out(200, 0);
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof kStream, kStream, 10, nullptr), -1);
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof kStream, kStream, 200, nullptr), -2);
    EXPECT_TRUE(log_.entries.empty());
}

// A null destination or source, a zero or negative source length, and a zero or negative capacity
// each give -100. None of them writes the out length.
TEST(DecompressBuffer, BadArguments) {
    std::vector<uint8_t> out(100, 0);
    int produced = -7;
    EXPECT_EQ(DecompressBuffer(nullptr, sizeof kStream, kStream, 100, &produced), -100);
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof kStream, nullptr, 100, &produced), -100);
    EXPECT_EQ(DecompressBuffer(out.data(), 0, kStream, 100, &produced), -100);
    EXPECT_EQ(DecompressBuffer(out.data(), -5, kStream, 100, &produced), -100);
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof kStream, kStream, 0, &produced), -100);
    EXPECT_EQ(DecompressBuffer(out.data(), sizeof kStream, kStream, -1, &produced), -100);
    EXPECT_EQ(produced, -7);
}

TEST(DecompressBuffer, RealSectorFileRoundTrip) {
    std::ifstream in(QUILL_TESTDATA_DIR "/sct/sabe.sct", std::ios::binary);
    if (!in)
        QUILL_SKIP_UNLESS_CI("test data absent");
    const std::vector<uint8_t> original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // compressBound gives the worst-case packed size. compress2 then lowers packedLength to the
    // real size, which is what gets passed to DecompressBuffer.
    uLongf packedLength = compressBound(original.size());
    std::vector<uint8_t> packed(packedLength);
    ASSERT_EQ(compress2(packed.data(), &packedLength, original.data(), original.size(), 6), Z_OK);

    std::vector<uint8_t> out(original.size());
    int produced = 0;
    EXPECT_EQ(DecompressBuffer(out.data(), static_cast<int>(packedLength), packed.data(),
                               static_cast<int>(original.size()), &produced),
              0);
    EXPECT_EQ(produced, static_cast<int>(original.size()));
    EXPECT_EQ(out, original);
}

// ---------------------------------------------------------------- files

class FileWrapperTest : public ::testing::Test {
protected:
    // mkstemp replaces the XXXXXX in place, so path_ is passed through non-const data() and keeps
    // the real name for the tests and for TearDown. The file then holds the ten bytes
    // "0123456789".
    void SetUp() override {
        path_ = ::testing::TempDir() + "display_helpers_file_XXXXXX";
        const int fd = mkstemp(path_.data());
        ASSERT_GE(fd, 0);
        FILE* f = fdopen(fd, "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("0123456789", f);
        std::fclose(f);
    }
    void TearDown() override { std::remove(path_.c_str()); }
    std::string path_;
};

// FileReadAll returns 1 when the full count is read. FileClose returns 0 and sets the caller's
// pointer to null, so it takes the pointer by reference.
TEST_F(FileWrapperTest, ReadWholeFile) {
    FILE* f = FileOpenRewind(path_.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileLength(f), 10);
    char buffer[16] = {};
    EXPECT_EQ(FileReadAll(f, buffer, 10), 1);
    EXPECT_STREQ(buffer, "0123456789");
    EXPECT_EQ(FileClose(f), 0);
    EXPECT_EQ(f, nullptr);
}

// FileLength reports the size without moving the position. After seeking to 4, the length is 10,
// ftell is still 4, and reading the remaining 6 bytes gives "456789".
TEST_F(FileWrapperTest, LengthKeepsThePosition) {
    FILE* f = FileOpenRewind(path_.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 4, SEEK_SET);
    EXPECT_EQ(FileLength(f), 10);
    EXPECT_EQ(std::ftell(f), 4);
    char buffer[8] = {};
    EXPECT_EQ(FileReadAll(f, buffer, 6), 1);
    EXPECT_STREQ(buffer, "456789");
    FileClose(f);
}

// Asking for 11 bytes of a 10-byte file returns 0, and so do a null buffer, a zero or negative
// count and a null file. FileLength of null is 0 and FileClose of null is -1. A missing file, a
// null path or a null mode gives a null stream.
TEST_F(FileWrapperTest, ShortReadAndBadArguments) {
    FILE* f = FileOpenRewind(path_.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[32];
    EXPECT_EQ(FileReadAll(f, buffer, 11), 0) << "the file holds only 10 bytes";
    EXPECT_EQ(FileReadAll(f, nullptr, 5), 0);
    EXPECT_EQ(FileReadAll(f, buffer, 0), 0);
    EXPECT_EQ(FileReadAll(f, buffer, -3), 0);
    EXPECT_EQ(FileReadAll(nullptr, buffer, 5), 0);
    EXPECT_EQ(FileLength(nullptr), 0);
    FileClose(f);
    FILE* none = nullptr;
    EXPECT_EQ(FileClose(none), -1);
    EXPECT_EQ(FileOpenRewind((path_ + ".absent").c_str(), "rb"), nullptr);
    EXPECT_EQ(FileOpenRewind(nullptr, "rb"), nullptr);
    EXPECT_EQ(FileOpenRewind(path_.c_str(), nullptr), nullptr);
}

// Even when opened in append mode, the stream comes back positioned at 0, so the first read gets
// the first three bytes.
TEST_F(FileWrapperTest, AppendModeStartsAtTheStartForReading) {
    FILE* f = FileOpenRewind(path_.c_str(), "a+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::ftell(f), 0);
    char buffer[4] = {};
    EXPECT_EQ(FileReadAll(f, buffer, 3), 1);
    EXPECT_STREQ(buffer, "012");
    FileClose(f);
}

// ---------------------------------------------------------------- peer table

class FindPeerTest : public ::testing::Test {
protected:
    // Four ways are filled directly. Ways 3 and 9 share an address but differ in port. Ways 7 and
    // 12 share a callsign but differ in address. The callsigns of 3 and 9 differ only by a
    // trailing digit.
    void SetUp() override {
        ClearPeerTable();
        Put(3, 'P', "AFR123", "10.0.0.1", 55004);
        Put(7, 'A', "LFPG_TWR", "10.0.0.2", 55004);
        Put(9, 'P', "AFR1234", "10.0.0.1", 55005);
        Put(12, 'A', "LFPG_TWR", "10.0.0.3", 55004);  // same callsign, later way
    }
    void TearDown() override { ClearPeerTable(); }

    // Returns the address as inet_pton stores it, in network byte order. Put stores it in the same
    // form, so look-ups compare like with like.
    static uint32_t Ip(const char* text) {
        in_addr a{};
        inet_pton(AF_INET, text, &a);
        return a.s_addr;
    }
    // The record is zeroed first, so every field not set here reads as empty. The write goes
    // straight to the table without taking the lock.
    static void Put(int way, char kind, const char* callsign, const char* ip, uint16_t port) {
        PeerRecord& r = g_peerTable[way];
        std::memset(&r, 0, sizeof r);
        r.kind = kind;
        CopyField(r.callsign, callsign);
        r.address = Ip(ip);
        r.port = port;
    }
};

// A match needs the kind, the address and the port all to agree. On a match the way index is
// returned, otherwise -1.
TEST_F(FindPeerTest, ByAddressNeedsKindAddressAndPort) {
    struct Case {
        char kind;
        const char* ip;
        uint16_t port;
        int way;
    };
    const Case cases[] = {
        {'P', "10.0.0.1", 55004, 3},  {'P', "10.0.0.1", 55005, 9}, {'A', "10.0.0.2", 55004, 7},
        {'A', "10.0.0.1", 55004, -1},  // wrong kind
        {'P', "10.0.0.9", 55004, -1},  // wrong address
        {'P', "10.0.0.1", 55006, -1},  // wrong port
        {'A', "10.0.0.3", 55004, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindPeerByAddress(c.kind, Ip(c.ip), c.port), c.way) << c.kind << ' ' << c.ip << ':' << c.port;
}

// An exact, case-sensitive match returns the lowest matching way, so LFPG_TWR gives 7 rather than
// 12. An unknown callsign gives -2. An empty or null callsign gives -1, which keeps bad input
// apart from a plain miss.
TEST_F(FindPeerTest, ByCallsignIsExactAndFirstWins) {
    struct Case {
        const char* callsign;
        int way;
    };
    const Case cases[] = {
        {"AFR123", 3}, {"AFR1234", 9}, {"LFPG_TWR", 7},
        {"AFR12", -2},      // a prefix is not the callsign
        {"afr123", -2},     // case counts
        {"AFR123 ", -2},
        {"NOBODY", -2},
        {"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindPeerByCallsign(c.callsign), c.way) << (c.callsign ? c.callsign : "(null)");
}

// With 16 'Q's and no terminator in the field, a 16-character search finds way 20 and a
// 15-character one does not. The comparison therefore covers the whole field without reading past
// it.
TEST_F(FindPeerTest, FullLengthCallsignWithoutTerminatorIsComparedWithinItsField) {
    PeerRecord& r = g_peerTable[20];
    std::memset(r.callsign, 'Q', sizeof r.callsign);  // 16 characters, no terminator
    EXPECT_EQ(FindPeerByCallsign(std::string(16, 'Q').c_str()), 20);
    EXPECT_EQ(FindPeerByCallsign(std::string(15, 'Q').c_str()), -2);
}

// The holder takes the lock and raises held before the looker starts. The yields give the looker
// time to finish if it did not wait. Once release is set, it completes and finds way 7.
TEST_F(FindPeerTest, LookUpsTakeTheTableLock) {
    // While another thread holds the lock, a look-up waits for it.
    std::atomic<bool> held{false}, release{false}, done{false};
    std::thread holder([&] {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        held = true;
        while (!release)
            std::this_thread::yield();
    });
    while (!held)
        std::this_thread::yield();
    int found = 0;
    std::thread looker([&] {
        found = FindPeerByCallsign("LFPG_TWR");
        done = true;
    });
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(done);
    release = true;
    holder.join();
    looker.join();
    EXPECT_EQ(found, 7);
}

}  // namespace
