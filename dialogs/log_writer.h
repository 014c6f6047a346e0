// What a window's rules write into the window's colour log (a
// ToolWindowLog), so that they are tested without a display.
#pragma once

#include <cstdint>

class LogWriter {
public:
    virtual ~LogWriter() = default;
    // The bold flag and colour (0x00BBGGRR) of the text that follows.
    virtual void SetStyle(bool bold, uint32_t colour) = 0;
    // The text at the end of the log; an empty text empties the log.
    virtual void Print(const char* text) = 0;
    // The text on a line of its own (a line break first unless the log is
    // empty or ends with one).
    virtual void PrintLine(const char* text) = 0;
};
