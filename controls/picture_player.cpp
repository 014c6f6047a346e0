#include "controls/picture_player.h"

#include "controls/rtf_picture.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }
    void Reset() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// The descriptor moved above the standard three (a program started with one
// of them closed gets it for its next file), so that the child's dup2 onto
// them never overwrites one with another.
int AboveStandard(int fd) {
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

// The input in a memory file, read from its start.
int MemoryFileWith(std::string_view input) {
    Fd file(AboveStandard(memfd_create("quill-helper-input", MFD_CLOEXEC)));
    if (file.Get() < 0)
        return -1;
    for (size_t done = 0; done < input.size();) {
        const ssize_t n = write(file.Get(), input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        done += static_cast<size_t>(n);
    }
    if (lseek(file.Get(), 0, SEEK_SET) != 0)
        return -1;
    return file.Release();
}

// The child's part, between fork and exec: only async-signal-safe calls,
// for the other threads of the program are gone from this copy with
// whatever locks they held.  Everything it needs was made before the fork.
struct ChildPlan {
    const char* program;
    char* const* argv;
    int input, output, errors;
    pid_t parent;
    rlimit data, address, cpu, core;
    int maxDescriptor;
};

[[noreturn]] void RunChild(const ChildPlan& plan) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != plan.parent)
        _exit(127);  // (the program ended before it could be asked)
    if (dup2(plan.input, STDIN_FILENO) < 0 || dup2(plan.output, STDOUT_FILENO) < 0 ||
        dup2(plan.errors, STDERR_FILENO) < 0)
        _exit(127);
    if (close_range(3, ~0u, 0) != 0)
        for (int fd = 3; fd <= plan.maxDescriptor; ++fd)
            close(fd);
    if (setrlimit(RLIMIT_DATA, &plan.data) != 0 || setrlimit(RLIMIT_AS, &plan.address) != 0 ||
        setrlimit(RLIMIT_CPU, &plan.cpu) != 0 || setrlimit(RLIMIT_CORE, &plan.core) != 0)
        _exit(127);
    // Signals as a new program expects them (the thread may block some).
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execv(plan.program, plan.argv);
    _exit(127);
}

rlimit Limit(rlim_t value) { return rlimit{value, value}; }

// The started helper, killed and waited for whatever happens to its caller
// (an output that cannot be held throws): left running it would hold on to
// its memory until its limits end it, and not waited for it stays a zombie.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        int status;
        rusage usage;
        End(status, usage);
    }
    // Kills it (done or not: a helper that closed its output early may
    // still be busy, and one that is done is not hurt) and waits for it;
    // false when the wait failed.
    bool End(int& status, rusage& usage) {
        const pid_t pid = std::exchange(m_pid, -1);
        if (pid <= 0)
            return false;
        kill(pid, SIGKILL);
        pid_t waited;
        while ((waited = wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
        }
        return waited == pid;
    }

private:
    pid_t m_pid;
};

}  // namespace

std::optional<std::string> RunBoundedHelper(const std::string& program, std::string_view input,
                                            const HelperLimits& limits, HelperOutcome* outcome) {
    Fd in(MemoryFileWith(input));
    int pipeEnds[2];
    if (in.Get() < 0 || pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    Fd outRead(pipeEnds[0]), outWrite(AboveStandard(pipeEnds[1]));
    Fd errors(AboveStandard(open("/dev/null", O_WRONLY | O_CLOEXEC)));
    if (outWrite.Get() < 0)
        return std::nullopt;
    if (errors.Get() < 0)
        return std::nullopt;
    rlimit descriptors{};
    getrlimit(RLIMIT_NOFILE, &descriptors);
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(limits.time).count();
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const ChildPlan plan{
        program.c_str(), argv, in.Get(), outWrite.Get(), errors.Get(), getpid(), Limit(limits.dataBytes),
        Limit(limits.addressBytes),
        // CPU time: a second more than the wall clock allows, in case the
        // program cannot kill it in time.
        Limit(static_cast<rlim_t>(seconds + 1)), Limit(0),
        descriptors.rlim_cur == RLIM_INFINITY || descriptors.rlim_cur > 65536 ? 65536
                                                                              : static_cast<int>(descriptors.rlim_cur),
    };
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0)
        RunChild(plan);
    Child child(pid);
    in.Reset();
    outWrite.Reset();
    errors.Reset();

    HelperOutcome ended;
    std::string out;
    bool complete = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            ended.timedOut = true;
            break;
        }
        pollfd readable{outRead.Get(), POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0) {
            ended.timedOut = true;
            break;
        }
        char buffer[65536];
        const ssize_t n = read(outRead.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            complete = true;
        if (n > 0 && out.size() + static_cast<size_t>(n) > limits.maxOutput)
            ended.tooMuchOutput = true;
        if (n <= 0 || ended.tooMuchOutput)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    rusage usage{};
    ended.ran = child.End(status, usage);  // (killed before its output is closed on it)
    if (ended.ran) {
        if (WIFEXITED(status))
            ended.exitStatus = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            ended.signal = WTERMSIG(status);
        ended.peakResidentKb = usage.ru_maxrss;
    }
    if (outcome)
        *outcome = ended;
    if (!ended.ran || !complete || ended.exitStatus != 0)
        return std::nullopt;
    return out;
}

bool HelperRefusedItsInput(const HelperOutcome& outcome) {
    if (!outcome.ran || outcome.timedOut)
        return false;
    if (outcome.tooMuchOutput)
        return true;
    if (outcome.exitStatus > 0)
        return outcome.exitStatus != 127;  // 127: it was never run (exec, its limits)
    // SIGXCPU: the CPU limit, a time limit too.
    return outcome.signal != 0 && outcome.signal != SIGKILL && outcome.signal != SIGXCPU;
}

std::string PicturePlayerPath() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string path(self, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1) + kPicturePlayerName;
}

QImage PlayMetafilePicture(PlayerPictureKind kind, std::string_view data, QSize size, bool* mayTryAgain) {
    bool again = false;
    if (!mayTryAgain)
        mayTryAgain = &again;
    *mayTryAgain = false;
    if (data.empty() || data.size() > kMaxRtfPictureBytes)
        return {};
    const std::string player = PicturePlayerPath();
    if (player.empty()) {
        *mayTryAgain = true;
        return {};
    }
    std::string request = PlayerRequestLine(kind, size);
    request.append(data);
    HelperOutcome outcome;
    const std::optional<std::string> png = RunBoundedHelper(player, request, kPicturePlayerLimits, &outcome);
    if (!png) {
        *mayTryAgain = !HelperRefusedItsInput(outcome);
        return {};
    }
    QImage image = DecodeRtfImage(*png, "png");
    if (image.isNull() || (!size.isEmpty() && image.size() != size))
        return {};
    return image;
}
