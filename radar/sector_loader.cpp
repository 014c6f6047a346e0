// Loading a sector file: the text in memory, the #define symbols, the
// wrong-line reports and the load itself with its two frames.
#include "radar/main_graph.h"

#include "common/main_log.h"
#include "common/messages.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "radar/define_table.h"
#include "radar/geo_category_flags.h"
#include "radar/radar_state.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace {

// The largest file the loader takes; every length and sum of lengths stays
// well inside the 32-bit counters of the reader.
constexpr long kMaxFileBytes = 256L * 1024 * 1024;

constexpr char kDefineKeyword[] = "#define ";

// Length of an open file, or -1.
long FileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

// Bytes the text takes once every LF that does not follow a CR became CR LF,
// and the number of its line feeds.
size_t ConvertedLength(const char* text, size_t length, int32_t* lineFeeds = nullptr) {
    size_t n = length;
    int32_t feeds = 0;
    for (const char* lf = static_cast<const char*>(std::memchr(text, '\n', length)); lf;
         lf = static_cast<const char*>(std::memchr(lf + 1, '\n', length - static_cast<size_t>(lf + 1 - text)))) {
        ++feeds;
        n += (lf == text || lf[-1] != '\r') ? 1 : 0;
    }
    if (lineFeeds)
        *lineFeeds = feeds;
    return n;
}

// Copies the text with its line ends made CR LF; returns the bytes written.
size_t ConvertLineEnds(const char* text, size_t length, char* out) {
    size_t n = 0;
    size_t from = 0;
    while (from < length) {
        const char* lf = static_cast<const char*>(std::memchr(text + from, '\n', length - from));
        const size_t to = lf ? static_cast<size_t>(lf - text) : length;
        std::memcpy(out + n, text + from, to - from);
        n += to - from;
        if (!lf)
            break;
        if (to == 0 || text[to - 1] != '\r')
            out[n++] = '\r';
        out[n++] = '\n';
        from = to + 1;
    }
    return n;
}

// Ends an unterminated last line (the buffer has 2 bytes of room for it).
size_t TerminateLastLine(char* text, size_t length) {
    if (length == 0 || text[length - 1] == '\n')
        return length;
    if (text[length - 1] != '\r')
        text[length++] = '\r';
    text[length++] = '\n';
    return length;
}

int ClampToInt(size_t value) { return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(value); }

}  // namespace

// ---------------------------------------------------------------- choosing a file

void CMainGraph::OpenSectorFile(const char* chosenPath) {
    if (!chosenPath || !*chosenPath)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    const char* slash = std::strrchr(chosenPath, '/');
    char name[260];
    char directory[260];
    if (slash) {
        std::snprintf(name, sizeof name, "%s", slash + 1);
        const size_t dirLength = static_cast<size_t>(slash - chosenPath) + 1;
        if (dirLength >= sizeof directory)
            return;
        std::memcpy(directory, chosenPath, dirLength);
        directory[dirLength] = 0;
    } else {
        std::snprintf(name, sizeof name, "%s", chosenPath);
        std::snprintf(directory, sizeof directory, "%s", "./");
    }
    // The load makes them the view's file names (and, for the main view, the
    // sector settings).
    LoadSectorFile(name, directory, 1);
}

// ---------------------------------------------------------------- loading

int CMainGraph::LoadSectorFile(const char* name, const char* directory, int report) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    // The callers pass the view's own names or the settings' globals, which
    // this load rewrites: work on copies.
    char nameCopy[260];
    char dirCopy[260];
    std::snprintf(nameCopy, sizeof nameCopy, "%s", name ? name : "");
    std::snprintf(dirCopy, sizeof dirCopy, "%s", directory ? directory : "");

    m_bSectorReady = 0;
    g_bSectorLoaded = 0;
    ReleaseSectorText();
    if (!nameCopy[0] || !dirCopy[0] || !SetSectorFileNames(nameCopy, dirCopy)) {
        m_bKeepViewOnLoad = 0;
        return 0;
    }
    if (RadarUi().showSectorName) {
        char shown[260];
        std::snprintf(shown, sizeof shown, "%s", m_szSectorName);
        for (char* p = shown; *p; ++p)
            *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        RadarUi().showSectorName(shown);
    }
    if (!LoadSectorText(report)) {
        m_bKeepViewOnLoad = 0;
        return 0;
    }
    if (m_bUseSectorFileColors)
        LoadDefines();
    if (!m_bKeepViewOnLoad) {
        m_dZoom = 1.0;
        m_dScale = 1.0;
        m_dScaleZoom = 1.0;
        m_ptPan = {0, 0};
    }
    g_bSidStarLegLabels = 0;
    // A new file is parsed with every GEO category shown, as the
    // sector-element window then lists them; a layer reload keeps the
    // categories and the airways', SIDs' and STARs' shown flags (those of an
    // earlier reload when no frame has parsed the tables since).
    if (m_bKeepViewOnLoad) {
        SegmentShownNames shown = TakeSegmentShownNames(m_tables);
        if (!shown.empty())
            m_keptSegmentShown = std::move(shown);
    } else {
        SetAllGeoCategoryFlags(1);
        m_keptSegmentShown = SegmentShownNames{};
    }
    FreeSectorData();
    m_tables.ResetAll();

    // First frame: every section counted and parsed, with its reports.
    m_bHonourToggles = 0;
    m_bQuietReports = 0;
    m_nReports = 0;
    m_bFirstPass = 1;
    Redraw();
    // Second frame: drawn as the display switches say.
    m_bFirstPass = 0;
    m_bQuietReports = 1;
    m_bHonourToggles = 1;
    Redraw();

    if (m_nReports > 0 && RadarUi().restoreFromCompactMode)
        RadarUi().restoreFromCompactMode();
    if (RadarUi().promptFrequencyIfUntuned)
        RadarUi().promptFrequencyIfUntuned();
    m_bKeepViewOnLoad = 0;
    if (RadarUi().restartSectorMetars)
        RadarUi().restartSectorMetars();
    return 1;
}

void CMainGraph::LoadSectorFileOnThread(const char* name, const char* directory, int report) {
    {
        std::lock_guard<std::mutex> lock(m_csLoadRequest);
        m_loadRequest.pending = true;
        std::snprintf(m_loadRequest.name, sizeof m_loadRequest.name, "%s", name ? name : "");
        std::snprintf(m_loadRequest.directory, sizeof m_loadRequest.directory, "%s", directory ? directory : "");
        m_loadRequest.report = report;
    }
    if (platform::PostThreadMessage(Id(), msg::WM_RADAR_LOAD_SECTOR, 0, kRequestedSectorLoad))
        return;
    {
        std::lock_guard<std::mutex> lock(m_csLoadRequest);
        m_loadRequest.pending = false;
    }
    LoadSectorFile(name, directory, report);
}

int CMainGraph::SetSectorFileNames(const char* name, const char* directory) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (!name || !*name || !directory || !*directory)
        return 0;
    char dir[260];
    const size_t dirLength = std::strlen(directory);
    const bool slash = directory[dirLength - 1] == '/';
    if (std::snprintf(dir, sizeof dir, "%s%s", directory, slash ? "" : "/") >= static_cast<int>(sizeof dir))
        return 0;
    char full[260];
    if (std::snprintf(full, sizeof full, "%s%s", dir, name) >= static_cast<int>(sizeof full))
        return 0;
    char nameCopy[260];
    std::snprintf(nameCopy, sizeof nameCopy, "%s", name);
    std::snprintf(m_szSectorDir, sizeof m_szSectorDir, "%s", dir);
    std::snprintf(m_szSectorName, sizeof m_szSectorName, "%s", nameCopy);
    std::snprintf(m_szSectorFile, sizeof m_szSectorFile, "%s", full);
    if (IsMainView()) {
        std::snprintf(g_szSectorPath, sizeof g_szSectorPath, "%s", m_szSectorDir);
        std::snprintf(g_szSectorShortName, sizeof g_szSectorShortName, "%s", m_szSectorName);
        std::snprintf(g_szSectorFullPath, sizeof g_szSectorFullPath, "%s", m_szSectorFile);
    }
    return 1;
}

// Logged whatever the report flag: a sector file that the configuration
// names and that cannot be read must not look like an empty map at start.
void CMainGraph::LogLoadFailure(int report, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ViewLogStyle(1, logcolour::kRed);
    ViewLogVa(true, format, args);
    va_end(args);
    if (RadarUi().restoreFromCompactMode)
        RadarUi().restoreFromCompactMode();
}

int CMainGraph::LoadSectorText(int report) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    m_bSectorReady = 0;
    g_bSectorLoaded = 0;
    ReleaseSectorText();
    auto fail = [this] {
        // Nothing of an earlier file stays either.
        FreeSectorData();
        m_tables.ResetAll();
        return 0;
    };

    // The data file: its length now, its bytes after the sector text.
    long dataLength = 0;
    bool dataFound = false;
    if (g_szDataFilePath[0]) {
        if (std::FILE* data = std::fopen(g_szDataFilePath, "rb")) {
            dataLength = FileLength(data);
            dataFound = dataLength >= 0;
            std::fclose(data);
        }
    }
    if (!dataFound) {
        dataLength = 0;
        if (report) {
            ViewLogStyle(0, logcolour::kNormal);
            ViewLogLine("Informations : You may create and fill a data file called %s with informations (such ILS). "
                        "Please check the manual.",
                        g_szDataFilePath);
        }
    }
    if (dataLength > kMaxFileBytes)
        dataLength = kMaxFileBytes + 1;  // refused below, without the load failing

    std::FILE* file = std::fopen(m_szSectorFile, "rb");
    if (!file) {
        LogLoadFailure(report, "Error : Can't open file %s", m_szSectorFile);
        return fail();
    }
    const long length = FileLength(file);
    if (length < 0 || length > kMaxFileBytes) {
        std::fclose(file);
        LogLoadFailure(report, "Error : Could not read file %s", m_szSectorFile);
        return fail();
    }
    const size_t rawSize = static_cast<size_t>(length) + kReadSlack + static_cast<size_t>(dataLength);
    std::unique_ptr<char[]> raw(new (std::nothrow) char[rawSize]);
    if (!raw) {
        std::fclose(file);
        LogLoadFailure(report, "Error : Could not allocate %d buffer bytes for file %s", ClampToInt(rawSize),
                       m_szSectorFile);
        return fail();
    }
    const size_t got = length > 0 ? std::fread(raw.get(), 1, static_cast<size_t>(length), file) : 0;
    std::fclose(file);
    if (got != static_cast<size_t>(length)) {
        LogLoadFailure(report, "Error : Could not read file %s", m_szSectorFile);
        return fail();
    }

    // Line ends made CR LF, and the last line ended, so that the data file
    // starts on a line of its own.
    int32_t lineFeeds = 0;
    const size_t convertedSize = ConvertedLength(raw.get(), static_cast<size_t>(length), &lineFeeds) + 2;
    std::unique_ptr<char[]> converted(new (std::nothrow) char[convertedSize]);
    if (!converted) {
        LogLoadFailure(report, "Error : Could not allocate %d bytes for the second buffer.", ClampToInt(convertedSize));
        return fail();
    }
    const size_t convertedLength = ConvertLineEnds(raw.get(), static_cast<size_t>(length), converted.get());
    const size_t sectorLength = TerminateLastLine(converted.get(), convertedLength);
    if (sectorLength > convertedLength)
        ++lineFeeds;  // the LF that ended the last line
    raw.reset();

    // The data file's bytes, with their line ends made CR LF too.
    std::unique_ptr<char[]> data;
    size_t dataTextLength = 0;
    if (dataLength > 0) {
        if (dataLength > kMaxFileBytes) {
            LogLoadFailure(report, "Error : Could not read file %s", g_szDataFilePath);
        } else {
            std::unique_ptr<char[]> dataRaw(new (std::nothrow) char[static_cast<size_t>(dataLength)]);
            std::FILE* dataFile = dataRaw ? std::fopen(g_szDataFilePath, "rb") : nullptr;
            size_t dataGot = 0;
            if (dataFile) {
                dataGot = std::fread(dataRaw.get(), 1, static_cast<size_t>(dataLength), dataFile);
                std::fclose(dataFile);
            }
            if (!dataFile || dataGot != static_cast<size_t>(dataLength)) {
                LogLoadFailure(report, "Error : Could not read file %s", g_szDataFilePath);
            } else {
                data.reset(new (std::nothrow) char[ConvertedLength(dataRaw.get(), dataGot)]);
                if (data)
                    dataTextLength = ConvertLineEnds(dataRaw.get(), dataGot, data.get());
                else
                    LogLoadFailure(report, "Error : Could not read file %s", g_szDataFilePath);
            }
        }
    }

    // The final buffer: the sector text with room for the data file, the
    // sentinel and the NUL.
    const size_t sentinelLength = sizeof kDataFileSentinel - 1;
    const size_t tail = dataTextLength + sentinelLength + 1;
    const size_t finalSize = sectorLength + (tail > kDataFileReserve ? tail : kDataFileReserve);
    std::unique_ptr<char[]> text(new (std::nothrow) char[finalSize]);
    if (!text) {
        LogLoadFailure(report, "Error : Could not allocate %d buffer bytes for swapping", ClampToInt(finalSize));
        return fail();
    }
    std::memcpy(text.get(), converted.get(), sectorLength);
    converted.reset();
    size_t total = sectorLength;
    m_nSectorLen = static_cast<int32_t>(sectorLength);
    m_nSectorLines = lineFeeds > 0 ? lineFeeds + 1 : 0;
    if (data) {
        std::memcpy(text.get() + total, data.get(), dataTextLength);
        total += dataTextLength;
        std::memcpy(text.get() + total, kDataFileSentinel, sentinelLength);
        total += sentinelLength;
    }
    text[total] = 0;

    m_pFileBuf = std::move(text);
    m_nFileLen = static_cast<int32_t>(total);
    m_pDefineCursor = m_pFileBuf.get();
    RewindSectorText();
    m_bSectorReady = 1;
    g_bSectorLoaded = 1;
    return 1;
}

void CMainGraph::ReleaseSectorText() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    m_lineIndex.Clear();
    m_pFileBuf.reset();
    m_nFileLen = 0;
    m_nCursor = 0;
    m_pDefineCursor = nullptr;
}

void CMainGraph::FreeSectorData() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    m_tables.ReleaseAll();
}

// ---------------------------------------------------------------- #define symbols

int CMainGraph::FindNextDefine() {
    if (!m_pFileBuf || m_nFileLen <= 0 || !m_pDefineCursor)
        return 0;
    const char* begin = m_pFileBuf.get();
    const char* end = begin + m_nFileLen;
    if (m_pDefineCursor < begin || m_pDefineCursor >= end)
        return 0;
    const std::string_view rest(m_pDefineCursor, static_cast<size_t>(end - m_pDefineCursor));
    const size_t at = rest.find(kDefineKeyword);
    if (at == std::string_view::npos) {
        m_pDefineCursor = end;
        return 0;
    }
    const char* start = m_pDefineCursor + at;
    const void* cr = std::memchr(start, '\r', static_cast<size_t>(end - start));
    if (!cr) {
        m_pDefineCursor = end;
        return 0;
    }
    size_t n = static_cast<size_t>(static_cast<const char*>(cr) - start);
    if (n > kSectorLineSize - 1)
        n = kSectorLineSize - 1;
    std::memcpy(m_szLine, start, n);
    m_szLine[n] = 0;
    m_pDefineCursor = static_cast<const char*>(cr);
    return 1;
}

void CMainGraph::LoadDefines() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    DefineEntry table[kDefineCount] = {};
    if (!m_pFileBuf || m_nFileLen <= 0) {
        ViewLogStyle(0, logcolour::kRed);
        ViewLogLine("Error code GNTL E [%d / %d]", static_cast<int>(reinterpret_cast<intptr_t>(m_pFileBuf.get())),
                    m_nFileLen);
    } else if (!m_bSectorReady) {
        ViewLogStyle(0, logcolour::kRed);
        ViewLogLine("Error code GNTL F");
    } else {
        m_pDefineCursor = m_pFileBuf.get();
        int n = 0;
        TokenFields fields;
        while (n < kDefineCount && FindNextDefine()) {
            if (SplitTokens(&fields, " ", m_szLine) < 3)
                continue;
            CopyCutText(table[n].m_szName, sizeof table[n].m_szName, fields[1], kDefineNameSize - 1);
            table[n].m_rgb = static_cast<uint32_t>(std::strtoll(fields[2], nullptr, 10)) & 0xFFFFFFu;
            ++n;
        }
    }
    std::lock_guard<std::mutex> tableLock(g_csDefineTable);
    std::memcpy(g_defineTable, table, sizeof table);
}

// ---------------------------------------------------------------- wrong lines

void CMainGraph::ReportWrongLine(const char* section, int code, int line, const char* symbol) {
    if (m_nReports >= kMaxReportsPerLoad || !section || !*section || m_bQuietReports)
        return;
    ++m_nReports;
    ViewLogStyle(0, logcolour::kYellow);
    ViewLogLine("[Error code %d] Wrong line in section %s @ line %d of sector file %s", code, section, line,
                m_szSectorFile);
    ViewLogStyle(0, logcolour::kPale);
    ViewLogLine("\t[Line %d] %s", line, m_szLine);
    if (symbol && *symbol) {
        ViewLogStyle(0, logcolour::kPale);
        ViewLogLine("Undefined symbol ");
        ViewLogStyle(1, logcolour::kRed);
        ViewLog("%s", symbol);
    }
}

void CMainGraph::ReportWrongDataLine(const char* section, int code, int line) {
    if (m_nReports >= kMaxReportsPerLoad || !section || !*section || m_bQuietReports)
        return;
    ++m_nReports;
    ViewLogStyle(0, logcolour::kYellow);
    ViewLogLine("%d Wrong line in section %s @ line %d of sector file %s", code, section, line, m_szSectorFile);
}
