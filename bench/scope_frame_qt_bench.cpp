// Drawing cost of a radar view: one full frame (background, range rings,
// legend, centre mark) followed by the 150 targets of a full peer table,
// and one target on its own (its old picture removed, the new one drawn).
#include "app/own_font.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "radar/main_graph.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

class Host : public RadarViewHost {
public:
    bool IsViewShown() const override { return true; }
    void FrameReady() override {}
};

const char* const kCodes[] = {"L2J", "L4J", "L1P", "L2T", "H1T", "L3J"};

void FillTable() {
    ClearPeerTable();
    for (int slot = 0; slot < MAX_WAYS; ++slot) {
        PeerRecord& r = g_peerTable[slot];
        r.kind = 'P';
        std::snprintf(r.callsign, sizeof r.callsign, "TST%03d", slot);
        // Spread over about 200 x 150 NM round the centre.
        r.latitude = 1.2 * std::sin(slot * 0.7);
        r.longitude = 2.3 * std::cos(slot * 1.3);
        r.altitude = 3000 + (slot * 2417) % 36000;
        r.groundSpeed = 180 + slot % 300;
        r.heading = (slot * 37) % 360;
        r.squawk = 1000 + slot;
        r.transponderMode = 'N';
        r.onGround = slot % 10 == 0;
        CopyField(r.aircraftDescription, kCodes[slot % 6]);
        CopyField(r.aircraftCategory, slot % 3 ? "M" : "H");
        if (slot % 2) {
            CopyField(r.flightPlan.departure, "LFPG");
            CopyField(r.flightPlan.destination, "EGLL");
            CopyField(r.flightPlan.cruiseLevel, "FL350");
            CopyField(r.flightPlan.aircraftType, "A320");
            r.flightPlan.flightRules = 'I';
        }
    }
}

std::unique_ptr<CMainGraph> MakeView(Host& host) {
    ResetSettingsToDefaults();
    g_nRings = 2;
    g_wRangeNm = 200;
    g_nDataBlock = 1;
    g_bAntiCollision = 1;
    auto graph = std::make_unique<CMainGraph>(&g_pMainGraph);
    graph->SetHostWindow(&host);
    graph->SetClientSize(1024, 768);
    graph->m_dZoom = graph->m_dScaleZoom = 4.0;
    return graph;
}

void BM_FullFrameWith150Targets(benchmark::State& state) {
    Host host;
    FillTable();
    auto graph = MakeView(host);
    for (auto _ : state) {
        graph->Redraw();
        for (int slot = 0; slot < MAX_WAYS; ++slot)
            graph->DrawPilot(slot);
    }
}
BENCHMARK(BM_FullFrameWith150Targets)->Unit(benchmark::kMillisecond);

void BM_FrameOnly(benchmark::State& state) {
    Host host;
    ClearPeerTable();
    auto graph = MakeView(host);
    for (auto _ : state)
        graph->Redraw();
}
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMillisecond);

void BM_DrawPilot(benchmark::State& state) {
    Host host;
    FillTable();
    auto graph = MakeView(host);
    graph->Redraw();
    for (int slot = 0; slot < MAX_WAYS; ++slot)
        graph->DrawPilot(slot);
    int slot = 1;  // airborne, full block with a flight plan
    for (auto _ : state)
        graph->DrawPilot(slot);
}
BENCHMARK(BM_DrawPilot)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QFontDatabase::addApplicationFontFromData(
        QByteArray(reinterpret_cast<const char*>(kQuillanteroFontData), static_cast<qsizetype>(kQuillanteroFontSize)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
