/*
 * Builds the help window's read-only text box and its link, and places both from the window's
 * current size. Each showing empties the box, writes the header through the ToolWindowLog, then
 * reads the help file in after it. On success the text just read is copied into the log as plain
 * text; on failure a red note names the file. The view then goes back to the top.
 */
#include "dialogs/help_dlg.h"

#include "common/main_log.h"
#include "common/settings.h"
#include "controls/hyper_link.h"
#include "controls/ole_rich_edit_ctrl.h"
#include "dialogs/about_help_texts.h"
#include "dialogs/dialog_style.h"
#include "platform/dc.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int kInitialWidth = 760;
constexpr int kInitialHeight = 560;
// Gap around the window's edge and between the text box and the link row, which is kLinkHeight
// tall.
constexpr int kMargin = 6;
constexpr int kLinkHeight = 18;
constexpr int kMinWidth = 320;
constexpr int kMinHeight = 160;
// The text box's tab stops: half an inch, so the header's tabs set it off
// to the middle of the box.
constexpr qreal kTabStop = 48;

}  // namespace

CHelpDlg::CHelpDlg() : CToolWindow("Quillantero Help", nullptr) { setObjectName(QStringLiteral("HelpDlg")); }

CHelpDlg::~CHelpDlg() = default;

bool CHelpDlg::OnInitDialog() {
    // The minimum set at the end of this method comes after the first layout, so that layout uses
    // this size.
    resize(kInitialWidth, kInitialHeight);

    m_text = new COleRichEditCtrl(this);
    m_text->setObjectName(ControlName(kIdText));
    m_text->setReadOnly(true);
    m_text->setUndoRedoEnabled(false);
    m_text->setTabStopDistance(kTabStop);
    m_text->setStyleSheet(
        QStringLiteral("QTextEdit { background-color: %1; }").arg(platform::ToQColor(dialogcolour::kDark).name()));
    m_log = std::make_unique<ToolWindowLog>(m_text, "help");
    m_log->Reset();

    m_link = new CHyperLink(QStringLiteral("Open this help text in your word processor (to print it)"), this);
    m_link->setObjectName(ControlName(kIdLink));
    m_link->SetURL(QString::fromStdString(HelpFileAddress(g_szHelpFilePath)));

    LayoutControls();
    SetSizeRule(SizeRule::Both, QSize(kMinWidth, kMinHeight));
    return true;
}

void CHelpDlg::LayoutControls() {
    // At 760 by 560 the box is 748 by 524 (560 - 18 - 18), and the link sits at y 536, leaving 6
    // below it.
    m_text->setGeometry(kMargin, kMargin, width() - 2 * kMargin, height() - 3 * kMargin - kLinkHeight);
    m_link->move(kMargin, height() - kMargin - kLinkHeight);
}

void CHelpDlg::OnShowWindow(bool shown) {
    if (!shown)
        return;
    // The box starts empty each time: the header and the file once.  The
    // pictures of the last showing go with their text.
    m_text->document()->clear();
    // Back to normal colour before the header, so the red of an earlier failed read does not carry
    // into it.
    m_log->SetStyle(false, logcolour::kNormal);
    m_log->Print("");
    PrintStyled(*m_log, HelpHeaderText());

    // The end position is kept and the cursor put there, so the file's text can later be picked
    // out from helpStart to the end.
    QTextCursor end(m_text->document());
    end.movePosition(QTextCursor::End);
    const int helpStart = end.position();
    m_text->setTextCursor(end);
    if (m_text->StreamInFile(g_szHelpFilePath)) {
        QTextCursor help(m_text->document());
        help.setPosition(helpStart);
        help.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        QString text = help.selectedText();
        // Qt's selected text marks paragraph ends with U+2029 and pictures with U+FFFC; these
        // become newlines or are dropped before the Latin-1 copy.
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).remove(QChar::ObjectReplacementCharacter);
        m_log->Mirror(text.toLatin1().constData());
    } else {
        // A blank line between the header and the note.
        m_log->SetStyle(true, logcolour::kRed);
        m_log->Print("\r\n");
        m_log->PrintLine(("The help file " + std::string(g_szHelpFilePath) + " could not be read.").c_str());
    }

    // Reading leaves the view at the end of the text; show its start instead.
    m_text->verticalScrollBar()->setValue(0);
    m_text->moveCursor(QTextCursor::Start);
}
