#include "platform/message_thread.h"

#include <gtest/gtest.h>

#include "support/priority_requests.h"

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// A thread that tells its own nice value (read on itself) when asked, and
// its kernel id.
class NiceThread : public MessageThread {
public:
    ~NiceThread() override {
        Quit();
        Join(5s);
    }
    // Known once the thread has answered a Nice().
    std::atomic<long> kernelId{0};
    // The nice value, or 99 when the thread did not answer in time.
    int Nice() {
        std::unique_lock<std::mutex> lock(mutex_);
        const int asked = ++asked_;
        if (!PostThreadMessage(Id(), 1))
            return 99;
        return cv_.wait_for(lock, 10s, [&] { return answered_ == asked; }) ? nice_ : 99;
    }

protected:
    bool InitInstance() override {
        kernelId = static_cast<long>(gettid());
        return true;
    }
    bool PreTranslateMessage(const Message&) override {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            nice_ = errno == 0 ? nice : 98;
            ++answered_;
        }
        cv_.notify_all();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int asked_ = 0;
    int answered_ = 0;
    int nice_ = 0;
};

// Takes from the calling thread (capabilities are per thread) the privilege
// to raise priorities, if it had it.
bool DropNicePrivilege() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

// The lowest nice value a new thread (with or without that privilege) can
// give itself: the best the system grants.
int LowestNiceGranted(bool privileged) {
    int lowest = 99;
    std::thread probe([&] {
        if (!privileged && !DropNicePrivilege())
            return;
        errno = 0;
        const int now = getpriority(PRIO_PROCESS, 0);
        for (int nice = -20; nice <= now; ++nice)
            if (setpriority(PRIO_PROCESS, 0, nice) == 0) {
                lowest = nice;
                break;
            }
    });
    probe.join();
    return lowest;
}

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

// A thread asked for the highest priority runs at the lowest nice value the
// system grants: all the way down with the privilege, and where a refusal
// comes (no privilege, no nice limit) it runs on as it was, answering as
// before.  Asked before it starts, it takes the priority as it starts.
TEST(MessageThread, HighestPriorityIsTheBestTheSystemGrantsAndARefusalChangesNothing) {
    struct Case {
        const char* name;
        bool askerPrivileged;
        bool askedBeforeStart;
    };
    const Case cases[] = {
        {"asked by a thread with the process's privileges", true, false},
        {"asked by a thread without the privilege to raise priorities", false, false},
        {"asked before the thread started", true, true},
    };
    for (const Case& c : cases) {
        // The thread starts where this one is.
        errno = 0;
        const int start = getpriority(PRIO_PROCESS, 0);
        ASSERT_EQ(errno, 0);
        const int expected = std::min(start, LowestNiceGranted(c.askerPrivileged));
        ASSERT_NE(expected, 99) << c.name;
        NiceThread t;
        if (c.askedBeforeStart)
            t.SetHighestPriority();
        ASSERT_TRUE(t.CreateThread());
        if (!c.askedBeforeStart) {
            ASSERT_EQ(t.Nice(), start) << c.name;
            std::thread asker([&] {
                if (c.askerPrivileged || DropNicePrivilege())
                    t.SetHighestPriority();
            });
            asker.join();
        }
        EXPECT_EQ(t.Nice(), expected) << c.name;
    }
}

// What is asked of the system: the lowest nice value of all, for the
// thread's own kernel id, whether asked while it runs or before it starts;
// the stand-in's answer is all that happens (the thread runs on as it was).
// A refusal may be followed only by a request for the same thread.
TEST(MessageThread, APriorityRequestAsksTheSystemForTheLowestNiceValueOfTheThread) {
    struct Case {
        const char* name;
        bool granted;
        bool askedBeforeStart;
    };
    const Case cases[] = {
        {"granted", true, false},
        {"refused", false, false},
        {"asked before the thread started", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::PriorityRequests system(c.granted);
        NiceThread t;
        if (c.askedBeforeStart)
            t.SetHighestPriority();
        ASSERT_TRUE(t.CreateThread());
        const int start = t.Nice();
        ASSERT_NE(start, 99);
        if (!c.askedBeforeStart)
            t.SetHighestPriority();
        EXPECT_EQ(t.Nice(), start);
        const std::vector<platform::PriorityRequest> seen = system.WaitFor(1);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0], (platform::PriorityRequest{t.Id(), t.kernelId.load(), -20}));
        EXPECT_LE(seen.size(), c.granted ? 1u : 2u);
        for (const platform::PriorityRequest& request : seen) {
            EXPECT_EQ(request.thread, t.Id());
            EXPECT_EQ(request.kernelId, t.kernelId.load());
        }
    }
}

// The kernel hands the id of a thread that has ended to the next thread it
// makes: a request after the end reaches nothing.
TEST(MessageThread, AThreadThatHasEndedIsAskedForNoPriority) {
    testsupport::PriorityRequests system(true);
    NiceThread t;
    ASSERT_TRUE(t.CreateThread());
    ASSERT_NE(t.Nice(), 99);
    t.Quit();
    ASSERT_TRUE(t.Join(10s));
    t.SetHighestPriority();
    EXPECT_TRUE(system.Seen().empty());
}
