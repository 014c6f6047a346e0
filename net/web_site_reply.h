// The network web page's reply, read line by line: the commands between
// the lines "FROMWEBSITE_START" and "FROMWEBSITE_END" (hub list, own
// address, notices to the controller, the log's style, the latest version).
//
// Lines end at a carriage return; every other byte, line feed included,
// belongs to the line (so a line after the first begins with the line feed
// of the one before).  A line longer than kMaxLine bytes is dropped up to
// its end, never read in pieces.  Keywords are found anywhere in a line;
// the text of a command is what follows the keyword and one more character
// (a separator), up to the end of the line, and is empty when the line ends
// sooner.  Lines outside the reply block are ignored, whatever they hold.
//
// No shared state: the parser only calls its WebSiteActions.  Network input
// is hostile: every text handed on is bounded by the line's size.
#pragma once

#include "common/main_log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the reply's lines ask for.
class WebSiteActions {
public:
    virtual ~WebSiteActions() = default;
    // An empty line inside the reply block.
    virtual void EmptyLine() = 0;
    // "FROMWEBSITE_YOUR_IP": the program's address as the network sees it.
    virtual void SetExternalAddress(const std::string& text) = 0;
    // "FROMWEBSITE_PRINT": text appended to the main log in the current style.
    virtual void Print(const std::string& text) = 0;
    // The log's style changed: effects (bit 0 bold, bit 1 italic) and colour.
    virtual void SetStyle(uint32_t effects, uint32_t colour) = 0;
    // "FROMWEBSITE_CHECK_VERSION" named a version newer than this program's.
    virtual void NewRelease(int major, int minor, int build) = 0;
    // "FROMWEBSITE_BEEPBOX_MESSAGE": a message box "Message".
    virtual void ShowMessage(const std::string& text) = 0;
    // "FROMWEBSITE_STOP_RUNNING": the program must end, for this reason.
    virtual void StopRunning(const std::string& text) = 0;
    // "FROMWEBSITE_HUBS_LIST": the hub list; ClearHubs for the text "0".
    virtual void SetHubList(const std::string& text) = 0;
    virtual void ClearHubs() = 0;
    // "FROMWEBSITE_END": the reply is complete.
    virtual void ReplyEnded() = 0;
};

class WebReplyParser {
public:
    static constexpr size_t kMaxLine = 4000;
    // Effects bits.
    static constexpr uint32_t kBold = 1;
    static constexpr uint32_t kItalic = 2;

    explicit WebReplyParser(WebSiteActions& actions) : actions_(actions) {}

    // Feeds received bytes.  Once the reply has ended (or Stop was called),
    // the rest is ignored.
    void Feed(const char* data, size_t size);
    // Clears the line and leaves the reply block (a closed connection).
    void Reset();
    // Nothing more is read (the program is ending).
    void Stop() { ended_ = true; }
    // Acts on one whole line (without its carriage return).
    void InterpretLine(std::string_view line);

    bool Inside() const { return inside_; }
    bool Ended() const { return ended_; }
    uint32_t Effects() const { return effects_; }
    uint32_t Colour() const { return colour_; }
    size_t LineLength() const { return line_.size(); }

    // True when version a.b.c is newer than this program's (2.2.9).
    static bool IsNewerVersion(int major, int minor, int build);

private:
    void Command(size_t keyword, std::string_view text);

    WebSiteActions& actions_;
    std::string line_;
    bool overflow_ = false;  // the current line is too long: dropped to its end
    bool inside_ = false;
    bool ended_ = false;
    uint32_t effects_ = 0;
    uint32_t colour_ = logcolour::kNormal;
};
