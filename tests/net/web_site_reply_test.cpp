// The network web page's reply: which lines count, what each command asks
// for, and the framing of lines around the length limit, fed whole and one
// byte at a time.
#include "net/web_site_reply.h"

#include "common/main_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every action as one text.
class Recorder : public WebSiteActions {
public:
    void EmptyLine() override { calls.push_back("empty"); }
    void SetExternalAddress(const std::string& t) override { calls.push_back("ip " + t); }
    void Print(const std::string& t) override { calls.push_back("print " + t); }
    void SetStyle(uint32_t effects, uint32_t colour) override {
        char text[48];
        std::snprintf(text, sizeof text, "style %u %06X", effects, colour);
        calls.push_back(text);
    }
    void NewRelease(int a, int b, int c) override {
        calls.push_back("release " + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c));
    }
    void ShowMessage(const std::string& t) override { calls.push_back("box " + t); }
    void StopRunning(const std::string& t) override { calls.push_back("stop " + t); }
    void SetHubList(const std::string& t) override { calls.push_back("hubs " + t); }
    void ClearHubs() override { calls.push_back("no hubs"); }
    void ReplyEnded() override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// The calls a reply body makes, fed whole.
Calls Feed(const std::string& bytes) {
    Recorder r;
    WebReplyParser p(r);
    p.Feed(bytes.data(), bytes.size());
    return r.calls;
}

// The same, one byte at a time.
Calls RunByteByByte(const std::string& bytes) {
    Recorder r;
    WebReplyParser p(r);
    for (char c : bytes)
        p.Feed(&c, 1);
    return r.calls;
}

const std::string kHeaders =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Note: FROMWEBSITE_HUBS_LIST:10.0.0.1\r\n\r\n";

}  // namespace

TEST(WebReply, EachCommandInsideTheReplyBlock) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string body;  // between START and END
        Calls calls;       // before "end"
    };
    const Case cases[] = {
        {"hub list", "FROMWEBSITE_HUBS_LIST:127.0.0.1:55000", {"hubs 127.0.0.1:55000"}},
        {"no hub", "FROMWEBSITE_HUBS_LIST:0", {"no hubs"}},
        {"not exactly 0", "FROMWEBSITE_HUBS_LIST:00", {"hubs 00"}},
        {"own address", "FROMWEBSITE_YOUR_IP:203.0.113.7", {"ip 203.0.113.7"}},
        {"print", "FROMWEBSITE_PRINT:Welcome to the network", {"print Welcome to the network"}},
        {"any separator", "FROMWEBSITE_PRINT Welcome", {"print Welcome"}},
        {"keyword anywhere", "  >>FROMWEBSITE_PRINT=x y", {"print x y"}},
        {"keyword at the end of the line", "FROMWEBSITE_PRINT", {"print "}},
        {"only the separator", "FROMWEBSITE_PRINT:", {"print "}},
        {"message box", "FROMWEBSITE_BEEPBOX_MESSAGE:Server maintenance", {"box Server maintenance"}},
        {"stop running", "FROMWEBSITE_STOP_RUNNING:banned", {"stop banned"}},
        {"colour", "FROMWEBSITE_COLOR:RED", {"style 0 1010E6"}},
        {"first colour of the list wins", "FROMWEBSITE_COLOR:BLUE GREEN", {"style 0 04F05C"}},
        {"black is the normal colour", "FROMWEBSITE_COLOR:BLACK", {"style 0 8CA48C"}},
        {"unknown colour", "FROMWEBSITE_COLOR:PURPLE", {}},
        {"bold, italic, then no bold keeps italic",
         "FROMWEBSITE_BOLD:\r\nFROMWEBSITE_ITALIC:\r\nFROMWEBSITE_NOBOLD:",
         {"style 1 8CA48C", "style 3 8CA48C", "style 2 8CA48C"}},
        {"no italic keeps bold", "FROMWEBSITE_BOLD\r\nFROMWEBSITE_ITALIC\r\nFROMWEBSITE_NOITALIC",
         {"style 1 8CA48C", "style 3 8CA48C", "style 1 8CA48C"}},
        {"colour keeps the effects", "FROMWEBSITE_BOLD\r\nFROMWEBSITE_COLOR:GREEN",
         {"style 1 8CA48C", "style 1 04F05C"}},
        {"the first keyword of the table wins", "FROMWEBSITE_PRINT:see FROMWEBSITE_YOUR_IP:1.2.3.4",
         {"ip 1.2.3.4"}},
        {"a line without letters or digits", "--- ::: ---", {}},
        {"an empty line (bare CR)", "\r", {"empty"}},
        {"a NUL ends the line", "FROMWEBSITE_PRINT:ab\0FROMWEBSITE_YOUR_IP:1"s, {"print ab"}},
        {"other lines are ignored", "just a comment", {}},
    };
    for (const Case& c : cases) {
        const std::string reply = kHeaders + "FROMWEBSITE_START\r\n" + c.body + "\r\nFROMWEBSITE_END\r\n";
        Calls expected = c.calls;
        expected.push_back("end");
        EXPECT_EQ(Feed(reply), expected) << c.name;
        EXPECT_EQ(RunByteByByte(reply), expected) << c.name;
    }
}

TEST(WebReply, OnlyNewerVersionsAreAnnounced) {
    struct Case {
        const char* text;
        bool announced;
    } cases[] = {
        {"2.3.0", true},  {"3.0.0", true},   {"2.2.10", true}, {"2.2.9", false},  {"2.2.8", false},
        // Older releases are not new ones, whatever one of their parts says.
        {"1.3.0", false}, {"2.1.10", false}, {"1.9.99", false},
        {" 2.3.0 beta", true}, {"2.3", false}, {"two", false}, {"", false},
        {"99999999999999999999.0.0", false},
    };
    for (const Case& c : cases) {
        const Calls calls = Feed("FROMWEBSITE_START\r\nFROMWEBSITE_CHECK_VERSION:" + std::string(c.text) + "\r\n");
        EXPECT_EQ(!calls.empty(), c.announced) << c.text;
        if (c.announced) {
            EXPECT_EQ(calls.front().rfind("release ", 0), 0u) << c.text;
        }
    }
    EXPECT_EQ(Feed("FROMWEBSITE_START\r\nFROMWEBSITE_CHECK_VERSION:2.3.0\r\n"), Calls{"release 2.3.0"});
}

TEST(WebReply, LinesOutsideTheBlockDoNothing) {
    // Headers and lines after the end hold keywords: none of them counts.
    const std::string reply = kHeaders + "FROMWEBSITE_PRINT:before\r\nFROMWEBSITE_START\r\nFROMWEBSITE_PRINT:in\r\n"
                                         "FROMWEBSITE_END\r\nFROMWEBSITE_STOP_RUNNING:after\r\n";
    EXPECT_EQ(Feed(reply), (Calls{"print in", "end"}));
    // Without START nothing counts, END still ends the reply.
    EXPECT_EQ(Feed("FROMWEBSITE_PRINT:x\r\nFROMWEBSITE_END\r\n"), Calls{"end"});
    // CR LF endings: the blank line between two commands is a line feed
    // alone, without letters, so it shows nothing.
    EXPECT_EQ(Feed("FROMWEBSITE_START\r\n\r\nFROMWEBSITE_PRINT:x\r\n"), Calls{"print x"});
    // A reply without END never ends.
    Recorder r;
    WebReplyParser p(r);
    const std::string open = "FROMWEBSITE_START\r\nFROMWEBSITE_HUBS_LIST:1.2.3.4\r\n";
    p.Feed(open.data(), open.size());
    EXPECT_FALSE(p.Ended());
    EXPECT_TRUE(p.Inside());
    p.Reset();
    EXPECT_FALSE(p.Inside());
    EXPECT_EQ(p.LineLength(), 0u);
}

TEST(WebReply, TooLongLinesAreDroppedWholeAtEveryLength) {
    struct Case {
        size_t padding;  // characters before the keyword
        bool kept;
    };
    const std::string command = "FROMWEBSITE_YOUR_IP:1.2.3.4";
    // A line of exactly 4,000 bytes (its leading line feed included) is
    // read; one byte more and it is dropped, with the keyword at its end
    // never seen in a piece.
    const Case cases[] = {{4000 - 1 - command.size(), true}, {4000 - command.size(), false}, {9000, false}};
    for (const Case& c : cases) {
        const std::string reply =
            "FROMWEBSITE_START\r\n" + std::string(c.padding, 'x') + command + "\r\nFROMWEBSITE_PRINT:next\r\n";
        const Calls expected = c.kept ? Calls{"ip 1.2.3.4", "print next"} : Calls{"print next"};
        EXPECT_EQ(Feed(reply), expected) << c.padding;
        EXPECT_EQ(RunByteByByte(reply), expected) << c.padding;
    }
}

TEST(WebReply, TextsAreBoundedByTheLine) {
    // A very long address or hub list reaches the actions cut to the line's
    // size; the receivers bound it further to their own buffers.
    const Calls calls = Feed("FROMWEBSITE_START\r\nFROMWEBSITE_HUBS_LIST:" + std::string(3900, '9') + "\r\n");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].size(), std::string("hubs ").size() + 3900);
}
