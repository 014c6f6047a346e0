// The data file's sections: [ILS] with its course, defaults and runway
// match, [AIRPORTS ALTITUDES], and the link of runways to their airports.
#include "section_test_support.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using sectiontest::Degrees;
using sectiontest::Report;
using sectiontest::SectionTest;

// [INFO] with a magnetic variation, an airport with two runways (09/27
// and 04/22 of demo/QQTA.SCT) and a runway far from it.
std::string Sector(const std::string& magVar) {
    // The [INFO] lines run name, callsign, default airport, centre latitude and longitude, 60 and
    // 43.16 nm per degree, then `magVar` in the variation slot and a scale of 1. The 18/36 runway
    // lies a whole degree of latitude north of QQTA, about 60 nm away.
    return "[INFO]\nTest\nQQTA_APP\nQQTA\nN044.00.00.000\nW030.00.00.000\n60\n43.16\n" + magVar +
           "\n1\n"
           "[AIRPORT]\nQQTA 118.100 N044.00.00.000 W030.00.00.000\n"
           "[RUNWAY]\n"
           "09 27 090 270 N044.00.00.000 W030.01.00.000 N044.00.00.000 W029.59.00.000\n"
           "04 22 040 220 N043.59.30.000 W030.00.30.000 N044.00.38.950 W029.59.09.560\n"
           "18 36 180 360 N045.00.00.000 W030.00.00.000 N044.59.00.000 W030.00.00.000\n";
}

// ---------------------------------------------------------------------------
// [ILS]

struct IlsCase {
    const char* name;
    std::string magVar;
    std::string line;
    // Whether the line should give a record; when false, the fields below are not checked.
    bool stored;
    // What a stored line gives (a dropped line leaves them out).
    int course = 0;
    std::string ident = {};
    // The two numbers after the ident; a line without them expects 1 and 3.
    int param1 = 0, param2 = 0;
    double lat = 0, lon = 0;  // the threshold
};

// Lets gtest show a case by its name alone instead of dumping the struct.
void PrintTo(const IlsCase& c, std::ostream* os) { *os << c.name; }

class IlsLines : public SectionTest, public ::testing::WithParamInterface<IlsCase> {};

TEST_P(IlsLines, StoreTrueCourseAndThreshold) {
    const IlsCase& c = GetParam();
    // The data text uses CRLF line ends, with the case's line as the section's only line.
    const std::string data = "[ILS]\r\n" + c.line + "\r\n";
    Load(Sector(c.magVar), data.c_str());
    // No case reports a code, so a dropped line is dropped silently.
    EXPECT_EQ(Codes(), std::vector<int>{});
    // The sentinel line is counted and dropped.
    EXPECT_EQ(graph_->m_tables.ils.state, 2);
    if (!c.stored) {
        EXPECT_EQ(graph_->m_tables.ils.fill, 0);
        return;
    }
    // ASSERT ends the test here, so records[0] is never read from an empty table.
    ASSERT_EQ(graph_->m_tables.ils.fill, 1);
    const IlsRecord& r = graph_->m_tables.ils.records[0];
    // From course 270, a west variation of -2.7 gives 272 and an east one of 2.7 gives 268: the
    // course moves by whole degrees only, opposite to the variation's sign.
    EXPECT_EQ(r.m_nCourse, c.course);
    EXPECT_EQ(r.m_szIdent, c.ident);
    EXPECT_EQ(r.m_nParam1, c.param1);
    EXPECT_EQ(r.m_nParam2, c.param2);
    // The threshold is the runway end listed in the designator's position: 27 and 22 are second
    // designators and take the second pair, 09 takes the first.
    EXPECT_NEAR(r.m_dLat, c.lat, 1e-9);
    EXPECT_NEAR(r.m_dLon, c.lon, 1e-9);
}

const double kEnd09Lon = -Degrees(30, 1, 0.0);
const double kEnd27Lon = -Degrees(29, 59, 0.0);

// An airport matches whatever its case (qqta), an ident longer than three characters is cut, and a
// four-field line still stores with an empty ident.
INSTANTIATE_TEST_SUITE_P(
    Table, IlsLines,
    ::testing::Values(
        IlsCase{"west_variation_adds", "-2.7", "QQTA 27 270 110.300 IQT", true, 272, "IQT", 1, 3, 44.0, kEnd27Lon},
        IlsCase{"east_variation_subtracts", "2.7", "QQTA 27 270 110.300 IQT", true, 268, "IQT", 1, 3, 44.0,
                kEnd27Lon},
        IlsCase{"no_variation", "0.0", "QQTA 09 090 109.900 IQA 2 5", true, 90, "IQA", 2, 5, 44.0, kEnd09Lon},
        IlsCase{"four_fields_defaults", "0.0", "QQTA 27 270 110.300", true, 270, "", 1, 3, 44.0, kEnd27Lon},
        IlsCase{"second_designator_second_threshold", "0.0", "qqta 22 220 109.500 IQB", true, 220, "IQB", 1, 3,
                Degrees(44, 0, 38.950), -Degrees(29, 59, 9.560)},
        IlsCase{"ident_keeps_three", "0.0", "QQTA 27 270 110.300 IQTX", true, 270, "IQT", 1, 3, 44.0, kEnd27Lon},
        IlsCase{"unknown_runway_dropped", "0.0", "QQTA 33 330 110.300 IQT", false},
        IlsCase{"unknown_airport_dropped", "0.0", "LQSA 12 115 110.100 ISA", false},
        // The far runway belongs to no airport.
        IlsCase{"runway_of_no_airport_dropped", "0.0", "QQTA 18 180 110.100 IQF", false}));

// With no [AIRPORT] section the runway links to no airport, so even a matching designator stores
// nothing.
TEST_F(SectionTest, IlsNeedsAirportsAndRunways) {
    Load("[INFO]\nTest\nQQTA_APP\nQQTA\nN044.00.00.000\nW030.00.00.000\n60\n43.16\n0\n1\n"
         "[RUNWAY]\n09 27 090 270 N044.00.00.000 W030.01.00.000 N044.00.00.000 W029.59.00.000\n",
         "[ILS]\r\nQQTA 27 270 110.300 IQT\r\n");
    EXPECT_EQ(graph_->m_tables.ils.fill, 0);
}

TEST_F(SectionTest, WrongIlsLineIsNumberedFromTheDataFile) {
    Load(Sector("0.0"), "; localizers\r\n[ILS]\r\nQQTA 27\r\nQQTA 27 270 110.300 IQT\r\n");
    EXPECT_EQ(Reports(), (std::vector<Report>{{1940, 3, ""}}));
    // The log says sector file although the number counts data file lines.
    EXPECT_NE(logSeen_.find("1940 Wrong line in section [ILS] @ line 3 of sector file "), std::string::npos);
    EXPECT_EQ(graph_->m_tables.ils.fill, 1);
}

// demo/QQTA.SCT's two localizers.
TEST_F(SectionTest, DemoLocalizersSitOnTheirThresholds) {
    // A blank line and then the next header close the [ILS] lines, leaving two records.
    Load(Sector("0.0"), "[ILS]\r\nQQTA 27 270 110.300 IQT\r\nQQTA 22 220 109.500 IQB\r\n\r\n"
                        "[AIRPORTS ALTITUDES]\r\nQQTA 45\r\n");
    ASSERT_EQ(graph_->m_tables.ils.fill, 2);
    EXPECT_NEAR(graph_->m_tables.ils.records[0].m_dLon, kEnd27Lon, 1e-9);
    EXPECT_NEAR(graph_->m_tables.ils.records[1].m_dLat, Degrees(44, 0, 38.950), 1e-9);
    // The frequency text 109.500 is stored as the number 109.5.
    EXPECT_DOUBLE_EQ(graph_->m_tables.ils.records[1].m_dFrequency, 109.5);
    EXPECT_EQ(Codes(), std::vector<int>{});
}

// ---------------------------------------------------------------------------
// [AIRPORTS ALTITUDES] and the runway link

TEST_F(SectionTest, AltitudesReachAirportsAndTheirRunways) {
    Load("[INFO]\nTest\nQQTA_APP\nQQTA\nN044.00.00.000\nW030.00.00.000\n60\n43.16\n0\n1\n"
         "[AIRPORT]\nQQTA 118.1 N044.00.00.000 W030.00.00.000\nqqta 0 N050.00.00.000 W030.00.00.000\n"
         "QQTB 0 N045.00.00.000 W030.00.00.000\n"
         "[RUNWAY]\n09 27 090 270 N044.00.00.000 W030.01.00.000 N044.00.00.000 W029.59.00.000\n"
         "18 36 180 360 N045.00.00.000 W030.00.00.000 N044.59.00.000 W030.00.00.000\n"
         "01 19 010 190 N040.00.00.000 W030.00.00.000 N040.01.00.000 W030.00.00.000\n",
         "[AIRPORTS ALTITUDES]\r\nQQTA 45\r\nQQTAX 10\r\nQQ\r\nQQTC\r\nXXXX 99\r\n");
    EXPECT_EQ(Reports(), (std::vector<Report>{{5020, 3}, {5020, 4}, {5020, 5}}));
    // Records keep file order: QQTA, qqta, QQTB. The 10 of QQTAX never replaced QQTA's 45.
    const AirportRecord* airports = graph_->m_tables.airport.records.get();
    // Both airports of the ident get it.
    EXPECT_EQ(airports[0].m_nAltitudeFt, 45);
    EXPECT_EQ(airports[0].m_bAltitudeKnown, 1);
    EXPECT_EQ(airports[1].m_nAltitudeFt, 45);
    EXPECT_EQ(airports[1].m_bAltitudeKnown, 1);
    EXPECT_EQ(airports[2].m_bAltitudeKnown, 0);
    const RunwayRecord* runways = graph_->m_tables.runway.records.get();
    EXPECT_STREQ(runways[0].m_szAirport, "QQTA");
    // The linked runway copies its airport's altitude and known flag.
    EXPECT_EQ(runways[0].m_nAltitudeFt, 45);
    EXPECT_EQ(runways[0].m_bAltitudeKnown, 1);
    // The first end of 18/36 lies exactly at QQTB, which has no altitude line.
    EXPECT_STREQ(runways[1].m_szAirport, "QQTB");
    EXPECT_EQ(runways[1].m_bAltitudeKnown, 0);
    // 4,000 m or more from every airport.
    EXPECT_STREQ(runways[2].m_szAirport, "");
}

// A runway near two airports belongs to the later one, with that one's
// altitude: none when it has none, never the earlier airport's.
TEST_F(SectionTest, RunwayNearTwoAirportsTakesTheLaterOneWithItsOwnAltitude) {
    // QQTH lies 30 seconds of latitude north of QQTA, about half a nautical mile, so the runway is
    // near both.
    Load("[INFO]\nTest\nQQTA_APP\nQQTA\nN044.00.00.000\nW030.00.00.000\n60\n43.16\n0\n1\n"
         "[AIRPORT]\nQQTA 0 N044.00.00.000 W030.00.00.000\nQQTH 0 N044.00.30.000 W030.00.00.000\n"
         "[RUNWAY]\n09 27 090 270 N044.00.00.000 W030.01.00.000 N044.00.00.000 W029.59.00.000\n",
         "[AIRPORTS ALTITUDES]\r\nQQTA 45\r\n");
    const RunwayRecord& runway = graph_->m_tables.runway.records[0];
    EXPECT_STREQ(runway.m_szAirport, "QQTH");
    EXPECT_EQ(runway.m_bAltitudeKnown, 0);
    EXPECT_EQ(runway.m_nAltitudeFt, 0);
}

TEST_F(SectionTest, SecondEndNearTheAirportLinksTheRunway) {
    // At latitude 44 the first end, at W030.10, is about 7 nm (some 13,000 m) west of the airport.
    // The second end is 30 seconds of longitude off, about 670 m, which is within 4,000 m.
    Load("[INFO]\nTest\nQQTA_APP\nQQTA\nN044.00.00.000\nW030.00.00.000\n60\n43.16\n0\n1\n"
         "[AIRPORT]\nQQTA 0 N044.00.00.000 W030.00.00.000\n"
         "[RUNWAY]\n09 27 090 270 N044.00.00.000 W030.10.00.000 N044.00.00.000 W030.00.30.000\n");
    EXPECT_STREQ(graph_->m_tables.runway.records[0].m_szAirport, "QQTA");
}

TEST_F(SectionTest, SentinelLineEndingTheAltitudesIsSilent) {
    // The last line has no line end; it is still applied and no code is reported.
    Load(Sector("0.0"), "[AIRPORTS ALTITUDES]\r\nQQTA 45");
    EXPECT_EQ(Codes(), std::vector<int>{});
    EXPECT_EQ(graph_->m_tables.airport.records[0].m_nAltitudeFt, 45);
}

TEST_F(SectionTest, WithoutTextTheAltitudesDoNothing) {
    Load(Sector("0.0"));
    // Releasing the text before LoadAirportAltitudes takes the path with nothing to read.
    graph_->ReleaseSectorText();
    graph_->LoadAirportAltitudes();
    // Nothing logged after the call may contain GNTL.
    EXPECT_EQ(Log().find("GNTL"), std::string::npos);
}

}  // namespace
