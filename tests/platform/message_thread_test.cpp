#include "platform/message_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::Message;
using platform::MessageThread;
using platform::PostThreadMessage;

namespace {

// Records what the loop does, in order: "m<number>" for a message,
// "i<count>" for an idle pass.
class RecordingThread : public MessageThread {
public:
    explicit RecordingThread(long idleRounds) : idleRounds_(idleRounds) {}
    ~RecordingThread() override {
        Quit();
        Join(5s);
    }

    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    // Waits until `n` events were recorded.
    bool WaitForEvents(size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, 10s, [&] { return events_.size() >= n; });
    }

    uint32_t quitOn = 0;

protected:
    bool PreTranslateMessage(const Message& m) override {
        Record("m" + std::to_string(m.number) + ":" + std::to_string(m.wParam) + ":" + std::to_string(m.lParam));
        if (m.number == quitOn)
            Quit();
        return true;
    }
    bool OnIdle(long count) override {
        Record("i" + std::to_string(count));
        return count + 1 < idleRounds_;
    }

private:
    void Record(std::string e) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(std::move(e));
        }
        cv_.notify_all();
    }
    long idleRounds_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> events_;
};

// A thread that blocks in its first idle pass until told to go on, so that
// messages can be queued before the loop looks at its queue again.
class GatedThread : public RecordingThread {
public:
    GatedThread() : RecordingThread(2) {}
    void Open() {
        {
            std::lock_guard<std::mutex> lock(gateMutex_);
            open_ = true;
        }
        gateCv_.notify_all();
    }

protected:
    bool OnIdle(long count) override {
        bool again = RecordingThread::OnIdle(count);
        if (count == 0) {
            std::unique_lock<std::mutex> lock(gateMutex_);
            gateCv_.wait(lock, [&] { return open_; });
        }
        return again;
    }

private:
    std::mutex gateMutex_;
    std::condition_variable gateCv_;
    bool open_ = false;
};

}  // namespace

TEST(MessageThread, IdleRunsUntilFalseThenWaitsForAMessage) {
    RecordingThread t(3);
    ASSERT_TRUE(t.CreateThread());
    ASSERT_TRUE(t.WaitForEvents(3));
    // Idle passes 0, 1, 2, then the thread sleeps: nothing more happens
    // until a message comes.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(t.Events(), (std::vector<std::string>{"i0", "i1", "i2"}));

    ASSERT_TRUE(PostThreadMessage(t.Id(), 7, 1, -2));
    ASSERT_TRUE(t.WaitForEvents(7));
    // The message wakes the thread, and the idle pass starts again at 0.
    EXPECT_EQ(t.Events(), (std::vector<std::string>{"i0", "i1", "i2", "m7:1:-2", "i0", "i1", "i2"}));
}

TEST(MessageThread, QueuedMessagesComeBeforeTheNextIdlePassInPostingOrder) {
    GatedThread t;
    ASSERT_TRUE(t.CreateThread());
    ASSERT_TRUE(t.WaitForEvents(1));  // inside idle pass 0, held at the gate
    for (uint32_t n = 1; n <= 5; ++n)
        ASSERT_TRUE(PostThreadMessage(t.Id(), n));
    t.Open();
    ASSERT_TRUE(t.WaitForEvents(8));
    auto e = t.Events();
    EXPECT_EQ(std::vector<std::string>(e.begin(), e.begin() + 8),
              (std::vector<std::string>{"i0", "m1:0:0", "m2:0:0", "m3:0:0", "m4:0:0", "m5:0:0", "i0", "i1"}));
}

TEST(MessageThread, QuitEndsTheLoopAndLaterPostsAreDropped) {
    RecordingThread t(1);
    t.quitOn = 99;
    ASSERT_TRUE(t.CreateThread());
    platform::ThreadId id = t.Id();
    ASSERT_TRUE(PostThreadMessage(id, 99));
    ASSERT_TRUE(t.Join(10s));
    EXPECT_TRUE(t.HasEnded());
    EXPECT_FALSE(PostThreadMessage(id, 5));
    auto e = t.Events();
    EXPECT_EQ(e.back(), "m99:0:0");
}

TEST(MessageThread, PostingToAnEndedOrUnknownThreadIsANoOp) {
    EXPECT_FALSE(PostThreadMessage(0, 1));
    EXPECT_FALSE(PostThreadMessage(0xFFFFFFF0u, 1));
    platform::ThreadId id;
    {
        RecordingThread t(1);
        ASSERT_TRUE(t.CreateThread());
        id = t.Id();
    }  // destroyed: stopped and joined
    EXPECT_FALSE(PostThreadMessage(id, 1, 2, 3));
}

TEST(MessageThread, WaitForMessageIsCutShortByAPost) {
    // A thread whose idle pass waits up to 10 minutes for a message: a post
    // must end the wait, or this test would hang.
    class Waiter : public MessageThread {
    public:
        ~Waiter() override {
            Quit();
            Join(5s);
        }
        std::atomic<int> woken{0};
        std::atomic<int> idles{0};

    protected:
        bool PreTranslateMessage(const Message&) override {
            ++woken;
            return true;
        }
        bool OnIdle(long) override {
            ++idles;
            WaitForMessage(std::chrono::minutes(10));
            return true;
        }
    } t;
    ASSERT_TRUE(t.CreateThread());
    // Bounded far below the ten minutes: a post that does not end the wait
    // fails here instead of hanging.
    const auto seen = [](const std::atomic<int>& count) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (count.load() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return count.load() != 0;
    };
    ASSERT_TRUE(seen(t.idles));
    ASSERT_TRUE(PostThreadMessage(t.Id(), 1));
    EXPECT_TRUE(seen(t.woken)) << "the post did not end the idle wait";
}

TEST(MessageThread, CurrentThreadIdNamesTheRunningThread) {
    class Probe : public MessageThread {
    public:
        ~Probe() override {
            Quit();
            Join(5s);
        }
        std::atomic<platform::ThreadId> seen{0};

    protected:
        bool OnIdle(long) override {
            seen = platform::CurrentThreadId();
            Quit();
            return false;
        }
    } t;
    ASSERT_TRUE(t.CreateThread());
    ASSERT_TRUE(t.Join(10s));
    EXPECT_EQ(t.seen.load(), t.Id());
    EXPECT_EQ(platform::CurrentThreadId(), 0u);
}
