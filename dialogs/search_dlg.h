// CSearchDlg: "Search an object".  The controller types the name of an
// object of the sector file (fix, airport, VOR and so on) or a callsign;
// Find (or Enter) asks the main radar to find and centre it, matching the
// whole name or a part of it.  The text stays in the box, selected, ready
// for the next search.  UI thread.
#pragma once

#include "dialogs/tool_window.h"

class QCheckBox;
class QLineEdit;

class CSearchDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdText = 1036;
    static constexpr int kIdWholeWord = 1047;
    static constexpr int kIdFind = 1;
    // The longest text searched for.
    static constexpr int kTextMax = 1021;

    CSearchDlg();

    // Find: true when the search went to the main radar (not for an empty
    // text, nor without a running main radar).
    bool Find();

protected:
    bool OnInitDialog() override;
    void OnOK() override { Find(); }
    void OnShowWindow(bool shown) override;

private:
    void FocusText();

    QLineEdit* m_text = nullptr;
    QCheckBox* m_wholeWord = nullptr;
};
