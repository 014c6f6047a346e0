// quill-picture-player: draws one metafile picture of a rich-text document
// into a PNG (the request and the answer: controls/picture_player_protocol.h).
//
// The program runs it afresh for each picture, under limits on its memory
// and time (controls/picture_player.cpp): the libraries that play metafiles
// are old C code fed with the data of documents, and one record can make
// them ask for gigabytes, run for minutes or crash.  Whatever happens here
// ends here: every failure, an exception or an allocation refused by the
// limit included, is an exit status other than 0.  The libraries' own
// messages never reach the PNG: the standard output is put aside while they
// play and taken back for the PNG alone.  Nor does the user's locale reach
// the picture: the player works in the C locale whatever the environment
// says (see UseTheCLocale).
#include "controls/picture_player_protocol.h"
#include "player/play.h"

#include <QGuiApplication>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The request line is short; the data at most what the reader keeps.
constexpr size_t kMaxRequestLine = 32;
constexpr size_t kMaxInput = kMaxRequestLine + kMaxRtfPictureBytes;

bool ReadInput(std::string& input) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (input.size() + static_cast<size_t>(n) > kMaxInput)
            return false;
        input.append(buffer, static_cast<size_t>(n));
    }
}

// The libraries print and read numbers with the C library (libemf2svg
// prints the SVG's coordinates with printf), which a locale with a decimal
// comma turns into "1,5".  The environment is made to name the C locale
// (with UTF-8 text), for QGuiApplication sets the locale from it, and the
// locale is set again once the application object is made.
void UseTheCLocale() {
    setenv("LC_ALL", "C.UTF-8", 1);
    if (!std::setlocale(LC_ALL, "C.UTF-8"))
        std::setlocale(LC_ALL, "C");
}

bool WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int Run(int argc, char** argv) {
    std::string input;
    if (!ReadInput(input))
        return 1;
    const size_t lineEnd = input.find('\n');
    if (lineEnd == std::string::npos || lineEnd > kMaxRequestLine)
        return 1;
    const std::optional<PlayerRequest> request = ParsePlayerRequestLine(std::string_view(input).substr(0, lineEnd));
    if (!request)
        return 1;
    std::string data = input.substr(lineEnd + 1);
    input = std::string();

    // The PNG goes to the output we were given; the libraries write to
    // the error output (which the program does not read) if they write.
    const int output = dup(STDOUT_FILENO);
    if (output < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    std::string png;
    if (request->kind == PlayerPictureKind::Wmf) {
        png = PlayWindowsMetafile(std::move(data), request->size);
    } else {
        // The texts of an enhanced metafile need fonts, and fonts an
        // application object: one without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = argc > 0 ? 1 : 0;
        QGuiApplication application(qtArgc, argv);
        UseTheCLocale();
        png = PlayEnhancedMetafile(std::move(data), request->size);
    }
    // A picture the libraries drew without something they could not
    // allocate is not the picture.
    if (png.empty() || AnAllocationFailed())
        return 1;
    return WriteAll(output, png) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    UseTheCLocale();
    try {
        return Run(argc, argv);
    } catch (...) {
        return 1;
    }
}
