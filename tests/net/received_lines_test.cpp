// Received-line handling of a way whose thread is not started: lines are
// handed to the dispatcher (or fed through the line assembler for blocks),
// the way's socket is replaced by a recorder of what it sends, closes and
// connects, and pauses are only noted.
#include "common/diagnostics.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "net/line_rules.h"
#include "net/line_state.h"
#include "net/net_state.h"
#include "net/controller_messages.h"
#include "net/network_messages.h"
#include "net/protocol_fields.h"
#include "common/way_log_ring.h"
#include "net/zel_sok.h"
#include "net/zel_sok_keywords.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// An ordinary peer slot in g_peerTable used for pilot lines. Because it is a valid way, FakeWay
// binds to its record.
constexpr int kPilotWay = 5;

// Everything a way did, in order: "send <line>", "sleep <ms>", "close",
// "connect <host>:<port>".
class FakeWay : public CZelSok {
public:
    // The way is tied to its g_peerTable slot only for a valid peer index; hub and node ways get
    // no record. It is marked connected and given a known peer address, so handlers that check the
    // connection or log the sender's address work without a socket.
    explicit FakeWay(int way, const char* peer = "10.1.2.3")
        : CZelSok(IsValidWay(way) ? &g_peerTable[way] : nullptr, way) {
        // Pauses are recorded instead of slept, so tests see values like "sleep 1555" and run
        // without delay.
        SetSleeper([this](int ms) { events.push_back("sleep " + std::to_string(ms)); });
        m_bConnected.store(1);
        m_peerAddress.sin_family = AF_INET;
        inet_pton(AF_INET, peer, &m_peerAddress.sin_addr);
        m_bPeerAddressKnown = 1;
        // The record points back at this way, because handlers compare the record's connection
        // with the way that received the line.
        if (IsValidWay(way))
            g_peerTable[way].connection = this;
    }
    ~FakeWay() override {
        // The slot is released only if it still points here, since some tests hand the slot to
        // another connection before this way is destroyed.
        if (IsValidWay(m_nWay) && g_peerTable[m_nWay].connection == this)
            g_peerTable[m_nWay].connection = nullptr;
    }

    // Hands one line to the dispatcher and gives its result.
    int Run(const std::string& line) {
        // ProcessCommandLine reads the line through m_pszLine. Resetting it afterwards keeps the
        // way from holding a pointer into the caller's string once Run returns.
        m_pszLine = line.c_str();
        const int result = ProcessCommandLine();
        m_pszLine = "";
        return result;
    }
    // Feeds received bytes through the line assembler.
    void Feed(const std::string& bytes) {
        // The bytes go through the same assembler as socket data: lines end at '\r', and an
        // announcement line can switch it to collecting a binary block of the announced size.
        Assembler().Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    // The lines sent so far (flushing the send ring first).
    std::vector<std::string> Sent() {
        // Queued lines sit in the send ring until SendBufferedData pushes them through SendPiece.
        // Flushing first makes the returned list complete.
        SendBufferedData();
        std::vector<std::string> lines;
        for (const std::string& e : events)
            if (e.rfind("send ", 0) == 0)
                lines.push_back(e.substr(5));
        return lines;
    }
    // The whole log so far as plain text.
    std::string LogText();
    // True when the log holds `text` written in this style.
    bool Logged(const std::string& text, bool bold, uint32_t colour);
    // The first FIRST_MSG line on the way sets this flag when the server's version is below 2.2.9.
    bool OldServer() const { return m_bOldServer != 0; }
    void SetConnectedForTest(bool on) { m_bConnected.store(on ? 1 : 0); }

    std::vector<std::string> events;
    // With the default of -3, ConnectWay fails unless a test sets 0.
    int connectResult = -3;

protected:
    // A flush can split a line across pieces, so pending_ keeps the tail until its '\r' arrives.
    // Each complete line becomes one "send" event without the '\r'. The full size is reported as
    // sent, so nothing is left to retry.
    ssize_t SendPiece(const char* data, size_t size) override {
        pending_.append(data, size);
        size_t cr;
        while ((cr = pending_.find('\r')) != std::string::npos) {
            events.push_back("send " + pending_.substr(0, cr));
            pending_.erase(0, cr + 1);
        }
        return static_cast<ssize_t>(size);
    }
    void Close() override {
        // The close is recorded before the base Close runs, so the way's state still changes as on
        // a real close.
        events.push_back("close");
        CZelSok::Close();
    }
    // No socket is opened. On success the way is marked connected, as a real connect would leave
    // it.
    int ConnectWay(const char* host, uint16_t port) override {
        events.push_back("connect " + std::string(host) + ":" + std::to_string(port));
        if (connectResult == 0)
            m_bConnected.store(1);
        return connectResult;
    }

private:
    // One Append or AppendLine call, with the bold flag and colour in force at the time.
    struct Piece {
        bool bold;
        uint32_t colour;
        std::string text;
    };
    // Collects the flushed log as styled pieces. A SetStyle call applies to every following piece
    // until the next one.
    class Capture : public WayLogSink {
    public:
        explicit Capture(std::vector<Piece>& pieces) : pieces_(pieces) {}
        void SetStyle(bool bold, uint32_t colour) override {
            bold_ = bold;
            colour_ = colour;
        }
        void Append(const char* text) override { pieces_.push_back({bold_, colour_, text}); }
        // The "\n" prefix marks where a new line began, so LogText keeps line boundaries.
        void AppendLine(const char* text) override { pieces_.push_back({bold_, colour_, std::string("\n") + text}); }
        // End effects and brace stripping change nothing the tests compare, so they do nothing
        // here.
        void SetEndEffects(uint32_t) override {}
        void StripBraces() override {}
        void StripBraceBlocks() override {}
        // A clear is kept as a "<clear>" marker rather than erasing pieces, so PRN_CLS can be seen
        // afterwards.
        void ClearAll() override { pieces_.push_back({false, 0, "<clear>"}); }

    private:
        std::vector<Piece>& pieces_;
        bool bold_ = false;
        uint32_t colour_ = 0;
    };
    // Each flush moves the ring's pending entries into log_. log_ keeps growing, so pieces from
    // earlier lines stay searchable.
    void FlushLog() {
        Capture capture(log_);
        LogRing().FlushTo(capture);
    }

    std::string pending_;
    std::vector<Piece> log_;
};

// Joins the pieces' text with styles dropped; AppendLine pieces keep their leading "\n".
std::string FakeWay::LogText() {
    FlushLog();
    std::string all;
    for (const Piece& p : log_)
        all += p.text;
    return all;
}

// Leading '\r' and '\n' are stripped so that AppendLine pieces match plain text. The text, bold
// flag and colour must all match within one piece.
bool FakeWay::Logged(const std::string& text, bool bold, uint32_t colour) {
    FlushLog();
    for (const Piece& p : log_) {
        std::string t = p.text;
        while (!t.empty() && (t[0] == '\r' || t[0] == '\n'))
            t.erase(0, 1);
        if (t == text && p.bold == bold && p.colour == colour)
            return true;
    }
    return false;
}

// What the UI hooks were asked to do.
struct HookCalls {
    // Counters and argument lists for each UI hook, reset by ResetGlobals.
    int attached = 0;
    int toggles = 0;
    int setupCallsign = 0;
    int titleRefresh = 0;
    int metarReset = 0;
    int stripList = 0;
    int atcList = 0;
    int atcPilotList = 0;
    std::vector<int> pilotRows;
    std::vector<int> exits;
};

class ReceivedLines : public ::testing::Test {
protected:
    // The process's hooks are saved before counting hooks replace them, and TearDown restores
    // them.
    void SetUp() override {
        ResetGlobals();
        savedHooks_ = NetUi();
        NetUiHooks& ui = NetUi();
        // Starting from a blank NetUiHooks leaves every hook not assigned below empty.
        ui = NetUiHooks{};
        ui.onAttached = [this] { ++calls.attached; };
        ui.connectToggle = [this] { ++calls.toggles; };
        ui.updateMainSetupCallsign = [this] { ++calls.setupCallsign; };
        ui.refreshTitle = [this] { ++calls.titleRefresh; };
        ui.resetLocalMetarState = [this] { ++calls.metarReset; };
        ui.fillStripList = [this] { ++calls.stripList; };
        ui.fillAtcList = [this] { ++calls.atcList; };
        ui.fillAtcPilotList = [this] { ++calls.atcPilotList; };
        ui.updatePilotRow = [this](int way) { calls.pilotRows.push_back(way); };
        ui.exitProgram = [this](int code) { calls.exits.push_back(code); };
    }
    void TearDown() override {
        NetUi() = savedHooks_;
        ClearPeerTable();
        g_bRadarOn = 0;
        g_prurUzez = nullptr;
    }

    // Every global the handlers touch back to its start value; the hooks
    // stay.
    void ResetGlobals() {
        calls = HookCalls{};
        ResetSettingsToDefaults();
        ClearPeerTable();
        // The radar is turned on because, with it off, peer ways drop presence lines (see the last
        // test).
        g_bRadarOn = 1;
        g_nDebugLevel = 0;
        g_bVerboseLog = 0;
        g_bAttached = g_bNodesListReceived = g_bDetaching = g_bClosing = g_bPortClosed = 0;
        g_wNodeCreateCountdown = g_nReconnectCountdown = g_wRestartCountdown = 0;
        g_wHubStartCountdown = g_wWebSiteCountdown = g_wContactStepCountdown = 0;
        g_szServerAddress[0] = g_szNodesList[0] = g_szNodesKeyword[0] = 0;
        for (auto& v : g_nServerVersion)
            v = 0;
        g_bSkillLocalMetar = g_bLocalMetarOn = g_bSubscribeClouds = 0;
        g_szOwnMetar[0] = 0;
        g_dDrawPointLat = g_dDrawPointLon = 0.0;
        g_prurUzez = nullptr;
        g_pzelHub = nullptr;
        g_idMainRadarThread = 0;
        g_idSecondRadarThread = 0;
        g_nRangeMetres = 50000000;
    }

    HookCalls calls;

private:
    NetUiHooks savedHooks_;
};

// Fields are joined with ':' and no leading colon, so {"A", "B"} gives "A:B".
std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i ? ":" : "") + fields[i];
    return line;
}

// A pilot's presence line; `set` changes single fields.
std::string PilotOnLine(const std::vector<std::pair<int, std::string>>& set = {}) {
    // The tests rely on these positions. 1 is the callsign and 11 the altitude. 19 and 20 are the
    // radio 1 and radio 2 selected flags, and 22 and 23 their frequencies. 24 is the aircraft type
    // and 26 the type class. 31 is the squawk, and the last, 33, is the rank.
    std::vector<std::string> f = {
        "P2A_ON", "AFR123", "55004", "jdoe", "GENUINE", "FS", "X", "1.2.3", "0", "John", "Doe",
        "35000", "-500", "450", "270", "36.5", "3.2", "0", "ABCD", "1", "0", "0", "122.800", "119.100",
        "B738", "L2J", "4", "Boeing 737-800", "1", "2", "3", "2000", "C", "3"};
    // Each pair replaces the field at its index, which must be below the 34 fields above.
    for (const auto& [i, v] : set)
        f[static_cast<size_t>(i)] = v;
    return Join(f);
}

// A zlib block and its checksum (sum of the bytes, 32 bits).
struct Block {
    std::string bytes;
    uint32_t checksum = 0;
};
Block Compress(const std::string& data) {
    // compressBound gives the worst-case size. The buffer is then cut to the size compress writes
    // back.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
             static_cast<uLong>(data.size()));
    out.resize(size);
    Block b;
    b.bytes = out;
    // Bytes are summed as unsigned values into a uint32_t, so the sum wraps at 32 bits like the
    // checksum field of an announcement line.
    for (unsigned char c : out)
        b.checksum += c;
    return b;
}

// ---------------------------------------------------------------- rules

TEST(LineRules, AircraftTypeClass) {
    struct Case {
        const char* type;
        const char* expected;  // null: the pilot's own class stays
    };
    const Case cases[] = {
        {"MG15", "1"}, {"MG44", "1"}, {"SU27", "1"}, {"F14", "1"},  {"F16X", "1"}, {"F117", "1"},
        {"SB39", "1"}, {"AJET", "1"}, {"MYS4", "1"}, {"JAGR", "1"}, {"ETAR", "1"}, {"EUFI", "1"},
        {"MIRA", "0"}, {"RFAL", "0"}, {"MIR2", "0"}, {"MRF1", "0"}, {"f16", nullptr},
        {"F16 ", nullptr}, {"F1", nullptr}, {"B738", nullptr}, {"", nullptr}, {"MIRAGE", nullptr},
    };
    for (const Case& c : cases) {
        const char* got = TypeClassForAircraft(c.type);
        if (c.expected)
            EXPECT_STREQ(got, c.expected) << c.type;
        else
            EXPECT_EQ(got, nullptr) << c.type;
    }
}

TEST(LineRules, OnOurFrequency) {
    struct Case {
        int squawk, radio1Selected, radio1, radio2Selected, radio2;
        int expected;
    };
    // Frequencies are in thousandths of a megahertz, so 122.800 MHz is 122800.
    const int own = 122800;
    const Case cases[] = {
        {2000, 1, own, 0, 0, 1},       // radio 1 on our frequency
        {2000, 1, 121500, 1, own, 0},  // radio 1 selected elsewhere: radio 2 does not count
        {2000, 0, 121500, 1, own, 1},  // radio 1 not selected: radio 2 decides
        {2000, 0, own, 0, own, 0},     // nothing selected
        {7600, 1, own, 1, own, 0},     // radio failure
        {7600, 0, 0, 1, own, 0},
        {7700, 1, own, 0, 0, 1},
    };
    for (const Case& c : cases) {
        PeerRecord r{};
        r.squawk = c.squawk;
        r.radio1Selected = c.radio1Selected;
        r.radio1Freq = c.radio1;
        r.radio2Selected = c.radio2Selected;
        r.radio2Freq = c.radio2;
        EXPECT_EQ(IsOnOurFrequency(r, own), c.expected)
            << c.squawk << " " << c.radio1Selected << "/" << c.radio1 << " " << c.radio2Selected << "/" << c.radio2;
    }
}

TEST(LineRules, EstimatedArrival) {
    struct Case {
        int propH, propM, actH, actM, erH, erM;
        int hours, minutes;
    };
    // The start time is the actual departure, or the proposed one when the actual is exactly
    // 00:00. The en-route time is added and the result wraps to the clock. So 23:30 + 1:00 gives
    // 00:30, 23:59 + 99:59 = 123:58 gives 3:58, and 1:00 - 1:30 gives 23:30.
    const Case cases[] = {
        {0, 0, 23, 30, 1, 0, 0, 30},        // past midnight
        {10, 15, 0, 0, 2, 50, 13, 5},       // actual 00:00: the proposed time counts
        {10, 15, 0, 5, 1, 0, 1, 5},         // actual minutes alone count
        {0, 0, 23, 59, 99, 59, 3, 58},      // several days en route
        {12, 0, 0, 0, 0, 0, 12, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 24, 0, 0, 0},
        {1, 0, 0, 0, 0, -90, 23, 30},       // never negative
        {2147483647, 59, 0, 0, 2147483647, 59, 15, 58},  // no overflow: 7:59 + 7:59 on the clock
    };
    for (const Case& c : cases) {
        FlightPlan p{};
        p.proposedDepHours = c.propH;
        p.proposedDepMinutes = c.propM;
        p.actualDepHours = c.actH;
        p.actualDepMinutes = c.actM;
        p.enRouteHours = c.erH;
        p.enRouteMinutes = c.erM;
        const ArrivalTime a = EstimateArrival(p);
        EXPECT_GE(a.hours, 0);
        EXPECT_LT(a.hours, 24);
        EXPECT_GE(a.minutes, 0);
        EXPECT_LT(a.minutes, 60);
        EXPECT_EQ(a.hours, c.hours) << c.actH << ":" << c.actM << " + " << c.erH << ":" << c.erM;
        EXPECT_EQ(a.minutes, c.minutes) << c.actH << ":" << c.actM << " + " << c.erH << ":" << c.erM;
    }
}

TEST(LineRules, NumberAppendedToSuffixKeepsWhatFits) {
    struct Case {
        const char* suffix;
        int number;
        const char* expected;
    };
    // The buffer holds seven characters plus the terminator, so only what fits is appended: "APP"
    // + 12345 gives "APP1234", "OBSERVE" already fills it, and INT_MIN after "CTR" keeps "-214".
    const Case cases[] = {
        {"OBS", 0, "OBS0"},          {"OBS", 12, "OBS12"},         {"APP", 1234, "APP1234"},
        {"APP", 12345, "APP1234"},   {"TWR", -5, "TWR-5"},         {"", 2147483647, "2147483"},
        {"OBSERVE", 1, "OBSERVE"},   {"CTR", -2147483647 - 1, "CTR-214"},
    };
    for (const Case& c : cases) {
        char suffix[8];
        // snprintf cuts a longer suffix to seven characters before it is copied in.
        std::snprintf(suffix, sizeof suffix, "%s", c.suffix);
        // A guard byte after the buffer shows nothing is written past it.
        struct {
            char text[8];
            char guard;
        } buffer;
        // All eight bytes are copied, terminator included, so the guard byte is the first byte
        // past the buffer.
        std::memcpy(buffer.text, suffix, sizeof suffix);
        buffer.guard = '#';
        AppendNumberToSuffix(buffer.text, sizeof buffer.text, c.number);
        EXPECT_STREQ(buffer.text, c.expected) << c.suffix << " + " << c.number;
        EXPECT_EQ(buffer.guard, '#');
    }
}

// ---------------------------------------------------------------- server ways only

// Every keyword that only a server may send, with a line that would act.
const char* const kServerLines[] = {
    "FIRST_MSG:1.2.3.4:2:2:9:Srv:Hello",
    "ALIVE",
    "NODES:N.100007F.D6D8",
    "NEAREST:P.100007F.D6D8",
    "BNEAREST:A.100007F.D6D8",
    "S2X_TEXT_MSG:hello",
    "TCP_CLOSED:55004",
    "TCP_CLOSED_ACCEPTED:1",
    "TCP_TEST",
    "SHUTDOWN",
    "CALLSIGN_IN_USE",
    "LOGIN_IN_USE",
    "NO_RECONNECT",
    "RECONNECT_NOW",
    "SWITCH_NODE:Other:127.0.0.1:6809",
    "RANK:7:1:2",
    "SKILLS:GND:LOCAL_METAR",
    "GBROADCAST:SUP:hello",
    "DRAW_POINT:12.5:-3.25",
    "PRN_ATTRIB:1:255",
    "PRN_CLS",
    "PRN_PRINT:hello",
    "G2S_TEST:10:100",
    "G2S_TEST_ZIP",
    "TUNN_CONNECTME:1:2:3:DAOO_TWR",
    "NODE_OFF",
};

// A tunnelled way is a peer way too: the node only carries a member's lines.
TEST_F(ReceivedLines, ServerKeywordsAreIgnoredOnPeerWaysTunnelledOrNot) {
    // Each server line is tried on two peer ways, direct and tunnelled. It must return
    // kNotOnThisWay and leave every global below untouched.
    for (int way : {kPilotWay, 149}) {
        for (const char* line : kServerLines) {
            for (bool tunnelled : {false, true}) {
                SCOPED_TRACE(tunnelled ? "tunnelled" : "direct");
                FakeWay w(way);
                w.SetTunnelled(tunnelled);
                // The record is filled and the globals set to known values, so any handler that
                // acted would leave a visible change.
                g_peerTable[way].kind = 'P';
                std::snprintf(g_peerTable[way].callsign, sizeof g_peerTable[way].callsign, "%s", "AFR123");
                const std::string suffixBefore = g_szPositionSuffix;
                const uint8_t rankBefore = g_cRank;
                g_nReconnectCountdown = 40;

                EXPECT_EQ(w.Run(line), kNotOnThisWay) << line;

                EXPECT_TRUE(w.Sent().empty()) << line;
                // An empty event list also means no pause, close or connect was attempted.
                EXPECT_EQ(w.events, std::vector<std::string>{}) << line;
                EXPECT_EQ(g_bAttached.load(), 0) << line;
                EXPECT_EQ(g_bPortClosed.load(), 0) << line;
                EXPECT_EQ(g_bNodesListReceived.load(), 0) << line;
                EXPECT_STREQ(g_szNodesList, "") << line;
                EXPECT_STREQ(g_szExternalAddress, "") << line;
                EXPECT_EQ(g_nReconnectCountdown.load(), 40) << line;
                EXPECT_EQ(g_nServerVersion[0].load(), 0) << line;
                EXPECT_EQ(g_bSkillLocalMetar.load(), 0) << line;
                EXPECT_EQ(g_dDrawPointLat.load(), 0.0) << line;
                EXPECT_EQ(g_cRank, rankBefore) << line;
                EXPECT_EQ(g_szPositionSuffix, suffixBefore) << line;
                EXPECT_FALSE(w.Assembler().InBlockMode()) << line;
                EXPECT_EQ(calls.attached + calls.toggles + calls.setupCallsign + calls.metarReset, 0) << line;
                EXPECT_TRUE(calls.exits.empty()) << line;
                EXPECT_EQ(w.LogText(), "") << line;
                // The table is cleared on each pass so the next FakeWay starts from a blank
                // record. w is destroyed only after this.
                ClearPeerTable();
            }
        }
    }
}

TEST_F(ReceivedLines, ShutdownEndsTheProgramOnServerWaysOnly) {
    struct Case {
        int way;
        bool tunnelled;
        bool ends;
    };
    // Only the hub and node ways that are not tunnelled pass the expected code to the exit hook. A
    // tunnelled peer way and a plain one do not.
    const Case cases[] = {{kWayHub, false, true}, {kWayNode, false, true}, {12, true, false}, {12, false, false},
                          {0, false, false}};
    for (const Case& c : cases) {
        calls.exits.clear();
        FakeWay w(c.way);
        w.SetTunnelled(c.tunnelled);
        w.Run("SHUTDOWN");
        EXPECT_EQ(calls.exits, c.ends ? std::vector<int>{62314} : std::vector<int>{}) << c.way;
    }
}

// ---------------------------------------------------------------- attach and orders

TEST_F(ReceivedLines, FirstMessageAttachesAndChecksTheServerVersion) {
    struct Case {
        const char* line;
        bool old;
    };
    // The version is read from fields 2 to 4, and anything below 2.2.9 counts as old: 2.2.8,
    // 2.1.99 and 1.9.9 are old, 3.0.0 is not, and no version fields read as 0.0.0. An old server
    // toggles the connection once, clears the restart countdown and logs the upgrade request.
    const Case cases[] = {
        {"FIRST_MSG:81.2.3.4:2:2:9:Node One:Welcome", false},
        {"FIRST_MSG:81.2.3.4:3:0:0", false},
        {"FIRST_MSG:81.2.3.4:2:2:8", true},
        {"FIRST_MSG:81.2.3.4:2:1:99", true},
        {"FIRST_MSG:81.2.3.4:1:9:9", true},
        {"FIRST_MSG:81.2.3.4", true},  // no version at all: 0.0.0
    };
    for (const Case& c : cases) {
        ResetGlobals();
        FakeWay node(kWayNode, "192.0.2.44");
        // A pending attach timeout and reconnect countdown are set so the test can see FIRST_MSG
        // clear them.
        node.m_nAttachTimeout = 90;
        g_nReconnectCountdown = 50;
        g_wRestartCountdown = 3;
        EXPECT_EQ(node.Run(c.line), 0) << c.line;
        EXPECT_EQ(g_bAttached.load(), 1) << c.line;
        EXPECT_EQ(node.m_nAttachTimeout.load(), 0) << c.line;
        // The server address comes from the way's peer address, not from the line; field 1 gives
        // the external address.
        EXPECT_STREQ(g_szServerAddress, "192.0.2.44") << c.line;
        EXPECT_STREQ(g_szExternalAddress, "81.2.3.4") << c.line;
        EXPECT_EQ(g_nReconnectCountdown.load(), 0) << c.line;
        EXPECT_EQ(calls.attached, 1) << c.line;
        EXPECT_EQ(node.OldServer(), c.old) << c.line;
        EXPECT_EQ(calls.toggles, c.old ? 1 : 0) << c.line;
        EXPECT_EQ(g_wRestartCountdown.load(), c.old ? 0 : 3) << c.line;
        EXPECT_EQ(node.LogText().find("Please upgrade your KRN or RURUZEZ server to a recent version.") !=
                      std::string::npos,
                  c.old)
            << c.line;
        // An old server's licences and log lines are not taken.
        g_bSkillLocalMetar = 0;
        // After an old server's FIRST_MSG, SKILLS no longer grants the local METAR.
        node.Run("SKILLS:LOCAL_METAR");
        EXPECT_EQ(g_bSkillLocalMetar.load(), c.old ? 0 : 1) << c.line;
    }
}

TEST_F(ReceivedLines, FirstMessageKeepsAKnownExternalAddressAndIgnoresABlankOne) {
    FakeWay node(kWayNode);
    std::snprintf(g_szExternalAddress, sizeof g_szExternalAddress, "%s", "5.6.7.8");
    // An external address already known is kept over the one in the line.
    node.Run("FIRST_MSG:81.2.3.4:2:2:9");
    EXPECT_STREQ(g_szExternalAddress, "5.6.7.8");

    g_bAttached = 0;
    // An address field starting with a space is not taken. The line is ignored and the way stays
    // unattached.
    EXPECT_EQ(node.Run("FIRST_MSG: 81.2.3.4:2:2:9"), kLineIgnored);
    EXPECT_EQ(g_bAttached.load(), 0);
}

TEST_F(ReceivedLines, RefusalsSwitchTheConnectionOffUnlessDetaching) {
    struct Case {
        const char* line;
        int detaching;
        int toggles;
        int reconnect;  // g_nReconnectCountdown afterwards (40 before)
        const char* text;
    };
    // Each refusal sets g_bRadarOn to 1 and toggles the connection unless detaching. NO_RECONNECT
    // zeroes the reconnect countdown, RECONNECT_NOW sets it to 8, and the in-use refusals leave it
    // at 40 and log in red.
    const Case cases[] = {
        {"CALLSIGN_IN_USE", 0, 1, 40,
         "This callsign is already in use, please change it or set OBSERVER mode, and connect again."},
        {"LOGIN_IN_USE", 0, 1, 40, "This login is already in use, please use another one and connect again."},
        {"LOGIN_IN_USE", 1, 0, 40, "This login is already in use, please use another one and connect again."},
        {"NO_RECONNECT", 0, 1, 0, ""},
        {"NO_RECONNECT", 1, 0, 0, ""},
        {"RECONNECT_NOW", 0, 1, 8, ""},
    };
    for (const Case& c : cases) {
        calls.toggles = 0;
        g_bRadarOn = 0;
        g_bDetaching = c.detaching;
        g_nReconnectCountdown = 40;
        FakeWay node(kWayNode);
        EXPECT_EQ(node.Run(c.line), 0);
        EXPECT_EQ(g_bRadarOn.load(), 1) << c.line;
        EXPECT_EQ(calls.toggles, c.toggles) << c.line << " " << c.detaching;
        EXPECT_EQ(g_nReconnectCountdown.load(), c.reconnect) << c.line;
        if (c.text[0]) {
            EXPECT_TRUE(node.Logged(c.text, false, logcolour::kRed)) << node.LogText();
        }
    }
}

TEST_F(ReceivedLines, PortLinesAndNodeList) {
    FakeWay hub(kWayHub);
    hub.m_nAttachTimeout = 30;
    g_nReconnectCountdown = 12;
    // TCP_CLOSED marks the port closed, clears the attach timeout and reconnect countdown, and
    // logs the port number from field 1.
    EXPECT_EQ(hub.Run("TCP_CLOSED:55004"), 0);
    EXPECT_EQ(g_bPortClosed.load(), 1);
    EXPECT_EQ(hub.m_nAttachTimeout.load(), 0);
    EXPECT_EQ(g_nReconnectCountdown.load(), 0);
    EXPECT_TRUE(hub.Logged("The server has refused your connection because your TCP port 55004 is closed.", false,
                           logcolour::kRed));

    g_bPortClosed = 0;
    // TCP_CLOSED_ACCEPTED needs a field 1 to act, and any value, even "x", sets the flag.
    hub.Run("TCP_CLOSED_ACCEPTED");
    EXPECT_EQ(g_bPortClosed.load(), 0);
    hub.Run("TCP_CLOSED_ACCEPTED:x");
    EXPECT_EQ(g_bPortClosed.load(), 1);

    hub.m_nAttachTimeout = 30;
    // TCP_TEST clears the attach timeout and pauses 100 ms without sending anything.
    hub.Run("TCP_TEST");
    EXPECT_EQ(hub.m_nAttachTimeout.load(), 0);
    EXPECT_EQ(hub.events, std::vector<std::string>{"sleep 100"});

    hub.m_nAttachTimeout = 30;
    // NODES without a list is ignored. With one, the list and the keyword are stored, the flag is
    // raised and the timeout cleared.
    EXPECT_EQ(hub.Run("NODES"), kLineIgnored);
    EXPECT_EQ(g_bNodesListReceived.load(), 0);
    EXPECT_EQ(hub.Run("NODES:N.100007F.D6D8"), 0);
    EXPECT_STREQ(g_szNodesList, "N.100007F.D6D8");
    EXPECT_STREQ(g_szNodesKeyword, "NODES");
    EXPECT_EQ(g_bNodesListReceived.load(), 1);
    EXPECT_EQ(hub.m_nAttachTimeout.load(), 0);
    EXPECT_TRUE(hub.Logged("OK.", true, logcolour::kGreen));
}

TEST_F(ReceivedLines, SwitchNodeSendsTheLeavingLineBeforeItCloses) {
    std::snprintf(g_szExternalAddress, sizeof g_szExternalAddress, "%s", "81.2.3.4");
    struct Case {
        const char* line;
        int connectResult;
        const char* connect;  // null: no connection attempted
        const char* result;   // "OK." / "Failed." / null
    };
    const Case cases[] = {
        {"SWITCH_NODE:Node2:192.0.2.9:6809", 0, "connect 192.0.2.9:6809", "OK."},
        {"SWITCH_NODE:Node2:81.2.3.4:6809", 0, "connect 127.0.0.1:6809", "OK."},
        {"SWITCH_NODE:Node2:192.0.2.9:6809", -3, "connect 192.0.2.9:6809", "Failed."},
        {"SWITCH_NODE:Node2345678901234:192.0.2.9:6809", 0, nullptr, nullptr},  // 16-character name
        {"SWITCH_NODE:Node2:192.0.2.9", 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        FakeWay node(kWayNode);
        node.connectResult = c.connectResult;
        node.m_nAttachTimeout = 0;
        node.Run(c.line);
        const std::vector<std::string> sent = node.Sent();
        if (!c.connect) {
            EXPECT_TRUE(node.events.empty()) << c.line;
            continue;
        }
        // Five events in this order are required: the leaving line must go out before the close,
        // or it would never reach the old server.
        ASSERT_GE(node.events.size(), 5u) << c.line;
        EXPECT_EQ(node.events[0].rfind("send ZELMOR_ATC_OFF:D:", 0), 0u) << node.events[0];
        EXPECT_EQ(node.events[1], "sleep 1555");
        EXPECT_EQ(node.events[2], "sleep 300");
        EXPECT_EQ(node.events[3], "close");
        EXPECT_EQ(node.events[4], c.connect);
        EXPECT_TRUE(node.Logged("Switching to server Node2 ", false, logcolour::kNormal));
        // After a successful reconnect the joining line is the second line sent. The way returns
        // to idle with a 90 attach timeout. A failed connect leaves the timeout at 0.
        if (c.connectResult == 0) {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[1].rfind("ZELMOR_ATC_ON:D:", 0), 0u) << sent[1];
            EXPECT_EQ(node.State(), kStateIdle);
            EXPECT_EQ(node.m_nAttachTimeout.load(), 90);
            EXPECT_TRUE(node.Logged("OK.", true, logcolour::kGreen));
        } else {
            EXPECT_EQ(sent.size(), 1u);
            EXPECT_EQ(node.m_nAttachTimeout.load(), 0);
            EXPECT_TRUE(node.Logged("Failed.", true, logcolour::kRed));
        }
    }
    FakeWay node(kWayNode);
    // A rejected switch line is logged as abnormal, naming the way as -2, the peer address and the
    // line up to the bad field.
    node.Run("SWITCH_NODE:Node2345678901234:192.0.2.9:6809");
    EXPECT_NE(node.LogText().find("Way -2 : ABNORMAL PACKET RECEIVED FROM 10.1.2.3 : SWITCH_NODE:Node2345678901234"),
              std::string::npos)
        << node.LogText();
}

TEST_F(ReceivedLines, RankSetsTheRankAndAnObserverSuffix) {
    struct Case {
        const char* line;
        int rank;
        const char* suffix;
        int observer;
    };
    // The rank is kept as one byte, so 300 becomes 44. A non-zero field 2 turns on observer mode,
    // appends field 3's number to the suffix within the suffix's size, and calls the
    // setup-callsign and title hooks once each.
    const Case cases[] = {
        {"RANK:5:0:3", 5, "APP", 0},        // field 2 zero: only the rank
        {"RANK:6", 6, "APP", 0},            // field 2 missing: only the rank
        {"RANK:4:1", 4, "APP0", 1},         // number empty: 0
        {"RANK:4:1:12", 4, "APP12", 1},
        {"RANK:4:1:123456", 4, "APP1234", 1},  // the suffix keeps what fits
        {"RANK:300:0", 44, "APP", 0},       // kept as one byte
        {"RANK", 0, "APP", 0},
    };
    for (const Case& c : cases) {
        std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "APP");
        g_cRank = 0;
        g_bObserverMode = 0;
        calls.setupCallsign = calls.titleRefresh = 0;
        FakeWay hub(kWayHub);
        hub.Run(c.line);
        EXPECT_EQ(g_cRank, c.rank) << c.line;
        EXPECT_STREQ(g_szPositionSuffix, c.suffix) << c.line;
        EXPECT_EQ(g_bObserverMode, c.observer) << c.line;
        EXPECT_EQ(calls.setupCallsign, c.observer) << c.line;
        EXPECT_EQ(calls.titleRefresh, c.observer) << c.line;
    }
}

TEST_F(ReceivedLines, SkillsTheLastFieldDecidesTheLocalMetar) {
    struct Case {
        const char* line;
        int permission;
        int metarOn;  // the manual local METAR, on before
        int resets;
        const char* log;
    };
    // Every skill is logged with " - " after it, up to the first empty field; a name these cases
    // do not recognise is logged as empty. The permission comes only from the last logged field
    // being LOCAL_METAR. When it is granted, a manual local METAR stays on and the reset hook runs
    // once. Otherwise the METAR is turned off and the hook runs twice.
    const Case cases[] = {
        {"SKILLS:GND:LOCAL_METAR", 1, 0, 2, "Your Licenses & skills :GND - LOCAL_METAR - "},
        {"SKILLS:LOCAL_METAR:GND", 0, 0, 2, "Your Licenses & skills :LOCAL_METAR - GND - "},
        {"SKILLS:LOCAL_METAR", 1, 1, 1, "Your Licenses & skills :LOCAL_METAR - "},
        {"SKILLS:TWR:WHATEVER", 0, 0, 2, "Your Licenses & skills :TWR -  - "},
        {"SKILLS:LOCAL_METAR::GND", 1, 1, 1, "Your Licenses & skills :LOCAL_METAR - "},  // up to the first empty field
        {"SKILLS", 0, 1, 0, ""},
    };
    for (const Case& c : cases) {
        g_bSkillLocalMetar = 0;
        g_bLocalMetarOn = 1;
        calls.metarReset = 0;
        FakeWay node(kWayNode);
        node.Run(c.line);
        EXPECT_EQ(g_bSkillLocalMetar.load(), c.permission) << c.line;
        EXPECT_EQ(g_bLocalMetarOn.load(), c.metarOn) << c.line;
        EXPECT_EQ(calls.metarReset, c.resets) << c.line;
        std::string log = node.LogText();
        // The leading "\n" from AppendLine and every "\r\n" are removed, so the comparison is on
        // the visible text.
        if (!log.empty() && log[0] == '\n')
            log.erase(0, 1);
        while (log.find("\r\n") != std::string::npos)
            log.erase(log.find("\r\n"), 2);
        EXPECT_EQ(log, c.log) << c.line;
    }
    FakeWay node(kWayNode);
    node.Run("SKILLS:GND");
    // The heading is bold in the normal colour, each skill bold orange and each separator plain
    // green.
    EXPECT_TRUE(node.Logged("Your Licenses & skills :", true, logcolour::kNormal));
    EXPECT_TRUE(node.Logged("GND", true, logcolour::kOrange));
    EXPECT_TRUE(node.Logged(" - ", false, logcolour::kGreen));
}

TEST_F(ReceivedLines, DrawPointAndServerLog) {
    FakeWay node(kWayNode);
    node.Run("DRAW_POINT:12.5:-3.25");
    EXPECT_DOUBLE_EQ(g_dDrawPointLat.load(), 12.5);
    EXPECT_DOUBLE_EQ(g_dDrawPointLon.load(), -3.25);
    // An empty latitude field keeps the previous latitude, while the longitude is still updated.
    node.Run("DRAW_POINT::7");
    EXPECT_DOUBLE_EQ(g_dDrawPointLat.load(), 12.5);
    EXPECT_DOUBLE_EQ(g_dDrawPointLon.load(), 7.0);

    // PRN_ATTRIB sets bold and colour 255 for the printed text that follows. '%' becomes '\r',
    // printf-like sequences are printed as they stand, and the text ends with "\r\n".
    node.Run("PRN_ATTRIB:1:255");
    node.Run("PRN_PRINT:a%b %s%d");
    EXPECT_TRUE(node.Logged("a\rb \rs\rd\r\n", true, 255)) << node.LogText();
    node.Run("PRN_CLS");
    EXPECT_NE(node.LogText().find("<clear>"), std::string::npos);
}

// ---------------------------------------------------------------- pilots

TEST_F(ReceivedLines, PilotPresenceIsStoredWithTypeClassAndFrequency) {
    struct Case {
        std::vector<std::pair<int, std::string>> set;
        const char* typeClass;
        int onFrequency;
    };
    // The type class is field 26 unless the aircraft type maps to one, so "F16" gives "1" and
    // lowercase "f16" keeps "4". Squawk 7600 and a selected radio 1 on another frequency both put
    // the pilot off our frequency.
    const Case cases[] = {
        {{}, "4", 1},
        {{{24, "F16"}}, "1", 1},
        {{{24, "MIRA"}}, "0", 1},
        {{{24, "f16"}}, "4", 1},
        {{{31, "7600"}}, "4", 0},
        {{{19, "0"}, {20, "1"}, {23, "122.800"}}, "4", 1},
        {{{19, "1"}, {20, "1"}, {22, "121.500"}, {23, "122.800"}}, "4", 0},
    };
    for (const Case& c : cases) {
        ClearPeerTable();
        g_bSubscribeClouds = 1;
        calls.atcPilotList = 0;
        FakeWay w(kPilotWay);
        EXPECT_EQ(w.Run(PilotOnLine(c.set)), 0);
        const PeerRecord& r = g_peerTable[kPilotWay];
        EXPECT_STREQ(r.callsign, "AFR123");
        EXPECT_EQ(r.kind, 'P');
        EXPECT_EQ(r.address, w.PeerAddress().sin_addr.s_addr);
        EXPECT_STREQ(r.typeClass, c.typeClass);
        EXPECT_EQ(r.onOurFrequency, c.onFrequency);
        EXPECT_EQ(r.rank, 3);
        // Because g_bSubscribeClouds is set, the presence is answered with a cloud subscription
        // under our own callsign.
        EXPECT_EQ(w.Sent(), std::vector<std::string>{"A2P_SUBSCRIBE_CLOUDS:DAOO_APP:1"});
        EXPECT_EQ(calls.atcPilotList, 1);
    }
    // A presence without its rank changes nothing.
    ClearPeerTable();
    FakeWay w(kPilotWay);
    std::string line = PilotOnLine();
    // Cutting the last field removes the rank. The line is then rejected with -270, nothing is
    // stored and nothing is sent.
    line.erase(line.rfind(':'));
    EXPECT_EQ(w.Run(line), -270);
    EXPECT_STREQ(g_peerTable[kPilotWay].callsign, "");
    EXPECT_TRUE(w.Sent().empty());
}

TEST_F(ReceivedLines, PositionReportChangesOnlyTheReportedFields) {
    FakeWay w(kPilotWay);
    ASSERT_EQ(w.Run(PilotOnLine()), 0);
    g_peerTable[kPilotWay].flightStrip.assigned = 1;
    std::snprintf(g_peerTable[kPilotWay].flightStrip.waypoint, sizeof g_peerTable[kPilotWay].flightStrip.waypoint,
                  "%s", "ABC");
    PeerRecord before;
    // The whole record is copied, so the byte comparison below fails on any field the report
    // should not touch.
    std::memcpy(&before, &g_peerTable[kPilotWay], sizeof before);

    // Field 1's callsign is not taken: "OTHER" leaves AFR123 in place. The other fields map to
    // altitude, vertical speed, ground speed, heading, latitude, longitude, on-ground and three
    // state bytes.
    EXPECT_EQ(w.Run("P2A:OTHER:12000:-800:310:95:36.75:3.5:1:4:5:6"), 0);

    PeerRecord expected;
    std::memcpy(&expected, &before, sizeof expected);
    expected.altitude = 12000;
    expected.verticalSpeed = -800;
    expected.groundSpeed = 310;
    expected.heading = 95;
    expected.latitude = 36.75;
    expected.longitude = 3.5;
    expected.onGround = 1;
    expected.stateBytes[0] = 4;
    expected.stateBytes[1] = 5;
    expected.stateBytes[2] = 6;
    const PeerRecord& after = g_peerTable[kPilotWay];
    // What the store itself keeps up to date.
    expected.distance = after.distance;
    expected.messageRateClass = after.messageRateClass;
    expected.idleSeconds = 0;
    EXPECT_EQ(std::memcmp(&expected, &after, sizeof expected), 0);
    EXPECT_STREQ(after.callsign, "AFR123");

    // A report with a missing field changes nothing.
    PeerRecord kept;
    std::memcpy(&kept, &g_peerTable[kPilotWay], sizeof kept);
    // A report one field short returns -6140, and one with only the callsign is ignored. Both
    // leave the record byte for byte as it was.
    EXPECT_EQ(w.Run("P2A:AFR123:1000:0:0:0:1.0:2.0"), -6140);
    EXPECT_EQ(std::memcmp(&kept, &g_peerTable[kPilotWay], sizeof kept), 0);
    EXPECT_EQ(w.Run("P2A:AFR123"), kLineIgnored);
    EXPECT_EQ(std::memcmp(&kept, &g_peerTable[kPilotWay], sizeof kept), 0);
}

TEST_F(ReceivedLines, PilotWithAClosedPortIsGreeted) {
    std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", "DAOO 121200Z 27010KT CAVOK");
    std::snprintf(g_szWeatherStation, sizeof g_szWeatherStation, "%s", "DAOO");
    struct Case {
        const char* line;
        int metarOn;
        int result;
        size_t lines;
        uint16_t port;
    };
    // A greeting follows an 888 ms pause with an A2P_ON line, plus the weather when the local
    // METAR is on. An absent port is stored as 55004. A callsign already held on another way is
    // refused with kCallsignKnown and nothing is sent.
    const Case cases[] = {
        {"P2A_TCP_CLOSED:AFR9:55010", 0, 0, 1, 55010},
        {"P2A_TCP_CLOSED:AFR9", 1, 0, 2, 55004},
        {"P2A_TCP_CLOSED:KNOWN:55010", 0, kCallsignKnown, 0, 0},
        {"P2A_TCP_CLOSED", 0, kLineIgnored, 0, 0},
    };
    for (const Case& c : cases) {
        ClearPeerTable();
        // Way 20 holds "KNOWN", so the third case finds the callsign taken.
        std::snprintf(g_peerTable[20].callsign, sizeof g_peerTable[20].callsign, "%s", "KNOWN");
        g_bLocalMetarOn = c.metarOn;
        FakeWay w(kPilotWay, "192.0.2.77");
        EXPECT_EQ(w.Run(c.line), c.result) << c.line;
        const std::vector<std::string> sent = w.Sent();
        ASSERT_EQ(sent.size(), c.lines) << c.line;
        if (!c.lines)
            continue;
        EXPECT_EQ(w.events.front(), "sleep 888");
        EXPECT_EQ(sent[0].rfind("A2P_ON:DAOO_APP:", 0), 0u) << sent[0];
        if (c.lines == 2) {
            EXPECT_EQ(sent[1], "A2P_WEATHER:DAOO_APP:DAOO:DAOO 121200Z 27010KT CAVOK");
        }
        const PeerRecord& r = g_peerTable[kPilotWay];
        EXPECT_EQ(std::string(r.callsign).rfind("GUEST PILOTX ", 0), 0u) << r.callsign;
        EXPECT_EQ(r.kind, 'P');
        EXPECT_EQ(r.port, c.port);
        EXPECT_EQ(r.address, w.PeerAddress().sin_addr.s_addr);
    }
    FakeWay node(kWayNode);
    // On the node way the greeting is not sent; a red log line reports that no socket is free.
    EXPECT_EQ(node.Run("P2A_TCP_CLOSED:AFR9"), 0);
    EXPECT_TRUE(node.Sent().empty());
    EXPECT_TRUE(node.Logged("No sockets available to proceed a new Pilot !", true, logcolour::kRed));
}

// ---------------------------------------------------------------- flight strips and plans

TEST_F(ReceivedLines, FlightStripGoesToAConnectedPilotOnly) {
    FakeWay sender(3);
    FakeWay pilot(8);
    struct Case {
        bool connected;
        char kind;
        const char* line;
        int assigned;
    };
    // The callsign matches regardless of letter case but not by prefix. The target record must be
    // a pilot's and its way connected. A line without the squawk field is dropped, leaving the
    // record byte for byte unchanged and the strip list not refilled.
    const Case cases[] = {
        {true, 'P', "P2A_FSTRIP_SET:afr123:DAOO_TWR:WPT1:270:5000:180:250:4321", 1},
        {false, 'P', "P2A_FSTRIP_SET:AFR123:DAOO_TWR:WPT1:270:5000:180:250:4321", 0},
        {true, 'A', "P2A_FSTRIP_SET:AFR123:DAOO_TWR:WPT1:270:5000:180:250:4321", 0},
        {true, 'P', "P2A_FSTRIP_SET:AFR12:DAOO_TWR:WPT1:270:5000:180:250:4321", 0},
        {true, 'P', "P2A_FSTRIP_SET:AFR123:DAOO_TWR:WPT1:270:5000:180:250", 0},
    };
    for (const Case& c : cases) {
        PeerRecord& r = g_peerTable[8];
        // Each case starts from a zeroed record pointing at the pilot way, so leftovers from the
        // previous case cannot make it pass.
        std::memset(&r, 0, sizeof r);
        r.connection = &pilot;
        r.kind = c.kind;
        std::snprintf(r.callsign, sizeof r.callsign, "%s", "AFR123");
        pilot.SetConnectedForTest(c.connected);
        PeerRecord before;
        std::memcpy(&before, &r, sizeof before);
        calls.stripList = 0;
        sender.Run(c.line);
        if (c.assigned) {
            EXPECT_EQ(r.flightStrip.assigned, 1);
            EXPECT_STREQ(r.flightStrip.assigningCallsign, "DAOO_TWR");
            EXPECT_STREQ(r.flightStrip.waypoint, "WPT1");
            EXPECT_EQ(r.flightStrip.heading, 270);
            EXPECT_EQ(r.flightStrip.altitude, 5000);
            EXPECT_EQ(r.flightStrip.speedMin, 180);
            EXPECT_EQ(r.flightStrip.speedMax, 250);
            EXPECT_EQ(r.flightStrip.squawk, 4321);
            EXPECT_EQ(calls.stripList, 1);

            // The clear line also matches regardless of case, and its extra field is not needed to
            // clear.
            sender.Run("P2A_FSTRIP_CLR:Afr123:x");
            EXPECT_EQ(r.flightStrip.assigned, 0);
            EXPECT_TRUE(sender.Logged("No more flight strips assigned to pilot ", false, logcolour::kNormal));
            EXPECT_TRUE(sender.Logged("AFR123", true, logcolour::kPale));
        } else {
            EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0) << c.line << " " << c.connected << c.kind;
            EXPECT_EQ(calls.stripList, 0);
        }
    }
}

TEST_F(ReceivedLines, FlightPlanIsStoredWithItsArrivalButNeverRevivesARecord) {
    FakeWay w(kPilotWay);
    ASSERT_EQ(w.Run(PilotOnLine()), 0);
    // Proposed departure 10:00, actual 23:30 and en route 01:00 give the estimated arrival 00:30
    // stored below.
    const std::string plan = "P2X_FP:x:y:F3:I:B738:450:DAOO:10:00:23:30:FL350:LFPG:01:00:03:00:LFPO:rem%ark:DCT:7";
    EXPECT_EQ(w.Run(plan), 0);
    const PeerRecord& r = g_peerTable[kPilotWay];
    EXPECT_STREQ(r.fpField3, "F3");
    EXPECT_EQ(r.flightPlan.flightRules, 'I');
    EXPECT_STREQ(r.flightPlan.destination, "LFPG");
    EXPECT_EQ(r.estimatedArrival[0], 0);
    EXPECT_EQ(r.estimatedArrival[1], 30);
    EXPECT_STREQ(r.callsign, "AFR123");
    EXPECT_EQ(calls.stripList, 1);
    EXPECT_EQ(calls.pilotRows, std::vector<int>{kPilotWay});

    // A plan line ending before field 3 returns kFlightPlanNoField3.
    EXPECT_EQ(w.Run("P2X_FP:x:y:"), kFlightPlanNoField3);

    // The way's record was retired meanwhile: nothing comes back.
    ClearPeerRecordKeepConnection(kPilotWay);
    // The line still returns 0, but a record cleared meanwhile is not filled again.
    EXPECT_EQ(w.Run(plan), 0);
    EXPECT_STREQ(g_peerTable[kPilotWay].callsign, "");
    EXPECT_STREQ(g_peerTable[kPilotWay].fpField3, "");
    EXPECT_EQ(calls.stripList, 1);

    // Another connection holds the slot now.
    FakeWay other(kPilotWay + 1);
    ASSERT_EQ(w.Run(PilotOnLine()), 0);
    // The record now names another connection, so a plan arriving on w is not stored in it.
    g_peerTable[kPilotWay].connection = &other;
    EXPECT_EQ(w.Run(plan), 0);
    EXPECT_STREQ(g_peerTable[kPilotWay].fpField3, "");
}

// A pilot that announces itself again on its way (tuned to us after a
// hand-off) keeps what its presence does not carry; a new callsign on the
// way, or the way's record held by another connection, starts clean.
TEST_F(ReceivedLines, APresenceAgainKeepsWhatTheLineDoesNotCarry) {
    const std::string plan = "P2X_FP:x:y:F3:I:B738:450:DAOO:10:00:23:30:FL350:LFPG:01:00:03:00:LFPO:rem%ark:DCT:7";
    FakeWay other(kPilotWay + 1);
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> again;  // the second presence line's changes
        bool otherConnection;                            // the record is another connection's by then
        bool kept;
    };
    // A record is kept only when the callsign matches exactly, letter case included, and the
    // record's connection is still this way. Any other case rebuilds the record as a first
    // presence would.
    const Case cases[] = {
        {"the same pilot, climbing and tuned elsewhere", {{11, "12000"}, {22, "121.500"}}, false, true},
        {"another callsign on the way", {{1, "BAW456"}}, false, false},
        {"the callsign in other letters", {{1, "afr123"}}, false, false},
        {"the record held by another connection", {}, true, false},
    };
    for (const Case& c : cases) {
        ClearPeerTable();
        FakeWay w(kPilotWay);
        ASSERT_EQ(w.Run(PilotOnLine()), 0) << c.name;
        ASSERT_EQ(w.Run(plan), 0) << c.name;
        PeerRecord& r = g_peerTable[kPilotWay];
        ASSERT_EQ(w.Run("P2A_FSTRIP_SET:AFR123:DAOO_TWR:WPT1:270:5000:180:250:4321"), 0) << c.name;
        // These fields are never carried by a presence line, so whether they survive shows which
        // path was taken.
        r.cloudLayerReceived = 1;
        r.cloudGrid1[17] = 9;
        r.cloudGrid2[4095] = 7;
        r.cloudLifetime = 120;
        r.cloudPlacement[5] = 2.5f;
        CopyField(r.landingRating, "Smooth");
        r.collisionRisk = 1;
        PeerRecord before;
        std::memcpy(&before, &r, sizeof before);
        if (c.otherConnection)
            r.connection = &other;

        ASSERT_EQ(w.Run(PilotOnLine(c.again)), 0) << c.name;
        EXPECT_EQ(r.connection, &w) << c.name;
        EXPECT_EQ(r.kind, 'P') << c.name;
        if (c.kept) {
            // Everything kept but what the line carries and the store sets.
            PeerRecord expected;
            std::memcpy(&expected, &before, sizeof expected);
            expected.altitude = 12000;
            CopyField(expected.radio1FreqText, "121.500");
            expected.radio1Freq = 121500;
            // 121.500 is not our frequency, so the record goes off frequency.
            expected.onOurFrequency = 0;
            expected.distance = r.distance;
            expected.messageRateClass = 2;
            expected.idleSeconds = 0;
            EXPECT_EQ(std::memcmp(&expected, &r, sizeof expected), 0) << c.name;
            EXPECT_STREQ(r.flightPlan.destination, "LFPG") << c.name;
            EXPECT_EQ(r.estimatedArrival[1], 30) << c.name;
            EXPECT_EQ(r.flightStrip.assigned, 1) << c.name;
        } else {
            // As a first presence.
            PeerRecord fresh;
            // The rebuilt record is compared with a first presence on a blank table, with only the
            // connection pointer made to match.
            std::memcpy(&fresh, &r, sizeof fresh);
            ClearPeerTable();
            FakeWay clean(kPilotWay);
            ASSERT_EQ(clean.Run(PilotOnLine(c.again)), 0) << c.name;
            fresh.connection = &clean;
            EXPECT_EQ(std::memcmp(&fresh, &g_peerTable[kPilotWay], sizeof fresh), 0) << c.name;
            EXPECT_STREQ(fresh.flightPlan.destination, "") << c.name;
            EXPECT_EQ(fresh.flightStrip.assigned, 0) << c.name;
            EXPECT_EQ(fresh.cloudLifetime, 0) << c.name;
        }
    }
}

// ---------------------------------------------------------------- controllers

TEST_F(ReceivedLines, ControllerLeavingMatchesItsOwnCallsignOnly) {
    FakeWay w(kPilotWay);
    // Free records: empty callsign and network identity everywhere.
    EXPECT_EQ(w.Run("A2A_OFF:DAOO_TWR:ZELMOR:GENUINE"), 0);
    for (int i = 0; i < MAX_WAYS; ++i)
        EXPECT_EQ(g_peerTable[i].controllerClosed, 0) << i;
    EXPECT_EQ(calls.atcList, 0);
    EXPECT_EQ(w.LogText(), "");

    // A controller on this way and the same one seen on two other ways.
    for (int way : {kPilotWay, 30, 31}) {
        std::snprintf(g_peerTable[way].callsign, sizeof g_peerTable[way].callsign, "%s", "DAOO_TWR");
        std::snprintf(g_peerTable[way].networkId, sizeof g_peerTable[way].networkId, "%s", "GENUINE");
        g_peerTable[way].kind = 'A';
    }
    std::snprintf(g_peerTable[31].networkId, sizeof g_peerTable[31].networkId, "%s", "OTHER");
    // A record is closed only when both callsign and network identity match, so way 31 with
    // "OTHER" stays open. The ATC list is refilled once per closed record, twice here.
    EXPECT_EQ(w.Run("A2A_OFF:DAOO_TWR:ZELMOR:GENUINE"), 0);
    EXPECT_EQ(g_peerTable[kPilotWay].controllerClosed, 1);
    EXPECT_EQ(g_peerTable[30].controllerClosed, 1);
    EXPECT_EQ(g_peerTable[31].controllerClosed, 0);
    EXPECT_EQ(calls.atcList, 2);
    EXPECT_TRUE(w.Logged("DAOO_TWR", true, logcolour::kNormal));
    EXPECT_TRUE(w.Logged(" has closed his position.", false, logcolour::kNormal));
}

TEST_F(ReceivedLines, ControllerPresenceAndAtis) {
    std::snprintf(g_szConnectWebSite, sizeof g_szConnectWebSite, "%s", "net.example");
    FakeWay w(40);
    // The network identity comes from g_szConnectWebSite. The controller is marked as answered and
    // is sent our own A2A_ON in reply.
    EXPECT_EQ(w.Run("A2A_ON:DAOO_TWR"), 0);
    const PeerRecord& r = g_peerTable[40];
    EXPECT_STREQ(r.callsign, "DAOO_TWR");
    EXPECT_STREQ(r.networkId, "net.example");
    EXPECT_EQ(r.kind, 'A');
    EXPECT_EQ(r.controllerAnswered, 1);
    ASSERT_EQ(w.Sent().size(), 1u);
    EXPECT_EQ(w.Sent()[0].rfind("A2A_ON:DAOO_APP:ZELMOR:", 0), 0u);

    calls.atcList = 0;
    // '%' in the ATIS becomes '\r'. An empty text clears it, and a line ending before the callsign
    // is ignored.
    EXPECT_EQ(w.Run("A2X_ATIS:D:DAOO_TWR:Runway 27%Wind calm"), 0);
    EXPECT_STREQ(r.controllerAtis, "Runway 27\rWind calm");
    EXPECT_TRUE(w.Logged(" has set a new ATIS.", false, logcolour::kNormal));
    EXPECT_EQ(calls.atcList, 1);
    EXPECT_EQ(w.Run("A2X_ATIS:D:DAOO_TWR:"), 0);
    EXPECT_STREQ(r.controllerAtis, "");
    EXPECT_EQ(w.Run("A2X_ATIS:D"), kLineIgnored);

    g_peerTable[40].idleSeconds = 50;
    // A bare A2A names no callsign and leaves the idle time alone; with a callsign it resets it to
    // 0.
    w.Run("A2A");
    EXPECT_EQ(g_peerTable[40].idleSeconds, 50);
    w.Run("A2A:DAOO_TWR");
    EXPECT_EQ(g_peerTable[40].idleSeconds, 0);

    // On the node way the record lines do nothing.
    FakeWay node(kWayNode);
    EXPECT_EQ(node.Run("A2X_ATIS:D:DAOO_TWR:x"), 0);
    EXPECT_EQ(node.Run("P2X_FP:x:y:F3"), 0);
    // The node way's ATIS and plan lines return 0 without touching any record, so the count stays
    // at the two refills above.
    EXPECT_EQ(calls.atcList, 2);
}

// ---------------------------------------------------------------- cloud blocks

TEST_F(ReceivedLines, CloudBlockEndToEnd) {
    struct Case {
        const char* keyword;
        size_t size;       // bytes in the block, once decompressed
        long long length;  // announced decompressed length
        bool stored;
    };
    // The announcement carries the callsign, six placement values, the compressed size, the
    // decompressed length and the checksum. A grid is stored only when the announced length equals
    // kCloudGridSize and the block decompresses to exactly that. A single layer goes to cloudGrid1
    // and sets cloudLayerReceived. P2A_CLOUDS goes to cloudGrid2 with kCloudLifetimeSeconds.
    const Case cases[] = {
        {"P2A_ONE_CLOUDS_LAYER", kCloudGridSize, kCloudGridSize, true},
        {"P2A_CLOUDS", kCloudGridSize, kCloudGridSize, true},
        {"P2A_ONE_CLOUDS_LAYER", kCloudGridSize, kCloudGridSize + 1, false},
        {"P2A_CLOUDS", kCloudGridSize, 100000, false},
        {"P2A_ONE_CLOUDS_LAYER", kCloudGridSize, 0, false},
        // More data than the grid holds, announced as such.
        {"P2A_ONE_CLOUDS_LAYER", 2 * kCloudGridSize, 2 * kCloudGridSize, false},
        {"P2A_CLOUDS", 5000, 5000, false},
    };
    for (const Case& c : cases) {
        std::string grid(c.size, '\0');
        for (size_t i = 0; i < grid.size(); ++i)
            grid[i] = static_cast<char>(i * 7 % 251);
        const Block block = Compress(grid);
        ClearPeerTable();
        FakeWay w(kPilotWay);
        g_peerTable[kPilotWay].idleSeconds = 33;
        const std::string announce = std::string(c.keyword) + ":x:1:2:3:4:5:6:" +
                                     std::to_string(block.bytes.size()) + ":" + std::to_string(c.length) + ":" +
                                     std::to_string(block.checksum) + "\r";
        // The text line after the block must still be read as a line, which shows the assembler
        // left block mode once the announced bytes were taken.
        w.Feed(announce + block.bytes + "A2A:X\r");
        const PeerRecord& r = g_peerTable[kPilotWay];
        EXPECT_FALSE(w.Assembler().InBlockMode());
        EXPECT_EQ(w.Assembler().BlockData(), nullptr);
        // The placement values and idle reset are taken from the announcement even when the grid
        // itself is refused.
        EXPECT_FLOAT_EQ(r.cloudPlacement[0], 1.0f);
        EXPECT_FLOAT_EQ(r.cloudPlacement[5], 6.0f);
        EXPECT_EQ(r.idleSeconds, 0);
        const bool layer = std::strcmp(c.keyword, "P2A_ONE_CLOUDS_LAYER") == 0;
        const uint8_t* cells = layer ? r.cloudGrid1 : r.cloudGrid2;
        if (c.stored) {
            EXPECT_EQ(std::memcmp(cells, grid.data(), grid.size()), 0) << c.keyword;
            EXPECT_EQ(r.cloudLayerReceived, layer ? 1 : 0);
            EXPECT_EQ(r.cloudLifetime, layer ? 0 : kCloudLifetimeSeconds);
        } else {
            const std::string zeros(kCloudGridSize, '\0');
            EXPECT_EQ(std::memcmp(r.cloudGrid1, zeros.data(), zeros.size()), 0) << c.length;
            EXPECT_EQ(std::memcmp(r.cloudGrid2, zeros.data(), zeros.size()), 0) << c.length;
            EXPECT_STREQ(r.landingRating, "") << c.length;
            EXPECT_EQ(r.cloudLayerReceived, 0);
            EXPECT_EQ(r.cloudLifetime, 0);
        }
    }

    // The pending line sent as text, with no block: reported at debug level.
    g_nDebugLevel = 2048;
    FakeWay w(kPilotWay);
    EXPECT_EQ(w.Run("P2A_CLOUDS_ZIP"), kLineIgnored);
    EXPECT_TRUE(w.Logged("Error code CLD20 ( P2A_CLOUDS_ZIP )", false, logcolour::kRed)) << w.LogText();
    EXPECT_EQ(w.Run("P2A_ONE_CLOUDS_LAYER_ZIP"), kLineIgnored);
    EXPECT_TRUE(w.Logged("Error code CLD2 ( P2A_ONE_CLOUDS_LAYER_ZIP )", false, logcolour::kRed));
}

TEST_F(ReceivedLines, TestStreamIsDecompressed) {
    const Block block = Compress("The quick brown fox");
    FakeWay node(kWayNode);
    // G2S_TEST announces only the compressed size and checksum. The stream is decompressed and
    // logged with its 19 unzipped bytes, and the block buffer is released.
    node.Feed("G2S_TEST:" + std::to_string(block.bytes.size()) + ":" + std::to_string(block.checksum) + "\r" +
              block.bytes + "ALIVE\r");
    EXPECT_TRUE(node.Logged("Receiving compressed stream of " + std::to_string(block.bytes.size()) + " bytes", false,
                            logcolour::kNormal));
    EXPECT_TRUE(node.Logged("Decompressed The quick brown fox : Unzipped 19", true, logcolour::kGreen))
        << node.LogText();
    EXPECT_EQ(node.Assembler().BlockData(), nullptr);
}

// ---------------------------------------------------------------- text

// The messaging window's calls, as texts.
class TextSink : public MessagingSink {
public:
    // Each messaging call is kept as a text, so a case can compare the whole sequence at once.
    void LogSetStyle(bool, uint32_t) override {}
    void LogPrint(const char* text) override { calls.push_back(std::string("print ") + text); }
    void LogPrintLine(const char* text) override { calls.push_back(std::string("line ") + text); }
    void ShowWindow() override { calls.push_back("show"); }
    void AddRecipient(const char* callsign) override { calls.push_back(std::string("recipient ") + callsign); }
    void PlaySoundFile(const char* path) override { calls.push_back(std::string("sound ") + path); }
    std::vector<std::string> calls;
};

TEST_F(ReceivedLines, TextLinesReachTheMessagingWindow) {
    using Calls = std::vector<std::string>;
    struct Case {
        int way;
        const char* line;
        Calls expected;
    };
    // Node text has '%' and '&' turned into line breaks and shows the window. A private message
    // from a peer way is marked "*PRIVATE" and one from the node "PRIVATE", and both add the
    // sender as a recipient. Radio text is shown only on the guard frequency or on ours, and a
    // line without text shows nothing.
    const Case cases[] = {
        {kWayNode, "S2X_TEXT_MSG:Node%going&down", {"line Node\rgoing\ndown", "show"}},
        {kWayNode, "S2X_TEXT_MSG", {}},
        {kWayHub, "GBROADCAST:SUP:Restart%soon", {"line [BROADCAST] ", "print SUP : Restart\rsoon", "show"}},
        {kWayHub, "GBROADCAST:SUP", {}},
        {kPilotWay, "PRIV_MSG:AFR1:hello", {"line [*PRIVATE] AFR1 : hello", "recipient AFR1"}},
        {kWayNode, "PRIV_MSG:DAOO_TWR:hi", {"line [PRIVATE] DAOO_TWR : hi", "recipient DAOO_TWR"}},
        {kPilotWay, "PRIV_MSG:AFR1", {}},
        {kPilotWay, "P2X_ON_AIR:AFR1:121.500:help", {"line [ON GUARD] ", "print AFR1 : help"}},
        {kPilotWay, "P2X_ON_AIR:AFR1:122.800:ready", {"line AFR1 ", "print on 122.800 Mhz : ready"}},
        {kPilotWay, "P2X_ON_AIR:AFR1:119.100:elsewhere", {}},
        {kPilotWay, "P2X_ON_AIR:AFR1:122.800", {}},
    };
    TextSink sink;
    // The sink is removed after the loop so later tests do not write into this local object.
    SetMessagingSink(&sink);
    for (const Case& c : cases) {
        sink.calls.clear();
        FakeWay w(c.way);
        w.Run(c.line);
        EXPECT_EQ(sink.calls, c.expected) << c.line;
    }
    SetMessagingSink(nullptr);
}

// ---------------------------------------------------------------- tunnels and the rest

TEST_F(ReceivedLines, TunnelRequestWithoutANodeTakesNoWay) {
    FakeWay node(kWayNode);
    g_prurUzez = nullptr;
    // Without a connected node way in g_prurUzez the request returns kNoNodeConnection, and no
    // record or connection is taken in any slot.
    EXPECT_EQ(node.Run("TUNN_CONNECTME:1:2:3:DAOO_TWR"), kNoNodeConnection);
    FakeWay disconnected(kWayNode);
    disconnected.SetConnectedForTest(false);
    g_prurUzez = &disconnected;
    EXPECT_EQ(node.Run("TUNN_CONNECTME:1:2:3:DAOO_TWR"), kNoNodeConnection);
    g_prurUzez = nullptr;
    for (int i = 0; i < MAX_WAYS; ++i) {
        EXPECT_EQ(g_peerTable[i].connection, nullptr) << i;
        EXPECT_STREQ(g_peerTable[i].callsign, "") << i;
    }
    // Lines with too few fields return their own codes, -5446 for four fields and -5444 for two.
    EXPECT_EQ(node.Run("TUNN_CONNECTME:1:2:3"), -5446);
    EXPECT_EQ(node.Run("TUNN_CONNECTME:1"), -5444);
}

TEST_F(ReceivedLines, TunnelConfirmationAndUnknownKeywords) {
    FakeWay w(kPilotWay);
    // TUNN_CONNECTED is accepted only on a way marked as tunnelled.
    EXPECT_EQ(w.Run("TUNN_CONNECTED"), kNotTunnelled);
    w.SetTunnelled(true);
    EXPECT_EQ(w.Run("TUNN_CONNECTED"), 0);

    g_nDebugLevel = 2048;
    // Keywords are matched with their letter case, so a lowercase one is unknown and counts as a
    // flood packet. At this debug level the log names the way, the peer address and the line.
    EXPECT_EQ(w.Run("p2a_on:AFR1"), kFloodPacket);
    EXPECT_EQ(w.Run("HELLO:there"), kFloodPacket);
    EXPECT_TRUE(w.Logged("Way 5 : FLOOD PACKET RECEIVED FROM 10.1.2.3 : HELLO:there", false, logcolour::kRed));
}

TEST_F(ReceivedLines, PeerWaysAreDeafWhileTheRadarIsOff) {
    g_bRadarOn = 0;
    FakeWay w(kPilotWay);
    // With the radar off, a pilot's presence still returns 0, but nothing is stored and nothing is
    // sent.
    EXPECT_EQ(w.Run(PilotOnLine()), 0);
    EXPECT_STREQ(g_peerTable[kPilotWay].callsign, "");
    EXPECT_TRUE(w.Sent().empty());
}

}  // namespace
