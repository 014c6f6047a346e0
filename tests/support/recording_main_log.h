// The main log as the program writes it, for the tests: every piece of text
// with its style, recorded while the object lives (it is the main log's sink
// from its making to its end).
#pragma once

#include "common/main_log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class RecordingMainLog : public MainLogSink {
public:
    struct Piece {
        bool bold;
        uint32_t colour;
        bool newLine;  // written with LogPrintLine
        std::string text;
    };

    RecordingMainLog() { SetMainLogSink(this); }
    ~RecordingMainLog() override { SetMainLogSink(nullptr); }
    RecordingMainLog(const RecordingMainLog&) = delete;
    RecordingMainLog& operator=(const RecordingMainLog&) = delete;

    void SetStyle(bool bold, uint32_t colour) override {
        bold_ = bold;
        colour_ = colour;
    }
    void Append(const char* text) override { pieces.push_back({bold_, colour_, false, text ? text : ""}); }
    void AppendLine(const char* text) override { pieces.push_back({bold_, colour_, true, text ? text : ""}); }

    // The texts written in bold `colour`.
    std::vector<std::string> BoldTexts(uint32_t colour) const {
        std::vector<std::string> texts;
        for (const Piece& p : pieces)
            if (p.bold && p.colour == colour)
                texts.push_back(p.text);
        return texts;
    }

    std::vector<Piece> pieces;

private:
    bool bold_ = false;
    uint32_t colour_ = 0;
};

}  // namespace testsupport
