// [INFO]: the callsign and its facility table, the default airport or its
// absence, the centre, the projection values, the scale, the own-position
// globals of the main view, the window texts, and each line's error code.
#include "section_test_support.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using sectiontest::Degrees;
using sectiontest::SectionTest;

// [INFO] with its callsign line and, from the third line on, `rest`.
std::string Info(const std::string& callsign, const std::string& rest =
                                                  "QQTA\nN044.00.00.000\nW030.00.00.000\n60\n43.16\n0.0\n1\n") {
    // The first line after the header is the sector name. The default `rest` runs airport, centre
    // latitude and longitude, nm per degree of latitude and of longitude, variation and scale.
    return "[INFO]\nTest sector\n" + callsign + "\n" + rest;
}

class InfoTest : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        // Values an earlier setting left, which a callsign outside the
        // facility table keeps.
        g_wRangeNm = 123;
        g_nCeilingFt = 4567;
        // Zero, so each test sees whether the range in metres is recomputed.
        g_nRangeMetres = 0;
        // Observer mode is off unless a test sets it.
        g_bObserverMode = 0;
        // A preset station that the second view's test expects to survive.
        std::snprintf(g_szWeatherStation, sizeof g_szWeatherStation, "%s", "DAOO");
        // The UI hooks record their calls: texts in order, tooltip updates as a count, and station
        // sets by name, with a reset recorded as "?".
        RadarUi().setOwnPositionText = [this](OwnPositionText which, const char* text) {
            texts_.emplace_back(which, text);
        };
        RadarUi().updateConnectTooltip = [this] { ++tooltips_; };
        RadarUi().setWeatherStation = [this](const char* station) { stations_.push_back(station); };
        RadarUi().resetWeatherStation = [this] { stations_.push_back("?"); };
    }

    std::vector<std::pair<OwnPositionText, std::string>> texts_;
    int tooltips_ = 0;
    std::vector<std::string> stations_;
};

// ---------------------------------------------------------------------------
// The callsign line

struct CallsignCase {
    const char* name;
    std::string callsign;
    std::string expectedName;
    std::string expectedSuffix;
    // 123 and 4567 mean the values SetUp left were kept.
    int expectedRangeNm;
    int expectedCeilingFt;
};

void PrintTo(const CallsignCase& c, std::ostream* os) { *os << c.name; }

class Callsigns : public InfoTest, public ::testing::WithParamInterface<CallsignCase> {};

TEST_P(Callsigns, GiveNameSuffixRangeAndCeiling) {
    const CallsignCase& c = GetParam();
    Load(Info(c.callsign));
    // 1 is the parser's success result; failures are negative codes.
    ASSERT_EQ(results_[SectorId::Info], 1);
    // Name and suffix reach both the view and the position globals, and the saved suffix matches
    // them.
    EXPECT_EQ(graph_->m_szPositionName, c.expectedName);
    EXPECT_EQ(graph_->m_szPositionSuffix, c.expectedSuffix);
    EXPECT_EQ(g_szPositionIcao, c.expectedName);
    EXPECT_EQ(g_szPositionSuffix, c.expectedSuffix);
    EXPECT_EQ(g_szPositionSuffixSaved, c.expectedSuffix);
    EXPECT_EQ(g_wRangeNm, c.expectedRangeNm);
    EXPECT_EQ(g_nCeilingFt, c.expectedCeilingFt);
    // Metres follow the nm range at 1852 m each: 60 nm gives 111,120 m.
    EXPECT_EQ(g_nRangeMetres, c.expectedRangeNm * 1852);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Callsigns,
    ::testing::Values(CallsignCase{"blanks_around_an_approach", "  EGLL_APP  ", "EGLL", "APP", 60, 35000},
                      CallsignCase{"three_letters_keep_their_name", "ABC", "ABC", "???", 123, 4567},
                      CallsignCase{"lower_case_suffix_outside_the_table", "EGLL_app", "EGLL", "app", 123, 4567},
                      CallsignCase{"ground", "LQSA_GND", "LQSA", "GND", 15, 15000},
                      CallsignCase{"clearance", "LQSA_CLR", "LQSA", "CLR", 15, 15000},
                      CallsignCase{"delivery", "LQSA_DEL", "LQSA", "DEL", 15, 15000},
                      CallsignCase{"tower", "LQSA_TWR", "LQSA", "TWR", 30, 15000},
                      CallsignCase{"departure", "LQSA_DEP", "LQSA", "DEP", 60, 35000},
                      CallsignCase{"centre", "LQSB_CTR", "LQSB", "CTR", 700, 60000},
                      CallsignCase{"fir", "LQSB_FIR", "LQSB", "FIR", 700, 60000},
                      CallsignCase{"flight_service", "SAEF_FSS", "SAEF", "FSS", 1500, 60000},
                      CallsignCase{"other_suffix", "LQSA_OBS", "LQSA", "OBS", 123, 4567},
                      // Four characters are a separator and a suffix with no
                      // name in front (lqsb.sct's "LQSB").
                      CallsignCase{"four_characters", "LQSB", "", "QSB", 123, 4567},
                      // The name stays within its 15 characters however long
                      // the callsign is.
                      CallsignCase{"long_name_cut_to_fifteen", "SARAJEVO_SECTOR_NORTH_EAST_CTR", "SARAJEVO_SECTOR",
                                   "CTR", 700, 60000}));

TEST_F(InfoTest, MainViewRetitlesTheToolWindowsAndThePalette) {
    Load(Info("EGLL_APP"));
    ASSERT_EQ(results_[SectorId::Info], 1);
    // On the main view the callsign heads nine window titles and the controls position, in this
    // order. One tooltip update and the default airport QQTA as weather station follow.
    const std::vector<std::pair<OwnPositionText, std::string>> expected = {
        {OwnPositionText::ControllersTitle, "EGLL_APP - ATC's"},
        {OwnPositionText::AtisWeatherTitle, "EGLL_APP - ATIS and Local Weather setup"},
        {OwnPositionText::DescentView1Title, "EGLL_APP - Main Descent view (Vertical alignment)"},
        {OwnPositionText::DescentView2Title, "EGLL_APP - Second Descent view (Vertical alignment)"},
        {OwnPositionText::FlightStripsTitle, "EGLL_APP - Flight Strips"},
        {OwnPositionText::PilotsTitle, "EGLL_APP - Flight Plans and Pilots"},
        {OwnPositionText::MainViewTitle, "EGLL_APP - Main Radar View"},
        {OwnPositionText::SecondViewTitle, "EGLL_APP - Second Radar View"},
        {OwnPositionText::MessagingTitle, "EGLL_APP - Messaging and Metar"},
        {OwnPositionText::ControlsPosition, "EGLL_APP"},
    };
    EXPECT_EQ(texts_, expected);
    EXPECT_EQ(tooltips_, 1);
    EXPECT_EQ(stations_, std::vector<std::string>{"QQTA"});
    EXPECT_STREQ(g_szWeatherStation, "QQTA");
}

TEST_F(InfoTest, ObserverKeepsObsWhileTheSavedSuffixTakesTheSectors) {
    g_bObserverMode = 1;
    Load(Info("EGLL_TWR"));
    ASSERT_EQ(results_[SectorId::Info], 1);
    // Observer mode shows OBS as the suffix, but range and metres still come from TWR: 30 nm.
    EXPECT_STREQ(g_szPositionSuffix, "OBS");
    EXPECT_STREQ(g_szPositionSuffixSaved, "TWR");
    EXPECT_EQ(g_wRangeNm, 30);
    EXPECT_EQ(g_nRangeMetres, 30 * 1852);
}

TEST_F(InfoTest, SecondViewSetsOnlyItsOwnValuesAndTitle) {
    // SetViewId(kSecondViewId) makes this a second view's parse, and the globals below are preset
    // to show which ones it leaves alone.
    graph_->SetViewId(kSecondViewId);
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "MAIN");
    g_dCenterLat = 1.0;
    g_dMagVar = 9.0;
    g_dScale = 9.0;
    Load(Info("EGLL_CTR", "LQSA\nN043.49.28.499\nE018.19.53.281\n60\n44\n-3.3\n2.5\n"));
    ASSERT_EQ(results_[SectorId::Info], 1);
    // Position, range, centre and station globals keep their presets; of the presets, only
    // variation and scale are written.
    EXPECT_STREQ(g_szPositionIcao, "MAIN");
    EXPECT_EQ(g_wRangeNm, 123);
    EXPECT_EQ(g_dCenterLat, 1.0);
    EXPECT_STREQ(g_szWeatherStation, "DAOO");
    EXPECT_DOUBLE_EQ(g_dMagVar, -3.3);
    EXPECT_DOUBLE_EQ(g_dScale, 2.5);
    // The view's own fields take the section's values.
    EXPECT_NEAR(graph_->m_dCentreLat, Degrees(43, 49, 28.499), 1e-9);
    EXPECT_STREQ(graph_->m_szPositionName, "EGLL");
    // The second view gets one text, its own title, in a different form from the main view's.
    const std::vector<std::pair<OwnPositionText, std::string>> expected = {
        {OwnPositionText::SecondViewTitle, "Quillantero second view : EGLL_CTR"}};
    EXPECT_EQ(texts_, expected);
    // The second view makes no tooltip or station call.
    EXPECT_EQ(tooltips_, 0);
    EXPECT_TRUE(stations_.empty());
}

// ---------------------------------------------------------------------------
// From the third line on

struct ValuesCase {
    const char* name;
    std::string rest;  // from the third line
    std::string expectedStation;
    // The station calls the UI gets, with "?" recording a reset.
    std::vector<std::string> expectedStationCalls;
    // nmLat and nmLon are the nautical miles per degree read from the two lines after the centre.
    double lat, lon, nmLat, nmLon, magVar, scale;
};

void PrintTo(const ValuesCase& c, std::ostream* os) { *os << c.name; }

class InfoValues : public InfoTest, public ::testing::WithParamInterface<ValuesCase> {};

TEST_P(InfoValues, FillTheViewAndTheGlobals) {
    const ValuesCase& c = GetParam();
    // LQSB_CTR is in the facility table, so only the lines from the third on vary.
    Load(Info("LQSB_CTR", c.rest));
    ASSERT_EQ(results_[SectorId::Info], 1);
    EXPECT_EQ(g_szWeatherStation, c.expectedStation);
    EXPECT_EQ(stations_, c.expectedStationCalls);
    EXPECT_NEAR(graph_->m_dCentreLat, c.lat, 1e-9);
    EXPECT_NEAR(graph_->m_dCentreLon, c.lon, 1e-9);
    EXPECT_NEAR(g_dCenterLat, c.lat, 1e-9);
    EXPECT_NEAR(g_dCenterLon, c.lon, 1e-9);
    EXPECT_DOUBLE_EQ(graph_->m_dNmPerDegLat, c.nmLat);
    EXPECT_DOUBLE_EQ(graph_->m_dNmPerDegLon, c.nmLon);
    EXPECT_DOUBLE_EQ(graph_->m_dMagVar, c.magVar);
    EXPECT_DOUBLE_EQ(g_dMagVar, c.magVar);
    EXPECT_DOUBLE_EQ(graph_->m_dScale, c.scale);
    EXPECT_DOUBLE_EQ(g_dScale, c.scale);
    // The view's scaled zoom is its zoom times the scale read.
    EXPECT_DOUBLE_EQ(graph_->m_dScaleZoom, graph_->m_dZoom * c.scale);
}

const double kLqsaLat = Degrees(43, 49, 28.499);
const double kLqsaLon = Degrees(18, 19, 53.281);

// With no default airport the latitude is the third line, and the station is emptied and reset
// once. LQSAX is cut to four characters, and hemisphere letters may be lower case. A scale of 0
// becomes 1, and a missing scale line or a header read as one leaves 1. Words such as sixty and
// nan read as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, InfoValues,
    ::testing::Values(
        // lqsb.sct
        ValuesCase{"lqsb", "LQSA\nN043.49.28.499\nE018.19.53.281\n60\n44\n-3.3\n1.000000\n", "LQSA", {"LQSA"},
                   kLqsaLat, kLqsaLon, 60, 44, -3.3, 1.0},
        // sabe.sct: south and west
        ValuesCase{"sabe", "SAEZ\nS034.49.27.000\nW058.20.00.000\n60.000\n50.000\n7.000\n1.000\n", "SAEZ", {"SAEZ"},
                   -Degrees(34, 49, 27.0), -Degrees(58, 20, 0.0), 60, 50, 7, 1.0},
        ValuesCase{"no_default_airport", "N043.49.28.499\nE018.19.53.281\n60\n44\n-3.3\n1\n", "", {"?"}, kLqsaLat,
                   kLqsaLon, 60, 44, -3.3, 1.0},
        ValuesCase{"station_keeps_four_characters", "LQSAX\nN043.49.28.499\nE018.19.53.281\n60\n44\n0\n1\n", "LQSA",
                   {"LQSA"}, kLqsaLat, kLqsaLon, 60, 44, 0, 1.0},
        ValuesCase{"lower_case_hemispheres", "LQSA\nn043.49.28.499\ne018.19.53.281\n60\n44\n0\n1\n", "LQSA", {"LQSA"},
                   kLqsaLat, kLqsaLon, 60, 44, 0, 1.0},
        ValuesCase{"scale_zero_is_one", "LQSA\nN043.49.28.499\nE018.19.53.281\n60\n44\n0\n0\n", "LQSA", {"LQSA"},
                   kLqsaLat, kLqsaLon, 60, 44, 0, 1.0},
        ValuesCase{"scale_two", "LQSA\nN043.49.28.499\nE018.19.53.281\n60\n44\n0\n2\n", "LQSA", {"LQSA"}, kLqsaLat,
                   kLqsaLon, 60, 44, 0, 2.0},
        // Eight lines: the scale line read is the next section's header.
        ValuesCase{"eight_lines_then_a_header", "LQSA\nN043.49.28.499\nE018.19.53.281\n60\n44\n1.5\n[VOR]\n", "LQSA",
                   {"LQSA"}, kLqsaLat, kLqsaLon, 60, 44, 1.5, 1.0},
        ValuesCase{"no_scale_line_at_all", "LQSA\nN043.49.28.499\nE018.19.53.281\n60\n44\n1.5\n", "LQSA", {"LQSA"},
                   kLqsaLat, kLqsaLon, 60, 44, 1.5, 1.0},
        ValuesCase{"text_reads_as_zero", "LQSA\nN043.49.28.499\nE018.19.53.281\nsixty\n44\nnan\n1\n", "LQSA", {"LQSA"},
                   kLqsaLat, kLqsaLon, 0, 44, 0, 1.0}));

TEST_F(InfoTest, ScaleMultipliesTheZoomTheViewHas) {
    graph_->m_dZoom = 4.0;
    Load(Info("LQSB_CTR", "LQSA\nN043.49.28.499\nE018.19.53.281\n60\n44\n0\n2\n"));
    // Zoom 4 times scale 2 gives 8.
    EXPECT_DOUBLE_EQ(graph_->m_dScaleZoom, 8.0);
}

// ---------------------------------------------------------------------------
// Error codes

struct InfoErrorCase {
    const char* name;
    std::string section;
    // The parser's result for the section, with 1 for success.
    int expected;
};

void PrintTo(const InfoErrorCase& c, std::ostream* os) { *os << c.name; }

class InfoErrors : public InfoTest, public ::testing::WithParamInterface<InfoErrorCase> {};

TEST_P(InfoErrors, EndTheParseWithTheirCode) {
    const InfoErrorCase& c = GetParam();
    // Each case's text is the whole sector text.
    Load(c.section);
    EXPECT_EQ(results_[SectorId::Info], c.expected);
}

// The codes fall by tens along the lines: -1x for the name and callsign, -20 for the third line,
// -3x and -4x for the latitude, -5x for the longitude, -60 and -70 for the two nm lines, and -80
// for the variation. A missing scale line gives no code, as the values table shows.
INSTANTIATE_TEST_SUITE_P(
    Table, InfoErrors,
    ::testing::Values(
        InfoErrorCase{"no_header_found_again", "[INFO]\n", 0},  // count 0: the parser is not called
        InfoErrorCase{"no_callsign", "[INFO]\nName\n", -11},
        InfoErrorCase{"no_third_line", "[INFO]\nName\nEGLL_APP\n", -20},
        InfoErrorCase{"no_line_after_the_airport", "[INFO]\nName\nEGLL_APP\nEGLL\n", -30},
        InfoErrorCase{"longitude_for_the_latitude", "[INFO]\nName\nEGLL_APP\nEGLL\nE018.19.53.281\n", -31},
        InfoErrorCase{"latitude_without_thousandths", "[INFO]\nName\nEGLL_APP\nEGLL\nN043.49.28\nE018.19.53.281\n",
                      -46},
        InfoErrorCase{"no_longitude_line", "[INFO]\nName\nEGLL_APP\nEGLL\nN043.49.28.499\n", -50},
        InfoErrorCase{"latitude_for_the_longitude", "[INFO]\nName\nEGLL_APP\nEGLL\nN043.49.28.499\nN018.19.53.281\n",
                      -51},
        InfoErrorCase{"broken_longitude", "[INFO]\nName\nEGLL_APP\nEGLL\nN043.49.28.499\nE018.19.x3.281\n", -51},
        InfoErrorCase{"longitude_without_thousandths",
                      "[INFO]\nName\nEGLL_APP\nEGLL\nN043.49.28.499\nE018.19.53\n60\n", -56},
        InfoErrorCase{"no_nm_per_degree", "[INFO]\nName\nEGLL_APP\nEGLL\nN043.49.28.499\nE018.19.53.281\n", -60},
        InfoErrorCase{"no_nm_per_degree_of_longitude",
                      "[INFO]\nName\nEGLL_APP\nEGLL\nN043.49.28.499\nE018.19.53.281\n60\n", -70},
        InfoErrorCase{"no_magnetic_variation",
                      "[INFO]\nName\nEGLL_APP\nEGLL\nN043.49.28.499\nE018.19.53.281\n60\n44\n", -80}));

TEST_F(InfoTest, OnlyTheFirstLineMissingGivesMinusTen) {
    // The header is the last line: FindSection counts 0, so the driver would
    // not call the parser; called anyway it finds no first line.
    Load("[VOR]\nKEB 116.70 N043.56.01.890 E018.26.59.338\n[INFO]\n");
    // The direct call is made with the view's recursive mutex held.
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    // With nothing after the header, even the name line is missing, which gives -10.
    EXPECT_EQ(graph_->ParseInfoSection(), -10);
}

TEST_F(InfoTest, FieldsReadBeforeAFailureKeepTheirNewValues) {
    // The parse stops at the missing longitude line.
    Load("[INFO]\nName\nEGLL_TWR\nEGLL\nN043.49.28.499\n");
    EXPECT_EQ(results_[SectorId::Info], -50);
    // Callsign, default airport, TWR range and centre latitude, read before the failure, stay set.
    EXPECT_STREQ(g_szPositionIcao, "EGLL");
    EXPECT_EQ(g_wRangeNm, 30);
    EXPECT_NEAR(graph_->m_dCentreLat, kLqsaLat, 1e-9);
}

}  // namespace
