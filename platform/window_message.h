// Window messages and work for the UI thread.
//
// A window that takes messages registers itself and gets a WindowHandle.
// PostWindowMessage delivers a WindowMessageEvent (a QEvent whose type is
// the message number) to it on the UI thread, in posting order.  A handle
// whose window is gone is a safe no-op.
//
// RunOnUiThread queues a closure for the UI thread; RunOnUiThreadAndWait
// also waits for it (never call it while holding a lock the UI thread may
// need).
#pragma once

#include "platform/message.h"

#include <QEvent>
#include <functional>

class QObject;

namespace platform {

using WindowHandle = uint32_t;  // 0 names no window

class WindowMessageEvent : public QEvent {
public:
    explicit WindowMessageEvent(const Message& m)
        : QEvent(static_cast<QEvent::Type>(m.number)), message(m) {}
    Message message;
};

// Registers a window (a QObject living on the UI thread).  Call
// UnregisterWindow before the object is destroyed.
WindowHandle RegisterWindow(QObject* window);
void UnregisterWindow(WindowHandle handle);
QObject* WindowFromHandle(WindowHandle handle);  // UI thread only

// Returns false when the window is unknown or no application object exists.
bool PostWindowMessage(WindowHandle window, uint32_t number, uintptr_t wParam = 0, intptr_t lParam = 0);

// Installs an event filter on the application object (UI thread).  Use it
// instead of QCoreApplication::installEventFilter: the filter that marks
// what other threads posted as handed over stays in front of it.
void InstallApplicationEventFilter(QObject* filter);

bool IsUiThread();
// Queues fn for the UI thread; false (and fn dropped) without an
// application object.
bool RunOnUiThread(std::function<void()> fn);
// Queues fn for the thread of `receiver` (a QObject of the UI thread, which
// must exist when called); fn is dropped unrun when the receiver is
// destroyed first.
void RunOnObjectThread(QObject* receiver, std::function<void()> fn);
// Runs fn on the UI thread and waits for it; runs it at once when called on
// the UI thread.  False without an application object.
bool RunOnUiThreadAndWait(const std::function<void()>& fn);

}  // namespace platform
