// Drawing cost of a radar view: one full frame (background, range rings,
// legend, centre mark) followed by the 150 targets of a full peer table,
// and one target on its own (its old picture removed, the new one drawn).
//
// BM_MapFrame draws the frame with the whole map of a real sector file at
// 1024 x 768, every layer switched on, at zoom 1 and 16 (the first range
// argument), with or without the 150 targets (the second).  The file is the
// one QUILL_BENCH_SECTOR names (plain or gzip-compressed), by default the
// shared argentina.sct.gz; BM_FrameOnly is the same frame without a map.
#include "app/own_font.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "radar/main_graph.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The main view's window, shown and not dragged.
class Host : public RadarViewHost {
public:
    bool IsViewShown() const override { return true; }
    void FrameReady() override {}
    int ViewWindowIndex() const override { return 0; }
};

const char* const kCodes[] = {"L2J", "L4J", "L1P", "L2T", "H1T", "L3J"};

// 150 pilots round a projection centre.
void FillTable(double centreLat = 0.0, double centreLon = 0.0) {
    ClearPeerTable();
    for (int slot = 0; slot < MAX_WAYS; ++slot) {
        PeerRecord& r = g_peerTable[slot];
        r.kind = 'P';
        std::snprintf(r.callsign, sizeof r.callsign, "TST%03d", slot);
        // Spread over about 200 x 150 NM round the centre.
        r.latitude = centreLat + 1.2 * std::sin(slot * 0.7);
        r.longitude = centreLon + 2.3 * std::cos(slot * 1.3);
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

// The bench's sector file, copied (or decompressed) into a scratch
// directory, removed at exit.
struct BenchSector {
    BenchSector() {
        const char* source = std::getenv("QUILL_BENCH_SECTOR");
        if (!source || !*source)
            source = QUILL_TESTDATA_DIR "/sct/argentina.sct.gz";
        char pattern[] = "/tmp/scope_bench_XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = std::string(pattern) + "/";
        name = "BENCH.SCT";
        gzFile in = gzopen(source, "rb");  // reads plain files as they are
        std::FILE* out = std::fopen((dir + name).c_str(), "wb");
        if (in && out) {
            char buffer[65536];
            int n;
            while ((n = gzread(in, buffer, sizeof buffer)) > 0)
                std::fwrite(buffer, 1, static_cast<size_t>(n), out);
            ok = n == 0;
        }
        if (in)
            gzclose(in);
        if (out)
            ok = std::fclose(out) == 0 && ok;
        if (!ok)
            std::fprintf(stderr, "cannot read the sector file %s\n", source);
    }
    ~BenchSector() {
        std::remove((dir + name).c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
    std::string name;
    bool ok = false;
};

void BM_MapFrame(benchmark::State& state) {
    static BenchSector sector;
    if (!sector.ok) {
        state.SkipWithError("no sector file");
        return;
    }
    Host host;
    ClearPeerTable();
    auto graph = MakeView(host);
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%smissing.qxt", sector.dir.c_str());
    if (graph->LoadSectorFile(sector.name.c_str(), sector.dir.c_str(), 0) != 1) {
        state.SkipWithError("the sector file did not load");
        return;
    }
    const bool targets = state.range(1) != 0;
    if (targets)
        FillTable(graph->m_dCentreLat, graph->m_dCentreLon);
    graph->m_dZoom = static_cast<double>(state.range(0));
    graph->m_dScaleZoom = graph->m_dScale * graph->m_dZoom;
    graph->Redraw();  // the zoom's screen coordinates and texts, once
    for (auto _ : state) {
        graph->Redraw();
        if (targets)
            for (int slot = 0; slot < MAX_WAYS; ++slot)
                graph->DrawPilot(slot);
    }
    ClearPeerTable();
}
BENCHMARK(BM_MapFrame)
    ->ArgNames({"zoom", "targets"})
    ->Args({1, 0})
    ->Args({1, 150})
    ->Args({16, 0})
    ->Args({16, 150})
    ->Unit(benchmark::kMillisecond);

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
