// A tool window's colour log: where a line starts, what an empty text
// does, and the styles of the text that follows.
#include "dialogs/tool_window_log.h"

#include <QTextEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step written into the log: Print (line false) or PrintLine (true).
struct Step {
    bool line;
    const char* text;
};

TEST(ToolWindowLogTest, ALineStartsOnItsOwnButNeverWithABlankLine) {
    const struct {
        std::vector<Step> steps;
        const char* shown;
    } cases[] = {
        {{{true, "first"}}, "first"},                                     // an empty log: no blank line first
        {{{true, "first"}, {true, "second"}}, "first\nsecond"},           // two lines
        {{{false, "to "}, {false, "be"}, {true, "next"}}, "to be\nnext"},  // after Print
        {{{true, "a"}, {false, " goes on"}}, "a goes on"},                // Print continues the line
        {{{false, "ends\r\n"}, {true, "next"}}, "ends\nnext"},            // already at a line's start
        {{{true, "a"}, {true, ""}, {false, "b"}}, "a\nb"},                // an empty text: the break only
        {{{true, ""}, {false, "b"}}, "b"},                                // ... and none on an empty log
        {{{true, "old"}, {false, ""}, {true, "new"}}, "new"},             // emptied: starts again at the top
    };
    for (const auto& c : cases) {
        QTextEdit edit;
        ToolWindowLog log(&edit, nullptr);
        log.Reset();
        std::string written;
        for (const Step& step : c.steps) {
            if (step.line)
                log.PrintLine(step.text);
            else
                log.Print(step.text);
            written += std::string(step.line ? " line:" : " print:") + step.text;
        }
        EXPECT_EQ(log.PlainText(), c.shown) << written;
    }
}

}  // namespace
