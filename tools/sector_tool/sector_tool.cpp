// Loads a sector file the way a radar view does, without a window, and
// prints what the view's log receives (wrong-line reports with their codes
// and line numbers, file and section messages) and, per section, the lines
// counted and the records stored.
//
//   sector_tool <file.sct> [QX.QXT]
//
// Without a second argument the data file is QX.QXT in the current
// directory, as for the program.  Exit code 0 when the file was loaded.
#include "common/settings.h"
#include "common/way_log_ring.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar/sector_records.h"

#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The radar draws for a window that is always shown and never painted.
class HeadlessHost : public RadarViewHost {
public:
    bool IsViewShown() const override { return true; }
    void FrameReady() override {}
};

// The log as plain text on standard output.
class StdoutLog : public WayLogSink {
public:
    void SetStyle(bool, uint32_t) override {}
    void Append(const char* text) override { Write(text); }
    void AppendLine(const char* text) override {
        Write("\n");
        Write(text);
    }
    void SetEndEffects(uint32_t) override {}
    void StripBraces() override {}
    void StripBraceBlocks() override {}
    void ClearAll() override {}

private:
    static void Write(const char* text) {
        for (const char* p = text; *p; ++p)
            if (*p != '\r')
                std::fputc(*p, stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <file.sct> [QX.QXT]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    if (argc == 3) {
        std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s", argv[2]);
    } else {
        char cwd[200];
        if (getcwd(cwd, sizeof cwd))
            std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s/QX.QXT", cwd);
    }

    std::unique_ptr<CMainGraph> graph(new CMainGraph(&g_pMainGraph));
    graph->SetViewId(kMainViewId);
    StdoutLog log;
    CMainGraph* radar = graph.get();
    radar->m_logRing.SetClosingQuery([] { return false; });
    radar->m_logRing.SetNotifier([radar, &log](int) { radar->m_logRing.FlushTo(log); });
    HeadlessHost host;
    radar->SetHostWindow(&host);
    radar->SetClientSize(1024, 768);

    std::string path = argv[1];
    if (path.find('/') == std::string::npos)
        path = "./" + path;
    std::printf("Loading %s (data file %s)", path.c_str(), g_szDataFilePath);
    radar->OpenSectorFile(path.c_str());
    radar->m_logRing.FlushTo(log);
    std::printf("\n\n");

    std::lock_guard<std::recursive_mutex> lock(radar->m_csView);
    std::printf("sector text: %d bytes, %d lines; wrong lines reported: %u\n", radar->m_nSectorLen,
                radar->m_nSectorLines, radar->m_nReports);
    std::printf("%-14s %9s %8s\n", "section", "lines", "records");
    for (int i = 0; i < kSectorCount; ++i) {
        const SectorId id = static_cast<SectorId>(i);
        const SectorState& state = radar->m_tables.StateOf(id);
        char lines[32];
        if (state.state > 0)
            std::snprintf(lines, sizeof lines, "%d", state.state);
        else if (state.state == 0)
            std::snprintf(lines, sizeof lines, "%s", "uncounted");
        else
            std::snprintf(lines, sizeof lines, "absent");
        if (id == SectorId::Info)
            std::printf("%-14s %9s\n", SectorHeader(id), lines);
        else
            std::printf("%-14s %9s %8d\n", SectorHeader(id), lines, state.fill);
    }
    return g_bSectorLoaded ? 0 : 1;
}
