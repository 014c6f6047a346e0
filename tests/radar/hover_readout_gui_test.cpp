// The hover readout on a radar view: the hover notices of the main view (a
// pilot reported anew once the mouse left the view), the selection with
// the left Ctrl key, the aircraft and point readouts drawn in XOR and taken
// away again.
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "platform/key_state.h"
#include "platform/window_message.h"
#include "radar/hover_readout.h"
#include "radar/main_graph.h"
#include "radar_test_support.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Records the window messages posted to it.
class Receiver : public QObject {
public:
    bool event(QEvent* e) override {
        if (auto* m = dynamic_cast<platform::WindowMessageEvent*>(e)) {
            got.emplace_back(m->message.number, static_cast<int>(m->message.wParam));
            return true;
        }
        return QObject::event(e);
    }
    std::vector<std::pair<uint32_t, int>> got;
};

// A view window stand-in: the main view (index 0) or the second (1), with a
// handle for the hover notices.
class HoverHost : public radartest::TestHost {
public:
    explicit HoverHost(int index) : index_(index), handle_(platform::RegisterWindow(&receiver)) {}
    ~HoverHost() override { platform::UnregisterWindow(handle_); }
    int ViewWindowIndex() const override { return index_; }
    platform::WindowHandle HostHandle() const override { return handle_; }
    // The notices posted so far, delivered.
    std::vector<std::pair<uint32_t, int>> Notices() {
        QCoreApplication::processEvents();
        return receiver.got;
    }

    Receiver receiver;

private:
    int index_;
    platform::WindowHandle handle_;
};

using radartest::PutPilot;

void HoldLeftControl(bool down) { platform::NoteKeyEvent(Qt::Key_Control, 0, down, false); }

class HoverReadoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        ResetHoverState();
        platform::ResetKeySnapshot();
    }
    void TearDown() override {
        views_.clear();
        ClearPeerTable();
        ResetHoverState();
        platform::ResetKeySnapshot();
        ResetSettingsToDefaults();
    }
    // A view of 400 x 400 with its first frame drawn.
    CMainGraph& View(HoverHost& host, int viewId) {
        views_.push_back(std::make_unique<CMainGraph>(viewId == kMainViewId ? &g_pMainGraph : &g_pSecondGraph));
        CMainGraph& view = *views_.back();
        view.SetViewId(viewId);
        view.SetHostWindow(&host);
        view.SetClientSize(400, 400);
        view.Redraw();
        return view;
    }
    // Client coordinates of a point of the view.
    static QPoint Client(const CMainGraph& view, int x, int y) {
        const RadarPoint o = view.ViewOrigin();
        return QPoint(o.x + x, o.y + y);
    }
    static void Move(CMainGraph& view, int x, int y) {
        const QPoint p = Client(view, x, y);
        view.TrackMouse(p.x(), p.y());
    }

    std::vector<std::unique_ptr<CMainGraph>> views_;
};

TEST_F(HoverReadoutTest, TheMainViewTellsItsWindowWhichPilotIsUnderTheMouse) {
    HoverHost host(0);
    CMainGraph& view = View(host, kMainViewId);
    PutPilot(5, "AFR123", 0.0, 0.0);
    view.DrawPilot(5);
    using Notices = std::vector<std::pair<uint32_t, int>>;

    Move(view, 9, -9);
    EXPECT_EQ(host.Notices(), (Notices{{msg::WM_PILOT_HOVER, 5}}));
    EXPECT_EQ(g_nHoverPilot.load(), 5);
    Move(view, 8, 0);  // still over it: nothing new
    Move(view, 10, 0);
    EXPECT_EQ(host.Notices(), (Notices{{msg::WM_PILOT_HOVER, 5}, {msg::WM_HIDE_TOOLTIP, 5}}));
    EXPECT_EQ(g_nHoverPilot.load(), -1);
    Move(view, 0, 10);

    // With Shift and the left Ctrl key held nothing is selected and the
    // window is told nothing; the pilot under the mouse is still known.
    platform::NoteKeyEvent(Qt::Key_Shift, 0, true, false);
    HoldLeftControl(true);
    Move(view, 0, 0);
    EXPECT_EQ(g_nHoverPilot.load(), 5);
    EXPECT_EQ(g_nSelectedPilot.load(), -1);
    EXPECT_EQ(host.Notices().size(), 2u);
    HoldLeftControl(false);
    platform::NoteKeyEvent(Qt::Key_Shift, 0, false, false);
    Move(view, 1, 1);
    EXPECT_EQ(host.Notices().back(), (std::pair<uint32_t, int>(msg::WM_PILOT_HOVER, 5)));

    // Out of the window straight from the pilot (his tooltip went with the
    // mouse) and back on him: he is reported again.
    ForgetHoverPilot();
    Move(view, 1, 1);
    EXPECT_EQ(host.Notices().size(), 4u);
    EXPECT_EQ(host.Notices().back(), (std::pair<uint32_t, int>(msg::WM_PILOT_HOVER, 5)));
}

TEST_F(HoverReadoutTest, AMoveWhileTheRadarIsBusyIsLeftOut) {
    HoverHost host(0);
    CMainGraph& view = View(host, kMainViewId);
    PutPilot(5, "AFR123", 0.0, 0.0);
    view.DrawPilot(5);
    // Another thread holds the view lock (a sector load, say) until told.
    std::mutex m;
    std::condition_variable cv;
    bool held = false, done = false, released = false;
    std::thread busy([&] {
        std::lock_guard<std::recursive_mutex> lock(view.m_csView);
        std::unique_lock<std::mutex> wait(m);
        held = true;
        cv.notify_all();
        cv.wait_for(wait, std::chrono::seconds(10), [&] { return done; });
        released = true;
    });
    {
        std::unique_lock<std::mutex> wait(m);
        ASSERT_TRUE(cv.wait_for(wait, std::chrono::seconds(10), [&] { return held; }));
    }
    Move(view, 0, 0);
    bool releasedBefore;
    {
        std::lock_guard<std::mutex> lock(m);
        releasedBefore = released;
        done = true;
    }
    cv.notify_all();
    busy.join();
    EXPECT_FALSE(releasedBefore) << "the move waited for the radar";
    EXPECT_EQ(g_nHoverPilot.load(), -1);
    Move(view, 0, 0);
    EXPECT_EQ(g_nHoverPilot.load(), 5);
}

TEST_F(HoverReadoutTest, TheSecondViewShowsNoTooltip) {
    HoverHost host(1);
    CMainGraph& view = View(host, kSecondViewId);
    PutPilot(5, "AFR123", 0.0, 0.0);
    view.DrawPilot(5);
    Move(view, 0, 0);
    Move(view, 50, 0);
    EXPECT_TRUE(host.Notices().empty());
    Move(view, 0, 0);
    EXPECT_EQ(g_nHoverPilot.load(), 5);
}

TEST_F(HoverReadoutTest, CtrlSelectsAPilotAndItsReadoutIsDrawnAndTakenAway) {
    HoverHost host(0);
    CMainGraph& view = View(host, kMainViewId);
    PutPilot(5, "AFR123", 0.0, 0.0);  // 450 kt
    view.m_dMagVar = 20.0;
    view.DrawPilot(5);
    const QImage before = view.BackBufferCopy();

    HoldLeftControl(true);
    Move(view, 5, 3);
    ASSERT_EQ(g_nSelectedPilot.load(), 5);
    EXPECT_EQ(view.BackBufferCopy(), before) << "the selecting move draws nothing yet";

    // Due east, 100 pixels at a scaled zoom of 1: 100 NM, 13 minutes at
    // 450 kt; the variation added.
    Move(view, 100, 0);
    const PilotViewBlock& block = view.m_pilotViews[5];
    ASSERT_EQ(block.m_bReadoutDrawn, 1);
    EXPECT_STREQ(block.m_szReadout, "110 \xB0 / 100.0 Nm / 13 mn");
    const QImage drawn = view.BackBufferCopy();
    SaveTestPicture(drawn, QStringLiteral("hover-aircraft-readout"));
    const QPoint lineMiddle = Client(view, 50, 0);
    const QPoint dotted[] = {lineMiddle, lineMiddle + QPoint(1, 0), lineMiddle + QPoint(2, 0),
                             lineMiddle + QPoint(3, 0), lineMiddle + QPoint(4, 0), lineMiddle + QPoint(5, 0)};
    int changed = 0;
    for (QPoint p : dotted)
        changed += drawn.pixel(p) != before.pixel(p);
    EXPECT_EQ(changed, 3) << "a dotted line: three pixels on, three off";
    EXPECT_NE(drawn.copy(QRect(Client(view, 100, -20), QSize(120, 20))),
              before.copy(QRect(Client(view, 100, -20), QSize(120, 20))))
        << "the text above and right of the mouse";

    // 350 degrees true: the old picture goes, the new one comes, and the
    // variation brings the bearing round past north to 10, not 370.
    Move(view, -18, -100);
    EXPECT_STREQ(block.m_szReadout, "10 \xB0 / 101.6 Nm / 13 mn");
    EXPECT_EQ(view.BackBufferCopy().pixel(lineMiddle), before.pixel(lineMiddle));

    // Ctrl let go: the readout goes and the pilot is no longer selected.
    HoldLeftControl(false);
    Move(view, -18, -100);
    EXPECT_EQ(g_nSelectedPilot.load(), -1);
    EXPECT_EQ(block.m_bReadoutDrawn, 0);
    EXPECT_EQ(view.BackBufferCopy(), before);
}

TEST_F(HoverReadoutTest, ThePointReadoutMeasuresFromWhereCtrlWentDown) {
    HoverHost host(0);
    CMainGraph& view = View(host, kMainViewId);
    view.m_dScale = 2.0;
    view.m_dScaleZoom = 2.0;
    view.m_dMagVar = -20.0;
    const QImage before = view.BackBufferCopy();
    const int framesBefore = host.Frames();

    HoldLeftControl(true);
    Move(view, 10, 10);
    EXPECT_EQ(g_nPointAnchor.load(), 0);
    EXPECT_EQ(view.BackBufferCopy(), before) << "the anchor alone draws nothing";
    // 40 pixels due east at a scaled zoom of 2; the variation brings 90 to 70.
    Move(view, 50, 10);
    const PilotViewBlock& block = view.m_pilotViews[kPointReadoutBlock];
    ASSERT_EQ(block.m_bReadoutDrawn, 1);
    EXPECT_STREQ(block.m_szReadout, "70 \xB0 / 20.0 Nm");
    EXPECT_GT(host.Frames(), framesBefore);
    // Due north with a variation of -20: 340, not -20.
    Move(view, 10, -30);
    EXPECT_STREQ(block.m_szReadout, "340 \xB0 / 20.0 Nm");
    SaveTestPicture(view.BackBufferCopy(), QStringLiteral("hover-point-readout"));

    HoldLeftControl(false);
    Move(view, 10, -30);
    EXPECT_EQ(g_nPointAnchor.load(), -1);
    EXPECT_EQ(view.BackBufferCopy(), before);
}

TEST_F(HoverReadoutTest, AReportRedrawsTheSelectedReadoutInTheMousesViewOnly) {
    HoverHost mainHost(0);
    HoverHost secondHost(1);
    CMainGraph& main = View(mainHost, kMainViewId);
    CMainGraph& second = View(secondHost, kSecondViewId);
    PutPilot(5, "AFR123", 0.0, 0.0);
    main.DrawPilot(5);
    second.DrawPilot(5);
    const QImage secondBefore = second.BackBufferCopy();

    HoldLeftControl(true);
    Move(main, 0, 0);
    Move(main, 0, -80);
    ASSERT_EQ(main.m_pilotViews[5].m_bReadoutDrawn, 1);

    // The pilot moves one minute of longitude east.
    g_peerTable[5].longitude = 1.0 / 60.0;
    main.DrawPilot(5);
    second.DrawPilot(5);
    const PilotViewBlock& block = main.m_pilotViews[5];
    EXPECT_EQ(block.m_bReadoutDrawn, 1);
    EXPECT_EQ(block.m_nReadoutX0, main.m_pilotViews[5].m_nScreenX);
    EXPECT_NE(block.m_nReadoutX0, 0);
    EXPECT_EQ(block.m_nReadoutY1, -80);
    EXPECT_EQ(second.m_pilotViews[5].m_bReadoutDrawn, 0) << "no readout where the mouse is not";
    // The second view shows the target moved and nothing else.
    const QPoint origin = Client(second, 0, 0);
    const QImage secondAfter = second.BackBufferCopy();
    for (int y = origin.y() - 80; y < origin.y() - 30; ++y)
        ASSERT_EQ(secondAfter.pixel(origin.x(), y), secondBefore.pixel(origin.x(), y)) << y;
}

}  // namespace
