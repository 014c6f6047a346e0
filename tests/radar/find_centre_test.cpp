// Finding names: the match modes, the search order of the tables, the
// pilots' callsigns; and the sector METAR batch's copy of the airports.
#include "common/peer_record.h"
#include "radar/find_centre.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "point_tables_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using radartest::PointTables;

// Whole-name mode compares for equality without case. Part mode looks for the text anywhere in the
// name and keeps the case, so FPG matches LFPG but lfp does not. An empty text matches only in
// part mode, and a null name or text never matches.
TEST(FindCentreTest, NamesAnswerTheTextByMode) {
    struct Case {
        const char* name;
        const char* text;
        int wholeName;
        bool matches;
    };
    const Case cases[] = {
        {"LFPG", "lfpg", 1, true},   {"LFPG", "LFPG", 1, true},  {"LFPG", "LFP", 1, false},
        {"LFPG", "LFP", 0, true},    {"LFPG", "lfp", 0, false},  {"LFPG", "FPG", 0, true},
        {"LFPG", "LFPGX", 0, false}, {"LFPG", "", 0, true},      {"LFPG", "", 1, false},
        {nullptr, "LFPG", 1, false}, {"LFPG", nullptr, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameMatches(c.name, c.text, c.wholeName), c.matches)
            << (c.name ? c.name : "null") << " / " << (c.text ? c.text : "null") << " mode " << c.wholeName;
}

class FindByNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPeerTable();
        graph_ = std::make_unique<CMainGraph>(&g_pMainGraph);
        PointTables tables;
        tables.airports = {{"EGLL", 51.0, -0.5}, {"LFPB", 48.9, 2.4}, {"LFPG", 49.0, 2.5}};
        // A fix named as an airport, and names that the other tables share.
        tables.fixes = {{"LFPG", 49.5, 3.0}, {"ABC", 50.0, 1.0}};
        tables.vors = {{"ABC", 50.5, 1.5}, {"XYZ", 47.0, 2.0}};
        tables.ndbs = {{"XYZ", 47.5, 2.5}, {"NDB", 48.0, 3.0}};
        tables.FillInto(*graph_, 49.0, 2.0);
    }
    void TearDown() override {
        graph_.reset();
        ClearPeerTable();
    }
    // The view position of what a text finds; nullopt-like (false) when
    // nothing is found.
    bool Find(const char* text, int wholeName, int* x, int* y) { return graph_->FindByName(text, wholeName, x, y) == 1; }
    QPoint At(double lat, double lon) const {
        // The projected point without the view origin, which is the form FindByName reports.
        const RadarPoint p = graph_->Project(lat, lon);
        return QPoint(p.x, p.y);
    }
    void PutPeer(int slot, char kind, const char* callsign, double lat, double lon) {
        PeerRecord& r = g_peerTable[slot];
        // Zeroes the whole record first, so no field of an earlier peer remains.
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        r.kind = kind;
        CopyField(r.callsign, callsign);
        r.latitude = lat;
        r.longitude = lon;
    }

    std::unique_ptr<CMainGraph> graph_;
};

TEST_F(FindByNameTest, TablesInTheirOrderAndModes) {
    struct Case {
        const char* text;
        int wholeName;
        bool found;
        double lat, lon;
        const char* why;
    };
    // The tables are searched in order: airports, fixes, VORs, then NDBs. The first match wins.
    const Case cases[] = {
        {"lfpg", 1, true, 49.0, 2.5, "whole name, any case: the airport"},
        {"LFPG", 0, true, 49.0, 2.5, "the airport before the fix of the same name"},
        {"LFP", 0, true, 48.9, 2.4, "part: the first airport that holds it"},
        {"lfp", 0, false, 0, 0, "part mode keeps the case"},
        {"LFP", 1, false, 0, 0, "whole name: the whole name only"},
        {"abc", 1, true, 50.0, 1.0, "the fix before the VOR"},
        {"XYZ", 1, true, 47.0, 2.0, "the VOR before the NDB"},
        {"ndb", 1, true, 48.0, 3.0, "an NDB"},
        {"DB", 0, true, 48.0, 3.0, "part of an NDB's name"},
        {"QQQQ", 1, false, 0, 0, "nothing"},
        {"", 1, false, 0, 0, "an empty text"},
    };
    // Found points are projected at this zoom.
    graph_->m_dZoom = 4.0;
    for (const Case& c : cases) {
        int x = 12345, y = 12345;
        ASSERT_EQ(Find(c.text, c.wholeName, &x, &y), c.found) << c.why;
        if (c.found) {
            EXPECT_EQ(QPoint(x, y), At(c.lat, c.lon)) << c.why;
        }
    }
    int x = 0;
    // A null text or a null out pointer gives 0.
    EXPECT_EQ(graph_->FindByName(nullptr, 1, &x, &x), 0);
    EXPECT_EQ(graph_->FindByName("LFPG", 1, nullptr, &x), 0);
}

TEST_F(FindByNameTest, PilotsByCallsignTheLastOneWinning) {
    PutPeer(3, 'P', "AFR123", 48.0, 1.0);
    // Two pilots share a callsign, and the later slot, 7, is the one found.
    PutPeer(7, 'P', "AFR123", 48.5, 1.5);
    PutPeer(9, 'A', "LFPG_TWR", 49.0, 2.0);
    PutPeer(11, 'P', "BAW42", 49.5, 2.5);
    graph_->m_dZoom = 16.0;
    int x = 0, y = 0;
    ASSERT_TRUE(Find("afr123", 1, &x, &y));
    // The reported position, projected at the zoom the view has now.
    EXPECT_EQ(QPoint(x, y), At(48.5, 1.5));
    // AW is part of BAW42.
    ASSERT_TRUE(Find("AW", 0, &x, &y));
    EXPECT_EQ(QPoint(x, y), At(49.5, 2.5));
    EXPECT_FALSE(Find("LFPG_TWR", 1, &x, &y)) << "controllers are not looked for";
    // Part mode keeps the case, so afr is not found in AFR123.
    EXPECT_FALSE(Find("afr", 0, &x, &y));
    // A table name goes before any callsign.
    PutPeer(12, 'P', "EGLL", 10.0, 10.0);
    // The airport EGLL is found, not the pilot with that callsign.
    ASSERT_TRUE(Find("EGLL", 1, &x, &y));
    EXPECT_EQ(QPoint(x, y), At(51.0, -0.5));
}

// ---------------------------------------------------------------- sector METARs

TEST_F(FindByNameTest, TheSectorMetarBatchGetsItsOwnCopyOfTheAirports) {
    std::vector<std::vector<std::string>> batches;
    // The hook collects each batch of airport identifiers the radar starts.
    RadarUi().startSectorMetars = [&](std::vector<std::string> idents) { batches.push_back(std::move(idents)); };
    // With no sector loaded, no batch starts.
    graph_->StartWeatherThread();
    EXPECT_TRUE(batches.empty()) << "no sector loaded";
    graph_->m_bSectorReady = 1;
    graph_->StartWeatherThread();
    // A reload frees the table; the batch keeps its names.
    graph_->FreeSectorData();
    ASSERT_EQ(batches.size(), 1u);
    // The identifiers come in airport-table order.
    EXPECT_EQ(batches[0], (std::vector<std::string>{"EGLL", "LFPB", "LFPG"}));
    // After the free there is no airport table, so no batch starts.
    graph_->StartWeatherThread();
    EXPECT_EQ(batches.size(), 1u) << "no airport table";
    // A table state of -1 also stops the batch.
    graph_->m_tables.airport.state = -1;
    graph_->StartWeatherThread();
    EXPECT_EQ(batches.size(), 1u) << "no [AIRPORT] section";
    // The hook refers to this test's local vector, so it is cleared before the vector goes.
    RadarUi().startSectorMetars = nullptr;
}

}  // namespace
