/*
 * Runs a pick list without a caption: another window fills it row by row, shows it, and gets the
 * result back as a posted message. OnOK and OnCancel both end in Done, which posts the row or a
 * negative code to the owner while one exists, then hides the list.
 */
#include "dialogs/popup_list_dlg.h"

#include "common/messages.h"
#include "dialogs/dialog_style.h"

#include <QListWidget>

namespace {

constexpr int kInitialWidth = 180;
constexpr int kInitialHeight = 220;

}  // namespace

CPopupListDlg::CPopupListDlg() : CToolWindow("", nullptr) {
    setObjectName(QStringLiteral("PopupListDlg"));
    // Frameless, shown as a tool window and kept above other windows; no title and no position
    // prefix are given.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

bool CPopupListDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);
    m_list = new QListWidget(this);
    m_list->setObjectName(ControlName(kIdList));
    m_list->setGeometry(rect());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    // The size stays fixed at 180 x 220, and the list fills the whole window.
    SetSizeRule(SizeRule::Fixed, QSize(kInitialWidth, kInitialHeight));
    return true;
}

void CPopupListDlg::LayoutControls() { m_list->setGeometry(rect()); }

CToolWindow* CPopupListDlg::Owner() const { return m_owner.data(); }

void CPopupListDlg::ResetContent() { m_list->clear(); }

int CPopupListDlg::AddString(const std::string& text) {
    m_list->addItem(QString::fromLatin1(text.c_str()));
    return m_list->count() - 1;
}

int CPopupListDlg::GetCount() const { return m_list->count(); }

bool CPopupListDlg::GetText(int row, std::string* text) const {
    const QListWidgetItem* item = row >= 0 ? m_list->item(row) : nullptr;
    if (!item)
        return false;
    *text = item->text().toLatin1().toStdString();
    return true;
}

int CPopupListDlg::GetCurSel() const {
    const QListWidgetItem* item = m_list->currentItem();
    // A current row that is not selected counts as no selection (-1).
    return item && item->isSelected() ? m_list->row(item) : -1;
}

void CPopupListDlg::SetCurSel(int row) {
    // Any row outside 0 to count-1 clears the current row instead.
    if (row >= 0 && row < m_list->count())
        m_list->setCurrentRow(row);
    else
        m_list->setCurrentRow(-1);
}

void CPopupListDlg::OnShowWindow(bool shown) {
    if (!shown)
        return;
    if (CToolWindow* owner = Owner()) {
        QRect place = geometry();
        place.moveCenter(owner->geometry().center());
        move(place.topLeft());
    }
    raise();
    activateWindow();
    m_list->setFocus();
}

void CPopupListDlg::Done(intptr_t result) {
    // The negative codes are posted cast to unsigned, so the owner must read wParam back as signed
    // to tell -1 and -2 apart from rows.
    if (CToolWindow* owner = Owner())
        platform::PostWindowMessage(owner->Handle(), msg::WM_POPUP_LIST_DONE, static_cast<uintptr_t>(result), 0);
    hide();
}

void CPopupListDlg::OnOK() {
    const int row = GetCurSel();
    Done(row >= 0 ? row : kPopupListNoSelection);
}

void CPopupListDlg::OnCancel() { Done(kPopupListCancelled); }
