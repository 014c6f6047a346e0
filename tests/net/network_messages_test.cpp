// What the messaging window is asked to show for broadcasts, radio
// messages, private messages and the servers' texts.  Without an
// application object the output is written at once on the caller's thread.
#include "net/network_messages.h"

#include "common/main_log.h"
#include "common/settings.h"

#include <gtest/gtest.h>

#include "support/recording_messaging_sink.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using RecordingSink = testsupport::RecordingMessagingSink;

using Calls = std::vector<std::string>;

// Each test points the messaging output at a recording sink, so every call the code under test
// makes arrives as one text entry in sink.calls, in order, and is compared whole.
class NetworkMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();  // own frequency 122.800
        SetMessagingSink(&sink);
    }
    // The sink is a fixture member that dies with the test; clearing the global pointer keeps a
    // later test from writing through a dangling pointer.
    void TearDown() override { SetMessagingSink(nullptr); }
    RecordingSink sink;
};

TEST_F(NetworkMessages, RadioMessages) {
    struct Case {
        const char* sender;
        const char* frequency;
        const char* text;
        Calls expected;
    };
    // The frequency text is compared by value, so 121.500 and 121.5 both get the [ON GUARD]
    // heading. A message on neither the guard nor the own frequency produces no call at all, and
    // so does one with an unreadable frequency or an empty or null field.
    const Case cases[] = {
        {"AFR1", "121.500", "mayday",
         {"style 1 1010E6", "line [ON GUARD] ", "style 0 1010E6", "print AFR1 : mayday"}},
        {"AFR1", "121.5", "mayday",
         {"style 1 1010E6", "line [ON GUARD] ", "style 0 1010E6", "print AFR1 : mayday"}},
        // 122.800 x 1000 is not a whole number in binary: it still matches.
        {"AFR1", "122.800", "ready",
         {"style 1 FA9D52", "line AFR1 ", "style 0 8CA48C", "print on 122.800 Mhz : ready"}},
        {"AFR1", "128.010", "ready", {}},
        {"AFR1", "abc", "ready", {}},
        {"", "122.800", "ready", {}},
        {"AFR1", "", "ready", {}},
        {"AFR1", "122.800", "", {}},
        {nullptr, "122.800", "ready", {}},
    };
    for (const Case& c : cases) {
        // Cleared per case so each expectation sees only that case's calls.
        sink.calls.clear();
        ShowOnAirMessage(c.sender, c.frequency, c.text);
        EXPECT_EQ(sink.calls, c.expected) << (c.sender ? c.sender : "null") << " " << c.frequency;
    }
    // The own frequency is read in kHz from g_nFreqKhz: once it is 128010, the 128.010 text that
    // was ignored in the table above matches and prints.
    g_nFreqKhz = 128010;
    sink.calls.clear();
    ShowOnAirMessage("AFR1", "128.010", "hi");
    EXPECT_EQ(sink.calls, (Calls{"style 1 FA9D52", "line AFR1 ", "style 0 8CA48C", "print on 128.010 Mhz : hi"}));
}

TEST_F(NetworkMessages, PrivateAndBroadcastMessages) {
    struct Case {
        const char* kind;
        const char* sender;
        const char* text;
        int way;
        const char* wav;
        Calls expected;
    };
    // A private message is a heading line plus a recipient call; the star marker appears for ways
    // 3 and 0 but not for -2. A broadcast prints its text unchanged, a '%' included, then asks the
    // window to show, then plays the g_szPrivateMessageWav sound only when that path is set.
    // Server text has no sender and goes out as one line, CR LF included.
    const Case cases[] = {
        {"private", "AFR1", "hello", 3, "",
         {"style 1 FA9D52", "line [*PRIVATE] AFR1 : hello", "recipient AFR1"}},
        {"private", "AFR1", "hello", 0, "", {"style 1 FA9D52", "line [*PRIVATE] AFR1 : hello", "recipient AFR1"}},
        {"private", "DAOO_TWR", "hi", -2, "",
         {"style 1 FA9D52", "line [PRIVATE] DAOO_TWR : hi", "recipient DAOO_TWR"}},
        {"private", "AFR1", "", 3, "", {}},
        {"private", "", "hello", 3, "", {}},
        {"broadcast", "SUP", "server restart%", 0, "",
         {"style 1 14A7F5", "line [BROADCAST] ", "style 0 14A7F5", "print SUP : server restart%", "show"}},
        {"broadcast", "SUP", "news", 0, "/snd/msg.wav",
         {"style 1 14A7F5", "line [BROADCAST] ", "style 0 14A7F5", "print SUP : news", "show",
          "sound /snd/msg.wav"}},
        {"broadcast", "", "news", 0, "/snd/msg.wav", {}},
        {"broadcast", "SUP", "", 0, "/snd/msg.wav", {}},
        {"server", nullptr, "Maintenance at 22:00\r\nBe ready", 0, "",
         {"style 1 14A7F5", "line Maintenance at 22:00\r\nBe ready", "show"}},
    };
    for (const Case& c : cases) {
        sink.calls.clear();
        // Set for every case so a sound path from an earlier case does not carry over into the
        // next.
        std::snprintf(g_szPrivateMessageWav, sizeof g_szPrivateMessageWav, "%s", c.wav);
        const std::string kind = c.kind;
        // The kind string picks the entry point; anything other than private or broadcast goes to
        // the server text call, which takes no sender or way.
        if (kind == "private")
            ShowPrivateMessage(c.sender, c.text, c.way);
        else if (kind == "broadcast")
            ShowBroadcastMessage(c.sender, c.text);
        else
            ShowServerTextMessage(c.text);
        EXPECT_EQ(sink.calls, c.expected) << c.kind << " " << (c.sender ? c.sender : "") << " " << c.text;
    }
}

TEST_F(NetworkMessages, NothingWithoutAWindow) {
    // With the sink detached the calls have nowhere to write; they must return without output and
    // without touching the old sink.
    SetMessagingSink(nullptr);
    ShowBroadcastMessage("SUP", "news");
    ShowPrivateMessage("AFR1", "hello", 1);
    EXPECT_TRUE(sink.calls.empty());
}

}  // namespace
