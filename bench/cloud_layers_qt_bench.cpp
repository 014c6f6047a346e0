// Drawing cost of pilots' clouds: a frame of 1024 x 768 (no map, no
// targets) with 0, 1 or 10 pilots whose cloud volumes each cover most of
// the window, at the initial band (level 0 blended 48 times) and zoom 4;
// and one pilot's layer between frames, under targets or none.
#include "common/peer_record.h"
#include "common/settings.h"
#include "radar/main_graph.h"

#include <QByteArray>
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
    int ViewWindowIndex() const override { return 0; }
};

// Pilots with a round cloud each, their grids 2 x 3 degrees round the
// centre, a little apart.
void PutClouds(int pilots) {
    ClearPeerTable();
    for (int slot = 0; slot < pilots; ++slot) {
        PeerRecord& r = g_peerTable[slot];
        r.kind = 'P';
        std::snprintf(r.callsign, sizeof r.callsign, "CLD%03d", slot);
        r.cloudLifetime = 300;
        const float shift = 0.1f * static_cast<float>(slot);
        const float placement[6] = {1.0f + shift, -1.5f + shift, -1.0f + shift, 1.5f + shift, 0.0f, 0.0f};
        std::memcpy(r.cloudPlacement, placement, sizeof placement);
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 64; ++column) {
                const double d = std::hypot(row - 32.0, column - 32.0);
                r.cloudGrid2[row * 64 + column] = d < 28.0 ? static_cast<uint8_t>(255 - d * 8) : 0;
            }
    }
}

void BM_FrameWithClouds(benchmark::State& state) {
    Host host;
    ResetSettingsToDefaults();
    PutClouds(static_cast<int>(state.range(0)));
    auto graph = std::make_unique<CMainGraph>(&g_pMainGraph);
    graph->SetHostWindow(&host);
    graph->SetClientSize(1024, 768);
    graph->m_dZoom = graph->m_dScaleZoom = 4.0;
    for (auto _ : state)
        graph->Redraw();
    ClearPeerTable();
}
BENCHMARK(BM_FrameWithClouds)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// One pilot's cloud layer arriving between frames, over 0 or 149 targets
// drawn since the last frame (each taken off the back buffer before the
// blend and put back after).
void BM_CloudLayerOverTargets(benchmark::State& state) {
    Host host;
    ResetSettingsToDefaults();
    PutClouds(1);
    std::memset(g_peerTable[0].cloudGrid1, 200, sizeof g_peerTable[0].cloudGrid1);
    auto graph = std::make_unique<CMainGraph>(&g_pMainGraph);
    graph->SetHostWindow(&host);
    graph->SetClientSize(1024, 768);
    graph->m_dZoom = graph->m_dScaleZoom = 4.0;
    graph->Redraw();
    const int targets = static_cast<int>(state.range(0));
    for (int slot = 1; slot <= targets; ++slot) {
        PeerRecord& r = g_peerTable[slot];
        r.kind = 'P';
        std::snprintf(r.callsign, sizeof r.callsign, "TGT%03d", slot);
        r.latitude = 1.2 - 0.16 * (slot / 12);
        r.longitude = -1.8 + 0.3 * (slot % 12);
        r.altitude = 1000 * slot;
        r.groundSpeed = 250;
        r.transponderMode = 'N';
        std::snprintf(r.aircraftDescription, sizeof r.aircraftDescription, "L2J");
        graph->DrawPilot(slot);
    }
    for (auto _ : state)
        graph->DrawCloudLayer(0);
    ClearPeerTable();
}
BENCHMARK(BM_CloudLayerOverTargets)->Arg(0)->Arg(MAX_WAYS - 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
