// The picture player and the bounded runs of helper programs: what a helper
// is given (its input, its limits, none of our descriptors), what comes
// back whatever it does (hangs, crashes, fails, floods), the player found
// beside the program, its requests, and a metafile that asks for gigabytes.
#include "controls/picture_player.h"
#include "controls/rtf_picture.h"
#include "support/rtf_support.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>

namespace {

const std::string kStub = QUILL_HELPER_STUB;

// The stub's report, by the first word of each line.
std::map<std::string, std::string> ReportOf(const std::string& text) {
    std::map<std::string, std::string> report;
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        report[line.left(space).toStdString()] = space < 0 ? std::string() : line.mid(space + 1).toStdString();
    }
    return report;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The address space the process takes now, bytes.
size_t VirtualBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

std::string Both(size_t value) { return std::to_string(value) + " " + std::to_string(value); }

// The helper gets its input and its limits and nothing else of ours: a
// file and a socket open without close-on-exec stay here, its error output
// goes nowhere, it dies with us, and no signal is blocked for it.
TEST(BoundedHelperTest, TheHelperGetsItsInputItsLimitsAndNothingElseOfOurs) {
    const int file = open("/dev/null", O_RDONLY);
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(file, 0);
    ASSERT_GE(socket, 0);
    sigset_t usr1, before;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &before);

    HelperLimits limits;
    limits.time = std::chrono::milliseconds(20000);
    limits.dataBytes = size_t{300} << 20;
    limits.addressBytes = size_t{700} << 20;
    const std::optional<std::string> out = RunBoundedHelper(kStub, "report\nabc", limits);

    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(file);
    close(socket);
    ASSERT_TRUE(out);
    auto report = ReportOf(*out);
    EXPECT_EQ(report["descriptors"], "") << *out;
    EXPECT_EQ(report["data"], Both(limits.dataBytes));
    EXPECT_EQ(report["address"], Both(limits.addressBytes));
    EXPECT_EQ(report["cpu"], Both(21)) << "a second more than the wall clock allows";
    EXPECT_EQ(report["core"], Both(0));
    EXPECT_EQ(report["deathsignal"], std::to_string(SIGKILL));
    EXPECT_EQ(report["errors"], "/dev/null");
    EXPECT_EQ(report["blocked"], "0");
    EXPECT_EQ(report["input"], "3");
}

// Whatever the helper does, the caller gets all of its output or nothing,
// within the time limit, and goes on; a run that gave nothing tells whether
// the helper refused its input (the same input fails again) or the machine
// was in the way (another try may do).
TEST(BoundedHelperTest, WhateverTheHelperDoesTheCallerGetsAllOrNothing) {
    struct Case {
        const char* input;
        std::optional<std::string> output;
        bool timedOut, tooMuchOutput;
        int exitStatus, signal;
        bool refused;
    };
    const Case cases[] = {
        {"echo\nthe picture", "the picture", false, false, 0, 0, false},
        {"echo\n", "", false, false, 0, 0, false},
        // It sleeps for half a minute: the limit here is a second.
        {"hang", std::nullopt, true, false, -1, SIGKILL, false},
        {"crash", std::nullopt, false, false, -1, SIGSEGV, true},
        {"fail", std::nullopt, false, false, 3, 0, true},
        {"flood", std::nullopt, false, true, -1, SIGKILL, true},
        {"what", std::nullopt, false, false, 2, 0, true},
        // Its output ends, but it goes on for half a minute: it is killed
        // at once.
        {"closed", std::nullopt, false, false, -1, SIGKILL, false},
    };
    for (const Case& c : cases) {
        HelperLimits limits;
        limits.time = std::string_view(c.input) == "hang" ? std::chrono::milliseconds(1000)
                                                          : std::chrono::milliseconds(20000);
        limits.maxOutput = 1 << 20;
        HelperOutcome outcome;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunBoundedHelper(kStub, c.input, limits, &outcome), c.output) << c.input;
        EXPECT_LT(std::chrono::steady_clock::now() - start, limits.time + std::chrono::seconds(1)) << c.input;
        EXPECT_TRUE(outcome.ran) << c.input;
        EXPECT_EQ(outcome.timedOut, c.timedOut) << c.input;
        EXPECT_EQ(outcome.tooMuchOutput, c.tooMuchOutput) << c.input;
        EXPECT_EQ(outcome.exitStatus, c.exitStatus) << c.input;
        EXPECT_EQ(outcome.signal, c.signal) << c.input;
        if (!c.output) {
            EXPECT_EQ(HelperRefusedItsInput(outcome), c.refused) << c.input;
        }
    }
    HelperOutcome missing;
    EXPECT_FALSE(RunBoundedHelper("/nonexistent/quill-helper", "echo\n", HelperLimits{}, &missing));
    EXPECT_EQ(missing.exitStatus, 127) << "exec failed";
    EXPECT_FALSE(HelperRefusedItsInput(missing)) << "a helper that never ran refused nothing";
    HelperOutcome cpu;
    cpu.ran = true;
    cpu.signal = SIGXCPU;
    EXPECT_FALSE(HelperRefusedItsInput(cpu)) << "the CPU limit is a time limit";
    EXPECT_FALSE(HelperRefusedItsInput(HelperOutcome{})) << "not waited for";
}

// The helper is killed and waited for also when its caller cannot go on (an
// output it cannot hold throws): no helper of ours is left running or
// unreaped.  Run in a process of its own, whose address space is bounded.
TEST(BoundedHelperTest, TheHelperIsEndedAlsoWhenItsCallerThrows) {
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = static_cast<rlim_t>(VirtualBytes() + (size_t{256} << 20));
            setrlimit(RLIMIT_AS, &limit);
            HelperLimits limits;
            limits.time = std::chrono::milliseconds(20000);
            limits.maxOutput = size_t{8} << 30;
            bool threw = false;
            try {
                RunBoundedHelper(kStub, "flood", limits);
            } catch (const std::exception&) {
                threw = true;
            }
            const bool noneLeft = waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
            std::_Exit(!threw ? 3 : noneLeft ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

// A helper that cannot be waited for (the program's children reaped by the
// system: SIGCHLD ignored) gave nothing, whatever it wrote: its status is
// not known.  Run in a process of its own.
TEST(BoundedHelperTest, AHelperThatCannotBeWaitedForGaveNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            signal(SIGCHLD, SIG_IGN);
            HelperOutcome outcome;
            const std::optional<std::string> out =
                RunBoundedHelper(kStub, "echo\nthe picture", HelperLimits{}, &outcome);
            std::_Exit(out ? 3 : outcome.ran ? 4 : HelperRefusedItsInput(outcome) ? 5 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The program looks for the player in its own folder (the build puts one
// beside the tests, as beside the program).
TEST(PicturePlayerTest, ThePlayerIsFoundBesideTheRunningProgram) {
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string folder = std::string(self).substr(0, std::string(self).rfind('/') + 1);
    EXPECT_EQ(PicturePlayerPath(), folder + "quill-picture-player");
    EXPECT_EQ(access(PicturePlayerPath().c_str(), X_OK), 0);
}

TEST(PicturePlayerTest, RequestLines) {
    EXPECT_EQ(PlayerRequestLine(PlayerPictureKind::Wmf, QSize(80, 40)), "wmf 80 40\n");
    EXPECT_EQ(PlayerRequestLine(PlayerPictureKind::Emf, QSize()), "emf 0 0\n");
    struct Case {
        const char* line;
        bool valid;
        PlayerPictureKind kind;
        QSize size;
    };
    const Case cases[] = {
        {"wmf 80 40", true, PlayerPictureKind::Wmf, QSize(80, 40)},
        {"emf 0 0", true, PlayerPictureKind::Emf, QSize()},
        {"emf 4096 1", true, PlayerPictureKind::Emf, QSize(4096, 1)},
        {"emf 4097 1", false, {}, {}},
        {"wmf 0 5", false, {}, {}},
        {"wmf -1 5", false, {}, {}},
        {"wmf 5", false, {}, {}},
        {"wmf 5 5 5", false, {}, {}},
        {"wmf 5  5", false, {}, {}},
        {"wmf 5 5x", false, {}, {}},
        {"png 5 5", false, {}, {}},
        {"WMF 5 5", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const Case& c : cases) {
        const std::optional<PlayerRequest> request = ParsePlayerRequestLine(c.line);
        ASSERT_EQ(request.has_value(), c.valid) << c.line;
        if (request) {
            EXPECT_EQ(request->kind, c.kind) << c.line;
            EXPECT_EQ(request->size, c.size) << c.line;
        }
    }
    // The player refuses what is not a request.
    HelperOutcome outcome;
    EXPECT_FALSE(RunBoundedHelper(PicturePlayerPath(), "png 5 5\n" + testsupport::WmfLeftHalf(0xFF), kPicturePlayerLimits,
                                  &outcome));
    EXPECT_EQ(outcome.exitStatus, 1);
}

// A metafile of a few records, a pen 32,000 units wide in a window of 100
// and one line, drawn 100 by 40 pixels: unbounded, the player asks for memory
// by the gigabyte until the time limit kills it.  The limit on its data
// stops it before the time limit, within its bound, and the picture is a
// framed box; the next picture plays as ever.
TEST(PicturePlayerTest, AMetafileThatAsksForTooMuchMemoryIsStoppedByTheLimit) {
    using testsupport::WmfRecord;
    using testsupport::WmfWords;
    const std::string thickPen = testsupport::WindowsMetafile({
        WmfRecord(0x0103, WmfWords({8})),                   // anisotropic mapping
        WmfRecord(0x020B, WmfWords({0, 0})),                // window origin
        WmfRecord(0x020C, WmfWords({100, 100})),            // window extent
        WmfRecord(0x02FA, WmfWords({0, 32000, 0, 0xFF, 0})),  // a red pen 32,000 wide
        WmfRecord(0x012D, WmfWords({0})),
        WmfRecord(0x0214, WmfWords({0, 0})),    // move to
        WmfRecord(0x0213, WmfWords({100, 100})),  // line to
    });
    HelperOutcome outcome;
    EXPECT_FALSE(RunBoundedHelper(PicturePlayerPath(), PlayerRequestLine(PlayerPictureKind::Wmf, QSize(100, 40)) + thickPen,
                                  kPicturePlayerLimits, &outcome));
    EXPECT_FALSE(outcome.timedOut) << "stopped by the memory limit, not the time limit";
    EXPECT_LE(static_cast<size_t>(outcome.peakResidentKb) * 1024, kPicturePlayerLimits.dataBytes);
    RtfPicture picture;
    picture.kind = RtfPicture::Kind::Metafile;
    picture.data = thickPen;
    picture.size = QSize(100, 40);
    bool mayTryAgain = true;
    EXPECT_EQ(RenderRtfPicture(picture, &mayTryAgain), RtfFramedBox(QSize(100, 40)));
    EXPECT_FALSE(mayTryAgain) << "the same data asks for the same memory again";

    picture.data = testsupport::WmfLeftHalf(0x0000FF);
    const QImage next = RenderRtfPicture(picture);
    EXPECT_GE(testsupport::CountNear(next, qRgb(255, 0, 0)), 48 * 40);
}

}  // namespace
