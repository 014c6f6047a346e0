// CPopupListDlg: a bare list (no caption) that another window fills and
// shows to let the controller pick one entry.  The pick goes back to the
// window that filled it (its owner) as WM_POPUP_LIST_DONE, posted:
// - a double click or Enter: wParam the selected row, or -2 when no row is
//   selected;
// - Escape: wParam -1.
// The list hides itself either way.  Shown, it stays on top and is centred
// over its owner.  The descent views choose their runway through it.
// UI thread.
#pragma once

#include "dialogs/tool_window.h"

#include <QPointer>
#include <string>

class QListWidget;
class QListWidgetItem;

// wParam of WM_POPUP_LIST_DONE besides a row.
inline constexpr intptr_t kPopupListCancelled = -1;
inline constexpr intptr_t kPopupListNoSelection = -2;

class CPopupListDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdList = 1033;

    CPopupListDlg();

    // The window the pick is posted to (kept while it exists); without one
    // the pick is dropped.
    void SetOwner(CToolWindow* owner) { m_owner = owner; }
    CToolWindow* Owner() const;

    // The rows: emptied, appended (the new row's index), read.
    void ResetContent();
    int AddString(const std::string& text);
    int GetCount() const;
    // The row's text; false for a row that does not exist.
    bool GetText(int row, std::string* text) const;
    int GetCurSel() const;
    void SetCurSel(int row);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnShowWindow(bool shown) override;
    void LayoutControls() override;

private:
    void Done(intptr_t result);

    QPointer<CToolWindow> m_owner;
    QListWidget* m_list = nullptr;
};
