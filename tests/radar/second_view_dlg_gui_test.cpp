// The radar view window: redraw coalescing, wheel, drag, keys, tooltip,
// context menu and closing, with a running radar thread behind it.
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "controls/menu_templates.h"
#include "platform/window_message.h"
#include "radar/aircraft_tooltip.h"
#include "radar/hover_readout.h"
#include "radar/main_graph.h"
#include "radar/second_view_dlg.h"
#include "radar/tooltip_layout.h"
#include "radar/view_window_state.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A radar that counts what reaches its thread.
class CountingGraph : public CMainGraph {
public:
    using CMainGraph::CMainGraph;
    // The thread calls this class's overrides: it ends before this part of
    // the object goes.
    ~CountingGraph() override {
        // The radar thread is asked to quit and then joined, with the wait bounded at thirty
        // seconds, before the base radar object is destroyed.
        Quit();
        Join(std::chrono::seconds(30));
    }
    bool PreTranslateMessage(const platform::Message& m) override {
        // The base radar handles the message before anything is counted, so when a count or list
        // changes, that message's effect on the view is already in place.
        const bool handled = CMainGraph::PreTranslateMessage(m);
        std::lock_guard<std::mutex> lock(mutex_);
        if (m.number == msg::WM_RADAR_REDRAW)
            ++redraws;
        if (m.number == msg::WM_RADAR_KEY)
            keys.push_back(m.wParam);
        // Only these two commands are recorded, in arrival order, so the context-menu test can
        // check both their order and that each came once.
        if (m.number == msg::WM_RADAR_RESET_ZOOM || m.number == msg::WM_RADAR_CENTER)
            commands.push_back(m.number);
        // WM_SECOND_TICK counts as a fence. Fence posts it, and this count tells Fence that it has
        // been handled.
        if (m.number == msg::WM_SECOND_TICK)
            ++fences;
        // All waiters are woken after every message. Fence's predicate then decides whether its
        // own tick was the one that arrived.
        cv_.notify_all();
        return handled;
    }
    // Waits until every message posted so far has been handled (bounded).
    bool Fence() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The target is read before the post. If fences is 3, wanted becomes 4, and a tick handled
        // before the wait begins still satisfies the predicate at once.
        const int wanted = fences + 1;
        // The lock is released while posting and taken again for the wait.
        lock.unlock();
        // The radar's queue is assumed to be handled in order. So once this tick is counted, every
        // message posted before it has also been handled.
        platform::PostThreadMessage(Id(), msg::WM_SECOND_TICK);
        lock.lock();
        // This is false if the tick is not counted within thirty seconds. Settle asserts on it, so
        // a stuck radar thread fails the test instead of hanging it.
        return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return fences >= wanted; });
    }
    int Redraws() {
        std::lock_guard<std::mutex> lock(mutex_);
        return redraws;
    }

    // mutex_ guards redraws, fences, keys and commands. Tests take it before reading keys or
    // commands directly.
    std::mutex mutex_;
    std::condition_variable cv_;
    int redraws = 0;
    int fences = 0;
    std::vector<uintptr_t> keys;
    std::vector<uint32_t> commands;
};

class ViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings, peers and the closing and tooltip globals are reset, so no test sees state
        // left by another.
        ResetSettingsToDefaults();
        ClearPeerTable();
        g_bClosing = 0;
        g_nTooltipPilot = -1;
        // The radar is given the address of g_pSecondGraph, which the next lines point at this
        // radar, tagged as the second view.
        graph_ = std::make_unique<CountingGraph>(&g_pSecondGraph);
        graph_->SetViewId(kSecondViewId);
        g_pSecondGraph = graph_.get();
        // Id 1 makes this the second view. The tests below build the main view with id 0.
        dlg_ = std::make_unique<CSecondViewDlg>(1);
        ASSERT_TRUE(dlg_->Create(nullptr));
        dlg_->resize(320, 240);
        dlg_->AttachRadar(*graph_);
        ASSERT_TRUE(graph_->StartThread());
        dlg_->show();
        // The window must be exposed on screen before frames can be painted and grabbed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
        Settle();
        // Settle runs first, so the window and radar are idle before the first repaint tick is
        // sent.
        Tick();
        ASSERT_GT(dlg_->FramesReady(), 0) << "the first tick draws the first frame";
    }
    void TearDown() override {
        // The window goes first. When destroyed, it clears the radar's m_pHostWnd, so the radar
        // must still exist at that point. The radar's destructor then stops its thread.
        dlg_.reset();
        graph_.reset();
        // Both global radar pointers are cleared, so nothing reaches the freed radar through them.
        g_pSecondGraph = nullptr;
        g_pMainGraph = nullptr;
        ClearPeerTable();
        ResetSettingsToDefaults();
    }
    // Lets the window and the radar pass their work to and fro until both
    // are quiet.
    void Settle() {
        // Four rounds cover a chain of replies between the window and the radar up to four hops
        // long. Each round handles the window's events, then waits until the radar's queue has
        // been handled.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            ASSERT_TRUE(graph_->Fence());
        }
        // A last pass handles whatever the radar posted back during the final fence.
        QCoreApplication::processEvents();
    }
    // The main timer's repaint tick.
    void Tick() {
        // The repaint message is delivered synchronously with sendEvent, as the main timer's tick
        // would arrive, and everything it sets off is then settled.
        platform::WindowMessageEvent tick({msg::WM_VIEW_REPAINT, 0, 0});
        QCoreApplication::sendEvent(dlg_.get(), &tick);
        Settle();
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // Both the local and the global position are given. The global one is derived from the
        // window's own mapping, so either may be used by the handler.
        QMouseEvent e(type, QPointF(at), QPointF(dlg_->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg_.get(), &e);
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        // The wheel turns at the fixed point (100, 100) with only an angle delta. 120 is one notch
        // up and negative values go down.
        QWheelEvent e(QPointF(100, 100), QPointF(dlg_->mapToGlobal(QPoint(100, 100))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(dlg_.get(), &e);
    }
    RadarPoint Pan() {
        // The pan and zoom are read under the radar's view lock, the recursive mutex that guards
        // m_ptPan and m_dZoom.
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        return graph_->m_ptPan;
    }
    double ZoomOf() {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        return graph_->m_dZoom;
    }

    std::unique_ptr<CountingGraph> graph_;
    std::unique_ptr<CSecondViewDlg> dlg_;
};

TEST_F(ViewWindowTest, FramesShownDoNotAskForMoreFrames) {
    const int redraws = graph_->Redraws();
    const int frames = dlg_->FramesReady();
    // These are five idle ticks. If showing a frame queued another repaint, each tick would ask
    // the radar for one more redraw.
    for (int tick = 0; tick < 5; ++tick)
        Tick();
    EXPECT_EQ(graph_->Redraws(), redraws) << "each shown frame asked for another";
    EXPECT_EQ(dlg_->FramesReady(), frames);
    // No paint is left pending and no forced redraw is left set after the idle ticks.
    EXPECT_EQ(dlg_->m_nPendingPaints, 0);
    EXPECT_EQ(dlg_->m_bForceRedraw, 0);
    // What is on screen is the radar's frame.
    const QImage shown = dlg_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage frame = graph_->BackBufferCopy();
    // Equal sizes show that the radar draws at the window's 320 by 240 size.
    ASSERT_EQ(shown.size(), frame.size());
    EXPECT_EQ(shown.pixel(5, 200), frame.pixel(5, 200));
}

// The window shows a copy of its own: after it painted, the radar's back
// buffer is still its own alone, so the next target is drawn without first
// copying the whole frame.
TEST_F(ViewWindowTest, ThePaintedFrameLeavesTheBackBufferUnshared) {
    // repaint paints synchronously, so the window has taken its copy before the checks.
    dlg_->repaint();
    // The lock is recursive, so calls made while it is held may take it again on this thread.
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    ASSERT_FALSE(graph_->m_backBuffer.isNull());
    // isDetached means the buffer's pixel data has a single owner. After painting, the window
    // holds no share of it.
    EXPECT_TRUE(graph_->m_backBuffer.isDetached());
    const QImage copy = graph_->BackBufferCopy();
    // Still detached after BackBufferCopy, so the copy it returns does not share data with the
    // buffer.
    EXPECT_TRUE(graph_->m_backBuffer.isDetached());
    EXPECT_EQ(copy, graph_->m_backBuffer);
}

TEST_F(ViewWindowTest, ResizesGiveOneRedrawAtTheNextTick) {
    const int redraws = graph_->Redraws();
    // Five resize events arrive between ticks. The last one leaves 320 + 2·4 = 328 by 240 + 4 =
    // 244.
    for (int i = 0; i < 5; ++i) {
        dlg_->resize(320 + 2 * i, 240 + i);
        QCoreApplication::processEvents();
    }
    Settle();
    // The resizes only raise the pending-paint count. The redraw waits for the tick.
    EXPECT_GT(dlg_->m_nPendingPaints, 0);
    EXPECT_EQ(graph_->Redraws(), redraws) << "nothing before the tick";
    Tick();
    // All five resizes are coalesced into a single redraw at this tick.
    EXPECT_EQ(graph_->Redraws(), redraws + 1);
    EXPECT_EQ(graph_->BackBufferCopy().size(), QSize(328, 244)) << "the frame has the new size";
    // The first tick cleared the pending count, so a second tick redraws nothing.
    Tick();
    EXPECT_EQ(graph_->Redraws(), redraws + 1);
}

TEST_F(ViewWindowTest, MoreThanFiftyEventsRedrawAtOnce) {
    const int redraws = graph_->Redraws();
    // The counter is set straight to 50. The one resize below then takes it past fifty, which
    // redraws at once and resets the count to 0.
    dlg_->m_nPendingPaints = 50;
    dlg_->resize(300, 200);  // one more size event and its paint
    QCoreApplication::processEvents();
    Settle();
    EXPECT_EQ(graph_->Redraws(), redraws + 1) << "no tick needed";
    EXPECT_EQ(dlg_->m_nPendingPaints, 0);
}

TEST_F(ViewWindowTest, WheelZooms) {
    struct Case {
        int delta;
        Qt::KeyboardModifiers modifiers;
        double zoom;
    };
    const Case cases[] = {
        {120, Qt::NoModifier, 2.0},  {120, Qt::ShiftModifier, 1.5},  {120, Qt::ControlModifier, 3.0},
        {-120, Qt::NoModifier, 0.5}, {-120, Qt::ShiftModifier, 2.0 / 3.0},
        {-240, Qt::ControlModifier, 1.0 / 3.0},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
            // The zoom is reset to 1.0 before each case, so each expected value is the factor
            // itself. No modifier gives ×2 or ÷2, Shift gives ×1.5 or ÷1.5, and Control gives ×3
            // or ÷3.
            graph_->m_dZoom = 1.0;
        }
        const int frames = dlg_->FramesReady();
        Wheel(c.delta, c.modifiers);
        // There is no Settle here. The new zoom and the new frame are both in place as soon as the
        // synchronous send returns.
        EXPECT_DOUBLE_EQ(ZoomOf(), c.zoom) << c.delta << " " << c.modifiers;
        EXPECT_EQ(dlg_->FramesReady(), frames + 1) << "a zoom draws a frame";
    }
}

TEST_F(ViewWindowTest, DragPansFromNinePixels) {
    const int frames = dlg_->FramesReady();
    // A click without moving.
    Send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    // A press starts the drag flag and the size-all cursor even before any movement.
    EXPECT_EQ(g_bDraggingView2.load(), 1);
    EXPECT_EQ(dlg_->cursor().shape(), Qt::SizeAllCursor);
    Send(QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(g_bDraggingView2.load(), 0);
    EXPECT_NE(dlg_->cursor().shape(), Qt::SizeAllCursor);
    // A click with no movement leaves the pan at 0,0 and draws no frame.
    EXPECT_EQ(Pan().x, 0);
    EXPECT_EQ(Pan().y, 0);
    EXPECT_EQ(dlg_->FramesReady(), frames) << "no redraw for a click";

    // Under 9 pixels from the start nothing moves; from 9 on the map
    // follows from the last point seen.
    Send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    // The distance is measured from the press point: (5,4) gives √41 ≈ 6.4 px, and (6,6) gives ≈
    // 8.5 px. Both are under 9, so nothing moves.
    Send(QEvent::MouseMove, QPoint(105, 104), Qt::NoButton, Qt::LeftButton);  // 6.4 px
    Send(QEvent::MouseMove, QPoint(106, 106), Qt::NoButton, Qt::LeftButton);  // 8.5 px
    EXPECT_EQ(Pan().x, 0);
    EXPECT_EQ(dlg_->FramesReady(), frames);
    // This point is 9 px from the start, so panning begins. It uses the last point seen,
    // (106,106): (109−106, 100−106) = (3, −6).
    Send(QEvent::MouseMove, QPoint(109, 100), Qt::NoButton, Qt::LeftButton);  // 9 px
    EXPECT_EQ(Pan().x, 3);
    EXPECT_EQ(Pan().y, -6);
    // (120−109, 90−100) = (11, −10) is added to (3, −6), giving (14, −16).
    Send(QEvent::MouseMove, QPoint(120, 90), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Pan().x, 14);
    EXPECT_EQ(Pan().y, -16);
    // The release pans too: (125−120, 0) = (5, 0) gives (19, −16). It ends the drag as well.
    Send(QEvent::MouseButtonRelease, QPoint(125, 90), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Pan().x, 19);
    EXPECT_EQ(Pan().y, -16);
    EXPECT_EQ(g_bDraggingView2.load(), 0);
    // Three frames were drawn: the 9 px move, the next move and the release.
    EXPECT_EQ(dlg_->FramesReady(), frames + 3);
}

TEST_F(ViewWindowTest, KeysGoToTheRadarAndEscapeKeepsTheWindow) {
    QTest::keyClick(dlg_.get(), Qt::Key_Left);
    QTest::keyClick(dlg_.get(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(dlg_.get(), Qt::Key_Escape);
    QTest::keyClick(dlg_.get(), Qt::Key_Home);
    // Keys go on to the radar thread, so Settle waits for it before the recorded codes are read.
    Settle();
    {
        std::lock_guard<std::mutex> lock(graph_->mutex_);
        // One code arrives per key, in the order the keys were pressed, including Escape.
        EXPECT_EQ(graph_->keys, (std::vector<uintptr_t>{37, 107, 27, 36}));
    }
    // Escape reaches the radar but does not close or hide the view.
    EXPECT_TRUE(dlg_->isVisible());
    // Home undid the pan that Left made, and the zoom stayed at 1.0.
    EXPECT_EQ(Pan().x, 0) << "Home after Left";
    EXPECT_DOUBLE_EQ(ZoomOf(), 1.0);
}

TEST_F(ViewWindowTest, ContextMenu) {
    auto itemsOf = [](CSecondViewDlg& window) {
        const std::unique_ptr<QMenu> menu = window.CreateContextMenu();
        std::vector<std::string> items;
        // A null menu gives an empty list, so the index used below would then fail the comparison
        // rather than crash on the menu.
        if (!menu)
            return items;
        // The platform's own menu, not one that draws itself.
        EXPECT_STREQ(menu->metaObject()->className(), "QMenu");
        // Separators become "-", and a disabled item gets " (greyed)" after its text.
        for (QAction* action : menu->actions())
            items.push_back(action->isSeparator() ? "-"
                                                  : action->text().toStdString() +
                                                        (action->isEnabled() ? "" : " (greyed)"));
        return items;
    };
    EXPECT_EQ(itemsOf(*dlg_), (std::vector<std::string>{"&Center map", "&Reset Zoom", "-", "&Load Sector File", "-",
                                                        "&About ..."}));
    // The main view, with id 0, is never created here. Its menu is still built, with the
    // sector-file item at index 3.
    CSecondViewDlg main(0);
    EXPECT_EQ(itemsOf(main)[3], "&Load Sector File (greyed)") << "greyed in the main view";

    // "&About ..." asks the main window for the About box.
    struct MainWindow : QObject {
        int abouts = 0;
        bool event(QEvent* e) override {
            abouts += e->type() == static_cast<QEvent::Type>(msg::WM_SHOW_ABOUT);
            return QObject::event(e);
        }
    } mainWindow;
    const platform::WindowHandle handle = platform::RegisterWindow(&mainWindow);
    g_hMainWindow = handle;
    dlg_->OnCommand(kCmdAbout);
    // The request may be queued, so the test waits up to five seconds for exactly one event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainWindow.abouts == 1; }, 5000));
    // The handle is cleared and unregistered before mainWindow leaves scope.
    g_hMainWindow = 0;
    platform::UnregisterWindow(handle);

    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        // The zoom and pan are set directly, so the effect of each command can be told apart.
        graph_->m_dZoom = 4.0;
        graph_->m_ptPan = {10, 10};
    }
    dlg_->OnCommand(kCmdResetZoom);
    // Both commands go to the radar thread, so each is settled before its result is read.
    Settle();
    EXPECT_DOUBLE_EQ(ZoomOf(), 1.0);
    EXPECT_EQ(Pan().x, 10) << "reset zoom keeps the pan";
    dlg_->OnCommand(kCmdCenterMap);
    Settle();
    EXPECT_EQ(Pan().x, 0);
    std::lock_guard<std::mutex> lock(graph_->mutex_);
    // Each command reached the radar once, in the order it was given.
    EXPECT_EQ(graph_->commands,
              (std::vector<uint32_t>{msg::WM_RADAR_RESET_ZOOM, msg::WM_RADAR_CENTER}));
}

TEST_F(ViewWindowTest, NothingIsForwardedWhileClosing) {
    // While the closing flag is set, both the wheel event and the menu command are dropped.
    g_bClosing = 1;
    Wheel(120, Qt::NoModifier);
    dlg_->OnCommand(kCmdResetZoom);
    // The flag is cleared before Settle, so any message that had been forwarded would now be
    // handled and seen.
    g_bClosing = 0;
    Settle();
    // A forwarded wheel notch would have made the zoom 2.0.
    EXPECT_DOUBLE_EQ(ZoomOf(), 1.0);
    std::lock_guard<std::mutex> lock(graph_->mutex_);
    EXPECT_TRUE(graph_->commands.empty());
}

TEST_F(ViewWindowTest, CloseBoxHidesTheSecondViewOnly) {
    // Closing the second view hides it and reports the view as not shown.
    dlg_->close();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_FALSE(dlg_->IsViewShown());
    CSecondViewDlg main(0);
    main.Create(nullptr);
    main.show();
    // For the main view, id 0, the close is refused and the window stays visible.
    main.close();
    EXPECT_TRUE(main.isVisible());
    // The title follows the view id given to the constructor.
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Main Radar View"));
    EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("Second Radar View"));
}

TEST_F(ViewWindowTest, TheWindowLetsGoOfItsRadarWhenDestroyed) {
    // Only the window is destroyed. The radar lives on, so its host pointer can be checked, and
    // TearDown's later reset of dlg_ does nothing.
    dlg_.reset();
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    EXPECT_EQ(graph_->m_pHostWnd, nullptr);
}

// ---------------------------------------------------------------- tooltip

class ViewTooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        g_nTooltipPilot = -1;
        // No radar thread runs in these tests. The main-view window alone handles the hover
        // messages.
        dlg_ = std::make_unique<CSecondViewDlg>(0);
        dlg_->Create(nullptr);
        dlg_->show();
        // Slot 4 holds a pilot ('P') with callsign AFR123, squawk 1200 and transponder mode 'N'.
        PeerRecord& p = g_peerTable[4];
        p.kind = 'P';
        CopyField(p.callsign, "AFR123");
        p.squawk = 1200;
        p.transponderMode = 'N';
    }
    void TearDown() override {
        dlg_.reset();
        ClearPeerTable();
        ResetHoverState();
        ResetSettingsToDefaults();
    }
    void Post(uint32_t number, uintptr_t wParam) {
        // The message is delivered with sendEvent, so the window has handled it by the time Post
        // returns.
        platform::WindowMessageEvent e({number, wParam, 0});
        QCoreApplication::sendEvent(dlg_.get(), &e);
    }
    std::unique_ptr<CSecondViewDlg> dlg_;
};

TEST_F(ViewTooltipTest, HoverShowsAndHideHides) {
    // With mode 'S', the tooltip reads "NOT SQUAWKING". With mode 'N' it shows the callsign and
    // "NO FP.".
    g_peerTable[4].transponderMode = 'S';
    // As a radar thread posts it, through the window's handle.
    ASSERT_NE(dlg_->Handle(), 0u);
    // The handle lookup queues the message, so processEvents is needed to deliver it.
    ASSERT_TRUE(platform::PostWindowMessage(dlg_->Handle(), msg::WM_PILOT_HOVER, 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(g_nTooltipPilot, 4);
    EXPECT_TRUE(dlg_->IsTooltipShown());
    EXPECT_EQ(dlg_->TooltipText(), QStringLiteral("NOT SQUAWKING"));
    // A hide message for pilot 4 removes the tooltip and resets g_nTooltipPilot to −1.
    Post(msg::WM_HIDE_TOOLTIP, 4);
    EXPECT_EQ(g_nTooltipPilot, -1);
    EXPECT_FALSE(dlg_->IsTooltipShown());

    g_peerTable[4].transponderMode = 'N';
    Post(msg::WM_PILOT_HOVER, 4);
    EXPECT_EQ(dlg_->TooltipText(), QStringLiteral("AFR123  NO FP."));
}

TEST_F(ViewTooltipTest, TheTooltipGoesWhenTheMouseLeavesTheView) {
    Post(msg::WM_PILOT_HOVER, 4);
    ASSERT_TRUE(dlg_->IsTooltipShown());
    g_nHoverPilot = 4;  // as the radar found it under the mouse
    g_nHoverPilotPrev = 4;
    // Onto the main window or the log.
    QEvent leave(QEvent::Leave);
    // The leave event alone, with no hide message, removes the tooltip and clears both hover
    // globals.
    QCoreApplication::sendEvent(dlg_.get(), &leave);
    EXPECT_FALSE(dlg_->IsTooltipShown());
    EXPECT_EQ(g_nTooltipPilot, -1);
    // Back on the same pilot, the radar reports him again.
    EXPECT_EQ(g_nHoverPilotPrev.load(), -1);
    EXPECT_EQ(g_nHoverPilot.load(), -1);
}

TEST_F(ViewTooltipTest, OnlyPilotsAndOnlyWithTooltipsOn) {
    g_peerTable[4].kind = 'A';
    // A kind of 'A' shows no tooltip.
    Post(msg::WM_PILOT_HOVER, 4);
    EXPECT_FALSE(dlg_->IsTooltipShown());
    Post(msg::WM_PILOT_HOVER, 150);
    // The hover on slot 4 still recorded it, even though nothing was shown. Slot 150 leaves that
    // value as it was.
    EXPECT_EQ(g_nTooltipPilot, 4) << "slots from 150 are ignored";
    g_peerTable[4].kind = 'P';
    // With tooltips turned off, even a pilot shows nothing.
    g_bShowToolTips = 0;
    Post(msg::WM_PILOT_HOVER, 4);
    EXPECT_FALSE(dlg_->IsTooltipShown());
}

// A long flight plan shown by the mouse at the screen's edges: the tooltip
// stays on the screen, whole (broken into lines of about sixty characters),
// beside or above the mouse but never under it.  Each case leaves a picture
// of the screen with the view, the tooltip and the mouse.
TEST_F(ViewTooltipTest, ALongFlightPlanIsWrappedAndStaysOnTheScreenAtItsEdges) {
    g_cMouseOnAircraft = 'P';
    PeerRecord& p = g_peerTable[4];
    p.flightPlan.flightRules = 'I';
    CopyField(p.flightPlan.departure, "LFPG");
    CopyField(p.flightPlan.destination, "LEMD");
    CopyField(p.flightPlan.cruiseLevel, "FL350");
    p.flightPlan.trueAirspeed = 450;
    CopyField(p.flightPlan.remarks, "/v/ PBN/A1B1C1D1L1O1S1 DOF/240615 REG/FGKXA EET/LFFF0012 LECM0105 OPR/AFR "
                                    "PER/C RMK/TCAS EQUIPPED CALL ME ON 122.8 FOR ANY CHANGE OF LEVEL");
    CopyField(p.flightPlan.route, "OKASI UN874 RESMI UM616 TUROX UN872 DELOG UN867 BALAN UN871 SORAS UN725 BAN "
                                  "UN10 SIE UN870 PPN UT300 LASPO UN10 ZMR UN725 TLD UN867 CCS");
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // availableGeometry leaves out the screen areas that the platform reserves, so the tooltip
    // must fit within what remains.
    const QRect area = screen->availableGeometry();
    struct Case {
        const char* name;
        QPoint mouse;
    };
    const Case cases[] = {
        {"middle", area.center()},
        {"right-edge", {area.right() - 10, area.top() + 60}},
        {"bottom-edge", {area.left() + 40, area.bottom() - 10}},
        {"bottom-right-corner", {area.right() - 5, area.bottom() - 5}},
    };
    for (const Case& c : cases) {
        QCursor::setPos(screen, c.mouse);
        // The case stops if the pointer could not be placed, since every check below depends on
        // where it is.
        ASSERT_EQ(QCursor::pos(screen), c.mouse) << c.name;
        Post(msg::WM_PILOT_HOVER, 4);
        ASSERT_TRUE(dlg_->IsTooltipShown()) << c.name;
        QWidget* tip = dlg_->TooltipWindow();
        const QRect shown = tip->frameGeometry();
        EXPECT_TRUE(area.contains(shown)) << c.name << ": " << shown.x() << "," << shown.y() << " " << shown.width()
                                          << "x" << shown.height();
        // The tooltip must not cover the pointer, even in the corner case only 5 px from both
        // edges.
        EXPECT_FALSE(shown.contains(c.mouse)) << c.name;
        // Every word is there, and the tooltip is large enough for its lines.
        auto tip_ = std::make_unique<AircraftTooltip>();
        // The same record is formatted again on its own. Comparing the texts with whitespace
        // simplified allows only line breaks and spacing to differ.
        FormatAircraftTooltip(p, 'P', g_nTransitionAltitude, tip_.get());
        EXPECT_EQ(dlg_->TooltipText().simplified(), QString::fromLatin1(tip_->text).simplified()) << c.name;
        EXPECT_GT(dlg_->TooltipText().count(QLatin1Char('\n')), 0) << c.name << ": too long for one line";
        const QFontMetrics metrics(tip->font());
        for (const QString& line : dlg_->TooltipText().split(QLatin1Char('\n')))
            EXPECT_LE(metrics.horizontalAdvance(line), kTooltipLineCharacters * metrics.averageCharWidth())
                << c.name << ": " << line.toStdString();
        // The tooltip window is at least as large as its size hint, so no line is clipped.
        EXPECT_LE(tip->sizeHint().width(), tip->width()) << c.name;
        EXPECT_LE(tip->sizeHint().height(), tip->height()) << c.name;

        // The screen as the controller sees it.
        QImage picture(area.size(), QImage::Format_RGB32);
        picture.fill(QColor(0x30, 0x30, 0x38));
        {
            QPainter painter(&picture);
            // Translating by the area's top-left corner maps global screen coordinates onto the
            // picture.
            painter.translate(-area.topLeft());
            // For a top-level window, geometry's top-left corner is its position on the screen.
            painter.drawPixmap(dlg_->geometry().topLeft(), dlg_->grab());
            painter.drawPixmap(shown.topLeft(), tip->grab());
            // The mouse pointer: an arrow with its tip on the mouse.
            const QPoint m = c.mouse;
            // The seven points trace an arrow whose tip sits exactly on the mouse position.
            const QPolygon arrow({m, m + QPoint(0, 16), m + QPoint(4, 12), m + QPoint(7, 18), m + QPoint(9, 17),
                                  m + QPoint(6, 11), m + QPoint(11, 11)});
            painter.setPen(Qt::black);
            painter.setBrush(Qt::white);
            painter.drawPolygon(arrow);
        }
        const QString dir = QStringLiteral(QUILL_TEST_OUTPUT_DIR);
        // The output directory comes from QUILL_TEST_OUTPUT_DIR and is created if it is absent.
        QDir().mkpath(dir);
        // Each case writes one picture, named after the case, and overwrites any earlier file with
        // that name.
        picture.save(dir + QStringLiteral("/view-tooltip-%1.png").arg(QString::fromLatin1(c.name)));
    }
}

}  // namespace
