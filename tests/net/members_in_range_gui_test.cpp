// Connecting to members in range and attaching to a node, against fake
// members and nodes listening on 127.0.0.1.  A stand-in for the main dialog
// carries socket notices to the ways and retires ended ways as the real one
// does (pointer cleared while the slot still holds that object).
#include "common/diagnostics.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "common/way_log_ring.h"
#include "net/way_slots.h"
#include "net/zel_sok.h"
#include "platform/sockets.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

#include "support/loopback_support.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A member or node on 127.0.0.1: takes every connection and keeps the lines
// each one sends.  Driven from the test thread by Poll.
class FakePeer {
public:
    // The listener is bound to a system-chosen loopback port, which is read back into `port` for
    // building list items.
    FakePeer() {
        s_ = platform::CreateTcpSocket();
        sockaddr_in a = Loopback(0);
        ::bind(s_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        platform::ListenTcp(s_);
        sockaddr_in local{};
        platform::GetLocalAddress(s_, &local);
        port = ntohs(local.sin_port);
    }
    // Accepted connections are closed before the listener.
    ~FakePeer() {
        for (Connection& c : connections)
            platform::CloseSocketHandle(c.s);
        platform::CloseSocketHandle(s_);
    }
    // Accepts every waiting connection until `AcceptTcp` returns a negative value, then drains
    // each connection and splits what it got into lines.
    void Poll() {
        for (;;) {
            const int c = platform::AcceptTcp(s_, nullptr);
            if (c < 0)
                break;
            connections.push_back({c, "", {}});
        }
        for (Connection& c : connections) {
            char buf[4096];
            ssize_t n;
            while ((n = platform::ReceiveSome(c.s, buf, sizeof buf)) > 0)
                c.pending.append(buf, static_cast<size_t>(n));
            size_t cr;
            // A line ends at each '\r', which is dropped; an unfinished tail stays in `pending`
            // for the next Poll. For example "A2P_ON:x\rB" gives the line "A2P_ON:x" and keeps
            // "B".
            while ((cr = c.pending.find('\r')) != std::string::npos) {
                c.lines.push_back(c.pending.substr(0, cr));
                c.pending.erase(0, cr + 1);
            }
        }
    }
    // Lines of all connections that begin with `keyword` ":".
    int CountLines(const std::string& keyword) const {
        int n = 0;
        for (const Connection& c : connections)
            for (const std::string& l : c.lines)
                if (l.rfind(keyword + ":", 0) == 0)
                    ++n;
        return n;
    }

    // One accepted socket, its unsplit bytes and the lines split from them so far.
    struct Connection {
        int s;
        std::string pending;
        std::vector<std::string> lines;
    };
    uint16_t port = 0;
    std::vector<Connection> connections;

private:
    // The listening socket.
    int s_ = -1;
};

// The main dialog's part: socket notices to the ways' threads, ended ways
// retired.
class StandInDialog : public QObject {
public:
    // Same registration as the main window: posted messages arrive in `customEvent`.
    StandInDialog() {
        handle = platform::RegisterWindow(this);
        g_hMainWindow.store(handle);
    }
    ~StandInDialog() override {
        g_hMainWindow.store(0);
        platform::UnregisterWindow(handle);
    }
    platform::WindowHandle handle;
    // `ended` records every end message as object and way; `retired` keeps objects taken out of
    // the table so TearDown can delete them.
    std::vector<std::pair<CZelSok*, int>> ended;  // object, way
    std::vector<CZelSok*> retired;                // to delete at the end

protected:
    // A socket notice goes to the node when it matches, else to the first way whose object
    // matches; the search is done under the peer table lock.
    void customEvent(QEvent* e) override {
        const platform::Message& m = static_cast<platform::WindowMessageEvent*>(e)->message;
        if (m.number == msg::WM_SOCKET_NOTIFY) {
            CZelSok* owner = nullptr;
            {
                std::lock_guard<PeerTableLock> lock(g_csPeerTable);
                if (CZelSok* node = g_prurUzez.load(); node && node->MatchesNotice(m.wParam))
                    owner = node;
                for (int w = 0; w < MAX_WAYS && !owner; ++w)
                    if (CZelSok* z = g_peerTable[w].connection; z && z->MatchesNotice(m.wParam))
                        owner = z;
            }
            // Notices for no known object, or for one not connected, are dropped.
            if (!owner || !owner->IsConnected())
                return;
            // A read notice raises the owner's pending read count and wakes its thread; any other
            // event is passed on as a close with 1.
            if (platform::NoticeEvent(m.lParam) == platform::kSocketRead) {
                owner->AddPendingRead();
                platform::PostThreadMessage(owner->Id(), msg::WM_THREAD_WAKE);
            } else {
                platform::PostThreadMessage(owner->Id(), msg::WM_SOCKET_CLOSED, 1);
            }
        } else if (m.number == msg::WM_WAY_ENDED || m.number == msg::WM_WAY_DROPPED) {
            // End messages carry the object in wParam and the way in lParam. The thread is told to
            // quit, and the slot is zeroed only if it still holds that object, so a slot already
            // reused by a newer way is left alone.
            auto* z = reinterpret_cast<CZelSok*>(m.wParam);
            const int way = static_cast<int>(m.lParam);
            ended.emplace_back(z, way);
            platform::PostThreadMessage(z->Id(), msg::WM_THREAD_QUIT);
            std::lock_guard<PeerTableLock> lock(g_csPeerTable);
            if (IsValidWay(way) && g_peerTable[way].connection == z) {
                std::memset(&g_peerTable[way], 0, sizeof(PeerRecord));
                retired.push_back(z);
            }
        }
    }
};

// Sleeps asked for by each new way (none is really slept).
struct SleepLog {
    // Sleeps are recorded from the ways' own threads, so reads go through the lock; `Of` copies
    // the list, and `operator[]` gives an empty one for a way that never slept.
    std::mutex mutex;
    std::map<int, std::vector<int>> byWay;
    std::vector<int> Of(int way) {
        std::lock_guard<std::mutex> lock(mutex);
        return byWay[way];
    }
};

// "100007F" and the like: the list form of an address and a port.
std::string Hex(uint32_t value) {
    // Uppercase hex without leading zeros, e.g. 55004 gives "D6DC".
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}
std::string ListAddress(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    const auto* b = reinterpret_cast<const uint8_t*>(&a.s_addr);
    return Hex(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}
std::string Item(const char* dotted, uint16_t port) { return "." + ListAddress(dotted) + "." + Hex(port); }

// The network-order address, the form peer records store and are compared against.
uint32_t NetworkAddress(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

// Collects a way's log ring as text.
class TextSink : public WayLogSink {
public:
    // Only text is kept; `AppendLine` prefixes "\r\n", which is why the searched texts begin with
    // it.
    void SetStyle(bool, uint32_t) override {}
    void Append(const char* t) override { text += t; }
    void AppendLine(const char* t) override { text += std::string("\r\n") + t; }
    void SetEndEffects(uint32_t) override {}
    void StripBraces() override {}
    void StripBraceBlocks() override {}
    void ClearAll() override {}
    std::string text;
};

// Radar is on, no node is set and the hub is at port 55000. Every new way gets a sleeper that only
// records the requested pause under its way number, so nothing really sleeps. `server` is a hub
// way standing for the one that received the list.
class MembersInRange : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        g_bRadarOn = 1;
        g_prurUzez = nullptr;
        g_szHubAddress[0] = 0;
        g_wHubPort = 55000;
        SetNewWayHook([this](CZelSok& z) {
            const int way = z.WayNumber();
            z.SetSleeper([this, way](int ms) {
                std::lock_guard<std::mutex> lock(sleeps.mutex);
                sleeps.byWay[way].push_back(ms);
            });
        });
        server = std::make_unique<CZelSok>(nullptr, kWayHub);
    }
    // The hook is removed first; retired objects and any still in the table are deleted after the
    // table is zeroed under its lock, and `g_prurUzez` is cleared before the node it may point to
    // is destroyed.
    void TearDown() override {
        SetNewWayHook({});
        std::vector<CZelSok*> objects(dialog.retired);
        {
            std::lock_guard<PeerTableLock> lock(g_csPeerTable);
            for (PeerRecord& r : g_peerTable)
                if (r.connection)
                    objects.push_back(r.connection);
            std::memset(g_peerTable, 0, sizeof g_peerTable);
        }
        for (CZelSok* z : objects)
            delete z;
        g_prurUzez = nullptr;
        node.reset();
        server.reset();
        g_bRadarOn = 0;
    }

    // The fake peers are polled before each check so their accepted connections and lines are
    // current; after the bound `done` is asked once more.
    template <typename F>
    bool PumpUntil(F done, int boundMs = 10000) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            for (FakePeer* p : peers)
                p->Poll();
            if (done() || t.elapsed() >= boundMs)
                return done();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    // Pumps for a while so that anything that was going to happen has.
    void Settle(int ms = 300) {
        // Runs the loop for `ms` with a condition that never holds.
        PumpUntil([] { return false; }, ms);
    }
    // Ways whose slot holds a connection object.
    std::vector<int> TakenWays() {
        std::vector<int> ways;
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        for (int w = 0; w < MAX_WAYS; ++w)
            if (g_peerTable[w].connection)
                ways.push_back(w);
        return ways;
    }
    // Flushes the server way's log ring to plain text.
    std::string ServerLog() {
        TextSink sink;
        server->LogRing().FlushTo(sink);
        return sink.text;
    }

    StandInDialog dialog;
    SleepLog sleeps;
    std::unique_ptr<CZelSok> server;  // the way that got the list
    std::unique_ptr<CZelSok> node;
    std::vector<FakePeer*> peers;
};

// "P" names pilots and "NEAREST" asks for direct connections; ways are taken from the top, so the
// first item gets 149 and the second 148.
TEST_F(MembersInRange, NearestPilotsGetWaysThatSendThePresence) {
    FakePeer a, b;
    peers = {&a, &b};
    const std::string list = "P" + Item("127.0.0.1", a.port) + Item("127.0.0.1", b.port);

    server->ConnectMembersInRange(list.c_str(), "NEAREST");

    // Both slots were claimed from the top before the call returned.
    EXPECT_EQ(TakenWays(), (std::vector<int>{148, 149}));
    ASSERT_TRUE(PumpUntil([&] { return a.CountLines("A2P_ON") == 1 && b.CountLines("A2P_ON") == 1; }));

    const std::pair<int, uint16_t> expected[] = {{149, a.port}, {148, b.port}};
    for (auto [way, port] : expected) {
        PeerRecord r{};
        // The callsign is written by the way's thread, so the record is copied out until it is
        // set.
        ASSERT_TRUE(PumpUntil([&] {
            CopyPeerRecordOut(way, r);
            return r.callsign[0] != 0;
        }));
        EXPECT_EQ(r.kind, 'P');
        EXPECT_EQ(r.address, NetworkAddress("127.0.0.1"));
        EXPECT_EQ(r.port, port);
        EXPECT_EQ(r.controllerAnswered, 0);
        // The guest callsign begins "GUEST PILOT " and fits in 15 characters.
        EXPECT_EQ(std::string(r.callsign).rfind("GUEST PILOT ", 0), 0u) << r.callsign;
        EXPECT_LE(std::strlen(r.callsign), 15u);
        EXPECT_FALSE(r.connection->IsTunnelled());
        EXPECT_TRUE(r.connection->IsConnected());
        // The connect's settling pause, then one pause before the presence.
        EXPECT_EQ(sleeps.Of(way), (std::vector<int>{300, 888}));
    }
    EXPECT_EQ(a.connections.size(), 1u);
    EXPECT_EQ(b.connections.size(), 1u);
}

TEST_F(MembersInRange, MemberAlreadyInTheTableIsNotConnectedTwice) {
    FakePeer known, sameAddressOtherKind;
    peers = {&known, &sameAddressOtherKind};
    // A pilot at `known` has a way; a controller (not a pilot) sits at the
    // other address.
    g_peerTable[10].kind = 'P';
    g_peerTable[10].address = NetworkAddress("127.0.0.1");
    g_peerTable[10].port = known.port;
    std::snprintf(g_peerTable[10].callsign, sizeof g_peerTable[10].callsign, "%s", "AFR10");
    g_peerTable[11].kind = 'A';
    g_peerTable[11].address = NetworkAddress("127.0.0.1");
    g_peerTable[11].port = sameAddressOtherKind.port;
    std::snprintf(g_peerTable[11].callsign, sizeof g_peerTable[11].callsign, "%s", "LFPG_TWR");

    const std::string list =
        "P" + Item("127.0.0.1", known.port) + Item("127.0.0.1", sameAddressOtherKind.port);
    server->ConnectMembersInRange(list.c_str(), "NEAREST");
    // Only the member not yet known gets a way, at the top slot.
    EXPECT_EQ(TakenWays(), std::vector<int>{149});
    ASSERT_TRUE(PumpUntil([&] { return sameAddressOtherKind.CountLines("A2P_ON") == 1; }));

    // The same list again opens nothing more.
    server->ConnectMembersInRange(list.c_str(), "NEAREST");
    EXPECT_EQ(TakenWays(), std::vector<int>{149});
    // After settling, `known` was never contacted and the other member holds one connection, not
    // two.
    Settle();
    EXPECT_TRUE(known.connections.empty());
    EXPECT_EQ(sameAddressOtherKind.connections.size(), 1u);
}

TEST_F(MembersInRange, ThroughTheNodeWithoutANodeOpensNothing) {
    FakePeer member;
    peers = {&member};
    const std::string list = "A" + Item("127.0.0.1", member.port) + Item("10.1.2.3", 55004);

    // Without a node (`g_prurUzez` null) "BNEAREST" opens nothing, and the lack of a node is not
    // logged as a lack of slots.
    server->ConnectMembersInRange(list.c_str(), "BNEAREST");

    EXPECT_TRUE(TakenWays().empty());
    Settle();
    EXPECT_TRUE(member.connections.empty());
    EXPECT_EQ(ServerLog().find("No sockets"), std::string::npos);
}

TEST_F(MembersInRange, ThroughTheNodeSendsTheTunnelRequestThenThePresence) {
    FakePeer nodeServer;
    peers = {&nodeServer};
    // The node way connects directly to the fake node and becomes `g_prurUzez` once that
    // connection is accepted.
    node = std::make_unique<CZelSok>(nullptr, kWayNode);
    node->SetSleeper([](int) {});
    node->InitBuffers();
    ASSERT_EQ(node->Connect("127.0.0.1", nodeServer.port), 0);
    g_prurUzez = node.get();
    ASSERT_TRUE(PumpUntil([&] { return nodeServer.connections.size() == 1; }));

    const std::string list = "A" + Item("10.1.2.3", 55004);
    server->ConnectMembersInRange(list.c_str(), "BNEAREST");
    EXPECT_EQ(TakenWays(), std::vector<int>{149});

    // The new way is a second connection to the node.
    ASSERT_TRUE(PumpUntil([&] {
        return nodeServer.connections.size() == 2 && nodeServer.connections[1].lines.size() >= 2;
    }));
    const std::vector<std::string>& lines = nodeServer.connections[1].lines;
    // The tunnel request names the target's address and port before the presence goes out on the
    // same connection.
    EXPECT_EQ(lines[0], "TUNN_CONNECT:0:10.1.2.3:55004:DAOO_APP");
    EXPECT_EQ(lines[1].rfind("A2A_ON:DAOO_APP:ZELMOR:", 0), 0u) << lines[1];
    // One 888 more than on the direct pilot path: a pause after the tunnel request as well as
    // before the presence.
    EXPECT_EQ(sleeps.Of(149), (std::vector<int>{300, 888, 888}));

    PeerRecord r{};
    ASSERT_TRUE(PumpUntil([&] {
        CopyPeerRecordOut(149, r);
        return r.callsign[0] != 0;
    }));
    EXPECT_EQ(r.kind, 'A');
    EXPECT_EQ(r.address, NetworkAddress("10.1.2.3"));
    EXPECT_EQ(r.port, 55004);
    // "GUEST BLIND ATC <n>" cut to the callsign field.
    EXPECT_STREQ(r.callsign, "GUEST BLIND ATC");
    EXPECT_TRUE(r.connection->IsTunnelled());
}

TEST_F(MembersInRange, FailedMemberLeavesNoRecordAndItsWayEnds) {
    FakePeer reachable;
    peers = {&reachable};
    const testsupport::HeldPort held;  // refuses connections
    const uint16_t refused = held.port;
    const std::string list = "P" + Item("127.0.0.1", refused) + Item("127.0.0.1", reachable.port);

    // The refused member comes first, so it takes way 149 and the reachable one 148.
    server->ConnectMembersInRange(list.c_str(), "NEAREST");
    EXPECT_EQ(TakenWays(), (std::vector<int>{148, 149}));

    ASSERT_TRUE(PumpUntil([&] { return !dialog.ended.empty() && reachable.CountLines("A2P_ON") == 1; }));
    ASSERT_EQ(dialog.ended.size(), 1u);
    // Only the refused way ends.
    EXPECT_EQ(dialog.ended[0].second, 149);

    // Nothing of the failed member is left: its slot is free again, and the
    // same list connects it anew.
    PeerRecord r{};
    // The dialog zeroed the whole record, so no trace of the member remains, and no pilot at that
    // address and port can be found.
    CopyPeerRecordOut(149, r);
    EXPECT_EQ(r.connection, nullptr);
    EXPECT_EQ(r.callsign[0], 0);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(FindPeerByAddress('P', NetworkAddress("127.0.0.1"), refused), -1);
    EXPECT_EQ(TakenWays(), std::vector<int>{148});
}

TEST_F(MembersInRange, WrongKindOrKeywordIsIgnored) {
    FakePeer member;
    peers = {&member};
    const std::string item = Item("127.0.0.1", member.port);
    // An unknown kind, a doubled kind, a keyword that does not fit the kind, a lowercase keyword
    // and an empty keyword, then a null list and a null keyword: none may open a way.
    const std::pair<std::string, const char*> cases[] = {
        {"X" + item, "NEAREST"}, {"PP" + item, "NEAREST"}, {"P" + item, "NODES"},
        {"P" + item, "nearest"}, {"N" + item, "NEAREST"},  {"A" + item, ""},
    };
    for (const auto& [list, keyword] : cases)
        server->ConnectMembersInRange(list.c_str(), keyword);
    server->ConnectMembersInRange(nullptr, "NEAREST");
    server->ConnectMembersInRange(("P" + item).c_str(), nullptr);

    EXPECT_TRUE(TakenWays().empty());
    Settle();
    EXPECT_TRUE(member.connections.empty());
}

TEST_F(MembersInRange, NoFreeSlotIsLoggedAndTheNextMemberTried) {
    FakePeer member;
    peers = {&member};
    // A callsign in every slot leaves no free slot even though none holds a connection.
    for (int w = 0; w < MAX_WAYS; ++w)
        std::snprintf(g_peerTable[w].callsign, sizeof g_peerTable[w].callsign, "W%d", w);

    server->ConnectMembersInRange(("A" + Item("127.0.0.1", member.port) + Item("10.0.0.9", 1)).c_str(), "NEAREST");

    const std::string log = ServerLog();
    // The second search starts after the first hit, so two lines mean each of the two items was
    // tried after the first one failed.
    size_t first = log.find("\r\nNo sockets available to connect a new ATC ! ");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("\r\nNo sockets available to connect a new ATC ! ", first + 1), std::string::npos);
    EXPECT_TRUE(TakenWays().empty());
}

// ------------------------------------------------------------ nodes

enum class NodePort { Good, Refused, Zero };

// `nodes` lists each node's listed address and port kind; `failures` and `expectedMissing` count
// their lines in the node's log.
struct NodeCase {
    const char* name;
    std::vector<std::pair<const char*, NodePort>> nodes;  // listed address, port
    NodePort hubPort;
    bool attached;
    int failures;  // "Failed." in the log
    int expectedMissing;  // "Node IP or Node port expected" in the log
};

void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.name; }

class MembersInRangeNodes : public MembersInRange, public ::testing::WithParamInterface<NodeCase> {};

// Counts occurrences, stepping one character past each hit.
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_P(MembersInRangeNodes, AttachesToTheFirstNodeThatAnswers) {
    const NodeCase& c = GetParam();
    FakePeer good;
    peers = {&good};
    const testsupport::HeldPort held;  // refuses connections
    const uint16_t refused = held.port;
    // Good and Refused map to the fake peer and the held port; Zero becomes port 0.
    auto portOf = [&](NodePort p) -> uint16_t {
        return p == NodePort::Good ? good.port : p == NodePort::Refused ? refused : 0;
    };
    std::snprintf(g_szHubAddress, sizeof g_szHubAddress, "%s", "127.0.0.1");
    g_wHubPort = portOf(c.hubPort);
    std::string list = "N";
    for (const auto& [address, port] : c.nodes)
        list += "." + ListAddress(address) + "." + (port == NodePort::Zero ? std::string("0") : Hex(portOf(port)));

    // The node way handles the list on its own thread; its timers stay
    // still so the attach time-out can be read as it was set.
    node = std::make_unique<CZelSok>(nullptr, kWayNode);
    node->SetSleeper([](int) {});
    // A tick source fixed at 0 keeps the node's timers still, so the attach time-out stays at the
    // value it was set to.
    node->SetTickSource([] { return 0u; });
    node->InitBuffers();
    // The list is handled on the node's own thread as soon as it starts, with the "NODES" keyword.
    node->SetStartJob([list](CZelSok& self) { self.ConnectMembersInRange(list.c_str(), "NODES"); });
    g_prurUzez = node.get();
    ASSERT_TRUE(node->CreateThread());

    if (c.attached) {
        // Attaching sends exactly one "ZELMOR_ATC_ON" line to the node, sets the time-out to 90
        // and leaves the way idle and connected.
        ASSERT_TRUE(PumpUntil([&] { return good.CountLines("ZELMOR_ATC_ON") == 1; }));
        EXPECT_TRUE(PumpUntil([&] { return node->m_nAttachTimeout.load() == 90; }));
        EXPECT_EQ(node->State(), kStateIdle);
        EXPECT_TRUE(node->IsConnected());
        EXPECT_EQ(good.connections.size(), 1u);
    }
    Settle();
    // The thread is stopped and joined before the log ring is read, so every line it wrote is
    // there.
    node->Quit();
    ASSERT_TRUE(node->Join(std::chrono::seconds(10)));

    TextSink sink;
    node->LogRing().FlushTo(sink);
    // Each node tried logs one "Attaching" line, so the count is failures plus missing plus one on
    // success; FirstRefusesSecondAccepts gives 1 + 0 + 1 = 2.
    EXPECT_EQ(CountOf(sink.text, "\r\n   Attaching this ATC to ZELMOR network : "),
              c.failures + c.expectedMissing + (c.attached ? 1 : 0))
        << sink.text;
    EXPECT_EQ(CountOf(sink.text, "Connecting to node ...Failed."), c.failures) << sink.text;
    EXPECT_EQ(CountOf(sink.text, "Node IP or Node port expected / 127.0.0.1:0."), c.expectedMissing) << sink.text;
    EXPECT_EQ(CountOf(sink.text, "Connecting to node ...OK."), c.attached ? 1 : 0) << sink.text;
    // Without an attach nothing is announced and the time-out keeps its 0.
    if (!c.attached) {
        EXPECT_EQ(good.CountLines("ZELMOR_ATC_ON"), 0);
        EXPECT_EQ(node->m_nAttachTimeout.load(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MembersInRangeNodes,
    ::testing::Values(
        NodeCase{"FirstRefusesSecondAccepts",
                 {{"127.0.0.1", NodePort::Refused}, {"127.0.0.1", NodePort::Good}},
                 NodePort::Refused, true, 1, 0},
        NodeCase{"FirstAcceptsSecondNeverTried",
                 {{"127.0.0.1", NodePort::Good}, {"127.0.0.1", NodePort::Refused}},
                 NodePort::Refused, true, 0, 0},
        // A node listed elsewhere is reached at the hub's address and port;
        // after it fails the next whole pair is the next node.
        NodeCase{"ListedElsewhereUsesTheHubThenTheNextPair",
                 {{"10.20.30.40", NodePort::Good}, {"127.0.0.1", NodePort::Good}},
                 NodePort::Refused, true, 1, 0},
        NodeCase{"ListedElsewhereAttachesAtTheHub",
                 {{"10.20.30.40", NodePort::Refused}},
                 NodePort::Good, true, 0, 0},
        NodeCase{"PortZeroIsReportedAndSkipped",
                 {{"127.0.0.1", NodePort::Zero}, {"127.0.0.1", NodePort::Good}},
                 NodePort::Refused, true, 0, 1},
        NodeCase{"AllRefuse",
                 {{"127.0.0.1", NodePort::Refused}, {"127.0.0.1", NodePort::Refused}},
                 NodePort::Refused, false, 2, 0}),
    [](const ::testing::TestParamInfo<NodeCase>& info) { return std::string(info.param.name); });

}  // namespace
