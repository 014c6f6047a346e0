// The listening socket on the UI thread: opening it (a taken port, the
// announced LAN address, the log line), an incoming connection reaching the
// main window and being accepted into a way, and the accept results.
#include "net/main_tcp.h"

#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "net/way_slots.h"
#include "net/zel_sok.h"
#include "platform/sockets.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

#include "support/environment_support.h"
#include "support/loopback_support.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <ostream>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

template <typename F>
bool PumpUntil(F done, int boundMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// The main log as lines of text.
class LogLines : public MainLogSink {
public:
    // Only the last style is kept, which is enough to check the colour the listening line was
    // written in.
    void SetStyle(bool bold, uint32_t colour) override {
        lastBold = bold;
        lastColour = colour;
    }
    // Text is added to the current line; on an empty log a line is started first so a piece
    // appended before any `AppendLine` is not lost.
    void Append(const char* text) override {
        if (lines.empty())
            lines.emplace_back();
        lines.back() += text;
    }
    void AppendLine(const char* text) override { lines.emplace_back(text); }
    // Substring search over every line, so a caller can match part of a line.
    bool Has(const std::string& text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
    bool lastBold = false;
    uint32_t lastColour = 0;
};

// Stands for the main dialog: keeps the window messages it gets.
class StandInWindow : public QObject {
public:
    // Registering and storing the handle in `g_hMainWindow` makes messages posted to the main
    // window land in `customEvent` below.
    StandInWindow() {
        handle = platform::RegisterWindow(this);
        g_hMainWindow.store(handle);
    }
    // The global is cleared before the handle is unregistered, so it never names a handle that is
    // gone.
    ~StandInWindow() override {
        g_hMainWindow.store(0);
        platform::UnregisterWindow(handle);
    }
    // Counts kept messages with the given message number.
    int Count(uint32_t number) const {
        int n = 0;
        for (const platform::Message& m : received)
            if (m.number == number)
                ++n;
        return n;
    }
    platform::WindowHandle handle;
    std::vector<platform::Message> received;

protected:
    // Every custom event reaching this object is taken to be a window message event; its message
    // is copied in.
    void customEvent(QEvent* e) override {
        received.push_back(static_cast<platform::WindowMessageEvent*>(e)->message);
    }
};

// True when some IPv4 interface is up and is not loopback; a failing `getifaddrs` counts as none.
// Decides which outcome the LAN address check expects.
bool MachineHasLanAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* a = list; a; a = a->ifa_next)
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET && (a->ifa_flags & IFF_UP) &&
            !(a->ifa_flags & IFF_LOOPBACK))
            found = true;
    freeifaddrs(list);
    return found;
}

// Each test starts from default settings and an empty peer table, with the main log captured as
// lines and each message box recorded as "title|text" and answered with 1. The `window` member
// sets `g_hMainWindow` for the test's lifetime.
class MainTcp : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        SetMainLogSink(&log);
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string& text) {
            boxes.push_back(title + "|" + text);
            return 1;
        });
    }
    void TearDown() override {
        // The listening socket is closed first; the connection objects are gathered from the
        // table, deleted, and only then is the table cleared, so the next test starts with no
        // ways.
        CloseMainTcpSocket();
        std::vector<CZelSok*> objects;
        for (PeerRecord& r : g_peerTable)
            if (r.connection)
                objects.push_back(r.connection);
        for (CZelSok* z : objects)
            delete z;
        ClearPeerTable();
        SetMessageBoxHandler({});
        SetMainLogSink(nullptr);
    }

    LogLines log;
    std::vector<std::string> boxes;
    StandInWindow window;
};

TEST_F(MainTcp, PortAlreadyTakenIsNamedInTheLog) {
    // Another program listens on the port.
    const int other = platform::CreateTcpSocket();
    // Binding to port 0 and reading the port back gives a port that is surely in use, and
    // `g_wTcpPort` is pointed at it so `OpenMainTcpSocket` collides.
    sockaddr_in a = Loopback(0);
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(platform::ListenTcp(other), 0);
    sockaddr_in local{};
    platform::GetLocalAddress(other, &local);
    g_wTcpPort = ntohs(local.sin_port);

    // The collision gives -330, names the bind error in the log, leaves the socket invalid and
    // writes no listening line.
    EXPECT_EQ(OpenMainTcpSocket(), -330);
    EXPECT_TRUE(log.Has("bind g_sokMainTcp : Error WSAEADDRINUSE"));
    EXPECT_EQ(g_sokMainTcp.load(), platform::kInvalidSocket);
    EXPECT_FALSE(log.Has("Radar is listening"));
    platform::CloseSocketHandle(other);
}

TEST_F(MainTcp, OpeningLogsTheListeningLineAndTakesTheLanAddress) {
    const testsupport::HeldPort held;  // the listening socket takes it over
    g_wTcpPort = held.port;
    // A known value is placed first so the test can tell whether opening replaced the LAN address.
    std::snprintf(g_szLanIpAddress, sizeof g_szLanIpAddress, "%s", "configured");

    ASSERT_EQ(OpenMainTcpSocket(), 0);
    EXPECT_NE(g_sokMainTcp.load(), platform::kInvalidSocket);

    // The line holds the port, a UTC time in the same shape `FormatZuluTime` gives (e.g. "Thu, 01
    // Jan 1970 00:00:00 Zulu") and a local hh:mm:ss.
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "^Radar is listening to ZELMOR requests, on TCP port %d, started on "
                  "[A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} Zulu, "
                  "Local = [0-9]{2}:[0-9]{2}:[0-9]{2}$",
                  static_cast<int>(g_wTcpPort));
    // `regex_match` must match a whole line; on failure the last logged line is printed.
    bool matched = false;
    for (const std::string& l : log.lines)
        matched = matched || std::regex_match(l, std::regex(expected));
    EXPECT_TRUE(matched) << (log.lines.empty() ? std::string("(no log)") : log.lines.back());
    EXPECT_EQ(log.lastColour, logcolour::kNormal);
    EXPECT_TRUE(boxes.empty());

    // With a LAN interface the address must parse as IPv4 and its first octet must not be 127;
    // without one the preset value must be left as it was.
    if (MachineHasLanAddress()) {
        in_addr parsed{};
        ASSERT_EQ(inet_pton(AF_INET, g_szLanIpAddress, &parsed), 1) << g_szLanIpAddress;
        EXPECT_NE(ntohl(parsed.s_addr) >> 24, 127u) << g_szLanIpAddress;
    } else {
        EXPECT_STREQ(g_szLanIpAddress, "configured");
    }
}

// Close is idempotent and open may be repeated over an open socket, both on the same port.
TEST_F(MainTcp, ClosingAndOpeningAgainReusesThePort) {
    const testsupport::HeldPort held;  // the listening socket takes it over
    g_wTcpPort = held.port;
    ASSERT_EQ(OpenMainTcpSocket(), 0);
    CloseMainTcpSocket();
    EXPECT_EQ(g_sokMainTcp.load(), platform::kInvalidSocket);
    CloseMainTcpSocket();  // a second close does nothing
    EXPECT_EQ(OpenMainTcpSocket(), 0);
    EXPECT_EQ(OpenMainTcpSocket(), 0);  // opening over an open socket closes it first
}

TEST_F(MainTcp, IncomingConnectionIsNoticedAndAcceptedIntoAWay) {
    const testsupport::HeldPort held;  // the listening socket takes it over
    g_wTcpPort = held.port;
    ASSERT_EQ(OpenMainTcpSocket(), 0);

    // Connecting to the listening port should post an accept notice to the main window; each such
    // notice must carry the accept event with error 0.
    const int client = platform::CreateTcpSocket();
    ASSERT_EQ(platform::ConnectTcp(client, Loopback(g_wTcpPort)), 0);
    ASSERT_TRUE(PumpUntil([this] { return window.Count(msg::WM_MAIN_TCP_ACCEPT) > 0; }));
    for (const platform::Message& m : window.received)
        if (m.number == msg::WM_MAIN_TCP_ACCEPT) {
            EXPECT_EQ(platform::NoticeEvent(m.lParam), platform::kSocketAccept);
            EXPECT_EQ(platform::NoticeError(m.lParam), 0);
        }

    // In an empty table the first free incoming slot is 0; accepting into it fills
    // `g_peerTable[0].connection` with a connected object tied to the listening socket and knowing
    // the peer as 127.0.0.1.
    const int way = GetFreeLinkSlotIndex(kSlotIncoming);
    ASSERT_EQ(way, 0);
    ASSERT_EQ(MainTcpAccept(way), 0);
    CZelSok* z = g_peerTable[way].connection;
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->IsConnected());
    EXPECT_EQ(z->ListeningSocket(), g_sokMainTcp.load());
    ASSERT_TRUE(z->PeerAddressKnown());
    EXPECT_EQ(ntohl(z->PeerAddress().sin_addr.s_addr), INADDR_LOOPBACK);

    // Nothing more waits: a second accept fails.
    const int second = GetFreeLinkSlotIndex(kSlotIncoming);
    // Slot 0 is now taken, so the next free slot is 1; with no connection waiting the accept there
    // returns -1.
    ASSERT_EQ(second, 1);
    EXPECT_EQ(MainTcpAccept(second), -1);
    platform::CloseSocketHandle(client);
}

// One row of the accept table: the way passed in, the expected return and the exact last log line.
struct AcceptCase {
    const char* name;
    int way;
    int expected;
    const char* logText;  // null: nothing logged
};

// Makes gtest print the case by its name.
void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }

class MainTcpAcceptResult : public MainTcp, public ::testing::WithParamInterface<AcceptCase> {};

// When a text is given it must equal the last log line exactly; otherwise nothing may have been
// logged.
TEST_P(MainTcpAcceptResult, RejectsWaysItCannotUse) {
    const AcceptCase& c = GetParam();
    EXPECT_EQ(MainTcpAccept(c.way), c.expected);
    if (c.logText) {
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), c.logText);
    } else {
        EXPECT_TRUE(log.lines.empty());
    }
}

// Ways 150 and -1 are outside the table and give -2 silently; ways 0 and 149 are inside but hold
// no object, give -3 and log the index plus one (0 gives "index 1", 149 gives "index 150").
INSTANTIATE_TEST_SUITE_P(Table, MainTcpAcceptResult,
                         ::testing::Values(AcceptCase{"AboveTheTable", 150, -2, nullptr},
                                           AcceptCase{"Negative", -1, -2, nullptr},
                                           AcceptCase{"NoObjectFirstWay", 0, -3, "MainTcpAccept null pointer on index 1"},
                                           AcceptCase{"NoObjectLastWay", 149, -3,
                                                      "MainTcpAccept null pointer on index 150"}),
                         [](const ::testing::TestParamInfo<AcceptCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ Zulu time

struct ZuluCase {
    // `size` is the buffer size passed to `FormatZuluTime`, not the length of the result.
    const char* name;
    time_t time;
    size_t size;
    const char* expected;
};

void PrintTo(const ZuluCase& c, std::ostream* os) { *os << c.name; }

// Each case formats one time into a buffer of the given size.
class ZuluTime : public ::testing::TestWithParam<ZuluCase> {};

// English names whatever the user's locale.
TEST_P(ZuluTime, FormatsUtc) {
    // The run is under a decimal-comma locale, and the buffer is filled with 'x' first so a
    // missing terminator would show in the compare.
    const ZuluCase& c = GetParam();
    testsupport::ScopedLocale german(LC_ALL, testsupport::kDecimalCommaLocales);
    char out[128];
    std::memset(out, 'x', sizeof out);
    FormatZuluTime(c.time, out, c.size);
    EXPECT_STREQ(out, c.expected);
}

// "Thu, 01 Jan 1970 00:00:00 Zulu" has 30 characters: a size of 31 holds it with its terminator,
// while 30 gives an empty string rather than a cut one.
INSTANTIATE_TEST_SUITE_P(Table, ZuluTime,
                         ::testing::Values(ZuluCase{"Epoch", 0, 128, "Thu, 01 Jan 1970 00:00:00 Zulu"},
                                           ZuluCase{"Later", 1700000000, 128, "Tue, 14 Nov 2023 22:13:20 Zulu"},
                                           ZuluCase{"ExactFit", 0, 31, "Thu, 01 Jan 1970 00:00:00 Zulu"},
                                           ZuluCase{"TooSmallGivesEmpty", 0, 30, ""}),
                         [](const ::testing::TestParamInfo<ZuluCase>& info) { return std::string(info.param.name); });

}  // namespace
