// The main window's logic without a window: the timer's schedule, the rate
// texts, the idle scan, the connect toggle's refusals, way retirement.
#include "app/main_controller.h"

#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "net/main_web_site_socket.h"
#include "net/net_state.h"
#include "net/soket_k.h"
#include "net/zel_sok.h"
#include "platform/message_thread.h"
#include "radar/main_graph.h"

#include <gtest/gtest.h>

#include "dialogs/recording_way.h"
#include "support/environment_support.h"
#include "support/priority_requests.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stands in for the main window: each call the controller makes is counted or recorded, in order,
// so a test can check what was asked and with what text, without drawing anything.
class FakeUi : public MainWindowUi {
public:
    // An empty or null text keeps the current caption; only the enabled state changes.
    void SetConnectButton(const char* text, bool enabled) override {
        if (text && *text)
            button = text;
        buttonEnabled = enabled;
    }
    const char* ConnectButtonText() const override { return button.c_str(); }
    void ShowConnectButton() override { ++connectShown; }
    void FocusLog() override {}
    void SetMemoryText(const char* text) override { memory = text; }
    void SetBandwidthText(const char* text) override { bandwidth = text; }
    void SetTitle(const char* text) override { titles.push_back(text); }
    // A fixed base, so title tests can match an exact prefix such as "v2.2.9b        DAOO_APP -
    // Radar is ".
    const char* TitleBase() const override { return "v2.2.9b"; }
    // Every view counts as visible, so each repaint pass asks for both views.
    bool IsViewVisible(int) const override { return true; }
    void RequestViewRepaint(int view) override { repaints.push_back(view); }
    void RepaintAll() override {}
    void ShowMainSetup() override { ++mainSetupShown; }
    void RefreshMainSetupIfVisible() override {}
    bool MainSetupObserverChecked() const override { return false; }
    void UpdateMainSetupCallsign() override {}
    void ClearPilotsList() override {}
    void RefreshPilotsList() override { ++pilotRefreshes; }
    // The pilot the row is removed for, and the peers the lists would show.
    void RemovePilotRow(int way) override { removedRows.push_back(g_peerTable[way].callsign); }
    // "<way> <callsign>", and "all"; with what the way's record holds then.
    void ErasePilotPlot(int way, const char* callsign) override {
        // Records the way, the callsign passed in and the callsign the record still holds, e.g. "6
        // QAL101 (QAL101)" shows the record was not yet cleared when the erase was asked.
        erasedPlots.push_back(std::to_string(way) + " " + callsign + " (" + g_peerTable[way].callsign + ")");
    }
    void EraseAllPilotPlots() override {
        // Concatenates every callsign still in the table, so "all ()" means the table was already
        // empty when all plots were erased.
        std::string left;
        for (const PeerRecord& r : g_peerTable)
            left += r.callsign;
        erasedPlots.push_back("all (" + left + ")");
    }
    void RefillStripAndAtcLists() override {
        // In-use callsigns, each followed by a blank, show whom the refilled strip and controllers
        // lists would keep, e.g. "QQTA_TWR ".
        std::string peers;
        for (const PeerRecord& r : g_peerTable)
            if (IsRecordInUse(r))
                peers += std::string(r.callsign) + " ";
        refills.push_back(peers);
    }
    void FlushWayLog(int way) override { flushed.push_back(way); }
    void QuitEventLoop(int code) override { quitCode = code; }
    void DestroyWindows() override { ++destroyed; }
    void SaveViewPositions() override { ++viewsSaved; }
    void ShowAbout() override { ++abouts; }
    void BlinkMsgIndicator(int phase) override { blinks.push_back(phase); }

    std::string button = "CONNECT";
    bool buttonEnabled = true;
    int connectShown = 0;
    std::string memory, bandwidth;
    std::vector<std::string> titles;
    std::vector<int> repaints;
    int mainSetupShown = 0;
    int pilotRefreshes = 0;
    std::vector<std::string> removedRows;
    std::vector<std::string> erasedPlots;
    std::vector<std::string> refills;
    std::vector<int> flushed;
    // -1 means QuitEventLoop was never called.
    int quitCode = -1;
    int destroyed = 0;
    int viewsSaved = 0;
    std::vector<int> blinks;
    int abouts = 0;
};

// AppendLine puts the newline before the text, so tests search the log for "\nText".
class RecordingLog : public MainLogSink {
public:
    void SetStyle(bool, uint32_t) override {}
    void Append(const char* text) override { text_ += text; }
    void AppendLine(const char* text) override { text_ += std::string("\n") + text; }
    std::string text_;
};

class MainControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from default settings, an empty table, the radar off and fixed counter
        // values that the schedule tests count from.
        ResetSettingsToDefaults();
        ClearPeerTable();
        g_bRadarOn = 0;
        g_bAttached = 0;
        g_bDetaching = 0;
        g_bClosing = 0;
        g_nOwnMetarCounter = 175;
        g_nKeepAliveCounter = 30;
        g_wExitCountdown = 0;
        g_nRateWindowSeconds = g_nRateElapsed = g_nRxPeak = g_nTxPeak = 0;
        g_nRxBytes = g_nTxBytes = 0;
        g_nScreenWidth = 1280;
        g_nScreenHeight = 1024;
        g_wBytesPerPixel = 4;
        SetMainLogSink(&log);
        // Every message box is recorded as "title|text" and answered OK at once, so nothing waits
        // for a user.
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string& text) {
            boxes.push_back(title + "|" + text);
            return kMessageBoxOk;
        });
        env.startOwnMetarFetch = [this] {
            // Each own-METAR fetch records the controller's second count at that moment, giving
            // the schedule checked below.
            metarFetches.push_back(controller ? controller->Seconds() : 0);
            return true;
        };
        env.machineId = [](uint32_t* id) {
            *id = 0x12345678;
            return true;
        };
        env.memory = [](unsigned long* load, unsigned long long* avail) {
            *load = 42;
            *avail = 2048000000ull;
            return true;
        };
        // The clock stands at time 0, so log dates read Thu, 01 Jan 1970 under UTC.
        env.now = [] { return static_cast<time_t>(0); };
    }
    void TearDown() override {
        // The controller goes first; then the log sink and message-box handler are unhooked so no
        // later test writes into this fixture's members.
        delete controller;
        controller = nullptr;
        SetMainLogSink(nullptr);
        SetMessageBoxHandler({});
        ClearPeerTable();
        g_bRadarOn = 0;
        g_bClosing = 0;
    }
    MainController& Make() {
        // The controller takes the fake window and environment; the timer is marked running so
        // OnTick moves the schedule on.
        controller = new MainController(ui, env);
        controller->SetTimerRunning(true);
        return *controller;
    }
    // Runs whole seconds (two ticks each).
    void RunSeconds(int n) {
        // OnTick is a half-second tick: seconds advance on every second call, so n seconds take 2n
        // ticks.
        for (int i = 0; i < 2 * n; ++i)
            controller->OnTick();
    }

    FakeUi ui;
    RecordingLog log;
    MainController::Environment env;
    MainController* controller = nullptr;
    std::vector<std::string> boxes;
    std::vector<uint32_t> metarFetches;
};

}  // namespace

TEST(MainControllerRates, RateTexts) {
    struct Case {
        unsigned rate, peak;
        const char* expected;
    } cases[] = {
        {1024, 1023, "Rx : 1024 bits/s (peak 1023 bits/s)"},
        {0, 0, "Rx : 0 bits/s (peak 0 bits/s)"},
        {500, 1024, "Rx : 500 bits/s (peak 1.00 Kb/s)"},
        {1025, 1025, "Rx : 1.00 Kbits/s (peak 1.00 Kb/s)"},
        {2048, 4096, "Rx : 2.00 Kbits/s (peak 4.00 Kb/s)"},
    };
    // Rates up to 1024 print in bits/s and above in Kbits/s with two decimals; the peak switches
    // at 1024 too, e.g. rate 1024 stays "1024 bits/s" while peak 1024 becomes "1.00 Kb/s" and rate
    // 2048 gives "2.00 Kbits/s".
    for (const Case& c : cases) {
        char text[96];
        MainController::FormatRate(text, sizeof text, "Rx", c.rate, c.peak);
        EXPECT_STREQ(text, c.expected);
    }
}

// Local time, with English names whatever the locale.
TEST(MainControllerDates, LogDateHasTwoBlanksBeforeTheHour) {
    struct Case {
        const char* zone;
        const char* expected;
    };
    // EST5 is five hours behind UTC, so time 0 reads 19:00 on the previous day, 31 Dec 1969.
    const Case cases[] = {{"UTC0", "Thu, 01 Jan 1970  00:00:00"}, {"EST5", "Wed, 31 Dec 1969  19:00:00"}};
    // A decimal-comma locale is set so the test shows the day and month names stay English under
    // it.
    testsupport::ScopedLocale german(LC_ALL, testsupport::kDecimalCommaLocales);
    for (const Case& c : cases) {
        testsupport::ScopedTimeZone zone(c.zone);
        char text[64];
        MainController::FormatLogDate(0, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.zone;
    }
}

TEST_F(MainControllerTest, RepaintsStartAtTheThirdSecondAndTheTitleIsSetEverySecondWhileOff) {
    Make();
    RunSeconds(2);
    EXPECT_TRUE(ui.repaints.empty());
    controller->OnTick();  // first half of second 3: the count is still 2
    EXPECT_TRUE(ui.repaints.empty());
    controller->OnTick();  // second 3 begins
    RunSeconds(1);         // both halves of second 4 repaint both views
    // Four repaints: two ticks in second 4, each asking for both visible views.
    EXPECT_EQ(ui.repaints.size(), 4u);
    EXPECT_EQ(ui.connectShown, 1);
    // Radar off: the title blinks from second 4 on.
    RunSeconds(2);
    ASSERT_GE(ui.titles.size(), 2u);
    const std::string a = ui.titles[ui.titles.size() - 2];
    const std::string b = ui.titles.back();
    // While off, consecutive titles alternate between "Radar is OFF" and blanks, which makes the
    // title blink.
    EXPECT_NE(a, b);
    EXPECT_NE((a + b).find("Radar is OFF"), std::string::npos);
    EXPECT_NE((a + b).find("Radar is       "), std::string::npos);
    // rfind with start 0 tests a prefix: the title begins with the base, a run of blanks, the
    // default position and "Radar is ".
    EXPECT_EQ(a.rfind("v2.2.9b        DAOO_APP - Radar is ", 0), 0u);
}

TEST_F(MainControllerTest, TheOwnMetarIsFetchedAtSecondNineThenEvery181Seconds) {
    Make();
    RunSeconds(400);
    // First fetch at second 9, then every 181 seconds: 9 + 181 = 190 and 190 + 181 = 371.
    EXPECT_EQ(metarFetches, (std::vector<uint32_t>{9, 190, 371}));
}

// At second 3 both radar threads ask the system, once, for the lowest nice
// value of all, each for its own kernel thread; the log shows the welcome
// and nothing about it.
TEST_F(MainControllerTest, BothRadarThreadsAskForTheHighestPriorityAtSecondThree) {
    // Intercepts the priority requests the radar threads make, so no real scheduling change
    // happens.
    testsupport::PriorityRequests system(true);
    Make();
    RunSeconds(2);
    EXPECT_TRUE(system.Seen().empty());
    ASSERT_NE(g_pMainGraph, nullptr);
    ASSERT_NE(g_pSecondGraph, nullptr);
    const size_t logged = log.text_.size();
    RunSeconds(1);
    std::vector<platform::PriorityRequest> seen = system.WaitFor(2);
    ASSERT_EQ(seen.size(), 2u);
    // A radar that had not started yet asks as it starts, so either may come first.
    if (seen[0].thread != g_pMainGraph->Id())
        std::swap(seen[0], seen[1]);
    EXPECT_EQ(seen[0].thread, g_pMainGraph->Id());
    EXPECT_EQ(seen[1].thread, g_pSecondGraph->Id());
    for (const platform::PriorityRequest& request : seen) {
        // -20 is the lowest nice value on Linux, i.e. the highest priority.
        EXPECT_EQ(request.nice, -20);
        EXPECT_NE(request.kernelId, 0);
    }
    // Different kernel ids show each radar asked for its own kernel thread.
    EXPECT_NE(seen[0].kernelId, seen[1].kernelId);
    EXPECT_EQ(log.text_.substr(logged),
              "\nClick the CONNECT button to start and attach to your ZELMOR protocol based network."
              "\nPress F1 on your keyboard for help.");
    RunSeconds(5);
    // Five more seconds add no request: each radar asks only once.
    EXPECT_EQ(system.Seen().size(), 2u) << "asked once";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainControllerTest, RadarsAskForNoPriorityWhileTheProgramCloses) {
    testsupport::PriorityRequests system(true);
    Make();
    RunSeconds(2);
    // Closing from second 3 onward suppresses the requests entirely.
    g_bClosing = 1;
    RunSeconds(1);
    EXPECT_TRUE(system.Seen().empty());
}

TEST_F(MainControllerTest, StartUpLogsTheWelcomeAndSetsTheMachineIdentifier) {
    Make();
    RunSeconds(3);
    EXPECT_NE(log.text_.find("\nWelcome to Quillantero."), std::string::npos);
    EXPECT_NE(log.text_.find("\nClick the CONNECT button to start and attach to your ZELMOR protocol based network."),
              std::string::npos);
    EXPECT_NE(log.text_.find("\nPress F1 on your keyboard for help."), std::string::npos);
    // The stored identifier is the environment's id XORed with a fixed mask.
    EXPECT_EQ(g_dwMachineId, 0x12345678u ^ 0x3C71E94Du);
    RunSeconds(1);
    // The memory text is set one second after the start-up messages.
    EXPECT_EQ(ui.memory, "Memory load 42%\r\nMemory Available 2000 Meg.");
}

TEST_F(MainControllerTest, TheMessageIndicatorBlinksOnceASecondWhileAMessageIsUnread) {
    g_bUnreadMessage = 0;
    g_nBlinkCounter = 0;
    Make();
    RunSeconds(5);
    EXPECT_TRUE(ui.blinks.empty());
    g_bUnreadMessage = 1;
    RunSeconds(4);
    // While a message is unread the indicator phase alternates 1, 0 once per second.
    EXPECT_EQ(ui.blinks, (std::vector<int>{1, 0, 1, 0}));
    // Read: the blinking stops where it was.
    g_bUnreadMessage = 0;
    RunSeconds(3);
    // Once read, no further phases are sent, leaving the indicator in its last phase.
    EXPECT_EQ(ui.blinks.size(), 4u);
}

TEST_F(MainControllerTest, TheRadarViewsAboutRequestOpensTheAboutBox) {
    Make();
    EXPECT_TRUE(controller->HandlePostedMessage({msg::WM_SHOW_ABOUT, 0, 0}));
    EXPECT_EQ(ui.abouts, 1);
}

TEST_F(MainControllerTest, KeepAliveRoundsRunEvery31SecondsWhileTheRadarIsOn) {
    Make();
    RunSeconds(3);
    g_bRadarOn = 1;
    // The counter, started at 30, reaches the round on the first second with the radar on and goes
    // back to 0.
    RunSeconds(1);  // the counter starts at 30: the first round is now
    EXPECT_EQ(g_nKeepAliveCounter, 0);
    RunSeconds(30);
    // 30 seconds count it back up to 30, and the next second runs the round: one round every 31
    // seconds.
    EXPECT_EQ(g_nKeepAliveCounter, 30);
    RunSeconds(1);
    EXPECT_EQ(g_nKeepAliveCounter, 0);
    g_bRadarOn = 0;
    RunSeconds(5);
    // The counter stays at 0 while the radar is off.
    EXPECT_EQ(g_nKeepAliveCounter, 0);  // only counts while on
}

TEST_F(MainControllerTest, AWaySilentForMoreThan90SecondsIsRemovedAsTimedOut) {
    testsupport::ScopedTimeZone utc("UTC0");
    Make();
    RunSeconds(3);
    std::strcpy(g_peerTable[5].callsign, "QAL101");
    g_peerTable[5].kind = 'P';
    // After 90 silent seconds the pilot is still there, since only more than 90 counts as timed
    // out.
    RunSeconds(90);
    EXPECT_STREQ(g_peerTable[5].callsign, "QAL101");
    EXPECT_EQ(g_peerTable[5].idleSeconds, 90);
    // A controller is added just before the time-out, so the refill below shows the lists would
    // keep him and drop the pilot.
    std::strcpy(g_peerTable[6].callsign, "QQTA_TWR");
    g_peerTable[6].kind = 'A';
    RunSeconds(1);
    EXPECT_EQ(g_peerTable[5].callsign[0], 0);
    EXPECT_NE(log.text_.find("\nPilot QAL101 has timed-out. on Thu, 01 Jan 1970"), std::string::npos);
    // The pilots list loses his row; the strip and controllers lists are
    // refilled once his record is gone, so they drop him.
    EXPECT_EQ(ui.removedRows, std::vector<std::string>{"QAL101"});
    EXPECT_EQ(ui.refills, std::vector<std::string>{"QQTA_TWR "});
}

TEST_F(MainControllerTest, RatesShowFromTheThirdSecondOfTheWindow) {
    Make();
    RunSeconds(3);
    g_bRadarOn = 1;
    // 300 bytes are shown as 300 x 10 / elapsed seconds, so at elapsed 6 that is 3000 / 6 = 500
    // bits/s.
    g_nRxBytes = 300;  // 300 bytes x 10 / elapsed
    RunSeconds(2);
    // Nothing is shown yet: the rate text waits until the window's third second.
    EXPECT_TRUE(ui.bandwidth.empty());
    RunSeconds(1);  // elapsed 6
    EXPECT_EQ(ui.bandwidth, "Rx : 500 bits/s (peak 500 bits/s)\rTx : 0 bits/s (peak 0 bits/s)");
    g_bRadarOn = 0;
}

TEST_F(MainControllerTest, ConnectWithAnIncompletePositionShowsTheInformationBox) {
    Make();
    g_szPositionIcao[0] = 0;
    // An empty ICAO makes the position incomplete, so the toggle refuses, shows a box and opens
    // the main setup.
    controller->OnConnectToggle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Information|Please load a sector file and fill the informations about this ATC position\r\nbefore "
              "connecting to the network...");
    EXPECT_EQ(ui.mainSetupShown, 1);
    EXPECT_EQ(g_bRadarOn.load(), 0);
}

TEST_F(MainControllerTest, APortThatCannotBeOpenedLeavesTheButtonUsableAndTheRadarOff) {
    Make();
    // Name, range and ceiling are filled so the position check passes and the toggle reaches the
    // socket opening.
    std::strcpy(g_szFirstName, "Ann");
    std::strcpy(g_szLastName, "Lee");
    g_wRangeNm = 40;
    g_nCeilingFt = 20000;
    // No application object here, so the listening socket's notices cannot
    // start: the opening fails as a taken port does.
    controller->OnConnectToggle();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from 0 checks the box starts with this title and text.
    EXPECT_EQ(boxes[0].rfind("PORT Error|Failed initializing main TCP socket.\r\nThe TCP port 55004 is already in use.",
                             0),
              0u);
    EXPECT_EQ(g_bRadarOn.load(), 0);
    EXPECT_EQ(ui.button, "CONNECT");
    EXPECT_TRUE(ui.buttonEnabled);
}

TEST_F(MainControllerTest, GoingOffWithoutHubOrNodeEndsAtConnectAndStopsTheCountdowns) {
    Make();
    g_bRadarOn = 1;
    g_wHubStartCountdown = 2;
    g_wContactStepCountdown = 1;
    g_wNodeCreateCountdown = 2;
    // Going off with no hub or node logs the close, puts the caption back to CONNECT and zeroes
    // the three countdowns.
    controller->OnConnectToggle();
    EXPECT_EQ(g_bRadarOn.load(), 0);
    EXPECT_NE(log.text_.find("\nClosing radar ...CLOSED."), std::string::npos);
    EXPECT_EQ(ui.button, "CONNECT");
    EXPECT_EQ(g_wHubStartCountdown.load(), 0);
    EXPECT_EQ(g_wContactStepCountdown.load(), 0);
    EXPECT_EQ(g_wNodeCreateCountdown.load(), 0);
}

TEST_F(MainControllerTest, AnEndNoticeOnlyRetiresTheSlotThatStillHoldsItsSender) {
    Make();
    // Two connection objects claim slot 6; only the one the slot holds is current.
    auto* old = new CZelSok(&g_peerTable[6], 6);
    auto* current = new CZelSok(&g_peerTable[6], 6);
    g_peerTable[6].connection = current;
    std::strcpy(g_peerTable[6].callsign, "NEW1");
    g_peerTable[6].kind = 'P';
    // An end notice from an object the slot no longer holds leaves the slot, its connection and
    // its callsign alone.
    EXPECT_TRUE(controller->HandlePostedMessage(
        platform::Message{msg::WM_WAY_ENDED, reinterpret_cast<uintptr_t>(old), 6}));
    EXPECT_EQ(g_peerTable[6].connection, current);
    EXPECT_STREQ(g_peerTable[6].callsign, "NEW1");
    delete old;

    EXPECT_TRUE(controller->HandlePostedMessage(
        platform::Message{msg::WM_WAY_DROPPED, reinterpret_cast<uintptr_t>(current), 6}));
    // A drop notice from the object the slot holds clears it, logs the drop and flushes that way's
    // log.
    EXPECT_EQ(g_peerTable[6].connection, nullptr);
    EXPECT_EQ(g_peerTable[6].callsign[0], 0);
    EXPECT_NE(log.text_.find("\nPilot NEW1 has dropped."), std::string::npos);
    EXPECT_EQ(ui.flushed, (std::vector<int>{6}));
    // The object itself is deleted once its grace time has passed.
}

// However a pilot's way ends (left, dropped, timed out), the descent views
// are told at once to take his plot away, naming him; a controller has no
// plot.
TEST_F(MainControllerTest, APilotWhoseWayEndsHasHisPlotErased) {
    Make();
    RunSeconds(3);
    struct Case {
        const char* how;
        char kind;
        std::vector<std::string> erased;
    };
    // Pilots have their plot erased whatever the way ended by; a controller ('A') has none to
    // erase.
    const Case cases[] = {
        {"left", 'P', {"6 QAL101 (QAL101)"}},
        {"dropped", 'P', {"6 QAL101 (QAL101)"}},
        {"timed out", 'P', {"6 QAL101 (QAL101)"}},
        {"left", 'A', {}},
    };
    for (const Case& c : cases) {
        auto* way = new CZelSok(&g_peerTable[6], 6);
        g_peerTable[6].connection = way;
        std::strcpy(g_peerTable[6].callsign, "QAL101");
        g_peerTable[6].kind = c.kind;
        ui.erasedPlots.clear();
        const std::string how = c.how;
        if (how == "timed out") {
            // 91 silent seconds time the way out, one beyond the 90 that are kept.
            RunSeconds(91);
        } else {
            const uint32_t notice = how == "left" ? msg::WM_WAY_ENDED : msg::WM_WAY_DROPPED;
            EXPECT_TRUE(controller->HandlePostedMessage(platform::Message{notice, reinterpret_cast<uintptr_t>(way), 6}));
        }
        EXPECT_EQ(g_peerTable[6].callsign[0], 0) << c.how;
        EXPECT_EQ(ui.erasedPlots, c.erased) << c.how << " " << c.kind;
        // A timed-out way keeps its slot until its own end notice.
        if (g_peerTable[6].connection == way)
            g_peerTable[6].connection = nullptr;
        else
            way = nullptr;  // buried by the controller
        delete way;
    }
}

// Going on the air starts from an empty table: every plot goes.
TEST_F(MainControllerTest, GoingOnErasesEveryPlot) {
    Make();
    std::strcpy(g_szFirstName, "Ann");
    std::strcpy(g_szLastName, "Lee");
    g_wRangeNm = 40;
    g_nCeilingFt = 20000;
    std::strcpy(g_peerTable[2].callsign, "QAL7");
    g_peerTable[2].kind = 'P';
    // Erasing every plot happens before the port opening fails, so "all ()" records an already
    // emptied table.
    controller->OnConnectToggle();  // the port cannot be opened here: the radar stays off
    EXPECT_EQ(ui.erasedPlots, std::vector<std::string>{"all ()"});
}

TEST_F(MainControllerTest, ThreadSelfClearedClearsARadarsGlobalAndReportsAnUnknownCode) {
    Make();
    CMainGraph* slot = nullptr;
    // The radar keeps the address of its global, which the self-cleared notice clears.
    slot = new CMainGraph(&slot);
    // Code -5 is not recognised: an error naming that way number is logged and the radar global is
    // kept.
    controller->HandlePostedMessage(
        platform::Message{msg::WM_THREAD_SELF_CLEARED, reinterpret_cast<uintptr_t>(&slot), -5});
    EXPECT_NE(slot, nullptr);
    EXPECT_NE(log.text_.find("\nSystem error TTID_A on way number -5"), std::string::npos);
    // A radar that ended itself: its global is cleared and the object freed.
    controller->HandlePostedMessage(
        platform::Message{msg::WM_THREAD_SELF_CLEARED, reinterpret_cast<uintptr_t>(&slot), -9000});
    EXPECT_EQ(slot, nullptr);
}

TEST_F(MainControllerTest, ARestartedWebClientNeverEndsOrOverridesItsSuccessor) {
    std::snprintf(g_szConnectWebSite, sizeof g_szConnectWebSite, "%s", "web.example");
    std::vector<uint64_t> made;
    // Clients that never run: the test plays their end notices.
    env.startWebPageClient = [&made] {
        auto* client = new CMainWebSiteSocket(80, {});
        socConnectToWebSite = client;
        made.push_back(client->Serial());
        return true;
    };
    Make();
    RunSeconds(3);
    ASSERT_EQ(controller->StartContactStep(), 1);
    ASSERT_EQ(made.size(), 1u);
    // Four seconds without an answer: the client is replaced in that second.
    RunSeconds(4);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(log.text_.find("\nsocConnectToWebSite restarted (time-out)."), std::string::npos);
    ASSERT_NE(socConnectToWebSite.load(), nullptr);
    EXPECT_EQ(socConnectToWebSite.load()->Serial(), made[1]);

    // The old client's end notice and its reply's end touch nothing.
    controller->HandlePostedMessage(
        platform::Message{msg::WM_THREAD_SELF_CLEARED, static_cast<uintptr_t>(made[0]), -2000});
    ASSERT_NE(socConnectToWebSite.load(), nullptr);
    EXPECT_EQ(socConnectToWebSite.load()->Serial(), made[1]);
    // A reply from the old client's serial starts no hub.
    controller->StartHubForWebClient(made[0]);
    EXPECT_EQ(g_pzelHub.load(), nullptr);

    // The current client's notice retires it; with no client left, the
    // time-out restarts nothing.
    controller->HandlePostedMessage(
        platform::Message{msg::WM_THREAD_SELF_CLEARED, static_cast<uintptr_t>(made[1]), -2000});
    EXPECT_EQ(socConnectToWebSite.load(), nullptr);
    RunSeconds(6);
    EXPECT_EQ(made.size(), 2u);
    size_t restarts = 0;
    // Counts every occurrence of the restart message in the log; only one is allowed.
    for (size_t at = 0; (at = log.text_.find("restarted (time-out)", at)) != std::string::npos; ++at)
        ++restarts;
    EXPECT_EQ(restarts, 1u);
}

TEST_F(MainControllerTest, WayLogNoticesOnlyForKnownIds) {
    Make();
    // Accepted ids are -1, -2, -10, -11 and 0 to 149; -3, 150 and 1000 are ignored.
    for (intptr_t id : {-1, -2, -10, -11, 0, 149, 150, -3, 1000})
        controller->HandlePostedMessage(platform::Message{msg::WM_WAY_LOG_TEXT, static_cast<uintptr_t>(id), 0});
    EXPECT_EQ(ui.flushed, (std::vector<int>{-1, -2, -10, -11, 0, 149}));
}

TEST_F(MainControllerTest, QuittingWithoutATimerStillShutsDown) {
    Make();
    // With no timer running, quitting cannot wait for ticks, so saving, destroying and quitting
    // all happen at once.
    controller->SetTimerRunning(false);
    controller->QuitApp();
    EXPECT_EQ(ui.viewsSaved, 1);
    EXPECT_EQ(ui.destroyed, 1);
    EXPECT_EQ(ui.quitCode, 0);
}

TEST_F(MainControllerTest, QuittingWithTheTimerTakesTwoSeconds) {
    Make();
    RunSeconds(4);
    controller->QuitApp();
    // With the timer, the first second saves the view positions but does not quit yet.
    RunSeconds(1);
    EXPECT_EQ(ui.viewsSaved, 1);
    EXPECT_EQ(ui.quitCode, -1);
    // The next second destroys the windows and leaves the event loop with code 0.
    RunSeconds(1);
    EXPECT_EQ(ui.destroyed, 1);
    EXPECT_EQ(ui.quitCode, 0);
}

TEST_F(MainControllerTest, AnOldHubStillRunningIsClosedAndTheContactStepComesBackFiveSecondsLater) {
    std::snprintf(g_szConnectWebSite, sizeof g_szConnectWebSite, "%s", "web.example");
    std::vector<uint32_t> contacts;
    env.startWebPageClient = [this, &contacts] {
        contacts.push_back(controller->Seconds());
        return true;
    };
    Make();
    RunSeconds(3);
    testsupport::RecordingWay old(kWayHub, true);
    g_pzelHub = &old;
    g_bRadarOn = 1;
    // The hub-start step of the cycle finds the old hub.
    g_wHubStartCountdown = 1;
    RunSeconds(1);
    const uint32_t found = controller->Seconds();
    EXPECT_NE(log.text_.find("\nOld hub thread still running, Killing this thread..."), std::string::npos);
    EXPECT_EQ(g_pzelHub.load(), &old) << "no second hub beside the old one";
    EXPECT_TRUE(contacts.empty());
    RunSeconds(6);
    // The contact step comes back exactly five seconds after the second the old hub was found.
    EXPECT_EQ(contacts, std::vector<uint32_t>{found + 5});
    EXPECT_EQ(g_pzelHub.load(), &old);
    g_pzelHub = nullptr;
}

TEST_F(MainControllerTest, AnOldNodeStillRunningIsClosedAndTheNodeIsMadeTenSecondsLater) {
    struct Case {
        const char* name;
        int closing;
        bool logged;
    } cases[] = {{"running", 0, true}, {"closing", 1, false}};
    for (const Case& c : cases) {
        Make();
        testsupport::RecordingWay old(kWayNode, true);
        g_prurUzez = &old;
        g_bClosing = c.closing;
        g_wNodeCreateCountdown = 0;
        log.text_.clear();
        EXPECT_TRUE(controller->HandlePostedMessage(platform::Message{msg::WM_CREATE_NODE, 0, 0})) << c.name;
        EXPECT_EQ(log.text_.find("\nOld node thread still running, Killing this thread...") != std::string::npos,
                  c.logged)
            << c.name;
        EXPECT_EQ(g_prurUzez.load(), &old) << c.name << ": no second node beside the old one";
        EXPECT_EQ(g_wNodeCreateCountdown.load(), 10) << c.name;
        // The old node is only closed: its state stays idle, with no new job.
        EXPECT_EQ(old.State(), kStateIdle) << c.name << ": the old node is given no new job";
        g_prurUzez = nullptr;
        g_bClosing = 0;
        g_wNodeCreateCountdown = 0;
        delete controller;
        controller = nullptr;
    }
}

TEST_F(MainControllerTest, DetachingClearsTheKeepAliveFlagOfEveryLiveWay) {
    // Ways of every kind along the table; only in-use, connected ways are
    // told, and a regular keep-alive round changes no flag.
    struct WayCase {
        int way;
        char kind;
        bool inUse;
        bool connected;
        // 0 where the way must be told to detach; 1 where it stays untouched, as for way 7 (not
        // connected) and way 42 (not in use).
        int flagAfterDetach;
    } ways[] = {
        {0, 'P', true, true, 0},   {3, 'A', true, true, 0},    {7, 'P', true, false, 1},
        {42, 'P', false, true, 1}, {100, 'A', true, true, 0}, {149, 'P', true, true, 0},
    };
    const struct {
        const char* name;
        std::function<void(MainController&)> detach;
    } paths[] = {
        {"CONNECT while on", [](MainController& c) { c.OnConnectToggle(); }},
        {"the radar closed", [](MainController& c) {
             c.HandlePostedMessage(platform::Message{msg::WM_CLOSE_RADAR, 0, 0});
         }},
    };
    for (const auto& path : paths) {
        Make();
        std::vector<std::unique_ptr<testsupport::RecordingWay>> made;
        for (const WayCase& w : ways) {
            made.push_back(std::make_unique<testsupport::RecordingWay>(w.way, w.connected));
            made.back()->SetKeepAliveFlag(1);
            g_peerTable[w.way].connection = made.back().get();
            g_peerTable[w.way].kind = w.kind;
            std::snprintf(g_peerTable[w.way].callsign, sizeof g_peerTable[w.way].callsign, "%s",
                          w.inUse ? "WAY" : "");
        }
        testsupport::RecordingWay node(kWayNode, true);
        node.SetKeepAliveFlag(1);
        g_prurUzez = &node;
        g_bRadarOn = 1;

        // A regular keep-alive round with argument 0 must leave every flag at 1.
        controller->SendKeepAliveToAll(0);
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i]->KeepAliveFlag(), 1) << path.name << ": way " << ways[i].way;

        // Both detaching paths must end with the radar off and the node told to detach.
        path.detach(*controller);
        EXPECT_EQ(g_bRadarOn.load(), 0) << path.name;
        EXPECT_EQ(node.KeepAliveFlag(), 0) << path.name;
        // The node's state shows it was given the detach or keep-alive job, and its flag is
        // cleared.
        EXPECT_EQ(node.State(), kStateDetachOrKeepAlive) << path.name;
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i]->KeepAliveFlag(), ways[i].flagAfterDetach) << path.name << ": way " << ways[i].way;

        g_prurUzez = nullptr;
        ClearPeerTable();
        delete controller;
        controller = nullptr;
    }
}
