// METAR weather reports fetched by anonymous FTP, one station file each.
//
// A station file is a date line and the report ("2024/05/01 12:00\n" then
// "QQTA 011200Z ..."); the report starts `offset` characters into the file
// (17 by default: the date line).
//
// Fetches never run on the UI thread: a CThWeather worker runs one batch
// and ends, and its results are carried to whoever asked.  Each download
// goes into memory of its own (net/ftp_fetch.h), so fetches that run at the
// same time never share anything.  The server, its directory and the offset
// are copied from the settings when a worker is made (MetarSource), so a
// worker never reads settings that the UI thread may be changing.
//
// Starters (UI thread):
//   StartOwnMetarFetch   the own station (g_szWeatherStation); the main timer
//                        calls it every 181 s.  A good report becomes the own
//                        METAR (g_szOwnMetar) and goes to the METAR displays.
//   StartSectorMetars    the airports of the loaded sector (the main radar).
//   StartTypedMetars     a typed list of ICAO codes (the METARs window).
//                        The reports of both go to the METARs window's list
//                        unless the caller names another hook; each new
//                        request of that window retires the workers started
//                        before it, and their reports with them.
//   FetchMetarAsync      one station, the result handed back on the UI
//                        thread (the ATIS window's "Fill with real METAR").
// The workers are kept until they end: ReapMetarWorkers (once a second)
// frees the ended ones, StopMetarWorkers (shut-down) stops and joins all.
#pragma once

#include "net/ftp_fetch.h"
#include "net/line_state.h"  // kMetarDefaultText, g_szOwnMetar

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The part of a station file that is read.
inline constexpr size_t kMetarDownloadMax = 10240;
// The longest report handed out.
inline constexpr size_t kMetarTextMax = 4095;
// Blanks after the own METAR, spacing for the scrolling displays.
inline constexpr int kOwnMetarSpacing = 11;

// The METARs window is shown (written by that window, read by the workers
// of typed and sector lists, which stop when it is hidden).
extern std::atomic<int> g_bMetarsWindowShown;

// Results of GetMetarText.
inline constexpr int kMetarOk = 0;
inline constexpr int kMetarBadArguments = -1;
inline constexpr int kMetarDownloadFailed = -2;
inline constexpr int kMetarNoReport = -3;
inline constexpr int kMetarClosingBefore = -100;  // the program is closing (before the download)
inline constexpr int kMetarClosingAfter = -101;   // (after it)

// Where the station files are.
struct MetarSource {
    std::string server;   // "host" or "host:port"
    std::string path;     // remote directory
    int offset = 17;      // characters before the report in a station file
    FtpLimits limits;
};

// The source the settings name now (g_szFtpServer, g_szFtpPath,
// g_nMetarOffset).  UI thread.
MetarSource CurrentMetarSource();

// True for exactly four ASCII letters.
bool IsFourLetterCode(std::string_view code);

// The report of `icao` in a station file's text (the first NUL ends it;
// at most kMetarDownloadMax - 1 characters count).  A text holding "NO METAR
// FOR", or not holding the code, has no report: kMetarNoReport.  Otherwise
// one trailing CR or LF is removed, then one more, and the report is the
// text from `offset` on, at most kMetarTextMax characters: kMetarOk.  (A
// negative offset counts as 0; an offset that leaves nothing of the text is
// no report.)  kMetarNoReport sets `report` to kMetarDefaultText.
int ExtractMetarText(const char* icao, std::string_view fileText, int offset, std::string* report);

// Fetches `remoteName` from the source's server into `buffer` (at most
// kMetarDownloadMax bytes): 0, a code of FtpGetFile, or -100 (no server, no
// name, no buffer).  The file goes to memory; no scratch file is used.
int DownloadFileToBuffer(const MetarSource& source, const char* remoteName, std::string* buffer,
                         const std::function<bool()>& stop = {});

// Fetches "<path>/<icao>.TXT" and extracts its report into `report`.
// kMetarOk; kMetarBadArguments (no code, no output); kMetarDownloadFailed
// (`report` unchanged); kMetarNoReport (`report` := kMetarDefaultText);
// kMetarClosingBefore / kMetarClosingAfter when g_bClosing is set or `stop`
// is true before or after the download.  Any thread but the UI thread.
int GetMetarText(const MetarSource& source, const char* icao, std::string* report,
                 const std::function<bool()>& stop = {});

// One batch of fetches on a thread of its own, ended by itself.  Mode 0
// fetches one station (the manual local METAR is looked at by
// StartOwnMetarFetch, before and after).
class CThWeather {
public:
    enum Mode { kOwnStation = 0, kSectorAirports = 1, kTypedList = 2 };

    // What the worker reports, on its own thread.
    struct Hooks {
        // Mode 0: the own station's result (code of GetMetarText).
        std::function<void(int code, const std::string& station, const std::string& report)> ownReport;
        // Modes 1 and 2: one fetched report.
        std::function<void(const std::string& report)> addMetarLine;
        // Modes 1 and 2: false stops the batch after the current fetch.
        std::function<bool()> keepGoing;
    };

    CThWeather(Mode mode, MetarSource source, Hooks hooks);
    ~CThWeather();  // stops and joins
    CThWeather(const CThWeather&) = delete;
    CThWeather& operator=(const CThWeather&) = delete;

    // What the batch fetches, set before Start: mode 0 the station, mode 1
    // the sector's airport idents (in table order), mode 2 the typed list
    // (codes separated by any of " ,.;*+-!'&\t/\\").
    std::string m_szStation;
    std::vector<std::string> m_airports;
    std::string m_szTypedList;

    bool Start();
    // Stops the batch: a running download ends within about a second and
    // nothing more is fetched.  Any thread.
    void Stop() { m_bStop = true; }
    bool Finished() const { return m_bFinished.load(); }
    // Joins the thread, waiting at most `bound`; true when it has ended.
    bool Join(std::chrono::milliseconds bound);
    Mode GetMode() const { return m_nMode; }
    // The last report fetched (the thread's own; read it after Finished).
    const std::string& Result() const { return m_szResult; }

    // The tokens of a typed list, in order (empty tokens dropped).
    static std::vector<std::string> SplitTypedList(const std::string& list);

private:
    void Run();
    bool Stopped() const;
    // Fetches one code of a list (four letters only) and reports its report.
    void FetchListed(const std::string& code);

    Mode m_nMode;
    MetarSource m_source;
    Hooks m_hooks;
    std::string m_szResult;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bFinished{false};
    std::thread m_thread;
};

// --- Starters (UI thread) ------------------------------------------------------

// The own station's fetch; false when the worker could not start.  Skipped
// (true) while the manual local METAR is on.  The result comes back to the
// UI thread: a report becomes g_szOwnMetar (with kOwnMetarSpacing blanks)
// and goes to the METAR displays; "no report" (the station has none now)
// makes kMetarDefaultText the own METAR, so an older report never passes
// for the current one; a failed download (server or transfer down) keeps
// the last good report; nothing is changed while the manual local METAR is
// on.
bool StartOwnMetarFetch();

// The reports of a list; each one fetched goes to `addLine` on the worker's
// thread (empty: the METARs window's list, below).  Codes that are not four
// letters are skipped.  The batch ends early when the program closes or
// `keepGoing` turns false (empty: while the METARs window is shown; the
// sector's batch also wants a sector loaded, which its caller adds); a
// worker whose reports go to the METARs window's list also ends before its
// next fetch once the window made a newer request.
bool StartSectorMetars(std::vector<std::string> idents, std::function<void(const std::string&)> addLine = {},
                       std::function<bool()> keepGoing = {});
bool StartTypedMetars(const std::string& list, std::function<void(const std::string&)> addLine = {},
                      std::function<bool()> keepGoing = {});

// --- The METARs window's list --------------------------------------------------
// A request of the METARs window (a typed list, or the sector's airports
// through the main radar) is numbered; a report reaches the window's list
// on the UI thread only while its worker's request is still the last one,
// so the lines of an earlier request never mix into a newer one, not even
// those already on their way.

// The window's writer of one report line, or empty (lines are dropped).
// UI thread.
void SetMetarsListWriter(std::function<void(const std::string&)> writer);
// A new request of the window: from now on every report of the workers
// started before is dropped, and those workers fetch nothing more.  UI
// thread.
void NewMetarsRequest();

// One station in the background; `done` runs on the UI thread with the code
// of GetMetarText and the report (the default text for kMetarNoReport, empty
// for a failed download).
bool FetchMetarAsync(const char* icao, std::function<void(int code, const std::string& report)> done);

// The own METAR's publication on the UI thread (StartOwnMetarFetch's
// result, the code of GetMetarText and its report); exposed for tests.
void PublishOwnMetar(int code, const std::string& report);

// The own METAR the controller set by hand (the manual local METAR): the
// report, cut so that the kOwnMetarSpacing blanks still fit, and the blanks
// become g_szOwnMetar, which the METAR displays then show.  UI thread.
void SetManualOwnMetar(const std::string& report);

// The own station has no report now: kMetarDefaultText becomes g_szOwnMetar,
// which the METAR displays then show.  UI thread.
void SetNoOwnMetar();

// Frees the workers that have ended.  UI thread, once a second.
void ReapMetarWorkers();
// Stops every worker and joins them (each within `bound`).  Shut-down.
void StopMetarWorkers(std::chrono::milliseconds bound);
// Workers not yet freed.
size_t MetarWorkerCount();

// The last own-station worker started (null when none is kept).
extern std::atomic<CThWeather*> g_pthOwnMetar;
