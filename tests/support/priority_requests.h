// Stands in for the system while it lives: every thread-priority request is
// recorded (the thread, its kernel id, the nice value asked for) and
// answered with the grant given; the system is put back when it goes.
#pragma once

#include "platform/message_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <vector>

namespace platform {
inline void PrintTo(const PriorityRequest& r, std::ostream* out) {
    *out << "{thread " << r.thread << ", kernel id " << r.kernelId << ", nice " << r.nice << "}";
}
}  // namespace platform

namespace testsupport {

class PriorityRequests {
public:
    explicit PriorityRequests(bool grant) {
        platform::SetPriorityRequestHandler([this, grant](const platform::PriorityRequest& request) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back(request);
            }
            cv_.notify_all();
            return grant;
        });
    }
    ~PriorityRequests() { platform::SetPriorityRequestHandler({}); }
    PriorityRequests(const PriorityRequests&) = delete;
    PriorityRequests& operator=(const PriorityRequests&) = delete;

    std::vector<platform::PriorityRequest> Seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    // The requests once there are `n` of them (a thread asked before it ran
    // asks as it starts), or those seen within ten seconds.
    std::vector<platform::PriorityRequest> WaitFor(size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(10), [&] { return seen_.size() >= n; });
        return seen_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<platform::PriorityRequest> seen_;
};

}  // namespace testsupport
