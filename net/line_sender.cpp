/*
 * Frames one outgoing line into a CR-terminated buffer after refusing null, overlong and
 * CR-holding input. With the verbose log on, it logs the line with the presence password masked,
 * then hands the whole frame to the target's send ring in one write. MaskLineForLog takes the
 * keyword before the first ':' and, for the two presence keywords only, replaces the text between
 * the fourth and fifth colon.
 */
#include "net/line_sender.h"

#include "common/diagnostics.h"
#include "common/main_log.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsPresenceKeyword(const char* line, size_t keywordLength) {
    static const char* const kKeywords[] = {"ZELMOR_ATC_ON", "ZELMOR_ATC_OFF"};
    for (const char* k : kKeywords) {
        // Lengths are compared first, so a keyword merely starting with a listed one does not
        // match, and memcmp never reads past the keyword.
        if (std::strlen(k) == keywordLength && std::memcmp(line, k, keywordLength) == 0) return true;
    }
    return false;
}

}  // namespace

void MaskLineForLog(const char* line, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    if (line == nullptr) {
        out[0] = '\0';
        return;
    }
    const char* keywordEnd = std::strchr(line, ':');
    if (keywordEnd == nullptr || !IsPresenceKeyword(line, static_cast<size_t>(keywordEnd - line))) {
        std::snprintf(out, size, "%s", line);
        return;
    }
    // Field 4 starts after the fourth ':'.
    const char* start = keywordEnd;
    // Example: "ZELMOR_ATC_ON:a:b:c:pw:x" leaves `start` on the colon before "pw". A line with
    // fewer than four colons ends with null and is copied unmasked.
    for (int field = 1; field < 4 && start != nullptr; ++field) start = std::strchr(start + 1, ':');
    if (start == nullptr) {
        std::snprintf(out, size, "%s", line);
        return;
    }
    ++start;
    const char* end = std::strchr(start, ':');
    if (end == nullptr) end = start + std::strlen(start);
    // Prints everything through the fourth colon, then "****", then the rest from the fifth colon
    // (e.g. "…:c:****:x"); for a last field, `end` is the NUL and nothing follows.
    std::snprintf(out, size, "%.*s****%s", static_cast<int>(start - line), line, end);
}

int SendLine(LineTarget& target, const char* line) {
    if (line == nullptr) return kSendLineNull;
    // strnlen stops at max + 1, so a length of max + 1 means too long without scanning the rest.
    const size_t length = strnlen(line, kSendLineMaxLength + 1);
    if (length > static_cast<size_t>(kSendLineMaxLength)) return kSendLineTooLong;
    if (std::memchr(line, '\r', length) != nullptr) return kSendLineHasCr;

    // Exactly kSendLineMaxLength characters plus CR plus NUL fill the 20,480 bytes.
    char buffer[kSendLineBufferSize];
    std::memcpy(buffer, line, length);
    buffer[length] = '\r';
    buffer[length + 1] = '\0';

    if (g_bVerboseLog.load(std::memory_order_relaxed)) {
        char way[16];
        std::snprintf(way, sizeof way, "%d", target.WayNumber());
        // Leaves length + 9 bytes after the 7-byte prefix, enough for a masked line up to 4
        // characters longer than the original (an empty password) plus its NUL.
        std::string text(length + 16, '\0');
        std::memcpy(text.data(), " Sent: ", 7);
        MaskLineForLog(line, text.data() + 7, text.size() - 7);
        // Trims the string to the written NUL so c_str() carries only the text.
        text.resize(std::strlen(text.c_str()));
        target.LogSent(logcolour::kNormal, "Way ");
        target.LogSent(logcolour::kOrange, way);
        target.LogSent(logcolour::kGreen, text.c_str());
    }

    // A line on an unconnected target has already been logged and reports success without being
    // queued.
    if (!target.IsConnected()) return kSendLineOk;
    // Anything but a whole acceptance is a full ring: never report a lost line as sent.
    return target.WriteSendRing(buffer, length + 1) == LineTarget::kRingAccepted ? kSendLineOk
                                                                                  : kSendLineRingFull;
}
