// CXAnalogClock: an analog clock drawn from its face bitmap, with hour,
// minute and second hands and the day of the month (clock_renderer.h).  It
// shows UTC unless told otherwise; the magenta around the dial lets the
// window's background show through.
//
// The owner gives the bitmaps (SetBitmaps), sizes the control to
// GetWindowSize() and starts it ticking once a second (Start); Stop ends
// the ticks.  Without bitmaps nothing is drawn.  UI thread only.
#pragma once

#include "controls/clock_renderer.h"

#include <QTimer>
#include <QWidget>
#include <cstdint>

class CXAnalogClock : public QWidget {
    Q_OBJECT

public:
    explicit CXAnalogClock(QWidget* parent = nullptr);

    // The face and date-box bitmaps by resource number (the clock window
    // gives kBitmapClockFace and kBitmapClockDateBox); bitmaps held before
    // are released.
    void SetBitmaps(int faceId, int dateBoxId);
    // The face bitmap's size (empty without bitmaps).
    QSize GetWindowSize() const;

    void SetShowDate(bool show);
    void SetShowSeconds(bool show);
    // With UTC set the clock shows the system's UTC time; else, following
    // the system clock, the local time; else its own time (seconds since
    // 1970, read as UTC), which each tick advances by one second.
    void SetUseUtc(bool utc);
    void SetFollowSystemClock(bool follow);
    void SetTime(int64_t secondsSince1970);
    int64_t Time() const { return m_time; }

    // The next paint draws the whole face again.
    void ClearCachedMinute() { m_renderer.ClearCache(); }

    void Start();
    void Stop();
    bool IsStopped() const { return m_stopped; }
    // One tick of the second timer.
    void OnTimer();

    // The time the clock shows now.
    ClockTime CurrentTime() const;
    const ClockRenderer& Renderer() const { return m_renderer; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    ClockRenderer m_renderer;
    QTimer m_timer;
    bool m_useUtc = true;
    bool m_followSystemClock = true;
    bool m_stopped = true;
    int64_t m_time;
};
