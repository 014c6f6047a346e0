// Running the picture player (player/, the request and answer in
// picture_player_protocol.h): the metafile pictures of rich text are played
// there, never in the program, because the libraries that play them are old
// C code fed with the data of documents, and one record can make them ask
// for gigabytes, run for minutes or crash.
//
// RunBoundedHelper starts a program afresh (fork, then exec: never a copy of
// the running program doing the work) and bounds it as a whole:
// - the kernel limits the process: its data (heap, anonymous mappings,
//   thread stacks: RLIMIT_DATA), its address space (RLIMIT_AS), its CPU
//   time, and it writes no core file;
// - it inherits no descriptor of the program: its standard input is a
//   memory file holding the input, its output a pipe, its error output
//   /dev/null, and everything else is closed;
// - it dies with the thread that started it (PR_SET_PDEATHSIG; that thread
//   waits for it, so with the program);
// - it is killed when it has not finished within the time limit, or when it
//   writes more than its output may hold.
// Whatever it does, the caller gets all of its output, or nothing when it
// failed (a status other than 0, a signal, a limit), and it is killed and
// waited for on every path out.  Any thread.
#pragma once

#include <QImage>
#include <QSize>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "controls/picture_player_protocol.h"

struct HelperLimits {
    std::chrono::milliseconds time{2000};  // wall clock, from the start
    size_t dataBytes = size_t{512} << 20;
    size_t addressBytes = size_t{1} << 30;
    size_t maxOutput = size_t{80} << 20;
};

// The limits the picture player runs under: 2 s, 512 MiB of data within
// 1 GiB of address space (its libraries and mapped files take about
// 100 MiB; a picture of kMaxRtfPictureSide squared about 60 MiB more), and
// at most 80 MiB of PNG (more than the PNG of any picture that size takes).
inline constexpr HelperLimits kPicturePlayerLimits{};

// How a run ended, for those who want to know.
struct HelperOutcome {
    bool ran = false;          // it was started and waited for
    bool timedOut = false;     // killed at the time limit
    bool tooMuchOutput = false;  // killed for writing more than maxOutput
    int exitStatus = -1;       // its exit status, when it exited
    int signal = 0;            // the signal that ended it (SIGKILL also at a limit)
    long peakResidentKb = 0;   // the most memory it held at once
};

std::optional<std::string> RunBoundedHelper(const std::string& program, std::string_view input,
                                            const HelperLimits& limits, HelperOutcome* outcome = nullptr);

// Whether a run that gave nothing was the helper's own answer to its input,
// so that the same input fails again: it exited with a failure, crashed
// (also for want of memory under its limit) or wrote more than its output
// may hold.  Not when the machine was in the way: it could not be started
// (fork, pipe, memory file, exec), was not waited for, or was killed at the
// time limit (a loaded machine) or by anyone but us.
bool HelperRefusedItsInput(const HelperOutcome& outcome);

// The picture player in the folder of the running executable; empty when
// that folder cannot be told.
std::string PicturePlayerPath();

// The picture drawn by the player at `size` (or its own when empty); null
// when it cannot be drawn.  `mayTryAgain`, when given, tells whether it was
// not drawn for a reason of the machine (see HelperRefusedItsInput; the
// player not found), so that another try may draw it.
QImage PlayMetafilePicture(PlayerPictureKind kind, std::string_view data, QSize size, bool* mayTryAgain = nullptr);
