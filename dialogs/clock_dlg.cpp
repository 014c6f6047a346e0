/*
 * Sets up the clock window and runs its analog clock only while the window is visible.
 * OnInitDialog colours the background, creates the clock and fixes the window to the face bitmap's
 * size. OnShowWindow restarts the clock on each showing and stops it on each hiding.
 */
#include "dialogs/clock_dlg.h"

#include "common/window_positions.h"
#include "controls/bitmap_resources.h"
#include "controls/x_analog_clock.h"
#include "dialogs/dialog_style.h"
#include "platform/dc.h"

CClockDlg::CClockDlg() : CFloatingWindow("Clock", kClockPrefix) { setObjectName(QStringLiteral("ClockDlg")); }

bool CClockDlg::OnInitDialog() {
    setStyleSheet(QStringLiteral("QDialog { background-color: %1; }").arg(platform::ToQColor(kBackground).name()));
    m_clock = new CXAnalogClock(this);
    m_clock->setObjectName(ControlName(kIdClock));
    // Bitmaps the clock held before are released.
    m_clock->SetBitmaps(kBitmapClockFace, kBitmapClockDateBox);
    const QSize face = m_clock->GetWindowSize();
    m_clock->setGeometry(QRect(QPoint(0, 0), face));
    resize(face);
    SetSizeRule(SizeRule::Fixed, face);
    return true;
}

void CClockDlg::OnShowWindow(bool shown) {
    if (!shown) {
        m_clock->Stop();
        return;
    }
    m_clock->resize(m_clock->GetWindowSize());
    // Forgetting the cached minute makes the first tick after a showing draw the whole face anew,
    // not just what changed.
    m_clock->ClearCachedMinute();
    m_clock->Start();
    m_clock->update();
}
