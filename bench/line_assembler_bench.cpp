// Throughput of the receive-side line assembler: position lines of about
// 80 bytes, handed over in 4,000-byte chunks as the receive ring would.
#include "net/line_assembler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds `lines` position reports in one string, each ended by a lone '\r'; the counters wrapped
// by modulo make the fields, and so the line lengths, vary a little from line to line.
std::string PositionStream(int lines) {
    std::string stream;
    char line[128];
    for (int i = 0; i < lines; ++i) {
        const int n = std::snprintf(line, sizeof line, "P2A:AFR%04d:%d:%d:%d:%.2f:%.10f:%.10f:0:%d:%d:%d\r", i % 10000,
                                    31000 + i % 500, -1200 + i % 50, 440 + i % 30, (i % 36000) / 100.0 + 100,
                                    48.723456 + i * 1e-5, 12.379812 - i * 1e-5, i % 3, (i * 7) % 256, (i * 13) % 256);
        stream.append(line, static_cast<size_t>(n));
    }
    return stream;
}

void BM_AssemblePositionLines(benchmark::State& state) {
    const int lineCount = 100000;
    const std::string stream = PositionStream(lineCount);
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    const size_t chunk = 4000;
    size_t dispatched = 0;
    // Counts every non-empty line the assembler hands over; DoNotOptimize keeps the line pointer
    // from being discarded.
    LineAssembler assembler([&](const char* line, size_t length) {
        benchmark::DoNotOptimize(line);
        dispatched += length > 0;
    });
    for (auto _ : state) {
        // Slices of 4,000 bytes cut lines in the middle, so the assembler must keep a partial line
        // across calls; a 10,050-byte stream goes in as 4,000, 4,000 and 2,050.
        for (size_t off = 0; off < stream.size(); off += chunk)
            assembler.Feed(bytes + off, std::min(chunk, stream.size() - off));
    }
    // Each iteration feeds the whole stream once and its last line ends with '\r', so exactly
    // lineCount lines per iteration must come out.
    if (dispatched != static_cast<size_t>(lineCount) * state.iterations()) state.SkipWithError("lines lost");
    state.SetItemsProcessed(static_cast<int64_t>(lineCount) * state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(stream.size()) * state.iterations());
    state.counters["avg_line_bytes"] = static_cast<double>(stream.size()) / lineCount;
}
BENCHMARK(BM_AssemblePositionLines)->Unit(benchmark::kMillisecond);

}  // namespace
