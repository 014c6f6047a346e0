// The sector elements of a parsed sector file: one item per name in table
// order, their checks after a fresh parse, showing and hiding by name, and
// the shown flags carried over a new parse by name.
#include "radar/sector_elements.h"

#include "radar/geo_categories.h"
#include "radar/geo_category_flags.h"
#include "section_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using sectiontest::SectionTest;

// A segment line: the name in the first 25 columns, the points from the
// 27th on.
std::string Segment(const char* name, int i) {
    char line[160];
    std::snprintf(line, sizeof line, "%-26sN044.%02d.00.000 W030.00.00.000 N044.%02d.30.000 W030.00.00.000\n", name,
                  i % 60, i % 60);
    return line;
}

// The low airways get 12 segment lines under three exact texts: ten of UL5, then UN8 at record 10
// and ul5 at record 11. SID QTA1A has two lines before QTA2B, so QTA2B sits at record 2.
std::string Sector() {
    std::string text = sectiontest::kInfo;
    text += "[LOW AIRWAY]\n";
    for (int i = 0; i < 10; ++i)
        text += Segment("UL5", i);
    text += Segment("UN8", 10);
    text += Segment("ul5", 11);  // the same airway, written otherwise
    text += "[HIGH AIRWAY]\n" + Segment("UM1", 0) + Segment("UM2", 1);
    text += "[SID]\n" + Segment("QTA1A", 0) + Segment("QTA1A", 1) + Segment("QTA2B", 2);
    text += "[STAR]\n" + Segment("ALBAN1", 0);
    return text;
}

// SetUp parses Sector() into the base fixture's view before every test, so the shown flags that
// one test changes never reach another.
class SectorElements : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        Load(Sector());
    }
    SectorTables& Tables() { return graph_->m_tables; }
    std::vector<std::string> Texts(SectorElementKind kind) {
        std::vector<std::string> texts;
        for (const SectorElementItem& item : CollectSectorElements(Tables()))
            if (item.kind == kind)
                texts.push_back(item.text);
        return texts;
    }
};

// Items count names while fill counts lines: the ten UL5 segments make one item whose value is its
// first record, 0. A value is the kind's base plus the record index, so QTA2B is 2000 + 2, and the
// second QTA1A record makes no item. Names are told apart by exact text here.
TEST_F(SectorElements, OneItemPerNameInTableOrder) {
    ASSERT_EQ(Tables().lowAirway.fill, 12);
    const std::vector<SectorElementItem> items = CollectSectorElements(Tables());
    std::vector<std::string> seen;
    for (const SectorElementItem& item : items)
        seen.push_back(std::string(SectorElementCategory(item.kind)) + ":" + item.text + "=" +
                       std::to_string(item.value));
    // High airways first, then low airways, SIDs, STARs and the 15 GEO
    // categories; the exact-text "ul5" is an item of its own.
    const std::vector<std::string> expected = {
        "High Airways:UM1=1000", "High Airways:UM2=1001", "Low Airways:UL5=0", "Low Airways:UN8=10",
        "Low Airways:ul5=11",    "SID:QTA1A=2000",        "SID:QTA2B=2002",    "STAR:ALBAN1=3000"};
    ASSERT_EQ(items.size(), expected.size() + kGeoCategoryCount);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + expected.size()), expected);
    for (int i = 0; i < kGeoCategoryCount; ++i) {
        const SectorElementItem& geo = items[expected.size() + i];
        EXPECT_EQ(geo.kind, SectorElementKind::GeoDetail);
        EXPECT_EQ(geo.text, g_geoCategoryTable[i].m_pszLabel);
        EXPECT_EQ(geo.value, 4000 + i);
    }
    // Rivers is the fourth label, and the next test clears its flag by that text.
    EXPECT_EQ(items[expected.size() + 3].text, "Rivers");
}

TEST_F(SectorElements, AFreshParseShowsAirwaysAndHidesProcedures) {
    // A GEO item's check reads the global category flag, not the parse, so clearing only the
    // Rivers flag turns only that item to 0.
    g_bGeoRivers = 0;
    for (const SectorElementItem& item : CollectSectorElements(Tables())) {
        switch (item.kind) {
        case SectorElementKind::HighAirway:
        case SectorElementKind::LowAirway: EXPECT_EQ(item.check, 1) << item.text; break;
        case SectorElementKind::Sid:
        case SectorElementKind::Star: EXPECT_EQ(item.check, 0) << item.text; break;
        case SectorElementKind::GeoDetail: EXPECT_EQ(item.check, item.text == "Rivers" ? 0 : 1) << item.text; break;
        }
    }
}

TEST_F(SectorElements, ANameShowsOrHidesAllItsSegmentsOfItsKindOnly) {
    // Showing by name ignores case, unlike item collection. UL5 reaches its ten records and ul5,
    // 11 in all, and only UN8 at record 10 stays shown. Airways keep their type letter and change
    // only m_bVisible.
    EXPECT_EQ(ShowSegmentsNamed(Tables(), SectorElementKind::LowAirway, "UL5", 0), 11);
    for (int i = 0; i < Tables().lowAirway.fill; ++i) {
        const SegmentRecord& s = Tables().lowAirway.records[i];
        EXPECT_EQ(s.m_bVisible, i == 10 ? 1 : 0) << i;
        EXPECT_EQ(s.m_nType, 'L') << "the type letter stays";
    }
    // Procedures hold their shown flag in m_nType instead. The two QTA1A records get 1, QTA2B
    // keeps 0, and m_bVisible is left as it was.
    EXPECT_EQ(ShowSegmentsNamed(Tables(), SectorElementKind::Sid, "qta1a", 1), 2);
    EXPECT_EQ(Tables().sid.records[0].m_nType, 1);
    EXPECT_EQ(Tables().sid.records[1].m_nType, 1);
    EXPECT_EQ(Tables().sid.records[2].m_nType, 0);
    EXPECT_EQ(Tables().sid.records[0].m_bVisible, 0);
    // A name is looked up only in the given kind's table, and the GEO kind has no segments, so
    // both calls change nothing and return 0.
    EXPECT_EQ(ShowSegmentsNamed(Tables(), SectorElementKind::HighAirway, "UL5", 0), 0);
    EXPECT_EQ(ShowSegmentsNamed(Tables(), SectorElementKind::GeoDetail, "UL5", 0), 0);
}

TEST_F(SectorElements, AllOfAKind) {
    // The return counts the records of that one kind that were set, and the low airways stay
    // shown. A table set with no records gives 0.
    EXPECT_EQ(ShowAllSegments(Tables(), SectorElementKind::HighAirway, 0), 2);
    EXPECT_EQ(Tables().highAirway.records[0].m_bVisible, 0);
    EXPECT_EQ(Tables().highAirway.records[1].m_bVisible, 0);
    EXPECT_EQ(Tables().lowAirway.records[0].m_bVisible, 1);
    SectorTables empty;
    EXPECT_EQ(ShowAllSegments(empty, SectorElementKind::LowAirway, 0), 0);
}

TEST_F(SectorElements, GeoCategoriesByTheirExactLabel) {
    // A GEO label must match exactly: a lower-case label or a null one returns false and leaves
    // the flag as it was.
    EXPECT_TRUE(ShowGeoCategory("Rivers", 0));
    EXPECT_EQ(g_bGeoRivers, 0);
    EXPECT_FALSE(ShowGeoCategory("rivers", 1));
    EXPECT_FALSE(ShowGeoCategory(nullptr, 1));
    EXPECT_EQ(g_bGeoRivers, 0);
}

TEST_F(SectorElements, ShownFlagsGoBackOnTheirNamesAfterANewParse) {
    ShowSegmentsNamed(Tables(), SectorElementKind::LowAirway, "UL5", 0);
    ShowSegmentsNamed(Tables(), SectorElementKind::Star, "ALBAN1", 1);
    // The names are taken before the new parse, which puts every flag back to its parse default.
    // Applying them afterwards restores the hidden UL5 and ul5 records and the shown ALBAN1, while
    // UN8 stays shown and the SIDs stay hidden.
    const SegmentShownNames kept = TakeSegmentShownNames(Tables());
    EXPECT_FALSE(kept.empty());
    Load(Sector());
    EXPECT_EQ(Tables().lowAirway.records[0].m_bVisible, 1) << "a new parse shows every airway";
    ApplySegmentShownNames(Tables(), kept);
    for (const SectorElementItem& item : CollectSectorElements(Tables())) {
        int expected = 1;  // high airways, the STAR, GEO
        if (item.kind == SectorElementKind::LowAirway)
            expected = item.text == "UN8" ? 1 : 0;
        else if (item.kind == SectorElementKind::Sid)
            expected = 0;
        EXPECT_EQ(item.check, expected) << item.text;
    }
    EXPECT_TRUE(TakeSegmentShownNames(SectorTables{}).empty());
}

TEST(SectorElementKinds, CategoryTextsNameTheirTables) {
    for (SectorElementKind kind : {SectorElementKind::HighAirway, SectorElementKind::LowAirway, SectorElementKind::Sid,
                                   SectorElementKind::Star, SectorElementKind::GeoDetail}) {
        SectorElementKind back;
        // Each category text maps back to its kind. The lookup compares case exactly, so "Low
        // airways" fails, and a null text fails too.
        ASSERT_TRUE(SectorElementKindOf(SectorElementCategory(kind), &back));
        EXPECT_EQ(back, kind);
    }
    SectorElementKind kind;
    EXPECT_FALSE(SectorElementKindOf("Low airways", &kind));
    EXPECT_FALSE(SectorElementKindOf(nullptr, &kind));
}

}  // namespace
