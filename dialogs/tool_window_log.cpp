/*
 * Gives a tool window its colour log. ToolWindowLog writes at the end of the box made by
 * MakeLogEdit, and every writer (PrintLine, VPrint, VPrintLine, Reset) ends in Print. The style
 * set by SetStyle stays in m_cfPending for every later Print until it is changed. LogMirror copies
 * each shown text to a file, which it opens on its first Append.
 */
#include "dialogs/tool_window_log.h"

#include "common/display_helpers.h"
#include "common/way_log_ring.h"
#include "dialogs/dialog_style.h"
#include "platform/dc.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdlib>
#include <vector>

QTextEdit* MakeLogEdit(QWidget* parent, int id, const QRect& rect) {
    auto* edit = new QTextEdit(parent);
    edit->setObjectName(ControlName(id));
    edit->setGeometry(rect);
    edit->setReadOnly(true);
    edit->setUndoRedoEnabled(false);
    edit->setAcceptRichText(false);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

LogMirror::~LogMirror() {
    if (m_file)
        std::fclose(m_file);
}

void LogMirror::Append(const char* text) {
    // The file is looked for only once, on the first Append, even when that attempt fails: without
    // the variable, with an empty one, with an empty name or with a file that cannot be opened,
    // m_file stays null and every later Append returns at once.
    if (!m_opened) {
        m_opened = true;
        const char* path = std::getenv("QUILL_LOG_MIRROR");
        if (path && *path && !m_name.empty())
            m_file = std::fopen((std::string(path) + "." + m_name).c_str(), "a");
    }
    if (!m_file || !text)
        return;
    std::fputs(text, m_file);
    std::fflush(m_file);
}

ToolWindowLog::ToolWindowLog(QTextEdit* edit, const char* mirrorName) : m_edit(edit), m_mirror(mirrorName) {}

void ToolWindowLog::Reset() {
    if (!m_edit)
        return;
    // The background and default colour come with the dialogs' colours
    // (ApplyDialogColours).
    m_cfPending = QTextCharFormat();
    SetStyle(false, dialogcolour::kText);
    Print("");
}

void ToolWindowLog::SetStyle(bool bold, uint32_t colour) {
    m_cfPending.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    m_cfPending.setForeground(QBrush(platform::ToQColor(colour)));
}

void ToolWindowLog::Print(const char* text) {
    if (!m_edit)
        return;
    if (!text || !*text) {
        QTextCursor all(m_edit->document());
        all.select(QTextCursor::Document);
        // Giving the selection the pending format before removing it leaves the emptied document's
        // one block in that format, and setCurrentCharFormat makes it the box's current format
        // too.
        all.setCharFormat(m_cfPending);
        all.removeSelectedText();
        m_edit->setTextCursor(all);
        m_edit->setCurrentCharFormat(m_cfPending);
        return;
    }
    // The text as one call formats it, without BEL characters (a text of
    // nothing else writes nothing: only an empty text empties the log).
    std::vector<char> buffer(kLogTextBufferSize);
    // At most kLogTextBufferSize - 1 bytes are copied, so a longer text is cut short; this copy is
    // what is both shown and mirrored.
    std::snprintf(buffer.data(), buffer.size(), "%s", text);
    RemoveBellCharacters(buffer.data());
    if (!buffer[0])
        return;
    QTextCursor cursor(m_edit->document());
    QString shown = DecodeProgramText(buffer.data());
    // CRLF and a lone CR both become '\n', and each starts a new block, so "a\r\nb" shows as two
    // lines, not three.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown, m_cfPending);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
    m_mirror.Append(buffer.data());
    if (onWritten)
        onWritten();
}

void ToolWindowLog::Mirror(const char* text) { m_mirror.Append(text); }

bool ToolWindowLog::AtLineStart() const {
    // The last block is empty in an empty log and after a line break.
    return !m_edit || m_edit->document()->lastBlock().text().isEmpty();
}

void ToolWindowLog::PrintLine(const char* text) {
    // With "abc" in the log the last block is "abc", so a break goes first and PrintLine("x")
    // leaves "abc" and "x" on two lines; right after a break the last block is empty and no second
    // break is added.
    if (!AtLineStart())
        Print("\r\n");
    if (text && *text)
        Print(text);
}

void ToolWindowLog::VPrint(const char* format, va_list args) {
    std::vector<char> buffer(kLogTextBufferSize);
    // A null format formats to an empty text, and Print of an empty text empties the whole log.
    std::vsnprintf(buffer.data(), buffer.size(), format ? format : "", args);
    Print(buffer.data());
}

void ToolWindowLog::VPrintLine(const char* format, va_list args) {
    std::vector<char> buffer(kLogTextBufferSize);
    std::vsnprintf(buffer.data(), buffer.size(), format ? format : "", args);
    PrintLine(buffer.data());
}

std::string ToolWindowLog::PlainText() const {
    return m_edit ? m_edit->toPlainText().toStdString() : std::string();
}
