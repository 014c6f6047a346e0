// METAR fetching: the report read out of a station file (real files among
// them), the typed list, the own METAR's publication, and the FTP download
// and the workers against a stub server on 127.0.0.1.
#include "net/metar_fetch.h"

#include "common/program_state.h"
#include "common/settings.h"
#include "net/ftp_fetch.h"
#include "net/line_state.h"
#include "net/network_messages.h"
#include "support/file_support.h"

#include <gtest/gtest.h>

#include "support/ftp_stub.h"
#include "support/loopback_support.h"
#include "support/recording_messaging_sink.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testsupport::FtpStub;
using testsupport::HeldPort;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Remote directory of the station files; SourceFor points every worker at it, and AddStation puts
// the stub's files under it so that the workers' downloads find them.
constexpr char kStations[] = "/data/observations/metar/stations";

std::string ReadFile(const fs::path& path) { return testsupport::ReadWholeFile(path.string()); }

// Builds a MetarSource aimed at a given stub. Offset 17 is the length of a date line such as
// "2024/05/01 12:00" (16 characters) plus its '\n', so reading starts at the report line. The last
// limit, 10,000, bounds the whole download, as the stalled-transfer test shows with 1,500.
MetarSource SourceFor(const FtpStub& stub) {
    MetarSource source;
    source.server = stub.Server();
    source.path = kStations;
    source.offset = 17;
    source.limits = {2000, 2000, 10000};
    return source;
}

}  // namespace

// Each case gives a file, an offset and the expected code and report. For example, "QQTA 1\n\n\n"
// keeps one '\n' because only two line ends are stripped. "QQTA 5\n" at offset 6 leaves only the
// '\n', so there is no report. With 10,239 spaces the code sits past the read limit and is never
// seen.
TEST(MetarText, ReportsAreReadOutOfStationFiles) {
    using namespace std::string_literals;
    const std::string longReport = "QQTA " + std::string(5000, 'x');
    struct Case {
        const char* name;
        std::string file;
        int offset;
        int code;
        std::string report;
    };
    const Case cases[] = {
        {"date line skipped", "2024/05/01 12:00\nQQTA 011200Z 27012KT CAVOK\n", 17, kMetarOk,
         "QQTA 011200Z 27012KT CAVOK"},
        {"CR LF removed", "2024/05/01 12:00\nQQTA 011200Z 27012KT\r\n", 17, kMetarOk, "QQTA 011200Z 27012KT"},
        {"only two line ends removed", "2024/05/01 12:00\nQQTA 1\n\n\n", 17, kMetarOk, "QQTA 1\n"},
        {"no line end", "2024/05/01 12:00\nQQTA 2", 17, kMetarOk, "QQTA 2"},
        {"offset 0 keeps the date line", "2024/05/01 12:00\nQQTA 3\n", 0, kMetarOk, "2024/05/01 12:00\nQQTA 3"},
        {"negative offset counts as 0", "QQTA 4\n", -5, kMetarOk, "QQTA 4"},
        {"no report text", "2024/05/01 12:00\nNO METAR FOR QQTA\n", 17, kMetarNoReport, kMetarDefaultText},
        {"another station's file", "2024/05/01 12:00\nLFPG 011200Z\n", 17, kMetarNoReport, kMetarDefaultText},
        {"empty file", "", 17, kMetarNoReport, kMetarDefaultText},
        {"offset beyond the file", "QQTA 5\n", 400, kMetarNoReport, kMetarDefaultText},
        {"offset at the end", "QQTA 5\n", 6, kMetarNoReport, kMetarDefaultText},
        {"a NUL ends the text", "2024/05/01 12:00\nQQTA 6\0NO METAR FOR"s, 17, kMetarOk, "QQTA 6"},
        {"the code after a NUL is not seen", "2024/05/01 12:00\n\0QQTA"s, 17, kMetarNoReport,
         kMetarDefaultText},
        {"cut to 4,095 characters", "2024/05/01 12:00\n" + longReport, 17, kMetarOk, longReport.substr(0, 4095)},
        {"only 10,239 characters are read", std::string(10239, ' ') + "QQTA", 0, kMetarNoReport,
         kMetarDefaultText},
    };
    for (const Case& c : cases) {
        // The report is preset so that each case proves the output is written even when there is
        // no report: it is then set to kMetarDefaultText.
        std::string report = "before";
        EXPECT_EQ(ExtractMetarText("QQTA", c.file, c.offset, &report), c.code) << c.name;
        EXPECT_EQ(report, c.report) << c.name;
    }
    std::string report;
    // An empty or null station code, or a null output, is refused before any text is looked at.
    EXPECT_EQ(ExtractMetarText("", "QQTA", 0, &report), kMetarBadArguments);
    EXPECT_EQ(ExtractMetarText(nullptr, "QQTA", 0, &report), kMetarBadArguments);
    EXPECT_EQ(ExtractMetarText("QQTA", "QQTA", 0, nullptr), kMetarBadArguments);
}

TEST(MetarText, TheRealStationFilesParse) {
    // QUILL_TESTDATA_DIR comes from the build. Without the data directory the test is skipped
    // rather than failed.
    const fs::path dir = fs::path(QUILL_TESTDATA_DIR) / "metar" / "stations";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << dir << " is not in the test data";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // The file's stem, as in QQTA.TXT, is the station code the report must start with.
        const std::string icao = entry.path().stem().string();
        const std::string text = ReadFile(entry.path());
        std::string report;
        ASSERT_EQ(ExtractMetarText(icao.c_str(), text, 17, &report), kMetarOk) << entry.path();
        // The report is the file's second line, whole, starting with the code.
        const std::string second = text.substr(text.find('\n') + 1);
        // Appending the '\n' and comparing with everything after the first line checks two things.
        // The report is the whole second line, and the file ends right after it.
        EXPECT_EQ(report + "\n", second) << entry.path();
        // rfind with position 0 only matches at the start, so this checks the report begins with
        // the code and a space.
        EXPECT_EQ(report.rfind(icao + " ", 0), 0u) << report;
        ++files;
    }
    EXPECT_GE(files, 9);

    // Every record of a real report cycle, as a station file of its own.
    std::istringstream cycle(ReadFile(fs::path(QUILL_TESTDATA_DIR) / "metar" / "noaa_cycle_2022-09-06_19Z_excerpt.txt"));
    std::string date, line, blank;
    int records = 0;
    while (std::getline(cycle, date) && std::getline(cycle, line)) {
        std::getline(cycle, blank);
        // The first four characters of a report line are taken as its station code.
        const std::string icao = line.substr(0, 4);
        std::string report;
        // Each record is rebuilt as a station file with its date line. This keeps offset 17 valid
        // for it, as for the real files.
        ASSERT_EQ(ExtractMetarText(icao.c_str(), date + "\n" + line + "\n", 17, &report), kMetarOk) << line;
        EXPECT_EQ(report, line);
        ++records;
    }
    EXPECT_GE(records, 250);
}

// SplitTypedList only splits at the separators; it keeps "xx12". IsFourLetterCode then rejects
// anything that is not exactly four letters, including a non-ASCII byte, while lower case passes.
TEST(MetarText, TypedListsSplitAtEverySeparatorAndOnlyFourLettersCount) {
    EXPECT_EQ(CThWeather::SplitTypedList("LFPG, EGLL;KJFK xx12"),
              (std::vector<std::string>{"LFPG", "EGLL", "KJFK", "xx12"}));
    EXPECT_EQ(CThWeather::SplitTypedList(" a.b*c+d-e!f'g&h\ti/j\\k "),
              (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}));
    EXPECT_TRUE(CThWeather::SplitTypedList(" ,;").empty());
    struct Case {
        const char* code;
        bool ok;
    } cases[] = {{"LFPG", true}, {"lfpg", true}, {"xx12", false}, {"LFP", false}, {"LFPGX", false},
                 {"LF\xC9G", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsFourLetterCode(c.code), c.ok) << c.code;
}

TEST(MetarText, FtpUrlsStartAtTheRootAndEncodeOddCharacters) {
    // The leading '/' becomes %2F so the path is taken from the server's root, not the login
    // directory.
    EXPECT_EQ(FtpUrl("127.0.0.1:2121", "/data/x/QQTA.TXT"), "ftp://127.0.0.1:2121/%2Fdata/x/QQTA.TXT");
    // A relative path stays as it is, but the space, '#', '?', CR and LF are percent-encoded.
    EXPECT_EQ(FtpUrl("host", "rel/a b#?\r\n.TXT"), "ftp://host/rel/a%20b%23%3F%0D%0A.TXT");
}

class OwnMetarTest : public ::testing::Test {
protected:
    // The own METAR and the manual flag are shared globals, so both are reset before and after
    // each test. The sink is installed only after the reset, and its calls are then cleared, so
    // the reset's display update is never recorded.
    void SetUp() override {
        g_bLocalMetarOn = 0;
        PublishOwnMetar(kMetarNoReport, kMetarDefaultText);  // back to the default text
        SetMessagingSink(&displays);
        displays.calls.clear();
    }
    void TearDown() override {
        // The sink is removed before the final reset, so the reset's display update does not reach
        // the sink after the test.
        SetMessagingSink(nullptr);
        g_bLocalMetarOn = 0;
        PublishOwnMetar(kMetarNoReport, kMetarDefaultText);
    }
    testsupport::RecordingMessagingSink displays;
};

TEST_F(OwnMetarTest, NoReportShowsTheDefaultTextAndOnlyAFailedFetchKeepsTheLastReport) {
    // A good report is stored followed by eleven blanks, which is what spaced holds.
    const std::string spaced = "QQTA 011200Z 27012KT" + std::string(11, ' ');
    // The recording sink logs a display update as "metar " followed by the text.
    const std::string shown = std::string("metar ") + kMetarDefaultText;
    EXPECT_STREQ(g_szOwnMetar, kMetarDefaultText);
    // Each outcome of a fetch after a good report of the station.
    struct Case {
        const char* name;
        int code;
        const char* report;
        std::string own;                  // the own METAR afterwards
        std::vector<std::string> calls;   // what the displays were given
    } cases[] = {
        {"download failed (server or transfer down)", kMetarDownloadFailed, "", spaced, {}},
        {"no station asked", kMetarBadArguments, "", spaced, {}},
        {"the program closing", kMetarClosingAfter, "", spaced, {}},
        {"the station has no report now", kMetarNoReport, kMetarDefaultText, kMetarDefaultText, {shown}},
    };
    // Every case starts from the same good report. Only kMetarNoReport replaces it, with the
    // default text, and updates the displays; the failure codes keep it and show nothing.
    for (const Case& c : cases) {
        PublishOwnMetar(kMetarOk, "QQTA 011200Z 27012KT");
        ASSERT_EQ(g_szOwnMetar, spaced) << c.name;
        displays.calls.clear();
        PublishOwnMetar(c.code, c.report);
        EXPECT_EQ(g_szOwnMetar, c.own) << c.name;
        EXPECT_EQ(displays.calls, c.calls) << c.name;
    }
    // The manual METAR in force: nothing the fetcher brings replaces it.
    std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", "QQTA MANUAL");
    g_bLocalMetarOn = 1;
    PublishOwnMetar(kMetarOk, "QQTA 011230Z");
    PublishOwnMetar(kMetarNoReport, kMetarDefaultText);
    EXPECT_STREQ(g_szOwnMetar, "QQTA MANUAL");
    // A report of the longest length still ends with its blanks.
    g_bLocalMetarOn = 0;
    // A 4,095-character report fills the buffer to its last byte, and its tail is still
    // kOwnMetarSpacing blanks. So the report is cut to make room for the blanks rather than losing
    // them.
    PublishOwnMetar(kMetarOk, std::string(4095, 'Q'));
    EXPECT_EQ(std::string(g_szOwnMetar).size(), sizeof g_szOwnMetar - 1);
    EXPECT_EQ(std::string(g_szOwnMetar).substr(sizeof g_szOwnMetar - 1 - kOwnMetarSpacing),
              std::string(kOwnMetarSpacing, ' '));
}

TEST(FtpFetch, AStationFileComesByPassiveFtp) {
    FtpStub stub;
    stub.AddFile(std::string(kStations) + "/QQTA.TXT", "2024/05/01 12:00\nQQTA 011200Z 27012KT\n");
    std::string file;
    ASSERT_EQ(FtpGetFile(stub.Server().c_str(), (std::string(kStations) + "/QQTA.TXT").c_str(), &file, 10240), kFtpOk);
    EXPECT_EQ(file, "2024/05/01 12:00\nQQTA 011200Z 27012KT\n");
    bool passive = false;
    // The stub logs each command. At least one passive request must appear, and no active-mode
    // PORT or EPRT.
    for (const std::string& c : stub.Commands()) {
        passive = passive || c == "EPSV" || c == "PASV";
        EXPECT_NE(c.rfind("PORT", 0), 0u) << c;
        EXPECT_NE(c.rfind("EPRT", 0), 0u) << c;
    }
    EXPECT_TRUE(passive);

    // A longer file gives its first bytes.
    stub.AddFile("/big/BIG.TXT", std::string(20000, 'b'));
    // A 20,000-byte file with a 10,240 limit still succeeds and yields the first 10,240 bytes.
    ASSERT_EQ(FtpGetFile(stub.Server().c_str(), "/big/BIG.TXT", &file, 10240), kFtpOk);
    EXPECT_EQ(file, std::string(10240, 'b'));
}

TEST(FtpFetch, FailuresHaveTheirOwnCodes) {
    FtpStub stub;
    stub.AddFile(std::string(kStations) + "/QQTA.TXT", "x");
    HeldPort refused;
    // Nobody listens on the held port, so connecting to it is refused.
    const std::string nobody = "127.0.0.1:" + std::to_string(refused.port);
    struct Case {
        const char* name;
        std::string server;
        std::string remote;
        int code;
    };
    const Case cases[] = {
        {"missing file", stub.Server(), std::string(kStations) + "/ZZZZ.TXT", kFtpNotFound},
        {"missing directory", stub.Server(), "/no/such/dir/QQTA.TXT", kFtpNotFound},
        {"nobody listening", nobody, std::string(kStations) + "/QQTA.TXT", kFtpNoConnection},
        {"a server name that is not one", "host/../x@y", "/a/QQTA.TXT", kFtpNoConnection},
        {"no server", "", "/a/QQTA.TXT", kFtpNoServer},
        {"no file name", stub.Server(), "", kFtpNoServer},
    };
    // The output is preset to "old" to show that each failure empties it. The kFtpNoServer cases
    // are not checked for this.
    for (const Case& c : cases) {
        std::string file = "old";
        EXPECT_EQ(FtpGetFile(c.server.c_str(), c.remote.c_str(), &file, 10240), c.code) << c.name;
        if (c.code != kFtpNoServer) {
            EXPECT_TRUE(file.empty()) << c.name;
        }
    }
    MetarSource noServer;
    std::string buffer;
    // DownloadFileToBuffer returns -100 for a source without a server, an empty remote name or a
    // null buffer. Otherwise it passes on FtpGetFile's code, here kFtpNotFound.
    EXPECT_EQ(DownloadFileToBuffer(noServer, "/a/QQTA.TXT", &buffer), -100);
    EXPECT_EQ(DownloadFileToBuffer(SourceFor(stub), "", &buffer), -100);
    EXPECT_EQ(DownloadFileToBuffer(SourceFor(stub), "/a/QQTA.TXT", nullptr), -100);
    EXPECT_EQ(DownloadFileToBuffer(SourceFor(stub), (std::string(kStations) + "/ZZZZ.TXT").c_str(), &buffer),
              kFtpNotFound);
}

TEST(FtpFetch, ASilentServerAndAStalledTransferAreBounded) {
    // A server that never says a word: the reply time-out ends the attempt.
    FtpStub silent(FtpStub::Behaviour::Silent);
    std::string file;
    auto start = Clock::now();
    // The silent stub never replies, so only a reply time-out can end the attempt; the 10-second
    // check shows it ended.
    EXPECT_EQ(FtpGetFile(silent.Server().c_str(), "/a/QQTA.TXT", &file, 10240, {}, FtpLimits{2000, 1000, 30000}),
              kFtpNoConnection);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));

    // A transfer that never sends: the whole download's time-out ends it...
    FtpStub stalled(FtpStub::Behaviour::StallTransfers);
    stalled.AddFile("/a/QQTA.TXT", "QQTA");
    start = Clock::now();
    // The stalled stub opens transfers but sends nothing, so the 1,500 ms whole-download limit
    // ends it as a failed transfer.
    EXPECT_EQ(FtpGetFile(stalled.Server().c_str(), "/a/QQTA.TXT", &file, 10240, {}, FtpLimits{2000, 2000, 1500}),
              kFtpTransferFailed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));

    // ...and so does the stop predicate, well before it.
    std::atomic<bool> stop{false};
    // With 60-second limits, only the stop predicate, raised after 300 ms, can end this download
    // within the 10 seconds checked.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    start = Clock::now();
    EXPECT_EQ(FtpGetFile(stalled.Server().c_str(), "/a/QQTA.TXT", &file, 10240, [&] { return stop.load(); },
                         FtpLimits{2000, 60000, 60000}),
              kFtpTransferFailed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    stopper.join();
}

// Each thread fetches its own file with a distinct letter and length, 3,000 + i·100. For example,
// thread 2 gets 3,200 'c's from /s/STCX.TXT, so a crossed buffer shows as a wrong letter or size.
TEST(FtpFetch, DownloadsAtTheSameTimeNeverMixTheirFiles) {
    FtpStub stub;
    constexpr int kStationsCount = 8;
    for (int i = 0; i < kStationsCount; ++i)
        stub.AddFile("/s/ST" + std::string(1, static_cast<char>('A' + i)) + "X.TXT",
                     std::string(3000 + i * 100, static_cast<char>('a' + i)));
    std::vector<std::thread> threads;
    std::vector<std::string> files(kStationsCount);
    // Codes are preset to -999 so a thread that never stored its result is caught.
    std::vector<int> codes(kStationsCount, -999);
    for (int i = 0; i < kStationsCount; ++i)
        threads.emplace_back([&, i] {
            const std::string name = "/s/ST" + std::string(1, static_cast<char>('A' + i)) + "X.TXT";
            codes[i] = FtpGetFile(stub.Server().c_str(), name.c_str(), &files[i], 10240);
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kStationsCount; ++i) {
        EXPECT_EQ(codes[i], kFtpOk) << i;
        EXPECT_EQ(files[i], std::string(3000 + i * 100, static_cast<char>('a' + i))) << i;
    }
}

namespace {

// Runs a worker to its end (bounded) and gives what it reported.
struct WorkerRun {
    // The hooks run on the worker's thread, so the mutex guards the three vectors; the test reads
    // them only after Join.
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<int> codes;
    std::vector<std::string> reports;
    // Builds the worker's hooks. Lines and own-station outcomes are recorded, and keepGoing
    // defaults to always true.
    CThWeather::Hooks Hooks(std::function<bool()> keepGoing = {}) {
        CThWeather::Hooks h;
        h.addMetarLine = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        };
        // The middle argument is ignored; only the code and the report are kept.
        h.ownReport = [this](int code, const std::string&, const std::string& report) {
            std::lock_guard<std::mutex> lock(mutex);
            codes.push_back(code);
            reports.push_back(report);
        };
        h.keepGoing = keepGoing ? std::move(keepGoing) : [] { return true; };
        return h;
    }
};

void AddStation(FtpStub& stub, const char* icao) {
    // The file has a 16-character date line, so SourceFor's offset 17 lands on the report.
    stub.AddFile(std::string(kStations) + "/" + icao + ".TXT",
                 std::string("2022/09/06 18:00\n") + icao + " 061800Z 04010KT CAVOK\n");
}

}  // namespace

TEST(MetarWorker, ATypedListFetchesItsFourLetterCodesInOrder) {
    FtpStub stub;
    for (const char* icao : {"LFPG", "EGLL", "KJFK"})
        AddStation(stub, icao);
    WorkerRun run;
    // "xx12" fails the four-letter check, so only three files are retrieved. Result is the last
    // report fetched, KJFK's.
    CThWeather worker(CThWeather::kTypedList, SourceFor(stub), run.Hooks());
    worker.m_szTypedList = "LFPG, EGLL;KJFK xx12";
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Join(std::chrono::seconds(30)));
    EXPECT_EQ(run.lines, (std::vector<std::string>{"LFPG 061800Z 04010KT CAVOK", "EGLL 061800Z 04010KT CAVOK",
                                                   "KJFK 061800Z 04010KT CAVOK"}));
    EXPECT_EQ(stub.Retrievals(), 3);
    EXPECT_EQ(worker.Result(), "KJFK 061800Z 04010KT CAVOK");
}

TEST(MetarWorker, ASectorListStopsWhenItIsNoLongerWanted) {
    FtpStub stub;
    for (const char* icao : {"LFPG", "EGLL", "KJFK"})
        AddStation(stub, icao);
    WorkerRun run;
    std::atomic<int> asked{0};
    // Wanted for the first airport only (the window is then hidden).
    CThWeather worker(CThWeather::kSectorAirports, SourceFor(stub), run.Hooks([&] { return ++asked <= 1; }));
    worker.m_airports = {"LFPG", "K1", "EGLL", "KJFK"};
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Join(std::chrono::seconds(30)));
    EXPECT_EQ(run.lines, (std::vector<std::string>{"LFPG 061800Z 04010KT CAVOK"}));
    EXPECT_EQ(stub.Retrievals(), 1);
}

TEST(MetarWorker, TheOwnStationReportsEveryOutcome) {
    FtpStub stub;
    AddStation(stub, "QQTA");
    // QQTB's file exists but holds no report, so it gives kMetarNoReport rather than a download
    // failure.
    stub.AddFile(std::string(kStations) + "/QQTB.TXT", "2022/09/06 18:00\nNO METAR FOR QQTB\n");
    HeldPort refused;
    struct Case {
        const char* station;
        bool reachable;
        int code;
        const char* report;
    } cases[] = {
        {"QQTA", true, kMetarOk, "QQTA 061800Z 04010KT CAVOK"},
        {"QQTB", true, kMetarNoReport, kMetarDefaultText},
        {"ZZZZ", true, kMetarDownloadFailed, ""},
        {"QQTA", false, kMetarDownloadFailed, ""},
        {"", true, kMetarBadArguments, ""},
    };
    // Each run must report exactly one outcome. A missing file (ZZZZ) and an unreachable server
    // both come out as kMetarDownloadFailed, and an empty station as kMetarBadArguments.
    for (const Case& c : cases) {
        WorkerRun run;
        MetarSource source = SourceFor(stub);
        if (!c.reachable)
            source.server = "127.0.0.1:" + std::to_string(refused.port);
        CThWeather worker(CThWeather::kOwnStation, source, run.Hooks());
        worker.m_szStation = c.station;
        ASSERT_TRUE(worker.Start());
        ASSERT_TRUE(worker.Join(std::chrono::seconds(30)));
        EXPECT_EQ(run.codes, std::vector<int>{c.code}) << c.station;
        EXPECT_EQ(run.reports, std::vector<std::string>{c.report}) << c.station;
    }
}

TEST(MetarWorker, StoppingEndsARunningDownloadAtOnce) {
    FtpStub stalled(FtpStub::Behaviour::StallTransfers);
    AddStation(stalled, "QQTA");
    WorkerRun run;
    MetarSource source = SourceFor(stalled);
    // With 60-second transfer limits, only Stop can end the hanging download quickly.
    source.limits = {5000, 60000, 60000};
    auto worker = std::make_unique<CThWeather>(CThWeather::kTypedList, source, run.Hooks());
    worker->m_szTypedList = "QQTA QQTA QQTA";
    ASSERT_TRUE(worker->Start());
    // Wait for the first transfer to hang.
    const auto until = Clock::now() + std::chrono::seconds(10);
    // The loop polls until the first retrieval has started, giving up after 10 seconds, so that
    // Stop hits a running transfer.
    while (stalled.Retrievals() == 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(stalled.Retrievals(), 1);
    const auto start = Clock::now();
    // Stop must end the hanging transfer within 5 seconds. No line may be added, and the other two
    // QQTA entries must never be retrieved.
    worker->Stop();
    EXPECT_TRUE(worker->Join(std::chrono::seconds(10)));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(stalled.Retrievals(), 1);
}
