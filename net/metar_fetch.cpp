/*
 * Fetches METAR weather reports over FTP on worker threads and hands the results to the UI thread.
 * Each CThWeather runs one job: a single station, a list of sector airports or a typed list. For
 * each code it calls GetMetarText, which downloads "<path>/<ICAO>.TXT" and cuts the report out
 * with ExtractMetarText. Workers are owned by a mutex-guarded list: Keep adds and starts them,
 * ReapMetarWorkers frees the finished ones, and StopMetarWorkers stops and joins them all. Window
 * lines go through platform::RunOnUiThread and are dropped once NewMetarsRequest has moved the
 * request number on. The own-station report goes through PublishOwnMetar, which leaves a report
 * set by hand in place.
 */
#include "net/metar_fetch.h"

#include "common/program_state.h"
#include "common/settings.h"
#include "net/line_state.h"
#include "net/network_messages.h"
#include "platform/window_message.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>

std::atomic<int> g_bMetarsWindowShown{0};
// The running own-station worker, not owned. It is cleared when that worker is reaped or when all
// workers are stopped.
std::atomic<CThWeather*> g_pthOwnMetar{nullptr};

namespace {

// Plain ASCII ranges, so the test does not depend on the locale.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// --- The running workers ---------------------------------------------------------

std::mutex g_workersMutex;
// The owner of every worker. Finished ones are spliced out under the lock and destroyed outside
// it.
std::list<std::unique_ptr<CThWeather>> g_workers;

bool Keep(std::unique_ptr<CThWeather> worker) {
    CThWeather* raw = worker.get();
    {
        std::lock_guard<std::mutex> lock(g_workersMutex);
        // The worker is owned by the list before its thread exists. If Start fails, removing it
        // destroys it, and there is no thread to join.
        g_workers.push_back(std::move(worker));
    }
    if (raw->Start())
        return true;
    std::lock_guard<std::mutex> lock(g_workersMutex);
    g_workers.remove_if([raw](const std::unique_ptr<CThWeather>& w) { return w.get() == raw; });
    return false;
}

// A report and the display's spacing after it; the report is cut so that
// the blanks always fit.
void SetSpacedOwnMetar(const std::string& report) {
    // For example, with a 256-byte buffer and a spacing of 4, the report is cut to 251 characters,
    // and the 4 blanks plus the NUL fill the rest.
    const size_t room = sizeof g_szOwnMetar - 1 - kOwnMetarSpacing;
    WriteOwnMetar((report.substr(0, room) + std::string(kOwnMetarSpacing, ' ')).c_str());
}

// --- The METARs window's list ------------------------------------------------------

// The number of the window's last request (any thread) and its writer (UI
// thread only).
std::atomic<unsigned> g_nMetarsRequest{0};
// Set and called on the UI thread only. Worker threads reach it through RunOnUiThread.
std::function<void(const std::string&)> g_metarsListWriter;

// Carries each report to the UI thread, where it is written while `request`
// is still the last one.
std::function<void(const std::string&)> LineForRequest(unsigned request) {
    return [request](const std::string& line) {
        platform::RunOnUiThread([request, line] {
            // The request number is compared on the UI thread when the line is written, so lines
            // from an older batch that arrive late are dropped.
            if (g_nMetarsRequest.load() == request && g_metarsListWriter)
                g_metarsListWriter(line);
        });
    };
}

bool StartList(CThWeather::Mode mode, std::vector<std::string> idents, const std::string& typed,
               std::function<void(const std::string&)> addLine, std::function<bool()> keepGoing) {
    if (!keepGoing)
        keepGoing = [] { return g_bMetarsWindowShown.load() != 0; };
    if (!addLine) {
        // The window's list: a newer request ends the batch too.
        const unsigned request = g_nMetarsRequest.load();
        addLine = LineForRequest(request);
        // For the window's list, the caller's condition is kept but is also tied to the request
        // number taken here.
        keepGoing = [request, wanted = std::move(keepGoing)] {
            return g_nMetarsRequest.load() == request && wanted();
        };
    }
    CThWeather::Hooks hooks;
    hooks.addMetarLine = std::move(addLine);
    hooks.keepGoing = std::move(keepGoing);
    // The FTP source is copied from the settings when the batch starts.
    auto worker = std::make_unique<CThWeather>(mode, CurrentMetarSource(), std::move(hooks));
    worker->m_airports = std::move(idents);
    worker->m_szTypedList = typed;
    return Keep(std::move(worker));
}

}  // namespace

MetarSource CurrentMetarSource() {
    MetarSource source;
    source.server = g_szFtpServer;
    source.path = g_szFtpPath;
    source.offset = g_nMetarOffset;
    return source;
}

bool IsFourLetterCode(std::string_view code) {
    if (code.size() != 4)
        return false;
    for (char c : code)
        if (!IsAsciiLetter(c))
            return false;
    return true;
}

int ExtractMetarText(const char* icao, std::string_view fileText, int offset, std::string* report) {
    if (!icao || !*icao || !report)
        return kMetarBadArguments;
    // As a text: up to the first NUL, and never more than the download
    // buffer holds before its closing NUL.
    std::string_view text = fileText.substr(0, std::min(fileText.size(), kMetarDownloadMax - 1));
    // When there is no NUL, find returns npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    // The download counts as no report when it is empty, when it contains "NO METAR FOR", or when
    // the code appears nowhere in it.
    const bool noReport = text.empty() || text.find("NO METAR FOR") != std::string_view::npos ||
                          text.find(icao) == std::string_view::npos;
    if (!noReport) {
        // At most two line-end characters are removed: "...\r\n" loses both, while "...\n\n\n"
        // keeps one.
        for (int i = 0; i < 2 && !text.empty() && (text.back() == '\r' || text.back() == '\n'); ++i)
            text.remove_suffix(1);
        // The offset never reaches past the text.
        const size_t start = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text.size());
        // For example, with offset 20 and 30 characters left, the report is the last 10. An offset
        // at or past the end gives an empty text, which falls through to the default.
        text = text.substr(start, kMetarTextMax);
        if (!text.empty()) {
            report->assign(text);
            return kMetarOk;
        }
    }
    *report = kMetarDefaultText;
    return kMetarNoReport;
}

int DownloadFileToBuffer(const MetarSource& source, const char* remoteName, std::string* buffer,
                         const std::function<bool()>& stop) {
    if (source.server.empty() || !remoteName || !*remoteName || !buffer)
        return -100;
    return FtpGetFile(source.server.c_str(), remoteName, buffer, kMetarDownloadMax, stop, source.limits);
}

int GetMetarText(const MetarSource& source, const char* icao, std::string* report,
                 const std::function<bool()>& stop) {
    if (!icao || !*icao || !report)
        return kMetarBadArguments;
    // Combines the program's shutdown with the caller's stop. The same test is handed to the
    // download so it can stop a transfer.
    auto closing = [&] { return g_bClosing.load() != 0 || (stop && stop()); };
    if (closing())
        return kMetarClosingBefore;
    // For example, path "/data" and code "ABCD" give "/data/ABCD.TXT".
    const std::string remote = source.path + "/" + icao + ".TXT";
    std::string file;
    const int got = DownloadFileToBuffer(source, remote.c_str(), &file, closing);
    // Checked again after the download, so an interrupted transfer is reported as a close, not as
    // a download failure.
    if (closing())
        return kMetarClosingAfter;
    if (got != 0)
        return kMetarDownloadFailed;
    return ExtractMetarText(icao, file, source.offset, report);
}

// --- CThWeather --------------------------------------------------------------------

CThWeather::CThWeather(Mode mode, MetarSource source, Hooks hooks)
    : m_nMode(mode), m_source(std::move(source)), m_hooks(std::move(hooks)) {}

CThWeather::~CThWeather() {
    Stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool CThWeather::Start() {
    // A worker starts at most once. Start returns false while its thread object is joinable.
    if (m_thread.joinable())
        return false;
    try {
        // std::thread throws when no thread can be made. That case becomes false, and Keep then
        // frees the worker.
        m_thread = std::thread([this] { Run(); });
    } catch (...) {
        return false;
    }
    return true;
}

bool CThWeather::Join(std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    // Polls every 5 ms. The thread is joined only after Run has set m_bFinished as its last step,
    // so the join does not wait long. On timeout the thread is left running.
    while (!m_bFinished.load()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

bool CThWeather::Stopped() const { return m_bStop.load() || g_bClosing.load() != 0; }

std::vector<std::string> CThWeather::SplitTypedList(const std::string& list) {
    static const char kSeparators[] = " ,.;*+-!'&\t/\\";
    std::vector<std::string> tokens;
    std::string token;
    for (char c : list) {
        // strchr also matches the terminating NUL, so the extra test keeps a NUL byte inside the
        // token. "ABCD, EFGH/IJKL" gives three tokens, and runs of separators add no empty ones.
        if (std::strchr(kSeparators, c) && c != 0) {
            if (!token.empty())
                tokens.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty())
        tokens.push_back(std::move(token));
    return tokens;
}

void CThWeather::FetchListed(const std::string& code) {
    // Codes that are not four letters are skipped without any log.
    if (!IsFourLetterCode(code))
        return;
    // A line is added only for a found report, and not once the worker or the program is stopping.
    if (GetMetarText(m_source, code.c_str(), &m_szResult, [this] { return m_bStop.load(); }) == kMetarOk &&
        m_hooks.addMetarLine && !Stopped())
        m_hooks.addMetarLine(m_szResult);
}

void CThWeather::Run() {
    auto stop = [this] { return m_bStop.load(); };
    // Checked before each code, so a stop or a newer request ends the batch between downloads.
    auto wanted = [this] { return !Stopped() && (!m_hooks.keepGoing || m_hooks.keepGoing()); };
    switch (m_nMode) {
    case kOwnStation: {
        std::string report;
        const int code = GetMetarText(m_source, m_szStation.c_str(), &report, stop);
        // m_szResult changes only on success, but the hook receives every result code.
        if (code == kMetarOk)
            m_szResult = report;
        if (m_hooks.ownReport && !Stopped())
            m_hooks.ownReport(code, m_szStation, report);
        break;
    }
    case kSectorAirports:
        for (const std::string& ident : m_airports) {
            if (!wanted())
                break;
            FetchListed(ident);
        }
        break;
    case kTypedList:
        for (const std::string& code : SplitTypedList(m_szTypedList)) {
            if (!wanted())
                break;
            FetchListed(code);
        }
        break;
    }
    // Set last, because Join, Finished and the reaper rely on it meaning Run has returned.
    m_bFinished = true;
}

// --- Starters ----------------------------------------------------------------------

void PublishOwnMetar(int code, const std::string& report) {
    // A report the controller set by hand stays.
    if (g_bLocalMetarOn.load())
        return;
    // kMetarOk replaces the report and kMetarNoReport shows the default. The failure codes change
    // nothing.
    if (code == kMetarOk) {
        SetSpacedOwnMetar(report);
        UpdateMetarDisplays(g_szOwnMetar);
    } else if (code == kMetarNoReport) {
        // The station has no report now: an older one must not pass for
        // the current weather.
        SetNoOwnMetar();
    }
    // The server or the transfer failed: the last good report stays.
}

void SetManualOwnMetar(const std::string& report) {
    // Unlike PublishOwnMetar, this does not check g_bLocalMetarOn.
    SetSpacedOwnMetar(report);
    UpdateMetarDisplays(g_szOwnMetar);
}

void SetNoOwnMetar() {
    WriteOwnMetar(kMetarDefaultText);
    UpdateMetarDisplays(g_szOwnMetar);
}

bool StartOwnMetarFetch() {
    // When a report set by hand is on, nothing is fetched, and the call still counts as success.
    if (g_bLocalMetarOn.load())
        return true;
    CThWeather::Hooks hooks;
    hooks.ownReport = [](int code, const std::string&, const std::string& report) {
        // Called on the worker thread. Publishing is moved to the UI thread.
        platform::RunOnUiThread([code, report] { PublishOwnMetar(code, report); });
    };
    auto worker = std::make_unique<CThWeather>(CThWeather::kOwnStation, CurrentMetarSource(), std::move(hooks));
    worker->m_szStation = g_szWeatherStation;
    CThWeather* raw = worker.get();
    if (!Keep(std::move(worker)))
        return false;
    // Set only once Keep has succeeded. The raw pointer stays valid while the list owns the
    // worker.
    g_pthOwnMetar = raw;
    return true;
}

bool StartSectorMetars(std::vector<std::string> idents, std::function<void(const std::string&)> addLine,
                       std::function<bool()> keepGoing) {
    return StartList(CThWeather::kSectorAirports, std::move(idents), {}, std::move(addLine), std::move(keepGoing));
}

bool StartTypedMetars(const std::string& list, std::function<void(const std::string&)> addLine,
                      std::function<bool()> keepGoing) {
    return StartList(CThWeather::kTypedList, {}, list, std::move(addLine), std::move(keepGoing));
}

bool FetchMetarAsync(const char* icao, std::function<void(int code, const std::string& report)> done) {
    CThWeather::Hooks hooks;
    hooks.ownReport = [done = std::move(done)](int code, const std::string&, const std::string& report) {
        // A null callback means the result is simply dropped.
        if (done)
            platform::RunOnUiThread([done, code, report] { done(code, report); });
    };
    auto worker = std::make_unique<CThWeather>(CThWeather::kOwnStation, CurrentMetarSource(), std::move(hooks));
    // A null code becomes an empty station, which GetMetarText answers with kMetarBadArguments.
    worker->m_szStation = icao ? icao : "";
    return Keep(std::move(worker));
}

void SetMetarsListWriter(std::function<void(const std::string&)> writer) { g_metarsListWriter = std::move(writer); }

// Moving the number on ends every running window batch at its next check and drops its late lines.
void NewMetarsRequest() { ++g_nMetarsRequest; }

void ReapMetarWorkers() {
    std::list<std::unique_ptr<CThWeather>> ended;
    {
        std::lock_guard<std::mutex> lock(g_workersMutex);
        for (auto it = g_workers.begin(); it != g_workers.end();) {
            if ((*it)->Finished()) {
                if (g_pthOwnMetar.load() == it->get())
                    g_pthOwnMetar = nullptr;
                // The worker is moved out under the lock. It is destroyed when `ended` goes out of
                // scope, after the lock is released.
                ended.splice(ended.end(), g_workers, it++);
            } else {
                ++it;
            }
        }
    }
    // Their threads have finished: joining them is immediate.
}

void StopMetarWorkers(std::chrono::milliseconds bound) {
    std::list<std::unique_ptr<CThWeather>> all;
    {
        std::lock_guard<std::mutex> lock(g_workersMutex);
        // The shared list is emptied under the lock, so joining happens without holding it.
        all.swap(g_workers);
        g_pthOwnMetar = nullptr;
    }
    // All workers are asked to stop before any is joined, so they wind down together. Each join
    // has its own bound.
    for (auto& w : all)
        w->Stop();
    for (auto& w : all) {
        if (!w->Join(bound)) {
            // Left running rather than freed under its feet.
            (void)w.release();
        }
    }
}

size_t MetarWorkerCount() {
    std::lock_guard<std::mutex> lock(g_workersMutex);
    return g_workers.size();
}
