// A full house on the scope: 150 targets round the centre of the largest
// real sector file, drawn with the program's own symbol font.
#include "app/own_font.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "radar/main_graph.h"
#include "radar/radar_test_support.h"

#include <QByteArray>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using radartest::PutPilot;

// 150 targets round the centre of the largest real sector file, at zoom 4
// in a 1024 x 768 view: the picture goes to the test output, and taking
// every target away again gives the frame back bit for bit.
TEST(FullHouse, OneHundredAndFiftyTargetsOverArgentinaEraseToTheFrame) {
    radartest::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // The sector file is kept gzipped in the test data; if it cannot be unpacked into the scratch
    // directory, the test is skipped rather than failed.
    if (!radartest::Gunzip(QUILL_TESTDATA_DIR "/sct/argentina.sct.gz", dir.Adopt("argentina.sct")))
        GTEST_SKIP() << "argentina.sct.gz is not in the test data";
    // Registers the program's symbol font from its embedded bytes so the targets draw with it; a
    // negative id means registration failed, and the same id is removed at the end.
    const int fontId = QFontDatabase::addApplicationFontFromData(
        QByteArray(reinterpret_cast<const char*>(kQuillanteroFontData), static_cast<qsizetype>(kQuillanteroFontSize)));
    ASSERT_GE(fontId, 0);
    ResetSettingsToDefaults();
    g_nRings = 2;
    g_wRangeNm = 200;
    g_nDataBlock = 1;
    // The data-file path is saved and pointed at a file under the scratch directory that the test
    // never writes, only while the sector file loads; the saved path is copied back right after
    // the load.
    char savedDataPath[sizeof g_szDataFilePath];
    std::memcpy(savedDataPath, g_szDataFilePath, sizeof savedDataPath);
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s/missing.qxt", dir.path().c_str());
    radartest::TestHost host;
    auto graph = std::make_unique<CMainGraph>(&g_pMainGraph);
    graph->SetHostWindow(&host);
    graph->SetClientSize(1024, 768);
    // LoadSectorFile reports success as 1, and the scope cannot be drawn without the sector.
    ASSERT_EQ(graph->LoadSectorFile("argentina.sct", dir.path().c_str(), 0), 1);
    std::memcpy(g_szDataFilePath, savedDataPath, sizeof savedDataPath);
    graph->m_dZoom = 4.0;
    // The zoom is set directly here, so the combined scale-zoom factor is recomputed by hand as
    // zoom times scale.
    graph->m_dScaleZoom = graph->m_dZoom * graph->m_dScale;

    ClearPeerTable();
    const char* const codes[] = {"L2J", "L4J", "L1P", "L2T", "H1T", "L3J"};
    // One target per way slot, spread round the sector centre within about 1.2 degrees of latitude
    // and 2.3 of longitude; altitude is 3000 + (slot*2417) mod 36000, e.g. slot 20 gives 48340 mod
    // 36000 = 12340, so 15340 ft.
    for (int slot = 0; slot < MAX_WAYS; ++slot) {
        PeerRecord& r = PutPilot(slot, ("TST" + std::to_string(100 + slot)).c_str(),
                                 graph->m_dCentreLat + 1.2 * std::sin(slot * 0.7),
                                 graph->m_dCentreLon + 2.3 * std::cos(slot * 1.3), 3000 + (slot * 2417) % 36000);
        // Headings step by 37 degrees, every tenth target is on the ground, the type cycles
        // through six codes, each slot divisible by 3 is heavy and odd slots carry a flight plan,
        // so many kinds of symbol and data block appear together.
        r.heading = (slot * 37) % 360;
        r.onGround = slot % 10 == 0;
        CopyField(r.aircraftDescription, codes[slot % 6]);
        CopyField(r.aircraftCategory, slot % 3 ? "M" : "H");
        if (slot % 2) {
            CopyField(r.flightPlan.departure, "SAEZ");
            CopyField(r.flightPlan.destination, "SACO");
            CopyField(r.flightPlan.cruiseLevel, "FL350");
            CopyField(r.flightPlan.aircraftType, "A320");
        }
    }
    // The frame is taken before any target is drawn, so erasing every target afterwards must give
    // back exactly these pixels.
    graph->Redraw();
    const QImage frame = graph->BackBufferCopy();
    for (int slot = 0; slot < MAX_WAYS; ++slot)
        graph->DrawPilot(slot);
    const QImage scope = graph->BackBufferCopy();
    EXPECT_NE(scope, frame);
    QDir().mkpath(QStringLiteral(QUILL_TEST_OUTPUT_DIR));
    EXPECT_TRUE(scope.save(QStringLiteral(QUILL_TEST_OUTPUT_DIR "/scope-150-targets-argentina.png")));
    for (int slot = 0; slot < MAX_WAYS; ++slot)
        graph->ErasePilot(slot);
    // Bit-for-bit equality shows that erasing each target restores everything that drawing it
    // covered.
    EXPECT_EQ(graph->BackBufferCopy(), frame);
    ClearPeerTable();
    ResetSettingsToDefaults();
    graph.reset();
    QFontDatabase::removeApplicationFont(fontId);
}

}  // namespace
