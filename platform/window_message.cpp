#include "platform/window_message.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {
std::mutex g_windowMutex;
std::unordered_map<WindowHandle, QObject*>& Windows() {
    static std::unordered_map<WindowHandle, QObject*> windows;
    return windows;
}
WindowHandle g_nextWindow = 1;
}  // namespace

WindowHandle RegisterWindow(QObject* window) {
    if (!window)
        return 0;
    std::lock_guard<std::mutex> lock(g_windowMutex);
    WindowHandle h = g_nextWindow++;
    Windows()[h] = window;
    return h;
}

void UnregisterWindow(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    Windows().erase(handle);
}

QObject* WindowFromHandle(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(handle);
    return it == Windows().end() ? nullptr : it->second;
}

bool PostWindowMessage(WindowHandle window, uint32_t number, uintptr_t wParam, intptr_t lParam) {
    if (!QCoreApplication::instance())
        return false;
    // The look-up and the post happen under the registry lock, and a window
    // unregisters (under the same lock) before it is destroyed; Qt drops the
    // events still queued for a destroyed object.
    std::lock_guard<std::mutex> lock(g_windowMutex);
    auto it = Windows().find(window);
    if (it == Windows().end())
        return false;
    QCoreApplication::postEvent(it->second, new WindowMessageEvent(Message{number, wParam, lParam}));
    return true;
}

bool IsUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool RunOnUiThread(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    return QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool RunOnUiThreadAndWait(const std::function<void()>& fn) {
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (IsUiThread()) {
        fn();
        return true;
    }
    return QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

}  // namespace platform
