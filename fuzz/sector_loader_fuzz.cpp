// Arbitrary text through the whole load of a sector file: reading it into
// memory with its data file, the line ends, the #define symbols, and both
// passes of the frame driver that count and parse every section and draw
// what they hold.  The first byte chooses whether the view takes the
// sector file's colours; the rest up to the first NUL byte is the sector
// file, what follows it (when there is a NUL) the data file QX.QXT.
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   ./build/fuzz/fuzz/sector_loader_fuzz fuzz/corpus/sector_loader_fuzz -dict=fuzz/sector_loader_fuzz.dict

#include "common/display_helpers.h"
#include "common/settings.h"
#include "fuzz/fuzz_support.h"
#include "radar/main_graph.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

class Host : public RadarViewHost {
public:
    bool IsViewShown() const override { return true; }
    void FrameReady() override {}
};

std::string g_dir;
Host g_host;
CMainGraph* g_graph = nullptr;

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, size, 1, f) != 1)
        std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "sector_loader_fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // fonts for the frames; lives for the run
    SetMessageBoxHandler([](MessageBoxIcon, const std::string&, const std::string&) { return kMessageBoxOk; });

    std::string pattern = "/tmp/sector_loader_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    g_dir = pattern + "/";
    g_graph = new CMainGraph(&g_pMainGraph);
    g_graph->SetHostWindow(&g_host);
    g_graph->SetClientSize(160, 120);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    g_graph->m_bUseSectorFileColors = data[0] & 1;
    const uint8_t* text = data + 1;
    const size_t length = size - 1;
    const void* nul = std::memchr(text, 0, length);
    const size_t sectorLength = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - text) : length;

    WriteFile(g_dir + "FUZZ.SCT", text, sectorLength);
    const std::string dataPath = g_dir + "QX.QXT";
    if (nul)
        WriteFile(dataPath, text + sectorLength + 1, length - sectorLength - 1);
    else
        std::remove(dataPath.c_str());
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s", dataPath.c_str());

    g_graph->LoadSectorFile("FUZZ.SCT", g_dir.c_str(), 1);
    DiscardLog discard;
    g_graph->m_logRing.FlushTo(discard);
    return 0;
}
