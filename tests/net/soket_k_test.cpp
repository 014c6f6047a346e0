// CSoketK without a UI thread: rings, the send path with a scripted
// platform send, and the connect failures.
#include "net/soket_k.h"

#include "common/diagnostics.h"
#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One answer of the scripted platform send.
struct Step {
    int take = -1;  // bytes taken; -1: the whole piece
    int err = 0;    // nonzero: the send fails with this errno
};

// Replaces the platform send with a script so no bytes go to a real socket. It records each piece
// the class asks to send and the bytes it accepts. The sleep and log hooks are captured instead of
// run, so the retry tests take no real time and can check every wait and text.
class ScriptedSoket : public CSoketK {
public:
    ScriptedSoket() {
        // Each retry wait is recorded rather than slept, so the retry tests can count the 500 ms
        // waits exactly.
        SetSleeper([this](int ms) { sleeps.push_back(ms); });
        // The bold flag is dropped; only the texts and their colours are checked.
        SetLogFunction([this](bool bold, uint32_t colour, const char* text) {
            logs.push_back(text);
            colours.push_back(colour);
        });
    }
    // Sets the protected connected flag directly, so Send, ReadRx and SendBufferedData run their
    // connected paths without any Connect.
    void MarkConnected() { m_bConnected.store(1); }
    // Presets the busy counter so a test can check the value Send leaves behind: from 0, one Send
    // leaves BusyCount at 1.
    void SetBusy(int n) { m_nBusy.store(n); }

    // One Step is used up, from the front, for each SendPiece call; then afterScript answers every
    // later call.
    std::deque<Step> script;
    // The default Step {-1, 0} accepts the whole piece. A test sets {0, errno} here to make every
    // later piece fail.
    Step afterScript;  // once the script is used up
    // The requested size of every call, failed ones included, so its length counts attempts and
    // not successes.
    std::vector<size_t> pieces;
    // Only the bytes that were accepted are appended, so comparing it with the input shows nothing
    // was lost, repeated or reordered.
    std::string sent;
    std::vector<int> sleeps;
    std::vector<std::string> logs;
    std::vector<uint32_t> colours;

protected:
    // Answers like a nonblocking send. With an error it sets errno and returns -1 with nothing
    // appended. Otherwise it accepts `take` bytes, or the whole piece. Example: an 80-byte piece
    // with take 30 appends the first 30 bytes and returns 30, so the caller must resend from
    // offset 30.
    ssize_t SendPiece(const char* data, size_t size) override {
        pieces.push_back(size);
        Step s = afterScript;
        if (!script.empty()) {
            s = script.front();
            script.pop_front();
        }
        if (s.err) {
            errno = s.err;
            return -1;
        }
        // The min keeps a take larger than the piece from reading past `data`.
        size_t n = s.take < 0 ? size : std::min(size, static_cast<size_t>(s.take));
        sent.append(data, n);
        return static_cast<ssize_t>(n);
    }
};

// Sets the global debug level for one scope and restores the saved level on exit, so one case's
// level cannot leak into the next. The tests use 2048 to turn the debug texts on and 0 to turn
// them off.
class DebugLevel {
public:
    explicit DebugLevel(int level) : saved_(g_nDebugLevel.load()) { g_nDebugLevel = level; }
    ~DebugLevel() { g_nDebugLevel = saved_; }

private:
    int saved_;
};

// Counts the entries of /proc/self/fd. The count includes the directory's own entries and the
// descriptor opendir holds, but these are the same before and after, so only the difference
// matters. If the directory cannot be opened the count is 0 both times.
int OpenDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}

// Port 0 lets the kernel pick a free port at bind time.
sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// Binds a loopback socket to a kernel-chosen port and reads the port back. When it is not
// listening, the socket still holds the port, so a connect to it is refused rather than reaching
// another program.
int BoundLoopback(bool listening, uint16_t* port) {
    int s = platform::CreateTcpSocket();
    sockaddr_in a = Loopback(0);
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return -1;
    if (listening && platform::ListenTcp(s) != 0)
        return -1;
    sockaddr_in local{};
    platform::GetLocalAddress(s, &local);
    *port = ntohs(local.sin_port);
    return s;
}

// Repeats the 26 letters starting at `first`, so a misplaced byte shows up in a comparison.
// Example: Pattern(28) is "abc…zab".
std::string Pattern(size_t n, char first = 'a') {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(first + i % 26);
    return s;
}

}  // namespace

// --- rings ------------------------------------------------------------------

TEST(SoketKRings, FillRxBufAnswers) {
    auto k = std::make_unique<CSoketK>();
    // The rings exist only after InitBuffers; every ring test calls it before the first FillRxBuf.
    k->InitBuffers();
    // One byte short of the ring size fills the ring completely: the next single byte is refused,
    // and the fill reads 99, not 100.
    const std::string block(CSoketK::kRxRingSize - 1, 'x');
    // Null data and zero length each have their own answer, checked before any capacity test.
    EXPECT_EQ(k->FillRxBuf(nullptr, 10), 0xFFFF);
    EXPECT_EQ(k->FillRxBuf("abc", 0), 0xFFFE);
    EXPECT_EQ(k->FillRxBuf(block.data(), static_cast<int>(block.size())), 0x6600);
    EXPECT_EQ(k->GetRxFillPercent(), 99);
    // A write that does not fit is refused whole, not in part, so the fill stays at 99.
    EXPECT_EQ(k->FillRxBuf("y", 1), 0xAA00);  // full: refused whole
    EXPECT_EQ(k->GetRxFillPercent(), 99);
}

TEST(SoketKRings, FillPercentAndReadRxCounters) {
    auto k = std::make_unique<ScriptedSoket>();
    k->InitBuffers();
    EXPECT_EQ(k->GetRxFillPercent(), 0);
    const std::string data = Pattern(115200);
    // 0x6600 is the accepted answer; 115200 bytes then read as 75 percent.
    ASSERT_EQ(k->FillRxBuf(data.data(), static_cast<int>(data.size())), 0x6600);
    EXPECT_EQ(k->GetRxFillPercent(), 75);

    std::vector<char> buf(20000);
    // While not connected, ReadRx returns 0 and takes nothing, which the unchanged 75 percent
    // shows.
    EXPECT_EQ(k->ReadRx(buf.data(), static_cast<int>(buf.size())), 0);  // not connected
    EXPECT_EQ(k->GetRxFillPercent(), 75);

    k->MarkConnected();
    const int rxBefore = g_nRxBytes.load();
    std::string got;
    int n;
    std::vector<int> counts;
    // Reads until ReadRx returns 0. At most 10,240 bytes come per call, so 115,200 bytes take 11
    // full reads (112,640) and one of 2,560.
    while ((n = k->ReadRx(buf.data(), static_cast<int>(buf.size()))) > 0) {
        counts.push_back(n);
        got.append(buf.data(), n);
    }
    EXPECT_EQ(counts.front(), 10240);  // at most 10,240 bytes a call
    EXPECT_EQ(got, data);
    EXPECT_EQ(k->BytesReceived(), 115200u);
    // The global counter is shared with other tests, so only its increase is compared.
    EXPECT_EQ(g_nRxBytes.load() - rxBefore, 115200);
    EXPECT_EQ(k->ReadRx(buf.data(), 5), 0);

    // A small buffer is never overrun.
    k->FillRxBuf("0123456789", 10);
    char small[4];
    // ReadRx stops at the caller's size; the other six bytes stay in the ring.
    EXPECT_EQ(k->ReadRx(small, sizeof small), 4);
    EXPECT_EQ(std::string(small, 4), "0123");
}

// Two threads write whole 60-byte lines while this thread drains the ring. Each line must arrive
// unbroken, so WriteSendRing must place a line in one step.
TEST(SoketKRings, ConcurrentWritersNeverInterleaveTheirLines) {
    auto k = std::make_unique<ScriptedSoket>();
    k->InitBuffers();
    k->MarkConnected();
    // 4096 is not a multiple of 60, so the send chunks cut through lines; any interleaving found
    // below comes from the ring, not from the chunking.
    k->SetSendChunk(4096);
    constexpr int kLines = 2000;
    auto writer = [&](char tag) {
        std::string line(60, tag);
        line.back() = '\r';
        // Any answer other than 0x6600 here means the ring is full; the writer yields until the
        // drain makes room.
        for (int i = 0; i < kLines; ++i)
            while (k->WriteSendRing(line.data(), line.size()) != 0x6600)
                std::this_thread::yield();
    };
    std::thread a(writer, 'A');
    std::thread b(writer, 'B');
    // The owning thread drains meanwhile.
    while (k->sent.size() < 2u * kLines * 60) {
        // SendBufferedData returns -3 when a send stalls; the scripted send never stalls here, so
        // any negative result is an error.
        ASSERT_GE(k->SendBufferedData(), 0);
        std::this_thread::yield();
    }
    a.join();
    b.join();
    for (size_t i = 0; i < k->sent.size(); i += 60) {
        const std::string line = k->sent.substr(i, 60);
        // A first differing position of 59 means bytes 0–58 all match the tag and byte 59 differs.
        ASSERT_EQ(line.find_first_not_of(line[0]), 59u) << "at " << i;
        ASSERT_EQ(line[59], '\r');
    }
}

// --- Send -------------------------------------------------------------------

TEST(SoketKSend, ArgumentChecks) {
    ScriptedSoket k;
    // The connection check comes before the argument checks, so even a null buffer gets -10.
    EXPECT_EQ(k.Send("abc", 3), -10);  // not connected comes first
    EXPECT_EQ(k.Send(nullptr, 0), -10);
    k.MarkConnected();
    EXPECT_EQ(k.Send(nullptr, 3), -1);
    EXPECT_EQ(k.Send("abc", 0), -2);
    // No piece is attempted for any refused call.
    EXPECT_TRUE(k.pieces.empty());
}

TEST(SoketKSend, GoesOutInChunksAndCountsEveryByte) {
    ScriptedSoket k;
    k.MarkConnected();
    // With an 80-byte chunk, 200 bytes go out as pieces of 80, 80 and 40.
    k.SetSendChunk(80);
    k.SetBusy(0);
    const std::string data = Pattern(200);
    const int txBefore = g_nTxBytes.load();
    EXPECT_EQ(k.Send(data.data(), 200), 0);
    EXPECT_EQ(k.pieces, (std::vector<size_t>{80, 80, 40}));
    EXPECT_EQ(k.sent, data);
    EXPECT_EQ(k.BytesSent(), 200u);
    EXPECT_EQ(g_nTxBytes.load() - txBefore, 200);
    EXPECT_EQ(k.BusyCount(), 1);
    EXPECT_TRUE(k.sleeps.empty());

    // A piece taken only in part: the next one starts where it ended.
    k.pieces.clear();
    k.sent.clear();
    // The first piece accepts 30 of its 80 bytes. The next pieces then start at 30, 110 and 190,
    // giving pieces of 80, 80, 80 and 10.
    k.script = {{30}, {}, {}, {}};
    EXPECT_EQ(k.Send(data.data(), 200), 0);
    EXPECT_EQ(k.pieces, (std::vector<size_t>{80, 80, 80, 10}));
    EXPECT_EQ(k.sent, data);
}

TEST(SoketKSend, PlatformErrorsGiveTheirResultsAndDebugTexts) {
    // Each errno maps to a result code, and also to a logged text when the debug level is on.
    struct Case {
        int err;
        int debugLevel;
        int length;  // 200: full chunk first ("Send(0)"), 40: the rest ("Send(1)")
        int result;
        const char* text;  // nullptr: nothing logged
    };
    const Case cases[] = {
        {ENETDOWN, 2048, 200, 20, "Send(0) : Error  WSAENETDOWN"},
        {ENETDOWN, 2048, 40, 20, "Send(1) : Error  WSAENETDOWN"},
        {ENETDOWN, 0, 200, 20, nullptr},
        {EACCES, 2048, 200, 30, "Send(0) : Error  WSAEACCES"},
        {EINTR, 2048, 200, 40, "Send(0) : Error  WSAEINTR"},
        {EINPROGRESS, 0, 200, 42, nullptr},
        {EFAULT, 2048, 200, 60, "Send(0) : Error  WSAEFAULT"},
        {ENETRESET, 2048, 200, 70, "Send(0) : Error  WSAENETRESET"},
        {ENOBUFS, 0, 200, 72, nullptr},
        {ENOTCONN, 2048, 200, 90, "Send(0) : Error  WSAENOTCONN"},
        {ENOTSOCK, 2048, 200, 100, "Send(0) : Error  WSAENOTSOCK"},
        {EOPNOTSUPP, 2048, 200, 110, "Send(0) : Error  WSAEOPNOTSUPP"},
        {EPIPE, 2048, 40, 120, "Send(1) : Error  WSAESHUTDOWN"},
        {EMSGSIZE, 2048, 200, 140, "Send(0) : Error  WSAEMSGSIZE"},
        {EHOSTUNREACH, 2048, 200, 150, "Send(0) : Error  WSAEHOSTUNREACH"},
        {EINVAL, 2048, 200, 160, "Send(0) : Error  WSAEINVAL"},
        {ETIMEDOUT, 2048, 200, 190, "Send(0) : Error  WSAETIMEDOUT"},
        {ELOOP, 2048, 200, 1000, "Send(0) : Error  WHATS : 40"},
    };
    const std::string data = Pattern(200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        // Declared before `k`, so the level is restored only after `k` has been destroyed.
        DebugLevel level(c.debugLevel);
        ScriptedSoket k;
        k.MarkConnected();
        k.SetSendChunk(80);
        // Every piece fails with this errno.
        k.afterScript = {0, c.err};
        EXPECT_EQ(k.Send(data.data(), c.length), c.result);
        // These errors end Send at once: one attempt and no wait.
        EXPECT_EQ(k.pieces.size(), 1u);  // not retried
        EXPECT_TRUE(k.sleeps.empty());
        if (c.text) {
            ASSERT_EQ(k.logs.size(), 1u);
            EXPECT_EQ(k.logs[0], c.text);
        } else {
            EXPECT_TRUE(k.logs.empty());
        }
    }
}

// Retried errors make 21 attempts: the first plus 20 retries, each retry after a 500 ms wait. Send
// then gives up with -3.
TEST(SoketKSend, RetriedErrorsGiveUpAfterTwentyRetriesInARow) {
    struct Case {
        int err;
        int debugLevel;
        size_t texts;  // debug texts logged
    };
    // EINPROGRESS and ENOBUFS are retried only when the debug level is on, and then log one text
    // per attempt. At level 0 they end Send at once with 42 and 72.
    const Case cases[] = {
        {EWOULDBLOCK, 2048, 0}, {ECONNABORTED, 0, 0}, {ECONNRESET, 2048, 0},
        {EINPROGRESS, 2048, 21}, {ENOBUFS, 2048, 21},  // retried only at debug level
    };
    const std::string data = Pattern(200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        DebugLevel level(c.debugLevel);
        ScriptedSoket k;
        k.MarkConnected();
        k.SetSendChunk(80);
        k.afterScript = {0, c.err};
        EXPECT_EQ(k.Send(data.data(), 200), -3);
        EXPECT_EQ(k.pieces.size(), 21u);
        EXPECT_EQ(k.sleeps, std::vector<int>(20, 500));
        EXPECT_EQ(k.logs.size(), c.texts);
    }

    // Progress resets the count: 20 failures, a piece, 20 failures, the rest.
    ScriptedSoket k;
    k.MarkConnected();
    k.SetSendChunk(80);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i)
            k.script.push_back({0, EWOULDBLOCK});
        k.script.push_back({});
    }
    EXPECT_EQ(k.Send(data.data(), 200), 0);
    EXPECT_EQ(k.sent, data);
    EXPECT_EQ(k.sleeps.size(), 60u);
}

// --- SendBufferedData ---------------------------------------------------------

TEST(SoketKSendBuffered, AStalledSendKeepsItsUnsentBytesQueuedInOrder) {
    ScriptedSoket k;
    k.InitBuffers();
    k.MarkConnected();
    k.SetSendChunk(80);
    std::string lineA(99, 'A'), lineB(99, 'B'), lineC(99, 'C');
    lineA += '\r';
    lineB += '\r';
    lineC += '\r';
    // The ring now holds 200 bytes: lineA, then lineB.
    ASSERT_EQ(k.WriteSendRing(lineA.data(), lineA.size()), 0x6600);
    ASSERT_EQ(k.WriteSendRing(lineB.data(), lineB.size()), 0x6600);

    // The peer takes 130 bytes and then nothing more.
    k.script = {{80}, {50}};
    k.afterScript = {0, EWOULDBLOCK};
    EXPECT_EQ(k.SendBufferedData(), -3);
    EXPECT_EQ(k.SendRingFill(), 70u);
    EXPECT_EQ(k.sent, (lineA + lineB).substr(0, 130));

    // Another line joins the queue; when the peer reads again everything
    // follows in order, the cut line first.
    ASSERT_EQ(k.WriteSendRing(lineC.data(), lineC.size()), 0x6600);
    k.afterScript = {};
    // The 70 bytes left of lineB go first, then all 100 bytes of lineC.
    EXPECT_EQ(k.SendBufferedData(), 0);
    EXPECT_EQ(k.sent, lineA + lineB + lineC);
    EXPECT_EQ(k.SendRingFill(), 0u);
    // With an empty ring the call returns 0 and sends nothing.
    EXPECT_EQ(k.SendBufferedData(), 0);
}

TEST(SoketKSendBuffered, AFailedSendAndAMissingConnectionLoseNothing) {
    ScriptedSoket k;
    k.InitBuffers();
    k.SetSendChunk(80);
    const std::string data = Pattern(150);
    ASSERT_EQ(k.WriteSendRing(data.data(), data.size()), 0x6600);

    // Not connected: nothing is sent or taken.
    EXPECT_EQ(k.SendBufferedData(), 150);
    EXPECT_TRUE(k.pieces.empty());

    // An error after the first piece: the rest stays queued.
    k.MarkConnected();
    // The first piece of 80 goes out whole, then the second fails. The result, 70, is the bytes
    // still queued.
    k.script = {{}, {0, ENOTCONN}};
    EXPECT_EQ(k.SendBufferedData(), 70);
    EXPECT_EQ(k.sent, data.substr(0, 80));
    k.afterScript = {};
    EXPECT_EQ(k.SendBufferedData(), 0);
    EXPECT_EQ(k.sent, data);
}

// --- connect, close and the rest ---------------------------------------------

TEST(SoketKConnect, FailuresGiveTheirCodesAndLeaveNoDescriptorBehind) {
    // A port that is bound but never listened on, so a connect to it is refused (-3).
    uint16_t closedPort = 0;
    int bound = BoundLoopback(false, &closedPort);  // holds the port, never listens
    ASSERT_GE(bound, 0);
    uint16_t openPort = 0;
    int listener = BoundLoopback(true, &openPort);
    ASSERT_GE(listener, 0);

    struct Case {
        const char* host;
        uint16_t port;
        int result;
        const char* text;
    };
    // Without an application object no notices can start: -4 (after a
    // successful connect).
    const Case cases[] = {
        {"127.0.0.1", closedPort, -3, nullptr},
        {"no-such-host.invalid.", 55000, -2, "Warning : Host no-such-host.invalid. not found."},
        {"127.0.0.1", openPort, -4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // Taken before each case, so any socket that a failed Connect leaves open shows up as an
        // extra descriptor.
        const int before = OpenDescriptors();
        ScriptedSoket k;
        k.InitBuffers();
        EXPECT_EQ(k.Connect(c.host, c.port), c.result);
        EXPECT_FALSE(k.IsConnected());
        EXPECT_EQ(k.NoticeId(), 0u);
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_TRUE(k.sleeps.empty());
        // Host and port are stored even when the connect fails.
        EXPECT_STREQ(k.HostName(), c.host);
        EXPECT_EQ(k.Port(), c.port);
        if (c.text) {
            ASSERT_EQ(k.logs.size(), 1u);
            EXPECT_EQ(k.logs[0], c.text);
            EXPECT_EQ(k.colours[0], 0x1010FFu);
        } else {
            EXPECT_TRUE(k.logs.empty());
        }
    }

    // The connection given up with -4 is really closed: its peer sees the end.
    int server = -1;
    // Polls up to 400 times, 5 ms apart, for up to 2 seconds, because the accept can fail until
    // the connection is ready.
    for (int i = 0; i < 400 && server < 0; ++i) {
        server = platform::AcceptTcp(listener, nullptr);
        if (server < 0)
            ::usleep(5000);
    }
    ASSERT_GE(server, 0);
    char c;
    ssize_t n = -1;
    // A negative result means no data yet. A result of 0 is the orderly close that the -4 case
    // must have caused.
    for (int i = 0; i < 400 && n < 0; ++i) {
        n = platform::ReceiveSome(server, &c, 1);
        if (n < 0)
            ::usleep(5000);
    }
    EXPECT_EQ(n, 0);
    platform::CloseSocketHandle(server);
    platform::CloseSocketHandle(listener);
    platform::CloseSocketHandle(bound);
}

TEST(SoketK, CloseIsSafeOnAnObjectThatNeverConnected) {
    ScriptedSoket k;
    k.InitBuffers();
    k.WriteSendRing("abc", 3);
    // A second Close on the same object must be harmless; the first empties the send ring.
    k.Close();
    k.Close();
    EXPECT_EQ(k.SendRingFill(), 0u);
    EXPECT_EQ(k.CloseSocket(), 0);
    EXPECT_FALSE(k.IsConnected());
    // BusyCount reads 1 here although Send never ran.
    EXPECT_EQ(k.BusyCount(), 1);
}

TEST(SoketK, GetServerHostPort) {
    ScriptedSoket node;
    node.InitBuffers();
    // The lookup fails (-2), but the host and port are stored anyway.
    node.Connect("no-such-host.invalid.", 55001);  // stores host and port
    char host[128];
    uint16_t port = 0;
    EXPECT_EQ(CSoketK::GetServerHostPort(&node, host, sizeof host, &port), 0);
    EXPECT_STREQ(host, "no-such-host.invalid.");
    EXPECT_EQ(port, 55001);
    char small[8];
    // An 8-byte buffer gets 7 characters and the terminator.
    EXPECT_EQ(CSoketK::GetServerHostPort(&node, small, sizeof small, &port), 0);
    EXPECT_STREQ(small, "no-such");
    // A null buffer, a null port pointer or a null object each give -1.
    EXPECT_EQ(CSoketK::GetServerHostPort(&node, nullptr, 8, &port), -1);
    EXPECT_EQ(CSoketK::GetServerHostPort(&node, host, sizeof host, nullptr), -1);
    EXPECT_EQ(CSoketK::GetServerHostPort(nullptr, host, sizeof host, &port), -1);
}
