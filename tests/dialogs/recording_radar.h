// A radar thread for the window tests: it runs as the program's radars do
// and keeps what reached it (message numbers, find requests), without a
// sector file; a layer reload is only noted.
#pragma once

#include "common/messages.h"
#include "platform/message_thread.h"
#include "radar/main_graph.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class RecordingRadar : public CMainGraph {
public:
    // slot: &g_pMainGraph or &g_pSecondGraph, which points here while the
    // object lives.
    RecordingRadar(CMainGraph** slot, int viewId) : CMainGraph(slot), slot_(slot) {
        SetViewId(viewId);
        *slot_ = this;
    }
    // The thread calls this class's overrides: it ends before this part of
    // the object goes.
    ~RecordingRadar() override {
        Quit();
        Join(std::chrono::seconds(30));
        if (*slot_ == this)
            *slot_ = nullptr;
    }

    bool PreTranslateMessage(const platform::Message& m) override {
        bool handled = true;
        std::string text;
        if (m.number == msg::WM_RADAR_FIND_OBJECT)
            text = TakeFindText(m);
        else if (m.number != msg::WM_RADAR_RELOAD_LAYERS)
            handled = CMainGraph::PreTranslateMessage(m);
        std::lock_guard<std::mutex> lock(mutex_);
        if (m.number == msg::WM_SECOND_TICK)
            ++fences_;
        else
            messages_.push_back(m.number);
        if (m.number == msg::WM_RADAR_FIND_OBJECT)
            finds_.emplace_back(text, m.wParam);
        cv_.notify_all();
        return handled;
    }

    // Waits until every message posted so far has been handled (bounded).
    bool Fence() {
        std::unique_lock<std::mutex> lock(mutex_);
        const int wanted = fences_ + 1;
        lock.unlock();
        if (!platform::PostThreadMessage(Id(), msg::WM_SECOND_TICK))
            return false;
        lock.lock();
        return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return fences_ >= wanted; });
    }
    std::vector<uint32_t> Messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }
    std::vector<std::pair<std::string, uintptr_t>> Finds() {
        std::lock_guard<std::mutex> lock(mutex_);
        return finds_;
    }
    void Forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.clear();
        finds_.clear();
    }

private:
    CMainGraph** slot_;
    std::mutex mutex_;
    std::condition_variable cv_;
    int fences_ = 0;
    std::vector<uint32_t> messages_;
    std::vector<std::pair<std::string, uintptr_t>> finds_;
};

}  // namespace testsupport
