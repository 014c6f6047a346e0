// The colour log of a tool window (messaging, controllers, flight strips):
// a read-only rich-text box written at its end in a pending style.
//
// - SetStyle: the bold flag and colour (0x00BBGGRR) of the text that follows.
// - Print: the text, without its BEL characters, at the end of the log in the
//   pending style; the end stays in view.  An empty text empties the whole
//   log and applies the pending style.
// - PrintLine: a line break first, then the text (an empty text writes only
//   the line break): every PrintLine starts a line of its own.
// The printf-style forms format into a buffer of kLogTextBufferSize bytes.
//
// For the whole-program tests, with QUILL_LOG_MIRROR naming a file, every
// text written is also appended to "<that file>.<mirror name>".  UI thread.
#pragma once

#include <QTextCharFormat>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class QTextEdit;

class ToolWindowLog {
public:
    static constexpr int kLogTextBufferSize = 30720;

    // mirrorName: the suffix of this log's mirror file.
    ToolWindowLog(QTextEdit* edit, const char* mirrorName);
    ~ToolWindowLog();
    ToolWindowLog(const ToolWindowLog&) = delete;
    ToolWindowLog& operator=(const ToolWindowLog&) = delete;

    // The log's start: text 0x8CA48C not bold, empty (the background is the
    // dialogs' edit brush).
    void Reset();

    void SetStyle(bool bold, uint32_t colour);
    void Print(const char* text);
    void PrintLine(const char* text);
    void VPrint(const char* format, va_list args);
    void VPrintLine(const char* format, va_list args);

    // Called after every write (a window's unread flag).
    std::function<void()> onWritten;

    QTextEdit* Edit() const { return m_edit; }
    // The log's text as plain text, lines separated by '\n'.
    std::string PlainText() const;

    // Appends the text to the mirror file (when there is one): for text
    // that reached the box other than through Print.
    void Mirror(const char* text);

private:
    QTextEdit* m_edit;
    QTextCharFormat m_cfPending;
    std::string m_mirrorName;
    FILE* m_mirror = nullptr;
    bool m_mirrorOpened = false;
};
