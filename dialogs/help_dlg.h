// CHelpDlg: the help window "Quillantero Help".  Each showing writes the
// version header into its dark text box and reads the help text,
// QX_HELP.RTF of the program directory (g_szHelpFilePath), after it, so the
// text is there once however often the window is shown; a file that cannot
// be read is named in red instead.  A link opens the help file in the
// desktop's own viewer.  F1, the Help key, the main window's Help button
// show and hide it; Enter and Escape hide it.  UI thread.
#pragma once

#include "dialogs/tool_window.h"
#include "dialogs/tool_window_log.h"

#include <memory>

class CHyperLink;
class COleRichEditCtrl;

class CHelpDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdText = 1015;
    static constexpr int kIdLink = 1080;

    CHelpDlg();
    ~CHelpDlg() override;

    COleRichEditCtrl* TextBox() const { return m_text; }
    CHyperLink* Link() const { return m_link; }

protected:
    bool OnInitDialog() override;
    void OnOK() override { hide(); }
    void OnShowWindow(bool shown) override;
    void LayoutControls() override;

private:
    COleRichEditCtrl* m_text = nullptr;
    CHyperLink* m_link = nullptr;
    std::unique_ptr<ToolWindowLog> m_log;
};
