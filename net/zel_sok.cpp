#include "net/zel_sok.h"

#include "common/diagnostics.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "net/peer_messages.h"
#include "net/server_messages.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

std::atomic<int> CZelSok::s_nReceivedLines{0};

namespace {

constexpr uint32_t kGrey = logcolour::kNormal;
constexpr uint32_t kRedBold = logcolour::kRed;

}  // namespace

uint32_t CZelSok::DefaultTick() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CZelSok::CZelSok(PeerRecord* record, int way)
    : m_pRecord(record),
      m_nWay(way),
      m_assembler([this](const char* line, size_t) {
          m_pszLine = line;
          ProcessCommandLine();
          m_pszLine = "";
      }),
      m_pWorking(std::make_unique<PeerRecord>()),
      m_pFields(std::make_unique<FieldTable>()) {
    if (!m_pRecord) {
        m_pOwnRecord = std::make_unique<PeerRecord>();
        m_pRecord = m_pOwnRecord.get();
    }
    std::memset(m_pWorking.get(), 0, sizeof(PeerRecord));
    m_logRing.SetWay(way);
    m_assembler.SetWayNumber(way);
    m_assembler.SetLogWriter([this](uint32_t colour, const char* text) {
        if (!MainLogExists())
            return;
        LogSetColor(0, colour);
        LogNewLine("%s", text);
    });
    m_assembler.SetMessageBoxWriter(
        [](const char* title, const char* text) { ShowMessageBox(title, "%s", text); });
    SetLogFunction([this](bool bold, uint32_t colour, const char* text) {
        LogSetColor(bold ? 1 : 0, colour);
        LogNewLine("%s", text);
    });

    m_nIdleSeconds = 0;
    m_nLastSecondSeen = g_nSecondsCounter.load();
    m_dwLastTimerTick = Now();
    m_nState = way == kWayHub ? kStateConnectHub : kStateIdle;
    LogThreadEvent("started.");
}

CZelSok::~CZelSok() {
    // The thread must be gone before the members it uses: ask it to end and
    // wait (a connect or a stalled send ends within their own time-outs).
    Quit();
    while (!Join(std::chrono::seconds(30))) {
    }
}

void CZelSok::LogThreadEvent(const char* what) {
    if (!g_bVerboseLog)
        return;
    if (m_nWay >= 0) {
        LogSetColor(0, kColourPeerThread);
        LogNewLine("\tThread way %d %s", m_nWay, what);
    } else {
        LogSetColor(0, kColourServerThread);
        LogNewLine("%s way %d %s", m_nWay == kWayNode ? "g_prurUzez" : "g_pzelHub", m_nWay, what);
    }
}

// --- LineTarget and sending ------------------------------------------------

void CZelSok::LogSent(uint32_t colour, const char* text) {
    LogSetColor(0, colour);
    if (std::strcmp(text, "Way ") == 0)
        LogNewLine("%s", text);
    else
        Log("%s", text);
}

int CZelSok::SendLine(const char* line) { return ::SendLine(*this, line); }

void CZelSok::QueuePendingLine(const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pendingLines.push_back(line);
    }
    platform::PostThreadMessage(Id(), msg::WM_SEND_PENDING_LINE);
}

void CZelSok::SetState(int state) {
    m_nState.store(state);
    Wake();
}

void CZelSok::PostClose() {
    if (Id() != 0)
        platform::PostThreadMessage(Id(), msg::WM_WAY_CLOSE);
}

void CZelSok::PeerLeaves() {
    m_bPeerLeft = 1;
    PostClose();
}

void CZelSok::Wake() { platform::PostThreadMessage(Id(), msg::WM_THREAD_WAKE); }

void CZelSok::OnConnectionDropped(int closeNow) {
    std::snprintf(m_szDropReason, sizeof m_szDropReason, "%s", "THREAD : CONNECTION DROPPED");
    m_bDropped = 1;
    if (closeNow)
        m_bClosing = 1;
    Wake();
}

void CZelSok::CloseDelayed() {
    Sleep(300);
    Close();
}

// --- Log --------------------------------------------------------------------

namespace {

// Formats a way's log text into a buffer of the log ring's size.
struct LogText {
    char text[WayLogRing::kFormatBufferSize];
    LogText(const char* format, va_list args) { std::vsnprintf(text, sizeof text, format, args); }
};

}  // namespace

#define QUILL_WAY_LOG(method)                                 \
    void CZelSok::method(const char* format, ...) {           \
        if (!format || !*format) {                            \
            m_logRing.method("%s", "");                       \
            return;                                           \
        }                                                     \
        va_list args;                                         \
        va_start(args, format);                               \
        const LogText formatted(format, args);                \
        va_end(args);                                         \
        m_logRing.method("%s", formatted.text);               \
    }
QUILL_WAY_LOG(Log)
QUILL_WAY_LOG(LogLine)
QUILL_WAY_LOG(LogNewLine)
QUILL_WAY_LOG(LogNewLineNotify)
#undef QUILL_WAY_LOG

// --- Thread messages --------------------------------------------------------

bool CZelSok::PreTranslateMessage(const platform::Message& m) {
    switch (m.number) {
    case msg::WM_THREAD_WAKE:
        return true;
    case msg::WM_THREAD_QUIT:
        Quit();
        return true;
    case msg::WM_SECOND_TICK:
        OnSecondTick();
        return true;
    case msg::WM_WAY_CLOSE:
        m_bClosing = 1;
        Wake();
        PostLogNotify();
        return true;
    case msg::WM_WAY_CLOSE_ASYNC:
        PostClose();
        return true;
    case msg::WM_CLEAR_PEER_RECORD:
        ClearOwnRecord();
        return true;
    case msg::WM_SEND_KEEPALIVE:
        SendKeepAlive(static_cast<int>(m.wParam));
        return true;
    case msg::WM_SEND_PENDING_LINE: {
        std::deque<std::string> lines;
        {
            std::lock_guard<std::mutex> lock(m_pendingMutex);
            lines.swap(m_pendingLines);
        }
        for (const std::string& line : lines)
            SendLine(line);
        return true;
    }
    case msg::WM_SOCKET_CLOSED:
        OnConnectionDropped(static_cast<int>(m.wParam));
        return true;
    case msg::WM_SEND_TEST_STREAM:
        SendLine("G2S_TEST");
        return true;
    default:
        return false;
    }
}

// --- The idle pass ------------------------------------------------------------

void CZelSok::WaitIdle(uint32_t now, int timeoutLimit) {
    // Until a message comes (a socket notice, a line to send, a close) or
    // the one-second timers are due; in the last seconds before the time-out
    // the seconds counter is looked at as often as it always was, so that
    // the way closes as soon as its time is up.
    uint32_t wait = kTimerPeriodMs - (now - m_dwLastTimerTick);
    if (m_nIdleSeconds.load() + kTimeoutWatchSeconds > timeoutLimit && wait > kTimeoutWatchMs)
        wait = kTimeoutWatchMs;
    m_nSecondAtWait = g_nSecondsCounter.load();
    m_bWaited = true;
    IdleWait(std::chrono::milliseconds(wait));
}

bool CZelSok::OnIdle(long) {
    if (m_startJob) {
        StartJob job = std::move(m_startJob);
        m_startJob = nullptr;
        job(*this);
    }
    if (m_bEnded)
        return false;  // nothing more to do but end: sleep until a message
    if (m_bClosing) {
        ClosingPass();
        return true;
    }

    // A silent way times out: 90 s once connected (or waiting for its
    // tunnel), 45 s before.  Every second the counter moved on while the
    // way waited counts; the seconds a long pass kept it busy count as one.
    const int limit = (IsConnected() || TunnelId() != 0) ? kTimeoutConnected : kTimeoutNotConnected;
    const int second = g_nSecondsCounter.load();
    const int workEnd = m_bWaited ? m_nSecondAtWait : second;
    m_bWaited = false;
    if (second != m_nLastSecondSeen) {
        // (A counter set back counts as one change, as any change did.)
        const int slept = second - workEnd;
        m_nIdleSeconds += (workEnd != m_nLastSecondSeen ? 1 : 0) + (slept > 0 ? slept : slept < 0 ? 1 : 0);
        m_nLastSecondSeen = second;
    }
    if (m_nIdleSeconds.load() > limit) {
        m_bClosing = 1;
        if (DebugLogOn() && g_bVerboseLog)
            LogNewLine("\tThread way %d comm time-out.", m_nWay);
        return true;
    }

    if (m_nWay < 0)
        RunConnectionState();

    if (m_nPendingReads.load() > 0) {
        m_nPendingReads.fetch_sub(1);
        m_nIdleSeconds = 0;
        ReceiveOnce();
    }

    DrainRxBuffer();
    FlushSendRing();
    NotifyPendingLog();

    if (m_nBusy.load() > 0) {
        m_nBusy.fetch_sub(1);
        return true;
    }

    const uint32_t now = Now();
    if (now < m_dwLastTimerTick)
        m_dwLastTimerTick = now;
    if (now - m_dwLastTimerTick >= kTimerPeriodMs) {
        m_dwLastTimerTick = now;
        OnSecondTick();
    }
    WaitIdle(now, limit);
    return true;
}

// Text that the handlers wrote without a notice of their own ("Added
// pilot ...") reaches the main log within the same pass.
void CZelSok::NotifyPendingLog() {
    const uint32_t fill = m_logRing.Fill();
    if (fill == 0) {
        m_dwLogFillNotified = 0;
        return;
    }
    if (fill != m_dwLogFillNotified) {
        m_dwLogFillNotified = fill;
        PostLogNotify();
    }
}

void CZelSok::ReceiveOnce() {
    char buffer[kReceiveMax];
    const ssize_t n = Receive(buffer, sizeof buffer);
    if (n <= 0)
        return;  // the close arrives as WM_SOCKET_CLOSED
    const int stored = FillRxBuf(buffer, static_cast<int>(n));
    if (stored == kRingStored) {
        while (GetRxFillPercent() > 75)
            DrainRxBuffer();
    } else if (stored == kRingFull) {
        LogSetColor(1, kRedBold);
        LogNewLine("Error P2PR FillRxBuf returned FULL, on way %d", m_nWay);
    } else {
        LogSetColor(1, kRedBold);
        LogNewLine("Error P2PR FillRxBuf returned 0x%.4X, on way %d", stored, m_nWay);
    }
    m_nBusy.fetch_add(1);
}

void CZelSok::DrainRxBuffer() {
    char buffer[kReadRxMax];
    const int n = ReadRx(buffer, sizeof buffer);
    if (n > 0)
        m_assembler.Feed(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(n));
}

void CZelSok::ReceiveRemaining() {
    char buffer[kReceiveMax];
    for (;;) {
        const ssize_t n = Receive(buffer, sizeof buffer);
        if (n <= 0)
            break;
        // Make room first: what is already queued goes to the dispatcher.
        while (FillRxBuf(buffer, static_cast<int>(n)) == kRingFull) {
            const uint32_t before = RingFill(m_rxRing);
            DrainRxBuffer();
            if (RingFill(m_rxRing) == before)
                return;
        }
    }
    while (!RingIsEmpty(m_rxRing) && IsConnected())
        DrainRxBuffer();
}

void CZelSok::FlushSendRing() {
    const int left = SendBufferedData();
    if (left != -3)
        return;
    // The peer has taken nothing for about 10 s: the way is dead.  What is
    // still queued stays queued and goes with the way.
    if (!m_bClosing) {
        std::snprintf(m_szDropReason, sizeof m_szDropReason, "%s", "THREAD : SEND STALLED");
        m_bDropped = 1;
        m_bClosing = 1;
    }
}

void CZelSok::ClosingPass() {
    if (m_nBusy.load() > 0) {
        m_nBusy.fetch_sub(1);
        return;
    }
    if (IsConnected()) {
        // A peer that closes right after its last line: that line is read
        // and handled before the socket goes.
        ReceiveRemaining();
        Sleep(300);
        Close();
    }

    if (m_nWay == kWayNode) {
        if (g_bAttached)
            PostToMainWindow(msg::WM_NODE_LOST);
        else if (NetUi().setConnectButtonText)
            NetUi().setConnectButtonText("CONNECT");
    } else if (m_nWay == kWayHub) {
        if (g_bNodesListReceived) {
            g_bNodesListReceived = 0;
            if (g_szNodesList[0])
                g_wNodeCreateCountdown = 2;
        } else {
            if (NetUi().setConnectButtonText)
                NetUi().setConnectButtonText("RECONNECTING");
            g_nReconnectCountdown = 80;
            LogSetColor(0, kGrey);
            LogNewLine("  Retrying in %d seconds...", 10);
        }
    }

    LogThreadEvent("dead.");
    PostLogNotify();

    // One end notice, naming this object: the main window retires the slot
    // only while it still holds this object.
    const uint32_t notice = (m_bDropped && !m_bPeerLeft) ? msg::WM_WAY_DROPPED : msg::WM_WAY_ENDED;
    m_bEnded = 1;
    PostToMainWindow(notice, reinterpret_cast<uintptr_t>(this), m_nWay);
}

void CZelSok::ClearOwnRecord() {
    // Only a peer way has a record in the table; its connection field stays
    // so that the way can still be found and retired.  A way that has ended
    // no longer owns its slot: the record may already be a new way's.
    if (!IsValidWay(m_nWay) || m_bEnded)
        return;
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    if (g_peerTable[m_nWay].connection == this)
        ClearPeerRecordKeepConnection(m_nWay);
}

// --- One-second timers ---------------------------------------------------------

void CZelSok::OnSecondTick() {
    if (m_nAttachTimeout.load() > 0 && --m_nAttachTimeout == 0)
        PostClose();

    if (m_nCloseCountdown.load() > 0 && --m_nCloseCountdown == 0) {
        m_bClosing = 1;
        PeerRecord rec;
        if (IsValidWay(m_nWay))
            CopyPeerRecordOut(m_nWay, rec);
        else
            std::memcpy(&rec, m_pRecord, sizeof rec);
        const bool pilot = rec.kind == 'P';
        if (m_nWay >= 0 && g_bRadarOn) {
            LogSetColor(0, kGrey);
            LogNewLine("%s", pilot ? "Pilot " : "ATC ");
            LogSetColor(1, kGrey);
            Log("%s", rec.callsign);
            LogSetColor(0, kGrey);
            Log(" is out of range.");
            if (pilot && NetUi().removePilotRow)
                NetUi().removePilotRow(m_nWay);
        }
        // Cleared at once, not through a message to this thread: the lists
        // refilled below must no longer find the peer.
        ClearOwnRecord();
        // His plot goes with his record, radar on or not; asked for once the
        // record is cleared, so that no later plot of the slot shows him.
        if (m_nWay >= 0 && pilot && NetUi().erasePilotPlot)
            NetUi().erasePilotPlot(m_nWay, rec.callsign);
        if (m_nWay >= 0 && g_bRadarOn && pilot)
            PostToRadars(msg::WM_RADAR_PILOT_REMOVED, m_nWay);
        if (pilot || !g_bRadarOn) {
            if (NetUi().fillStripList)
                NetUi().fillStripList();
            if (NetUi().fillAtcPilotList)
                NetUi().fillAtcPilotList();
        } else if (NetUi().fillAtcList) {
            NetUi().fillAtcList();
        }
        Wake();
    }

    if (m_nWay == kWayHub && m_nNodesRequestCountdown.load() > 0 && --m_nNodesRequestCountdown == 0) {
        if (DebugLogOn()) {
            LogSetColor(0, logcolour::kBlue);
            LogNewLine("Getting nodes list from hub %s ...", g_szServerAddress);
        } else {
            LogSetColor(0, kGrey);
            LogNewLine(" Getting nodes list from hub ...");
        }
        SendLine(FormatA2SGetNodes());
        PostLogNotify();
    }
}

// --- Keep-alive -----------------------------------------------------------------

void CZelSok::SendKeepAlive(int way) {
    if (!IsValidWay(way)) {
        if (DebugLogOn())
            LogNewLine("Internal Error SLF on way %d with index %d / %d!!!", m_nWay, way, MAX_WAYS);
        return;
    }
    const char kind = m_pRecord->kind;
    if (kind == 'P') {
        if (m_bKeepAlive) {
            SendLine(FormatA2P());
        } else {
            SendLine(FormatA2POff());
            m_nCloseCountdown = 2;
        }
    } else if (kind == 'A') {
        if (m_bKeepAlive) {
            SendLine(FormatA2A());
        } else {
            SendLine(FormatA2AOff());
            m_nCloseCountdown = 2;
        }
    }
}
