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

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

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
// and goes on.
TEST(BoundedHelperTest, WhateverTheHelperDoesTheCallerGetsAllOrNothing) {
    struct Case {
        const char* input;
        std::optional<std::string> output;
        bool timedOut, tooMuchOutput;
        int exitStatus, signal;
    };
    const Case cases[] = {
        {"echo\nthe picture", "the picture", false, false, 0, 0},
        {"echo\n", "", false, false, 0, 0},
        // It sleeps for half a minute: the limit here is a second.
        {"hang", std::nullopt, true, false, -1, SIGKILL},
        {"crash", std::nullopt, false, false, -1, SIGSEGV},
        {"fail", std::nullopt, false, false, 3, 0},
        {"flood", std::nullopt, false, true, -1, SIGKILL},
        {"what", std::nullopt, false, false, 2, 0},
    };
    for (const Case& c : cases) {
        HelperLimits limits;
        limits.time = std::string_view(c.input) == "hang" ? std::chrono::milliseconds(1000)
                                                          : std::chrono::milliseconds(20000);
        limits.maxOutput = 1 << 20;
        HelperOutcome outcome;
        EXPECT_EQ(RunBoundedHelper(kStub, c.input, limits, &outcome), c.output) << c.input;
        EXPECT_EQ(outcome.timedOut, c.timedOut) << c.input;
        EXPECT_EQ(outcome.tooMuchOutput, c.tooMuchOutput) << c.input;
        EXPECT_EQ(outcome.exitStatus, c.exitStatus) << c.input;
        EXPECT_EQ(outcome.signal, c.signal) << c.input;
    }
    HelperOutcome missing;
    EXPECT_FALSE(RunBoundedHelper("/nonexistent/quill-helper", "echo\n", HelperLimits{}, &missing));
    EXPECT_EQ(missing.exitStatus, 127) << "exec failed";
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
    EXPECT_EQ(RenderRtfPicture(picture), RtfFramedBox(QSize(100, 40)));

    picture.data = testsupport::WmfLeftHalf(0x0000FF);
    const QImage next = RenderRtfPicture(picture);
    EXPECT_GE(testsupport::CountNear(next, qRgb(255, 0, 0)), 48 * 40);
}

}  // namespace
