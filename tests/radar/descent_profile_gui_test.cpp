// The descent view's picture: the frame with and without a runway, the
// approach path at each magnification, pilots plotted and taken away in
// XOR (the frame comes back pixel for pixel), the range limit and a
// touch-down rated and shown.
#include "radar/descent_profile.h"

#include "common/peer_record.h"
#include "common/settings.h"
#include "platform/dc.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/test_output.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 300;
// The threshold of runway 27 of the demo's island airport.
constexpr double kThresholdLat = 44.0;
constexpr double kThresholdLon = -29.983333333;
constexpr double kMetresPerDegreeLat = 6378138.0 * M_PI / 180.0;

QRgb Rgb(uint32_t colour) { return platform::ToQColor(colour).rgb(); }

int CountColour(const QImage& image, uint32_t colour, const QRect& area) {
    const QRgb wanted = Rgb(colour);
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            n += image.pixel(x, y) == wanted;
    return n;
}

// Pixels of the (smoothed) frame text: greener than anything else there.
int CountText(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGreen(image.pixel(x, y)) > 0x60;
    return n;
}

int CountDifferent(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

class DescentPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearPeerTable();
        profile_.reference = DescentReference{};
        std::snprintf(profile_.reference.end, sizeof profile_.reference.end, "%s", "27");
        std::snprintf(profile_.reference.airport, sizeof profile_.reference.airport, "%s", "QQTA");
        profile_.reference.lat = kThresholdLat;
        profile_.reference.lon = kThresholdLon;
        profile_.reference.altitudeFt = 45;
    }
    void TearDown() override { ClearPeerTable(); }

    // A pilot `metres` north of the threshold (the distance is along the
    // meridian, so it is what the view measures).
    PeerRecord Pilot(double metres, int altitude, int onGround, int verticalSpeed = -700000) {
        PeerRecord p{};
        p.kind = 'P';
        CopyField(p.callsign, "QAL101");
        CopyField(p.aircraftDescription, "L2J");
        CopyField(p.aircraftCategory, "M");
        p.latitude = kThresholdLat + metres / kMetresPerDegreeLat;
        p.longitude = kThresholdLon;
        p.altitude = altitude;
        p.onGround = onGround;
        p.groundSpeed = 140;
        p.verticalSpeed = verticalSpeed;
        return p;
    }
    // Puts the pilot into the peer table (slot 3) and plots a copy.
    bool Report(PeerRecord pilot) {
        std::memcpy(static_cast<void*>(&g_peerTable[3]), &pilot, sizeof pilot);
        return profile_.Plot(3, pilot);
    }

    DescentProfile profile_;
};

TEST_F(DescentPicture, WithoutARunwayOnlyTheHint) {
    profile_.reference = DescentReference{};
    profile_.Paint(kWidth, kHeight);
    const QImage& frame = profile_.Frame();
    ASSERT_EQ(frame.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(CountColour(frame, descentcolour::kSky, frame.rect()), 0);
    EXPECT_GT(CountText(frame, QRect(60, 275, 540, 20)), 100) << "the hint under O";
    EXPECT_EQ(CountText(frame, QRect(0, 0, kWidth, 270)), 0);
    // Nothing is plotted without a runway.
    EXPECT_FALSE(Report(Pilot(8000, 2000, 0)));
    SaveTestPicture(frame, "descent-profile-no-runway");
}

TEST_F(DescentPicture, SkyGroundRunwayAndMarks) {
    profile_.Paint(kWidth, kHeight);
    const QImage& frame = profile_.Frame();
    const QPoint o = profile_.Geometry().Origin();
    EXPECT_EQ(frame.pixel(5, 5), Rgb(descentcolour::kSky));
    EXPECT_EQ(frame.pixel(kWidth - 2, o.y() - 1), Rgb(descentcolour::kSky));
    EXPECT_GT(CountColour(frame, descentcolour::kGround, QRect(0, o.y(), kWidth, 30)), 800) << "hatched band";
    EXPECT_EQ(frame.pixel(30, o.y()), Rgb(descentcolour::kRunway));
    // The 10 and 15 NM ticks stand on the ground line.
    EXPECT_EQ(frame.pixel(o.x() + 338, o.y() - 1), Rgb(descentcolour::kDistanceMark));
    EXPECT_EQ(frame.pixel(o.x() + 506, o.y() - 1), Rgb(descentcolour::kDistanceMark));
    EXPECT_GT(CountText(frame, QRect(o.x(), o.y() + 3, 150, 20)), 50) << "the header";
    EXPECT_GT(CountText(frame, QRect(o.x() + 338, o.y() + 3, 50, 20)), 20) << "10 Nm";
    SaveTestPicture(frame, "descent-profile-frame");
}

// The approach path at each magnification: its dots lie on the line of
// tan(m x 3 degrees) from O.
TEST_F(DescentPicture, MagnificationSteepensTheApproachPath) {
    for (double m : {1.0, 2.0, 4.0}) {
        profile_.magnification = m;
        profile_.Paint(kWidth, kHeight);
        const QImage& frame = profile_.Frame();
        const QPoint o = profile_.Geometry().Origin();
        const double slope = std::tan(m * 3.0 * M_PI / 180.0);
        int dots = 0, onLine = 0;
        for (int y = 0; y < o.y() - 1; ++y)
            for (int x = o.x() + 20; x < kWidth; ++x)
                if (frame.pixel(x, y) == Rgb(descentcolour::kGlidePath)) {
                    ++dots;
                    onLine += std::abs((o.y() - y) - slope * (x - o.x())) <= 1.5;
                }
        EXPECT_GT(dots, 100) << m;
        EXPECT_EQ(onLine, dots) << m;
    }
}

TEST_F(DescentPicture, APlotIsTakenAwayExactly) {
    profile_.Paint(kWidth, kHeight);
    const QImage empty = profile_.Frame().copy();
    ASSERT_TRUE(Report(Pilot(8000, 1500, 0)));
    const QImage first = profile_.Frame().copy();
    EXPECT_GT(CountDifferent(empty, first), 200);
    const DescentPlotBlock& block = profile_.blocks[3];
    EXPECT_EQ(block.drawn, 1);
    EXPECT_EQ(block.x, profile_.Geometry().DistanceX(8000 / 1852.0));
    EXPECT_EQ(block.y, profile_.Geometry().HeightY(1455));
    EXPECT_STREQ(block.label, "QAL101 / 1500 (1455) ft / 140 Kts / -700 ft/mn");
    // Where the symbol is: around (x, y) from O.
    const QPoint o = profile_.Geometry().Origin();
    EXPECT_GT(CountDifferent(empty.copy(o.x() + block.x - 20, o.y() + block.y - 30, 40, 40),
                             first.copy(o.x() + block.x - 20, o.y() + block.y - 30, 40, 40)),
              50);
    SaveTestPicture(first, "descent-profile-pilot");

    // The next report moves it: the first picture is gone.
    ASSERT_TRUE(Report(Pilot(6000, 1200, 0)));
    EXPECT_NE(profile_.Frame(), first);
    // Taxiing far from the threshold: the plot goes and the frame is as it was.
    ASSERT_TRUE(Report(Pilot(5000, 45, 1)));
    EXPECT_EQ(CountDifferent(empty, profile_.Frame()), 0);
    EXPECT_EQ(profile_.blocks[3].drawn, 0);
}

TEST_F(DescentPicture, BeyondSixteenMilesNothingIsPlotted) {
    profile_.Paint(kWidth, kHeight);
    const QImage empty = profile_.Frame().copy();
    EXPECT_FALSE(Report(Pilot(16.1 * 1852.0, 5000, 0)));
    EXPECT_EQ(profile_.Frame(), empty);
    EXPECT_TRUE(Report(Pilot(15.9 * 1852.0, 5000, 0)));
    EXPECT_GT(profile_.blocks[3].x, 530);
}

TEST_F(DescentPicture, TouchDownIsRatedOnceAndShown) {
    profile_.Paint(kWidth, kHeight);
    ASSERT_TRUE(Report(Pilot(900, 300, 0, -620000)));
    EXPECT_STREQ(g_peerTable[3].landingRating, "");
    ASSERT_TRUE(Report(Pilot(40, 45, 1, -120000)));
    EXPECT_STREQ(g_peerTable[3].landingRating, "KISS LANDING");
    EXPECT_STREQ(profile_.blocks[3].label, "QAL101 / 45 (0) ft / 140 Kts / -120 ft/mnKISS LANDING");
    EXPECT_EQ(profile_.blocks[3].onGround, 1);
    SaveTestPicture(profile_.Frame(), "descent-profile-landed");
    // Still rolling: no new rating, whatever the speed now reads.
    PeerRecord rolling = Pilot(80, 45, 1, -900000);
    CopyField(rolling.landingRating, "KISS LANDING");
    ASSERT_TRUE(Report(rolling));
    EXPECT_STREQ(g_peerTable[3].landingRating, "KISS LANDING");
}

TEST_F(DescentPicture, APilotAlreadyOnTheThresholdIsRatedAtOnce) {
    profile_.Paint(kWidth, kHeight);
    ASSERT_TRUE(Report(Pilot(0, 45, 1, 0)));
    EXPECT_STREQ(g_peerTable[3].landingRating, "KISS LANDING");
    EXPECT_STREQ(profile_.blocks[3].label, "QAL101 / 45 (0) ft / 140 KtsKISS LANDING");
}

TEST_F(DescentPicture, APaintForgetsThePlotsItPaintedOver) {
    profile_.Paint(kWidth, kHeight);
    ASSERT_TRUE(Report(Pilot(8000, 1500, 0)));
    profile_.magnification = 4.0;
    profile_.Paint(kWidth, kHeight);
    const QImage repainted = profile_.Frame().copy();
    EXPECT_EQ(profile_.blocks[3].drawn, 0);
    // The next report draws without taking anything away.
    ASSERT_TRUE(Report(Pilot(8000, 1500, 0)));
    EXPECT_EQ(profile_.blocks[3].symbolHeight, 72);
    ASSERT_TRUE(Report(Pilot(5000, 45, 1)));
    EXPECT_EQ(CountDifferent(repainted, profile_.Frame()), 0);
}

// A plot is taken away in the colour it was drawn in: a colour changed in
// the behaviour setup meanwhile leaves no ghost, airborne or on the ground.
TEST_F(DescentPicture, AColourChangedSinceAPlotLeavesNoGhost) {
    struct Case {
        const char* name;
        uint32_t* colour;
        PeerRecord plotted;
    };
    const Case cases[] = {
        {"airborne", &g_rgbAirborne, Pilot(8000, 1500, 0)},
        {"on the ground", &g_rgbOnGround, Pilot(60, 45, 1, -100000)},
    };
    for (const Case& c : cases) {
        ResetSettingsToDefaults();
        profile_.ForgetAll();
        profile_.Paint(kWidth, kHeight);
        const QImage empty = profile_.Frame().copy();
        *c.colour = 0x0AD0D5;
        ASSERT_TRUE(Report(c.plotted)) << c.name;
        *c.colour = 0x3050F0;
        // Moved, then gone, each time in another colour: a picture taken
        // away in any but its own colour would stay as a ghost.
        ASSERT_TRUE(Report(Pilot(c.plotted.onGround ? 90 : 7000, c.plotted.altitude, c.plotted.onGround)))
            << c.name;
        *c.colour = 0x10F010;
        ASSERT_TRUE(profile_.Erase(3, "QAL101")) << c.name;
        EXPECT_EQ(CountDifferent(empty, profile_.Frame()), 0) << c.name;
    }
}

// A pilot who has gone is taken away at once, but only while the slot's
// plot is still his: a slot already given to another pilot keeps its plot.
TEST_F(DescentPicture, APilotWhoHasGoneIsErasedWhileThePlotIsHis) {
    profile_.Paint(kWidth, kHeight);
    const QImage empty = profile_.Frame().copy();
    ASSERT_TRUE(Report(Pilot(8000, 1500, 0)));
    const QImage plotted = profile_.Frame().copy();
    EXPECT_STREQ(profile_.blocks[3].callsign, "QAL101");
    EXPECT_FALSE(profile_.Erase(3, "QAL10"));
    EXPECT_FALSE(profile_.Erase(3, "QAL1011"));
    EXPECT_FALSE(profile_.Erase(4, "QAL101"));
    EXPECT_FALSE(profile_.Erase(150, "QAL101"));
    EXPECT_FALSE(profile_.Erase(3, ""));
    EXPECT_FALSE(profile_.Erase(3, nullptr));
    EXPECT_EQ(profile_.Frame(), plotted);
    EXPECT_TRUE(profile_.Erase(3, "QAL101"));
    EXPECT_EQ(CountDifferent(empty, profile_.Frame()), 0);
    EXPECT_EQ(profile_.blocks[3].drawn, 0);
    EXPECT_EQ(profile_.blocks[3].callsign[0], 0);
    EXPECT_FALSE(profile_.Erase(3, "QAL101")) << "nothing left to take away";

    // Landed on the threshold, then gone after a repaint: nothing to take
    // away, but his touch-down state goes with him.
    ASSERT_TRUE(Report(Pilot(40, 45, 1, -120000)));
    profile_.Paint(kWidth, kHeight);
    EXPECT_FALSE(profile_.Erase(3, "QAL101"));
    EXPECT_EQ(profile_.blocks[3].onGround, 0);

    // Every pilot at once.
    ASSERT_TRUE(Report(Pilot(8000, 1500, 0)));
    PeerRecord other = Pilot(12000, 3000, 0);
    CopyField(other.callsign, "QAL202");
    ASSERT_TRUE(profile_.Plot(7, other));
    EXPECT_TRUE(profile_.EraseAll());
    EXPECT_EQ(CountDifferent(empty, profile_.Frame()), 0);
    EXPECT_FALSE(profile_.EraseAll());
}

TEST_F(DescentPicture, NotAPilotNotPlotted) {
    profile_.Paint(kWidth, kHeight);
    PeerRecord controller = Pilot(8000, 1500, 0);
    controller.kind = 'A';
    EXPECT_FALSE(profile_.Plot(3, controller));
    PeerRecord pilot = Pilot(8000, 1500, 0);
    EXPECT_FALSE(profile_.Plot(150, pilot));
    EXPECT_FALSE(profile_.Plot(-1, pilot));
}

}  // namespace
