// A helper program for the tests of RunBoundedHelper (picture_player_test):
// what it does is the first line of its input.
//   echo      writes the rest of its input back
//   report    writes what it was given: its open descriptors beyond the
//             standard three, its limits, the signal it gets when its parent
//             ends, where its error output goes, its blocked signals, and
//             how many bytes of input followed the line
//   hang      sleeps for half a minute, then writes "late"
//   crash     dies of a segmentation fault
//   fail      writes "partial" and exits with 3
//   flood     writes without end
//   closed    closes its output, then sleeps for half a minute
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string ReadAll() {
    std::string input;
    char buffer[4096];
    ssize_t n;
    while ((n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            input.append(buffer, static_cast<size_t>(n));
    return input;
}

void Write(const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            std::_Exit(9);
        done += static_cast<size_t>(n);
    }
}

std::string LimitLine(const char* name, int resource) {
    rlimit limit{};
    getrlimit(resource, &limit);
    return std::string(name) + " " + std::to_string(limit.rlim_cur) + " " + std::to_string(limit.rlim_max) + "\n";
}

std::string Report(size_t restBytes) {
    std::string report = "descriptors";
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd > 2 && fd != dirfd(dir))
                report += " " + std::to_string(fd);
        }
        closedir(dir);
    }
    report += "\n";
    report += LimitLine("data", RLIMIT_DATA);
    report += LimitLine("address", RLIMIT_AS);
    report += LimitLine("cpu", RLIMIT_CPU);
    report += LimitLine("core", RLIMIT_CORE);
    int deathSignal = 0;
    prctl(PR_GET_PDEATHSIG, &deathSignal);
    report += "deathsignal " + std::to_string(deathSignal) + "\n";
    char errors[256] = {};
    const ssize_t n = readlink("/proc/self/fd/2", errors, sizeof errors - 1);
    report += "errors " + std::string(errors, n > 0 ? static_cast<size_t>(n) : 0) + "\n";
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, nullptr, &blocked);
    int count = 0;
    for (int s = 1; s < NSIG; ++s)
        count += sigismember(&blocked, s) == 1;
    report += "blocked " + std::to_string(count) + "\n";
    report += "input " + std::to_string(restBytes) + "\n";
    return report;
}

}  // namespace

int main() {
    const std::string input = ReadAll();
    const size_t lineEnd = input.find('\n');
    const std::string what = input.substr(0, lineEnd);
    const std::string rest = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);
    if (what == "echo") {
        Write(rest);
    } else if (what == "report") {
        Write(Report(rest.size()));
    } else if (what == "hang") {
        sleep(30);
        Write("late");
    } else if (what == "crash") {
        raise(SIGSEGV);
    } else if (what == "fail") {
        Write("partial");
        return 3;
    } else if (what == "closed") {
        close(STDOUT_FILENO);
        sleep(30);
    } else if (what == "flood") {
        const std::string block(65536, 'x');
        for (;;)
            Write(block);
    } else {
        return 2;
    }
    return 0;
}
