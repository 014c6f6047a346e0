// The colour log of a tool window (messaging, controllers, flight strips):
// a read-only rich-text box written at its end in a pending style.
//
// - SetStyle: the bold flag and colour (0x00BBGGRR) of the text that follows.
// - Print: the text, without its BEL characters, at the end of the log in the
//   pending style; the end stays in view.  An empty text empties the whole
//   log and applies the pending style.
// - PrintLine: the text on a line of its own: a line break first, unless
//   the log is empty or already ends with a line break (so the first line of
//   a log is never blank); an empty text writes only that line break.
// The printf-style forms format into a buffer of kLogTextBufferSize bytes.
//
// For the whole-program tests, with QUILL_LOG_MIRROR naming a file, every
// text written is also appended to "<that file>.<mirror name>" (LogMirror).
// UI thread.
#pragma once

#include "dialogs/log_writer.h"

#include <QTextCharFormat>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class QRect;
class QTextEdit;
class QWidget;

// The rich-text box of a tool window's log, named "ctl<id>": read-only,
// without undo, context menu or keyboard focus from Tab.
QTextEdit* MakeLogEdit(QWidget* parent, int id, const QRect& rect);

// A plain-text copy of what a window shows, for the whole-program tests:
// with QUILL_LOG_MIRROR naming a file, Append adds the text to
// "<that file>.<name>"; otherwise it does nothing.
class LogMirror {
public:
    explicit LogMirror(const char* name) : m_name(name ? name : "") {}
    ~LogMirror();
    LogMirror(const LogMirror&) = delete;
    LogMirror& operator=(const LogMirror&) = delete;

    void Append(const char* text);

private:
    std::string m_name;
    FILE* m_file = nullptr;
    bool m_opened = false;
};

class ToolWindowLog : public LogWriter {
public:
    static constexpr int kLogTextBufferSize = 30720;

    // mirrorName: the suffix of this log's mirror file.
    ToolWindowLog(QTextEdit* edit, const char* mirrorName);
    ToolWindowLog(const ToolWindowLog&) = delete;
    ToolWindowLog& operator=(const ToolWindowLog&) = delete;

    // The log's start: text 0x8CA48C not bold, empty (the background is the
    // dialogs' edit brush).
    void Reset();

    void SetStyle(bool bold, uint32_t colour) override;
    void Print(const char* text) override;
    void PrintLine(const char* text) override;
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
    // The log is empty or ends with a line break.
    bool AtLineStart() const;

    QTextEdit* m_edit;
    QTextCharFormat m_cfPending;
    LogMirror m_mirror;
};
