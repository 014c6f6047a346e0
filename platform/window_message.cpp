#include "platform/window_message.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>

#if defined(__SANITIZE_THREAD__)
#define QUILL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILL_THREAD_SANITIZER 1
#endif
#endif
#ifdef QUILL_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

namespace {

// Qt's queue of posted events synchronises the posting thread with the UI
// thread, but Qt is not built with ThreadSanitizer, which therefore cannot
// see it: every post releases this token and every event the UI thread
// takes acquires it, so the sanitizer knows what a post hands over.
#ifdef QUILL_THREAD_SANITIZER
char g_handoff;
void HandoffRelease() { __tsan_release(&g_handoff); }
void HandoffAcquire() { __tsan_acquire(&g_handoff); }
#else
void HandoffRelease() {}
void HandoffAcquire() {}
#endif

// Tells RunOnUiThreadAndWait that its closure is done with.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

// Work for the thread of the object it is posted to.  Destroyed after it
// ran, or unrun when its receiver went first; either way a waiter goes on.
class ClosureEvent : public QEvent {
public:
    ClosureEvent(std::function<void()> fn, std::shared_ptr<Completion> completion)
        : QEvent(Kind()), fn_(std::move(fn)), completion_(std::move(completion)) {}
    ~ClosureEvent() override {
        if (!completion_)
            return;
        {
            std::lock_guard<std::mutex> lock(completion_->mutex);
            completion_->finished = true;
        }
        completion_->done.notify_all();
    }
    void Run() { fn_(); }
    static QEvent::Type Kind() {
        static const QEvent::Type kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }

private:
    std::function<void()> fn_;
    std::shared_ptr<Completion> completion_;
};

// Installed on the application object as it is made: runs closures posted
// to any object of the UI thread, and takes the hand-off of every event.
class UiThreadFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override {
        HandoffAcquire();
        auto* closure = event->type() == ClosureEvent::Kind() ? dynamic_cast<ClosureEvent*>(event) : nullptr;
        if (!closure)
            return QObject::eventFilter(receiver, event);
        closure->Run();
        return true;
    }
};

UiThreadFilter* g_uiThreadFilter = nullptr;  // the application object's child

void InstallUiThreadFilter() {
    QCoreApplication* app = QCoreApplication::instance();
    g_uiThreadFilter = new UiThreadFilter(app);
    QObject::connect(g_uiThreadFilter, &QObject::destroyed, [] { g_uiThreadFilter = nullptr; });
    app->installEventFilter(g_uiThreadFilter);
}
Q_COREAPP_STARTUP_FUNCTION(InstallUiThreadFilter)

void Post(QObject* receiver, QEvent* event) {
    HandoffRelease();
    QCoreApplication::postEvent(receiver, event);
}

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
    Post(it->second, new WindowMessageEvent(Message{number, wParam, lParam}));
    return true;
}

void InstallApplicationEventFilter(QObject* filter) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !filter)
        return;
    app->installEventFilter(filter);
    // The last filter installed sees an event first: the hand-off filter
    // goes on top again, so no filter reads a posted event before it.
    if (g_uiThreadFilter)
        app->installEventFilter(g_uiThreadFilter);
}

bool IsUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool RunOnUiThread(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    Post(app, new ClosureEvent(std::move(fn), nullptr));
    return true;
}

void RunOnObjectThread(QObject* receiver, std::function<void()> fn) {
    Post(receiver, new ClosureEvent(std::move(fn), nullptr));
}

bool RunOnUiThreadAndWait(const std::function<void()>& fn) {
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (IsUiThread()) {
        fn();
        return true;
    }
    auto completion = std::make_shared<Completion>();
    Post(app, new ClosureEvent(fn, completion));
    std::unique_lock<std::mutex> lock(completion->mutex);
    completion->done.wait(lock, [&] { return completion->finished; });
    return true;
}

}  // namespace platform
