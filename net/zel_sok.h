// CZelSok: one protocol connection ("way") on a thread of its own.
//
// The way number says what it is: -1 the hub (g_pzelHub), -2 the node
// (g_prurUzez), 0..149 a peer way whose record is g_peerTable[way].  All the
// work happens in the idle pass: receive into the receive ring, assemble
// lines and dispatch them, flush the send ring, count the one-second timers,
// time out a silent way, and end the way with one notice to the main window.
// An idle way sleeps until a message wakes it (every socket notice, queued
// line and close comes as one) or its one-second timers are due.
//
// Threads: the way's own thread runs the idle pass, the dispatcher and the
// timers.  Other threads only post thread messages to it, write lines into
// its send ring (SendLine), set its connection state and wake it, and add
// pending reads (the UI thread).
#pragma once

#include "common/peer_record.h"
#include "common/text_helpers.h"
#include "net/line_assembler.h"
#include "net/line_sender.h"
#include "net/soket_k.h"
#include "common/way_log_ring.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <string>

// Way numbers of the servers.
inline constexpr int kWayHub = -1;
inline constexpr int kWayNode = -2;

// Connection states of the hub and node ways.
enum ConnectionState : int {
    kStateIdle = 68000,
    kStateConnectHub = 68001,
    kStateDetachOrKeepAlive = 68004,
    kStateHandOverNodeList = 68005,
    kStatePublishAtis = 68010,
};

class CZelSok : public CSoketK, public LineTarget {
public:
    // Log colours of the thread's own texts.
    static constexpr uint32_t kColourPeerThread = 0xD06FE6;
    static constexpr uint32_t kColourServerThread = 0x14A7F5;
    // Time-outs of a silent way, seconds.
    static constexpr int kTimeoutConnected = 90;
    static constexpr int kTimeoutNotConnected = 45;
    // Largest receive of one idle pass.
    static constexpr int kReceiveMax = 4000;
    // Milliseconds between two runs of the one-second timers.
    static constexpr uint32_t kTimerPeriodMs = 1001;
    // In its last seconds before the time-out an idle way looks at the
    // seconds counter this often (the counter may move on by as much as
    // that many seconds while the way waits for its timers).
    static constexpr int kTimeoutWatchSeconds = 3;
    static constexpr uint32_t kTimeoutWatchMs = 50;
    // Milliseconds a send may make no progress before the way is dropped.
    static constexpr int kSendStallMs = 10000;

    // Platform milliseconds (wrapping); tests replace it.
    using TickFn = std::function<uint32_t()>;

    // `record`: the way's entry of g_peerTable for a peer way; null for the
    // hub and node, which keep a record of their own.
    CZelSok(PeerRecord* record, int way);
    ~CZelSok() override;

    // --- LineTarget ------------------------------------------------------
    int WayNumber() const override { return m_nWay; }
    bool IsConnected() const override { return CSoketK::IsConnected(); }
    int WriteSendRing(const void* data, size_t size) override { return CSoketK::WriteSendRing(data, size); }
    void LogSent(uint32_t colour, const char* text) override;

    // Sends one line (without its CR) on this way: 0 queued (or not
    // connected), or a negative code of SendLine.  Any thread.
    int SendLine(const char* line);
    int SendLine(const std::string& line) { return SendLine(line.c_str()); }

    // --- State set from outside --------------------------------------------
    int State() const { return m_nState.load(); }
    // Sets the connection state and wakes the thread.
    void SetState(int state);
    int KeepAliveFlag() const { return m_bKeepAlive.load(); }
    void SetKeepAliveFlag(int on) { m_bKeepAlive.store(on); }
    bool IsClosing() const { return m_bClosing.load() != 0; }
    bool HasEndNotice() const { return m_bEnded.load() != 0; }
    bool IsTunnelled() const { return m_bTunnelled.load(); }
    void SetTunnelled(bool on) { m_bTunnelled.store(on); }
    PeerRecord* Record() const { return m_pRecord; }
    // The way's working copy (its own thread only).
    PeerRecord& WorkingCopy() { return *m_pWorking; }
    WayLogRing& LogRing() { return m_logRing; }
    LineAssembler& Assembler() { return m_assembler; }

    // Countdowns, seconds (0 = off).
    std::atomic<int> m_nAttachTimeout{0};
    std::atomic<int> m_nCloseCountdown{0};
    std::atomic<int> m_nRangeCountdown{0};
    std::atomic<int> m_nNodesRequestCountdown{0};

    // Hands a line prepared on another thread (the flight-plan window) to
    // this way's thread, which sends it on WM_SEND_PENDING_LINE.  Each line
    // is queued with its own notice, so no line overwrites another.
    void QueuePendingLine(const std::string& line);

    // Posts WM_WAY_CLOSE to this way's thread when the thread runs.
    void PostClose();
    // The peer said goodbye ("P2A_OFF", "A2A_OFF"): the way closes, and
    // ends as left even when the peer's own close of the connection is
    // seen first.
    void PeerLeaves();
    // Posts WM_THREAD_WAKE to this way's thread.
    void Wake();
    // The peer closed the connection: remembers the drop and, with
    // closeNow, asks for the closing pass.
    void OnConnectionDropped(int closeNow);
    // Sleeps 300 ms, then closes the socket.
    void CloseDelayed();

    // --- Log of the way (its own thread) ----------------------------------
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogNewLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogNewLineNotify(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogSetColor(uint32_t effects, uint32_t colour) { m_logRing.LogSetColor(effects, colour); }
    void LogMark() { m_logRing.LogMark(); }
    void PostLogNotify() { m_logRing.PostLogNotify(); }

    // --- Peer ways: storing records (their own thread) -----------------------
    // Stores a pilot's working copy in the table under g_csPeerTable when
    // the radar is on; first = 1 for a presence, 0 for a position report.
    void AddPilotLocked(PeerRecord* rec, int first);
    void AddPilot(PeerRecord* rec, int first);
    void AddAtcLocked(PeerRecord* rec);
    void AddAtc(PeerRecord* rec);

    // Opens ways to the members of a server list ("NEAREST", "BNEAREST")
    // or attaches this node way to the first node that answers ("NODES").
    void ConnectMembersInRange(const char* list, const char* keyword);

    // A job that runs once on this way's own thread, at the start of its
    // first idle pass (an outgoing way's connect and first lines).  Set it
    // before the thread starts.
    using StartJob = std::function<void(CZelSok&)>;
    void SetStartJob(StartJob job) { m_startJob = std::move(job); }

    // --- Test seams ---------------------------------------------------------
    // Installs the clock before the thread starts; the one-second timers
    // count from its present reading, not from the clock read before.
    void SetTickSource(TickFn tick) {
        m_tick = std::move(tick);
        m_dwLastTimerTick = Now();
    }
    // Seconds without traffic, as the time-out counts them.
    int IdleSeconds() const { return m_nIdleSeconds.load(); }
    // The last line handed to the dispatcher (its own thread).
    const char* CurrentLine() const { return m_pszLine; }

    // The program-wide count of received lines (verbose log).
    static std::atomic<int> s_nReceivedLines;

protected:
    bool PreTranslateMessage(const platform::Message& msg) override;
    bool OnIdle(long count) override;

    // One run of the hub and node state machine (ways below 0).
    virtual void RunConnectionState();
    // Acts on the line just assembled (CurrentLine, split into Fields).
    virtual int ProcessCommandLine();
    // The one-second timers.
    virtual void OnSecondTick();
    // Sends the keep-alive or leaving line of a peer way.
    virtual void SendKeepAlive(int way);

    // The keyword handlers, after the first checks; `count` fields were
    // split, `address` is the peer's address as messages show it.
    int DispatchKeyword(int count, const char* address);
    // The peer's dotted address for messages; the configured external
    // address stands in for "127.0.0.1".
    void FormatPeerAddress(char* out, size_t size) const;

    // Connects this way's socket (a server's "SWITCH_NODE", a tunnel the
    // node asks for); tests replace it.
    virtual int ConnectWay(const char* host, uint16_t port) { return Connect(host, port); }
    // The idle pass's sleep: until a message is posted or `wait` has passed;
    // tests replace it.
    virtual void IdleWait(std::chrono::milliseconds wait) { WaitForMessage(wait); }

    ColonFields& Fields() { return m_pFields->fields; }
    uint32_t Now() const { return m_tick ? m_tick() : DefaultTick(); }
    static uint32_t DefaultTick();

    PeerRecord* m_pRecord;
    int m_nWay;
    const char* m_pszLine = "";
    // Kept by the line handler (its own thread): the server's first message
    // named a version older than 2.2.9, and the callsign of the member the
    // node last asked us to reach through it.
    int m_bOldServer = 0;
    char m_szTunnelTarget[16] = {};

    // The keyword handlers of received lines.
    friend class ReceivedLineHandler;

private:
    void DrainRxBuffer();
    void ReceiveOnce();
    // Takes what is still waiting on the socket (a peer that closes right
    // after its last line), so the closing pass never loses it.
    void ReceiveRemaining();
    void FlushSendRing();
    void NotifyPendingLog();
    void ClosingPass();
    // The idle pass's sleep (now: the tick the pass read).
    void WaitIdle(uint32_t now, int timeoutLimit);
    void LogThreadEvent(const char* what);
    // WM_CLEAR_PEER_RECORD: the way's record zeroed but its connection
    // field, while the slot is still this way's.
    void ClearOwnRecord();

    std::atomic<int> m_bKeepAlive{1};
    std::atomic<int> m_nState{kStateIdle};
    std::atomic<int> m_bClosing{0};
    std::atomic<int> m_bEnded{0};
    std::atomic<int> m_bDropped{0};
    std::atomic<int> m_bPeerLeft{0};
    std::atomic<bool> m_bTunnelled{false};
    char m_szDropReason[1024] = {};
    std::atomic<int> m_nIdleSeconds{0};
    int m_nLastSecondSeen = 0;
    int m_nSecondAtWait = 0;                 // the seconds counter as the last idle wait began
    bool m_bWaited = false;                  // the last pass ended in an idle wait
    uint32_t m_dwLastTimerTick = 0;
    uint32_t m_dwSendStallSince = 0;
    bool m_bSendStalled = false;
    uint32_t m_dwLogFillNotified = 0;

    std::mutex m_pendingMutex;
    std::deque<std::string> m_pendingLines;

    WayLogRing m_logRing;
    LineAssembler m_assembler;
    std::unique_ptr<PeerRecord> m_pOwnRecord;  // hub and node
    std::unique_ptr<PeerRecord> m_pWorking;
    struct FieldTable {
        ColonFields fields;
    };
    std::unique_ptr<FieldTable> m_pFields;
    TickFn m_tick;
    StartJob m_startJob;
};

