// CClockDlg: the clock, a small caption-less window with an analog clock
// (CXAnalogClock) showing UTC time and the day of the month, on a grey
// (0xC0C0C0) background.  Shown and hidden from the controls palette;
// dragged by any spot of it.  While shown it ticks once a second (each
// showing draws the face anew); hidden, it stops.  Its place:
// "ClockDlgPosition", above the other windows, or centred when nothing is
// saved.  UI thread.
#pragma once

#include "dialogs/floating_window.h"

class CXAnalogClock;

class CClockDlg : public CFloatingWindow {
    Q_OBJECT

public:
    static constexpr int kIdClock = 1081;
    static constexpr uint32_t kBackground = 0xC0C0C0;

    CClockDlg();

    CXAnalogClock* Clock() const { return m_clock; }

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool shown) override;

private:
    CXAnalogClock* m_clock = nullptr;
};
