/*
 * Manages the one listening TCP socket. OpenMainTcpSocket creates and binds it, records the LAN
 * address, checks the buffer sizes can be read, listens, registers accept notices to the main
 * window and logs the start time; each failing step returns its own code. CloseMainTcpSocket drops
 * the notices and swaps the handle out atomically. MainTcpAccept hands the waiting connection to
 * the way's connection object, found under the peer-table lock. The notice id is touched only by
 * these UI-thread functions; g_sokMainTcp is also read by other threads.
 */
#include "net/main_tcp.h"

#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "net/net_state.h"
#include "net/zel_sok.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

std::atomic<platform::SocketHandle> g_sokMainTcp{platform::kInvalidSocket};

namespace {

// The watch of the listening socket's accept notices (UI thread).
platform::NoticeId g_mainTcpNotice = 0;

// The bind errors the log names; any other is shown by its number.
bool IsNamedBindError(int code) {
    switch (code) {
    case platform::WSAEFAULT:
    case platform::WSAEINVAL:
    case platform::WSAEINPROGRESS:
    case platform::WSAENOTSOCK:
    case platform::WSAEADDRINUSE:
    case platform::WSAEADDRNOTAVAIL:
    case platform::WSAENETDOWN:
    case platform::WSAENOBUFS:
    case platform::WSANOTINITIALISED:
        return true;
    default:
        return false;
    }
}

void LogBindError(int err) {
    const int code = platform::SocketErrorNumber(err);
    const char* name = platform::SocketErrorName(err);
    LogSetStyle(0, logcolour::kRed);
    // A code in the list whose name lookup returned null is still logged by number.
    if (name && IsNamedBindError(code))
        LogPrintLine("bind g_sokMainTcp : Error %s", name);
    else
        LogPrintLine("bind g_sokMainTcp : Error WHATS : %d", code);
}

// The first IPv4 address of an interface that is up and not the loopback,
// in dotted form; false when the machine has none.
bool FindLanAddress(char* out, size_t size) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    // The loop stops at the first interface that yields a dotted address; the list is freed on
    // every path once getifaddrs succeeded.
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        if ((a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        sockaddr_in sin;
        // Copying avoids reading the generic sockaddr through a sockaddr_in pointer; AF_INET was
        // checked just above.
        std::memcpy(&sin, a->ifa_addr, sizeof sin);
        // Any 127.x.x.x address is skipped, even on an interface not flagged as loopback.
        if ((ntohl(sin.sin_addr.s_addr) >> 24) == 127)
            continue;
        char dotted[INET_ADDRSTRLEN] = "";
        if (inet_ntop(AF_INET, &sin.sin_addr, dotted, sizeof dotted)) {
            std::snprintf(out, size, "%s", dotted);
            found = true;
        }
    }
    freeifaddrs(list);
    return found;
}

void CloseAfterFailure(platform::SocketHandle s) {
    // The global is cleared before the close, so a load after this point sees kInvalidSocket
    // rather than a closed handle.
    g_sokMainTcp.store(platform::kInvalidSocket);
    platform::CloseSocketHandle(s);
}

}  // namespace

void FormatZuluTime(time_t t, char* out, size_t size) {
    if (!out || size == 0)
        return;
    // Emptied first so a failed conversion leaves "".
    out[0] = 0;
    struct tm utc {};
    if (!gmtime_r(&t, &utc))
        return;
    FormatDayDate(utc, " ", " Zulu", out, size);
}

int OpenMainTcpSocket() {
    // Closing first lets a repeated open replace the previous socket and its notice.
    CloseMainTcpSocket();
    const platform::WindowHandle window = g_hMainWindow.load();

    const platform::SocketHandle s = platform::CreateTcpSocket();
    if (s == platform::kInvalidSocket)
        return platform::kInvalidSocket;

    const int bindError = platform::BindTcpAnyAddress(s, g_wTcpPort);
    if (bindError != 0) {
        LogBindError(bindError);
        platform::CloseSocketHandle(s);
        // Bind failed before the handle was published, so only the local handle needs closing.
        return -330;
    }
    g_sokMainTcp.store(s);

    char lan[sizeof g_szLanIpAddress];
    // Without a LAN address, g_szLanIpAddress keeps its previous text.
    if (FindLanAddress(lan, sizeof lan))
        std::snprintf(g_szLanIpAddress, sizeof g_szLanIpAddress, "%s", lan);

    // The sizes are read only to check that the calls succeed; the values are discarded.
    int size = 0;
    if (platform::GetSocketIntOption(s, SO_SNDBUF, &size) != 0) {
        ShowMessageBox("Warning", "getsockopt() failed SO_SNDBUF");
        return -331;
    }
    if (platform::GetSocketIntOption(s, SO_RCVBUF, &size) != 0) {
        ShowMessageBox("Warning", "getsockopt() failed SO_RCVBUF");
        return -332;
    }

    if (platform::ListenTcp(s) != 0) {
        CloseAfterFailure(s);
        return -5;
    }

    // A notice id of 0 means the watch could not be set up.
    g_mainTcpNotice = platform::SocketNotices::WatchListening(s, window, msg::WM_MAIN_TCP_ACCEPT);
    if (g_mainTcpNotice == 0) {
        CloseAfterFailure(s);
        return -6;
    }

    const time_t now = std::time(nullptr);
    char zulu[128];
    FormatZuluTime(now, zulu, sizeof zulu);
    char local[64] = "";
    struct tm localTime {};
    // The local-time part is added only when conversion succeeds; otherwise the line shows Zulu
    // time alone.
    if (localtime_r(&now, &localTime))
        std::strftime(local, sizeof local, ", Local = %H:%M:%S", &localTime);
    LogSetStyle(0, logcolour::kNormal);
    LogPrintLine("Radar is listening to ZELMOR requests, on TCP port %d, started on %s%s",
                 static_cast<int>(g_wTcpPort), zulu, local);
    return 0;
}

void CloseMainTcpSocket() {
    platform::SocketNotices::Unwatch(g_mainTcpNotice);
    g_mainTcpNotice = 0;
    // exchange makes a second close find kInvalidSocket and do nothing.
    const platform::SocketHandle s = g_sokMainTcp.exchange(platform::kInvalidSocket);
    if (s != platform::kInvalidSocket)
        platform::CloseSocketHandle(s);
}

int MainTcpAccept(int way) {
    // The range check comes before g_peerTable is indexed.
    if (way < 0 || way >= MAX_WAYS)
        return -2;
    CZelSok* zelsok = nullptr;
    {
        // The lock is held only while the pointer is read; Accept runs after it is released.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        zelsok = g_peerTable[way].connection;
    }
    if (!zelsok) {
        LogSetStyle(0, logcolour::kRed);
        // The log shows the way 1-based.
        LogPrintLine("MainTcpAccept null pointer on index %d", way + 1);
        return -3;
    }
    // Every non-zero result of Accept collapses into -1.
    return zelsok->Accept(g_sokMainTcp.load()) == 0 ? 0 : -1;
}
