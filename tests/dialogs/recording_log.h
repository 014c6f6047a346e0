// A window's colour log as the rules write it, for the tests of the rules:
// the text since the log was last emptied, and each piece with its style.
#pragma once

#include "dialogs/log_writer.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingLog : public LogWriter {
public:
    struct Piece {
        bool bold;
        uint32_t colour;
        std::string text;
        bool operator==(const Piece&) const = default;
    };

    void SetStyle(bool bold, uint32_t colour) override {
        bold_ = bold;
        colour_ = colour;
    }
    void Print(const char* text) override {
        if (!*text) {
            pieces.clear();
            ++cleared;
            return;
        }
        pieces.push_back({bold_, colour_, text});
    }
    void PrintLine(const char* text) override {
        // A line break unless the log is empty or ends with one.
        const std::string all = Text();
        if (!all.empty() && all.back() != '\n')
            pieces.push_back({bold_, colour_, "\n"});
        if (*text)
            Print(text);
    }
    // The log's text since it was last emptied.
    std::string Text() const {
        std::string all;
        for (const Piece& p : pieces)
            all += p.text;
        return all;
    }

    std::vector<Piece> pieces;
    int cleared = 0;

private:
    bool bold_ = false;
    uint32_t colour_ = 0;
};

}  // namespace testsupport
