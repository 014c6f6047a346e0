// CAboutDlg: the About box "About Quillantero using ZELMOR protocol": the
// program icon; the version, the network family and the credits in a dark
// text box; a link to the help text and an OK button that closes it.
// Modal, made each time it is asked for (the main window's ShowAbout, also
// from the radar views' "&About ..."); the texts are
// dialogs/about_help_texts.h.  UI thread.
#pragma once

#include "dialogs/tool_window_log.h"

#include <QDialog>
#include <memory>

class CHyperLink;
class QAbstractButton;
class QLabel;
class QTextEdit;

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kIdText = 1015;
    static constexpr int kIdLink = 1080;
    static constexpr int kIdOk = 1;

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    QLabel* Icon() const { return m_icon; }
    QTextEdit* TextBox() const { return m_text; }
    CHyperLink* Link() const { return m_link; }
    QAbstractButton* OkButton() const { return m_ok; }

private:
    QLabel* m_icon = nullptr;
    QTextEdit* m_text = nullptr;
    CHyperLink* m_link = nullptr;
    QAbstractButton* m_ok = nullptr;
    std::unique_ptr<ToolWindowLog> m_log;
};
