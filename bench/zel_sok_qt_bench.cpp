// Connection threads: lines per second through one way (bytes sent by a
// peer on 127.0.0.1, through the socket notices, the receive ring and the
// line assembler, to the dispatcher), and the CPU time that idle ways cost,
// beside that of as many plain threads waking once a timer period.
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "net/zel_sok.h"
#include "platform/sockets.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QObject>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ctime>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The main dialog's part for socket notices.
class NoticeRouter : public QObject {
public:
    // Publishes this router's handle in g_hMainWindow so socket notices are posted here; the
    // destructor clears it before unregistering.
    NoticeRouter() {
        handle = platform::RegisterWindow(this);
        g_hMainWindow.store(handle);
    }
    ~NoticeRouter() override {
        g_hMainWindow.store(0);
        platform::UnregisterWindow(handle);
    }
    platform::WindowHandle handle;
    CZelSok* way = nullptr;

protected:
    // Only socket notices matching the attached way count; on a read notice the pending read is
    // recorded before the way's thread is woken, and every other notice is dropped.
    void customEvent(QEvent* e) override {
        const platform::Message& m = static_cast<platform::WindowMessageEvent*>(e)->message;
        if (m.number != msg::WM_SOCKET_NOTIFY || !way || !way->MatchesNotice(m.wParam))
            return;
        if (platform::NoticeEvent(m.lParam) == platform::kSocketRead) {
            way->AddPendingRead();
            platform::PostThreadMessage(way->Id(), msg::WM_THREAD_WAKE);
        }
    }
};

class CountingWay : public CZelSok {
public:
    // The sleeper installed here does nothing when called.
    CountingWay(PeerRecord* r, int way) : CZelSok(r, way) { SetSleeper([](int) {}); }
    // Stops and joins the thread here, before the members and the ProcessCommandLine override are
    // destroyed, so the thread never runs into a half-destroyed way.
    ~CountingWay() override {
        Quit();
        Join(std::chrono::seconds(10));
    }
    std::atomic<long> lines{0};

protected:
    // Each dispatched line only bumps the counter, so the benchmark measures the path up to the
    // dispatcher.
    int ProcessCommandLine() override {
        lines.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
};

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

void BM_LinesThroughOneWay(benchmark::State& state) {
    g_bRadarOn = 1;
    NoticeRouter router;
    int listener = platform::CreateTcpSocket();
    // Port 0 lets the system choose a free port; GetLocalAddress then reads it back for the peer's
    // connect.
    sockaddr_in a = Loopback(0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    platform::ListenTcp(listener);
    sockaddr_in local{};
    platform::GetLocalAddress(listener, &local);
    int peer = platform::CreateTcpSocket();
    platform::ConnectTcp(peer, Loopback(ntohs(local.sin_port)));

    auto way = std::make_unique<CountingWay>(&g_peerTable[0], 0);
    // The way is attached before its thread starts, so notices for the first bytes are not
    // dropped.
    router.way = way.get();
    way->InitBuffers();
    way->Accept(listener);
    way->CreateThread();

    // A realistic position report.
    const std::string line = "P2A:QAL101:35000:-1200:452:271:44.123456:-30.654321:0:0:0:0\r";
    std::string batch;
    for (int i = 0; i < 1000; ++i)
        batch += line;

    long sent = 0;
    for (auto _ : state) {
        size_t off = 0;
        while (off < batch.size()) {
            // A send may take only part of the batch; processing events between sends relays the
            // notices, so the way keeps draining while the batch goes out.
            ssize_t n = ::send(peer, batch.data() + off, batch.size() - off, MSG_NOSIGNAL);
            if (n > 0)
                off += static_cast<size_t>(n);
            QCoreApplication::processEvents();
        }
        sent += 1000;
        // The iteration ends only when the way has counted all 1,000 lines of this batch, so each
        // one times full delivery, not just the sends.
        while (way->lines.load() < sent)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.SetItemsProcessed(sent);
    state.SetBytesProcessed(static_cast<int64_t>(sent * line.size()));
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);

    // The way is detached before it is destroyed, so a late notice cannot reach a freed object.
    router.way = nullptr;
    way.reset();
    ::close(peer);
    platform::CloseSocketHandle(listener);
}
BENCHMARK(BM_LinesThroughOneWay)->Unit(benchmark::kMillisecond)->UseRealTime();

double ProcessCpuSeconds() {
    timespec ts{};
    // Covers the CPU time of every thread in the process, the ways' threads included.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The process's CPU time per second of wall time while the benchmark's
// threads idle, one second per iteration.
void MeasureIdleCpu(benchmark::State& state) {
    double cpuPerSecond = 0;
    int rounds = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // CPU is divided by the measured wall time, not by one second: 0.03 s of CPU over 1.0 s
        // gives 30 ms per second and 3% of one core.
        cpuPerSecond += (ProcessCpuSeconds() - cpu0) / wall;
        ++rounds;
    }
    state.counters["cpu_ms_per_s"] = 1000.0 * cpuPerSecond / rounds;
    state.counters["cpu_pct_of_one_core"] = 100.0 * cpuPerSecond / rounds;
}

// 150 ways with nothing to do: what their idle passes cost the machine.
void BM_IdleWaysCpu(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CountingWay>> ways;
    for (int i = 0; i < count; ++i) {
        // These ways accept no socket and get no data, so only their idle passes run.
        ways.push_back(std::make_unique<CountingWay>(&g_peerTable[i], i));
        ways.back()->InitBuffers();
        ways.back()->CreateThread();
    }
    MeasureIdleCpu(state);
    ways.clear();
}
BENCHMARK(BM_IdleWaysCpu)->Arg(150)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: as many plain threads that do nothing but wake once every
// 1,001 ms, the timers' period, from a condition variable.
void BM_IdleThreadsReference(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&] {
            std::unique_lock<std::mutex> lock(mutex);
            // wait_for releases the mutex while waiting and wakes at the timeout, so each thread
            // runs once per timer period until stop is set.
            while (!stop)
                wake.wait_for(lock, std::chrono::milliseconds(CZelSok::kTimerPeriodMs));
        });
    MeasureIdleCpu(state);
    {
        // stop is set under the mutex, so no thread can check it and then start waiting after the
        // notify.
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_all();
    for (std::thread& t : threads)
        t.join();
}
BENCHMARK(BM_IdleThreadsReference)->Arg(150)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
