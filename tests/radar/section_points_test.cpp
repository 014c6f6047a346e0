// The point sections: [VOR], [NDB], [FIXES] (with the minor-fix rule),
// [AIRPORT], [RUNWAY] (with the heading) and [LABELS] (with the colour), and
// the lookup of points by name.
#include "radar/define_table.h"
#include "section_test_support.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using sectiontest::Degrees;
using sectiontest::kInfo;
using sectiontest::SectionTest;

// ---------------------------------------------------------------------------
// One table of cases for all point sections: the section's lines, the
// reports they give and what the table then holds.

struct PointCase {
    const char* name;
    std::string sector;  // after kInfo
    std::vector<int> expectedCodes;
    // Run on the loaded graph after the codes are compared; each row checks its own table.
    void (*check)(const CMainGraph& g);
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class PointSections : public SectionTest, public ::testing::WithParamInterface<PointCase> {};

// Each row loads kInfo plus its section, compares every report code in order, then runs its own
// check.
TEST_P(PointSections, StoreTheirRecordsAndReportWrongLines) {
    const PointCase& c = GetParam();
    // Own colours are forced, so a colour name in [LABELS] is not looked up among the #defines.
    graph_->m_bUseSectorFileColors = 0;
    Load(kInfo + c.sector);
    EXPECT_EQ(Codes(), c.expectedCodes);
    c.check(*graph_);
}

// KEB's position from the lqsb line; it is north and east, so both values are positive.
const double kKebLat = Degrees(43, 56, 1.890);
const double kKebLon = Degrees(18, 26, 59.338);

// VOR rows: the identifier keeps three characters, and one starting with a digit is dropped
// without a report. Fewer than four fields give 1040 and a broken latitude gives 1000, while a
// one-digit seconds field in the longitude drops the line silently.
INSTANTIATE_TEST_SUITE_P(
    Vor, PointSections,
    ::testing::Values(
        // lqsb.sct
        PointCase{"lqsb_line_with_remark", "[VOR]\nKEB 116.70  N043.56.01.890 E018.26.59.338 ;SARAJEVO\n", {},
                  [](const CMainGraph& g) {
                      // One VOR is stored; the remark after ';' is not part of the record.
                      ASSERT_EQ(g.m_tables.vor.fill, 1);
                      const NavaidRecord& r = g.m_tables.vor.records[0];
                      EXPECT_STREQ(r.m_szName, "KEB");
                      EXPECT_DOUBLE_EQ(r.m_dFrequency, 116.70);
                      EXPECT_NEAR(r.m_dLat, kKebLat, 1e-9);
                      EXPECT_NEAR(r.m_dLon, kKebLon, 1e-9);
                  }},
        PointCase{"identifier_keeps_three", "[VOR]\nABCD 112.0 N043.56.01.890 E018.26.59.338\n", {},
                  [](const CMainGraph& g) { EXPECT_STREQ(g.m_tables.vor.records[0].m_szName, "ABC"); }},
        PointCase{"identifier_with_leading_one_ignored", "[VOR]\n1KB 112.0 N043.56.01.890 E018.26.59.338\n", {},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.vor.fill, 0); }},
        PointCase{"fewer_than_four_fields", "[VOR]\nKEB 116.70 N043.56.01.890\n", {1040},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.vor.fill, 0); }},
        PointCase{"broken_latitude", "[VOR]\nKEB 116.70 N043.56.x1.890 E018.26.59.338\n", {1000},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.vor.fill, 0); }},
        // lqsb.sct: a one-digit seconds field; the line goes without a report.
        PointCase{"broken_longitude_silent", "[VOR]\nTZU 108.80  N044.27.26.158 E018.44.9.547 ;TUZLA\n", {},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.vor.fill, 0); }},
        PointCase{"three_lines_one_wrong", "[VOR]\nKEB 1 N043.56.01.890 E018.26.59.338\nX\nKIS 2 N044.01.10.000 E018.03.80.000\n",
                  {1040}, [](const CMainGraph& g) {
                      // Three lines were read and two stored; the lone X gives 1040.
                      EXPECT_EQ(g.m_tables.vor.state, 3);
                      EXPECT_EQ(g.m_tables.vor.fill, 2);
                  }}));

// NDB rows differ from VOR rows: the identifier keeps five characters, and a short line is dropped
// without a report. Broken fields are reported, 1100 for the longitude and 1102 for the latitude.
// The MOSTAR line has both fields broken and gives only 1102.
INSTANTIATE_TEST_SUITE_P(
    Ndb, PointSections,
    ::testing::Values(
        PointCase{"identifier_keeps_five", "[NDB]\nABCDEF 340.0 N045.05.42.608 E017.15.32.950\n", {},
                  [](const CMainGraph& g) {
                      ASSERT_EQ(g.m_tables.ndb.fill, 1);
                      EXPECT_STREQ(g.m_tables.ndb.records[0].m_szName, "ABCDE");
                      EXPECT_DOUBLE_EQ(g.m_tables.ndb.records[0].m_dFrequency, 340.0);
                  }},
        PointCase{"fewer_than_four_fields_silent", "[NDB]\nBLK 340.000 N045.05.42.608\n", {},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.ndb.fill, 0); }},
        // lqsb.sct: the same broken longitude as the VOR above is reported here.
        PointCase{"broken_longitude_reported", "[NDB]\nNA   383.000 N044.55.25.583 E017.18.5.625 ; BANJA LUKA\n", {1100},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.ndb.fill, 0); }},
        PointCase{"broken_latitude_reported", "[NDB]\nMA   355.000 N043.13.1.000 E017.51.3.000 ; MOSTAR\n", {1102},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.ndb.fill, 0); }}));

// Positions 1,500 m, 2,500 m and 500 m north of the [INFO] centre.
constexpr char kAt1500[] = "N044.00.48.509 W030.00.00.000";
constexpr char kAt2500[] = "N044.01.20.848 W030.00.00.000";
constexpr char kAt500[] = "N044.00.16.170 W030.00.00.000";

struct MinorCase {
    const char* fixName;
    const char* position;
    // Value m_bNearCentre must take for this name at this position.
    int expectedMinor;
};

class MinorFixes : public SectionTest, public ::testing::WithParamInterface<MinorCase> {};

TEST_P(MinorFixes, FollowNameLengthAndDistanceFromTheCentre) {
    const MinorCase& c = GetParam();
    Load(kInfo + "[FIXES]\n" + c.fixName + " " + c.position + "\n");
    ASSERT_EQ(graph_->m_tables.fixes.fill, 1);
    EXPECT_EQ(graph_->m_tables.fixes.records[0].m_bNearCentre, c.expectedMinor) << c.fixName << " " << c.position;
}

// Taken together, the rows show this: a one-character name and one beginning with a digit are
// minor even far away. A two-letter name is minor at 1,500 m but not at 2,500 m. Three- and
// five-letter names are minor at 500 m but not at 1,500 m. ADNAN, far away, is not minor.
INSTANTIATE_TEST_SUITE_P(Table, MinorFixes,
                         ::testing::Values(MinorCase{"AB", kAt1500, 1}, MinorCase{"ABC", kAt1500, 0},
                                           MinorCase{"AB", kAt2500, 0}, MinorCase{"ABC", kAt500, 1},
                                           MinorCase{"ABCDE", kAt500, 1}, MinorCase{"ABCDE", kAt1500, 0},
                                           MinorCase{"A", "N050.00.00.000 E010.00.00.000", 1},
                                           MinorCase{"12ABC", "N050.00.00.000 E010.00.00.000", 1},
                                           MinorCase{"ADNAN", "N044.00.33.590 E018.07.25.443", 0}));

// A fix name keeps five characters. Fewer than three fields give 1230, a broken latitude 1202 and
// a broken longitude 1200.
INSTANTIATE_TEST_SUITE_P(
    Fixes, PointSections,
    ::testing::Values(
        // lqsb.sct
        PointCase{"lqsb_line_with_remark", "[FIXES]\nADNAN N044.00.33.590 E018.07.25.443 ; LQ\n", {},
                  [](const CMainGraph& g) {
                      ASSERT_EQ(g.m_tables.fixes.fill, 1);
                      EXPECT_STREQ(g.m_tables.fixes.records[0].m_szName, "ADNAN");
                      EXPECT_NEAR(g.m_tables.fixes.records[0].m_dLat, Degrees(44, 0, 33.590), 1e-9);
                  }},
        PointCase{"name_keeps_five", "[FIXES]\nABCDEFG N044.00.33.590 E018.07.25.443\n", {},
                  [](const CMainGraph& g) { EXPECT_STREQ(g.m_tables.fixes.records[0].m_szName, "ABCDE"); }},
        // More than four fields: the line is normalised first, which turns
        // the separators into points and widens two-digit thousandths.
        PointCase{"long_line_normalised", "[FIXES]\nADNAN N044,00,33,59 E018-07-25-44 ; LQ\n", {},
                  [](const CMainGraph& g) {
                      ASSERT_EQ(g.m_tables.fixes.fill, 1);
                      EXPECT_NEAR(g.m_tables.fixes.records[0].m_dLat, Degrees(44, 0, 33.590), 1e-9);
                      EXPECT_NEAR(g.m_tables.fixes.records[0].m_dLon, Degrees(18, 7, 25.440), 1e-9);
                  }},
        PointCase{"fewer_than_three_fields", "[FIXES]\nADNAN N044.00.33.590\n", {1230},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.fixes.fill, 0); }},
        PointCase{"broken_latitude", "[FIXES]\nADNAN N044.0.33.590 E018.07.25.443\n", {1202},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.fixes.fill, 0); }},
        PointCase{"broken_longitude", "[FIXES]\nADNAN N044.00.33.590 E018.07.2.443\n", {1200},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.fixes.fill, 0); }}));

// The frequency field may be missing or a placeholder such as "...", both giving frequency 0, and
// letters after the coordinates are ignored. Codes: 1340 for fewer than three fields, 1302 for a
// broken latitude, 1301 for a latitude without longitude and 1300 for a broken longitude.
INSTANTIATE_TEST_SUITE_P(
    Airport, PointSections,
    ::testing::Values(
        // lqsb.sct
        PointCase{"lqsb_with_frequency", "[Airport]\nLQSA 118.250 N043.49.28.499 E018.19.53.281 D ;- SARAJEVO\n", {},
                  [](const CMainGraph& g) {
                      ASSERT_EQ(g.m_tables.airport.fill, 1);
                      const AirportRecord& r = g.m_tables.airport.records[0];
                      EXPECT_STREQ(r.m_szIdent, "LQSA");
                      EXPECT_DOUBLE_EQ(r.m_dFrequency, 118.25);
                      EXPECT_NEAR(r.m_dLat, Degrees(43, 49, 28.499), 1e-9);
                      EXPECT_NEAR(r.m_dLon, Degrees(18, 19, 53.281), 1e-9);
                      // This line carries no altitude, so it stays 0 and is marked unknown.
                      EXPECT_EQ(r.m_nAltitudeFt, 0);
                      EXPECT_EQ(r.m_bAltitudeKnown, 0);
                  }},
        PointCase{"without_frequency", "[AIRPORT]\nLQSA N043.49.28.499 E018.19.53.281\n", {},
                  [](const CMainGraph& g) {
                      ASSERT_EQ(g.m_tables.airport.fill, 1);
                      EXPECT_EQ(g.m_tables.airport.records[0].m_dFrequency, 0.0);
                      EXPECT_NEAR(g.m_tables.airport.records[0].m_dLon, Degrees(18, 19, 53.281), 1e-9);
                  }},
        PointCase{"placeholder_second_field", "[AIRPORT]\nLQSA ... N043.49.28.499 E018.19.53.281\n", {},
                  [](const CMainGraph& g) {
                      ASSERT_EQ(g.m_tables.airport.fill, 1);
                      EXPECT_EQ(g.m_tables.airport.records[0].m_dFrequency, 0.0);
                      EXPECT_NEAR(g.m_tables.airport.records[0].m_dLat, Degrees(43, 49, 28.499), 1e-9);
                  }},
        PointCase{"ident_keeps_four", "[AIRPORT]\nLQSAX 0.000 S054.55.51.999 W067.37.33.999 C\n", {},
                  [](const CMainGraph& g) {
                      // LQSAX keeps four characters, and the south latitude is negative.
                      EXPECT_STREQ(g.m_tables.airport.records[0].m_szIdent, "LQSA");
                      EXPECT_NEAR(g.m_tables.airport.records[0].m_dLat, -Degrees(54, 55, 51.999), 1e-9);
                  }},
        PointCase{"fewer_than_three_fields", "[AIRPORT]\nLQSA 118.250\n", {1340},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.airport.fill, 0); }},
        PointCase{"broken_latitude", "[AIRPORT]\nLQSA 118.250 N043.4.28.499 E018.19.53.281\n", {1302},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.airport.fill, 0); }},
        PointCase{"longitude_missing", "[AIRPORT]\nLQSA 118.250 N043.49.28.499\n", {1301},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.airport.fill, 0); }},
        PointCase{"broken_longitude", "[AIRPORT]\nLQSA N043.49.28.499 E018.1.53.281\n", {1300},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.airport.fill, 0); }}));

// The heading is worked out from the two ends, from end 1 towards end 2, not taken from the third
// and fourth fields: the north_west row declares 310 and gets -50, and due west gives 270. 1480 is
// fewer than eight fields. Broken end fields give, in file order, 1421 for the first latitude,
// 1411 for the first longitude, 1402 for the second latitude and 1400 for the second longitude.
INSTANTIATE_TEST_SUITE_P(
    Runway, PointSections,
    ::testing::Values(
        // demo/QQTA.SCT
        PointCase{"west_to_east_is_90", "[RUNWAY]\n09 27 090 270 N044.00.00.000 W030.01.00.000 N044.00.00.000 W029.59.00.000\n",
                  {},
                  [](const CMainGraph& g) {
                      ASSERT_EQ(g.m_tables.runway.fill, 1);
                      const RunwayRecord& r = g.m_tables.runway.records[0];
                      EXPECT_EQ(r.m_nHeading, 90);
                      EXPECT_STREQ(r.m_szEnd1, "09");
                      EXPECT_STREQ(r.m_szEnd2, "27");
                      EXPECT_NEAR(r.m_dLon1, -Degrees(30, 1, 0.0), 1e-9);
                      EXPECT_NEAR(r.m_dLon2, -Degrees(29, 59, 0.0), 1e-9);
                      // No airport field follows the coordinates, so it stays empty.
                      EXPECT_STREQ(r.m_szAirport, "");
                  }},
        PointCase{"east_to_west_is_270", "[RUNWAY]\n27 09 270 090 N044.00.00.000 W029.59.00.000 N044.00.00.000 W030.01.00.000\n",
                  {}, [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.runway.records[0].m_nHeading, 270); }},
        PointCase{"north_west_is_negative", "[RUNWAY]\n31 13 310 130 N044.00.00.000 W030.00.00.000 N044.00.38.166 W030.01.04.361\n",
                  {}, [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.runway.records[0].m_nHeading, -50); }},
        // A 09 runway lying at true 085 keeps 85 (not the mirrored 95).
        PointCase{"near_east_not_mirrored", "[RUNWAY]\n09 27 085 265 N044.00.00.000 W030.00.00.000 N044.00.05.229 W029.58.36.910\n",
                  {}, [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.runway.records[0].m_nHeading, 85); }},
        PointCase{"north_is_0_and_south_180",
                  "[RUNWAY]\n36 18 0 180 N044.00.00.000 W030.00.00.000 N044.01.00.000 W030.00.00.000\n"
                  "18 36 180 0 N044.01.00.000 W030.00.00.000 N044.00.00.000 W030.00.00.000\n",
                  {}, [](const CMainGraph& g) {
                      EXPECT_EQ(g.m_tables.runway.records[0].m_nHeading, 0);
                      EXPECT_EQ(g.m_tables.runway.records[1].m_nHeading, 180);
                  }},
        PointCase{"designators_keep_three", "[RUNWAY]\n09LX 27RX 090 270 N044.00.00.000 W030.01.00.000 N044.00.00.000 W029.59.00.000\n",
                  {}, [](const CMainGraph& g) {
                      EXPECT_STREQ(g.m_tables.runway.records[0].m_szEnd1, "09L");
                      EXPECT_STREQ(g.m_tables.runway.records[0].m_szEnd2, "27R");
                  }},
        PointCase{"fewer_than_eight_fields", "[RUNWAY]\n09 27 090 270 N044.00.00.000 W030.01.00.000 N044.00.00.000\n",
                  {1480}, [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.runway.fill, 0); }},
        PointCase{"each_end_field_its_code",
                  "[RUNWAY]\n"
                  "09 27 090 270 N044.0.00.000 W030.01.00.000 N044.00.00.000 W029.59.00.000\n"
                  "09 27 090 270 N044.00.00.000 W030.1.00.000 N044.00.00.000 W029.59.00.000\n"
                  "09 27 090 270 N044.00.00.000 W030.01.00.000 N044.0.00.000 W029.59.00.000\n"
                  "09 27 090 270 N044.00.00.000 W030.01.00.000 N044.00.00.000 W029.9.00.000\n",
                  {1421, 1411, 1402, 1400}, [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.runway.fill, 0); }}));

// lqsb.sct's runways on its own [INFO] (centre LQSA, 60 and 44 NM per
// degree): each heading is the true direction from end 1 to end 2; Tuzla's
// 09 lies a little south of east.
TEST_F(SectionTest, LqsbRunwayHeadingsAreTheirTrueDirections) {
    // The declared headings 115, 094, 156 and 168 are not what is stored; the test expects 117,
    // 95, 157 and 169 from the coordinates. The trailing airport idents and remarks do not disturb
    // the parse.
    Load("[INFO]\nvACCBiH LQSB 1302\nLQSB\nLQSA\nN043.49.28.499\nE018.19.53.281\n60\n44\n-3.3\n1.000000\n"
         "[Runway]\n"
         "12  30  115 295 N043.49.47.899 E018.19.01.700 N043.49.09.199 E018.20.45.100 LQSA; SARAJEVO\n"
         "09  27  094 274 N044.27.35.399 E018.42.33.599 N044.27.27.000 E018.44.25.199 LQTZ; TUZLA\n"
         "16  34  156 336 N043.17.34.321 E017.50.25.058 N043.16.22.670 E017.51.05.170 LQMO; MOSTAR\n"
         "17  35  168 348 N044.57.08.798 E017.17.40.600 N044.55.49.501 E017.18.01.300 LQBK; BANJA LUKA\n");
    ASSERT_EQ(graph_->m_tables.runway.fill, 4);
    std::vector<int> headings;
    for (int i = 0; i < 4; ++i)
        headings.push_back(graph_->m_tables.runway.records[i].m_nHeading);
    EXPECT_EQ(headings, (std::vector<int>{117, 95, 157, 169}));
}

// A label is quoted text, a point and a colour. A number colour keeps its low 24 bits: 305419896
// is 0x12345678 and keeps 0x345678. The text keeps 50 characters, and with own colours "red" gives
// 0x406040 rather than the red that [GEO2] shows. Codes, in line order: 4900 no opening quote,
// 4890 a lone quote, 4870 an unclosed quote and text alone, 4860 no colour, 4842 a broken latitude
// and 4840 a broken longitude.
INSTANTIATE_TEST_SUITE_P(
    Labels, PointSections,
    ::testing::Values(
        PointCase{"numeric_colour", "[LABELS]\n\"Tower\" N044.00.00.000 W030.00.00.000 255\n", {},
                  [](const CMainGraph& g) {
                      // The quotes are not part of the stored text.
                      ASSERT_EQ(g.m_tables.labels.fill, 1);
                      const LabelRecord& r = g.m_tables.labels.records[0];
                      EXPECT_STREQ(r.m_szText, "Tower");
                      EXPECT_EQ(r.m_rgb, 255u);
                      // N044 W030 is exact, so the tolerance can be tighter.
                      EXPECT_NEAR(r.m_dLat, 44.0, 1e-12);
                      EXPECT_NEAR(r.m_dLon, -30.0, 1e-12);
                  }},
        PointCase{"text_with_blanks", "[LABELS]\n\"Gate 7 apron\" N044.00.00.000 W030.00.00.000 1\n", {},
                  [](const CMainGraph& g) { EXPECT_STREQ(g.m_tables.labels.records[0].m_szText, "Gate 7 apron"); }},
        PointCase{"colour_above_24_bits_masked", "[LABELS]\n\"A\" N044.00.00.000 W030.00.00.000 305419896\n", {},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.labels.records[0].m_rgb, 0x345678u); }},
        PointCase{"colour_beyond_64_bits_keeps_its_low_bits",
                  "[LABELS]\n\"A\" N044.00.00.000 W030.00.00.000 100000000000000000000016777217\n", {},
                  [](const CMainGraph& g) {
                      // 10^29 + 16777217 = 1 (mod 2^24), 10^29 being a multiple of 2^24.
                      EXPECT_EQ(g.m_tables.labels.records[0].m_rgb, 1u);
                  }},
        PointCase{"named_colour_in_own_colours", "[LABELS]\n\"A\" N044.00.00.000 W030.00.00.000 red\n", {},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.labels.records[0].m_rgb, 0x406040u); }},
        PointCase{"text_keeps_fifty",
                  "[LABELS]\n\"" + std::string(60, 'T') + "\" N044.00.00.000 W030.00.00.000 1\n", {},
                  [](const CMainGraph& g) {
                      EXPECT_EQ(std::string(g.m_tables.labels.records[0].m_szText), std::string(50, 'T'));
                  }},
        PointCase{"each_shape_its_code",
                  "[LABELS]\n"
                  "Tower N044.00.00.000 W030.00.00.000 1\n"
                  "\"\n"
                  "\"Tower N044.00.00.000 W030.00.00.000 1\n"
                  "\"Tower\"\n"
                  "\"Tower\" N044.00.00.000 W030.00.00.000\n"
                  "\"Tower\" N044.0.00.000 W030.00.00.000 1\n"
                  "\"Tower\" N044.00.00.000 W030.0.00.000 1\n",
                  {4900, 4890, 4870, 4870, 4860, 4842, 4840},
                  [](const CMainGraph& g) { EXPECT_EQ(g.m_tables.labels.fill, 0); }}));

// #define names match in any case, so TINT finds tint. An unknown name gives 0x45CD7E, as in the
// ColourRule undefined_symbol row.
TEST_F(SectionTest, LabelColourNamesResolveThroughDefinesInSectorFileColours) {
    graph_->m_bUseSectorFileColors = 1;
    Load("#define tint 7\n" + kInfo +
         "[LABELS]\n\"A\" N044.00.00.000 W030.00.00.000 TINT\n\"B\" N044.00.00.000 W030.00.00.000 unknown\n");
    ASSERT_EQ(graph_->m_tables.labels.fill, 2);
    EXPECT_EQ(graph_->m_tables.labels.records[0].m_rgb, 7u);
    EXPECT_EQ(graph_->m_tables.labels.records[1].m_rgb, 0x45CD7Eu);
}

// ---------------------------------------------------------------------------
// Points by name

TEST_F(SectionTest, PointsByNameSearchAirportsVorsNdbsAndFixesInThatOrder) {
    // Names are shared across sections: LQSA is an airport, an NDB and a fix, and KEB is a VOR and
    // a fix. Each copy sits at a different latitude, so the result shows which table answered.
    Load(kInfo +
         "[AIRPORT]\nLQSA 118.25 N043.49.28.499 E018.19.53.281\n"
         "[VOR]\nKEB 116.70 N043.56.01.890 E018.26.59.338\n"
         "[NDB]\nLQSA 340 N001.00.00.000 E001.00.00.000\nBLK 340 N045.05.42.608 E017.15.32.950\n"
         "[FIXES]\nKEB N002.00.00.000 E002.00.00.000\nADNAN N044.00.33.590 E018.07.25.443\n"
         "LQSA N003.00.00.000 E003.00.00.000\n");
    struct Lookup {
        const char* name;
        int found;
        double lat;
    };
    // Lookup ignores letter case and needs the whole name: neither ADNA nor an empty name finds
    // anything.
    const Lookup lookups[] = {
        {"lqsa", 1, Degrees(43, 49, 28.499)},  // the airport, not the NDB or the fix of the same name
        {"KEB", 1, Degrees(43, 56, 1.890)},    // the VOR, not the fix
        {"blk", 1, Degrees(45, 5, 42.608)},
        {"ADNAN", 1, Degrees(44, 0, 33.590)},
        {"ADNA", 0, 0.0},
        {"", 0, 0.0},
    };
    for (const Lookup& l : lookups) {
        double lat = 0.0;
        double lon = 0.0;
        EXPECT_EQ(graph_->FindPointByName(l.name, &lat, &lon), l.found) << l.name;
        // For a miss, the latitude must still read 0.0.
        EXPECT_NEAR(lat, l.lat, 1e-9) << l.name;
    }
    double lat = 0.0;
    // A null name or a null output pointer gives 0.
    EXPECT_EQ(graph_->FindPointByName(nullptr, &lat, &lat), 0);
    EXPECT_EQ(graph_->FindPointByName("KEB", nullptr, &lat), 0);
}

// A second load with the same number of points of each kind (so arrays of
// the same sizes, often at the same addresses) finds its own points, not
// the first load's.
TEST_F(SectionTest, PointsByNameFollowTheNextLoad) {
    // Returns -1 when the name is not found, a latitude none of these points has.
    auto latitudeOf = [this](const char* name) {
        double lat = 0.0;
        double lon = 0.0;
        return graph_->FindPointByName(name, &lat, &lon) ? lat : -1.0;
    };
    Load(kInfo + "[VOR]\nKEB 116.70 N043.00.00.000 E018.00.00.000\n[FIXES]\nADNAN N044.00.00.000 E018.00.00.000\n");
    EXPECT_NEAR(latitudeOf("KEB"), 43.0, 1e-9);
    EXPECT_NEAR(latitudeOf("ADNAN"), 44.0, 1e-9);
    // Same counts of VORs and fixes as the first load, but new positions and a new fix name.
    Load(kInfo + "[VOR]\nKEB 116.70 N045.00.00.000 E018.00.00.000\n[FIXES]\nBOSNA N046.00.00.000 E018.00.00.000\n");
    EXPECT_NEAR(latitudeOf("KEB"), 45.0, 1e-9);
    EXPECT_NEAR(latitudeOf("BOSNA"), 46.0, 1e-9);
    // ADNAN was only in the first load.
    EXPECT_EQ(latitudeOf("ADNAN"), -1.0);
}

TEST_F(SectionTest, SameHeaderTwiceIsOneSection) {
    // [vor] after [NDB] reopens the VOR section, so its line is appended after KEB instead of
    // starting a new table.
    Load(kInfo + "[VOR]\nKEB 116.70 N043.56.01.890 E018.26.59.338\n[NDB]\n"
                 "BLK 340 N045.05.42.608 E017.15.32.950\n[vor]\nDER 112.40 N044.59.05.999 E017.58.29.998\n");
    ASSERT_EQ(graph_->m_tables.vor.fill, 2);
    EXPECT_STREQ(graph_->m_tables.vor.records[1].m_szName, "DER");
    EXPECT_EQ(graph_->m_tables.ndb.fill, 1);
}

TEST_F(SectionTest, ReportsGiveTheLineAsTheFileHasIt) {
    Load(kInfo + "[FIXES]\nADNAN N044.0.33.590 E018.07.25.443 ; remark kept\n");
    // Searches logSeen_ and Log() together, so the message counts in whichever of the two it
    // landed.
    const std::string log = logSeen_ + Log();
    EXPECT_NE(log.find("[Error code 1202] Wrong line in section [FIXES] @ line 12 of sector file "), std::string::npos)
        << log;
    // The echoed line follows a tab and keeps its remark, exactly as the file has it.
    EXPECT_NE(log.find("\t[Line 12] ADNAN N044.0.33.590 E018.07.25.443 ; remark kept"), std::string::npos) << log;
}

}  // namespace
