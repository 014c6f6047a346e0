// The line and area sections: the name and point columns of [SID], [STAR],
// the airways and the ARTCC sections with their segment grammar and codes;
// [GEO] with its colour inheritance, categories and length filter; [GEO2];
// [REGIONS]; and the colour rule with the built-in colour names.
#include "radar/colour_names.h"
#include "radar/define_table.h"
#include "radar/geo_categories.h"
#include "section_test_support.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using sectiontest::Degrees;
using sectiontest::kInfo;
using sectiontest::Report;
using sectiontest::SectionTest;

// Named points for the segment grammar: an airport, a VOR, an NDB and two
// fixes.
const std::string kPoints =
    "[AIRPORT]\nQQTA 118.1 N044.00.00.000 W030.00.00.000\n"
    "[VOR]\nQTA 114.3 N044.00.30.000 W030.01.00.000\n"
    "[NDB]\nQA 375 N043.52.00.000 W030.12.00.000\n"
    "[FIXES]\nALBAN N044.20.00.000 W030.30.00.000\nBRENT N043.40.00.000 W030.25.00.000\n";

const double kQqtaLat = 44.0;
// Expected values for the named points in kPoints. West longitudes are negated, so the parser must
// give west a negative sign.
const double kAlbanLat = Degrees(44, 20, 0.0);
const double kAlbanLon = -Degrees(30, 30, 0.0);
const double kBrentLat = Degrees(43, 40, 0.0);
const double kBrentLon = -Degrees(30, 25, 0.0);
const double kQtaLon = -Degrees(30, 1, 0.0);

// A line of [SID]: the name in columns 1 to 25, the points from column 27.
std::string SidLine(const std::string& name, const std::string& points) {
    // resize pads a short name with blanks to 26 characters, so the points always begin at column
    // 27; a name longer than 26 would be cut. For example, "SID1" is followed by 22 blanks, and a
    // 25-character name by exactly one.
    std::string line = name;
    line.resize(26, ' ');
    return line + points + "\n";
}

// ---------------------------------------------------------------------------
// The segment grammar, on [SID]

struct GrammarCase {
    // Printed by PrintTo when a case fails, so the failure names the row.
    const char* name;
    std::string points;
    // A positive value is the code of the single report the line must give, with no record stored.
    int expectedCode;  // 0: a segment; -1: ignored without a report
    // Symbol field of that single report: the unknown name for lookup failures, and empty for the
    // malformed-coordinate and field-count cases.
    std::string expectedSymbol;
    // Read only when expectedCode is 0; report rows leave them at their zero defaults.
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;  // a segment's ends
};

// Lets GoogleTest print a case by its name instead of dumping the struct's bytes in failure
// messages.
void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }

// Joins the SectionTest fixture, which supplies Load, Reports, Codes and graph_, with a
// GrammarCase parameter.
class SegmentGrammar : public SectionTest, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(SegmentGrammar, GivesASegmentOrItsCode) {
    const GrammarCase& c = GetParam();
    // The whole file is the shared [INFO] block, the named points and one [SID] line named SID1
    // that carries the case's points.
    Load(kInfo + kPoints + "[SID]\n" + SidLine("SID1", c.points));
    const std::vector<Report> reports = Reports();
    // A report row must yield exactly one report and leave the SID table empty, so a rejected line
    // is never half stored.
    if (c.expectedCode > 0) {
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].code, c.expectedCode);
        EXPECT_EQ(reports[0].symbol, c.expectedSymbol);
        EXPECT_EQ(graph_->m_tables.sid.fill, 0);
        return;
    }
    // The other two kinds of row, a stored segment and a silently ignored line, must produce no
    // report at all.
    EXPECT_TRUE(reports.empty());
    // -1 marks lines the parser drops without a word, such as two fields whose first name is
    // unknown.
    if (c.expectedCode < 0) {
        EXPECT_EQ(graph_->m_tables.sid.fill, 0);
        return;
    }
    // A good line becomes exactly one record. Its ends are compared to within 1e-9 degrees, about
    // a tenth of a millimetre.
    ASSERT_EQ(graph_->m_tables.sid.fill, 1);
    const SegmentRecord& r = graph_->m_tables.sid.records[0];
    EXPECT_STREQ(r.m_szName, "SID1");
    EXPECT_NEAR(r.m_dLat1, c.lat1, 1e-9);
    EXPECT_NEAR(r.m_dLon1, c.lon1, 1e-9);
    EXPECT_NEAR(r.m_dLat2, c.lat2, 1e-9);
    EXPECT_NEAR(r.m_dLon2, c.lon2, 1e-9);
}

// Two coordinate pairs written out in full, each with the decimal degrees the parser must produce,
// reused by the four-field and three-field rows.
constexpr char kP1[] = "N044.10.00.000 W030.10.00.000";
constexpr char kP2[] = "N044.30.00.000 W030.40.00.000";
const double kP1Lat = Degrees(44, 10, 0.0);
const double kP1Lon = -Degrees(30, 10, 0.0);
const double kP2Lat = Degrees(44, 30, 0.0);
const double kP2Lon = -Degrees(30, 40, 0.0);

INSTANTIATE_TEST_SUITE_P(
    Table, SegmentGrammar,
    ::testing::Values(
        // Four or more fields
        GrammarCase{"four_coordinates", std::string(kP1) + " " + kP2, 0, "", kP1Lat, kP1Lon, kP2Lat, kP2Lon},
        GrammarCase{"coordinates_then_a_name", std::string(kP1) + " ALBAN ALBAN", 0, "", kP1Lat, kP1Lon, kAlbanLat,
                    kAlbanLon},
        GrammarCase{"a1_second_longitude", std::string(kP1) + " N044.30.00.000 W030.4.00.000", 1500, ""},
        GrammarCase{"a2_unknown_second_name", std::string(kP1) + " NOWHERE NOWHERE", 1510, "NOWHERE"},
        GrammarCase{"a3_first_longitude", std::string("N044.10.00.000 W030.1.00.000 ") + kP2, 1520, ""},
        GrammarCase{"name_then_coordinates", std::string("ALBAN ALBAN ") + kP2, 0, "", kAlbanLat, kAlbanLon, kP2Lat,
                    kP2Lon},
        GrammarCase{"name_to_name_any_case", "alban ALBAN qqta Qqta", 0, "", kAlbanLat, kAlbanLon, kQqtaLat, -30.0},
        GrammarCase{"a4_longitude_after_a_name", "ALBAN ALBAN N044.30.00.000 W030.4.00.000", 1530, ""},
        GrammarCase{"a5_unknown_second_name", "ALBAN ALBAN NOWHERE NOWHERE", 1540, "NOWHERE"},
        GrammarCase{"a6_name_not_repeated", "ALBAN BRENT BRENT BRENT", 1550, ""},
        GrammarCase{"a7_unknown_first_name", "NOWHERE NOWHERE ALBAN ALBAN", 1560, "NOWHERE"},
        // Three fields
        GrammarCase{"coordinates_then_one_name", std::string(kP1) + " BRENT", 0, "", kP1Lat, kP1Lon, kBrentLat,
                    kBrentLon},
        GrammarCase{"b1_unknown_name", std::string(kP1) + " NOWHERE", 1600, "NOWHERE"},
        GrammarCase{"b2_first_longitude", "N044.10.00.000 W030.1.00.000 BRENT", 1610, ""},
        GrammarCase{"repeated_name_then_a_name", "ALBAN ALBAN BRENT", 0, "", kAlbanLat, kAlbanLon, kBrentLat,
                    kBrentLon},
        GrammarCase{"b3_unknown_after_repeated_name", "ALBAN ALBAN NOWHERE", 1620, "NOWHERE"},
        GrammarCase{"name_then_coordinate_pair", std::string("ALBAN ") + kP2, 0, "", kAlbanLat, kAlbanLon, kP2Lat,
                    kP2Lon},
        GrammarCase{"b4_longitude_after_a_name", "ALBAN N044.30.00.000 W030.4.00.000", 1630, ""},
        GrammarCase{"name_then_two_names", "ALBAN BRENT QTA", 0, "", kAlbanLat, kAlbanLon, kBrentLat, kBrentLon},
        GrammarCase{"b5_unknown_second_name", "ALBAN NOWHERE QTA", 1640, "NOWHERE"},
        GrammarCase{"b6_unknown_first_name", "NOWHERE ALBAN BRENT", 1670, "NOWHERE"},
        // Two fields
        GrammarCase{"two_names", "QA QTA", 0, "", Degrees(43, 52, 0.0), -Degrees(30, 12, 0.0), Degrees(44, 0, 30.0),
                    kQtaLon},
        GrammarCase{"c1_unknown_second_name", "QA NOWHERE", 1680, "NOWHERE"},
        GrammarCase{"two_fields_unknown_first_ignored", "NOWHERE QA", -1, ""},
        // Fewer
        GrammarCase{"d_one_field", "ALBAN", 1700, ""},
        GrammarCase{"d_no_field", "", 1700, ""}));

// The codes of the other sections for the same shapes.
struct SectionCodeCase {
    const char* name;
    std::string section;  // after kInfo and kPoints
    // Every report code the section gives, in the order its lines appear.
    std::vector<int> expectedCodes;
};

void PrintTo(const SectionCodeCase& c, std::ostream* os) { *os << c.name; }

class SegmentSectionCodes : public SectionTest, public ::testing::WithParamInterface<SectionCodeCase> {};

// Compares the full ordered code list, so an extra or missing report fails the row just as a wrong
// code does.
TEST_P(SegmentSectionCodes, AreTheirOwn) {
    const SectionCodeCase& c = GetParam();
    Load(kInfo + kPoints + c.section);
    EXPECT_EQ(Codes(), c.expectedCodes);
}

// a7, b6 and d of each section, then an airway's single point field.
INSTANTIATE_TEST_SUITE_P(
    Table, SegmentSectionCodes,
    ::testing::Values(
        SectionCodeCase{"star", "[STAR]\n" + SidLine("S", "X X A B") + SidLine("S", "X A B") + SidLine("S", "A"),
                        {2160, 2270, 2300}},
        SectionCodeCase{"low_airway",
                        "[LOW AIRWAY]\n" + SidLine("A1", "X X A B") + SidLine("A1", "X A B") + SidLine("A1", "A"),
                        {2460, 2570, 2500}},
        SectionCodeCase{"high_airway", "[HIGH AIRWAY]\n" + SidLine("U1", "X X A B"), {2460}},
        SectionCodeCase{"artcc", "[ARTCC]\nSECTOR     X X A B\nSECTOR     X A B\nSECTOR     A\n", {2660, 2770, 2800}},
        SectionCodeCase{"artcc_low", "[ARTCC LOW]\nSECTOR     X A B\n", {2770}},
        SectionCodeCase{"artcc_high", "[ARTCC HIGH]\nSECTOR     X A B\n", {2770}},
        // A single point field and a third field that is no known name give
        // the same code.
        SectionCodeCase{"airway_single_point_and_b1_share_2500",
                        "[LOW AIRWAY]\n" + SidLine("A1", "ALBAN") + SidLine("A1", std::string(kP1) + " NOWHERE"),
                        {2500, 2500}}));

// ---------------------------------------------------------------------------
// Names and columns

TEST_F(SectionTest, SidNamesContinueAndContinuationLinesAreShifted) {
    // lqsb.sct, with a continuation line written from column 1 added.
    Load(kInfo + kPoints +
         "[SID]\n"
         "LQSA/BOSN1A/RW30 / BOSNA      N044.05.10.000 E018.12.70.000 N044.22.14.994 E017.45.35.667 ;D14R310KEB-BOSNA\n"
         "                              N043.52.54.144 E018.10.35.597 N044.05.10.000 E018.12.70.000 ;KG-D14R310KEB\n"
         "N043.49.47.899 E018.19.01.700 N043.52.54.144 E018.10.35.597 ;RW12-KG\n"
         "LQSA/VEBA1A/RW30 / VEBAR      N043.56.18.151 E018.12.42.080 N043.55.57.242 E018.10.38.816 ; KEB\n"
         "[STAR]\n"
         "N043.49.47.899 E018.19.01.700 N043.52.54.144 E018.10.35.597\n");
    // Four records: the named BOSNA line, its indented continuation, the continuation written from
    // column 1, and the VEBAR line. The remarks after ';' are not read as points.
    ASSERT_EQ(graph_->m_tables.sid.fill, 4);
    const SegmentRecord* sid = graph_->m_tables.sid.records.get();
    EXPECT_STREQ(sid[0].m_szName, "LQSA/BOSN1A/RW30 / BOSNA");
    EXPECT_STREQ(sid[1].m_szName, "LQSA/BOSN1A/RW30 / BOSNA");
    EXPECT_STREQ(sid[2].m_szName, "LQSA/BOSN1A/RW30 / BOSNA");
    // The column-1 continuation is shifted before its fields are read, so its first coordinate,
    // which sits in the name columns, still becomes the segment's first end.
    EXPECT_NEAR(sid[2].m_dLat1, Degrees(43, 49, 47.899), 1e-9);
    // East longitudes stay positive.
    EXPECT_NEAR(sid[2].m_dLon2, Degrees(18, 10, 35.597), 1e-9);
    EXPECT_STREQ(sid[3].m_szName, "LQSA/VEBA1A/RW30 / VEBAR");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sid[i].m_nType, 0) << i;     // hidden until ticked
        EXPECT_EQ(sid[i].m_bVisible, 0) << i;
    }
    // The first line of a block is not shifted: its name field holds the
    // first coordinate.
    EXPECT_EQ(graph_->m_tables.star.fill, 0);
    EXPECT_EQ(Codes(), std::vector<int>{2270});
}

TEST_F(SectionTest, ProcedureNameKeepsTwentyFiveCharactersAndEachBlockStartsAfresh) {
    // SidLine pads the 25-character name with one blank, so every character lies in the name
    // columns and all of them are kept.
    Load(kInfo + kPoints +
         "[SID]\n" + SidLine("ABCDEFGHIJKLMNOPQRSTUVWXY", "ALBAN ALBAN BRENT BRENT") +
         "[STAR]\n" + SidLine("", "ALBAN ALBAN BRENT BRENT") +
         "[SID]\n" + SidLine("", "ALBAN ALBAN BRENT BRENT"));
    // One record comes from each [SID] block; the [STAR] block between them stores its own record.
    ASSERT_EQ(graph_->m_tables.sid.fill, 2);
    EXPECT_STREQ(graph_->m_tables.sid.records[0].m_szName, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    // A block that starts with a blank name has no earlier name to continue.
    EXPECT_STREQ(graph_->m_tables.sid.records[1].m_szName, "");
    EXPECT_STREQ(graph_->m_tables.star.records[0].m_szName, "");
}

TEST_F(SectionTest, AirwaysAreShownWithTheirTypeLetter) {
    // lqsb.sct
    Load(kInfo +
         "[Low Airway]\n"
         ";- A48\n"
         "A48                       N041.30.10.001 E018.07.45.001 N041.55.58.199 E018.11.40.200\n"
         "[High Airway]\n"
         "UB1                       N045.33.10.001 E015.45.07.999 N045.14.33.000 E016.18.22.000\n"
         "                          N045.14.33.000 E016.18.22.000 N045.08.53.002 E016.28.18.001\n");
    // The ';- A48' comment line stores nothing. The [High Airway] continuation line, indented to
    // column 27, becomes a second UB1 record.
    ASSERT_EQ(graph_->m_tables.lowAirway.fill, 1);
    ASSERT_EQ(graph_->m_tables.highAirway.fill, 2);
    EXPECT_STREQ(graph_->m_tables.lowAirway.records[0].m_szName, "A48");
    // Airways carry their table's letter, 'L' or 'H', as m_nType and start visible, unlike SID
    // records, which start hidden.
    EXPECT_EQ(graph_->m_tables.lowAirway.records[0].m_nType, 'L');
    EXPECT_EQ(graph_->m_tables.lowAirway.records[0].m_bVisible, 1);
    EXPECT_STREQ(graph_->m_tables.highAirway.records[1].m_szName, "UB1");
    EXPECT_EQ(graph_->m_tables.highAirway.records[1].m_nType, 'H');
    // The continuation's second end is the last coordinate pair on that line.
    EXPECT_NEAR(graph_->m_tables.highAirway.records[1].m_dLat2, Degrees(45, 8, 53.002), 1e-9);
}

struct ArtccCase {
    const char* name;
    std::string section;
    // Picks which of the three ARTCC tables the case reads.
    SectorId id;
    // Letter each stored record must carry in m_chType: 'N' for [ARTCC], 'L' for [ARTCC LOW] and
    // 'H' for [ARTCC HIGH] in the rows below.
    char type;
    std::vector<std::string> names;
};

void PrintTo(const ArtccCase& c, std::ostream* os) { *os << c.name; }

class ArtccNames : public SectionTest, public ::testing::WithParamInterface<ArtccCase> {};

TEST_P(ArtccNames, StandBeforeTheFirstCoordinate) {
    const ArtccCase& c = GetParam();
    Load(kInfo + kPoints + c.section);
    // Maps the id to its table; any id other than Artcc and ArtccLow falls through to artccHigh.
    const SectorTable<ArtccRecord>& table = c.id == SectorId::Artcc      ? graph_->m_tables.artcc
                                            : c.id == SectorId::ArtccLow ? graph_->m_tables.artccLow
                                                                         : graph_->m_tables.artccHigh;
    std::vector<std::string> names;
    for (int i = 0; i < table.fill; ++i) {
        names.emplace_back(table.records[i].m_szName);
        EXPECT_EQ(table.records[i].m_chType, c.type);
    }
    EXPECT_EQ(names, c.names);
    // None of the rows may give a report, including those with a trailing colour or a ';remark'.
    EXPECT_EQ(Codes(), std::vector<int>{});
}

// The rows show how the sector name is cut. It is the text before the first coordinate, at most
// ten characters (LQSA_Control_Zone keeps LQSA_Contr). A line of points alone continues the last
// name. When the points are named fixes, the name is read from its fixed columns with trailing
// blanks dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, ArtccNames,
    ::testing::Values(
        // lqsb.sct: a short name, then one of exactly ten characters.
        ArtccCase{"short_name",
                  "[ARTCC]\n;- BiH FIR\n"
                  "LQSB_FIR N042.56.17.239 E017.34.46.031 N042.57.49.360 E017.43.04.771\n"
                  "LQSB_TMAs1 N042.56.17.239 E017.34.46.031 N042.57.49.360 E017.43.04.771\n",
                  SectorId::Artcc, 'N', {"LQSB_FIR", "LQSB_TMAs1"}},
        // lqsb.sct: a long name keeps ten characters; the colour after the
        // points is ignored.
        ArtccCase{"long_name",
                  "[ARTCC LOW]\n"
                  "LQSA_Control_Zone N043.55.00.199 E017.56.59.999 N044.00.00.000 E018.01.00.200 aqua\n",
                  SectorId::ArtccLow, 'L', {"LQSA_Contr"}},
        // sabe.sct / argentina.sct: the southern hemisphere.
        ArtccCase{"southern_coordinates",
                  "[ARTCC HIGH]\nTMAConcordia S031.47.59.480 W058.05.21.600 S031.47.49.569 W058.06.34.080\n",
                  SectorId::ArtccHigh, 'H', {"TMAConcord"}},
        ArtccCase{"points_only_line_continues",
                  "[ARTCC]\nFIREZEIZA S041.12.19.055 W071.52.25.395 S041.11.29.940 W071.52.59.760\n"
                  "S041.11.29.940 W071.52.59.760 S041.10.42.159 W071.53.15.376\n",
                  SectorId::Artcc, 'N', {"FIREZEIZA", "FIREZEIZA"}},
        ArtccCase{"names_in_their_columns", "[ARTCC]\nSECTOR 1   ALBAN ALBAN BRENT BRENT ;remark\n", SectorId::Artcc,
                  'N', {"SECTOR 1"}}));

// Calls the section parsers directly while holding m_csView. Because m_csView is a recursive
// mutex, a parser that locks it again on this thread does not block.
TEST_F(SectionTest, AirwayAndArtccParsersRefuseAnotherHeader) {
    Load(kInfo);
    std::lock_guard<std::recursive_mutex> lock(graph_->m_csView);
    // Each parser answers -1002 for a header that is not its own and for a null line.
    EXPECT_EQ(graph_->ParseAirwaySection("[ARTCC]"), -1002);
    EXPECT_EQ(graph_->ParseAirwaySection(nullptr), -1002);
    EXPECT_EQ(graph_->ParseArtccSection("[LOW AIRWAY]"), -1002);
    // The direct call compares the header with its letter case, so "[artcc]" is refused here, even
    // though Load accepts "[Low Airway]" and "[vor]" elsewhere.
    EXPECT_EQ(graph_->ParseArtccSection("[artcc]"), -1002);
}

// ---------------------------------------------------------------------------
// [GEO]

TEST_F(SectionTest, GeoLineWithoutColourTakesThatOfTheLastLineOfItsForm) {
    // Five lines in three forms: four coordinates, coordinates then one name (QTA blue), and
    // coordinates then a repeated name (ALBAN ALBAN). The repeated-name line counts with the
    // four-coordinate lines, since it takes their TAXI, while the single-name line's BLUE is
    // passed to no one.
    Load(kInfo + kPoints +
         "[GEO]\n"
         "N044.00.00.000 W030.00.00.000 N044.01.00.000 W030.00.00.000\n"
         "N044.01.00.000 W030.00.00.000 N044.02.00.000 W030.00.00.000 taxi\n"
         "N044.02.00.000 W030.00.00.000 QTA blue\n"  // another form: its colour is not passed on
         "N044.02.00.000 W030.00.00.000 N044.03.00.000 W030.00.00.000\n"
         "N044.03.00.000 W030.00.00.000 ALBAN ALBAN\n");
    ASSERT_EQ(graph_->m_tables.geo.fill, 5);
    const GeoRecord* geo = graph_->m_tables.geo.records.get();
    // The first line has no earlier colour to take, so its text stays empty. Its rgb ends up equal
    // to that of the TAXI line.
    EXPECT_STREQ(geo[0].m_szColor, "");
    EXPECT_EQ(geo[0].m_rgb, 0x406040u);
    // Colour text is stored upper-cased.
    EXPECT_STREQ(geo[1].m_szColor, "TAXI");
    EXPECT_EQ(geo[1].m_rgb, 0x406040u);
    EXPECT_STREQ(geo[2].m_szColor, "BLUE");
    EXPECT_EQ(geo[2].m_rgb, 0x8D3427u);
    // The single name QTA supplies the second end.
    EXPECT_NEAR(geo[2].m_dLon2, kQtaLon, 1e-9);
    // TAXI comes from geo[1]; the BLUE line in between is skipped over.
    EXPECT_STREQ(geo[3].m_szColor, "TAXI");
    EXPECT_STREQ(geo[4].m_szColor, "TAXI");
    EXPECT_NEAR(geo[4].m_dLat2, kAlbanLat, 1e-9);
    EXPECT_NEAR(geo[4].m_dLon2, kAlbanLon, 1e-9);
    EXPECT_EQ(Codes(), std::vector<int>{});
}

TEST_F(SectionTest, GeoColourIsInheritedEvenFromALineTheFiltersDropped) {
    // Rivers are switched off before loading, so the "river" line is dropped. The next line has no
    // colour, inherits "river" and is dropped too, leaving the table empty.
    g_bGeoRivers = 0;
    Load(kInfo +
         "[GEO]\n"
         "N044.00.00.000 W030.00.00.000 N044.01.00.000 W030.00.00.000 river\n"
         "N044.01.00.000 W030.00.00.000 N044.02.00.000 W030.00.00.000\n");
    EXPECT_EQ(graph_->m_tables.geo.fill, 0);
}

// One typo does not cost the rest of the map.
TEST_F(SectionTest, GeoThirdFieldNeitherCoordinateNorNameIsReportedAndSkipped) {
    Load(kInfo + kPoints +
         "[GEO]\n"
         "N044.00.00.000 W030.00.00.000 N044.01.00.000 W030.00.00.000 coast\n"
         "N044.01.00.000 W030.00.00.000 NOWHERE W030.00.00.000 coast\n"
         "N044.02.00.000 W030.00.00.000 N044.03.00.000 W030.00.00.000 coast\n"
         "[GEO2]\nN044.00.00.000 W030.00.00.000 N044.01.00.000 W030.00.00.000 red\n"
         "[SID]\n" + SidLine("SID1", "ALBAN ALBAN BRENT BRENT"));
    EXPECT_EQ(results_[SectorId::Geo], 1);
    EXPECT_EQ(graph_->m_tables.geo.fill, 2);
    EXPECT_EQ(Reports(), (std::vector<Report>{{270, 22, "NOWHERE"}}));
    // The sections after [GEO] are still read.
    EXPECT_EQ(graph_->m_tables.geo2.fill, 1);
    EXPECT_EQ(graph_->m_tables.sid.fill, 1);
}

struct GeoCodeCase {
    const char* name;
    std::string line;
    std::vector<Report> expected;  // line numbers: the [GEO] line is line 21
};

void PrintTo(const GeoCodeCase& c, std::ostream* os) { *os << c.name; }

class GeoCodes : public SectionTest, public ::testing::WithParamInterface<GeoCodeCase> {};

TEST_P(GeoCodes, ReportEachShape) {
    const GeoCodeCase& c = GetParam();
    Load(kInfo + kPoints + "[GEO]\n" + c.line + "\n");
    EXPECT_EQ(Reports(), c.expected);
    // An empty report list means the line must be stored as one record; any report means nothing
    // is stored.
    EXPECT_EQ(graph_->m_tables.geo.fill, c.expected.empty() ? 1 : 0);
}

// Codes in the 1800s name the shape that failed. 1850 is fewer than four fields and 1821 a broken
// first longitude. 1832 is a broken second longitude, 1831 and 1833 a missing colour, 1834 and
// 1836 a name not repeated, and 1835 an unknown end name.
INSTANTIATE_TEST_SUITE_P(
    Table, GeoCodes,
    ::testing::Values(
        GeoCodeCase{"fewer_than_four_fields", "N044.00.00.000 W030.00.00.000 QTA", {{1850, 21, ""}}},
        GeoCodeCase{"second_field", "N044.00.00.000 W030.0.00.000 N044.01.00.000 W030.00.00.000 red", {{1821, 21, ""}}},
        // lqsb.sct: a second latitude whose longitude has a one-digit
        // seconds field: reported, not drawn to longitude 0.
        GeoCodeCase{"second_latitude_without_longitude",
                    "N043.49.31.614 E018.20.01.398 N043.49.28.684 E018.20.9.190 blue", {{1832, 21, ""}}},
        GeoCodeCase{"named_start_then_coordinates", "QTA QTA N044.01.00.000 W030.00.00.000 red", {}},
        GeoCodeCase{"named_start_not_repeated", "QTA ALBAN N044.01.00.000 W030.00.00.000 red", {{1836, 21, ""}}},
        GeoCodeCase{"named_start_broken_longitude", "QTA QTA N044.01.00.000 W030.0.00.000 red", {{1832, 21, ""}}},
        GeoCodeCase{"named_start_no_colour", "QTA QTA N044.01.00.000 W030.00.00.000", {{1831, 21, ""}}},
        GeoCodeCase{"named_to_named", "QTA QTA ALBAN ALBAN red", {}},
        GeoCodeCase{"named_to_unknown", "QTA QTA NOWHERE NOWHERE red", {{1835, 21, "NOWHERE"}}},
        GeoCodeCase{"named_to_named_not_repeated", "QTA QTA ALBAN BRENT red", {{1834, 21, ""}}},
        GeoCodeCase{"named_to_named_no_colour", "QTA QTA ALBAN ALBAN", {{1833, 21, ""}}}));

TEST_F(SectionTest, GeoLineStartingWithAnUnknownNameIsIgnoredSilently) {
    // argentina.sct
    Load(kInfo + "[GEO]\nIslasMalvinas S051.00.42.076 W061.14.36.944 S051.00.43.133 W061.14.09.487 limite\n");
    // The table's state is set although nothing is stored, and no report is given, even though
    // IslasMalvinas matches no point.
    EXPECT_EQ(graph_->m_tables.geo.state, 1);
    EXPECT_EQ(graph_->m_tables.geo.fill, 0);
    EXPECT_EQ(Codes(), std::vector<int>{});
}

// Segments of 9 km and 12 km northward from N044.
constexpr char kGeo9km[] = "N044.00.00.000 W030.00.00.000 N044.04.51.054 W030.00.00.000";
constexpr char kGeo12km[] = "N044.00.00.000 W030.00.00.000 N044.06.28.072 W030.00.00.000";

struct GeoFilterCase {
    const char* name;
    // Value written to g_bFilterGEO for the row; 1 turns the length filter on.
    int filterGeo;
    int* categoryFlag;  // switched off for the case, or null
    std::string segment;
    std::string colour;
    bool kept;
};

void PrintTo(const GeoFilterCase& c, std::ostream* os) { *os << c.name; }

class GeoFilters : public SectionTest, public ::testing::WithParamInterface<GeoFilterCase> {};

TEST_P(GeoFilters, KeepOrDropALine) {
    const GeoFilterCase& c = GetParam();
    // Both settings are written before Load, since the filters act while the section is read.
    g_bFilterGEO = c.filterGeo;
    if (c.categoryFlag)
        *c.categoryFlag = 0;
    Load(kInfo + "[GEO]\n" + c.segment + " " + c.colour + "\n");
    EXPECT_EQ(graph_->m_tables.geo.fill, c.kept ? 1 : 0);
    // A filtered line is dropped silently.
    EXPECT_EQ(Codes(), std::vector<int>{});
}

// With the length filter on, the 12 km coast and river lines go and the 9 km coast stays, while
// other colours such as "limite" stay at any length. With a category flag off, a colour matching
// that category in any case drops the line: "RiverSide", "warning", "rwy09", "taxi_center",
// "Stopbar", "tower" and "country". "count" keeps its line under the country flag.
INSTANTIATE_TEST_SUITE_P(
    Table, GeoFilters,
    ::testing::Values(GeoFilterCase{"coast_9km_kept", 1, nullptr, kGeo9km, "COAST", true},
                      GeoFilterCase{"coast_12km_dropped", 1, nullptr, kGeo12km, "coast", false},
                      GeoFilterCase{"river_12km_dropped", 1, nullptr, kGeo12km, "big_river", false},
                      GeoFilterCase{"coast_12km_kept_without_filter", 0, nullptr, kGeo12km, "coast", true},
                      GeoFilterCase{"other_12km_kept", 1, nullptr, kGeo12km, "limite", true},
                      GeoFilterCase{"rivers_off", 0, &g_bGeoRivers, kGeo9km, "RiverSide", false},
                      GeoFilterCase{"rivers_off_keeps_coasts", 0, &g_bGeoRivers, kGeo9km, "coast", true},
                      GeoFilterCase{"danger_off_by_warn", 0, &g_bGeoDanger, kGeo9km, "warning", false},
                      GeoFilterCase{"runways_off_by_rwy", 0, &g_bGeoRunways, kGeo9km, "rwy09", false},
                      GeoFilterCase{"taxiways_off", 0, &g_bGeoTaxiways, kGeo9km, "taxi_center", false},
                      GeoFilterCase{"stopline_off", 0, &g_bGeoStopline, kGeo9km, "Stopbar", false},
                      GeoFilterCase{"tower_off", 0, &g_bGeoTower, kGeo9km, "tower", false},
                      GeoFilterCase{"country_off", 0, &g_bGeoCountry, kGeo9km, "country", false},
                      GeoFilterCase{"country_off_keeps_count", 0, &g_bGeoCountry, kGeo9km, "count", true}));

// ---------------------------------------------------------------------------
// [GEO2]

TEST_F(SectionTest, Geo2NamesStandOnTheFirstLineOfARun) {
    Load(kInfo +
         "[GEO2]\n"
         "Apron  N044.00.00.000 W030.00.00.000 N044.01.00.000 W030.00.00.000 red\n"
         "apron N044.01.00.000 W030.00.00.000 N044.02.00.000 W030.00.00.000 red\n"
         "N044.02.00.000 W030.00.00.000 N044.03.00.000 W030.00.00.000\n"
         "APRON N044.03.00.000 W030.00.00.000 N044.04.00.000 W030.00.00.000\n"
         "Gate 7 N044.04.00.000 W030.00.00.000\n");
    // All five lines are stored; the last has one point only.
    ASSERT_EQ(graph_->m_tables.geo2.fill, 5);
    const Geo2Record* geo2 = graph_->m_tables.geo2.records.get();
    // Names are kept as written, without the blanks around them.
    EXPECT_STREQ(geo2[0].m_szName, "Apron");
    EXPECT_STREQ(geo2[0].m_szColor, "RED");
    // Colour text is upper-cased, and RED gives the same value as the REDISH row of ColourRule.
    EXPECT_EQ(geo2[0].m_rgb, 0x0004BDu);
    // A name equal to the run's name in any letter case is not stored again.
    EXPECT_STREQ(geo2[1].m_szName, "");
    EXPECT_STREQ(geo2[2].m_szName, "");
    // Unlike in [GEO], a line without colour does not take the red of the lines before it.
    EXPECT_EQ(geo2[2].m_rgb, 0x406040u);
    EXPECT_STREQ(geo2[3].m_szName, "");  // an unnamed line in between does not end the run
    EXPECT_STREQ(geo2[4].m_szName, "Gate 7");
    // One point only: a named place without a second point.
    EXPECT_NEAR(geo2[4].m_dLat1, Degrees(44, 4, 0.0), 1e-9);
    EXPECT_EQ(geo2[4].m_dLat2, 0.0);
    EXPECT_EQ(geo2[4].m_dLon2, 0.0);
    EXPECT_EQ(Codes(), std::vector<int>{});
}

TEST_F(SectionTest, Geo2WrongLinesAreReportedAndTheSectionGoesOn) {
    Load(kInfo +
         "[GEO2]\n"
         "no coordinate at all\n"
         "Name N044.00.00.000\n"
         "Name N044.00.00.000 W030.0.00.000 N044.01.00.000 W030.00.00.000\n"
         "Name N044.00.00.000 W030.00.00.000 W030.01.00.000 W030.00.00.000\n"
         "Name N044.00.00.000 W030.00.00.000 N044.01.00.000\n"
         "Name N044.00.00.000 W030.00.00.000 N044.01.00.000 W030.0.00.000\n"
         "Last N044.00.00.000 W030.00.00.000 N044.01.00.000 W030.00.00.000\n");
    // One code per wrong line, in file order. 13200 is a line with no coordinate, 3270 a name with
    // only a latitude and 3220 a broken first longitude. 3210 is three coordinates and 3200 a
    // broken second longitude. The line of four W coordinates is not among them.
    EXPECT_EQ(Codes(), (std::vector<int>{13200, 3270, 3220, 3210, 3200}));
    // Kept: the four-W line, stored first, and Last.
    ASSERT_EQ(graph_->m_tables.geo2.fill, 2);
    // W030.01.00.000 reads as a coordinate wherever it stands.
    EXPECT_NEAR(graph_->m_tables.geo2.records[0].m_dLat2, -Degrees(30, 1, 0.0), 1e-9);
    EXPECT_STREQ(graph_->m_tables.geo2.records[1].m_szName, "Last");
}

// ---------------------------------------------------------------------------
// [REGIONS]

TEST_F(SectionTest, RegionOfFourPointsStoresFourRecords) {
    // sabe.sct
    Load(kInfo +
         "[REGIONS]\n"
         "cesped S034.33.12.376 W058.25.23.990 ; grass\n"
         " S034.33.11.046 W058.25.28.728\n"
         " S034.33.09.546 W058.25.34.261\n"
         "        S034.33.05.522 W058.25.43.206\n");
    // One record per point: the name line and the three lines after it, however far they are
    // indented.
    ASSERT_EQ(graph_->m_tables.regions.fill, 4);
    const RegionPoint* points = graph_->m_tables.regions.records.get();
    // The name on the first line is the colour, upper-cased. Lines holding only a point keep empty
    // colour text but carry the first line's rgb.
    EXPECT_STREQ(points[0].m_szColor, "CESPED");
    EXPECT_EQ(points[0].m_rgb, 0x8F7AC0u);
    // South latitudes come out negative.
    EXPECT_NEAR(points[0].m_dLat, -Degrees(34, 33, 12.376), 1e-9);
    for (int i = 1; i < 4; ++i) {
        EXPECT_STREQ(points[i].m_szColor, "") << i;
        EXPECT_EQ(points[i].m_rgb, 0x8F7AC0u) << i;
    }
    EXPECT_NEAR(points[3].m_dLon, -Degrees(58, 25, 43.206), 1e-9);
    EXPECT_EQ(Codes(), std::vector<int>{});
}

TEST_F(SectionTest, RegionWrongLinesNameTheirField) {
    // argentina.sct: a name line inside the section.
    Load(kInfo +
         "[REGIONS]\n"
         "REGIONNAME SABE\n"
         "green S034.33.28.444 W058.2.57.185\n"
         "123 S034.33.28.444 W058.24.57.185\n");
    EXPECT_EQ(Reports(), (std::vector<Report>{{2930, 12, "SABE"}, {2920, 13, ""}}));
    ASSERT_EQ(graph_->m_tables.regions.fill, 1);
    // Only the line whose colour is the number 123 is stored, and that number becomes its rgb.
    EXPECT_EQ(graph_->m_tables.regions.records[0].m_rgb, 123u);
}

// ---------------------------------------------------------------------------
// Colours

TEST(ColourNames, TableHoldsFortyTwoNamesInOrder) {
    // Order matters to the colour rule: the build_before_building and first_entry_wins rows of
    // ColourRule expect an earlier entry to win.
    EXPECT_STREQ(g_colorNameTable[0].m_pszName, "DEFAULT");
    EXPECT_STREQ(g_colorNameTable[4].m_pszName, "build");
    EXPECT_STREQ(g_colorNameTable[32].m_pszName, "Building");
    EXPECT_STREQ(g_colorNameTable[41].m_pszName, "Rway");
    EXPECT_EQ(g_colorNameTable[41].m_rgb, 0x557577u);
}

struct ColourCase {
    const char* name;
    const char* field;
    // ResolveMapColor's second argument. With 1, names resolve through the #define table; with 0,
    // they resolve through the colour-name table.
    int sectorColours;
    // Returned when the field is empty or null, and, with sector colours off, when the name is
    // unknown.
    uint32_t sectionDefault;
    uint32_t expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ColourRule : public ::testing::TestWithParam<ColourCase> {
protected:
    // Saves the whole #define table, empties it, and adds a single entry "coast" whose value
    // 9400000 is below 2^24 = 16777216, so the mask leaves it unchanged. TearDown copies the saved
    // table back, so later tests see it as before.
    void SetUp() override {
        // Every access to the table holds g_csDefineTable.
        std::lock_guard<std::mutex> lock(g_csDefineTable);
        std::memcpy(saved_, g_defineTable, sizeof saved_);
        std::memset(g_defineTable, 0, sizeof g_defineTable);
        std::snprintf(g_defineTable[0].m_szName, sizeof g_defineTable[0].m_szName, "%s", "coast");
        g_defineTable[0].m_rgb = 9400000 & 0xFFFFFF;
    }
    void TearDown() override {
        std::lock_guard<std::mutex> lock(g_csDefineTable);
        std::memcpy(g_defineTable, saved_, sizeof saved_);
    }

private:
    // Both copies use sizeof saved_, so it must be as large as g_defineTable for the restore to be
    // whole.
    DefineEntry saved_[kDefineCount];
};

TEST_P(ColourRule, Resolves) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(ResolveMapColor(c.field, c.sectorColours, c.sectionDefault), c.expected);
}

// With sector colours 0, the colour-name table is used. A table name may be a prefix of the field
// (COASTLINE), and digits are taken as the value itself, unmasked (305419896 stays whole, unlike a
// label colour). With 1, names are looked up among the #defines in any case (COAST finds "coast"),
// and an unknown name gives 0x45CD7E rather than the section default.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourRule,
    ::testing::Values(ColourCase{"name_as_prefix", "COASTLINE", 0, 0x406040, 0x7A5F0C},
                      ColourCase{"build_before_building", "BUILDING", 0, 0x406040, 0x4D6871},
                      ColourCase{"first_entry_wins", "REDISH", 0, 0x406040, 0x0004BD},
                      ColourCase{"grey_and_gray", "GREY", 0, 0x406040, 0x5C5C5C},
                      ColourCase{"digits_own_colours", "123", 0, 0x406040, 123},
                      ColourCase{"digits_sector_colours", "123", 1, 0x406040, 123},
                      ColourCase{"digits_not_masked", "305419896", 0, 0x406040, 305419896},
                      ColourCase{"unknown_name_section_default", "LIMITE", 0, 0x8F7AC0, 0x8F7AC0},
                      ColourCase{"empty_own_colours", "", 0, 0x406040, 0x406040},
                      ColourCase{"defined_symbol", "COAST", 1, 0x406040, 9400000 & 0xFFFFFF},
                      ColourCase{"undefined_symbol", "LIMITE", 1, 0x406040, 0x45CD7E},
                      ColourCase{"empty_sector_colours", "", 1, 0x8F7AC0, 0x8F7AC0},
                      ColourCase{"null_field", nullptr, 0, 0x406040, 0x406040}));

// Sector file colours are switched on before loading. COAST and RUNWAYLINE take their #define
// values, both below 2^24 and so unmasked, and 123 is taken as a number.
TEST_F(SectionTest, GeoColoursInSectorFileColoursComeFromTheDefines) {
    // demo/QQTA.SCT
    graph_->m_bUseSectorFileColors = 1;
    Load("#define COAST 9400000\n#define RUNWAYLINE 12632256\n" + kInfo +
         "[GEO]\n"
         "N044.03.00.000 W030.04.00.000 N044.04.00.000 W030.00.00.000 COAST\n"
         "N044.00.00.000 W030.01.00.000 N044.00.00.000 W029.59.00.000 RUNWAYLINE\n"
         "N044.00.00.000 W030.01.00.000 N044.00.00.000 W029.59.00.000 123\n");
    ASSERT_EQ(graph_->m_tables.geo.fill, 3);
    EXPECT_EQ(graph_->m_tables.geo.records[0].m_rgb, 9400000u & 0xFFFFFFu);
    EXPECT_EQ(graph_->m_tables.geo.records[1].m_rgb, 12632256u);
    EXPECT_EQ(graph_->m_tables.geo.records[2].m_rgb, 123u);
}

TEST(GeoCategories, FifteenLabelsWithTheirFlags) {
    const char* labels[kGeoCategoryCount];
    for (int i = 0; i < kGeoCategoryCount; ++i)
        labels[i] = g_geoCategoryTable[i].m_pszLabel;
    EXPECT_STREQ(labels[0], "Restrict");
    EXPECT_STREQ(labels[3], "Rivers");
    EXPECT_STREQ(labels[14], "Stopline");
    // Each category points at the global flag that hides it, the same flags the GeoFilters rows
    // switch off.
    EXPECT_EQ(g_geoCategoryTable[3].m_pbShown, &g_bGeoRivers);
    EXPECT_EQ(g_geoCategoryTable[14].m_pbShown, &g_bGeoStopline);
}

}  // namespace
