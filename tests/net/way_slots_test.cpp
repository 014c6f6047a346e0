// Way slots: which slot a new way takes, what happens when none is free,
// two threads claiming at once, and finding a way by its callsign.
#include "net/way_slots.h"

#include "common/peer_record.h"
#include "common/settings.h"
#include "net/main_tcp.h"
#include "net/net_state.h"
#include "net/zel_sok.h"
#include "platform/message_thread.h"
#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <ostream>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Ends and deletes every connection object left in the table, then zeroes it.
void ReleaseAllWays() {
    // The table lock is held only to detach the pointers. Each delete waits for that object's
    // thread, and that wait happens after the lock is released.
    std::vector<CZelSok*> objects;
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        for (PeerRecord& r : g_peerTable) {
            if (r.connection)
                objects.push_back(r.connection);
            r.connection = nullptr;
        }
    }
    for (CZelSok* z : objects)
        delete z;  // asks its thread to end and waits for it
    ClearPeerTable();
}

// A nonempty callsign marks the slot as in use. The snprintf is bounded by the field's size.
void MarkInUse(int way) { std::snprintf(g_peerTable[way].callsign, sizeof g_peerTable[way].callsign, "W%d", way); }

// Each test starts from default settings, an empty table and no listening socket. TearDown first
// removes any hook, then ends and frees the objects the test created.
class WaySlots : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        g_sokMainTcp = platform::kInvalidSocket;
    }
    void TearDown() override {
        SetNewWayHook({});
        ReleaseAllWays();
        g_sokMainTcp = platform::kInvalidSocket;
    }
};

// ------------------------------------------------------------ which slot

struct SlotCase {
    const char* name;
    int mode;
    std::vector<int> byCallsign;    // records in use by their callsign
    std::vector<int> byConnection;  // records holding an object but no callsign yet
    int expected;
};

// Gives each parameter its name in gtest's failure output.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class WaySlotsChoice : public WaySlots, public ::testing::WithParamInterface<SlotCase> {};

// Incoming modes search up from slot 0 and the other modes search down from 149. A slot counts as
// used if it has a callsign or a connection object. The taken slot gets a new object with a
// nonzero Id, bound to that slot's record, and its callsign stays empty.
TEST_P(WaySlotsChoice, TakesTheFirstFreeSlotFromItsEnd) {
    const SlotCase& c = GetParam();
    for (int w : c.byCallsign)
        MarkInUse(w);
    for (int w : c.byConnection)
        g_peerTable[w].connection = new CZelSok(&g_peerTable[w], w);

    const int way = GetFreeLinkSlotIndex(c.mode);
    ASSERT_EQ(way, c.expected);

    CZelSok* z = g_peerTable[way].connection;
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->WayNumber(), way);
    EXPECT_EQ(z->Record(), &g_peerTable[way]);
    // The Id equals the id of the thread that runs the object's start job (see the next test), so
    // nonzero means that thread exists.
    EXPECT_NE(z->Id(), 0u);
    EXPECT_FALSE(z->HasEnded());
    EXPECT_EQ(g_peerTable[way].callsign[0], 0);
}

// Mode 7 behaves as outgoing. An incoming search with slots 0–148 used reaches 149.
INSTANTIATE_TEST_SUITE_P(
    Table, WaySlotsChoice,
    ::testing::Values(SlotCase{"IncomingEmptyTable", kSlotIncoming, {}, {}, 0},
                      SlotCase{"OutgoingEmptyTable", kSlotOutgoing, {}, {}, 149},
                      SlotCase{"IncomingSkipsUsedFromTheBottom", kSlotIncoming, {0, 1, 3}, {2}, 4},
                      SlotCase{"OutgoingSkipsUsedFromTheTop", kSlotOutgoing, {149, 147}, {148}, 146},
                      SlotCase{"AnyOtherModeIsOutgoing", 7, {149}, {}, 148},
                      SlotCase{"IncomingLastFreeAtTheTop", kSlotIncoming,
                               [] {
                                   std::vector<int> v;
                                   for (int i = 0; i < 149; ++i)
                                       v.push_back(i);
                                   return v;
                               }(),
                               {}, 149}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST_F(WaySlots, PrepareRunsBeforeTheThreadAndItsStartJobOnTheWaysThread) {
    std::atomic<platform::ThreadId> jobThread{0};
    std::atomic<bool> startedBeforePrepare{true};
    int preparedWay = -1;
    // The prepare hook receives the slot and the object before the object's thread starts. An Id
    // of 0 inside the hook shows the thread has not started yet.
    const int way = GetFreeLinkSlotIndex(kSlotOutgoing, [&](int w, CZelSok& z) {
        preparedWay = w;
        startedBeforePrepare = z.Id() != 0;
        g_peerTable[w].kind = 'A';
        // The start job runs later, on the object's own thread, and records that thread's id.
        z.SetStartJob([&jobThread](CZelSok&) { jobThread = platform::CurrentThreadId(); });
    });
    ASSERT_EQ(way, 149);
    EXPECT_EQ(preparedWay, 149);
    EXPECT_FALSE(startedBeforePrepare.load());
    EXPECT_EQ(g_peerTable[way].kind, 'A');
    // Waits up to 2 seconds for the job to run.
    for (int i = 0; i < 400 && jobThread == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(jobThread.load(), g_peerTable[way].connection->Id());
}

// ------------------------------------------------------------ none free

TEST_F(WaySlots, FullTableRefusesOneWaitingConnection) {
    for (int w = 0; w < MAX_WAYS; ++w)
        MarkInUse(w);

    // A listening socket on 127.0.0.1 with one connection waiting.
    const int listening = platform::CreateTcpSocket();
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(platform::ListenTcp(listening), 0);
    sockaddr_in local{};
    platform::GetLocalAddress(listening, &local);
    const int client = platform::CreateTcpSocket();
    ASSERT_EQ(platform::ConnectTcp(client, local), 0);
    // Through this global, GetFreeLinkSlotIndex finds the waiting connection.
    g_sokMainTcp = listening;

    EXPECT_EQ(GetFreeLinkSlotIndex(kSlotIncoming), -1);
    // The first call refused the only waiting connection; this one finds none and also returns -1.
    EXPECT_EQ(GetFreeLinkSlotIndex(kSlotOutgoing), -1);

    // The client sees its connection closed.
    char c;
    ssize_t n = -1;
    // EAGAIN or EWOULDBLOCK means nothing has arrived yet. Data, a close or any other error ends
    // the loop.
    for (int i = 0; i < 400; ++i) {
        n = platform::ReceiveSome(client, &c, 1);
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(n, 0);
    // The refused connection never received an object.
    for (const PeerRecord& r : g_peerTable)
        EXPECT_EQ(r.connection, nullptr);

    // Cleared before the socket is closed.
    g_sokMainTcp = platform::kInvalidSocket;
    platform::CloseSocketHandle(client);
    platform::CloseSocketHandle(listening);
}

TEST_F(WaySlots, FullTableWithoutListeningSocketIsMinusOne) {
    for (int w = 0; w < MAX_WAYS; ++w)
        MarkInUse(w);
    EXPECT_EQ(GetFreeLinkSlotIndex(kSlotIncoming), -1);
}

// ------------------------------------------------------------ claims at once

struct RaceCase {
    const char* name;
    int modeA;
    int modeB;
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class WaySlotsRace : public WaySlots, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(WaySlotsRace, TwoThreadsNeverTakeTheSameSlot) {
    // Twelve free slots spread over the table.
    const std::set<int> free = {0, 1, 2, 40, 41, 75, 76, 77, 110, 147, 148, 149};
    for (int w = 0; w < MAX_WAYS; ++w)
        if (!free.count(w))
            MarkInUse(w);

    // Holds both threads until each is ready, so their claims overlap.
    std::atomic<bool> go{false};
    std::vector<int> gotA, gotB;
    auto claimer = [&go](int mode, std::vector<int>& got) {
        while (!go)
            std::this_thread::yield();
        // With no listening socket, -1 means the table is full and the claimer stops.
        for (;;) {
            const int way = GetFreeLinkSlotIndex(mode);
            if (way < 0)
                break;
            got.push_back(way);
        }
    };
    std::thread a(claimer, GetParam().modeA, std::ref(gotA));
    std::thread b(claimer, GetParam().modeB, std::ref(gotB));
    go = true;
    a.join();
    b.join();

    std::multiset<int> all(gotA.begin(), gotA.end());
    all.insert(gotB.begin(), gotB.end());
    EXPECT_EQ(std::set<int>(all.begin(), all.end()), free);
    // The set comparison shows every free slot was taken; equal sizes show none was taken twice.
    EXPECT_EQ(all.size(), free.size()) << "a slot was taken twice";
    for (int w : free) {
        ASSERT_NE(g_peerTable[w].connection, nullptr);
        EXPECT_EQ(g_peerTable[w].connection->WayNumber(), w);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WaySlotsRace,
                         ::testing::Values(RaceCase{"IncomingAgainstOutgoing", kSlotIncoming, kSlotOutgoing},
                                           RaceCase{"IncomingAgainstIncoming", kSlotIncoming, kSlotIncoming},
                                           RaceCase{"OutgoingAgainstOutgoing", kSlotOutgoing, kSlotOutgoing}),
                         [](const ::testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ by callsign

struct FindCase {
    const char* name;
    const char* callsign;
    int expected;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class WaySlotsFind : public WaySlots, public ::testing::WithParamInterface<FindCase> {
protected:
    void SetUp() override {
        WaySlots::SetUp();
        // Way 12 serves AFR12, way 30 serves LFPG_TWR; way 5 holds a
        // callsign but no connection object.
        for (auto [way, callsign] : {std::pair<int, const char*>{12, "AFR12"}, {30, "LFPG_TWR"}}) {
            // These ways have both a connection object and a callsign. Way 5 below has only a
            // callsign, so a lookup does not find it.
            g_peerTable[way].connection = new CZelSok(&g_peerTable[way], way);
            std::snprintf(g_peerTable[way].callsign, sizeof g_peerTable[way].callsign, "%s", callsign);
        }
        std::snprintf(g_peerTable[5].callsign, sizeof g_peerTable[5].callsign, "%s", "DLH5");
    }
};

TEST_P(WaySlotsFind, MatchesTheConnectionsOwnRecordExactly) {
    // Null or empty gives -1; no match gives -2. A match must be exact and case-sensitive, on a
    // slot that has a connection object.
    EXPECT_EQ(FindWayByCallsign(GetParam().callsign), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, WaySlotsFind,
                         ::testing::Values(FindCase{"Null", nullptr, -1}, FindCase{"Empty", "", -1},
                                           FindCase{"Pilot", "AFR12", 12}, FindCase{"Controller", "LFPG_TWR", 30},
                                           FindCase{"Unknown", "BAW1", -2}, FindCase{"Prefix", "AFR1", -2},
                                           FindCase{"Longer", "AFR123", -2}, FindCase{"OtherCase", "afr12", -2},
                                           FindCase{"NoConnectionObject", "DLH5", -2},
                                           FindCase{"TooLongForTheField", "ABCDEFGHIJKLMNOPQRST", -2}),
                         [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

}  // namespace
