// CMetarDlg: the METAR strip, a small window without caption that scrolls
// the own station's report (g_szOwnMetar) in an LED-matrix line of 61
// characters.  Showing it starts the scrolling from the report's first
// character (one character every 300 ms); hiding it stops it.  A new own
// report replaces the text (SetMetarText, through the messaging window's
// UpdateMetarDisplays).  A drag anywhere in it moves it; Enter and Escape
// hide it.  Its place is not kept.  UI thread.
#pragma once

#include "dialogs/tool_window.h"

#include <optional>

class CMatrixStatic;

// The METAR line of a window: an LED-matrix strip of `characters` at
// `topLeft`, in the METAR colours, padded with blanks, sized to fit and
// showing g_szOwnMetar, named after `id`.
CMatrixStatic* MakeMetarStrip(QWidget* parent, int id, int characters, QPoint topLeft);
// The scroll step of the METAR lines.
inline constexpr int kMetarScrollMs = 300;

class CMetarDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdStrip = 1029;
    static constexpr int kCharacters = 61;

    CMetarDlg();

    // The strip shows this text (nothing for an empty one).
    void SetMetarText(const char* text);
    CMatrixStatic* Strip() const { return m_strip; }

protected:
    bool OnInitDialog() override;
    void OnOK() override { hide(); }
    void OnShowWindow(bool shown) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CMatrixStatic* m_strip = nullptr;
    // Where the drag took the window: the press's offset from its corner.
    std::optional<QPoint> m_dragOffset;
};
