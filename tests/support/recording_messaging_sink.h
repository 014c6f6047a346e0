// A messaging window that records every call as one text: "style 1 14A7F5",
// "line <text>", "print <text>", "show", "recipient <callsign>",
// "sound <path>", "metar <text>".
#pragma once

#include "net/network_messages.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

class RecordingMessagingSink : public MessagingSink {
public:
    void LogSetStyle(bool bold, uint32_t colour) override {
        char text[32];
        std::snprintf(text, sizeof text, "style %d %06X", bold ? 1 : 0, colour);
        calls.push_back(text);
    }
    void LogPrint(const char* text) override { calls.push_back(std::string("print ") + text); }
    void LogPrintLine(const char* text) override { calls.push_back(std::string("line ") + text); }
    void ShowWindow() override { calls.push_back("show"); }
    void AddRecipient(const char* callsign) override { calls.push_back(std::string("recipient ") + callsign); }
    void PlaySoundFile(const char* path) override { calls.push_back(std::string("sound ") + path); }
    void UpdateMetarDisplays(const char* text) override { calls.push_back(std::string("metar ") + text); }
    std::vector<std::string> calls;
};

}  // namespace testsupport
