// Loading a real sector file.  The file is the one QUILL_BENCH_SECTOR names
// (default: the shared argentina.sct.gz); several files separated by ':'
// are joined into one, and a .gz file is decompressed.  The text is written
// into a scratch directory at start.  With S=../shared/testdata/sct,
//   QUILL_BENCH_SECTOR=$S/argentina.sct.gz:$S/lqsb.sct:$S/argentina.sct.gz:$S/sabe.sct
// makes a file of about 4 MB from real content.
//   BM_LoadSectorFile      the whole load: text, CR LF conversion, both frames
//                          (every section counted and parsed in the first) at
//                          1024 x 768
//   BM_CountAllSections    the text read into memory and every section counted
//                          once, without frames
//   BM_LineScan            the reference: only the line ends of the same text
//                          found (memchr), the text already in memory
// Bytes processed are the file's bytes, so the rates read as MB/s of file.
#include "common/settings.h"
#include "radar/main_graph.h"
#include "radar/sector_records.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Appends a file's bytes (decompressed when it ends in .gz); false when it
// cannot be read.
bool AppendFile(const std::string& path, std::string* text) {
    gzFile in = gzopen(path.c_str(), "rb");  // reads plain files as they are
    if (!in)
        return false;
    char buffer[65536];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        text->append(buffer, static_cast<size_t>(n));
    const bool ok = n == 0;
    gzclose(in);
    return ok;
}

// The benchmark's sector file in a scratch directory, removed at exit.
struct ScratchSector {
    ScratchSector() {
        const char* named = std::getenv("QUILL_BENCH_SECTOR");
        const std::string list = named && *named ? named : QUILL_TESTDATA_DIR "/sct/argentina.sct.gz";
        for (size_t from = 0; from <= list.size();) {
            const size_t colon = list.find(':', from);
            const std::string path = list.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            if (!path.empty() && !AppendFile(path, &text)) {
                error = "cannot read " + path;
                return;
            }
            if (colon == std::string::npos)
                break;
            from = colon + 1;
        }
        char pattern[] = "/tmp/sector_bench_XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        path = dir + "/bench.sct";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out)
            return;
        const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        ok = std::fclose(out) == 0 && written && !text.empty();
    }
    ~ScratchSector() {
        if (!path.empty())
            std::remove(path.c_str());
        if (!dir.empty())
            rmdir(dir.c_str());
    }
    // Skips the case when the file is not there.
    bool Usable(benchmark::State& state) const {
        if (!ok)
            state.SkipWithError(error.empty() ? "the sector file could not be written" : error.c_str());
        return ok;
    }
    int64_t Bytes() const { return static_cast<int64_t>(text.size()); }

    std::string text;
    std::string dir;
    std::string path;
    std::string error;
    bool ok = false;
};

const ScratchSector& Sector() {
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
    const ScratchSector& sector = Sector();
    if (!sector.Usable(state))
        return;
    HeadlessHost host;
    auto graph = MakeView(&host, sector);
    for (auto _ : state) {
        graph->LoadSectorFile("bench.sct", sector.dir.c_str(), 0);
        benchmark::DoNotOptimize(graph->m_tables.geo.state);
        graph->m_logRing.Empty();
    }
    state.SetBytesProcessed(state.iterations() * sector.Bytes());
}
BENCHMARK(BM_LoadSectorFile)->Unit(benchmark::kMillisecond);

void BM_CountAllSections(benchmark::State& state) {
    const ScratchSector& sector = Sector();
    if (!sector.Usable(state))
        return;
    auto graph = MakeView(nullptr, sector);
    graph->SetSectorFileNames("bench.sct", sector.dir.c_str());
    for (auto _ : state) {
        graph->LoadSectorText(0);
        int sum = 0;
        for (int i = 0; i < kSectorCount; ++i)
            sum += graph->FindSection(SectorHeader(static_cast<SectorId>(i)));
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * sector.Bytes());
}
BENCHMARK(BM_CountAllSections)->Unit(benchmark::kMillisecond);

void BM_LineScan(benchmark::State& state) {
    const ScratchSector& sector = Sector();
    if (!sector.Usable(state))
        return;
    const char* text = sector.text.data();
    const size_t length = sector.text.size();
    for (auto _ : state) {
        size_t lines = 0;
        for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '\n', length - static_cast<size_t>(p - text))));
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * sector.Bytes());
}
BENCHMARK(BM_LineScan)->Unit(benchmark::kMillisecond);

}  // namespace
