/*
 * Builds the search window's controls at fixed positions in a fixed 420 by 124 window, and turns
 * the typed text and the whole-word box into a find request for the main radar. OnInitDialog must
 * run first, because Find and FocusText use the edit and check box it makes. Find runs from the
 * button and from OnOK (Enter). After every attempt, and whenever the window is shown, the text
 * gets the focus with all of it selected, so new typing replaces it.
 */
#include "dialogs/search_dlg.h"

#include "controls/upper_case_edit.h"
#include "dialogs/dialog_style.h"
#include "radar/main_graph.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kInitialWidth = 420;
constexpr int kInitialHeight = 124;
constexpr char kPrompt[] =
    "Enter below the name of the object, waypoint, airport or whatever to find in the current sector file :";

}  // namespace

CSearchDlg::CSearchDlg() : CToolWindow("Search an object", nullptr) { setObjectName(QStringLiteral("SearchDlg")); }

bool CSearchDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);
    auto* prompt = new QLabel(QString::fromLatin1(kPrompt), this);
    prompt->setWordWrap(true);
    prompt->setGeometry(10, 6, 400, 34);

    m_text = new QLineEdit(this);
    m_text->setObjectName(ControlName(kIdText));
    m_text->setGeometry(10, 46, 400, 24);
    m_text->setMaxLength(kTextMax);
    KeepUpperCase(m_text);

    m_wholeWord = new QCheckBox(QStringLiteral("Match whole word only"), this);
    m_wholeWord->setObjectName(ControlName(kIdWholeWord));
    m_wholeWord->setGeometry(10, 84, 220, 24);

    QAbstractButton* find = MakeButton(kIdFind, "Find", QRect(310, 82, 100, 28));
    connect(find, &QAbstractButton::clicked, this, [this] { Find(); });

    // Fixed: once Create has recorded the initial layout, ApplySizeRule sets equal minimum and
    // maximum sizes, so the window cannot be resized.
    SetSizeRule(SizeRule::Fixed, QSize(kInitialWidth, kInitialHeight));
    return true;
}

void CSearchDlg::FocusText() {
    m_text->setFocus();
    m_text->selectAll();
}

void CSearchDlg::OnShowWindow(bool shown) {
    if (shown)
        FocusText();
}

bool CSearchDlg::Find() {
    // The bytes belong to text, which lives until the function returns, so constData stays valid
    // while PostFindObject reads it.
    const QByteArray text = m_text->text().toLatin1();
    const bool posted = PostFindObject(text.constData(), m_wholeWord->isChecked());
    FocusText();
    return posted;
}
