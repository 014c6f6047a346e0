// Loading the largest real sector file (argentina.sct, decompressed from the
// .gz into a scratch directory at start):
//   BM_LoadSectorFile      the whole load: text, CR LF conversion, both frames
//                          (every section counted in the first) at 1024 x 768
//   BM_CountAllSections    the text read into memory and every section counted
//                          once, without frames
// Bytes processed are the file's bytes, so the rate reads as MB/s of file.
#include "common/settings.h"
#include "radar/main_graph.h"
#include "radar/sector_records.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

class HeadlessHost : public RadarViewHost {
public:
    bool IsViewShown() const override { return true; }
    void FrameReady() override {}
};

void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "sector_load_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
}

// argentina.sct in a scratch directory, removed at exit.
struct ScratchSector {
    ScratchSector() {
        char pattern[] = "/tmp/sector_bench_XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        path = dir + "/argentina.sct";
        gzFile in = gzopen(QUILL_TESTDATA_DIR "/sct/argentina.sct.gz", "rb");
        if (!in)
            return;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) {
            gzclose(in);
            return;
        }
        char buffer[65536];
        int n;
        while ((n = gzread(in, buffer, sizeof buffer)) > 0) {
            std::fwrite(buffer, 1, static_cast<size_t>(n), out);
            bytes += static_cast<size_t>(n);
        }
        ok = n == 0 && bytes > 0;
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
    size_t bytes = 0;
    bool ok = false;
};

const ScratchSector& Argentina() {
    static ScratchSector sector;
    return sector;
}

std::unique_ptr<CMainGraph> MakeView(HeadlessHost* host, const ScratchSector& sector) {
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s/QX.QXT", sector.dir.c_str());  // none there
    auto graph = std::make_unique<CMainGraph>(&g_pMainGraph);
    graph->SetHostWindow(host);
    graph->SetClientSize(1024, 768);
    return graph;
}

void BM_LoadSectorFile(benchmark::State& state) {
    EnsureGuiApplication();
    const ScratchSector& sector = Argentina();
    if (!sector.ok) {
        state.SkipWithError("argentina.sct.gz is not there");
        return;
    }
    HeadlessHost host;
    auto graph = MakeView(&host, sector);
    for (auto _ : state) {
        graph->LoadSectorFile("argentina.sct", sector.dir.c_str(), 0);
        benchmark::DoNotOptimize(graph->m_tables.geo.state);
        graph->m_logRing.Empty();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sector.bytes));
}
BENCHMARK(BM_LoadSectorFile)->Unit(benchmark::kMillisecond);

void BM_CountAllSections(benchmark::State& state) {
    const ScratchSector& sector = Argentina();
    if (!sector.ok) {
        state.SkipWithError("argentina.sct.gz is not there");
        return;
    }
    auto graph = MakeView(nullptr, sector);
    graph->SetSectorFileNames("argentina.sct", sector.dir.c_str());
    for (auto _ : state) {
        graph->LoadSectorText(0);
        int sum = 0;
        for (int i = 0; i < kSectorCount; ++i)
            sum += graph->FindSection(SectorHeader(static_cast<SectorId>(i)));
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sector.bytes));
}
BENCHMARK(BM_CountAllSections)->Unit(benchmark::kMillisecond);

}  // namespace
