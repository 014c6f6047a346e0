/*
 * Reads the network web page's reply as carriage-return-ended lines and turns each command line
 * into calls on WebSiteActions. Feed gathers bytes into line_ and hands each complete line to
 * InterpretLine, which tracks the reply block through inside_ and ended_ and passes the first
 * matching keyword's text to Command. effects_ and colour_ persist across lines, so each SetStyle
 * call reports the whole style, not just the change. Once ended_ is set, Feed ignores everything
 * that follows.
 */
#include "net/web_site_reply.h"

#include "common/main_log.h"
#include "common/version.h"

#include <cctype>
#include <charconv>
#include <iterator>

namespace {

// The commands, in the order they are looked for.
enum Keyword {
    kKeyYourIp,
    kKeyPrint,
    kKeyColor,
    kKeyBold,
    kKeyNoBold,
    kKeyItalic,
    kKeyNoItalic,
    kKeyCheckVersion,
    kKeyBeepBox,
    kKeyStopRunning,
    kKeyHubsList,
};
// Indexed by Keyword, so the two lists must stay in the same order; when a line holds several
// keywords, the earliest entry here wins.
constexpr std::string_view kKeywords[] = {
    "FROMWEBSITE_YOUR_IP",       "FROMWEBSITE_PRINT",         "FROMWEBSITE_COLOR",   "FROMWEBSITE_BOLD",
    "FROMWEBSITE_NOBOLD",        "FROMWEBSITE_ITALIC",        "FROMWEBSITE_NOITALIC", "FROMWEBSITE_CHECK_VERSION",
    "FROMWEBSITE_BEEPBOX_MESSAGE", "FROMWEBSITE_STOP_RUNNING", "FROMWEBSITE_HUBS_LIST",
};

struct NamedColour {
    std::string_view name;
    uint32_t colour;
};
// Command picks the first name found anywhere in the text, in this order, so "DARKBLUE" selects
// BLUE.
constexpr NamedColour kColours[] = {
    {"BLACK", logcolour::kNormal},
    {"RED", logcolour::kRed},
    {"GREEN", logcolour::kGreen},
    {"BLUE", logcolour::kBlue},
};

bool HasLetterOrDigit(std::string_view line) {
    for (char c : line)
        if (std::isalnum(static_cast<unsigned char>(c)))
            return true;
    return false;
}

// Three decimal numbers separated by '.' ("2.3.0"), each after optional
// blanks; whatever follows the third is ignored.  False when a number is
// missing or out of the int range.
bool ReadVersion(std::string_view text, int (&version)[3]) {
    // Tracing "2.3.0x": 2 is read, '.' is skipped, 3 is read, '.' is skipped, 0 is read, and the
    // trailing "x" is ignored.
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || *p != '.')
                return false;
            ++p;
        }
        // from_chars does not skip blanks itself, so spaces and tabs are skipped by hand.
        while (p != end && (*p == ' ' || *p == '\t'))
            ++p;
        const auto [next, error] = std::from_chars(p, end, version[i]);
        if (error != std::errc())
            return false;
        p = next;
    }
    return true;
}

}  // namespace

// Compares major, then minor, then build, and the first part that differs decides; with equal
// major numbers, a higher minor wins whatever the build.
bool WebReplyParser::IsNewerVersion(int major, int minor, int build) {
    if (major != kVersionMajor)
        return major > kVersionMajor;
    if (minor != kVersionMinor)
        return minor > kVersionMinor;
    return build > kVersionBuild;
}

// Leaves ended_, effects_ and colour_ as they are.
void WebReplyParser::Reset() {
    line_.clear();
    overflow_ = false;
    inside_ = false;
}

// A line feed stays in the following line, so "\r\n\r" yields the line "\n", which InterpretLine
// ignores; only two carriage returns in a row make an empty line.
void WebReplyParser::Feed(const char* data, size_t size) {
    for (size_t i = 0; i < size && !ended_; ++i) {
        const char c = data[i];
        if (c != '\r') {
            if (line_.size() < kMaxLine)
                line_.push_back(c);
            else
                overflow_ = true;
            continue;
        }
        // Bytes past kMaxLine are discarded, and the flag makes the carriage return drop the
        // stored first 4000 bytes as well.
        if (overflow_) {
            // Too long: dropped whole.
            overflow_ = false;
        } else if (!line_.empty()) {
            InterpretLine(line_);
        } else if (inside_) {
            actions_.EmptyLine();
        }
        line_.clear();
    }
}

void WebReplyParser::InterpretLine(std::string_view line) {
    // Read as a text: a NUL ends it.
    line = line.substr(0, line.find('\0'));
    if (!HasLetterOrDigit(line))
        return;
    // START and END are checked before inside_, so they take effect even outside the block.
    if (line.find("FROMWEBSITE_START") != std::string_view::npos) {
        inside_ = true;
        return;
    }
    if (line.find("FROMWEBSITE_END") != std::string_view::npos) {
        inside_ = false;
        ended_ = true;
        actions_.ReplyEnded();
        return;
    }
    if (!inside_)
        return;
    for (size_t k = 0; k < std::size(kKeywords); ++k) {
        const size_t at = line.find(kKeywords[k]);
        if (at == std::string_view::npos)
            continue;
        // The keyword, one separator, then the text; nothing past the line.
        const size_t start = at + kKeywords[k].size() + 1;
        Command(k, start < line.size() ? line.substr(start) : std::string_view());
        return;
    }
}

void WebReplyParser::Command(size_t keyword, std::string_view text) {
    const std::string value(text);
    switch (keyword) {
    case kKeyYourIp:
        actions_.SetExternalAddress(value);
        break;
    case kKeyPrint:
        actions_.Print(value);
        break;
    case kKeyColor:
        for (const NamedColour& c : kColours) {
            if (text.find(c.name) != std::string_view::npos) {
                colour_ = c.colour;
                // SetStyle is called only when a name matched; an unknown colour leaves the style
                // unchanged.
                actions_.SetStyle(effects_, colour_);
                break;
            }
        }
        break;
    case kKeyBold:
    case kKeyNoBold:
    case kKeyItalic:
    case kKeyNoItalic:
        if (keyword == kKeyBold)
            effects_ |= kBold;
        else if (keyword == kKeyNoBold)
            effects_ &= ~kBold;
        else if (keyword == kKeyItalic)
            effects_ |= kItalic;
        else
            effects_ &= ~kItalic;
        actions_.SetStyle(effects_, colour_);
        break;
    case kKeyCheckVersion: {
        int version[3];
        if (ReadVersion(text, version) && IsNewerVersion(version[0], version[1], version[2]))
            actions_.NewRelease(version[0], version[1], version[2]);
        break;
    }
    case kKeyBeepBox:
        actions_.ShowMessage(value);
        break;
    case kKeyStopRunning:
        actions_.StopRunning(value);
        break;
    case kKeyHubsList:
        // Only the exact text "0" clears the list; any other text, an empty one included, is
        // passed on as the list.
        if (value == "0")
            actions_.ClearHubs();
        else
            actions_.SetHubList(value);
        break;
    default:
        break;
    }
}
