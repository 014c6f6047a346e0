/*
 * Runs a thread that fetches the network's web page with a single HTTP GET, passes the reply to a
 * WebReplyParser and carries out the parser's callbacks: log lines, styles, the hub list, the
 * external address, a release notice, a message box or a stop. The idle pass drives the work. Its
 * first pass connects and sends the request. Each later pass takes one chunk per pending read
 * notice into the receive ring and then drains the ring into the parser. Ending is driven by
 * flags: PreTranslateMessage sets m_bStop or m_bCloseRequest, and OnIdle acts on them, closing the
 * socket and posting WM_THREAD_SELF_CLEARED before it quits.
 */
#include "net/main_web_site_socket.h"

#include "common/diagnostics.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "common/version.h"
#include "net/line_state.h"
#include "net/net_state.h"
#include "platform/sockets.h"

#include <cerrno>
#include <cstdio>

// The running client, or null. This file sets it in StartWebPageClient and clears it there only
// when the thread fails to start.
std::atomic<CMainWebSiteSocket*> socConnectToWebSite{nullptr};

namespace {

constexpr uint32_t kNormal = logcolour::kNormal;
constexpr uint32_t kRed = logcolour::kRed;

// Serials start at 1 and each new client takes the next one, so the serials in end notices and hub
// starts identify one client.
std::atomic<uint64_t> g_nextSerial{1};

// The receive errors the log names; any other is shown by its number.
constexpr int kNamedReceiveErrors[] = {
    platform::WSAEINTR,     platform::WSAEFAULT,     platform::WSAEINVAL,       platform::WSAEWOULDBLOCK,
    platform::WSAEINPROGRESS, platform::WSAENOTSOCK, platform::WSAEMSGSIZE,     platform::WSAEOPNOTSUPP,
    platform::WSAENETDOWN,  platform::WSAENETRESET,  platform::WSAECONNABORTED, platform::WSAECONNRESET,
    platform::WSAENOTCONN,  platform::WSAESHUTDOWN,  platform::WSAETIMEDOUT,    platform::WSANOTINITIALISED,
};

}  // namespace

// m_parser is bound to this object's WebSiteActions overrides. The site and page are copied here,
// so later changes to the settings leave a running client unchanged.
CMainWebSiteSocket::CMainWebSiteSocket(uint16_t port, StartHubFn startHub)
    : m_serial(g_nextSerial.fetch_add(1)),
      m_wPort(port),
      m_szSite(g_szConnectWebSite),
      m_szPage(g_szConnectPagePath),
      m_startHub(std::move(startHub)),
      m_parser(*this) {}

CMainWebSiteSocket::~CMainWebSiteSocket() {
    // The thread must be gone before the members it uses.
    Quit();
    // Join is retried with a 30-second bound until it succeeds, so the destructor blocks for as
    // long as the thread runs.
    while (!Join(std::chrono::seconds(30))) {
    }
}

std::string CMainWebSiteSocket::RequestText() const {
    // A page or site name too long for the 3072 bytes is cut by snprintf, not overflowed, so the
    // request then ends early.
    char request[3072];
    std::snprintf(request, sizeof request,
                  "GET %s?ZAVEVUZUDODURAZORU=%d.%d.%d HTTP/1.1\r\nHost: %s\r\nConnection: Keep-Alive\r\n\r\n",
                  m_szPage.c_str(), kVersionMajor, kVersionMinor, kVersionBuild, m_szSite.c_str());
    return request;
}

// --- Thread messages ---------------------------------------------------------

bool CMainWebSiteSocket::PreTranslateMessage(const platform::Message& m) {
    // Ticks and wakes are taken with no action here. Their arrival is what lets the sleeping
    // thread run its idle pass again.
    switch (m.number) {
    case msg::WM_SECOND_TICK:
    case msg::WM_THREAD_WAKE:
        return true;
    case msg::WM_WAY_CLOSE:
        m_bStop = 1;
        return true;
    case msg::WM_SOCKET_CLOSED:
        std::snprintf(m_szDropReason, sizeof m_szDropReason, "%s", "MAINWEBSITE : CONNECTION DROPPED");
        m_bCloseRequest = 1;
        // A nonzero wParam also ends the thread. With zero, only the connection closes and the
        // parser is reset.
        if (m.wParam)
            m_bStop = 1;
        return true;
    case msg::WM_THREAD_QUIT:
        Quit();
        return true;
    default:
        return false;
    }
}

// --- The idle pass -------------------------------------------------------------

bool CMainWebSiteSocket::OnIdle(long) {
    if (m_bCloseRequest) {
        // The flag is cleared before the pauses, so a close notice that arrives during them raises
        // a new request.
        m_bCloseRequest = 0;
        // What arrived before the close is handled first.
        ReceiveRemaining();
        Sleep(kPauseMs);
        Close();
        m_parser.Reset();
    }
    if (m_bStop) {
        if (IsConnected())
            Close();
        // wParam carries this client's serial and lParam carries kEndNoticeCode (-2000). Returning
        // false stops further idle calls before Quit takes effect.
        PostToMainWindow(msg::WM_THREAD_SELF_CLEARED, static_cast<uintptr_t>(m_serial), kEndNoticeCode);
        Quit();
        return false;
    }
    if (!m_bStarted) {
        m_bStarted = 1;
        // Runs on the first pass only. A failure goes through CloseAndEnd, whose posted
        // WM_WAY_CLOSE makes a later pass take the m_bStop branch.
        if (!SendRequest()) {
            CloseAndEnd();
            return true;
        }
    }
    // Only one receive per pass. Three pending notices take three passes, and each pass returns
    // true so the next one follows.
    if (m_nPendingReads.load() > 0) {
        m_nPendingReads.fetch_sub(1);
        ReceiveOnce();
    }
    // Runs on every pass, so data already in the ring keeps reaching the parser even when no
    // notice is pending.
    FeedFromRing();
    // Called again while work is waiting; otherwise the thread sleeps until
    // a message (a read notice's wake, the tick, a close) comes.
    return m_nPendingReads.load() > 0 || m_bStop || m_bCloseRequest;
}

bool CMainWebSiteSocket::SendRequest() {
    if (g_bVerboseLog) {
        LogSetStyle(0, kNormal);
        LogPrint("Connecting to %s%s\r\n", m_szSite.c_str(), m_szPage.c_str());
    }
    if (m_szSite.empty() || m_szPage.empty()) {
        LogSetStyle(1, kRed);
        LogPrintLine("Can't connect ! The server or the PHP page are not valid, please setup and try again");
        return false;
    }
    if (Connect(m_szSite.c_str(), m_wPort) != 0) {
        LogSetStyle(1, kRed);
        LogPrintLine("Can't connect to website at %s:%d", m_szSite.c_str(), static_cast<int>(m_wPort));
        return false;
    }
    const std::string request = RequestText();
    if (Send(request.data(), static_cast<int>(request.size())) != 0) {
        LogSetStyle(1, kRed);
        LogPrintLine("Can't send GET command to %s using\r\n%s", m_szSite.c_str(), request.c_str());
        return false;
    }
    return true;
}

void CMainWebSiteSocket::ReceiveOnce() {
    char buffer[kReceiveMax];
    const ssize_t n = Receive(buffer, sizeof buffer);
    if (n == 0) {
        // The site has closed the connection: what it sent is read first.
        FeedFromRing();
        CloseAndEnd();
        return;
    }
    if (n < 0) {
        // errno is read straight after Receive, before the logging calls can change it.
        const int err = errno;
        const int code = platform::SocketErrorNumber(err);
        LogSetStyle(1, kRed);
        bool named = false;
        for (int known : kNamedReceiveErrors)
            named = named || known == code;
        if (named)
            LogPrintLine("%s %s", "WSA_READ : Error NETWORK", platform::SocketErrorName(err));
        else
            LogPrintLine("%s WHATS : %d", "WSA_READ : Error NETWORK", code);
        LogSetStyle(0, kNormal);
        // A receive error is only logged. The connection stays open and the pending count has
        // already been lowered.
        return;
    }
    const int stored = FillRxBuf(buffer, static_cast<int>(n));
    // Any result other than kRingStored is logged as a hex code, and the chunk is not retried.
    if (stored != kRingStored) {
        LogSetStyle(1, kRed);
        LogPrintLine("Error RDN FillRxBuf returned 0x%.4X, on main connection", stored);
    }
}

void CMainWebSiteSocket::FeedFromRing() {
    char buffer[kReadRxMax];
    int n;
    // Stops once the parser reports its end, so nothing after the reply's end is fed. It also
    // stops when ReadRx returns zero or less.
    while (!m_parser.Ended() && (n = ReadRx(buffer, sizeof buffer)) > 0)
        m_parser.Feed(buffer, static_cast<size_t>(n));
}

void CMainWebSiteSocket::ReceiveRemaining() {
    char buffer[kReceiveMax];
    while (IsConnected() && !m_parser.Ended()) {
        const ssize_t n = Receive(buffer, sizeof buffer);
        if (n <= 0)
            break;
        // Room first: what the ring holds goes to the parser.
        FeedFromRing();
        // Receiving stops when the ring cannot keep a chunk. The chunk that did not fit is lost.
        if (FillRxBuf(buffer, static_cast<int>(n)) != kRingStored)
            break;
    }
    FeedFromRing();
}

void CMainWebSiteSocket::CloseAndEnd() {
    Sleep(kPauseMs);
    Close();
    m_parser.Reset();
    // Posted to its own thread rather than set directly, so the stop is handled in a later idle
    // pass and not inside a parser callback.
    platform::PostThreadMessage(Id(), msg::WM_WAY_CLOSE);
}

// --- What the reply asks for ---------------------------------------------------------

void CMainWebSiteSocket::EmptyLine() { LogPrintLine("%s", ""); }

void CMainWebSiteSocket::SetExternalAddress(const std::string& text) {
    std::snprintf(g_szExternalAddress, sizeof g_szExternalAddress, "%s", text.c_str());
}

void CMainWebSiteSocket::Print(const std::string& text) { LogPrint("%s", text.c_str()); }

void CMainWebSiteSocket::SetStyle(uint32_t effects, uint32_t colour) {
    // Only the bold and italic bits reach the log as effects. Any other effect bits the parser
    // holds are dropped.
    LogSetStyle(static_cast<int>(effects & (WebReplyParser::kBold | WebReplyParser::kItalic)), colour);
}

void CMainWebSiteSocket::NewRelease(int major, int minor, int build) {
    LogSetStyle(1, logcolour::kOrange);
    LogPrintLine("A new release version %d.%d.%d of this software is available, feel free to update.", major, minor,
                 build);
    // The page's own style again for what follows.
    SetStyle(m_parser.Effects(), m_parser.Colour());
}

void CMainWebSiteSocket::ShowMessage(const std::string& text) { ShowMessageBox("Message", "%s", text.c_str()); }

void CMainWebSiteSocket::StopRunning(const std::string& text) {
    ShowMessageBox("Warning", "This application must stop because :\r\n%s", text.c_str());
    // Nothing after this line is acted on: the program is ending.
    m_parser.Stop();
    // m_bStop is set as well, so the thread's next idle pass closes the socket and sends its end
    // notice.
    m_bStop = 1;
    EndProgram(-1);
}

void CMainWebSiteSocket::SetHubList(const std::string& text) {
    std::snprintf(g_szHubList, sizeof g_szHubList, "%s", text.c_str());
}

void CMainWebSiteSocket::ClearHubs() {
    g_szHubList[0] = 0;
    g_szHubAddress[0] = 0;
}

void CMainWebSiteSocket::ReplyEnded() {
    Sleep(kPauseMs);
    Close();
    // The site connection is closed and the parser reset before m_startHub runs, so the hub start
    // sees this client's serial with the site socket already gone.
    m_parser.Reset();
    if (m_startHub)
        m_startHub(m_serial);
    Sleep(kPauseMs);
    Close();
    platform::PostThreadMessage(Id(), msg::WM_WAY_CLOSE);
}

// --- Making one -------------------------------------------------------------------------

CMainWebSiteSocket* StartWebPageClient(uint16_t port, CMainWebSiteSocket::StartHubFn startHub) {
    auto* client = new CMainWebSiteSocket(port, std::move(startHub));
    if (!client->InitBuffers()) {
        delete client;
        return nullptr;
    }
    // The client is kept before its thread starts, so it is already current when the thread's
    // first messages arrive.
    socConnectToWebSite = client;
    if (!client->CreateThread()) {
        socConnectToWebSite = nullptr;
        delete client;
        return nullptr;
    }
    return client;
}
