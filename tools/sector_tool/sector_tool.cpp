// Loads a sector file the way a radar view does, without a window, and
// prints what the view's log receives (wrong-line reports with their codes
// and line numbers, file and section messages) and, per section, the lines
// counted and the records stored.
//
//   sector_tool [--png OUT.png [--size WIDTHxHEIGHT] [--zoom Z]] FILE.sct [QX.QXT]
//
// Without a data file argument the data file is QX.QXT in the current
// directory, as for the program.  With --png it also renders the main
// view's frame of the file (default 1024x768, at the zoom a load sets, 1)
// with every map layer switched on and every SID and STAR shown, by the
// radar view's own drawing code, and writes it as a PNG.  Exit code 0 when
// the file was loaded (and the picture written), 1 when not, 2 for wrong
// arguments.
#include "common/settings.h"
#include "common/way_log_ring.h"
#include "common/display_switches.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar/sector_records.h"

#include <QGuiApplication>
#include <QImage>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The radar draws for a main view window that is always shown and never
// painted or dragged.
class HeadlessHost : public RadarViewHost {
public:
    bool IsViewShown() const override { return true; }
    void FrameReady() override {}
    int ViewWindowIndex() const override { return 0; }
};

struct Options {
    const char* png = nullptr;
    int width = 1024;
    int height = 768;
    double zoom = 0.0;  // 0: the zoom of the load
    const char* sector = nullptr;
    const char* data = nullptr;
};

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--png OUT.png [--size WIDTHxHEIGHT] [--zoom Z]] FILE.sct [QX.QXT]\n", program);
    return 2;
}

// False (after a message) for arguments that make no sense.
bool ParseOptions(int argc, char** argv, Options* options) {
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", option.c_str());
            return false;
        }
        const char* value = argv[++i];
        char* end = nullptr;
        if (option == "--png") {
            options->png = value;
        } else if (option == "--size") {
            const long w = std::strtol(value, &end, 10);
            const long h = end && (*end == 'x' || *end == 'X') ? std::strtol(end + 1, &end, 10) : 0;
            if (!end || *end || w < 1 || h < 1 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "--size wants WIDTHxHEIGHT, each 1 to 8192: %s\n", value);
                return false;
            }
            options->width = static_cast<int>(w);
            options->height = static_cast<int>(h);
        } else if (option == "--zoom") {
            options->zoom = std::strtod(value, &end);
            if (!end || *end || !(options->zoom >= kMinZoom && options->zoom <= kMaxZoom)) {
                std::fprintf(stderr, "--zoom wants a number from %g to %g: %s\n", kMinZoom, kMaxZoom, value);
                return false;
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return false;
        }
    }
    if (!options->png && (options->zoom != 0.0 || options->width != 1024 || options->height != 768)) {
        std::fprintf(stderr, "--size and --zoom go with --png\n");
        return false;
    }
    if (argc - i < 1 || argc - i > 2)
        return false;
    options->sector = argv[i];
    options->data = i + 1 < argc ? argv[i + 1] : nullptr;
    return true;
}

// Every map layer with its names and frequencies, and every SID and STAR.
void ShowEverything(CMainGraph& radar) {
    for (int* layerSwitch :
         {&g_bDisplayVOR, &g_bDisplayVORname, &g_bDisplayVORfreq, &g_bDisplayNDB, &g_bDisplayNDBname,
          &g_bDisplayNDBfreq, &g_bDisplayFIX, &g_bDisplayFIXname, &g_bDisplayLAB, &g_bDisplayAPT,
          &g_bDisplayAPTname, &g_bDisplayAPTfreq, &g_bDisplayRWY, &g_bDisplayRWYname, &g_bDisplayART,
          &g_bDisplayARTname, &g_bDisplayARL, &g_bDisplayARLname, &g_bDisplayARH, &g_bDisplayARHname,
          &g_bDisplayAWL, &g_bDisplayAWH, &g_bDisplayGEO, &g_bDisplayGEO2, &g_bDisplayILS, &g_bDisplaySID,
          &g_bDisplaySTAR, &g_bDisplayRGN})
        *layerSwitch = 1;
    for (SectorTable<SegmentRecord>* table : {&radar.m_tables.sid, &radar.m_tables.star})
        for (int i = 0; i < table->fill; ++i)
            table->records[i].m_nType = 1;
}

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
    Options options;
    if (!ParseOptions(argc, argv, &options))
        return Usage(argv[0]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ResetSettingsToDefaults();

    if (options.data) {
        std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s", options.data);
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
    radar->SetClientSize(options.width, options.height);

    std::string path = options.sector;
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
    if (!g_bSectorLoaded)
        return 1;
    if (options.png) {
        ShowEverything(*radar);
        if (options.zoom > 0.0) {
            radar->m_dZoom = options.zoom;
            radar->m_dScaleZoom = radar->m_dScale * options.zoom;
        }
        radar->Redraw();
        // Quality 0: the smallest file (PNG loses nothing either way).
        if (!radar->BackBufferCopy().save(options.png, "PNG", 0)) {
            std::fprintf(stderr, "could not write %s\n", options.png);
            return 1;
        }
        std::printf("frame of %dx%d at zoom %g written to %s\n", options.width, options.height, radar->m_dZoom,
                    options.png);
    }
    return 0;
}
