// Storing pilots and controllers in the peer table from a way: distance,
// message-rate class, range test, the first-presence answer of a
// controller, and what goes to the radars.  The way's thread is not started;
// a small subclass stands for a connected socket and keeps the lines that
// would have been sent.
#include "common/coordinates.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "common/way_log_ring.h"
#include "net/zel_sok.h"
#include "platform/message_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The table slot every test's way uses; g_peerTable[kWay] is the record each test checks.
constexpr int kWay = 7;
// PilotAt divides by this constant and the next to turn metres north of the centre into degrees of
// latitude.
constexpr double kEarthRadiusM = 6378138.0;
constexpr double kDegree = 0.017453292519444445;

// A way that behaves as connected; its sent lines are kept (without CR).
class RecordingWay : public CZelSok {
public:
    // A way that IsValidWay rejects is built with no table slot.
    explicit RecordingWay(int way) : CZelSok(IsValidWay(way) ? &g_peerTable[way] : nullptr, way) {}
    bool IsConnected() const override { return true; }
    // Trailing CR and NUL bytes are dropped so lines compare against plain text; returning
    // kRingAccepted makes the sender treat the line as queued.
    int WriteSendRing(const void* data, size_t size) override {
        std::string line(static_cast<const char*>(data), size);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0'))
            line.pop_back();
        lines.push_back(line);
        return kRingAccepted;
    }
    // Exposes the protected per-second handler, so a test drives the countdown by hand instead of
    // by time.
    void SecondTick() { OnSecondTick(); }
    int CountLines(const std::string& keyword) const {
        int n = 0;
        for (const std::string& l : lines)
            if (l.rfind(keyword + ":", 0) == 0)
                ++n;
        return n;
    }
    std::vector<std::string> lines;
};

// Stands for a radar thread: keeps the numbers and wParams it is sent.
class RadarProbe : public platform::MessageThread {
public:
    // Must differ from any message number the code under test posts, or a real message would be
    // taken for the sentinel.
    static constexpr uint32_t kSentinel = 0x7F00;
    // Stops and joins the thread before the mutex and vectors it uses are destroyed.
    ~RadarProbe() override {
        Quit();
        Join(std::chrono::seconds(10));
    }
    // Everything posted from this thread before the call has arrived once
    // the sentinel has.
    std::vector<platform::Message> Drain() {
        // Posted from the calling thread, the sentinel queues behind what that thread posted
        // earlier.
        platform::PostThreadMessage(Id(), kSentinel);
        std::unique_lock<std::mutex> lock(mutex_);
        // Ten seconds bounds a hang; on timeout the test fails and gets an empty list.
        if (!cv_.wait_for(lock, std::chrono::seconds(10), [this] { return sentinels_ > 0; })) {
            ADD_FAILURE() << "the probe thread took no message within 10 s";
            return {};
        }
        // One sentinel is consumed per Drain, so repeated Drains each wait for their own.
        --sentinels_;
        std::vector<platform::Message> out;
        // Swapping hands over the messages and leaves received_ empty for the next Drain.
        out.swap(received_);
        return out;
    }

protected:
    bool PreTranslateMessage(const platform::Message& m) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (m.number == kSentinel)
            ++sentinels_;
        else
            received_.push_back(m);
        cv_.notify_all();
        // Every message is taken here, counted or kept, under the same mutex Drain waits on.
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int sentinels_ = 0;
    std::vector<platform::Message> received_;
};

// Collects the text of a way's log ring.
class TextSink : public WayLogSink {
public:
    void SetStyle(bool, uint32_t) override {}
    void Append(const char* t) override { text += t; }
    // Each logged line arrives with a CR LF in front, which is why the tests search for text
    // starting with CR LF.
    void AppendLine(const char* t) override { text += std::string("\r\n") + t; }
    void SetEndEffects(uint32_t) override {}
    void StripBraces() override {}
    void StripBraceBlocks() override {}
    void ClearAll() override { text.clear(); }
    std::string text;
};

// A pilot due north of the own centre (0, 0) at `metres`, standing 0.5 m
// beyond the whole metre so the distance is that metre exactly.
std::unique_ptr<PeerRecord> PilotAt(uint32_t metres, int groundSpeed, int altitude, const char* callsign = "AFR123") {
    auto rec = std::make_unique<PeerRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    rec->kind = 'P';
    std::snprintf(rec->callsign, sizeof rec->callsign, "%s", callsign);
    std::snprintf(rec->firstName, sizeof rec->firstName, "%s", "Jean");
    std::snprintf(rec->lastName, sizeof rec->lastName, "%s", "Dupont");
    // Zero stays exactly 0.0. For other distances the extra half metre keeps the computed distance
    // from falling below the whole metre, so 18520 gives a distance of 18520.
    rec->latitude = metres == 0 ? 0.0 : (metres + 0.5) / kEarthRadiusM / kDegree;
    rec->longitude = 0.0;
    rec->groundSpeed = groundSpeed;
    rec->altitude = altitude;
    return rec;
}

std::unique_ptr<PeerRecord> Controller(const char* callsign, const char* first) {
    auto rec = std::make_unique<PeerRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    rec->kind = 'A';
    std::snprintf(rec->callsign, sizeof rec->callsign, "%s", callsign);
    std::snprintf(rec->firstName, sizeof rec->firstName, "%s", first);
    std::snprintf(rec->lastName, sizeof rec->lastName, "%s", "Martin");
    return rec;
}

class PeerWays : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        g_bRadarOn = 1;
        g_bClosing = 0;
        g_dCenterLat = 0.0;
        g_dCenterLon = 0.0;
        g_nRangeMetres = 1000000;  // far away unless a test says otherwise
        way = std::make_unique<RecordingWay>(kWay);
        mainRadar = std::make_unique<RadarProbe>();
        secondRadar = std::make_unique<RadarProbe>();
        ASSERT_TRUE(mainRadar->CreateThread());
        ASSERT_TRUE(secondRadar->CreateThread());
        // Registering the probes as the radar threads makes the code under test post its radar
        // messages to them.
        g_idMainRadarThread = mainRadar->Id();
        g_idSecondRadarThread = secondRadar->Id();
        // Cleared so that hooks left by an earlier test cannot fire.
        NetUi() = NetUiHooks{};
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the radar ids are cleared before the
        // probe threads end and nothing is posted to an ended thread.
        g_idMainRadarThread = 0;
        g_idSecondRadarThread = 0;
        NetUi() = NetUiHooks{};
        way.reset();
        ClearPeerTable();
        g_bRadarOn = 0;
    }
    // The pilot's presence: the table's class is 2 afterwards.
    void Present(const char* callsign = "AFR123") {
        // A presence (last argument 1) at the centre, standing still; the lines it sends are
        // cleared so a test sees only what follows.
        way->AddPilotLocked(PilotAt(0, 0, 0, callsign).get(), 1);
        way->lines.clear();
    }
    std::string LogText() {
        TextSink sink;
        // FlushTo empties the ring: a second LogText shows only what was logged since the first.
        way->LogRing().FlushTo(sink);
        return sink.text;
    }

    std::unique_ptr<RecordingWay> way;
    std::unique_ptr<RadarProbe> mainRadar;
    std::unique_ptr<RadarProbe> secondRadar;
};

// ------------------------------------------------------------ rate class

struct RateCase {
    const char* name;
    const char* suffix;
    int groundSpeed;
    uint32_t metres;
    int expectedClass;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class PeerWaysRateClass : public PeerWays, public ::testing::WithParamInterface<RateCase> {};

TEST_P(PeerWaysRateClass, ReportSetsClassAndAnnouncesOnlyAChange) {
    const RateCase& c = GetParam();
    std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", c.suffix);
    Present();
    ASSERT_EQ(g_peerTable[kWay].messageRateClass, 2);

    // A report (last argument 0) recomputes the distance and the class, and sends A2P_MSG_RATE
    // only when the class changes.
    way->AddPilotLocked(PilotAt(c.metres, c.groundSpeed, 3000).get(), 0);

    EXPECT_EQ(g_peerTable[kWay].distance, c.metres);
    EXPECT_EQ(g_peerTable[kWay].messageRateClass, c.expectedClass);
    // Class 2 is what the presence left, so there is no change and nothing is sent.
    if (c.expectedClass == 2) {
        EXPECT_EQ(way->CountLines("A2P_MSG_RATE"), 0);
    } else {
        ASSERT_EQ(way->lines.size(), 1u);
        char expected[64];
        // DAOO_ is the position prefix that ResetSettingsToDefaults leaves.
        std::snprintf(expected, sizeof expected, "A2P_MSG_RATE:DAOO_%s:%d", c.suffix, c.expectedClass);
        EXPECT_EQ(way->lines[0], expected);
    }

    // The same report again changes no class: nothing more is sent.
    way->lines.clear();
    way->AddPilotLocked(PilotAt(c.metres, c.groundSpeed, 3000).get(), 0);
    EXPECT_EQ(way->CountLines("A2P_MSG_RATE"), 0);
    EXPECT_EQ(g_peerTable[kWay].messageRateClass, c.expectedClass);
}

// On APP the limits are 18520 m and 37040 m, inclusive: class 0 up to 18520, class 1 up to 37040,
// class 2 beyond. A ground speed of 0 gives class 5, and CTR, FIR and FSS give 3 while moving,
// whatever the distance.
INSTANTIATE_TEST_SUITE_P(
    Table, PeerWaysRateClass,
    ::testing::Values(RateCase{"AtTenMilesLowerClass", "APP", 250, 18520, 0},
                      RateCase{"JustBeyondTenMiles", "APP", 250, 18521, 1},
                      RateCase{"AtTwentyMilesLowerClass", "APP", 250, 37040, 1},
                      RateCase{"JustBeyondTwentyMiles", "APP", 250, 37041, 2},
                      RateCase{"Close", "TWR", 120, 500, 0},
                      RateCase{"StandingStill", "APP", 0, 37041, 5},
                      RateCase{"StandingStillOnArea", "CTR", 0, 500, 5},
                      RateCase{"CtrMovingClose", "CTR", 250, 500, 3},
                      RateCase{"CtrMovingFar", "CTR", 250, 60000, 3},
                      RateCase{"Fir", "FIR", 250, 18520, 3},
                      RateCase{"Fss", "FSS", 250, 37041, 3}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ range test

struct RangeCase {
    const char* name;
    uint32_t metres;
    int altitude;
    bool outOfRange;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class PeerWaysRange : public PeerWays, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PeerWaysRange, LimitIsRangePlusATenthTruncated) {
    const RangeCase& c = GetParam();
    g_nRangeMetres = 74080;  // 40 NM: the limit is 81,488
    Present();

    way->AddPilotLocked(PilotAt(c.metres, 250, c.altitude).get(), 0);

    EXPECT_EQ(g_peerTable[kWay].distance, c.metres);
    EXPECT_EQ(way->CountLines("A2P_OUT_OF_RANGE"), c.outOfRange ? 1 : 0);
    // An out-of-range report arms the close countdown at 2 ticks.
    EXPECT_EQ(way->m_nCloseCountdown.load(), c.outOfRange ? 2 : 0);
    // The report is stored either way.
    EXPECT_EQ(g_peerTable[kWay].altitude, c.altitude);
    EXPECT_EQ(g_peerTable[kWay].connection, way.get());
}

// The limit is 74080 + 7408 = 81488, and a distance of 81488 or more is out. The altitude is
// tested against the same limit by absolute value, so 81489 and -81489 are out and 81488 is in.
INSTANTIATE_TEST_SUITE_P(Table, PeerWaysRange,
                         ::testing::Values(RangeCase{"AtLimitIsOut", 81488, 3000, true},
                                           RangeCase{"OneMetreInsideIsIn", 81487, 3000, false},
                                           RangeCase{"AltitudeAboveLimitIsOut", 1000, 81489, true},
                                           RangeCase{"AltitudeAtLimitIsIn", 1000, 81488, false},
                                           RangeCase{"NegativeAltitudeBeyondLimitIsOut", 1000, -81489, true}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(PeerWays, OutOfRangeIsSentOnceAndTheCountdownArmedOnce) {
    g_nRangeMetres = 74080;
    Present();

    way->AddPilotLocked(PilotAt(90000, 250, 3000).get(), 0);
    EXPECT_EQ(way->CountLines("A2P_OUT_OF_RANGE"), 1);
    EXPECT_EQ(way->m_nCloseCountdown.load(), 2);

    // The pilot keeps reporting every second: the countdown runs on.
    way->SecondTick();
    // After one tick the countdown is 1; the new report, still out of range, neither sends the
    // line again nor rearms the countdown.
    way->AddPilotLocked(PilotAt(90010, 250, 3000).get(), 0);
    EXPECT_EQ(way->m_nCloseCountdown.load(), 1);
    way->SecondTick();
    // The second tick ends the countdown and puts the way into closing.
    EXPECT_TRUE(way->IsClosing());
    way->AddPilotLocked(PilotAt(90020, 250, 3000).get(), 0);

    EXPECT_EQ(way->CountLines("A2P_OUT_OF_RANGE"), 1);
    EXPECT_EQ(way->m_nCloseCountdown.load(), 0);
}

TEST_F(PeerWays, APilotOutOfRangeIsGoneFromTheTableBeforeTheListsAreRefilled) {
    g_nRangeMetres = 74080;
    Present();
    // What each hook finds in the way's record when it is called.
    std::vector<std::string> seen;
    NetUiHooks& hooks = NetUi();
    // Each hook records the callsign the record holds at the moment it is called.
    hooks.removePilotRow = [&seen](int w) { seen.push_back("row " + std::string(g_peerTable[w].callsign)); };
    hooks.fillStripList = [&seen] { seen.push_back("strips " + std::string(g_peerTable[kWay].callsign)); };
    hooks.fillAtcPilotList = [&seen] { seen.push_back("pilots " + std::string(g_peerTable[kWay].callsign)); };

    way->AddPilotLocked(PilotAt(90000, 250, 3000).get(), 0);
    way->SecondTick();
    way->SecondTick();
    // The row is removed while the callsign is still there; the record is cleared before both
    // lists are refilled, so they find it empty.
    EXPECT_EQ(seen, (std::vector<std::string>{"row AFR123", "strips ", "pilots "}));
    EXPECT_EQ(g_peerTable[kWay].connection, way.get()) << "the slot is still the way's until it ends";
}

// The descent views are asked to take his plot away, naming him, once his
// record is cleared (a plot drawn after that cannot show him again); radar
// on or off.
TEST_F(PeerWays, APilotOutOfRangeHasHisPlotErasedOnceHisRecordIsGone) {
    g_nRangeMetres = 74080;
    // Each pass starts with a fresh way and table and arms the countdown with radar on, then sets
    // the radar flag under test.
    for (int radarOn : {1, 0}) {
        way = std::make_unique<RecordingWay>(kWay);
        ClearPeerTable();
        g_bRadarOn = 1;
        Present();
        std::vector<std::string> seen;
        NetUi().erasePilotPlot = [&seen](int w, const char* callsign) {
            seen.push_back(std::to_string(w) + " " + callsign + " (" + g_peerTable[w].callsign + ")");
        };
        way->AddPilotLocked(PilotAt(90000, 250, 3000).get(), 0);
        // Going off in the meantime: he goes all the same.
        g_bRadarOn = radarOn;
        way->SecondTick();
        way->SecondTick();
        // The hook is told AFR123 while the record's own callsign is already empty, shown by the
        // empty parentheses.
        EXPECT_EQ(seen, std::vector<std::string>{std::to_string(kWay) + " AFR123 ()"}) << radarOn;
        NetUi().erasePilotPlot = nullptr;
    }
}

TEST_F(PeerWays, PresenceIsNeitherRangeTestedNorAnnounced) {
    g_nRangeMetres = 74080;
    // A presence far beyond the range stores the distance and sets class 2, yet sends nothing and
    // arms no countdown.
    way->AddPilotLocked(PilotAt(200000, 250, 3000).get(), 1);

    EXPECT_TRUE(way->lines.empty());
    EXPECT_EQ(way->m_nCloseCountdown.load(), 0);
    EXPECT_EQ(g_peerTable[kWay].messageRateClass, 2);
    EXPECT_EQ(g_peerTable[kWay].distance, 200000u);
    EXPECT_EQ(g_peerTable[kWay].connection, way.get());
}

// ------------------------------------------------------------ presence and radars

TEST_F(PeerWays, FirstPresenceOfANewCallsignIsLoggedAndRadarsTold) {
    // Set to 40 so the test shows that the presence resets it to 0.
    g_peerTable[kWay].idleSeconds = 40;
    way->AddPilotLocked(PilotAt(1000, 250, 3000, "BAW9").get(), 1);

    const std::string log = LogText();
    // In the log line the callsign is padded to eight characters.
    EXPECT_NE(log.find("\r\nAdded pilot BAW9    Jean Dupont on "), std::string::npos) << log;
    EXPECT_EQ(g_peerTable[kWay].idleSeconds, 0);
    EXPECT_STREQ(g_peerTable[kWay].callsign, "BAW9");

    for (RadarProbe* radar : {mainRadar.get(), secondRadar.get()}) {
        const auto got = radar->Drain();
        // Each radar gets exactly one WM_RADAR_PILOT_UPDATED, with the way as wParam.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].number, msg::WM_RADAR_PILOT_UPDATED);
        EXPECT_EQ(got[0].wParam, static_cast<uintptr_t>(kWay));
    }

    // A callsign already in the table is not announced again.
    way->AddPilotLocked(PilotAt(1000, 250, 3000, "BAW9").get(), 1);
    EXPECT_EQ(LogText().find("Added pilot"), std::string::npos);
}

TEST_F(PeerWays, RadarOffChangesNothing) {
    g_bRadarOn = 0;
    // A byte copy of the whole table, compared after the calls, proves nothing in it was written.
    std::vector<unsigned char> before(sizeof g_peerTable);
    std::memcpy(before.data(), g_peerTable, sizeof g_peerTable);

    way->AddPilotLocked(PilotAt(1000, 250, 3000).get(), 1);
    way->AddPilotLocked(PilotAt(90000, 250, 3000).get(), 0);
    way->AddAtcLocked(Controller("LFPG_TWR", "Anne").get());

    EXPECT_EQ(std::memcmp(before.data(), g_peerTable, sizeof g_peerTable), 0);
    EXPECT_TRUE(way->lines.empty());
    EXPECT_EQ(way->m_nCloseCountdown.load(), 0);
    EXPECT_TRUE(mainRadar->Drain().empty());
    EXPECT_TRUE(secondRadar->Drain().empty());
}

TEST_F(PeerWays, ServerWayStoresNothing) {
    // The hub way stores and sends nothing, whether it is given records or null.
    RecordingWay hub(kWayHub);
    std::vector<unsigned char> before(sizeof g_peerTable);
    std::memcpy(before.data(), g_peerTable, sizeof g_peerTable);

    hub.AddPilotLocked(PilotAt(1000, 250, 3000).get(), 1);
    hub.AddAtcLocked(Controller("LFPG_TWR", "Anne").get());
    hub.AddPilotLocked(nullptr, 0);
    // A null record on a normal way is ignored too.
    way->AddAtcLocked(nullptr);

    EXPECT_EQ(std::memcmp(before.data(), g_peerTable, sizeof g_peerTable), 0);
    EXPECT_TRUE(hub.lines.empty());
    EXPECT_TRUE(mainRadar->Drain().empty());
}

// ------------------------------------------------------------ controllers

TEST_F(PeerWays, OnlyTheFirstControllerPresenceIsAnswered) {
    int refills = 0;
    // Counts the refills of the controller list.
    NetUi().fillAtcList = [&refills] { ++refills; };

    way->AddAtcLocked(Controller("LFPG_TWR", "Anne").get());
    EXPECT_EQ(way->CountLines("A2A_ON"), 1);
    EXPECT_EQ(refills, 1);
    EXPECT_STREQ(g_peerTable[kWay].callsign, "LFPG_TWR");
    EXPECT_EQ(g_peerTable[kWay].controllerAnswered, 1);
    EXPECT_EQ(g_peerTable[kWay].connection, way.get());
    EXPECT_NE(LogText().find("\r\nAdded ATC LFPG_TWR    Anne Martin on "), std::string::npos);

    // The same callsign again brings no second A2A_ON, no refill and no log line, and the stored
    // first name stays Anne.
    way->AddAtcLocked(Controller("LFPG_TWR", "Other").get());
    EXPECT_EQ(way->CountLines("A2A_ON"), 1);
    EXPECT_EQ(refills, 1);
    EXPECT_STREQ(g_peerTable[kWay].firstName, "Anne");
    EXPECT_EQ(LogText().find("Added ATC"), std::string::npos);
}

}  // namespace
