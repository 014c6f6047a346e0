// Find and centre on a radar view, and the flight-strip line drawn while
// Scroll Lock is on.
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "platform/key_state.h"
#include "platform/sound.h"
#include "radar/find_centre.h"
#include "radar/main_graph.h"
#include "point_tables_support.h"
#include "radar_test_support.h"
#include "support/test_output.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using radartest::PointTables;

using radartest::PutPilot;

// A find request as the search window sends it: the text a copy of its own.
platform::Message FindMessage(const char* text, bool wholeName) {
    // The text goes into a new std::string whose pointer rides in the message as an intptr_t. It
    // stays valid after the caller's buffer changes. wParam is 1 for whole-name mode and 0 for
    // part mode.
    return {msg::WM_RADAR_FIND_OBJECT, wholeName ? 1u : 0u, reinterpret_cast<intptr_t>(new std::string(text))};
}

class FindCentreTest : public ::testing::Test {
protected:
    // Settings, peers and the key snapshot are reset, so a Scroll Lock or Ctrl left on by another
    // test cannot change these results.
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        platform::ResetKeySnapshot();
        // Beeps are recorded under a mutex because, once StartThread runs, the finding happens on
        // the radar's own thread.
        platform::SetBeepListener([this](int hz, int ms) {
            std::lock_guard<std::mutex> lock(beepMutex_);
            beeps_.emplace_back(hz, ms);
        });
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
        graph_->SetHostWindow(&host_);
        // A 400 by 300 client area has its centre at (200, 150), where every centred point is
        // expected.
        graph_->SetClientSize(400, 300);
        PointTables tables;
        tables.airports = {{"LFPB", 48.9, 2.4}, {"LFPG", 49.0, 2.5}};
        // LFPG is also among the fixes, so finding it shows the airport is taken first. ABC is a
        // fix only.
        tables.fixes = {{"LFPG", 49.5, 3.0}, {"ABC", 49.4, 1.4}};
        tables.FillInto(*graph_, 49.0, 2.0);
        // Draws a first frame before any test counts frames.
        graph_->Redraw();
    }
    void TearDown() override {
        graph_.reset();
        platform::SetBeepListener({});
        platform::ResetKeySnapshot();
        ClearPeerTable();
        ResetSettingsToDefaults();
    }
    void SetScale(double scale) {
        // Keeps m_dScaleZoom equal to scale times zoom, the product that the centring tests check.
        graph_->m_dScale = scale;
        graph_->m_dScaleZoom = scale * graph_->m_dZoom;
    }
    // Where a position lands in the window now.
    QPoint InWindow(double lat, double lon) const {
        // The projection is relative to the view origin, so adding the origin gives client
        // coordinates.
        const RadarPoint p = graph_->Project(lat, lon);
        const RadarPoint o = graph_->ViewOrigin();
        return QPoint(o.x + p.x, o.y + p.y);
    }
    std::vector<std::pair<int, int>> Beeps() {
        std::lock_guard<std::mutex> lock(beepMutex_);
        // Returns a copy taken under the lock.
        return beeps_;
    }

    radartest::TestHost host_;
    std::unique_ptr<CMainGraph> graph_;
    std::mutex beepMutex_;
    std::vector<std::pair<int, int>> beeps_;
};

TEST_F(FindCentreTest, AFoundAirportIsZoomedInOnAndCentred) {
    SetScale(2.0);
    const int frames = host_.Frames();
    graph_->CenterOnName(FindMessage("lfpg", true));
    // The centring zoom is 64 divided by the scale: 64 / 2 = 32, and the scaled zoom is 2 x 32 =
    // 64.
    EXPECT_DOUBLE_EQ(graph_->m_dZoom, 32.0);
    EXPECT_DOUBLE_EQ(graph_->m_dScaleZoom, 64.0);
    EXPECT_EQ(InWindow(49.0, 2.5), QPoint(200, 150));
    EXPECT_EQ(host_.Frames(), frames + 2);
    // A successful find makes no beep.
    EXPECT_TRUE(Beeps().empty());
    // Part mode: the first airport whose identifier holds the text.
    graph_->CenterOnName(FindMessage("LFP", false));
    // LFPB, listed before LFPG, is the first airport containing LFP.
    EXPECT_EQ(InWindow(48.9, 2.4), QPoint(200, 150));
}

TEST_F(FindCentreTest, AnUnknownNameBeepsAndLeavesTheViewAsItWas) {
    graph_->m_dZoom = 2.0;
    graph_->m_ptPan = {13, -7};
    const int frames = host_.Frames();
    // LFPX matches nothing, lfp fails because part mode keeps the case, and an empty text finds
    // nothing.
    for (const char* text : {"LFPX", "lfp", ""}) {
        graph_->CenterOnName(FindMessage(text, false));
        EXPECT_DOUBLE_EQ(graph_->m_dZoom, 2.0) << text;
        EXPECT_EQ(graph_->m_ptPan.x, 13) << text;
        EXPECT_EQ(graph_->m_ptPan.y, -7) << text;
    }
    // No frame is drawn for a failed find.
    EXPECT_EQ(host_.Frames(), frames);
    // Each failed find gives one 200 Hz beep of 100 ms.
    EXPECT_EQ(Beeps(), (std::vector<std::pair<int, int>>(3, {kNotFoundBeepHz, kNotFoundBeepMs})));
    EXPECT_EQ(kNotFoundBeepHz, 200);
    EXPECT_EQ(kNotFoundBeepMs, 100);
}

TEST_F(FindCentreTest, TheCentringZoomStaysWithinTheZoomLimits) {
    struct Case {
        double scale, zoom;
    };
    // The zoom is 64 / scale, clamped to 0.125 to 8192. 64 / 0.001 = 64000 and a zero scale both
    // give 8192. 64 / 1000 = 0.064 and a negative scale both give 0.125.
    for (const Case& c : {Case{1.0, 64.0}, Case{2.0, 32.0}, Case{0.001, 8192.0}, Case{0.0, 8192.0},
                          Case{1000.0, 0.125}, Case{-4.0, 0.125}}) {
        SetScale(c.scale);
        graph_->CenterOnName(FindMessage("ABC", true));
        EXPECT_DOUBLE_EQ(graph_->m_dZoom, c.zoom) << "scale " << c.scale;
        EXPECT_DOUBLE_EQ(graph_->m_dScaleZoom, c.scale * c.zoom) << "scale " << c.scale;
        // The point is centred even when the zoom was clamped.
        EXPECT_EQ(InWindow(49.4, 1.4), QPoint(200, 150)) << "scale " << c.scale;
    }
}

TEST_F(FindCentreTest, APilotIsCentredWhereItIsAtTheNewZoom) {
    PutPilot(7, "AFR123", 49.3, 2.6);
    graph_->DrawPilot(7);  // its picture at zoom 1
    graph_->CenterOnName(FindMessage("afr123", true));
    // With the scale left at its default, this matches the zoom table's first row, zoom 64.
    EXPECT_DOUBLE_EQ(graph_->m_dZoom, 64.0);
    EXPECT_EQ(InWindow(49.3, 2.6), QPoint(200, 150));
    // A controller's callsign is not looked for.
    g_peerTable[9] = g_peerTable[7];
    g_peerTable[9].kind = 'A';
    CopyField(g_peerTable[9].callsign, "LFPG_TWR");
    graph_->CenterOnName(FindMessage("LFPG_TWR", true));
    // Only the controller's find beeped, not the pilot's.
    EXPECT_EQ(Beeps().size(), 1u);
    // A report far off any map: the pan goes as far as it may.
    g_peerTable[7].latitude = -1.0e300;
    graph_->CenterOnName(FindMessage("AFR123", true));
    EXPECT_EQ(graph_->m_ptPan.y, -(1 << 30));
    // The longitude is unchanged, so the pan in x is still minus the pilot's projected x.
    EXPECT_EQ(graph_->m_ptPan.x, -graph_->Project(49.3, 2.6).x);
}

TEST_F(FindCentreTest, TheTextTravelsWithTheMessageToTheRunningRadar) {
    // From here the find is carried out on the radar's own thread.
    ASSERT_TRUE(graph_->StartThread());
    // PostFindObject sends to the radar held in g_pMainGraph.
    g_pMainGraph = graph_.get();
    const int frames = host_.Frames();
    std::string text = "lfpg";
    // The posting copies the text. Otherwise the change on the next line would make the search
    // look for XXXX.
    ASSERT_TRUE(PostFindObject(text.c_str(), true));
    text = "XXXX";  // the window's buffer changes at once
    ASSERT_TRUE(host_.WaitForFrames(frames + 2));
    {
        // The view lock keeps the radar thread from moving zoom or pan while the position is read.
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        EXPECT_EQ(InWindow(49.0, 2.5), QPoint(200, 150));
    }
    // Empty and null texts are refused before anything is posted.
    EXPECT_FALSE(PostFindObject("", true));
    EXPECT_FALSE(PostFindObject(nullptr, true));
    g_pMainGraph = nullptr;
    EXPECT_FALSE(PostFindObject("lfpg", true)) << "no main radar";
}

// ---------------------------------------------------------------- flight-strip line

class RouteLineTest : public FindCentreTest {
protected:
    void SetUp() override {
        FindCentreTest::SetUp();
        // Pilot 4 is on our frequency, with an assigned strip naming "abc". The line still finds
        // this as ABC although it is written in lower case.
        PutPilot(4, "AFR123", 48.9, 2.3);
        PeerRecord& r = g_peerTable[4];
        r.onOurFrequency = 1;
        r.flightStrip.assigned = 1;
        CopyField(r.flightStrip.waypoint, "abc");
    }
    // Each call is one Scroll Lock key-down, which turns the lock on or off.
    void ToggleScrollLock() { platform::NoteKeyEvent(Qt::Key_ScrollLock, 0, true, false); }
    const PilotViewBlock& Block() const { return graph_->m_pilotViews[4]; }
    // A pixel halfway along the line from the pilot to the fix ABC.
    QPoint Halfway() const {
        const QPoint a = InWindow(48.9, 2.3);
        const QPoint b = InWindow(49.4, 1.4);
        return (a + b) / 2;
    }
};

TEST_F(RouteLineTest, ScrollLockDrawsTheLineToTheStripsWaypointAndTakesItAway) {
    graph_->DrawPilot(4);
    // Scroll Lock starts off, so there is no line.
    EXPECT_EQ(Block().m_bRouteLineDrawn, 0);
    EXPECT_EQ(g_bScrollLock.load(), 0);
    // The picture without the line, kept for comparison.
    const QImage without = graph_->BackBufferCopy();

    ToggleScrollLock();
    graph_->DrawPilot(4);
    ASSERT_EQ(Block().m_bRouteLineDrawn, 1);
    EXPECT_EQ(g_bScrollLock.load(), 1);
    // The line starts at the pilot's screen position and ends at ABC's projection.
    EXPECT_EQ(Block().m_nRouteX0, Block().m_nScreenX);
    EXPECT_EQ(Block().m_nRouteY0, Block().m_nScreenY);
    const RadarPoint fix = graph_->Project(49.4, 1.4);
    EXPECT_EQ(Block().m_nRouteX1, fix.x);
    EXPECT_EQ(Block().m_nRouteY1, fix.y);
    const QImage with = graph_->BackBufferCopy();
    SaveTestPicture(with, QStringLiteral("route-line"));
    const QPoint h = Halfway();
    // Counts changed pixels in a 7 by 7 box, so a line passing within three pixels of the halfway
    // point is enough.
    int changed = 0;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            changed += with.pixel(h + QPoint(dx, dy)) != without.pixel(h + QPoint(dx, dy));
    EXPECT_GT(changed, 0) << "the line passes halfway";

    // Scroll Lock off: the line goes at the pilot's next report.
    ToggleScrollLock();
    // With Scroll Lock off, the pilot's next report removes the line.
    graph_->DrawPilot(4);
    EXPECT_EQ(Block().m_bRouteLineDrawn, 0);
    EXPECT_EQ(graph_->BackBufferCopy().copy(QRect(h - QPoint(3, 3), QSize(7, 7))),
              without.copy(QRect(h - QPoint(3, 3), QSize(7, 7))));
}

TEST_F(RouteLineTest, NoLineWithoutAKnownWaypointOrOffOurFrequency) {
    ToggleScrollLock();
    graph_->DrawPilot(4);
    ASSERT_EQ(Block().m_bRouteLineDrawn, 1);
    const QPoint h = Halfway();
    // The strip now names nothing the tables know: the old line goes too.
    CopyField(g_peerTable[4].flightStrip.waypoint, "NOWHERE");
    graph_->DrawPilot(4);
    // The waypoint is no longer found, so the line already drawn is removed.
    EXPECT_EQ(Block().m_bRouteLineDrawn, 0);
    const QImage after = graph_->BackBufferCopy();
    // A fresh frame followed by a report does not bring the line back.
    graph_->Redraw();
    graph_->DrawPilot(4);
    EXPECT_EQ(Block().m_bRouteLineDrawn, 0);
    EXPECT_EQ(after.copy(QRect(h - QPoint(3, 3), QSize(7, 7))),
              graph_->BackBufferCopy().copy(QRect(h - QPoint(3, 3), QSize(7, 7))));

    CopyField(g_peerTable[4].flightStrip.waypoint, "ABC");
    // Off our frequency there is no line.
    g_peerTable[4].onOurFrequency = 0;
    graph_->DrawPilot(4);
    EXPECT_EQ(Block().m_bRouteLineDrawn, 0);
    g_peerTable[4].onOurFrequency = 1;
    // An unassigned strip draws no line either.
    g_peerTable[4].flightStrip.assigned = 0;
    graph_->DrawPilot(4);
    EXPECT_EQ(Block().m_bRouteLineDrawn, 0);
    g_peerTable[4].flightStrip.assigned = 1;
    graph_->DrawPilot(4);
    // All conditions hold again, so the line returns.
    EXPECT_EQ(Block().m_bRouteLineDrawn, 1);
    // A frame paints over the line and draws it again with its pilot; the
    // next report, Scroll Lock off, takes exactly that line away.
    graph_->Redraw();
    EXPECT_EQ(Block().m_bRouteLineDrawn, 1);
    ToggleScrollLock();
    graph_->DrawPilot(4);
    EXPECT_EQ(Block().m_bRouteLineDrawn, 0);
    // After the line is taken away, the box matches the picture without it.
    EXPECT_EQ(after.copy(QRect(h - QPoint(3, 3), QSize(7, 7))),
              graph_->BackBufferCopy().copy(QRect(h - QPoint(3, 3), QSize(7, 7))));
}

}  // namespace
