// The radar view thread (its messages, its lock, its frames, its stop
// notice) and loading through its frames, the real sector files included.
// Frames draw with Qt's painter, hence the offscreen application.
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "platform/message_thread.h"
#include "platform/window_message.h"
#include "common/display_switches.h"
#include "radar/geo_category_flags.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar_test_support.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include "support/environment_support.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using radartest::LogCapture;
using radartest::ScratchDir;

// A host window that can be hidden.
class Host : public radartest::TestHost {
public:
    // The flag is atomic because the graph's thread reads it while a test flips it from its own
    // thread.
    bool IsViewShown() const override { return shown.load(); }
    std::atomic<bool> shown{true};
};

// A small sector file of every kind of section.
const char kSmallSector[] =
    "#define coast 123\n"
    "[INFO]\n"
    "Sector\n"
    "POS_APP\n"
    "LQSA\n"
    "N043.49.28.499\n"
    "E018.19.53.281\n"
    "60\n"
    "44\n"
    "-3.3\n"
    "1.0\n"
    "\n"
    "[VOR]\n"
    "KEB 116.70 N043.56.01.890 E018.26.59.338 ;SARAJEVO\n"
    "[NDB]\n"
    "; none yet\n"
    "[GEO]\n"
    "N043.00.00.000 E018.00.00.000 N043.10.00.000 E018.10.00.000 coast\n"
    "N043.10.00.000 E018.10.00.000 N043.20.00.000 E018.20.00.000 coast\n"
    "[SID]\n"
    "[STAR]\n"
    "ARR1                      N043.00.00.000 E018.00.00.000 N043.10.00.000 E018.10.00.000\n";

// Every test gets a graph in the g_pMainGraph slot with the main view id, a 320 by 240 client and
// a running thread. The host window and the size are set before StartThread.
class RadarThread : public ::testing::Test {
protected:
    void SetUp() override {
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
        graph_->SetViewId(kMainViewId);
        graph_->SetHostWindow(&host_);
        graph_->SetClientSize(320, 240);
        ASSERT_TRUE(graph_->StartThread());
    }
    void TearDown() override { graph_.reset(); }

    // Posts a message, then a redraw that fences it; waits for the frames
    // the message draws and the fence's.
    void PostAndSettle(uint32_t number, uintptr_t wParam, intptr_t lParam, int framesOfMessage) {
        const int before = host_.Frames();
        ASSERT_TRUE(platform::PostThreadMessage(graph_->Id(), number, wParam, lParam));
        // The redraw is queued after the message, so once its frame appears the message has been
        // handled. For a message that draws one frame, the wait is for before + 2.
        ASSERT_TRUE(platform::PostThreadMessage(graph_->Id(), msg::WM_RADAR_REDRAW));
        ASSERT_TRUE(host_.WaitForFrames(before + framesOfMessage + 1));
    }

    // All four fields are written under m_csView, so no frame sees a half-set view. m_dScaleZoom
    // is kept as zoom * scale, which ChangeTheViewAndRedraw checks as 2 * zoom.
    void SetView(double zoom, double scale, RadarPoint pan) {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        graph_->m_dZoom = zoom;
        graph_->m_dScale = scale;
        graph_->m_dScaleZoom = zoom * scale;
        graph_->m_ptPan = pan;
    }

    Host host_;
    std::unique_ptr<CMainGraph> graph_;
};

// ---------------------------------------------------------------------------
// Messages that change the view

struct MessageCase {
    const char* name;
    uint32_t number;
    uintptr_t wParam;
    intptr_t lParam;
    int frames;  // drawn by the message itself
    double expectedZoom;
    RadarPoint expectedPan;
};

// Gives the parameter its name in gtest's output instead of a byte dump.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class RadarMessages : public RadarThread, public ::testing::WithParamInterface<MessageCase> {};

// From zoom 4, scale 2, pan (30, -20).
TEST_P(RadarMessages, ChangeTheViewAndRedraw) {
    // Starting from pan (30, -20), the arrow cases move the pan by 50 pixels. Case 37 goes to
    // (-20, -20). The zoom cases scale the pan with the zoom: doubling to 8 gives (60, -40) and
    // halving to 2 gives (15, -10). A repeat count of 300 still zooms in only one step.
    const MessageCase& c = GetParam();
    SetView(4.0, 2.0, {30, -20});
    const int before = host_.Frames();
    PostAndSettle(c.number, c.wParam, c.lParam, c.frames);
    // The lock is taken after settling so zoom, scale-zoom and pan are read as one consistent
    // view. The frame count includes the fence's frame, hence the + 1.
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    EXPECT_EQ(host_.Frames(), before + c.frames + 1);
    EXPECT_DOUBLE_EQ(graph_->m_dZoom, c.expectedZoom);
    EXPECT_DOUBLE_EQ(graph_->m_dScaleZoom, 2.0 * c.expectedZoom);
    EXPECT_EQ(graph_->m_ptPan.x, c.expectedPan.x);
    EXPECT_EQ(graph_->m_ptPan.y, c.expectedPan.y);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RadarMessages,
    ::testing::Values(
        MessageCase{"reset_zoom_keeps_the_pan", msg::WM_RADAR_RESET_ZOOM, 0, 0, 1, 1.0, {30, -20}},
        MessageCase{"center_keeps_the_zoom", msg::WM_RADAR_CENTER, 0, 0, 1, 4.0, {0, 0}},
        MessageCase{"key_home_resets_both", msg::WM_RADAR_KEY, 36, 1, 1, 1.0, {0, 0}},
        MessageCase{"key_left", msg::WM_RADAR_KEY, 37, 1, 1, 4.0, {-20, -20}},
        MessageCase{"key_up", msg::WM_RADAR_KEY, 38, 1, 1, 4.0, {30, -70}},
        MessageCase{"key_right", msg::WM_RADAR_KEY, 39, 1, 1, 4.0, {80, -20}},
        MessageCase{"key_down", msg::WM_RADAR_KEY, 40, 1, 1, 4.0, {30, 30}},
        MessageCase{"key_plus_zooms_in", msg::WM_RADAR_KEY, 107, 0, 1, 8.0, {60, -40}},
        MessageCase{"key_plus_with_a_repeat_count_still_zooms_in", msg::WM_RADAR_KEY, 107, 300, 1, 8.0, {60, -40}},
        MessageCase{"key_minus_zooms_out", msg::WM_RADAR_KEY, 109, 1, 1, 2.0, {15, -10}},
        MessageCase{"other_key_ignored", msg::WM_RADAR_KEY, 65, 1, 0, 4.0, {30, -20}},
        MessageCase{"redraw", msg::WM_RADAR_REDRAW, 0, 0, 1, 4.0, {30, -20}},
        MessageCase{"clouds_redraw", msg::WM_RADAR_CLOUDS, 0, 0, 1, 4.0, {30, -20}},
        MessageCase{"behaviour_clears_trails_and_redraws", msg::WM_RADAR_BEHAVIOUR, 0, 0, 1, 4.0, {30, -20}},
        MessageCase{"forwarded_behaviour", msg::WM_RADAR_FORWARD_BEHAVIOUR, 0, 0, 1, 4.0, {30, -20}},
        MessageCase{"scroll_lock_does_nothing", msg::WM_RADAR_SCROLL_LOCK, 0, 0, 0, 4.0, {30, -20}},
        MessageCase{"second_tick_does_nothing", msg::WM_SECOND_TICK, 0, 0, 0, 4.0, {30, -20}},
        MessageCase{"wake_does_nothing", msg::WM_THREAD_WAKE, 0, 0, 0, 4.0, {30, -20}},
        MessageCase{"pilot_slot_out_of_range_ignored", msg::WM_RADAR_PILOT_UPDATED, 150, 0, 0, 4.0, {30, -20}},
        MessageCase{"removed_slot_out_of_range_ignored", msg::WM_RADAR_PILOT_REMOVED, 9999, 0, 0, 4.0, {30, -20}}));

// Zoom and Pan are called on the test's own thread, and each draws a frame before it returns. One
// wheel step of 120 with kWheelShift leaves the zoom at 1.5. The drag from (100, 100) to (110, 95)
// moves the pan by (10, -5).
TEST_F(RadarThread, ZoomAndPanFromTheWindowDrawAtOnce) {
    const int before = host_.Frames();
    graph_->Zoom(kWheelShift, 120);
    EXPECT_EQ(host_.Frames(), before + 1);
    graph_->Pan(100, 100, 110, 95);
    EXPECT_EQ(host_.Frames(), before + 2);
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    EXPECT_DOUBLE_EQ(graph_->m_dZoom, 1.5);
    EXPECT_EQ(graph_->m_ptPan.x, 10);
    EXPECT_EQ(graph_->m_ptPan.y, -5);
}

// WM_THREAD_WAKE draws nothing of its own, so the settle waits only for the fence's frame. The
// back buffer takes the new client size, and m_ptCentre is half of it: 200 by 100 gives (100, 50).
TEST_F(RadarThread, BackBufferFollowsTheClientSize) {
    PostAndSettle(msg::WM_THREAD_WAKE, 0, 0, 0);
    QImage frame = graph_->BackBufferCopy();
    EXPECT_EQ(frame.size(), QSize(320, 240));
    EXPECT_EQ(frame.format(), QImage::Format_RGB32);
    graph_->SetClientSize(200, 100);
    PostAndSettle(msg::WM_THREAD_WAKE, 0, 0, 0);
    frame = graph_->BackBufferCopy();
    EXPECT_EQ(frame.size(), QSize(200, 100));
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    EXPECT_EQ(graph_->m_ptCentre.x, 100);
    EXPECT_EQ(graph_->m_ptCentre.y, 50);
}

// While the test holds m_csView, the posted redraw produces no frame for 100 ms. The frame appears
// only after the lock is released.
TEST_F(RadarThread, FramesWaitForTheViewLock) {
    PostAndSettle(msg::WM_THREAD_WAKE, 0, 0, 0);
    const int before = host_.Frames();
    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        ASSERT_TRUE(platform::PostThreadMessage(graph_->Id(), msg::WM_RADAR_REDRAW));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(host_.Frames(), before);
    }
    EXPECT_TRUE(host_.WaitForFrames(before + 1));
}

// Slot 3 is an airborne 'P', slot 4 is a 'P' on the ground and slot 5 is an 'A'. Only slot 3
// advances its trail counter, once for each of its two updates, giving 2. The update to 200 is out
// of range and changes nothing. The peer slots and g_bDrawAHT are saved so they can be restored at
// the end.
TEST_F(RadarThread, PilotUpdatesAdvanceTheTrailCountersOfAirbornePilots) {
    const PeerRecord saved[3] = {g_peerTable[3], g_peerTable[4], g_peerTable[5]};
    g_peerTable[3].kind = 'P';
    g_peerTable[3].onGround = 0;
    g_peerTable[4].kind = 'P';
    g_peerTable[4].onGround = 1;
    g_peerTable[5].kind = 'A';
    g_peerTable[5].onGround = 0;
    const int savedTrails = g_bDrawAHT;

    // A report drawn is a frame of its own for the window (it shows the
    // target at once); before the first frame, or out of range, nothing is
    // drawn.
    g_bDrawAHT = 1;
    PostAndSettle(msg::WM_RADAR_PILOT_UPDATED, 3, 0, 0);
    PostAndSettle(msg::WM_RADAR_PILOT_UPDATED, 200, 0, 0);
    g_bDrawAHT = 0;
    PostAndSettle(msg::WM_RADAR_PILOT_UPDATED, 3, 0, 1);
    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        EXPECT_EQ(graph_->m_pilotViews[3].m_nTrailCounter, 2);
        EXPECT_EQ(graph_->m_pilotViews[4].m_nTrailCounter, 0);
        EXPECT_EQ(graph_->m_pilotViews[5].m_nTrailCounter, 0);
        graph_->m_pilotViews[3].m_tag[0].m_bDrawn = 1;
        graph_->m_pilotViews[3].m_tag[2].m_bDrawn = 1;
        graph_->m_pilotViews[3].m_bSymbolDrawn = 1;
        graph_->m_pilotViews[3].m_bRingDrawn = 1;
        graph_->m_pilotViews[4].m_bSymbolDrawn = 1;  // tag line 1 not drawn: left alone
    }
    g_bDrawAHT = 1;
    // The reset clears every drawn flag of slot 3, whose first tag line was drawn, and restarts
    // its trail from 0. Slot 4's first tag line was never drawn, so its symbol flag stays at 1.
    PostAndSettle(msg::WM_RADAR_RESET_PILOTS, 0, 0, 0);
    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        const PilotViewBlock& b = graph_->m_pilotViews[3];
        EXPECT_EQ(b.m_tag[0].m_bDrawn, 0);
        EXPECT_EQ(b.m_tag[2].m_bDrawn, 0);
        EXPECT_EQ(b.m_bSymbolDrawn, 0);
        EXPECT_EQ(b.m_bRingDrawn, 0);
        EXPECT_EQ(b.m_bTrailRestart, 1);
        EXPECT_EQ(b.m_nTrailCounter, 0);
        EXPECT_EQ(graph_->m_pilotViews[4].m_bSymbolDrawn, 1);
    }
    // The globals are restored so later tests see the peer table and the trail switch as they
    // were.
    g_bDrawAHT = savedTrails;
    g_peerTable[3] = saved[0];
    g_peerTable[4] = saved[1];
    g_peerTable[5] = saved[2];
}

// With no host window, messages are handled directly by PreTranslateMessage on the caller's
// thread. Case 36 leaves the zoom at 2, the redraw makes no back buffer, and WM_SOCKET_CLOSED is
// reported as not handled.
TEST(RadarWithoutHost, KeysAndFramesDoNothing) {
    auto graph = std::make_unique<CMainGraph>(&g_pSecondGraph);
    graph->SetClientSize(100, 100);
    graph->m_dZoom = 2.0;
    graph->PreTranslateMessage({msg::WM_RADAR_KEY, 36, 1});
    graph->PreTranslateMessage({msg::WM_RADAR_REDRAW, 0, 0});
    EXPECT_DOUBLE_EQ(graph->m_dZoom, 2.0);
    EXPECT_TRUE(graph->BackBufferCopy().isNull());
    EXPECT_FALSE(graph->PreTranslateMessage({msg::WM_SOCKET_CLOSED, 0, 0}));
}

// The first Redraw against a hidden window draws nothing but still sets m_bFirstPaintDone. The
// second Redraw draws even though the window is still hidden, so the wait applies only once.
TEST(RadarFirstFrame, WaitsForAShownWindow) {
    Host host;
    host.shown = false;
    auto graph = std::make_unique<CMainGraph>(&g_pMainGraph);
    graph->SetHostWindow(&host);
    graph->SetClientSize(64, 64);
    graph->Redraw();
    EXPECT_EQ(host.Frames(), 0);
    EXPECT_EQ(graph->m_bFirstPaintDone, 1);
    graph->Redraw();
    EXPECT_EQ(host.Frames(), 1);
}

// ---------------------------------------------------------------------------
// Stop notice

class NoticeReceiver : public QObject {
public:
    // The message number is used as the Qt event type. Matching events are recorded and accepted,
    // and every other event goes to QObject.
    bool event(QEvent* e) override {
        if (e->type() == static_cast<QEvent::Type>(msg::WM_THREAD_SELF_CLEARED)) {
            notices.push_back(static_cast<platform::WindowMessageEvent*>(e)->message);
            return true;
        }
        return QObject::event(e);
    }
    std::vector<platform::Message> notices;
};

// slot is the global pointer the graph was created with, and idGlobal is the global that holds its
// thread id.
struct StopCase {
    const char* name;
    int viewId;
    CMainGraph** slot;
    std::atomic<platform::ThreadId>* idGlobal;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RadarStop : public ::testing::TestWithParam<StopCase> {};

// g_hMainWindow is swapped for the receiver's handle so the stop notice reaches it, and the old
// handle is put back afterwards. After WM_WAY_CLOSE and the join, the id global reads 0.
// sendPostedEvents then delivers the queued notice: exactly one, whose wParam is the slot's
// address.
TEST_P(RadarStop, NoticeNamesTheOwnerSlotAndTheIdIsCleared) {
    const StopCase& c = GetParam();
    NoticeReceiver receiver;
    const platform::WindowHandle handle = platform::RegisterWindow(&receiver);
    const platform::WindowHandle savedMain = g_hMainWindow.exchange(handle);

    auto graph = std::make_unique<CMainGraph>(c.slot);
    graph->SetViewId(c.viewId);
    ASSERT_TRUE(graph->StartThread());
    EXPECT_EQ(c.idGlobal->load(), graph->Id());
    ASSERT_TRUE(platform::PostThreadMessage(graph->Id(), msg::WM_WAY_CLOSE));
    ASSERT_TRUE(graph->Join(std::chrono::seconds(30)));
    EXPECT_EQ(c.idGlobal->load(), 0u);
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(receiver.notices.size(), 1u);
    EXPECT_EQ(receiver.notices[0].wParam, reinterpret_cast<uintptr_t>(c.slot));
    EXPECT_EQ(receiver.notices[0].lParam, -9000);
    EXPECT_EQ(graph->m_bStopRequested, 1);
    // The thread is gone: posting to it is refused.
    EXPECT_FALSE(platform::PostThreadMessage(graph->Id(), msg::WM_RADAR_REDRAW));

    g_hMainWindow = savedMain;
    platform::UnregisterWindow(handle);
}

INSTANTIATE_TEST_SUITE_P(Table, RadarStop,
                         ::testing::Values(StopCase{"main_view", kMainViewId, &g_pMainGraph, &g_idMainRadarThread},
                                           StopCase{"second_view", kSecondViewId, &g_pSecondGraph,
                                                    &g_idSecondRadarThread}));

// ---------------------------------------------------------------------------
// Loading through the frames

class RadarLoad : public ::testing::Test {
protected:
    // The three path buffers are saved whole with memcpy, and TearDown copies them back.
    // NoDataFile points the data path at a file that is never written.
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        std::memcpy(savedDataPath_, g_szDataFilePath, sizeof savedDataPath_);
        std::memcpy(savedSectorPath_, g_szSectorPath, sizeof savedSectorPath_);
        std::memcpy(savedShortName_, g_szSectorShortName, sizeof savedShortName_);
        NoDataFile();
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
        graph_->SetHostWindow(&host_);
        graph_->SetClientSize(320, 240);
    }
    void TearDown() override {
        graph_.reset();
        std::memcpy(g_szDataFilePath, savedDataPath_, sizeof savedDataPath_);
        std::memcpy(g_szSectorPath, savedSectorPath_, sizeof savedSectorPath_);
        std::memcpy(g_szSectorShortName, savedShortName_, sizeof savedShortName_);
        // The UI hooks and the geo category flags are reset so that hooks and switches from one
        // test do not reach the next.
        RadarUi() = RadarUiHooks{};
        SetAllGeoCategoryFlags(1);
    }
    void NoDataFile() {
        std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s/missing.qxt", dir_.path().c_str());
    }
    // The state is read under m_csView because the graph's thread may be writing the tables.
    int State(SectorId id) {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        return graph_->m_tables.StateOf(id).state;
    }

    ScratchDir dir_;
    Host host_;
    std::unique_ptr<CMainGraph> graph_;

private:
    char savedDataPath_[sizeof g_szDataFilePath];
    char savedSectorPath_[sizeof g_szSectorPath];
    char savedShortName_[sizeof g_szSectorShortName];
};

// With no thread started, OpenSectorFile loads in two frames on the test's thread. States hold
// line counts: [VOR] 1, [GEO] 2 and [STAR] 1. [NDB] holds only a comment line and [SID] is empty,
// so both read -1. After loading, the file buffer is released and the sector is marked ready.
TEST_F(RadarLoad, TwoFramesCountEverySectionAndReleaseTheText) {
    const std::string path = dir_.Write("small.sct", kSmallSector);
    const int savedVor = g_bDisplayVOR;
    g_bDisplayVOR = 0;  // the first frame counts switched-off sections too
    graph_->OpenSectorFile(path.c_str());
    g_bDisplayVOR = savedVor;
    EXPECT_EQ(host_.Frames(), 2);
    EXPECT_EQ(State(SectorId::Info), 1);  // parsed
    EXPECT_EQ(State(SectorId::Vor), 1);
    EXPECT_EQ(State(SectorId::Ndb), -1);
    EXPECT_EQ(State(SectorId::Geo), 2);
    EXPECT_EQ(State(SectorId::Sid), -1);
    EXPECT_EQ(State(SectorId::Star), 1);
    EXPECT_EQ(State(SectorId::Regions), -1);
    EXPECT_EQ(State(SectorId::HighAirway), -1);
    EXPECT_TRUE(graph_->m_tables.HasArray(SectorId::Geo));
    EXPECT_EQ(graph_->m_pFileBuf, nullptr);
    EXPECT_EQ(graph_->m_bSectorReady, 1);
    // Later frames only draw: nothing is counted again against the empty text.
    graph_->Redraw();
    LogCapture log;
    radartest::Drain(*graph_, log);
    EXPECT_EQ(log.Count("GNTL"), 0) << log.Text();
    EXPECT_EQ(graph_->m_nReports, 0u);
}

// The missing [INFO] is warned about once across both redraws. [VOR] stays at 0 with no array, and
// the restoreFromCompactMode hook runs at least once.
TEST_F(RadarLoad, FileWithoutInfoWarnsOnceAndDrawsNoMap) {
    dir_.Write("noinfo.sct", "[VOR]\nKEB 116.70 N043.56.01.890 E018.26.59.338\n");
    int restored = 0;
    RadarUi().restoreFromCompactMode = [&] { ++restored; };
    ASSERT_EQ(graph_->LoadSectorFile("noinfo.sct", dir_.path().c_str(), 1), 1);
    graph_->Redraw();
    graph_->Redraw();
    LogCapture log;
    radartest::Drain(*graph_, log);
    EXPECT_EQ(log.Count("Warning code (-1) : Section [INFO] not found in the sector file."), 1) << log.Text();
    EXPECT_EQ(log.Count("GNTL"), 0) << log.Text();
    EXPECT_EQ(State(SectorId::Info), -1);
    EXPECT_EQ(State(SectorId::Vor), 0);  // never reached
    EXPECT_FALSE(graph_->m_tables.HasArray(SectorId::Vor));
    EXPECT_GE(restored, 1);
}

// The start-up load: asked of the radar, run by its thread (so the window
// does not wait for it) with the report flag it was given; without a
// running thread it runs at once.
TEST_F(RadarLoad, ALoadAskedOfTheRadarRunsOnItsThreadWithItsReportFlag) {
    // The sentinel ~0u shows whether showSectorName ran at all, and which thread ran it.
    dir_.Write("small.sct", kSmallSector);
    std::atomic<platform::ThreadId> loadedOn{~0u};
    RadarUi().showSectorName = [&](const char*) { loadedOn = platform::CurrentThreadId(); };

    graph_->LoadSectorFileOnThread("small.sct", dir_.path().c_str(), 0);
    EXPECT_EQ(host_.Frames(), 2);
    EXPECT_EQ(loadedOn.load(), 0u);  // no thread yet: this one
    // This runs once without reporting and once with it. The "You may create" notice about the
    // missing data file is expected exactly report times.
    for (const int report : {0, 1}) {
        std::unique_ptr<CMainGraph> graph = std::make_unique<CMainGraph>(&g_pMainGraph);
        Host host;
        graph->SetHostWindow(&host);
        graph->SetClientSize(320, 240);
        ASSERT_TRUE(graph->StartThread());
        loadedOn = ~0u;
        graph->LoadSectorFileOnThread("small.sct", dir_.path().c_str(), report);
        ASSERT_TRUE(host.WaitForFrames(2));
        EXPECT_EQ(loadedOn.load(), graph->Id());
        LogCapture log;
        {
            std::lock_guard<std::recursive_mutex> lock(graph->m_csView);
            EXPECT_EQ(graph->m_tables.vor.fill, 1);
            EXPECT_EQ(graph->m_tables.geo.state, 2);
            radartest::Drain(*graph, log);
        }
        // The missing data file is mentioned only by a load that reports.
        EXPECT_EQ(log.Count("Informations : You may create"), report) << log.Text();
    }
}

// Two wheel steps with no shift bring the zoom to 4, and the drag sets the pan to (7, 9). The
// layer reload keeps that view, clears m_bKeepViewOnLoad and leaves g_bGeoCoasts at 0. A full
// sector load resets the zoom to 1 and the pan to 0, and sets g_bGeoCoasts back to 1. Each load is
// awaited as two frames.
TEST_F(RadarLoad, LayerReloadThroughTheThreadKeepsTheView) {
    const std::string path = dir_.Write("small.sct", kSmallSector);
    ASSERT_TRUE(graph_->StartThread());
    graph_->OpenSectorFile(path.c_str());
    graph_->Zoom(0, 120);
    graph_->Zoom(0, 120);
    graph_->Pan(0, 0, 7, 9);
    g_bGeoCoasts = 0;
    int frames = host_.Frames();
    ASSERT_TRUE(platform::PostThreadMessage(graph_->Id(), msg::WM_RADAR_RELOAD_LAYERS));
    ASSERT_TRUE(host_.WaitForFrames(frames + 2));
    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        EXPECT_DOUBLE_EQ(graph_->m_dZoom, 4.0);
        EXPECT_EQ(graph_->m_ptPan.x, 7);
        EXPECT_EQ(graph_->m_ptPan.y, 9);
        EXPECT_EQ(graph_->m_bKeepViewOnLoad, 0);
        EXPECT_EQ(graph_->m_tables.geo.state, 2);
    }
    EXPECT_EQ(g_bGeoCoasts, 0);
    frames = host_.Frames();
    ASSERT_TRUE(platform::PostThreadMessage(graph_->Id(), msg::WM_RADAR_LOAD_SECTOR));
    ASSERT_TRUE(host_.WaitForFrames(frames + 2));
    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        EXPECT_DOUBLE_EQ(graph_->m_dZoom, 1.0);
        EXPECT_EQ(graph_->m_ptPan.x, 0);
    }
    EXPECT_EQ(g_bGeoCoasts, 1);
}

// ---------------------------------------------------------------------------
// The real sector files

struct RealFile {
    const char* name;
    const char* file;  // under testdata/sct
    bool gzipped;
};

void PrintTo(const RealFile& c, std::ostream* os) { *os << c.name; }

class RealSectorFiles : public RadarLoad, public ::testing::WithParamInterface<RealFile> {};

// Every section's count against a line-by-line count of the same text;
// once without the data file, once with one whose [ILS] adds to the text.
TEST_P(RealSectorFiles, LoadWithTheirCounts) {
    const RealFile& c = GetParam();
    const std::string source = std::string(QUILL_TESTDATA_DIR "/sct/") + c.file;
    std::string sectorName = c.file;
    // Dropping three characters removes ".gz", so "argentina.sct.gz" is unpacked as
    // "argentina.sct". A missing source skips the test unless it runs under CI.
    if (c.gzipped) {
        sectorName = sectorName.substr(0, sectorName.size() - 3);
        const std::string target = dir_.Adopt(sectorName);
        if (!radartest::Gunzip(source, target))
            QUILL_SKIP_UNLESS_CI(source + " is not there");
    } else {
        std::FILE* probe = std::fopen(source.c_str(), "rb");
        if (!probe)
            QUILL_SKIP_UNLESS_CI(source + " is not there");
        std::fclose(probe);
        dir_.Write(sectorName, radartest::ReadWhole(source));
    }
    const std::string sectorText = radartest::ReadWhole(dir_.path() + "/" + sectorName);
    const std::string dataText = "[ILS]\r\nLQSA 12 115 110.100 ISA\r\nSABE 13 130 109.900\r\n"
                                 "[AIRPORTS ALTITUDES]\r\nSABE 18\r\n";

    // Each pass builds a fresh graph on the same host. The expected text is the sector text, ended
    // by a newline if it lacks one, followed on the second pass by the data text and
    // kDataFileSentinel. That text is split into logical lines for counting.
    for (const bool withData : {false, true}) {
        if (withData)
            std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s",
                          dir_.Write("QX.QXT", dataText).c_str());
        else
            NoDataFile();
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
        graph_->SetHostWindow(&host_);
        graph_->SetClientSize(1024, 768);
        ASSERT_EQ(graph_->LoadSectorFile(sectorName.c_str(), dir_.path().c_str(), 0), 1);

        std::string whole = sectorText;
        if (!whole.empty() && whole.back() != '\n')
            whole += "\n";
        if (withData)
            whole += dataText + kDataFileSentinel;
        const std::vector<std::string> lines = radartest::LogicalLines(whole);
        std::printf("%s%s: %d bytes of sector text, %d lines\n", c.file, withData ? " + QX.QXT" : "",
                    graph_->m_nSectorLen, graph_->m_nSectorLines);
        for (int i = 0; i < kSectorCount; ++i) {
            const SectorId id = static_cast<SectorId>(i);
            const int counted = radartest::CountSection(lines, SectorHeader(id));
            // A counted section keeps its line count; [INFO], once parsed, 1.
            const int expected = counted > 0 ? (id == SectorId::Info ? 1 : counted) : -1;
            EXPECT_EQ(State(id), expected) << c.file << " " << SectorHeader(id) << (withData ? " with data" : "");
            EXPECT_EQ(graph_->m_tables.HasArray(id), id != SectorId::Info && expected > 0) << SectorHeader(id);
            std::printf("  %-14s %6d\n", SectorHeader(id), State(id));
        }
        // [ILS] has two lines in the data text, so it reads 2 only on the pass that has the data
        // file.
        EXPECT_EQ(State(SectorId::Ils), withData ? 2 : -1);
        EXPECT_GT(State(SectorId::Info), 0);
        LogCapture log;
        radartest::Drain(*graph_, log);
        EXPECT_EQ(log.Count("GNTL"), 0) << log.Text();
        // Wrong lines of the real files are reported, never more than 31.
        EXPECT_LE(log.Count("[Error code "), 31) << log.Text();
        EXPECT_EQ(log.Count("Warning"), 0) << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RealSectorFiles,
                         ::testing::Values(RealFile{"lqsb", "lqsb.sct", false}, RealFile{"sabe", "sabe.sct", false},
                                           RealFile{"argentina", "argentina.sct.gz", true}));

// Loads lqsb.sct without the data file and checks a few section counts taken from the file itself.
TEST_F(RadarLoad, LqsbCountsMatchItsSections) {
    const std::string source = QUILL_TESTDATA_DIR "/sct/lqsb.sct";
    std::FILE* probe = std::fopen(source.c_str(), "rb");
    if (!probe)
        QUILL_SKIP_UNLESS_CI(source + " is not there");
    std::fclose(probe);
    dir_.Write("lqsb.sct", radartest::ReadWhole(source));
    ASSERT_EQ(graph_->LoadSectorFile("lqsb.sct", dir_.path().c_str(), 0), 1);
    // Read off the file: [INFO] parsed, 4 airports, 4 runways, 7 VORs.
    EXPECT_EQ(State(SectorId::Info), 1);
    EXPECT_EQ(State(SectorId::Airport), 4);
    EXPECT_EQ(State(SectorId::Runway), 4);
    EXPECT_EQ(State(SectorId::Vor), 7);
    EXPECT_EQ(State(SectorId::Labels), -1);
    EXPECT_EQ(State(SectorId::Geo2), -1);
}

}  // namespace
