/*
 * Builds the whole About box in its constructor at fixed geometry: the program icon, a read-only
 * text box, the help link and the OK button, which accepts the dialog. The text box is filled
 * through a ToolWindowLog, which the dialog owns, by printing the styled About text into it. The
 * widgets are children of the dialog, so Qt deletes them with it.
 */
#include "dialogs/about_dlg.h"

#include "common/settings.h"
#include "controls/hyper_link.h"
#include "dialogs/about_help_texts.h"
#include "dialogs/dialog_style.h"
#include "dialogs/program_icon.h"
#include "platform/dc.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextEdit>

namespace {

constexpr int kWidth = 470;
constexpr int kHeight = 250;
const QRect kIconRect(10, 10, 32, 32);
const QRect kTextRect(52, 10, 408, 170);
const QRect kLinkRect(10, 192, 300, 18);
const QRect kOkRect(380, 214, 80, 26);

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("About Quillantero using ZELMOR protocol"));
    setModal(true);
    ApplyDialogColours(this);
    // The size is fixed so the constant rectangles below always fit.
    setFixedSize(kWidth, kHeight);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("programIcon"));
    m_icon->setGeometry(kIconRect);
    // The pixmap is made at the icon rectangle's width, 32 pixels.
    m_icon->setPixmap(ProgramIconPixmap(kIconRect.width()));

    m_text = new QTextEdit(this);
    m_text->setObjectName(ControlName(kIdText));
    m_text->setGeometry(kTextRect);
    m_text->setReadOnly(true);
    m_text->setUndoRedoEnabled(false);
    m_text->setStyleSheet(
        QStringLiteral("QTextEdit { background-color: %1; }").arg(platform::ToQColor(dialogcolour::kDark).name()));
    m_log = std::make_unique<ToolWindowLog>(m_text, nullptr);
    m_log->Reset();
    PrintStyled(*m_log, AboutBoxText());
    // Printing leaves the caret at the end, so it is moved back to show the text from the top.
    m_text->moveCursor(QTextCursor::Start);

    m_link = new CHyperLink(QStringLiteral("Read the help text"), this);
    m_link->setObjectName(ControlName(kIdLink));
    m_link->move(kLinkRect.topLeft());
    // With no help file path the address is empty.
    m_link->SetURL(QString::fromStdString(HelpFileAddress(g_szHelpFilePath)));

    m_ok = MakeToolButton(this, kIdOk, QStringLiteral("OK"), kOkRect);
    connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
    // The OK button takes focus, so the keyboard acts on it when the box opens.
    m_ok->setFocus();
}

CAboutDlg::~CAboutDlg() = default;
