// The map layers on a view's frame, checked by pixel probes: each layer's
// zoom threshold at its boundary, the drag rule per view, the screen cache
// kept over a pan and computed again on a zoom, the faint layers' darkening
// and the regions added to the frame, region colours per view.
//
// The test sector puts each layer's items in a place of their own on a
// 400 x 400 view (positions at zoom 1: one pixel per nautical mile, the
// view origin at the image centre).  The expected colours are worked out
// here from the blend rules: everything drawn on the frame is darkened by
// the faint layers' blend, result = colour x 223/255 where the faint bitmap
// is black, and a faint layer's pixel is layer x 32/255 + frame x 223/255.
#include "common/settings.h"
#include "platform/dc.h"
#include "radar/define_table.h"
#include "common/display_switches.h"
#include "radar/frame.h"
#include "radar/layers/map_layer_caches.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar/view_window_state.h"
#include "section_test_support.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::FromQColor;

constexpr int kSize = 400;
constexpr int kOrigin = kSize / 2;

// ---- Colours ----------------------------------------------------------------

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

uint32_t PerChannel(uint32_t a, uint32_t b, const std::function<uint32_t(uint32_t, uint32_t)>& f) {
    return f(Channel(a, 0), Channel(b, 0)) | (f(Channel(a, 8), Channel(b, 8)) << 8) |
           (f(Channel(a, 16), Channel(b, 16)) << 16);
}

// A frame pixel after the faint layers' blend, where their bitmap holds
// `faint` (black where no faint layer drew).
uint32_t Blended(uint32_t frame, uint32_t faint = 0) {
    return PerChannel(faint, frame, [](uint32_t s, uint32_t d) { return (s * 32 + d * 223 + 127) / 255; });
}

// A frame pixel with a region of colour `fill` added at opacity `alpha`.
uint32_t Added(uint32_t frame, uint32_t fill, uint32_t alpha) {
    return PerChannel(fill, frame, [alpha](uint32_t s, uint32_t d) {
        const uint32_t sum = (s * alpha + 127) / 255 + d;
        return sum > 255 ? 255 : sum;
    });
}

uint32_t At(const QImage& image, int x, int y) { return FromQColor(QColor(image.pixel(x, y))); }

// Pixels of `colour` (each channel within `tolerance` of it) within `reach`
// of a point of the plane (view coordinates at zoom 1).
int CountNear(const QImage& image, uint32_t colour, int x, int y, int reach, int tolerance = 0) {
    auto close = [&](uint32_t c) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>(Channel(c, shift)) - static_cast<int>(Channel(colour, shift))) > tolerance)
                return false;
        return true;
    };
    int n = 0;
    for (int py = kOrigin + y - reach; py <= kOrigin + y + reach; ++py)
        for (int px = kOrigin + x - reach; px <= kOrigin + x + reach; ++px)
            if (image.rect().contains(px, py) && close(At(image, px, py)))
                ++n;
    return n;
}

// Text is smoothed: its pixels are told by a generous tolerance.
constexpr int kTextTolerance = 110;

// ---- The test sector --------------------------------------------------------

// "N044.00.30.000"-style text of a coordinate.
std::string Coordinate(double degrees, char positive, char negative) {
    const char hemisphere = degrees < 0 ? negative : positive;
    double rest = std::fabs(degrees);
    const int d = static_cast<int>(rest);
    rest = (rest - d) * 60.0;
    const int m = static_cast<int>(rest);
    const double s = (rest - m) * 60.0;
    char text[32];
    std::snprintf(text, sizeof text, "%c%03d.%02d.%06.3f", hemisphere, d, m, s);
    return text;
}

// The position of a point x pixels east and y pixels south of the centre
// (N044 W030, 60 and 43.16 NM per degree) at zoom 1.
std::string At(int x, int y) {
    return Coordinate(44.0 - y / 60.0, 'N', 'S') + " " + Coordinate(-30.0 + x / 43.16, 'E', 'W');
}

std::string Segment(int x1, int y1, int x2, int y2) { return At(x1, y1) + " " + At(x2, y2); }

// A name in columns 1 to 25 and the points from column 27 ([SID], [STAR],
// airways); an ARTCC name in columns 1 to 10.
std::string Columns(std::string name, size_t width, const std::string& points) {
    name.resize(width, ' ');
    return name + points + "\n";
}

// Where the items are (view coordinates at zoom 1).
struct Place {
    int x, y;
};
constexpr Place kAirport{-150, -150};   // a runway east from it, the ILS of 27 at its west end
constexpr Place kVor{-100, -100};
constexpr Place kNdb{0, -100};
constexpr Place kFix{100, -100};
constexpr Place kLabel{-170, -50};
constexpr Place kMinorFix{60, -50};
constexpr Place kGeo{-160, 40};         // segments run 40 pixels east
constexpr Place kGeo2{-60, 40};
constexpr Place kSid{40, 40};
constexpr Place kStar{120, 40};
constexpr Place kHighAirway{-160, 90};
constexpr Place kLowAirway{-60, 90};
constexpr Place kArtcc{40, 90};
constexpr Place kArtccLow{-160, 140};
constexpr Place kArtccHigh{-60, 140};
constexpr Place kRegion{60, 120};       // a 40 x 40 square

std::string East(Place p, int length = 40) { return Segment(p.x, p.y, p.x + length, p.y); }

// A region of [REGIONS]: the colour on its first point, the other points on
// lines of their own that begin with a blank.
std::string Region(const std::string& colour, std::initializer_list<Place> points) {
    std::string text;
    for (const Place& p : points)
        text += (text.empty() ? colour + " " : std::string(" ")) + At(p.x, p.y) + "\n";
    return text;
}

// A square region of 40 pixels with its top-left corner at `p`.
std::string Square(const std::string& colour, Place p) {
    return Region(colour, {p, {p.x + 40, p.y}, {p.x + 40, p.y + 40}, {p.x, p.y + 40}});
}

std::string TestSector() {
    return sectiontest::kInfo +                                                   //
           "[AIRPORT]\nQQTA 118.1 " + At(kAirport.x, kAirport.y) + "\n" +         //
           "[RUNWAY]\n09 27 090 270 " + Segment(kAirport.x, kAirport.y, kAirport.x + 2, kAirport.y) + "\n" +
           "[VOR]\nQTA 114.3 " + At(kVor.x, kVor.y) + "\n" +                     //
           "[NDB]\nQA 375 " + At(kNdb.x, kNdb.y) + "\n" +                        //
           "[FIXES]\nALBAN " + At(kFix.x, kFix.y) + "\n1AB " + At(kMinorFix.x, kMinorFix.y) + "\n" +
           "[LABELS]\n\"MMMM\" " + At(kLabel.x, kLabel.y) + " 255\n" +          //
           "[GEO]\n" + East(kGeo) + " 16711680\n" +                              //
           "[GEO2]\nLONGNAME " + East(kGeo2) + " 16711935\n" +                   //
           "[SID]\n" + Columns("SID1", 26, East(kSid)) +                         //
           "[STAR]\n" + Columns("STAR1", 26, East(kStar)) +                      //
           "[HIGH AIRWAY]\n" + Columns("UH1", 26, East(kHighAirway)) +           //
           "[LOW AIRWAY]\n" + Columns("UL1", 26, East(kLowAirway)) +             //
           "[ARTCC]\n" + Columns("ZONE", 11, East(kArtcc)) +                     //
           "[ARTCC LOW]\n" + Columns("LOW", 11, East(kArtccLow)) +               //
           "[ARTCC HIGH]\n" + Columns("HIGH", 11, East(kArtccHigh)) +            //
           "[REGIONS]\n" + Square("65280", kRegion);
}

const char kTestData[] = "[ILS]\r\nQQTA 27 270 110.300 IQT\r\n";

// ---- The fixture ------------------------------------------------------------

// The main view's window (or another by its index).
class Host : public radartest::TestHost {
public:
    int ViewWindowIndex() const override { return index; }
    int index = 0;
};

// Every display switch; the tests turn them all on.
int* const kDisplaySwitches[] = {
    &g_bDisplayVOR,     &g_bDisplayVORname, &g_bDisplayVORfreq, &g_bDisplayNDB,     &g_bDisplayNDBname,
    &g_bDisplayNDBfreq, &g_bDisplayFIX,     &g_bDisplayFIXname, &g_bDisplayLAB,     &g_bDisplayAPT,
    &g_bDisplayAPTname, &g_bDisplayAPTfreq, &g_bDisplayRWY,     &g_bDisplayRWYname, &g_bDisplayART,
    &g_bDisplayARTname, &g_bDisplayARL,     &g_bDisplayARLname, &g_bDisplayARH,     &g_bDisplayARHname,
    &g_bDisplayAWL,     &g_bDisplayAWH,     &g_bDisplayGEO,     &g_bDisplayGEO2,    &g_bFilterGEO,
    &g_bDisplayILS,     &g_bDisplaySID,     &g_bDisplaySTAR,    &g_bDisplayRGN,
};

class MapLayers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        saved_.Save();
        for (int* s : kDisplaySwitches) {
            savedSwitches_.push_back(*s);
            *s = 1;
        }
        ResetSettingsToDefaults();
        g_nRings = 1;  // "5 Nm": with no range, no ring at all
        g_bAntiCollision = 1;
        graph_ = MakeView(host_);
    }
    void TearDown() override {
        graph_.reset();
        second_.reset();
        for (size_t i = 0; i < savedSwitches_.size(); ++i)
            *kDisplaySwitches[i] = savedSwitches_[i];
        g_bDraggingView1 = 0;
        g_bDraggingView2 = 0;
        ResetSettingsToDefaults();
        saved_.Restore();
        RadarUi() = RadarUiHooks{};
    }

    std::unique_ptr<CMainGraph> MakeView(Host& host) {
        auto graph = std::make_unique<CMainGraph>(&g_pMainGraph);
        graph->SetViewId(kMainViewId);
        graph->SetHostWindow(&host);
        graph->SetClientSize(kSize, kSize);
        return graph;
    }

    // Loads a sector text (and data file) into a view, every SID and STAR
    // ticked.
    void Load(CMainGraph& graph, const std::string& name, const std::string& sector, const char* data = kTestData) {
        dir_.Write(name, sector);
        std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s", dir_.Write(name + ".qxt", data).c_str());
        ASSERT_EQ(graph.LoadSectorFile(name.c_str(), dir_.path().c_str(), 0), 1);
        g_wRangeNm = 0;  // no range rings over the map (the [INFO] suffix set a range)
        std::lock_guard<std::recursive_mutex> lock(graph.m_csView);
        for (SectorTable<SegmentRecord>* table : {&graph.m_tables.sid, &graph.m_tables.star})
            for (int i = 0; i < table->fill; ++i)
                table->records[i].m_nType = 1;
    }

    // A frame at this scaled zoom, positions at zoom 1 (the scale of a file
    // loaded with it: its screen caches start afresh).
    QImage Render(double scaledZoom) {
        {
            std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
            graph_->m_dScale = scaledZoom;
            graph_->m_dZoom = 1.0;
            graph_->m_dScaleZoom = scaledZoom;
            for (int i = 0; i < kSectorCount; ++i)
                graph_->m_tables.StateOf(static_cast<SectorId>(i)).cachedZoom = 0.0;
        }
        graph_->Redraw();
        const QImage image = graph_->BackBufferCopy();
        Keep(image, scaledZoom);
        return image;
    }

    // The frame in the test output folder, named after the test.
    static void Keep(const QImage& image, double scaledZoom) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        char file[512];
        std::snprintf(file, sizeof file, "%s/%s-%g.png", QUILL_TEST_OUTPUT_DIR, name.c_str(), scaledZoom);
        image.save(file);
    }

    radartest::ScratchDir dir_;
    Host host_;
    Host secondHost_;
    std::unique_ptr<CMainGraph> graph_;
    std::unique_ptr<CMainGraph> second_;

private:
    sectiontest::SavedGlobals saved_;
    std::vector<int> savedSwitches_;
};

// ---- Zoom thresholds --------------------------------------------------------

// What shows a layer: pixels of one colour near one place.
struct Probe {
    uint32_t colour;
    Place at;
    int reach;
    int tolerance = 0;
};

struct ThresholdCase {
    const char* name;
    double shownFrom;  // the scaled zoom from which the layer shows
    double below;      // a scaled zoom just below it
    Probe probe;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class Thresholds : public MapLayers, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(Thresholds, LayerShowsFromItsScaledZoomOn) {
    const ThresholdCase& c = GetParam();
    Load(*graph_, "map.sct", TestSector());
    const QImage below = Render(c.below);
    const QImage shown = Render(c.shownFrom);
    const Probe& p = c.probe;
    EXPECT_EQ(CountNear(below, p.colour, p.at.x, p.at.y, p.reach, p.tolerance), 0) << c.below;
    EXPECT_GT(CountNear(shown, p.colour, p.at.x, p.at.y, p.reach, p.tolerance), 0) << c.shownFrom;
}

// The background under the faint layers' bitmap, and a faint colour over it.
const uint32_t kDarkBackground = Blended(kScopeBackground);
uint32_t Faint(uint32_t colour) { return Blended(kScopeBackground, colour); }

INSTANTIATE_TEST_SUITE_P(
    Layers, Thresholds,
    ::testing::Values(
        // The whole part of the scaled zoom decides, not the rounded value.
        ThresholdCase{"airports", 2.0, 1.99, {Blended(0x101B21), kAirport, 6}},
        ThresholdCase{"runways", 32.0, 31.99, {Blended(0x343434), {kAirport.x + 1, kAirport.y}, 0}},
        ThresholdCase{"runway numbers", 64.0, 63.99, {Blended(0x269FA6), kAirport, 40}},
        ThresholdCase{"VORs", 2.0, 1.99, {Blended(0x8C2020), kVor, 8}},
        ThresholdCase{"NDBs", 2.0, 1.99, {Blended(0x3F8549), kNdb, 6}},
        ThresholdCase{"fixes", 2.0, 1.99, {Blended(0x606060), kFix, 4}},
        ThresholdCase{"labels", 2.0, 1.99, {Blended(0x0000FF), {kLabel.x + 15, kLabel.y + 6}, 15, kTextTolerance}},
        // The minor fix's box compares the scaled zoom as a double.
        ThresholdCase{"minor fix box", 512.0, 511.99, {Blended(0x6C1412), kMinorFix, 30}},
        ThresholdCase{"GEO2", 128.0, 127.99, {Blended(0xFF00FF), {kGeo2.x + 20, kGeo2.y}, 1}},
        ThresholdCase{"SID", 2.0, 1.99, {Blended(0x28BA3E), {kSid.x + 20, kSid.y}, 1}},
        ThresholdCase{"SID names", 8.0, 7.99, {Blended(0x1F7C2D), kSid, 40}},
        ThresholdCase{"STAR", 2.0, 1.99, {Blended(0x1500D5), {kStar.x + 20, kStar.y}, 1}},
        ThresholdCase{"high airways", 1.0, 0.99, {Faint(0xD8D207), {kHighAirway.x + 20, kHighAirway.y}, 1}},
        ThresholdCase{"low airways", 1.0, 0.99, {Faint(0x0AD0D5), {kLowAirway.x + 20, kLowAirway.y}, 1}},
        // Feathers 320 pixels long at 16 and none at 15.
        ThresholdCase{"ILS", 16.0, 15.99, {Faint(0x05320C), {kAirport.x + 300, kAirport.y}, 2}}));

TEST_F(MapLayers, GeoAndArtccDrawAtTheSmallestZoom) {
    Load(*graph_, "map.sct", TestSector());
    const QImage image = Render(kMinZoom);
    EXPECT_GT(CountNear(image, Blended(0xFF0000), kGeo.x + 20, kGeo.y, 1), 0);
    EXPECT_GT(CountNear(image, Faint(0x8F7A5C), kArtcc.x + 20, kArtcc.y, 2), 0);
}

// ---- The drag rule ----------------------------------------------------------

struct DragCase {
    const char* name;
    int window;         // the host's view window index
    int draggingMain;   // g_bDraggingView1
    int draggingSecond; // g_bDraggingView2
    bool dragged;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class DragRule : public MapLayers, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragRule, LeavesOutNamesAndSymbolPartsOfTheDraggedViewOnly) {
    const DragCase& c = GetParam();
    host_.index = c.window;
    Load(*graph_, "map.sct", TestSector());
    g_bDraggingView1 = c.draggingMain;
    g_bDraggingView2 = c.draggingSecond;
    const QImage image = Render(2.0);
    // Always: the airport and VOR circles and the NDB's inner circle, and
    // the map's lines.
    EXPECT_GT(CountNear(image, Blended(0x101B21), kAirport.x, kAirport.y, 6), 0);
    EXPECT_GT(CountNear(image, Blended(0x8C2020), kVor.x, kVor.y - 7, 0) +
                  CountNear(image, Blended(0x8C2020), kVor.x - 1, kVor.y - 7, 0),
              0)
        << "VOR circle";
    const auto ndbRing = [&](int r) {
        return CountNear(image, Blended(0x3F8549), kNdb.x, kNdb.y - r, 0) +
               CountNear(image, Blended(0x3F8549), kNdb.x - 1, kNdb.y - r, 0);
    };
    EXPECT_GT(ndbRing(3), 0) << "NDB inner circle";
    EXPECT_GT(CountNear(image, Blended(0xFF0000), kGeo.x + 20, kGeo.y, 1), 0);
    // Only when not dragged: the VOR's strokes, the NDB's outer circle,
    // fixes, names, SIDs, airways and regions.
    const uint32_t vorStroke = At(image, kOrigin + kVor.x + 3, kOrigin + kVor.y);
    EXPECT_EQ(vorStroke == Blended(0x8C2020), !c.dragged) << "VOR stroke";
    EXPECT_EQ(ndbRing(5) > 0, !c.dragged) << "NDB outer circle";
    EXPECT_EQ(CountNear(image, Blended(0x606060), kFix.x, kFix.y, 4) > 0, !c.dragged) << "fix";
    EXPECT_EQ(CountNear(image, Blended(0x0000FF), kLabel.x + 15, kLabel.y + 6, 15, kTextTolerance) > 0, !c.dragged)
        << "label";
    EXPECT_EQ(CountNear(image, Blended(0x28BA3E), kSid.x + 20, kSid.y, 1) > 0, !c.dragged) << "SID";
    EXPECT_EQ(CountNear(image, Faint(0xD8D207), kHighAirway.x + 20, kHighAirway.y, 1) > 0, !c.dragged) << "airway";
    EXPECT_EQ(At(image, kOrigin + kRegion.x + 20, kOrigin + kRegion.y + 20) == kDarkBackground, c.dragged)
        << "region";
}

INSTANTIATE_TEST_SUITE_P(
    Views, DragRule,
    ::testing::Values(DragCase{"main view still", 0, 0, 0, false},                //
                      DragCase{"main view dragged", 0, 1, 0, true},               //
                      DragCase{"second view dragged, main view drawn", 0, 0, 1, false},
                      DragCase{"second view dragged", 1, 0, 1, true},             //
                      DragCase{"main view dragged, second view drawn", 1, 1, 0, false},
                      DragCase{"a window that is neither view", -1, 0, 0, true}));

// ---- Screen cache -----------------------------------------------------------

TEST_F(MapLayers, ScreenCacheIsKeptOverAPanAndComputedAgainOnEveryZoom) {
    Load(*graph_, "map.sct", TestSector());
    // A scale of 4: every zoom below keeps the SIDs, STARs and airways
    // above their thresholds.
    Render(4.0);
    auto cached = [&](SectorId id) {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        return graph_->m_tables.StateOf(id).cachedZoom;
    };
    const SectorId cachedSections[] = {SectorId::Geo,       SectorId::Geo2,     SectorId::Sid,
                                       SectorId::Star,      SectorId::HighAirway, SectorId::LowAirway,
                                       SectorId::Artcc,     SectorId::ArtccLow, SectorId::ArtccHigh,
                                       SectorId::Ils,       SectorId::Regions};
    // GEO2 and ILS wait for their zoom; the others are computed at zoom 1.
    for (SectorId id : cachedSections) {
        if (id != SectorId::Geo2 && id != SectorId::Ils) {
            EXPECT_EQ(cached(id), 1.0) << SectorHeader(id);
        }
    }

    // A stale value planted in the cache survives a pan: the pan moves the
    // origin only.
    const RadarPoint end = graph_->Project(44.0 - kGeo.y / 60.0, -30.0 + (kGeo.x + 40) / 43.16);
    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        graph_->m_tables.geo.records[0].m_nX2 = end.x + 7;
        graph_->m_tables.regions.records[0].m_nX = 12345;
    }
    graph_->Pan(0, 0, 10, 0);
    {
        std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
        EXPECT_EQ(graph_->m_tables.geo.records[0].m_nX2, end.x + 7);
        EXPECT_EQ(graph_->m_tables.regions.records[0].m_nX, 12345);
    }
    const QImage panned = graph_->BackBufferCopy();
    EXPECT_EQ(At(panned, kOrigin + 10 + end.x + 5, kOrigin + kGeo.y), Blended(0xFF0000))
        << "the line is drawn from the cache, to its planted end, at the panned place";

    // Zoom in, out and back: computed each time.
    for (int delta : {120, -120, -120, 120}) {
        graph_->Zoom(0, delta);
        for (SectorId id : cachedSections) {
            if (id != SectorId::Geo2 && id != SectorId::Ils) {
                EXPECT_EQ(cached(id), graph_->m_dZoom) << SectorHeader(id) << " after " << delta;
            }
        }
    }
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    EXPECT_EQ(graph_->m_tables.geo.records[0].m_nX2, end.x);
    EXPECT_EQ(graph_->m_tables.regions.records[0].m_nX, graph_->Project(44.0, -30.0 + kRegion.x / 43.16).x);
}

// ---- Blends -----------------------------------------------------------------

TEST_F(MapLayers, FaintLayersDarkenTheFrameAndRegionsAddTheirColour) {
    Load(*graph_, "map.sct", TestSector());
    const QImage image = Render(1.0);
    // The frame under a black bitmap pixel: 223/255 of it.
    EXPECT_EQ(At(image, 5, kSize - 5), kDarkBackground);
    EXPECT_EQ(kDarkBackground, 0x030F11u);
    // A faint layer's line over the background: 32/255 of it added.
    EXPECT_EQ(At(image, kOrigin + kArtcc.x + 20, kOrigin + kArtcc.y), Faint(0x8F7A5C));
    // A region (green 65280, opacity 70) is added to the frame, then the
    // faint layers' blend darkens it like the rest.
    EXPECT_EQ(At(image, kOrigin + kRegion.x + 20, kOrigin + kRegion.y + 20),
              Blended(Added(kScopeBackground, 0x00FF00, 70)));
}

TEST_F(MapLayers, RegionsOfTwoPointsFillNothingAndANamedColourAddsEveryRegionFaintly) {
    // The view draws in the program's own colours: a region whose colour is
    // a name is filled 0x8F7AC0 and makes every region of the frame faint.
    graph_->m_bUseSectorFileColors = 0;
    const std::string numbered = Square("65280", {0, 0});
    const std::string twoPoints = Region("RESTR", {{-150, -150}, {-100, -100}});
    const std::string named = Region("RESTR", {{-150, 50}, {-110, 50}, {-110, 90}});

    // A named region of two points is no region at all.
    Load(*graph_, "two.sct", sectiontest::kInfo + "[REGIONS]\n" + twoPoints + numbered, "");
    QImage image = Render(1.0);
    EXPECT_EQ(At(image, kOrigin - 125, kOrigin - 126), kDarkBackground) << "two points";
    EXPECT_EQ(At(image, kOrigin + 30, kOrigin + 10), Blended(Added(kScopeBackground, 0x00FF00, 70)));

    Load(*graph_, "three.sct", sectiontest::kInfo + "[REGIONS]\n" + numbered + named, "");
    image = Render(1.0);
    EXPECT_EQ(At(image, kOrigin + 30, kOrigin + 10), Blended(Added(kScopeBackground, 0x00FF00, 30)));
    EXPECT_EQ(At(image, kOrigin - 118, kOrigin + 70), Blended(Added(kScopeBackground, 0x8F7AC0, 30)));
}

TEST_F(MapLayers, ARegionNamedByADefineKeepsTheColourOfItsOwnViewsFile) {
    // Both views draw in the sector file's colours; the second loads a file
    // that defines the same name with another colour.
    auto withZone = [](const char* value) {
        return std::string("#define ZONE ") + value + "\n" + sectiontest::kInfo + "[REGIONS]\n" + Square("ZONE", {0, 0});
    };
    graph_->m_bUseSectorFileColors = 1;
    Load(*graph_, "red.sct", withZone("255"), "");
    secondHost_.index = 1;
    second_ = MakeView(secondHost_);
    second_->SetViewId(kSecondViewId);
    second_->m_bUseSectorFileColors = 1;
    Load(*second_, "blue.sct", withZone("16711680"), "");
    ASSERT_EQ(LookupDefineColor("ZONE"), 0xFF0000u) << "the shared table holds the second file's symbols";

    const QImage image = Render(1.0);
    EXPECT_EQ(At(image, kOrigin + 20, kOrigin + 20), Blended(Added(kScopeBackground, 0x0000FF, 70)));
    second_->Redraw();
    EXPECT_EQ(At(second_->BackBufferCopy(), kOrigin + 20, kOrigin + 20),
              Blended(Added(kScopeBackground, 0xFF0000, 70)));
}

// ---- Labels of the line layers ---------------------------------------------

TEST_F(MapLayers, LegLabelsOnlyOnLegsLongerThanOneMileOnScreen) {
    // At a scaled zoom of 8 a leg of 8 pixels is 1.0 NM on screen (no
    // label) and one of 9 pixels is longer (labelled).
    const std::string sector = sectiontest::kInfo + "[SID]\n" + Columns("SHORT", 26, Segment(-100, 50, -92, 50)) +
                               Columns("LONG", 26, Segment(100, 50, 109, 50));
    Load(*graph_, "legs.sct", sector, "");
    g_bSidStarLegLabels = 1;
    const QImage image = Render(8.0);
    g_bSidStarLegLabels = 0;
    const uint32_t label = Blended(0x1F7C2D);
    // An eastbound leg's label sits up and left of its first third.
    EXPECT_EQ(CountNear(image, label, -100 - 14, 50 - 22, 30), 0);
    EXPECT_GT(CountNear(image, label, 100 - 14, 50 - 22, 30), 0);
}

// With feathers off, each localizer is a dash-dot centre line (9 on, 6 off,
// 3 on, 6 off, from the threshold) to 92 % of the feather's length, and no
// feather; its label reads "IDENT  frequency / course°", or without an
// ident "frequency / course°".  Both on the faint layers' bitmap.
TEST_F(MapLayers, IlsWithFeathersOffDrawsDashDotCentreLinesAndBothLabels) {
    constexpr Place kOther{-150, 50};  // a second airport, its ILS without an ident
    const std::string sector = sectiontest::kInfo + "[AIRPORT]\nQQTA 118.1 " + At(kAirport.x, kAirport.y) +
                               "\nQQTB 118.2 " + At(kOther.x, kOther.y) + "\n[RUNWAY]\n09 27 090 270 " +
                               Segment(kAirport.x, kAirport.y, kAirport.x + 2, kAirport.y) + "\n09 27 090 270 " +
                               Segment(kOther.x, kOther.y, kOther.x + 2, kOther.y) + "\n";
    Load(*graph_, "ils.sct", sector, "[ILS]\r\nQQTA 27 270 110.300 IQT\r\nQQTB 27 270 109.5\r\n");
    g_bDrawFeather = 0;
    Render(16.0);
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    const QImage layer = graph_->MapCaches().layerBitmap;
    Keep(layer, 16.0);
    ASSERT_EQ(graph_->m_tables.ils.fill, 2);
    const QPoint origin(kOrigin, kOrigin);
    const char* const labels[] = {"IQT  110.300 / 270\xB0", "109.500 / 270\xB0"};
    for (int i = 0; i < 2; ++i) {
        const IlsRecord& r = graph_->m_tables.ils.records[i];
        const QPoint threshold = origin + QPoint(r.m_nFeather[0], r.m_nFeather[1]);
        // The centre line runs east (against the westbound landing course),
        // 0.92 x 320 = 294 pixels, its last pixel left out.
        std::string line, expected;
        for (int step = 0; step < 300; ++step) {
            const int phase = step % 24;
            const bool on = step < 294 && (phase < 9 || (phase >= 15 && phase < 18));
            expected += on ? '-' : ' ';
            line += At(layer, threshold.x() + step, threshold.y()) == 0x05BE0Cu ? '-' : ' ';
        }
        EXPECT_EQ(line, expected) << r.m_szAirport;
        // The label, left and top at one pixel (150 NM x 2^-11 at scale 16)
        // right of the threshold: the same pixels as its text drawn there,
        // below the centre line's row.
        QImage reference(layer.size(), QImage::Format_RGB32);
        reference.fill(0);
        {
            platform::Dc dc(&reference);
            dc.SelectFont(StockVariableFont());
            dc.SetTextColour(0x12C836);
            dc.SetBackgroundTransparent(true);
            dc.SetTextAlign(platform::kTextAlignLeft | platform::kTextAlignTop);
            dc.DrawStaticText(threshold.x() + 1, threshold.y(), QStaticText(QString::fromLatin1(labels[i])));
        }
        const QRect box = QRect(threshold + QPoint(1, 1), QSize(160, 24)).intersected(layer.rect());
        int differing = 0, drawn = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                differing += layer.pixel(x, y) != reference.pixel(x, y);
                drawn += qRed(reference.pixel(x, y)) != 0 || qGreen(reference.pixel(x, y)) != 0;
            }
        EXPECT_GT(drawn, 40) << labels[i];
        EXPECT_EQ(differing, 0) << labels[i];
    }
    // No feather anywhere.
    int feather = 0;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            feather += At(layer, x, y) == 0x05320Cu;
    EXPECT_EQ(feather, 0);
}

// A [GEO2] element's first segment takes the element's colour when its
// name has five characters or more; its other segments (the name is kept
// on the first line of a run only), short names and lines without a name
// are drawn in the default colour.
TEST_F(MapLayers, Geo2SegmentsTakeTheirColourByTheNameRule) {
    struct Row {
        const char* name;
        int y;
        uint32_t colour;    // written on the line
        uint32_t expected;  // drawn
    };
    constexpr uint32_t kDefault = 0x406040;
    const Row rows[] = {
        {"ABCDE", -120, 0x0000FF, 0x0000FF},        // five characters
        {"ABCDE", -100, 0x0000FF, kDefault},        // the same element goes on
        {"ABCD", -80, 0xFF0000, kDefault},          // four characters
        {"LONGNAME", -60, 0xFF00FF, 0xFF00FF},
        {"", -40, 0x00FF00, kDefault},              // no name
        {"ANOTHER", -20, 0x00FF00, 0x00FF00},
    };
    std::string geo2 = "[GEO2]\n";
    for (const Row& r : rows)
        geo2 += std::string(r.name) + (r.name[0] ? " " : "") + Segment(-60, r.y, -20, r.y) + " " +
                std::to_string(r.colour) + "\n";
    Load(*graph_, "geo2.sct", sectiontest::kInfo + geo2);
    const QImage image = Render(128.0);
    for (const Row& r : rows) {
        EXPECT_EQ(At(image, kOrigin - 40, kOrigin + r.y), Blended(r.expected)) << r.name << " at " << r.y;
        EXPECT_EQ(CountNear(image, Blended(r.expected), -40, r.y, 2), 5) << r.name << " at " << r.y;
    }
}

// An [ARTCC] area's name goes by its first segment only: the next records
// of the same name (compared without regard to case) draw no name, and a
// name coming back after another one is drawn again.
TEST_F(MapLayers, ArtccNamesAreDrawnOnTheFirstRecordOfEachName) {
    struct Row {
        const char* name;
        int y;
        bool named;
    };
    const Row rows[] = {
        {"ZONE", -120, true}, {"zone", -80, false}, {"ZONE", -40, false}, {"OTHER", 0, true}, {"ZONE", 40, true},
    };
    std::string artcc = "[ARTCC]\n";
    for (const Row& r : rows)
        artcc += Columns(r.name, 11, Segment(-60, r.y, -20, r.y));
    Load(*graph_, "artcc.sct", sectiontest::kInfo + artcc);
    Render(1.0);
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    const QImage layer = graph_->MapCaches().layerBitmap;
    Keep(layer, 1.0);
    for (const Row& r : rows) {
        // The name, centred below the segment's middle at (+7, +7): the
        // boundary's pen (6 pixels) stays above it.
        int text = 0;
        for (int y = kOrigin + r.y + 7; y < kOrigin + r.y + 25; ++y)
            for (int x = kOrigin - 33 - 30; x <= kOrigin - 33 + 30; ++x)
                text += layer.pixel(x, y) != qRgb(0, 0, 0);
        if (r.named)
            EXPECT_GT(text, 20) << r.name << " at " << r.y;
        else
            EXPECT_EQ(text, 0) << r.name << " at " << r.y;
    }
}

TEST_F(MapLayers, TextsOfHugeNumbersAreCutNotOverrun) {
    // A frequency of 1e300 writes 300 digits with "%.3f": the texts of the
    // airport, the VOR and the localizer are cut to their buffers.
    const std::string sector = sectiontest::kInfo + "[AIRPORT]\nQQTA 1e300 " + At(kAirport.x, kAirport.y) + "\n" +
                               "[RUNWAY]\n09 27 090 270 " +
                               Segment(kAirport.x, kAirport.y, kAirport.x + 2, kAirport.y) + "\n" +
                               "[VOR]\nQTA 1e300 " + At(kVor.x, kVor.y) + "\n";
    Load(*graph_, "huge.sct", sector, "[ILS]\r\nQQTA 27 270 1e300 IQT\r\n[AIRPORTS ALTITUDES]\r\nQQTA 45\r\n");
    const QImage image = Render(16.0);
    EXPECT_GT(CountNear(image, Blended(0xCE4604), kVor.x + 40, kVor.y + 30, 30, kTextTolerance), 0)
        << "the VOR's frequency, cut";
}


TEST(SegmentTextPlace, KeepsTheTextUprightAndOffsetToItsSide) {
    // a = atan2(dy, dx) in degrees; angle = whole part of 180 - a, turned
    // by 180 between 91 and 269; past 360 it wraps and the offset is +16.
    struct Case {
        int dx, dy;
        int angle, offset;
    };
    const Case cases[] = {
        {10, 3, 343, -16},    // a = 16.7: 163 turned to 343
        {10, -3, 16, 16},     // a = -16.7: 196 turned to 376, wrapped
        {-10, 3, 16, -16},    // a = 163.3
        {-10, -3, 343, -16},  // a = -163.3
        {3, 10, 286, -16},    // a = 73.3: 106 turned
        {3, -10, 73, 16},     // a = -73.3: 253 turned to 433, wrapped
    };
    for (const Case& c : cases) {
        const SegmentTextPlace place = SegmentTextPlaceOf(c.dx, c.dy);
        EXPECT_EQ(place.angle, c.angle) << c.dx << "," << c.dy;
        EXPECT_EQ(place.offset, c.offset) << c.dx << "," << c.dy;
    }
}

}  // namespace
