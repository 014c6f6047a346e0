#include "platform/message_thread.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_map>

namespace platform {

class MessageQueue {
public:
    bool Post(const Message& m) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (closed_)
                return false;
            queue_.push_back(m);
        }
        cv_.notify_one();
        return true;
    }
    bool TryTake(Message& m) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty())
            return false;
        m = queue_.front();
        queue_.pop_front();
        return true;
    }
    // Waits until a message is queued, quit is asked or the timeout passes.
    bool Wait(std::chrono::milliseconds timeout, bool forever) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto ready = [this] { return !queue_.empty() || quit_; };
        if (forever) {
            cv_.wait(lock, ready);
            return true;
        }
        return cv_.wait_for(lock, timeout, ready);
    }
    void AskQuit() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        cv_.notify_all();
    }
    bool QuitAsked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return quit_;
    }
    void Close() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        queue_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Message> queue_;
    bool quit_ = false;
    bool closed_ = false;
};

namespace {

std::mutex g_registryMutex;
std::unordered_map<ThreadId, std::weak_ptr<MessageQueue>>& Registry() {
    static std::unordered_map<ThreadId, std::weak_ptr<MessageQueue>> registry;
    return registry;
}
std::atomic<ThreadId> g_nextThreadId{1};
thread_local ThreadId t_currentId = 0;

std::mutex g_priorityMutex;
PriorityRequestHandler& PriorityHandler() {
    static PriorityRequestHandler handler;
    return handler;
}

// The lowest nice value of all.
constexpr int kLowestNice = -20;

// Carries one request to the system (or to the handler standing in for it).
bool AskForNice(ThreadId thread, long kernelId, int nice) {
    const PriorityRequest request{thread, kernelId, nice};
    std::lock_guard<std::mutex> lock(g_priorityMutex);
    if (PriorityHandler())
        return PriorityHandler()(request);
    return setpriority(PRIO_PROCESS, static_cast<id_t>(kernelId), nice) == 0;
}

// The lowest nice value the system lets this thread take: the lowest of
// all with the privilege to raise priorities, else the floor the process's
// nice limit sets (never above where the thread already is).  Every refusal
// leaves the thread as it was.
void RaiseToHighestPriority(ThreadId thread, long kernelId) {
    if (AskForNice(thread, kernelId, kLowestNice))
        return;
    // Without the privilege: as far as the limit lets a nice value go down
    // (20 - limit; a limit of 0 lets it go nowhere).
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == 0)
        return;
    const int floor = limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= 40
                          ? kLowestNice
                          : 20 - static_cast<int>(limit.rlim_cur);
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, static_cast<id_t>(kernelId));
    if (errno == 0 && floor < now)
        AskForNice(thread, kernelId, floor);
}

}  // namespace

MessageThread::MessageThread() : queue_(std::make_shared<MessageQueue>()) {}

MessageThread::~MessageThread() {
    Quit();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Registry().erase(id_);
}

bool MessageThread::CreateThread() {
    if (thread_.joinable() || ended_)
        return false;
    id_ = g_nextThreadId.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        Registry()[id_] = queue_;
    }
    running_ = true;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (...) {
        running_ = false;
        queue_->Close();
        std::lock_guard<std::mutex> lock(g_registryMutex);
        Registry().erase(id_);
        return false;
    }
    return true;
}

void MessageThread::Quit() { queue_->AskQuit(); }

void MessageThread::SetHighestPriority() {
    std::lock_guard<std::mutex> lock(priorityMutex_);
    highestPriority_ = true;
    // A thread that has not published its kernel id yet takes the priority
    // itself as it starts; one that has ended is asked for nothing.
    if (kernelId_ != 0)
        RaiseToHighestPriority(id_, kernelId_);
}

bool MessageThread::WaitForMessage(std::chrono::milliseconds timeout) { return queue_->Wait(timeout, false); }

bool MessageThread::Join(std::chrono::milliseconds bound) {
    if (!thread_.joinable())
        return true;
    if (thread_.get_id() == std::this_thread::get_id())
        return false;
    std::unique_lock<std::mutex> lock(joinMutex_);
    if (!joinCv_.wait_for(lock, bound, [this] { return ended_.load(); }))
        return false;
    lock.unlock();
    thread_.join();
    return true;
}

void MessageThread::Run() {
    t_currentId = id_;
    {
        std::lock_guard<std::mutex> lock(priorityMutex_);
        kernelId_ = static_cast<long>(gettid());
        if (highestPriority_)
            RaiseToHighestPriority(id_, kernelId_);
    }
    if (InitInstance()) {
        bool idle = true;
        long idleCount = 0;
        Message msg;
        while (!queue_->QuitAsked()) {
            if (queue_->TryTake(msg)) {
                PreTranslateMessage(msg);
                idle = true;
                idleCount = 0;
                continue;
            }
            if (idle) {
                if (!OnIdle(idleCount++))
                    idle = false;
                continue;
            }
            queue_->Wait(std::chrono::milliseconds(0), true);
        }
    }
    // From here on nothing can be posted to this thread.
    queue_->Close();
    ExitInstance();
    {
        // Past this point the kernel may give the id to another thread.
        std::lock_guard<std::mutex> lock(priorityMutex_);
        kernelId_ = 0;
    }
    running_ = false;
    {
        std::lock_guard<std::mutex> lock(joinMutex_);
        ended_ = true;
    }
    joinCv_.notify_all();
    t_currentId = 0;
}

bool PostThreadMessage(ThreadId thread, uint32_t number, uintptr_t wParam, intptr_t lParam) {
    if (thread == 0)
        return false;
    std::shared_ptr<MessageQueue> queue;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto it = Registry().find(thread);
        if (it == Registry().end())
            return false;
        queue = it->second.lock();
    }
    return queue && queue->Post(Message{number, wParam, lParam});
}

ThreadId CurrentThreadId() { return t_currentId; }

void SetPriorityRequestHandler(PriorityRequestHandler handler) {
    std::lock_guard<std::mutex> lock(g_priorityMutex);
    PriorityHandler() = std::move(handler);
}

}  // namespace platform
