// Frames and targets of a radar view, rendered into its back buffer and
// checked by pixel probes.
#include "common/coordinates.h"
#include "common/display_helpers.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "platform/dc.h"
#include "radar/frame.h"
#include "radar/main_graph.h"
#include "radar/targets.h"
#include "radar_test_support.h"

#include <QImage>
#include <gtest/gtest.h>

#include "support/glyph_support.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::FromQColor;

uint32_t At(const QImage& image, int x, int y) { return FromQColor(QColor(image.pixel(x, y))); }

int CountColour(const QImage& image, uint32_t colour, QRect area = QRect()) {
    if (area.isNull())
        area = image.rect();
    area = area.intersected(image.rect());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += At(image, x, y) == colour;
    return n;
}

// Pixels of a colour whose distance from the centre is within 1.5 of r.
int CountOnCircle(const QImage& image, uint32_t colour, QPoint centre, double r) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) == colour && std::abs(std::hypot(x - centre.x(), y - centre.y()) - r) < 1.5)
                ++n;
    return n;
}

// The pixels that differ between two images of one size, and their box.
int CountChanged(const QImage& a, const QImage& b, QRect area) {
    area = area.intersected(a.rect());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

QRect ChangedBox(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

using radartest::PutPilot;

// A plan from LFPG to EGLL in an A320 at `level`, for the full block.
void FileFlightPlan(PeerRecord& pilot, const char* level) {
    CopyField(pilot.flightPlan.departure, "LFPG");
    CopyField(pilot.flightPlan.destination, "EGLL");
    CopyField(pilot.flightPlan.aircraftType, "A320");
    CopyField(pilot.flightPlan.cruiseLevel, level);
}

// The trail's points as the block keeps them.
std::vector<double> TrailHistory(const PilotViewBlock& block) {
    std::vector<double> points(std::begin(block.m_dTrailX), std::end(block.m_dTrailX));
    points.insert(points.end(), std::begin(block.m_dTrailY), std::end(block.m_dTrailY));
    return points;
}

class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
        graph_->SetHostWindow(&host_);
        graph_->SetClientSize(kWidth, kHeight);
    }
    void TearDown() override {
        graph_.reset();
        ClearPeerTable();
        ResetSettingsToDefaults();
    }
    QImage Frame() {
        graph_->Redraw();
        return graph_->BackBufferCopy();
    }
    QImage Image() { return graph_->BackBufferCopy(); }
    QPoint Origin() const {
        return QPoint(graph_->m_ptCentre.x + graph_->m_ptPan.x, graph_->m_ptCentre.y + graph_->m_ptPan.y);
    }
    void SetScaleZoom(double scaleZoom) {
        graph_->m_dScale = scaleZoom;
        graph_->m_dZoom = 1.0;
        graph_->m_dScaleZoom = scaleZoom;
    }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 400;
    radartest::TestHost host_;
    std::unique_ptr<CMainGraph> graph_;
};

// ---------------------------------------------------------------- frame

TEST_F(ScopeTest, BackgroundAndCentreMark) {
    g_nRings = 0;
    graph_->m_ptPan = {30, -20};
    const QImage image = Frame();
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    for (QPoint p : {QPoint(kWidth - 1, kHeight - 1), QPoint(0, kHeight - 1), QPoint(kWidth - 1, 0), QPoint(150, 300)})
        EXPECT_EQ(At(image, p.x(), p.y()), kScopeBackground) << p.x() << "," << p.y();
    const QPoint o = Origin();
    EXPECT_EQ(o, QPoint(230, 180));
    for (QPoint d : {QPoint(-3, 0), QPoint(2, 0), QPoint(0, -3), QPoint(0, 2)})
        EXPECT_EQ(At(image, o.x() + d.x(), o.y() + d.y()), kCentreMarkColour) << d.x() << "," << d.y();
    EXPECT_EQ(At(image, o.x() + 3, o.y()), kScopeBackground) << "a line leaves out its last pixel";
    EXPECT_EQ(At(image, o.x() + 1, o.y() + 1), kScopeBackground);
}

TEST_F(ScopeTest, RingsEveryFiveMilesUpToTheRange) {
    g_nRings = 1;
    g_wRangeNm = 15;
    SetScaleZoom(8.0);
    const QImage image = Frame();
    const QPoint o = Origin();
    // The box (1 - r, 1 - r, r - 1, r - 1) draws a circle of radius r - 1.
    for (int nm : {5, 10, 15})
        EXPECT_GT(CountOnCircle(image, g_rgbRings, o, nm * 8 - 1), nm * 4) << nm << " NM";
    EXPECT_EQ(CountOnCircle(image, g_rgbRings, o, 20 * 8 - 1), 0) << "20 NM is beyond the range";
    // Dotted: gaps along the ring.
    EXPECT_LT(CountOnCircle(image, g_rgbRings, o, 119), 2 * 3.1416 * 119 * 0.75);
    EXPECT_GT(CountColour(image, kLegendColour, QRect(6, 4, 54, 13)), 10) << "legend \"5 Nm\"";
}

TEST_F(ScopeTest, RingSeriesStopsOutsideTheWindow) {
    int radii[64];
    struct Case {
        int option;
        double scaleZoom;
        int width, height, range;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, 8.0, 400, 400, 15, {40, 80, 120}},
        {1, 8.0, 100, 90, 500, {40, 80}},
        {1, 8.0, 100, 130, 500, {40, 80, 120}},
        {1, 7.9, 800, 800, 500, {}},
        {2, 3.9, 800, 800, 500, {}},
        {2, 4.0, 100, 100, 500, {40, 80}},
        {3, 2.5, 200, 100, 100, {50, 100, 150, 200}},
        {4, 4.0, 1000, 1000, 120, {200, 400}},
        {5, 2.0, 1000, 1000, 1000, {200, 400, 600, 800, 1000}},
        {0, 2.0, 10, 10, 0, {20, 100}},
        {0, 0.125, 10, 10, 0, {1, 6}},
        {6, 8.0, 400, 400, 500, {}},
        {-1, 8.0, 400, 400, 500, {}},
    };
    for (const Case& c : cases) {
        const int n = RangeRingRadii(c.option, c.scaleZoom, c.width, c.height, c.range, radii, 64);
        EXPECT_EQ(std::vector<int>(radii, radii + n), c.expected) << "option " << c.option << " at " << c.scaleZoom;
    }
}

TEST_F(ScopeTest, NoRingsBelowTheThresholdButTheLegend) {
    g_nRings = 2;
    g_wRangeNm = 500;
    SetScaleZoom(3.9);
    const QImage image = Frame();
    EXPECT_EQ(CountColour(image, g_rgbRings), 0);
    EXPECT_GT(CountColour(image, kLegendColour, QRect(6, 4, 54, 13)), 10) << "legend \"10 Nm\"";
    // The legend's box: (3, 4) -> (60, 4) -> (60, 19) -> (3, 19).
    for (QPoint p : {QPoint(3, 4), QPoint(59, 4), QPoint(60, 10), QPoint(30, 19), QPoint(3, 12)})
        EXPECT_EQ(At(image, p.x(), p.y()), kLegendColour) << p.x() << "," << p.y();
    EXPECT_EQ(CountColour(image, kLegendColour, QRect(0, 22, kWidth, 20)), 0) << "anti-collision is on";
}

TEST_F(ScopeTest, DefaultRingsAtAnyZoomWithoutLegend) {
    g_nRings = 0;
    SetScaleZoom(2.0);
    const QImage image = Frame();
    const QPoint o = Origin();
    EXPECT_GT(CountOnCircle(image, g_rgbRings, o, 19), 40);
    EXPECT_GT(CountOnCircle(image, g_rgbRings, o, 99), 300);
    EXPECT_EQ(CountColour(image, kLegendColour), 0);
}

TEST_F(ScopeTest, AntiCollisionOffNotice) {
    g_nRings = 0;
    g_bAntiCollision = 0;
    const QImage image = Frame();
    EXPECT_GT(CountColour(image, kLegendColour, QRect(6, 20, 114, 13)), 30);
    for (QPoint p : {QPoint(3, 19), QPoint(119, 19), QPoint(120, 25), QPoint(60, 34), QPoint(3, 30)})
        EXPECT_EQ(At(image, p.x(), p.y()), kLegendColour) << p.x() << "," << p.y();
}

TEST_F(ScopeTest, HugeZoomStillDrawsTheRingsNearTheCentre) {
    g_nRings = 0;
    SetScaleZoom(8192.0);
    graph_->m_ptPan = {-81900, 0};  // the 10 NM ring (r 81920) runs through the window
    const QImage image = Frame();
    EXPECT_GT(CountColour(image, g_rgbRings), 50);
}

TEST_F(ScopeTest, MinimisedWindowGetsNoFrame) {
    Frame();
    const int frames = host_.Frames();
    const QImage before = Image();
    graph_->SetClientSize(0, 0);
    graph_->m_ptPan = {50, 50};
    graph_->Redraw();
    EXPECT_EQ(host_.Frames(), frames);
    EXPECT_EQ(Image(), before);
}

// ---------------------------------------------------------------- targets

TEST_F(ScopeTest, EraseRestoresTheFrameExactly) {
    struct Case {
        const char* name;
        void (*set)(CMainGraph&);
        // What changes between the first drawing and the next one.
        void (*between)(CMainGraph&) = nullptr;
    };
    const Case cases[] = {
        {"short block", [](CMainGraph&) {}},
        {"turned between two reports", [](CMainGraph&) { g_peerTable[7].heading = 90; },
         [](CMainGraph&) { g_peerTable[7].heading = 180; }},
        {"full block with a flight plan",
         [](CMainGraph&) {
             g_nDataBlock = 1;
             FileFlightPlan(g_peerTable[7], "FL350");
         }},
        {"collision ring",
         [](CMainGraph&) { PutPilot(8, "BAW456", 0.01, 0.0); }},
        {"standby", [](CMainGraph&) { g_peerTable[7].transponderMode = 'S'; }},
        {"on the ground, zoomed in",
         [](CMainGraph& g) {
             g.m_dZoom = g.m_dScaleZoom = 2048.0;
             g_peerTable[7].onGround = 1;
             g_peerTable[7].groundSpeed = 12;
         }},
        {"helicopter turned", [](CMainGraph&) {
             CopyField(g_peerTable[7].aircraftDescription, "H1T");
             g_peerTable[7].heading = 237;
         }},
        {"military type class on the ground, zoomed in",
         [](CMainGraph& g) {
             g.m_dZoom = g.m_dScaleZoom = 2048.0;
             g_peerTable[7].onGround = 1;
             CopyField(g_peerTable[7].typeClass, "1");
             CopyField(g_peerTable[7].aircraftCategory, "H");
         }},
    };
    for (const Case& c : cases) {
        ResetSettingsToDefaults();
        ClearPeerTable();
        graph_->m_dZoom = graph_->m_dScaleZoom = 1.0;
        PutPilot(7, "AFR123");
        c.set(*graph_);
        const QImage frame = Frame();
        // The target sits on the projection centre: its symbol is there.
        const QRect symbolBox(Origin() - QPoint(12, 12), QSize(24, 24));
        graph_->DrawPilot(7);
        EXPECT_GT(CountChanged(Image(), frame, symbolBox), 20) << c.name;
        if (c.between)
            c.between(*graph_);
        graph_->DrawPilot(7);  // the next report: the old picture goes first
        EXPECT_GT(CountChanged(Image(), frame, symbolBox), 20) << c.name;
        graph_->ErasePilot(7);
        EXPECT_EQ(Image(), frame) << c.name;
        const PilotViewBlock& block = graph_->m_pilotViews[7];
        EXPECT_EQ(block.m_bSymbolDrawn, 0) << c.name;
        EXPECT_EQ(block.m_bBlink, 0) << c.name << ": the block is zeroed";
    }
}

// The type lists write "0" and "1" into the type class: those pilots show
// the military symbols; a "0" or "1" in the aircraft category does not.
TEST_F(ScopeTest, MilitaryTypeClassesShowTheirOwnSymbols) {
    g_bAntiCollision = 0;
    auto symbolOf = [this](const char* typeClass, const char* category) {
        ClearPeerTable();
        PutPilot(2, "AFR123");
        CopyField(g_peerTable[2].typeClass, typeClass);
        CopyField(g_peerTable[2].aircraftCategory, category);
        const QImage frame = Frame();
        graph_->DrawPilot(2);
        EXPECT_STREQ(graph_->m_pilotViews[2].m_szSymbolTypeClass, typeClass);
        const QPoint o = Origin();
        const QImage symbol = Image().copy(o.x() - 24, o.y() - 24, 48, 48);
        graph_->ErasePilot(2);
        EXPECT_EQ(Image(), frame) << typeClass << "/" << category;
        return symbol;
    };
    const QImage plain = symbolOf("", "M");
    const QImage group0 = symbolOf("0", "M");
    const QImage group1 = symbolOf("1", "M");
    EXPECT_NE(group0, plain);
    EXPECT_NE(group1, plain);
    EXPECT_NE(group0, group1);
    EXPECT_EQ(symbolOf("", "0"), plain);
    EXPECT_EQ(symbolOf("", "1"), plain);
}

TEST_F(ScopeTest, TargetSitsOnItsPositionWithTheTagToTheRight) {
    g_bAntiCollision = 0;
    PutPilot(3, "AFR123", 0.5, -1.0);  // 30 NM north, 42.6 NM west
    const QImage frame = Frame();
    graph_->DrawPilot(3);
    const QImage image = Image();
    const PilotViewBlock& block = graph_->m_pilotViews[3];
    EXPECT_EQ(block.m_nScreenX, -43);
    EXPECT_EQ(block.m_nScreenY, -30);
    const QPoint o = Origin();
    const QPoint target(o.x() - 43, o.y() - 30);
    // The symbol: changed pixels within its box.
    int symbol = 0;
    for (int y = target.y() - 12; y < target.y() + 12; ++y)
        for (int x = target.x() - 12; x < target.x() + 12; ++x)
            symbol += image.pixel(x, y) != frame.pixel(x, y);
    EXPECT_GT(symbol, 20);
    // The tag: to the right of the target (x + 20).
    int tag = 0;
    for (int y = target.y() - 40; y < target.y() + 20; ++y)
        for (int x = target.x() + 20; x < target.x() + 140; ++x)
            tag += image.pixel(x, y) != frame.pixel(x, y);
    EXPECT_GT(tag, 50);
    EXPECT_EQ(block.m_tag[0].m_rc.left, -43 + 20);
    EXPECT_STREQ(block.m_tag[0].m_szText, "AFR123 --");
    EXPECT_EQ(block.m_tag[0].m_rgb, g_rgbAirborne);
    EXPECT_EQ(block.m_tag[1].m_rgb, g_rgbAirborneSwapped);
}

// The full block's second line blinks between the altitude and the
// requested level ("0 ft" for a cruise level the level rule reads as 0).
// In both phases every character keeps all its strokes: the small tag font
// has stems thinner than a pixel, and an "f" beside a "t" must not fall
// apart into a blot.
TEST_F(ScopeTest, TheBlinkingRequestedLevelLineKeepsEveryStrokeInBothPhases) {
    g_bAntiCollision = 0;
    g_nDataBlock = 1;
    g_nFontSizeBlock = 12;
    PeerRecord& pilot = PutPilot(7, "AFR123", 0.2, 0.0, 2500);
    pilot.groundSpeed = 120;
    CopyField(pilot.flightPlan.departure, "LFPG");
    CopyField(pilot.flightPlan.destination, "LFPO");
    CopyField(pilot.flightPlan.cruiseLevel, "A025");
    const QImage frame = Frame();
    const QFont font = platform::MakeCellFont(PathTextFontFace(0), g_nFontSizeBlock, 100);
    const int descent = static_cast<int>(std::ceil(QFontMetricsF(font).descent() - 1e-3));
    const char* const phases[] = {"0 ft", "2500 ft  120"};
    for (const char* expected : phases) {
        graph_->DrawPilot(7);
        const PilotTagLine& line = graph_->m_pilotViews[7].m_tag[1];
        ASSERT_STREQ(line.m_szText, expected);
        // The line's reference point is the bottom-left of its cell.
        const QPoint bottomLeft = Origin() + QPoint(line.m_rc.left, line.m_rc.top);
        const QPointF baselineLeft(bottomLeft.x(), bottomLeft.y() - descent);
        const QImage image = Image();
        // Only the line's own cell counts.
        auto drawn = [&](int x, int y) {
            return y >= bottomLeft.y() - g_nFontSizeBlock && y < bottomLeft.y() && image.pixel(x, y) != frame.pixel(x, y);
        };
        const auto lost = testsupport::LostStrokes(
            testsupport::PlaceCharacters(font, QString::fromLatin1(expected), baselineLeft), drawn);
        std::string list;
        for (const std::string& l : lost)
            list += " [" + l + "]";
        EXPECT_TRUE(lost.empty()) << expected << ":" << list;
        // Kept four times the size for a look.
        QImage tag = image.copy(bottomLeft.x() - 2, bottomLeft.y() - 3 * g_nFontSizeBlock, 110, 4 * g_nFontSizeBlock);
        tag = tag.scaled(tag.size() * 4);
        const std::string name = std::string(expected) == "0 ft" ? "requested-level" : "altitude";
        tag.save(QString::fromStdString(std::string(QUILL_TEST_OUTPUT_DIR) + "/scope-blinking-line-" + name + ".png"));
    }
}

// A climbing pilot's tag shows a new altitude at every report (in the full
// block, blinking with the requested level): each line is still placed by
// its own text's width, and none of those texts is kept by the drawing
// thread, however long the climb.
TEST_F(ScopeTest, EverNewTagLinesArePlacedByTheirWidthAndNotKept) {
    g_bAntiCollision = 0;
    QImage scratch(8, 8, QImage::Format_RGB32);
    const platform::Dc measure(&scratch);  // the placement font: a Dc's own
    for (const int fullBlock : {0, 1}) {
        g_nDataBlock = fullBlock;
        PeerRecord& pilot = PutPilot(3, "AFR123");
        FileFlightPlan(pilot, "FL350");
        Frame();
        graph_->DrawPilot(3);
        const size_t keptAtStart = platform::KeptTextWidthCount();
        const PilotViewBlock& block = graph_->m_pilotViews[3];
        const int lineCount = fullBlock ? 4 : 2;
        constexpr int kReports = 3 * static_cast<int>(platform::kTextWidthsPerRound);
        for (int i = 0; i < kReports; ++i) {
            // Every other report repeats the one before it.
            pilot.altitude = 500 + (i / 2) * 13;
            graph_->DrawPilot(3);
            for (int line = 0; line < lineCount; ++line) {
                const PilotTagLine& tag = block.m_tag[line];
                ASSERT_EQ(tag.m_rc.right - tag.m_rc.left, measure.MeasureTextExtent(tag.m_szText).width() - 6)
                    << "full block " << fullBlock << ", report " << i << ", line " << line << ": "
                    << tag.m_szText;
            }
        }
        EXPECT_EQ(platform::KeptTextWidthCount(), keptAtStart) << "full block " << fullBlock;
    }
}

// A frame paints over the traffic and draws it again where the records put
// it now, as the last report drew it (the blink not turned over, the trail
// not stepped): the next report then takes away exactly what is on screen.
TEST_F(ScopeTest, AFrameDrawsTheTrafficAgainForTheNextReportToTakeAway) {
    struct Case {
        const char* name;
        void (*set)(CMainGraph&);
        void (*view)(CMainGraph&);  // what the controller does before the frame
    };
    const Case cases[] = {
        {"pan", [](CMainGraph&) {}, [](CMainGraph& g) { g.m_ptPan = {g.m_ptPan.x + 37, g.m_ptPan.y - 21}; }},
        {"zoom in", [](CMainGraph&) {},
         [](CMainGraph& g) { g.m_dZoom = g.m_dScaleZoom = g.m_dZoom * 2.0; }},
        {"the same view again", [](CMainGraph&) {}, [](CMainGraph&) {}},
        {"full block, requested level blinking",
         [](CMainGraph&) {
             g_nDataBlock = 1;
             FileFlightPlan(g_peerTable[4], "FL390");
         },
         [](CMainGraph& g) { g.m_ptPan = {g.m_ptPan.x - 15, g.m_ptPan.y + 9}; }},
        {"hijack squawk, in its dark phase",
         [](CMainGraph&) { g_peerTable[4].squawk = 7500; },
         [](CMainGraph& g) { g.m_ptPan = {g.m_ptPan.x + 11, g.m_ptPan.y + 40}; }},
        {"collision ring", [](CMainGraph&) { PutPilot(5, "BAW456", 0.01, 0.0); },
         [](CMainGraph& g) { g.m_ptPan = {g.m_ptPan.x - 50, g.m_ptPan.y}; }},
        {"trail, zoomed in",
         [](CMainGraph& g) {
             g_bDrawAHT = 1;
             g_nTrailPoints = 58;
             g.m_dZoom = g.m_dScaleZoom = 4.0;
         },
         [](CMainGraph& g) { g.m_dZoom = g.m_dScaleZoom = 6.0; }},
    };
    for (const Case& c : cases) {
        ResetSettingsToDefaults();
        ClearPeerTable();
        graph_->m_dZoom = graph_->m_dScaleZoom = 1.0;
        graph_->m_ptPan = {0, 0};
        PutPilot(4, "AFR123", 0.0, 0.1);
        c.set(*graph_);
        Frame();
        // Reports along a track, so that a trail has points.
        for (int report = 0; report < 8; ++report) {
            g_peerTable[4].longitude = 0.1 + 0.02 * report;
            g_peerTable[4].latitude = 0.01 * report;
            graph_->PreTranslateMessage({msg::WM_RADAR_PILOT_UPDATED, 4, 0});
        }
        const PilotViewBlock& block = graph_->m_pilotViews[4];
        const int blink = block.m_bBlink;
        const std::vector<double> trailHistory = TrailHistory(block);
        c.view(*graph_);
        const QImage withTraffic = Frame();
        EXPECT_EQ(block.m_bBlink, blink) << c.name << ": a frame is no report";
        EXPECT_EQ(TrailHistory(block), trailHistory) << c.name << ": a frame takes no trail step";
        // As the views' reset leaves it: the next step waits for a report
        // after the frame.
        EXPECT_EQ(block.m_nTrailCounter, 0) << c.name;
        // The symbol (dark in the hijack case's phase) and the tag.
        const QRect targetBox(QPoint(block.m_nScreenX, block.m_nScreenY) + Origin() - QPoint(12, 40), QSize(200, 80));

        // Two more reports (the second takes a trail step), then the target
        // and its trail taken away: nothing of them may stay.
        for (int report = 8; report < 10; ++report) {
            g_peerTable[4].longitude = 0.1 + 0.02 * report;
            graph_->PreTranslateMessage({msg::WM_RADAR_PILOT_UPDATED, 4, 0});
        }
        QPoint trail[kTrailCapacity];
        const int trailPoints =
            block.m_bTrailRestart ? 0 : TrailCurvePoints(block, g_nTrailPoints, graph_->m_dZoom, trail);
        graph_->ErasePilot(4);
        QImage left = Image();
        if (trailPoints >= 4) {
            platform::Dc dc(&left);
            dc.SetViewportOrg(Origin().x(), Origin().y());
            dc.SetRasterOp(platform::RasterOp::Xor);
            dc.SelectSolidPen(kTrailColour, 1);
            dc.PolyBezier(trail, trailPoints);
        }
        g_peerTable[4].kind = g_peerTable[5].kind = 0;
        const QImage empty = Frame();
        EXPECT_GT(CountChanged(withTraffic, empty, targetBox), 100) << c.name << ": the frame wiped the target";
        if (g_bDrawAHT) {  // the trail lies behind the target, west of its box
            EXPECT_GT(CountChanged(withTraffic, empty, QRect(0, 0, targetBox.left(), kHeight)), 8)
                << c.name << ": the frame wiped the trail";
        }
        EXPECT_EQ(left, empty) << c.name << ": the reports after the frame left a ghost of its picture";
    }

    // Pilots in the first, a middle and the last slot are each drawn again,
    // and their next reports take away exactly what is there.
    ResetSettingsToDefaults();
    ClearPeerTable();
    graph_->m_dZoom = graph_->m_dScaleZoom = 1.0;
    graph_->m_ptPan = {0, 0};
    const int pilotSlots[] = {0, MAX_WAYS / 2, MAX_WAYS - 1};
    const char* const callsigns[] = {"AFR1", "BAW2", "DLH3"};
    for (int i = 0; i < 3; ++i)
        PutPilot(pilotSlots[i], callsigns[i], -1.0 + 1.0 * i, -0.5 + 0.5 * i);
    Frame();
    for (int slot : pilotSlots)
        graph_->PreTranslateMessage({msg::WM_RADAR_PILOT_UPDATED, static_cast<uintptr_t>(slot), 0});
    graph_->m_ptPan = {graph_->m_ptPan.x + 23, graph_->m_ptPan.y - 17};
    const QImage withTraffic = Frame();
    std::vector<QRect> symbols;
    for (int slot : pilotSlots) {
        const PilotViewBlock& block = graph_->m_pilotViews[slot];
        symbols.emplace_back(QPoint(block.m_nScreenX, block.m_nScreenY) + Origin() - QPoint(6, 6), QSize(13, 13));
    }
    for (size_t i = 0; i < symbols.size(); ++i)
        for (size_t j = i + 1; j < symbols.size(); ++j)
            ASSERT_FALSE(symbols[i].intersects(symbols[j])) << "the pilots lie apart";
    for (int report = 0; report < 2; ++report)
        for (int slot : pilotSlots)
            graph_->PreTranslateMessage({msg::WM_RADAR_PILOT_UPDATED, static_cast<uintptr_t>(slot), 0});
    for (int slot : pilotSlots)
        graph_->ErasePilot(slot);
    const QImage left = Image();
    for (int slot : pilotSlots)
        g_peerTable[slot].kind = 0;
    const QImage bareFrame = Frame();
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(CountChanged(withTraffic, bareFrame, symbols[static_cast<size_t>(i)]), 10)
            << "slot " << pilotSlots[i] << ": the frame wiped the target";
    EXPECT_EQ(left, bareFrame) << "the reports after the frame left a ghost of its picture";

    // A report far off any map: drawn, drawn again and taken away, all of
    // it off the window.
    ResetSettingsToDefaults();
    ClearPeerTable();
    PutPilot(4, "AFR123", -1.0e300, 1.0e300);
    const QImage bare = Frame();
    graph_->DrawPilot(4);
    Frame();
    graph_->DrawPilot(4);
    graph_->ErasePilot(4);
    EXPECT_EQ(Image(), bare);

    // A slot whose record stopped being a pilot before the frame is not
    // drawn again.
    ResetSettingsToDefaults();
    ClearPeerTable();
    PutPilot(4, "AFR123");
    Frame();
    graph_->DrawPilot(4);
    g_peerTable[4].kind = 0;
    const QImage frame = Frame();
    EXPECT_EQ(graph_->PilotsOnScreen().count(), 0u);
    graph_->ErasePilot(4);
    EXPECT_EQ(Image(), frame);
}

TEST_F(ScopeTest, HijackSquawkBlinksEmergencyDoesNot) {
    struct Case {
        int squawk;
        char transponder;
        std::vector<uint32_t> colours;
    };
    const Case cases[] = {
        {7500, 'N', {kEmergencyColour, 0, kEmergencyColour, 0}},
        {7700, 'N', {kEmergencyColour, kEmergencyColour, kEmergencyColour, kEmergencyColour}},
        {7600, 'N', {kRadioFailureColour, kRadioFailureColour, kRadioFailureColour, kRadioFailureColour}},
        {1200, 'Y', {g_rgbAirborne, 0, g_rgbAirborne, 0}},
    };
    for (const Case& c : cases) {
        ClearPeerTable();
        PutPilot(5, "AFR123");
        g_peerTable[5].squawk = c.squawk;
        g_peerTable[5].transponderMode = c.transponder;
        const QImage frame = Frame();
        const QPoint o = Origin();
        for (size_t i = 0; i < c.colours.size(); ++i) {
            graph_->DrawPilot(5);
            EXPECT_EQ(graph_->m_pilotViews[5].m_rgbSymbol, c.colours[i]) << c.squawk << " draw " << i;
            // Symbol pixels in the box: none while the colour is black.
            int changed = 0;
            const QImage image = Image();
            for (int y = o.y() - 12; y < o.y() + 12; ++y)
                for (int x = o.x() - 12; x < o.x() + 12; ++x)
                    changed += image.pixel(x, y) != frame.pixel(x, y);
            EXPECT_EQ(changed > 0, c.colours[i] != 0) << c.squawk << " draw " << i;
        }
        graph_->ErasePilot(5);
    }
}

// Latitude offsets from the equator at which two pilots at the same
// altitude are `metres` apart, found with the distance function itself.
double LatitudeFor(uint32_t metres) {
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        const double points[6] = {0.0, 0.0, 10000.0, mid, 0.0, 10000.0};
        if (GetDistance3D(points) >= metres)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

TEST_F(ScopeTest, CollisionRings) {
    const double at9260 = LatitudeFor(9260);
    const double at9261 = LatitudeFor(9261);
    {
        const double p9260[6] = {0.0, 0.0, 10000.0, at9260, 0.0, 10000.0};
        const double p9261[6] = {0.0, 0.0, 10000.0, at9261, 0.0, 10000.0};
        ASSERT_EQ(GetDistance3D(p9260), 9260u);
        ASSERT_EQ(GetDistance3D(p9261), 9261u);
    }
    struct Case {
        const char* name;
        double otherLat;
        int otherAltitude;
        int otherOnGround;
        const char* otherCallsign;
        bool ring;
    };
    const Case cases[] = {
        {"9,260 m", at9260, 10000, 0, "BAW456", true},
        {"9,261 m", at9261, 10000, 0, "BAW456", false},
        {"999 ft apart, close", 0.05, 10999, 0, "BAW456", true},
        {"1,000 ft apart", 0.0, 11000, 0, "BAW456", false},
        {"other on the ground", 0.0, 10000, 1, "BAW456", false},
        {"guest pilot", 0.0, 10000, 0, "A GUEST PILOT", false},
    };
    for (const Case& c : cases) {
        ClearPeerTable();
        PutPilot(1, "AFR123", 0.0, 0.0, 10000);
        PeerRecord& other = PutPilot(2, c.otherCallsign, c.otherLat, 0.0, c.otherAltitude);
        other.onGround = c.otherOnGround;
        const QImage frame = Frame();
        graph_->DrawPilot(1);
        EXPECT_EQ(g_peerTable[1].collisionRisk, c.ring ? 1 : 0) << c.name;
        EXPECT_EQ(g_peerTable[2].collisionRisk, c.ring ? 1 : 0) << c.name;
        EXPECT_EQ(graph_->m_pilotViews[1].m_bRingDrawn, c.ring ? 1 : 0) << c.name;
        // The ring: red XOR pixels about 32 px round the target.
        const QImage image = Image();
        const QPoint o = Origin();
        int ring = 0;
        for (int x = o.x() - 34; x <= o.x() - 30; ++x)
            ring += image.pixel(x, o.y()) != frame.pixel(x, o.y());
        EXPECT_EQ(ring > 0, c.ring) << c.name;
        graph_->ErasePilot(1);
        EXPECT_EQ(Image(), frame) << c.name;
    }
    // Off: the flag goes.
    ClearPeerTable();
    PutPilot(1, "AFR123", 0.0, 0.0, 10000);
    PutPilot(2, "BAW456", 0.0, 0.0, 10000);
    g_peerTable[1].collisionRisk = 1;
    g_bAntiCollision = 0;
    Frame();
    graph_->DrawPilot(1);
    EXPECT_EQ(g_peerTable[1].collisionRisk, 0);
    EXPECT_EQ(graph_->m_pilotViews[1].m_bRingDrawn, 0);
}

TEST_F(ScopeTest, TrailKeepsItsLengthAndOnlyTheLastTrailStaysOnScreen) {
    g_bDrawAHT = 1;
    g_bAntiCollision = 0;
    g_nTrailPoints = 58;
    SetScaleZoom(1.0);
    graph_->m_dZoom = 4.0;
    PutPilot(6, "AFR123", 0.0, 0.1);
    const QImage frame = Frame();
    for (int report = 0; report < 70; ++report) {
        g_peerTable[6].longitude = 0.1 + 0.02 * report;  // never on the centre meridian
        g_peerTable[6].latitude = 0.3 * std::sin(report * 0.2);
        graph_->PreTranslateMessage({msg::WM_RADAR_PILOT_UPDATED, 6, 0});
    }
    const PilotViewBlock& block = graph_->m_pilotViews[6];
    int kept = 0;
    for (int i = 0; i < kTrailCapacity; ++i)
        kept += block.m_dTrailX[i] != 0.0;
    EXPECT_EQ(kept, 58);
    QPoint points[kTrailCapacity];
    EXPECT_EQ(TrailCurvePoints(block, g_nTrailPoints, graph_->m_dZoom, points), 58);
    // Take the target away, then the trail by drawing it once more: the
    // frame must come back, so every earlier trail was removed.
    graph_->ErasePilot(6);
    QImage image = Image();
    {
        platform::Dc dc(&image);
        dc.SetViewportOrg(Origin().x(), Origin().y());
        dc.SetRasterOp(platform::RasterOp::Xor);
        dc.SelectSolidPen(kTrailColour, 1);
        dc.PolyBezier(points, 58);
    }
    EXPECT_EQ(image, frame);
}

TEST_F(ScopeTest, FewTrailPointsDrawNothing) {
    g_bDrawAHT = 1;
    g_bAntiCollision = 0;
    PutPilot(6, "AFR123", 0.0, 0.0);
    Frame();
    const QPoint o = Origin();
    struct Step {
        int reports;
        bool trail;
    };
    // The first report draws no trail point (nothing has come in since);
    // every later one adds one.  Five points make the first curve.
    for (const Step& s : {Step{5, false}, Step{6, true}}) {
        ClearPeerTable();
        PutPilot(6, "AFR123", 0.0, 0.0);
        graph_->ClearTrails();
        const QImage clean = Image();
        for (int report = 0; report < s.reports; ++report) {
            g_peerTable[6].longitude = 0.2 * report;
            graph_->PreTranslateMessage({msg::WM_RADAR_PILOT_UPDATED, 6, 0});
        }
        graph_->ErasePilot(6);
        // What stays is the trail, along the track: east of the start on
        // the latitude of the centre.
        const QRect left = ChangedBox(Image(), clean);
        EXPECT_EQ(!left.isEmpty(), s.trail) << s.reports << " reports";
        if (s.trail) {
            EXPECT_GE(left.left(), o.x() - 2);
            EXPECT_GT(left.width(), 10);
            EXPECT_GE(left.top(), o.y() - 2);
            EXPECT_LE(left.bottom(), o.y() + 2);
        }
    }
}

TEST_F(ScopeTest, NothingIsDrawnBeforeTheFirstFrameOrForOtherKinds) {
    PutPilot(2, "AFR123");
    graph_->DrawPilot(2);
    EXPECT_TRUE(Image().isNull());
    EXPECT_EQ(graph_->m_pilotViews[2].m_bSymbolDrawn, 0);
    const QImage frame = Frame();
    g_peerTable[2].kind = 'A';
    graph_->DrawPilot(2);
    graph_->DrawPilot(150);
    graph_->DrawPilot(-1);
    graph_->ErasePilot(150);
    EXPECT_EQ(Image(), frame);
}

TEST_F(ScopeTest, LongDescriptionIsCutToTheCodeField) {
    PutPilot(9, "AFR123");
    std::memset(g_peerTable[9].aircraftDescription, 'L', sizeof g_peerTable[9].aircraftDescription);
    std::memset(g_peerTable[9].aircraftCategory, 'M', sizeof g_peerTable[9].aircraftCategory);
    Frame();
    graph_->DrawPilot(9);
    const PilotViewBlock& block = graph_->m_pilotViews[9];
    EXPECT_EQ(std::string(block.m_szSymbolCode), std::string(sizeof block.m_szSymbolCode - 1, 'L'));
    EXPECT_EQ(std::string(block.m_szSymbolCategory), std::string(sizeof block.m_szSymbolCategory - 1, 'M'));
}

}  // namespace
