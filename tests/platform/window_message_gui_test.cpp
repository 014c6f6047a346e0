/*
 * Checks delivery across threads to registered windows: worker threads post messages or run
 * closures, and this test thread, as the UI thread, pumps Qt events until they arrive. Receiver
 * registers itself when constructed and unregisters when destroyed. It records each delivered
 * message and whether it ran on the UI thread. PumpUntil bounds every wait, so a lost message
 * fails the test instead of hanging it.
 */
#include "platform/message_thread.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace platform;

namespace {

class Receiver : public QObject {
public:
    Receiver() { handle = RegisterWindow(this); }
    ~Receiver() override { UnregisterWindow(handle); }
    WindowHandle handle;
    std::vector<Message> got;
    std::vector<bool> onUiThread;

protected:
    void customEvent(QEvent* e) override {
        auto* m = static_cast<WindowMessageEvent*>(e);
        got.push_back(m->message);
        onUiThread.push_back(IsUiThread());
    }
};

// Processes events until `done` or about 10 s of waiting.
template <typename F>
bool PumpUntil(F done) {
    QElapsedTimer t;
    t.start();
    // Each pass handles events for at most 20 ms, so the condition is checked often and the 10 s
    // limit holds.
    while (!done() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

TEST(WindowMessage, WorkerPostsArriveOnTheUiThreadInOrderWithTheirNumber) {
    Receiver r;
    std::thread worker([&] {
        for (uint32_t i = 0; i < 50; ++i)
            EXPECT_TRUE(PostWindowMessage(r.handle, 0x838C, i, -static_cast<intptr_t>(i)));
    });
    // Joining before pumping puts all 50 posts in the queue before any is delivered, so arrival
    // order must match posting order.
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return r.got.size() == 50; }));
    for (uint32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(r.got[i].number, 0x838Cu);
        EXPECT_EQ(r.got[i].wParam, i);
        EXPECT_EQ(r.got[i].lParam, -static_cast<intptr_t>(i));
        EXPECT_TRUE(r.onUiThread[i]);
    }
}

TEST(WindowMessage, PostingToAWindowThatIsGoneIsANoOp) {
    WindowHandle h;
    {
        Receiver r;
        h = r.handle;
        // Queued but never delivered: the window is destroyed first.
        EXPECT_TRUE(PostWindowMessage(h, 0x8388));
    }
    EXPECT_FALSE(PostWindowMessage(h, 0x8388));
    // The message queued before the window was destroyed is processed here, and it must not reach
    // the destroyed Receiver.
    QCoreApplication::processEvents();
    EXPECT_FALSE(PostWindowMessage(0, 0x8388));
}

TEST(WindowMessage, RunOnUiThreadFromAWorker) {
    bool ran = false;
    bool wasUi = false;
    std::thread worker([&] { RunOnUiThread([&] { ran = true; wasUi = IsUiThread(); }); });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return ran; }));
    EXPECT_TRUE(wasUi);
}

TEST(WindowMessage, RunOnUiThreadAndWaitBlocksTheWorkerUntilDone) {
    std::atomic<int> stage{0};
    std::thread worker([&] {
        RunOnUiThreadAndWait([&] { stage = 1; });
        // Only reached after the closure ran on the UI thread.
        EXPECT_EQ(stage.load(), 1);
        stage = 2;
    });
    // The worker blocks until this thread runs its closure, so events must be pumped before
    // joining. Joining first would wait forever.
    ASSERT_TRUE(PumpUntil([&] { return stage.load() == 2; }));
    worker.join();
    // Called on the UI thread, it runs at once.
    int direct = 0;
    EXPECT_TRUE(RunOnUiThreadAndWait([&] { direct = 1; }));
    EXPECT_EQ(direct, 1);
}
