// Feeds arbitrary bytes to the line assembler, in chunks whose size the
// input chooses, with a dispatcher that does what the real one does first:
// split the line at ':' and test the keyword.  Block announcements start
// block mode with the numbers they carry, so block collection, checksums and
// pending lines are exercised as well.
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   ./build/fuzz/fuzz/line_assembler_fuzz fuzz/corpus/line_assembler_fuzz -dict=fuzz/line_assembler_fuzz.dict
//
// The fuzz preset builds every library with the fuzzer's coverage and
// AddressSanitizer, so the assembler's own code is covered and checked.

#include "common/diagnostics.h"
#include "common/text_helpers.h"
#include "net/line_assembler.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

constexpr const char* kKnownKeywords[] = {
    "P2A",        "P2A_ON",         "P2A_OFF",          "P2A_TCP_CLOSED", "P2A_ONE_CLOUDS_LAYER",
    "P2A_CLOUDS", "P2A_CLOUDS_ZIP", "P2A_ONE_CLOUDS_LAYER_ZIP",          "A2A_ON",
    "A2A_OFF",    "A2A",            "G2S_TEST",         "G2S_TEST_ZIP",
};

ColonFields* g_fields = nullptr;
LineAssembler* g_assembler = nullptr;
volatile uint32_t g_sink = 0;

long long ToNumber(const char* text) { return std::strtoll(text, nullptr, 10); }

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void Dispatch(const char* line, size_t length) {
    Check(length > 0 && length <= static_cast<size_t>(LineAssembler::kMaxLineLength));
    Check(std::strlen(line) <= length);
    Check(std::memchr(line, '\r', length) == nullptr);

    const int count = SplitColonFields(g_fields, line);
    if (count <= 0) return;  // abnormal packet
    const char* keyword = (*g_fields)[0];
    bool known = false;
    for (const char* k : kKnownKeywords) known = known || std::strcmp(keyword, k) == 0;
    if (!known) return;  // flood packet

    LineAssembler& a = *g_assembler;
    if (std::strcmp(keyword, "P2A_ONE_CLOUDS_LAYER") == 0 || std::strcmp(keyword, "P2A_CLOUDS") == 0) {
        if (count < 11) return;
        a.BeginBlock(keyword, ToNumber((*g_fields)[8]), static_cast<int>(ToNumber((*g_fields)[10])),
                     ToNumber((*g_fields)[9]));
    } else if (std::strcmp(keyword, "G2S_TEST") == 0) {
        if (count < 3) return;
        a.BeginBlock(keyword, ToNumber((*g_fields)[1]), static_cast<int>(ToNumber((*g_fields)[2])), 0);
    } else if (std::strstr(keyword, "_ZIP") != nullptr) {
        // Touch every byte of the block, as decompression would.
        const uint8_t* data = a.BlockData();
        uint32_t sum = 0;
        for (size_t i = 0; data != nullptr && i < a.BlockSize(); ++i) sum += data[i];
        g_sink = g_sink + sum;
        // Odd-sized blocks are left for the assembler to free.
        if (a.BlockSize() % 2 == 0) a.FreeBlock();
    } else if (std::strcmp(keyword, "A2A_OFF") == 0 && count > 1 && std::strcmp((*g_fields)[1], "throw") == 0) {
        throw std::runtime_error("handler failed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_fields == nullptr) {
        g_fields = new ColonFields[1];
        g_nDebugLevel = 2048;  // run the report paths too
    }
    LineAssembler assembler(Dispatch, 3);
    g_assembler = &assembler;
    assembler.SetLogWriter([](uint32_t, const char* text) { g_sink = g_sink + std::strlen(text); });
    assembler.SetMessageBoxWriter(
        [](const char* title, const char* text) { g_sink = g_sink + std::strlen(title) + std::strlen(text); });

    // First byte: chunk size (1..256), as the receive ring hands bytes over.
    if (size == 0) return 0;
    const size_t chunk = static_cast<size_t>(data[0]) + 1;
    ++data;
    --size;
    while (size > 0) {
        const size_t n = size < chunk ? size : chunk;
        assembler.Feed(data, n);
        data += n;
        size -= n;
    }
    g_assembler = nullptr;
    return 0;
}
