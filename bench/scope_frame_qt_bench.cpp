// Drawing cost of a radar view at 1024 x 768, zoom 4:
//   BM_FullFrameWith150Targets       one full frame (background, range rings,
//                                    legend, centre mark, and the 150 targets
//                                    of a full peer table drawn again), then
//                                    a report of each of them
//   BM_FullFrameWith150TargetsOnMap  the same over the map of the sector file
//                                    QUILL_BENCH_SECTOR names (default: the
//                                    shared argentina.sct.gz), loaded once,
//                                    the targets round its centre
//   BM_MapFrame/zoom/targets         the frame with the whole map of that file,
//                                    every layer on, at zoom 1 or 16, with or
//                                    without the 150 targets
//   BM_FrameOnly                     the frame alone, no traffic
//   BM_FrameWithTrafficOnScreen      the frame over 150 targets on screen,
//                                    which it draws again
//   BM_DrawPilot                     one target on its own (its old picture
//                                    removed, the new one drawn), the same
//                                    report again and again
//   BM_DrawPilotMoving               the same with a report that moves the
//                                    target (round within some 10 NM) and
//                                    changes its tag every time
//   BM_DrawPilotAfterWindowPaint     the same after the window took its copy
//                                    of the frame (not timed), every time
//   BM_PlainQPainter150Targets       the reference: plain QPainter drawing 150
//                                    turned symbols with three-line labels and
//                                    a trail each, smoothed, in copy mode
#include "app/own_font.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "radar/main_graph.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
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

class Host : public RadarViewHost {
public:
    bool IsViewShown() const override { return true; }
    void FrameReady() override {}
};

const char* const kCodes[] = {"L2J", "L4J", "L1P", "L2T", "H1T", "L3J"};

// 150 pilots spread over about 200 x 150 NM round (lat, lon).
void FillTable(double lat = 0.0, double lon = 0.0) {
    ClearPeerTable();
    for (int slot = 0; slot < MAX_WAYS; ++slot) {
        PeerRecord& r = g_peerTable[slot];
        r.kind = 'P';
        std::snprintf(r.callsign, sizeof r.callsign, "TST%03d", slot);
        r.latitude = lat + 1.2 * std::sin(slot * 0.7);
        r.longitude = lon + 2.3 * std::cos(slot * 1.3);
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

void DrawAll(CMainGraph& graph) {
    graph.Redraw();
    for (int slot = 0; slot < MAX_WAYS; ++slot)
        graph.DrawPilot(slot);
}

void BM_FullFrameWith150Targets(benchmark::State& state) {
    Host host;
    FillTable();
    auto graph = MakeView(host);
    for (auto _ : state)
        DrawAll(*graph);
}
BENCHMARK(BM_FullFrameWith150Targets)->Unit(benchmark::kMillisecond);

// The benchmark's sector file, written into a scratch directory (a .gz file
// decompressed) and removed at exit.
struct ScratchSector {
    ScratchSector() {
        const char* named = std::getenv("QUILL_BENCH_SECTOR");
        const std::string source = named && *named ? named : QUILL_TESTDATA_DIR "/sct/argentina.sct.gz";
        char pattern[] = "/tmp/scope_bench_XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        path = dir + "/bench.sct";
        gzFile in = gzopen(source.c_str(), "rb");  // plain files are read as they are
        std::FILE* out = in ? std::fopen(path.c_str(), "wb") : nullptr;
        if (!out) {
            if (in)
                gzclose(in);
            return;
        }
        char buffer[65536];
        int n;
        bool written = true;
        while ((n = gzread(in, buffer, sizeof buffer)) > 0)
            written = written && std::fwrite(buffer, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
        ok = n == 0 && written;
        gzclose(in);
        ok = std::fclose(out) == 0 && ok;
    }
    ~ScratchSector() {
        if (!path.empty())
            std::remove(path.c_str());
        if (!dir.empty())
            rmdir(dir.c_str());
    }
    std::string dir;
    std::string path;
    bool ok = false;
};

void BM_FullFrameWith150TargetsOnMap(benchmark::State& state) {
    static ScratchSector sector;
    if (!sector.ok) {
        state.SkipWithError("the sector file could not be read");
        return;
    }
    Host host;
    auto graph = MakeView(host);
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s/QX.QXT", sector.dir.c_str());  // none there
    if (!graph->LoadSectorFile("bench.sct", sector.dir.c_str(), 0) || graph->m_tables.info.state != 1) {
        state.SkipWithError("the sector file has no map");
        return;
    }
    graph->m_dZoom = 4.0;
    graph->m_dScaleZoom = graph->m_dZoom * graph->m_dScale;
    FillTable(graph->m_dCentreLat, graph->m_dCentreLon);
    for (auto _ : state)
        DrawAll(*graph);
}
BENCHMARK(BM_FullFrameWith150TargetsOnMap)->Unit(benchmark::kMillisecond);

void BM_MapFrame(benchmark::State& state) {
    static ScratchSector sector;
    if (!sector.ok) {
        state.SkipWithError("the sector file could not be read");
        return;
    }
    Host host;
    ClearPeerTable();
    auto graph = MakeView(host);
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s/QX.QXT", sector.dir.c_str());  // none there
    if (!graph->LoadSectorFile("bench.sct", sector.dir.c_str(), 0) || graph->m_tables.info.state != 1) {
        state.SkipWithError("the sector file has no map");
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

void BM_FrameOnly(benchmark::State& state) {
    Host host;
    ClearPeerTable();
    auto graph = MakeView(host);
    for (auto _ : state)
        graph->Redraw();
}
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMillisecond);

void BM_FrameWithTrafficOnScreen(benchmark::State& state) {
    Host host;
    FillTable();
    auto graph = MakeView(host);
    DrawAll(*graph);
    for (auto _ : state)
        graph->Redraw();
}
BENCHMARK(BM_FrameWithTrafficOnScreen)->Unit(benchmark::kMillisecond);

// Slot 1: airborne, full block with a flight plan.
constexpr int kSlot = 1;

void BM_DrawPilot(benchmark::State& state) {
    Host host;
    FillTable();
    auto graph = MakeView(host);
    DrawAll(*graph);
    for (auto _ : state)
        graph->DrawPilot(kSlot);
}
BENCHMARK(BM_DrawPilot)->Unit(benchmark::kMicrosecond);

void BM_DrawPilotMoving(benchmark::State& state) {
    Host host;
    FillTable();
    auto graph = MakeView(host);
    DrawAll(*graph);
    PeerRecord& r = g_peerTable[kSlot];
    const double lat = r.latitude;
    const double lon = r.longitude;
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Round and round within some 10 NM, on screen.
        r.latitude = lat + 0.15 * std::sin(step * 0.05);
        r.longitude = lon + 0.2 * std::cos(step * 0.05);
        r.altitude = 20000 + (step * 37) % 15000;
        r.groundSpeed = 250 + step % 200;
        r.heading = step % 360;
        graph->DrawPilot(kSlot);
    }
}
BENCHMARK(BM_DrawPilotMoving)->Unit(benchmark::kMicrosecond);

void BM_DrawPilotAfterWindowPaint(benchmark::State& state) {
    Host host;
    FillTable();
    auto graph = MakeView(host);
    DrawAll(*graph);
    QImage windowFrame;
    for (auto _ : state) {
        state.PauseTiming();
        graph->CopyBackBuffer(&windowFrame);
        state.ResumeTiming();
        graph->DrawPilot(kSlot);
    }
}
BENCHMARK(BM_DrawPilotAfterWindowPaint)->Unit(benchmark::kMicrosecond);

void BM_PlainQPainter150Targets(benchmark::State& state) {
    QImage image(1024, 768, QImage::Format_RGB32);
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(11);
    QFont symbol(QStringLiteral("Quillantero"));
    symbol.setPixelSize(24);
    const QString lines[3] = {QStringLiteral("TST001"), QStringLiteral("FL350C  452"),
                              QStringLiteral("LFPG \u00BB EGLL")};
    QPolygon trail;
    for (int i = 0; i < 10; ++i)
        trail << QPoint(-i * 6, i * i % 7);
    for (auto _ : state) {
        image.fill(0x031114);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int slot = 0; slot < MAX_WAYS; ++slot) {
            const int x = 512 + static_cast<int>(480 * std::cos(slot * 1.3));
            const int y = 384 + static_cast<int>(360 * std::sin(slot * 0.7));
            p.save();
            p.translate(x, y);
            p.setPen(QColor(0x6E, 0x6E, 0x00));
            p.drawPolyline(trail);
            p.rotate((slot * 37) % 360);
            p.setPen(QColor(0xE6, 0x10, 0x10));
            p.setFont(symbol);
            p.drawText(0, 0, QStringLiteral("c"));
            p.restore();
            p.setFont(label);
            p.setPen(QColor(0x8C, 0xA4, 0x8C));
            for (int i = 0; i < 3; ++i)
                p.drawText(x + 20, y - 10 + 12 * i, lines[i]);
        }
    }
}
BENCHMARK(BM_PlainQPainter150Targets)->Unit(benchmark::kMillisecond);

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
