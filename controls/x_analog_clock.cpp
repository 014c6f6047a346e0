/*
 * Wraps a ClockRenderer in a widget. Setters pass their settings to the renderer or store them
 * here. A one-second QTimer triggers repaints. Each paint asks CurrentTime which source to read,
 * then draws the renderer's image after KeyOutColour removes kClockTransparent from it. m_time is
 * the only time the widget keeps itself; CurrentTime reads it only when both UTC and following the
 * system clock are off.
 */
#include "controls/x_analog_clock.h"

#include "controls/bitmap_resources.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>

namespace {

ClockTime FromDateTime(const QDateTime& when) {
    const QTime time = when.time();
    // The day of the month travels with the time for the date box.
    return ClockTime{time.hour(), time.minute(), time.second(), when.date().day()};
}

}  // namespace

CXAnalogClock::CXAnalogClock(QWidget* parent)
    : QWidget(parent), m_time(QDateTime::currentSecsSinceEpoch()) {
    m_renderer.SetDateFont(font());
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CXAnalogClock::OnTimer);
}

void CXAnalogClock::SetBitmaps(int faceId, int dateBoxId) {
    m_renderer.LoadBitmaps(faceId, dateBoxId);
    update();
}

QSize CXAnalogClock::GetWindowSize() const { return m_renderer.FaceSize(); }

void CXAnalogClock::SetShowDate(bool show) {
    m_renderer.showDate = show;
    // Only the date setting clears the renderer's cache, so the next paint draws the face again
    // with or without the date.
    m_renderer.ClearCache();
    update();
}

void CXAnalogClock::SetShowSeconds(bool show) {
    m_renderer.showSeconds = show;
    update();
}

void CXAnalogClock::SetUseUtc(bool utc) {
    m_useUtc = utc;
    update();
}

void CXAnalogClock::SetFollowSystemClock(bool follow) {
    m_followSystemClock = follow;
    update();
}

void CXAnalogClock::SetTime(int64_t secondsSince1970) {
    m_time = secondsSince1970;
    update();
}

void CXAnalogClock::Start() {
    m_stopped = false;
    m_timer.start();
}

void CXAnalogClock::Stop() {
    m_timer.stop();
    m_stopped = true;
}

void CXAnalogClock::OnTimer() {
    // m_time advances on every tick when the clock does not follow the system clock, even while
    // UTC is shown instead.
    if (!m_followSystemClock)
        ++m_time;
    update();
}

ClockTime CXAnalogClock::CurrentTime() const {
    // UTC is checked first, so it wins over following the system clock.
    if (m_useUtc)
        return FromDateTime(QDateTime::currentDateTimeUtc());
    if (m_followSystemClock)
        return FromDateTime(QDateTime::currentDateTime());
    // The clock's own time is read as UTC: SetTime(0) shows 00:00:00 on day 1.
    return FromDateTime(QDateTime::fromSecsSinceEpoch(m_time, Qt::UTC));
}

void CXAnalogClock::paintEvent(QPaintEvent*) {
    if (!m_renderer.HasBitmaps())
        return;
    const QImage clock = m_renderer.Render(size(), CurrentTime());
    QPainter(this).drawImage(0, 0, KeyOutColour(clock, kClockTransparent));
}

void CXAnalogClock::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        m_renderer.SetDateFont(font());
}
