// Pilots' clouds on a radar view: the blends at pixel level, the band's
// levels, the grid's lines and the clouds' lifetime.
#include "common/peer_record.h"
#include "common/settings.h"
#include "platform/dc.h"
#include "platform/key_state.h"
#include "radar/cloud_layers.h"
#include "radar/hover_readout.h"
#include "radar/main_graph.h"
#include "radar_test_support.h"
#include "support/test_output.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

TEST(CloudBlendTest, RepeatedBlendsAreTheDrawingContextsBlendsOneAfterTheOther) {
    // A frame and a bitmap of every kind of byte, the bitmap with clear
    // (black) pixels among its colours.
    QImage frame(32, 8, QImage::Format_RGB32);
    QImage bitmap(32, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            frame.setPixel(x, y, qRgb((x * 37 + y) & 0xFF, (x * 11 + y * 50) & 0xFF, (255 - x * 8) & 0xFF));
            bitmap.setPixel(x, y, (x + y) % 5 == 0 ? qRgb(0, 0, 0)
                                                    : qRgb((x * 90 + y * 7) & 0xFF, 255, (y * 36) & 0xFF));
        }
    for (int alpha : {1, 20, 49, 128, 255}) {
        for (int times : {1, 3, 48, 200, 300}) {
            QImage ours = frame.copy();
            AddCloudBlend(ours, bitmap, QRect(4, 1, 24, 6), alpha, times);
            QImage theirs = frame.copy();
            QImage inside = bitmap.copy();
            // Outside the area the bitmap counts as clear.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 32; ++x)
                    if (!QRect(4, 1, 24, 6).contains(x, y))
                        inside.setPixel(x, y, qRgb(0, 0, 0));
            {
                platform::Dc dc(&theirs);
                for (int i = 0; i < times; ++i)
                    dc.AlphaBlend(0, 0, inside, alpha, true);
            }
            ASSERT_EQ(ours, theirs) << "alpha " << alpha << " x " << times;
        }
    }
}

// A cell value of the test grids, and the colour bytes of the scope's
// background (0x031114).
constexpr int kCellValue = 200;
constexpr int kBackRed = 0x14;
constexpr int kBackGreen = 0x11;
constexpr int kBackBlue = 0x03;

class CloudLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
        graph_->SetHostWindow(&host_);
        graph_->SetClientSize(400, 400);
        graph_->m_dNmPerDegLon = 60.0;
        // A pilot whose grid spans 4 degrees each way around the centre:
        // 240 pixels, cells of 3 x 3 with lines every 3 pixels from -120.
        PeerRecord& r = g_peerTable[kSlot];
        r.kind = 'P';
        CopyField(r.callsign, "AFR123");
        const float placement[6] = {2.0f, -2.0f, -2.0f, 2.0f, 0.0f, 0.0f};
        std::memcpy(r.cloudPlacement, placement, sizeof placement);
        r.cloudLifetime = 300;
        r.cloudGrid2[10 * 64 + 20] = kCellValue;
        r.cloudGrid1[10 * 64 + 20] = kCellValue;
    }
    void TearDown() override {
        graph_.reset();
        ClearPeerTable();
        ResetSettingsToDefaults();
    }
    // A frame, and the same frame without any clouds.
    QImage Frame() {
        graph_->Redraw();
        return graph_->BackBufferCopy();
    }
    QImage Clear() {
        const int32_t lifetime = g_peerTable[kSlot].cloudLifetime;
        g_peerTable[kSlot].cloudLifetime = 0;
        graph_->Redraw();
        g_peerTable[kSlot].cloudLifetime = lifetime;
        return graph_->BackBufferCopy();
    }
    // Window pixels: inside cell (10, 20) off its lines, on a line of a
    // clear cell, and on a line of that cell.
    QPoint InCell() const { return Window(-120 + 20 * 3 + 1, -120 + 10 * 3 + 1); }
    QPoint OnLine() const { return Window(-120 + 40 * 3, -120 + 50 * 3 + 1); }
    QPoint OnCellLine() const { return Window(-120 + 20 * 3, -120 + 10 * 3 + 1); }
    QPoint Window(int x, int y) const {
        const RadarPoint o = graph_->ViewOrigin();
        return QPoint(o.x + x, o.y + y);
    }
    static void ExpectGain(const QImage& image, const QImage& clear, QPoint p, int red, int green, int blue) {
        const QRgb a = image.pixel(p);
        const QRgb b = clear.pixel(p);
        EXPECT_EQ(qRed(a) - qRed(b), red) << p.x() << "," << p.y();
        EXPECT_EQ(qGreen(a) - qGreen(b), green) << p.x() << "," << p.y();
        EXPECT_EQ(qBlue(a) - qBlue(b), blue) << p.x() << "," << p.y();
    }

    static constexpr int kSlot = 2;
    radartest::TestHost host_;
    std::unique_ptr<CMainGraph> graph_;
};

TEST_F(CloudLayersTest, TheInitialBandBlendsLevelZeroFortyEightTimesAtOne) {
    const QImage clear = Clear();
    const QImage image = Frame();
    SaveTestPicture(image, QStringLiteral("cloud-band-one-cell"));
    ASSERT_EQ(qRgb(kBackRed, kBackGreen, kBackBlue), clear.pixel(InCell()));
    // Levels 0 to 47 at opacity 1: round(200 / 255) = 1 and round(255 / 255) = 1, 48 times.
    ExpectGain(image, clear, InCell(), 48, 48, 48);
    // The grid's lines: green at 20 of 255.
    ExpectGain(image, clear, OnLine(), 0, 20, 0);
    ExpectGain(image, clear, OnCellLine(), 48, 48 + 20, 48);
    // Outside the grid nothing changes.
    ExpectGain(image, clear, Window(-121, 0), 0, 0, 0);
    ExpectGain(image, clear, Window(0, 121), 0, 0, 0);
}

TEST_F(CloudLayersTest, TheBandsLevelsAndOpacities) {
    struct Case {
        int low, high;
        int red, green, blue;
    };
    const Case cases[] = {
        {1000, 1500, 38, 49, 49},   // one level at 49: round(200 x 49 / 255) = 38
        {1000, 2000, 2 * 19, 2 * 24, 2 * 24},  // two levels at 24: level 0 blended twice
        {1000, 25000, 48, 48, 48},
        {1500, 25000, 0, 0, 0},     // level 0 below the band: the record holds no higher level
        {10000, 10400, 0, 0, 0},    // an empty band
        {20000, 3000, 0, 0, 0},     // low above high
    };
    const QImage clear = Clear();
    for (const Case& c : cases) {
        g_nCloudBandLow = c.low;
        g_nCloudBandHigh = c.high;
        const QImage image = Frame();
        ExpectGain(image, clear, InCell(), c.red, c.green, c.blue);
        // The lines whatever the band.
        ExpectGain(image, clear, OnLine(), 0, 20, 0);
    }
}

TEST_F(CloudLayersTest, CloudsOnlyWhileTheyLiveAndOnlyForPilots) {
    const QImage clear = Clear();
    g_peerTable[kSlot].kind = 'A';
    EXPECT_EQ(Frame(), clear);
    g_peerTable[kSlot].kind = 'P';
    g_peerTable[kSlot].cloudLifetime = 1;
    EXPECT_NE(Frame(), clear);
    g_peerTable[kSlot].cloudLifetime = 0;
    EXPECT_EQ(Frame(), clear);
}

TEST_F(CloudLayersTest, ANarrowGridPaintsOnlyItsLines) {
    // 60 pixels across: cells of width 0, every line on the first.
    const float placement[6] = {0.5f, -0.5f, -0.5f, 0.5f, 0.0f, 0.0f};
    std::memcpy(g_peerTable[kSlot].cloudPlacement, placement, sizeof placement);
    std::memset(g_peerTable[kSlot].cloudGrid2, 255, sizeof g_peerTable[kSlot].cloudGrid2);
    const QImage clear = Clear();
    const QImage image = Frame();
    int changed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = clear.pixel(x, y);
            if (a == b)
                continue;
            ++changed;
            ASSERT_EQ(qRed(a), qRed(b)) << x << "," << y;
            ASSERT_EQ(qGreen(a) - qGreen(b), 20) << x << "," << y;
            ASSERT_EQ(qBlue(a), qBlue(b)) << x << "," << y;
        }
    // Two lines of 60 pixels: the grid's west and north edges.
    EXPECT_EQ(changed, 60 + 60 - 1);
}

TEST_F(CloudLayersTest, OneLayerAndTheGridLinesByTheirMessages) {
    const QImage clear = Clear();
    const int frames = host_.Frames();
    graph_->DrawCloudLayer(kSlot);
    ExpectGain(graph_->BackBufferCopy(), clear, InCell(), 1, 1, 0);
    graph_->DrawCloudLayer2(kSlot);
    ExpectGain(graph_->BackBufferCopy(), clear, OnLine(), 0, 20, 0);
    EXPECT_EQ(host_.Frames(), frames + 2);
    // Out of range or without a frame: nothing, and no fault.
    graph_->DrawCloudLayer(150);
    graph_->DrawCloudLayer2(-1);
    EXPECT_EQ(host_.Frames(), frames + 2);
}

// Everything drawn in XOR between frames, moving: two pilots close enough
// for their collision rings, with trails, the first with its flight-strip
// line to the second (Scroll Lock on), and the point readout following the
// mouse (left Ctrl held).  A cloud layer is added at step `layerAt` (before
// the first step, or between two reports); the back buffer after the last
// step.
class CloudLayerUnderTargetsTest : public CloudLayersTest {
protected:
    void SetUp() override {
        CloudLayersTest::SetUp();
        ResetHoverState();
        platform::ResetKeySnapshot();
        // Only the layer's message paints clouds, over the whole grid.
        g_peerTable[kSlot].cloudLifetime = 0;
        std::memset(g_peerTable[kSlot].cloudGrid1, kCellValue, sizeof g_peerTable[kSlot].cloudGrid1);
        g_bDrawAHT = 1;
        // 4 pixels a mile: the grid covers the window.
        graph_->m_dZoom = 4.0;
        for (int slot : {kFirst, kSecond}) {
            PeerRecord& r = radartest::PutPilot(slot, slot == kFirst ? "QAL101" : "QAL202");
            r.onOurFrequency = 1;
            r.flightStrip.assigned = 1;
            CopyField(r.flightStrip.waypoint, "QAL202");
        }
        platform::NoteKeyEvent(Qt::Key_ScrollLock, 0, true, false);
        platform::NoteKeyEvent(Qt::Key_Control, 0, true, false);
    }
    void TearDown() override {
        platform::ResetKeySnapshot();
        ResetHoverState();
        CloudLayersTest::TearDown();
    }

    QImage Run(int layerAt) {
        std::memset(static_cast<void*>(graph_->m_pilotViews), 0, sizeof graph_->m_pilotViews);
        ResetHoverState();
        graph_->Redraw();
        // A bright map item under the readout's path: the readout's grey
        // XOR leaves a ghost only where the blend carries into a byte's top
        // bit.
        {
            QPainter bright(&graph_->m_backBuffer);
            bright.fillRect(QRect(Window(-80, 0), Window(40, 80)), QColor(0x7F, 0x7F, 0x7F));
        }
        for (int step = 0; step <= kSteps; ++step) {
            if (step == layerAt)
                graph_->DrawCloudLayer(kSlot);
            if (step == kSteps)
                break;
            // East by 0.05 degree (12 pixels) a step, the second pilot 3 NM
            // south and 1.8 NM east of the first.
            for (int slot : {kFirst, kSecond}) {
                g_peerTable[slot].longitude = -0.6 + 0.05 * step + (slot == kFirst ? 0.0 : 0.03);
                g_peerTable[slot].latitude = slot == kFirst ? 0.4 : 0.35;
            }
            for (int slot : {kFirst, kSecond}) {
                graph_->m_pilotViews[slot].m_nTrailCounter = 1;
                graph_->DrawPilot(slot);
            }
            const QPoint mouse = Window(-60 + 7 * step, 60 - 5 * step);
            graph_->TrackMouse(mouse.x(), mouse.y());
        }
        return graph_->BackBufferCopy();
    }

    static constexpr int kFirst = 5;
    static constexpr int kSecond = 6;
    static constexpr int kSteps = 8;
};

TEST_F(CloudLayerUnderTargetsTest, ALayerBetweenReportsLeavesNoGhostOfWhatMovedOn) {
    const QImage layerFirst = Run(0);
    // Every kind of picture is on the back buffer at the end (the trail
    // from the fifth step on, the readout from the second).
    const PilotViewBlock& first = graph_->m_pilotViews[kFirst];
    ASSERT_EQ(first.m_tag[0].m_bDrawn, 1);
    ASSERT_EQ(first.m_bSymbolDrawn, 1);
    ASSERT_EQ(first.m_bRingDrawn, 1);
    ASSERT_EQ(first.m_bTrailRestart, 0);
    ASSERT_EQ(first.m_bRouteLineDrawn, 1);
    ASSERT_EQ(graph_->m_pilotViews[kPointReadoutBlock].m_bReadoutDrawn, 1);
    for (int layerAt : {1, kSteps / 2, kSteps - 1, kSteps}) {
        const QImage image = Run(layerAt);
        int ghosts = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ghosts += image.pixel(x, y) != layerFirst.pixel(x, y);
        EXPECT_EQ(ghosts, 0) << "layer at step " << layerAt;
        if (layerAt == kSteps / 2)
            SaveTestPicture(image, QStringLiteral("cloud-layer-under-moving-targets"));
    }
}

TEST_F(CloudLayersTest, APlacementFarOffTheMapPaintsWithinTheWindow) {
    const float placement[6] = {3.0e38f, -3.0e38f, -3.0e38f, 3.0e38f, 0.0f, 0.0f};
    std::memcpy(g_peerTable[kSlot].cloudPlacement, placement, sizeof placement);
    std::memset(g_peerTable[kSlot].cloudGrid2, 255, sizeof g_peerTable[kSlot].cloudGrid2);
    graph_->m_dZoom = 8192.0;
    const QImage clear = Clear();
    const QImage image = Frame();
    // One cell covers the window (off the centre mark).
    ExpectGain(image, clear, QPoint(210, 215), 48, 48, 48);
}

TEST_F(CloudLayersTest, APictureOfACloud) {
    // A round cloud, thicker in the middle, over the view's centre.
    uint8_t* cells = g_peerTable[kSlot].cloudGrid2;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            const double d = std::hypot(r - 30.0, c - 34.0);
            cells[r * 64 + c] = d < 22.0 ? static_cast<uint8_t>(255 - d * 8) : 0;
        }
    const QImage image = Frame();
    EXPECT_FALSE(SaveTestPicture(image, QStringLiteral("cloud-band")).isEmpty());
    ExpectGain(image, Clear(), Window(-120 + 34 * 3 + 1, -120 + 30 * 3 + 1), 48, 48, 48);
}

}  // namespace
