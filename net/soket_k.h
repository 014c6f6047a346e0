// CSoketK: the program's TCP connection object.
//
// A thread object that owns one socket, a receive ring and a send ring.  The
// hub, node and peer ways and the web-page client derive from it.  The
// socket is non-blocking and driven by notices: the UI thread gets
// WM_SOCKET_NOTIFY for the connection (platform/sockets.h gives the layout),
// counts read notices into the pending-read count and wakes the owning
// thread, whose idle pass receives into the receive ring (Receive, then
// FillRxBuf) and flushes the send ring (SendBufferedData).
//
// Threads: only the owning thread calls Connect, Send, SendBufferedData,
// Receive, ReadRx and Close (Accept runs on the UI thread, for an object
// whose thread does not use the socket yet).  Any thread may put bytes into
// the send ring (WriteSendRing, serialised by a lock of this connection); the
// UI thread changes the pending-read count.
//
// Failure codes:
//   Connect  -1 no socket; -2 host not found (-200: and the socket could not
//            be closed; -201: exception); -3 connect failed (-300, -301);
//            -4 notices could not be started (-400, -401); -10 the socket's
//            buffer sizes could not be read; 0 connected.
//   Accept   -2 nothing accepted or notices could not be started (-200: and
//            the socket could not be closed); 0 connected.
//   Send     -10 not connected; -1 null data; -2 no length; -3 the peer has
//            taken nothing for more than 20 retries (about 10 s) — the way
//            is dead and is to be closed; a positive number for an error of
//            the table in soket_k.cpp; 0 all sent.
//   SendBufferedData  the bytes still queued (0: all gone); -1 no memory;
//            -2 the ring gave fewer bytes than it held; -3 the peer stalled
//            (as Send): the unsent bytes stay queued and the way is to be
//            closed.
#pragma once

#include "common/byte_ring.h"
#include "platform/message_thread.h"
#include "platform/sockets.h"
#include "platform/window_message.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <sys/types.h>

// Bytes received and sent by all connections since the main timer last
// cleared them (the rates of the status line).
extern std::atomic<int> g_nRxBytes;
extern std::atomic<int> g_nTxBytes;

class CSoketK : public platform::MessageThread {
public:
    static constexpr uint32_t kRxRingSize = 153600;
    static constexpr uint32_t kTxRingSize = 102400;
    static constexpr int kReadRxMax = 10240;
    static constexpr int kInitialSendChunk = 80;
    static constexpr int kHostNameSize = 128;
    static constexpr int kMaxSendRetries = 20;
    static constexpr int kSendRetrySleepMs = 500;
    static constexpr int kConnectSettleMs = 300;

    // FillRxBuf answers besides kRingStored / kRingFull.
    static constexpr int kRxNullData = 0xFFFF;
    static constexpr int kRxZeroLength = 0xFFFE;

    // Where this connection's log texts go; each text starts a new line.
    using LogFn = std::function<void(bool bold, uint32_t colour, const char* text)>;
    // Pauses the calling thread for the given milliseconds.
    using SleepFn = std::function<void(int milliseconds)>;

    CSoketK();
    // Releases a descriptor and notices still held (delete the object only
    // after its thread has ended).
    ~CSoketK() override;

    // Notification window := the main window, log number 0, both rings
    // emptied, notification message := WM_SOCKET_NOTIFY.  Call before the
    // thread starts.
    bool InitBuffers();

    int Connect(const char* host, uint16_t port);
    // Takes the waiting connection of `listeningSocket`.
    int Accept(platform::SocketHandle listeningSocket);
    // Resolves the stored host name into the server address: 0, or -1 with
    // "Warning : Host %s not found." logged.
    int FillAddr();

    int Send(const char* data, int length) { return Send(data, length, nullptr); }
    // As above; `accepted` (may be null) gets the count the peer took.
    int Send(const char* data, int length, size_t* accepted);
    int SendBufferedData();

    // One receive from the socket (at most `size` bytes) that also lets the
    // next read notice come: the count, 0 when the peer has closed, -1 on an
    // error or without a socket (errno set).
    ssize_t Receive(void* buffer, size_t size);
    // kRingStored, kRingFull, kRxNullData or kRxZeroLength.
    int FillRxBuf(const void* data, int length);
    // Takes up to min(size, 10,240) bytes of the receive ring; 0 when not
    // connected.
    int ReadRx(char* buffer, int size = kReadRxMax);
    int GetRxFillPercent() const;

    // Any thread: the bytes whole into the send ring (kRingStored) or not at
    // all (kRingFull).
    int WriteSendRing(const void* data, size_t size);
    uint32_t SendRingFill() const;

    // Shuts down and closes the socket; idempotent.
    virtual void Close();
    // Closes without shutdown (failure paths): 0, or -1 when the system
    // refused (the descriptor is forgotten all the same).
    int CloseSocket();

    // Host name and port of `node` (the node way); -1 when an argument is
    // null, else 0.  The host is cut to hostSize - 1 characters.
    static int GetServerHostPort(const CSoketK* node, char* host, size_t hostSize, uint16_t* port);

    // --- for the UI thread's dispatcher --------------------------------
    bool IsConnected() const { return m_bConnected.load() != 0; }
    // The identity of the current notices (0 when none).
    platform::NoticeId NoticeId() const { return m_noticeId.load(); }
    // True when `id` names this connection's current notices.
    bool MatchesNotice(platform::NoticeId id) const { return id != 0 && id == m_noticeId.load(); }
    platform::SocketHandle ListeningSocket() const { return m_listeningSocket.load(); }
    void AddPendingRead() { m_nPendingReads.fetch_add(1); }
    int PendingReads() const { return m_nPendingReads.load(); }
    int TunnelId() const { return m_nTunnelId.load(); }
    void SetTunnelId(int id) { m_nTunnelId.store(id); }

    // --- wiring ----------------------------------------------------------
    void SetLogFunction(LogFn fn);
    void SetSleeper(SleepFn fn);
    int SendChunk() const { return m_nSendChunk; }
    void SetSendChunk(int chunk) { m_nSendChunk = chunk > 0 ? chunk : kInitialSendChunk; }
    uint32_t BytesSent() const { return m_dwBytesSent.load(); }
    uint32_t BytesReceived() const { return m_dwBytesReceived.load(); }
    int BusyCount() const { return m_nBusy.load(); }
    const char* HostName() const { return m_szHost; }
    uint16_t Port() const { return m_wPort; }
    const sockaddr_in& PeerAddress() const { return m_peerAddress; }
    bool PeerAddressKnown() const { return m_bPeerAddressKnown != 0; }

protected:
    bool InitInstance() override;

    // One platform send of a piece: the count taken, or -1 with errno set.
    virtual ssize_t SendPiece(const char* data, size_t size);

    void Log(bool bold, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void Sleep(int milliseconds);

    sockaddr_in m_peerAddress{};
    int m_bPeerAddressKnown = 0;
    std::atomic<uint32_t> m_dwBytesSent{0};
    std::atomic<uint32_t> m_dwBytesReceived{0};
    std::atomic<int> m_nPendingReads{0};
    std::atomic<int> m_nTunnelId{0};
    int m_nSocketLogNumber = 0;
    std::atomic<int> m_nBusy{1};
    std::atomic<platform::SocketHandle> m_socket{platform::kInvalidSocket};
    uint32_t m_uNotifyMessage = 0;
    std::atomic<int> m_bConnected{0};
    platform::WindowHandle m_hNotifyWindow = 0;
    ByteRing m_rxRing;
    ByteRing m_txRing;
    std::atomic<platform::SocketHandle> m_listeningSocket{platform::kInvalidSocket};
    sockaddr_in m_serverAddress{};
    int m_bAddressFilled = 0;
    uint16_t m_wPort = 0;
    char m_szHost[kHostNameSize] = {};
    char m_szService[32] = {};
    int m_nSendChunk = kInitialSendChunk;
    std::atomic<platform::NoticeId> m_noticeId{0};

private:
    void ResetRings();
    // Starts the notices of a new socket; false when they could not start.
    bool StartNotices(platform::SocketHandle s);
    void ForgetSocket();
    // Ends the notices, shuts the socket down and closes it (if any).
    void ReleaseSocket();

    uint8_t m_rxStorage[kRxRingSize];
    uint8_t m_txStorage[kTxRingSize];
    mutable std::mutex m_txLock;  // serialises the writers of the send ring
    LogFn m_log;
    SleepFn m_sleep;
};
