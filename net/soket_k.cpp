/*
 * Implements the connection object declared in net/soket_k.h. Connect or Accept installs a socket
 * in the atomic m_socket and starts its notices. Send pushes bytes out in chunks the size of the
 * kernel send buffer, retrying by the error table below. SendBufferedData flushes the send ring,
 * which other threads fill under m_txLock. Receive, FillRxBuf and ReadRx move incoming bytes
 * through the receive ring. m_bConnected gates Send and ReadRx, and every close path swaps
 * m_socket for kInvalidSocket so a descriptor is closed once. InitBuffers must run before Connect
 * or Accept, because StartNotices uses the window it stores.
 */
#include "net/soket_k.h"

#include "common/diagnostics.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "net/net_state.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/socket.h>
#include <thread>

// Send adds the bytes the peer took and ReadRx adds the bytes taken out of the receive ring, so
// received bytes count only once the program reads them.
std::atomic<int> g_nRxBytes{0};
std::atomic<int> g_nTxBytes{0};

namespace {

// Colour of the socket diagnostics.
constexpr uint32_t kDiagRed = 0x1010FF;

// The text goes through "%s", so a '%' inside it is printed as it stands.
void DefaultLog(bool bold, uint32_t colour, const char* text) {
    LogSetStyle(bold ? 1 : 0, colour);
    LogPrintLine("%s", text);
}

// Zero or negative durations return at once without yielding.
void DefaultSleep(int milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Copies the first `length` bytes the ring holds, without taking them.  Only
// the ring's reader may call it.
uint32_t PeekRing(const ByteRing& ring, uint8_t* out, uint32_t length) {
    const uint32_t fill = RingFill(ring);
    if (length > fill)
        length = fill;
    if (length == 0 || !ring.begin)
        return 0;
    const uint32_t size = ring.sizeMinusOne + 1;
    // The read pointer rests on the last byte taken, so the first unread byte is one past it,
    // wrapped: with size 8 and read at begin+7, first is 0.
    const uint32_t first = (static_cast<uint32_t>(ring.read.load(std::memory_order_relaxed) - ring.begin) + 1) % size;
    const uint32_t untilEnd = size - first;
    // Example of the wrapped case: size 8, first 6, length 4 gives untilEnd 2, so bytes 6 and 7
    // are copied and then bytes 0 and 1.
    if (length <= untilEnd) {
        std::memcpy(out, ring.begin + first, length);
    } else {
        std::memcpy(out, ring.begin + first, untilEnd);
        std::memcpy(out + untilEnd, ring.begin, length - untilEnd);
    }
    return length;
}

// Name of a close error for the "closesocket" diagnostic.
const char* CloseErrorName(int err) {
    switch (platform::SocketErrorNumber(err)) {
    case platform::WSAEINTR: return "WSAEINTR";
    case platform::WSAEWOULDBLOCK: return "WSAEWOULDBLOCK";
    case platform::WSAEINPROGRESS: return "WSAEINPROGRESS";
    case platform::WSAENOTSOCK: return "WSAENOTSOCK";
    case platform::WSAENETDOWN: return "WSAENETDOWN";
    case platform::WSANOTINITIALISED: return "WSANOTINITIALISED";
    default: return "WHATISTHIS";
    }
}

// What Send does with a platform error.
enum class SendAction { Retry, RetryWhenDebugging, Fail };
struct SendErrorRule {
    int code;
    int result;
    SendAction action;
};

// Maps a platform error to Send's return value and action. Rows marked Retry have their result
// ignored and count against kMaxSendRetries like a full buffer. RetryWhenDebugging rows retry only
// while the debug log is on. Codes not listed give kSendOtherError.
constexpr SendErrorRule kSendErrors[] = {
    {platform::WSANOTINITIALISED, 10, SendAction::Fail},
    {platform::WSAENETDOWN, 20, SendAction::Fail},
    {platform::WSAEACCES, 30, SendAction::Fail},
    {platform::WSAEINTR, 40, SendAction::Fail},
    {platform::WSAEINPROGRESS, 42, SendAction::RetryWhenDebugging},
    {platform::WSAEFAULT, 60, SendAction::Fail},
    {platform::WSAENETRESET, 70, SendAction::Fail},
    {platform::WSAENOBUFS, 72, SendAction::RetryWhenDebugging},
    {platform::WSAENOTCONN, 90, SendAction::Fail},
    {platform::WSAENOTSOCK, 100, SendAction::Fail},
    {platform::WSAEOPNOTSUPP, 110, SendAction::Fail},
    {platform::WSAESHUTDOWN, 120, SendAction::Fail},
    {platform::WSAEMSGSIZE, 140, SendAction::Fail},
    {platform::WSAEHOSTUNREACH, 150, SendAction::Fail},
    {platform::WSAEINVAL, 160, SendAction::Fail},
    {platform::WSAETIMEDOUT, 190, SendAction::Fail},
    {platform::WSAEWOULDBLOCK, 0, SendAction::Retry},
    {platform::WSAECONNABORTED, 0, SendAction::Retry},
    {platform::WSAECONNRESET, 0, SendAction::Retry},
};
constexpr int kSendOtherError = 1000;

}  // namespace

// Both rings are bound to the object's own storage arrays, so they live and die with the object.
CSoketK::CSoketK() {
    m_uNotifyMessage = msg::WM_SOCKET_NOTIFY;
    RingInit(m_rxRing, m_rxStorage, kRxRingSize);
    RingInit(m_txRing, m_txStorage, kTxRingSize);
}

CSoketK::~CSoketK() { ReleaseSocket(); }

bool CSoketK::InitInstance() {
    // The pending-read count is not cleared here: it starts at 0 and every
    // close clears it.  A read the UI thread counted for an accepted
    // connection before this thread ran must not be lost, because the next
    // read notice comes only after a receive.
    return true;
}

bool CSoketK::InitBuffers() {
    // StartNotices posts to this window, so this call must come before Connect or Accept.
    m_hNotifyWindow = g_hMainWindow.load();
    m_nSocketLogNumber = 0;
    ResetRings();
    m_uNotifyMessage = msg::WM_SOCKET_NOTIFY;
    return true;
}

void CSoketK::SetLogFunction(LogFn fn) { m_log = std::move(fn); }

void CSoketK::SetSleeper(SleepFn fn) { m_sleep = std::move(fn); }

void CSoketK::Sleep(int milliseconds) {
    if (m_sleep)
        m_sleep(milliseconds);
    else
        DefaultSleep(milliseconds);
}

void CSoketK::Log(bool bold, uint32_t colour, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    if (m_log)
        m_log(bold, colour, text);
    else
        DefaultLog(bold, colour, text);
}

// The receive ring is touched only by the owning thread. The send ring also has writers on other
// threads, so it is reset under their lock.
void CSoketK::ResetRings() {
    RingReset(m_rxRing);
    std::lock_guard<std::mutex> lock(m_txLock);
    RingReset(m_txRing);
}

void CSoketK::ForgetSocket() {
    // Notices first: once the descriptor is closed its number may be handed
    // out again at once.
    platform::SocketNotices::Unwatch(m_noticeId.exchange(0));
}

void CSoketK::ReleaseSocket() {
    ForgetSocket();
    // The exchange lets Close, CloseSocket and the destructor run in any order and still close the
    // descriptor at most once. Shutting down before closing gives the peer an orderly end.
    platform::SocketHandle s = m_socket.exchange(platform::kInvalidSocket);
    if (s != platform::kInvalidSocket) {
        platform::ShutdownTcp(s);
        platform::CloseSocketHandle(s);
    }
}

bool CSoketK::StartNotices(platform::SocketHandle s) {
    platform::NoticeId id = platform::SocketNotices::WatchConnection(s, m_hNotifyWindow, m_uNotifyMessage);
    // The id is stored even when it is 0, so NoticeId then reports no notices.
    m_noticeId.store(id);
    return id != 0;
}

int CSoketK::FillAddr() {
    // The flag is set before resolving, so it is 1 even when the host is not found. In that case
    // the address stays zeroed apart from its family.
    m_bAddressFilled = 1;
    std::memset(&m_serverAddress, 0, sizeof m_serverAddress);
    m_serverAddress.sin_family = AF_INET;
    uint32_t address = 0;
    if (platform::ResolveIpv4(m_szHost, &address) != 0) {
        Log(false, kDiagRed, "Warning : Host %s not found.", m_szHost);
        return -1;
    }
    m_serverAddress.sin_addr.s_addr = address;
    m_serverAddress.sin_port = htons(m_wPort);
    return 0;
}

// When the system refuses the close, this returns -1 before the rings are reset and the connected
// and pending-read flags are cleared, so those keep their values.
int CSoketK::CloseSocket() {
    ForgetSocket();
    platform::SocketHandle s = m_socket.exchange(platform::kInvalidSocket);
    if (s != platform::kInvalidSocket) {
        int err = platform::CloseSocketHandle(s);
        if (err != 0) {
            if (DebugLogOn())
                Log(false, kDiagRed, "closesocket Way%d : %s / %d", m_nSocketLogNumber, CloseErrorName(err),
                    platform::SocketErrorNumber(err));
            return -1;
        }
    }
    ResetRings();
    m_bConnected.store(0);
    m_nPendingReads.store(0);
    return 0;
}

void CSoketK::Close() {
    m_bConnected.store(0);
    m_nPendingReads.store(0);
    ReleaseSocket();
    ResetRings();
    m_nPendingReads.store(0);
    m_nTunnelId.store(0);
    m_nBusy.store(1);
}

int CSoketK::Connect(const char* host, uint16_t port) {
    // A null host becomes empty, and a longer name is cut to 127 characters.
    std::snprintf(m_szHost, sizeof m_szHost, "%s", host ? host : "");
    m_wPort = port;
    m_szService[0] = '\0';

    // A socket of an earlier connection is not left behind.
    m_bConnected.store(0);
    ReleaseSocket();

    platform::SocketHandle s = platform::CreateTcpSocket();
    if (s == platform::kInvalidSocket)
        return -1;
    m_socket.store(s);

    // Each try block turns an exception from resolving, connecting or starting notices into a
    // return code, after the socket is closed.
    try {
        if (FillAddr() != 0)
            return CloseSocket() == 0 ? -2 : -200;
    } catch (...) {
        CloseSocket();
        return -201;
    }

    try {
        if (platform::ConnectTcp(s, m_serverAddress) != 0)
            return CloseSocket() == 0 ? -3 : -300;
    } catch (...) {
        CloseSocket();
        return -301;
    }

    try {
        if (!StartNotices(s))
            return CloseSocket() == 0 ? -4 : -400;
    } catch (...) {
        CloseSocket();
        return -401;
    }

    // The send buffer size becomes Send's chunk, so each platform send offers at most one buffer's
    // worth. A size of 0 or less keeps the previous chunk.
    int size = 0;
    if (platform::GetSocketIntOption(s, SO_SNDBUF, &size) != 0) {
        CloseSocket();
        ShowMessageBox("Warning", "getsockopt() failed SO_SNDBUF");
        return -10;
    }
    if (size > 0)
        m_nSendChunk = size;
    // As with SO_SNDBUF, a failed read closes the socket and returns -10.
    int rcvSize = 0;
    if (platform::GetSocketIntOption(s, SO_RCVBUF, &rcvSize) != 0) {
        CloseSocket();
        ShowMessageBox("Warning", "getsockopt() failed SO_RCVBUF");
        return -10;
    }

    // An unknown peer address does not fail the connect. It is only logged when debugging.
    int err = platform::GetPeerAddress(s, &m_peerAddress);
    if (err == 0) {
        m_bPeerAddressKnown = 1;
    } else {
        m_bPeerAddressKnown = 0;
        if (DebugLogOn())
            Log(false, kDiagRed, "Socket Way[%d] : Error WIIF %d", m_nSocketLogNumber,
                platform::SocketErrorNumber(err));
    }
    m_bConnected.store(1);

    m_dwBytesSent.store(0);
    m_dwBytesReceived.store(0);
    // The owning thread is blocked for 300 ms before Connect returns.
    Sleep(kConnectSettleMs);
    m_nBusy.store(1);
    return 0;
}

// The listening socket is kept for the dispatcher's ListeningSocket. Buffer sizes are not read
// here, so the send chunk keeps its previous value (80 on a new object).
int CSoketK::Accept(platform::SocketHandle listeningSocket) {
    m_listeningSocket.store(listeningSocket);
    m_bConnected.store(0);
    ReleaseSocket();

    sockaddr_in peer{};
    platform::SocketHandle s = platform::AcceptTcp(listeningSocket, &peer);
    if (s == platform::kInvalidSocket)
        return -2;
    m_socket.store(s);

    if (!StartNotices(s))
        return CloseSocket() == 0 ? -2 : -200;

    int err = platform::GetPeerAddress(s, &m_peerAddress);
    if (err == 0) {
        m_bPeerAddressKnown = 1;
    } else {
        m_bPeerAddressKnown = 0;
        if (DebugLogOn())
            Log(false, kDiagRed, "Socket Way[%d] : Error WIIF %d", m_nSocketLogNumber,
                platform::SocketErrorNumber(err));
    }
    m_bConnected.store(1);
    m_dwBytesSent.store(0);
    m_dwBytesReceived.store(0);
    m_nBusy.store(1);
    return 0;
}

// Virtual, so a derived class can replace the platform send, for example in a test.
ssize_t CSoketK::SendPiece(const char* data, size_t size) {
    return platform::SendSome(m_socket.load(), data, size);
}

int CSoketK::Send(const char* data, int length, size_t* accepted) {
    if (accepted)
        *accepted = 0;
    if (!m_bConnected.load())
        return -10;
    if (!data)
        return -1;
    if (length <= 0)
        return -2;

    // Example: 100 bytes with a chunk of 80 go out as a piece of 80 and then a piece of 20, unless
    // the peer takes less.
    const int chunk = m_nSendChunk > 0 ? m_nSendChunk : kInitialSendChunk;
    const char* p = data;
    int remaining = length;
    int retries = 0;
    while (remaining > 0) {
        const bool fullChunk = remaining >= chunk;
        const int piece = fullChunk ? chunk : remaining;
        const char* prefix = fullChunk ? "Send(0) : Error " : "Send(1) : Error ";

        ssize_t n = SendPiece(p, static_cast<size_t>(piece));
        // errno is saved at once, before logging or sleeping can change it.
        int err = errno;
        if (n > 0) {
            // A count above what was offered is clamped, so the pointer and the counters never
            // pass the piece.
            if (n > piece)
                n = piece;
            p += n;
            remaining -= static_cast<int>(n);
            m_dwBytesSent.fetch_add(static_cast<uint32_t>(n));
            g_nTxBytes.fetch_add(static_cast<int>(n));
            if (accepted)
                *accepted += static_cast<size_t>(n);
            // Retries count consecutive failures only. Any progress restarts them, so the limit
            // means about 10 s (20 retries of 500 ms) with no byte taken.
            retries = 0;
            continue;
        }

        bool retry;
        if (n == 0) {
            retry = true;  // nothing taken: as a full buffer
        } else {
            const int code = platform::SocketErrorNumber(err);
            const SendErrorRule* rule = nullptr;
            for (const auto& r : kSendErrors)
                if (r.code == code)
                    rule = &r;
            if (!rule) {
                if (DebugLogOn())
                    Log(false, kDiagRed, "%s WHATS : %d", prefix, err);
                return kSendOtherError;
            }
            if (rule->action == SendAction::Retry) {
                retry = true;
            } else {
                if (DebugLogOn())
                    Log(false, kDiagRed, "%s %s", prefix, platform::SocketErrorName(err));
                // With the debug log off, a RetryWhenDebugging error returns its table result (42
                // or 72) at once.
                if (rule->action == SendAction::Fail || !DebugLogOn())
                    return rule->result;
                retry = true;
            }
        }
        if (retry) {
            // The 21st consecutive failure gives -3. Bytes already taken stay counted in accepted.
            if (++retries > kMaxSendRetries)
                return -3;
            Sleep(kSendRetrySleepMs);
        }
    }
    m_nBusy.store(1);
    return 0;
}

int CSoketK::SendBufferedData() {
    const uint32_t n = RingFill(m_txRing);
    if (n == 0)
        return 0;
    // Allocated without exceptions, so a lack of memory gives -1. The buffer is sized from the
    // fill read above, before the connection check.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[n]);
    if (!buffer) {
        if (DebugLogOn())
            Log(true, kDiagRed, "SendBufferedData(%d): ECODE_PA %d / ", m_nSocketLogNumber, static_cast<int>(n));
        return -1;
    }
    // When not connected, nothing is sent and the whole queue is reported as still waiting.
    if (!m_bConnected.load())
        return static_cast<int>(RingFill(m_txRing));

    // The bytes stay in the ring until the peer has taken them: what a
    // stalled or failed send leaves is sent first next time, so a line is
    // never cut short and followed by the next one.
    const uint32_t got = PeekRing(m_txRing, buffer.get(), n);
    if (got != n) {
        if (DebugLogOn())
            Log(false, kDiagRed, "SendBufferedData(%d): ECODE_PB %d", m_nSocketLogNumber, static_cast<int>(got));
        return -2;
    }
    size_t accepted = 0;
    const int result = Send(reinterpret_cast<const char*>(buffer.get()), static_cast<int>(n), &accepted);
    // Exactly the bytes the peer took are dropped, even when Send failed partway. Example: 300
    // queued, 200 taken, then a stall: -3 is returned and 100 bytes stay queued.
    for (size_t i = 0; i < accepted; ++i)
        RingNextByte(m_txRing);
    if (result == -3)
        return -3;
    // Send failures other than -3 are not passed on; the caller sees only the count still queued.
    return static_cast<int>(RingFill(m_txRing));
}

ssize_t CSoketK::Receive(void* buffer, size_t size) {
    platform::SocketHandle s = m_socket.load();
    if (s == platform::kInvalidSocket || !buffer) {
        errno = s == platform::kInvalidSocket ? ENOTCONN : EFAULT;
        return -1;
    }
    // The notices are rearmed after every receive, including errors and peer close, and errno is
    // restored so the caller sees the receive's own error.
    ssize_t n = platform::ReceiveSome(s, buffer, size);
    int err = errno;
    platform::SocketNotices::Rearm(m_noticeId.load());
    errno = err;
    return n;
}

int CSoketK::FillRxBuf(const void* data, int length) {
    if (!data)
        return kRxNullData;
    if (length == 0)
        return kRxZeroLength;
    // A negative length is refused as full rather than being converted to a huge unsigned size.
    if (length < 0)
        return kRingFull;
    return RingWrite(m_rxRing, data, static_cast<uint32_t>(length));
}

int CSoketK::ReadRx(char* buffer, int size) {
    if (!m_bConnected.load() || !buffer || size <= 0)
        return 0;
    // Example: asking for 20,000 bytes takes at most 10,240.
    const uint32_t max = static_cast<uint32_t>(size < kReadRxMax ? size : kReadRxMax);
    const uint32_t n = RingRead(m_rxRing, buffer, max);
    m_dwBytesReceived.fetch_add(n);
    g_nRxBytes.fetch_add(static_cast<int>(n));
    return static_cast<int>(n);
}

int CSoketK::GetRxFillPercent() const {
    // Computed in 64 bits so fill × 100 cannot overflow: 76,800 bytes queued gives 50.
    return static_cast<int>(static_cast<uint64_t>(RingFill(m_rxRing)) * 100 / kRxRingSize);
}

int CSoketK::WriteSendRing(const void* data, size_t size) {
    // Sizes above 32 bits cannot be counted by the ring.
    if (size > UINT32_MAX)
        return kRingFull;
    int result;
    {
        std::lock_guard<std::mutex> lock(m_txLock);
        result = RingWrite(m_txRing, data, static_cast<uint32_t>(size));
    }
    // A line another thread queued goes out at once: the owning thread may
    // be asleep until its next timer.
    if (result == kRingStored && Id() != 0 && platform::CurrentThreadId() != Id())
        platform::PostThreadMessage(Id(), msg::WM_THREAD_WAKE);
    return result;
}

uint32_t CSoketK::SendRingFill() const { return RingFill(m_txRing); }

int CSoketK::GetServerHostPort(const CSoketK* node, char* host, size_t hostSize, uint16_t* port) {
    if (!node || !host || hostSize == 0 || !port)
        return -1;
    // snprintf cuts the host to hostSize - 1 characters and always ends it with a NUL.
    std::snprintf(host, hostSize, "%s", node->m_szHost);
    *port = node->m_wPort;
    return 0;
}
