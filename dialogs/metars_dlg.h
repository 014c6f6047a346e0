// CMetarsDlg: the tool window "METARS:  Type Airports ICAO and press ENTER or
// click Get ALL. Example KLAX  KSFO KSAN", the reports of a typed list of
// airports or of every airport of the loaded sector (dialogs/metars_logic.h
// has the rules).
//
// Controls: 1099 the input box (a CxtendEdit; Enter fetches), 1098 "Get",
// 1097 "All in SCT", 1096 the list of reports.  Showing the window makes
// the request again; while it is shown the workers go on fetching
// (g_bMetarsWindowShown).  The input row is there only while the window is
// active (the window folds it away and shrinks by its height when another
// window is activated).  The window is at least 230 x 110; its place is
// kept ("MetarsDlgPosition", with the input row's height).  UI thread.
#pragma once

#include "dialogs/metars_logic.h"
#include "dialogs/tool_window.h"
#include "dialogs/tool_window_log.h"

class CxtendEdit;
class QAbstractButton;
class QListWidget;

class CMetarsDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdList = 1096;
    static constexpr int kIdAllInSct = 1097;
    static constexpr int kIdGet = 1098;
    static constexpr int kIdInput = 1099;
    static constexpr int kMinWidth = 230;
    static constexpr int kMinHeight = 110;

    CMetarsDlg();
    ~CMetarsDlg() override;

    // The messaging window's ".WX codes": the codes go into the input box
    // and are fetched; the window shows itself when hidden.
    void RequestMetarsFor(const char* list);
    // A report line, at the end of the list (not while the program closes).
    void AddMetarLine(const char* text);
    // The sector changed: a request for its airports starts again while
    // the window is shown in that mode.
    void RestartSectorRequest();

    MetarsLogic& Logic() { return m_logic; }
    CxtendEdit* Input() const { return m_input; }
    QListWidget* List() const { return m_list; }
    bool InputRowShown() const { return !m_fold.Folded(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnShowWindow(bool shown) override;
    void LayoutControls() override;
    QRect SavedGeometry() const override;
    void changeEvent(QEvent* event) override;

private:
    // The window and the program as a request sees them.
    class Outlet : public MetarsOutlet {
    public:
        explicit Outlet(CMetarsDlg& dlg) : m_dlg(dlg) {}
        void ClearList() override;
        void NewRequest() override;
        bool StartTyped(const std::string& list) override;
        void StartSector() override;

    private:
        CMetarsDlg& m_dlg;
    };

    // The window got (true) or lost the activation.
    void OnActivate(bool active);
    void ShowInputText();

    Outlet m_outlet{*this};
    MetarsLogic m_logic{m_outlet};
    InputRowFold m_fold;
    LogMirror m_mirror{"metars"};
    CxtendEdit* m_input = nullptr;
    QAbstractButton* m_get = nullptr;
    QAbstractButton* m_allInSct = nullptr;
    QListWidget* m_list = nullptr;
};
