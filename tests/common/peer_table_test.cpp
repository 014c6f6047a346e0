/*
 * Tests the global peer table and its lock. PeerTableLock can be re-entered by the thread that
 * holds it, and g_nPeerTableLockDepth counts that thread's own holds. StorePeerRecord,
 * CopyPeerRecordOut and the clear helpers take the lock themselves, so whole-record copies do not
 * interleave. Ways outside 0 to MAX_WAYS-1 are refused. CopyField and CopyFieldMax cut strings to
 * fit fixed char arrays with a terminator. Each test starts and ends with a cleared table.
 */
#include "common/peer_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace {

// Any non-null pointer stands in for a way's connection object; it is only
// compared, never followed.
CZelSok* FakeConnection(uintptr_t n) { return reinterpret_cast<CZelSok*>(n * 16); }

class PeerTableTest : public ::testing::Test {
protected:
    void SetUp() override { ClearPeerTable(); }
    void TearDown() override {
        // A failed test must not leave the lock held for the next one.
        while (g_nPeerTableLockDepth > 0)
            g_csPeerTable.unlock();
        ClearPeerTable();
    }

    // Fills fields spread across the record, including the last element of cloudGrid2 and a late
    // string field. A copy that moved only part of the record would then fail a memcmp.
    static PeerRecord Pilot(const char* callsign, int altitude) {
        PeerRecord r;
        std::memset(&r, 0, sizeof r);
        r.kind = 'P';
        CopyField(r.callsign, callsign);
        r.altitude = altitude;
        r.latitude = 48.5;
        r.longitude = -3.25;
        CopyField(r.flightPlan.route, "ABC DCT DEF");
        r.cloudGrid2[4095] = 7;
        CopyField(r.controllerVoiceAddress, "voice:1");
        return r;
    }
};

// ---------------------------------------------------------------------------
// The lock

TEST_F(PeerTableTest, LockReentersOnOneThreadAndCountsDepth) {
    // The depth rises with each lock, lock_guard and successful try_lock by the owning thread, and
    // falls with each unlock.
    ASSERT_EQ(0, g_nPeerTableLockDepth);
    g_csPeerTable.lock();
    EXPECT_EQ(1, g_nPeerTableLockDepth);
    {
        std::lock_guard<PeerTableLock> nested(g_csPeerTable);
        EXPECT_EQ(2, g_nPeerTableLockDepth);
        EXPECT_TRUE(g_csPeerTable.try_lock());
        EXPECT_EQ(3, g_nPeerTableLockDepth);
        g_csPeerTable.unlock();
    }
    EXPECT_EQ(1, g_nPeerTableLockDepth);
    g_csPeerTable.unlock();
    EXPECT_EQ(0, g_nPeerTableLockDepth);
}

// Every helper is called while this thread already holds the lock. Finding the depth back at 1
// shows that each helper's own lock and unlock are balanced.
TEST_F(PeerTableTest, HelpersCalledUnderTheLockDoNotDeadlock) {
    std::lock_guard<PeerTableLock> held(g_csPeerTable);
    PeerRecord r = Pilot("ABC123", 5000);
    EXPECT_TRUE(StorePeerRecord(4, r));
    PeerRecord out;
    EXPECT_TRUE(CopyPeerRecordOut(4, out));
    EXPECT_STREQ("ABC123", out.callsign);
    ClearPeerRecordKeepConnection(4);
    ClearPeerTable();
    EXPECT_EQ(1, g_nPeerTableLockDepth);
}

TEST_F(PeerTableTest, StrayUnlockDoesNotUnbalanceTheDepth) {
    // An unlock with no hold leaves the depth at 0 rather than -1, and the lock is then still free
    // for another thread.
    g_csPeerTable.unlock();
    EXPECT_EQ(0, g_nPeerTableLockDepth);
    g_csPeerTable.lock();
    EXPECT_EQ(1, g_nPeerTableLockDepth);
    g_csPeerTable.unlock();
    EXPECT_EQ(0, g_nPeerTableLockDepth);
    // Free again for another thread.
    bool otherGotIt = false;
    std::thread([&] {
        otherGotIt = g_csPeerTable.try_lock();
        if (otherGotIt)
            g_csPeerTable.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

// Two holds on this thread still keep other threads out. The other thread sees its own depth as 0
// and fails try_lock until both holds are released.
TEST_F(PeerTableTest, AnotherThreadIsKeptOutWhileHeld) {
    g_csPeerTable.lock();
    g_csPeerTable.lock();  // nested: still one hold towards other threads

    int otherDepthBefore = -1;
    bool otherTryLock = true;
    std::thread([&] {
        otherDepthBefore = g_nPeerTableLockDepth;  // its own, thread-local count
        otherTryLock = g_csPeerTable.try_lock();
        if (otherTryLock)
            g_csPeerTable.unlock();
    }).join();
    EXPECT_EQ(0, otherDepthBefore);
    EXPECT_FALSE(otherTryLock);

    // One unlock of two: still held.
    g_csPeerTable.unlock();
    std::thread([&] {
        otherTryLock = g_csPeerTable.try_lock();
        if (otherTryLock)
            g_csPeerTable.unlock();
    }).join();
    EXPECT_FALSE(otherTryLock);

    g_csPeerTable.unlock();
    std::thread([&] {
        otherTryLock = g_csPeerTable.try_lock();
        if (otherTryLock)
            g_csPeerTable.unlock();
    }).join();
    EXPECT_TRUE(otherTryLock);
}

TEST_F(PeerTableTest, BlockedWriterStoresOnlyAfterRelease) {
    g_csPeerTable.lock();
    std::atomic<bool> stored{false};
    std::thread writer([&] {
        StorePeerRecord(9, Pilot("LATE1", 100));  // waits for the lock
        stored = true;
    });
    // Whatever the writer has reached, it cannot have written while we hold
    // the lock.
    EXPECT_FALSE(stored.load());
    // The slot was cleared in SetUp, so an empty first character means the blocked writer has not
    // written.
    EXPECT_EQ('\0', g_peerTable[9].callsign[0]);
    g_csPeerTable.unlock();
    writer.join();
    EXPECT_TRUE(stored.load());
    EXPECT_STREQ("LATE1", g_peerTable[9].callsign);
}

TEST_F(PeerTableTest, ConcurrentWholeRecordStoresNeverTear) {
    // Two writers store whole records into one slot while a reader copies it
    // out: every copy is one writer's record, never a mix.
    constexpr int kRounds = 5000;
    // a and b differ in callsign, altitude and landingRating, so a copy mixing them matches
    // neither. The last landingRating byte is left zero to keep its terminator.
    PeerRecord a = Pilot("AAAA", 1111);
    PeerRecord b = Pilot("BBBB", 2222);
    std::memset(a.landingRating, 'a', sizeof a.landingRating - 1);
    std::memset(b.landingRating, 'b', sizeof b.landingRating - 1);
    StorePeerRecord(3, a);
    std::atomic<int> torn{0};
    std::thread wa([&] { for (int i = 0; i < kRounds; ++i) StorePeerRecord(3, a); });
    std::thread wb([&] { for (int i = 0; i < kRounds; ++i) StorePeerRecord(3, b); });
    std::thread reader([&] {
        PeerRecord out;
        for (int i = 0; i < kRounds; ++i) {
            CopyPeerRecordOut(3, out);
            const bool isA = std::memcmp(&out, &a, sizeof out) == 0;
            const bool isB = std::memcmp(&out, &b, sizeof out) == 0;
            if (!isA && !isB)
                ++torn;
        }
    });
    wa.join();
    wb.join();
    reader.join();
    EXPECT_EQ(0, torn.load());
}

// ---------------------------------------------------------------------------
// Copy-in / copy-out

TEST_F(PeerTableTest, StoreAndCopyOutMoveWholeRecords) {
    // Ways 0 and MAX_WAYS-1 are the two ends of the table. out is pre-filled with 0x5A so that any
    // byte not copied shows up in the memcmp.
    PeerRecord in = Pilot("DLH4AB", 35000);
    in.connection = FakeConnection(1);
    ASSERT_TRUE(StorePeerRecord(0, in));
    ASSERT_TRUE(StorePeerRecord(MAX_WAYS - 1, in));

    PeerRecord out;
    std::memset(&out, 0x5A, sizeof out);
    ASSERT_TRUE(CopyPeerRecordOut(MAX_WAYS - 1, out));
    EXPECT_EQ(0, std::memcmp(&in, &out, sizeof in));
    EXPECT_TRUE(IsRecordInUse(g_peerTable[0]));
    EXPECT_FALSE(IsRecordInUse(g_peerTable[1]));
}

TEST_F(PeerTableTest, WaysOutsideTheTableAreRefused) {
    const PeerRecord in = Pilot("XYZ", 1);
    PeerRecord out;
    // -1 and MAX_WAYS are the first indexes just outside the table. The loop after this one checks
    // that no refused call marked any way in use.
    for (int way : {-2, -1, MAX_WAYS, MAX_WAYS + 1}) {
        SCOPED_TRACE(way);
        EXPECT_FALSE(StorePeerRecord(way, in));
        std::memset(&out, 0x5A, sizeof out);
        EXPECT_FALSE(CopyPeerRecordOut(way, out));
        // The copy is zeroed so a caller that ignores the result reads nothing.
        EXPECT_EQ('\0', out.callsign[0]);
        EXPECT_EQ(nullptr, out.connection);
        ClearPeerRecordKeepConnection(way);  // must not touch memory
    }
    for (int way = 0; way < MAX_WAYS; ++way)
        ASSERT_FALSE(IsRecordInUse(g_peerTable[way]));
}

TEST_F(PeerTableTest, CopyOfAnEntryOntoItselfKeepsIt) {
    // Source and destination are the same record in both directions. The record is expected to
    // survive unchanged.
    ASSERT_TRUE(StorePeerRecord(7, Pilot("SELF1", 4200)));
    EXPECT_TRUE(CopyPeerRecordOut(7, g_peerTable[7]));
    EXPECT_STREQ("SELF1", g_peerTable[7].callsign);
    EXPECT_TRUE(StorePeerRecord(7, g_peerTable[7]));
    EXPECT_STREQ("SELF1", g_peerTable[7].callsign);
    EXPECT_EQ(4200, g_peerTable[7].altitude);
}

// Everything but the connection is zeroed, idleSeconds included. The memcmp against a zeroed
// record holding only the connection proves it, and the neighbouring way 13 is left alone.
TEST_F(PeerTableTest, ClearRecordKeepsOnlyTheConnection) {
    PeerRecord in = Pilot("KLM12", 9000);
    in.connection = FakeConnection(42);
    in.idleSeconds = 30;
    StorePeerRecord(12, in);
    StorePeerRecord(13, Pilot("NEIGH", 1));

    ClearPeerRecordKeepConnection(12);

    PeerRecord expected;
    std::memset(&expected, 0, sizeof expected);
    expected.connection = FakeConnection(42);
    EXPECT_EQ(0, std::memcmp(&expected, &g_peerTable[12], sizeof expected));
    EXPECT_FALSE(IsRecordInUse(g_peerTable[12]));
    EXPECT_STREQ("NEIGH", g_peerTable[13].callsign);  // neighbours untouched
}

// Unlike ClearPeerRecordKeepConnection, this zeroes the connection too. Every way is compared byte
// for byte with a value-initialised record.
TEST_F(PeerTableTest, ClearTableZeroesEveryRecordAndConnection) {
    for (int way = 0; way < MAX_WAYS; ++way) {
        PeerRecord r = Pilot(("W" + std::to_string(way)).c_str(), way);
        r.connection = FakeConnection(way + 1);
        StorePeerRecord(way, r);
    }
    ClearPeerTable();
    static const PeerRecord zero{};
    for (int way = 0; way < MAX_WAYS; ++way)
        ASSERT_EQ(0, std::memcmp(&zero, &g_peerTable[way], sizeof zero)) << "way " << way;
}

// A connection and an address alone do not make a record in use. With kind 0 and an empty
// callsign, IsRecordInUse is false.
TEST_F(PeerTableTest, AcceptedWayWithoutPresenceIsNotInUse) {
    // A way accepted from outside: connection and address known, kind and
    // callsign not yet.
    PeerRecord r;
    std::memset(&r, 0, sizeof r);
    r.connection = FakeConnection(3);
    r.address = 0x0100007F;
    r.port = 6809;
    StorePeerRecord(20, r);
    EXPECT_EQ(0, g_peerTable[20].kind);
    EXPECT_FALSE(IsRecordInUse(g_peerTable[20]));
}

// ---------------------------------------------------------------------------
// CopyField / CopyFieldMax

struct CopyCase {
    const char* name;
    const char* source;
    std::string expected;
};
// Printed by its name in test listings.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class PeerTableCopyField : public ::testing::TestWithParam<CopyCase> {};

// The callsign field keeps at most 15 characters plus a terminator: 16 or more are cut to 15, and
// a null source gives an empty string. firstName keeping its 0x5A byte shows that nothing was
// written past the field.
TEST_P(PeerTableCopyField, CallsignIsCutToFifteen) {
    PeerRecord r;
    std::memset(&r, 0x5A, sizeof r);
    CopyField(r.callsign, GetParam().source);
    EXPECT_EQ(GetParam().expected, std::string(r.callsign));
    // The neighbouring field is not overwritten.
    EXPECT_EQ(0x5A, static_cast<unsigned char>(r.firstName[0]));
}

// The name generator uses each case's name, so each name must be a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeerTableCopyField,
    ::testing::Values(CopyCase{"Fifteen", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
                      CopyCase{"Sixteen", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},
                      CopyCase{"Long", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNO"},
                      CopyCase{"Short", "AF123", "AF123"},
                      CopyCase{"Empty", "", ""},
                      CopyCase{"Null", nullptr, ""},
                      CopyCase{"HighBytes", "\xA0\xB7X", "\xA0\xB7X"}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

// The copy keeps at most the smaller of the limit and the field's size minus one. aircraftType
// (char[12]) with 7 keeps 7 characters, and pilotField18 (char[5]) with 100 keeps 4. remarks keeps
// 1000 of 1500 characters, and a null source gives an empty string.
TEST(PeerTableCopyFieldMax, HonoursTheSmallerOfLimitAndField) {
    PeerRecord r;
    std::memset(&r, 0x5A, sizeof r);

    CopyFieldMax(r.flightPlan.aircraftType, "B738MAXLONG", 7);  // char[12], up to 7
    EXPECT_STREQ("B738MAX", r.flightPlan.aircraftType);

    CopyFieldMax(r.flightPlan.departure, "LFPGXX", 4);  // char[6], up to 4
    EXPECT_STREQ("LFPG", r.flightPlan.departure);

    // A limit above the field's room is held to the field.
    CopyFieldMax(r.pilotField18, "ABCDEFGH", 100);  // char[5]
    EXPECT_STREQ("ABCD", r.pilotField18);

    CopyFieldMax(r.flightPlan.remarks, std::string(1500, 'r').c_str(), 1000);
    EXPECT_EQ(1000u, std::strlen(r.flightPlan.remarks));

    CopyFieldMax(r.login, nullptr, 10);
    EXPECT_STREQ("", r.login);
}

}  // namespace
