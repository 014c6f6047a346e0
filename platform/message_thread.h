// A worker thread with its own message queue and the classic idle loop:
//
//   every queued message goes to PreTranslateMessage first; when the queue is
//   empty, OnIdle(n++) is called until it returns false; then the thread
//   blocks until a message is posted.  Handling a message re-arms the idle
//   pass with a count of 0.
//
// Threads are addressed by a ThreadId, never by pointer: posting to a thread
// that has ended (or never existed) is a safe no-op that returns false.
#pragma once

#include "platform/message.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

using ThreadId = uint32_t;  // 0 names no thread

class MessageQueue;

class MessageThread {
public:
    MessageThread();
    virtual ~MessageThread();

    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    // Starts the thread.  The id is valid (and messages can be posted) from
    // the moment this returns true.
    bool CreateThread();

    ThreadId Id() const { return id_; }
    bool IsRunning() const { return running_.load(); }
    bool HasEnded() const { return ended_.load(); }

    // Joins the thread; waits at most `bound`.  Returns true when the thread
    // has ended (or never started).  A thread that does not end in time is
    // left running and false is returned.
    bool Join(std::chrono::milliseconds bound);

    // Asks the loop to end after the current message or idle pass.  Safe from
    // any thread.
    void Quit();

    // Asks the system to run the thread at the highest priority it grants:
    // the lowest nice value allowed, all the way down with the privilege to
    // raise priorities, else as far as the process's nice limit lets it (a
    // time-critical thread of the desktop is the top of the normal class,
    // not real-time).  A refusal is no error: the thread runs on as it was,
    // and nothing is reported.  Safe from any thread, also before the thread
    // has started (it then takes the priority as it starts); once it has
    // ended, nothing is asked.
    void SetHighestPriority();

protected:
    // Runs on the new thread before the loop; false ends the thread.
    virtual bool InitInstance() { return true; }
    // Runs on the thread after the loop ends; the result is the exit code.
    virtual int ExitInstance() { return 0; }
    // Sees every message first.  true: consumed.
    virtual bool PreTranslateMessage(const Message& msg) { return false; }
    // Idle work; return true to be called again before blocking.
    virtual bool OnIdle(long count) { return false; }

    // For use inside OnIdle: waits up to `timeout` for a message to be
    // posted.  Returns true as soon as one is queued (or quit was asked).
    bool WaitForMessage(std::chrono::milliseconds timeout);

private:
    void Run();

    std::shared_ptr<MessageQueue> queue_;
    ThreadId id_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> ended_{false};
    std::mutex joinMutex_;
    std::condition_variable joinCv_;
    // The kernel's id of the thread while it runs (0 before it starts and
    // from the moment its loop has ended, so a request never reaches an id
    // the kernel may have handed to another thread), and whether it is to
    // run at the highest priority.  Under priorityMutex_, which a request
    // holds until the system has answered.
    std::mutex priorityMutex_;
    long kernelId_ = 0;
    bool highestPriority_ = false;
};

// One request to the system for a thread's priority: the thread, its
// kernel id and the nice value asked for.
struct PriorityRequest {
    ThreadId thread = 0;
    long kernelId = 0;
    int nice = 0;
    bool operator==(const PriorityRequest&) const = default;
};

// Who carries the requests to the system: by default setpriority; a test
// puts a stand-in in (an empty function gives the system back).  The
// handler answers whether the request was granted.
using PriorityRequestHandler = std::function<bool(const PriorityRequest& request)>;
void SetPriorityRequestHandler(PriorityRequestHandler handler);

// Posts a thread message.  Returns false when the thread is unknown or has
// ended; the message is then dropped.
bool PostThreadMessage(ThreadId thread, uint32_t number, uintptr_t wParam = 0, intptr_t lParam = 0);

// The id of the calling MessageThread, 0 on any other thread.
ThreadId CurrentThreadId();

}  // namespace platform
