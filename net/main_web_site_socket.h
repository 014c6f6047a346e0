// CMainWebSiteSocket: the client of the network's web page.
//
// When the network setup names a web site instead of a direct hub list,
// connecting starts here: one HTTP GET of the configured page on the site
// ("GET <page>?ZAVEVUZUDODURAZORU=2.2.9 HTTP/1.1"), the reply read line by
// line (net/web_site_reply.h), its commands carried out, and at the reply's
// end the hub connection is started and the client ends itself.
//
// A CSoketK thread: its idle pass sends the request once, receives what the
// UI thread's read notices announce and feeds it to the reply parser.  It
// ends through its stop flag (WM_WAY_CLOSE, a drop, the reply's end or a
// failed start) with WM_THREAD_SELF_CLEARED (wParam = its serial number,
// lParam -2000) to the main window; the main window clears
// socConnectToWebSite only while it still holds the client of that serial,
// so a client that was replaced (the connect cycle restarts a client that
// took too long) never ends its successor.  It writes the main log directly
// (carried to the UI thread) and g_szHubList, g_szHubAddress and
// g_szExternalAddress before the hub way runs.
//
// What it received before the site closed the connection is read and
// handled before the socket goes, so the reply's last line is never lost.
#pragma once

#include "net/soket_k.h"
#include "net/web_site_reply.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class CMainWebSiteSocket : public CSoketK, private WebSiteActions {
public:
    // Code of the end notice (lParam of WM_THREAD_SELF_CLEARED).
    static constexpr intptr_t kEndNoticeCode = -2000;
    static constexpr uint16_t kHttpPort = 80;
    static constexpr int kReceiveMax = 4000;
    static constexpr int kPauseMs = 300;

    // Starts the hub connection on behalf of the client of `serial` (the
    // main window checks that it is still the current client).
    using StartHubFn = std::function<void(uint64_t serial)>;

    // Takes the site and page from the settings (g_szConnectWebSite,
    // g_szConnectPagePath) now, on the creating thread.
    CMainWebSiteSocket(uint16_t port, StartHubFn startHub);
    ~CMainWebSiteSocket() override;

    uint64_t Serial() const { return m_serial; }
    // The request as it is sent.
    std::string RequestText() const;

    // Test seams: the parser's state.
    const WebReplyParser& Parser() const { return m_parser; }

protected:
    bool PreTranslateMessage(const platform::Message& msg) override;
    bool OnIdle(long count) override;

private:
    // WebSiteActions
    void EmptyLine() override;
    void SetExternalAddress(const std::string& text) override;
    void Print(const std::string& text) override;
    void SetStyle(uint32_t effects, uint32_t colour) override;
    void NewRelease(int major, int minor, int build) override;
    void ShowMessage(const std::string& text) override;
    void StopRunning(const std::string& text) override;
    void SetHubList(const std::string& text) override;
    void ClearHubs() override;
    void ReplyEnded() override;

    // First pass: connect and send the request; false on a failure (logged).
    bool SendRequest();
    void ReceiveOnce();
    // Feeds what the receive ring holds to the parser.
    void FeedFromRing();
    // Takes everything still waiting on the socket, then feeds it.
    void ReceiveRemaining();
    // Sleeps, closes and leaves the reply; then asks the thread to end.
    void CloseAndEnd();

    const uint64_t m_serial;
    const uint16_t m_wPort;
    const std::string m_szSite;
    const std::string m_szPage;
    StartHubFn m_startHub;
    std::atomic<int> m_bStop{0};
    std::atomic<int> m_bCloseRequest{0};
    char m_szDropReason[1024] = {};
    int m_bStarted = 0;
    WebReplyParser m_parser;
};

// The running web-page client (UI thread sets and clears it).
extern std::atomic<CMainWebSiteSocket*> socConnectToWebSite;

// Makes a client for the configured site, initialises its buffers, keeps it
// in socConnectToWebSite and starts its thread.  Null (and nothing kept)
// when it could not be made or started.  UI thread.
CMainWebSiteSocket* StartWebPageClient(uint16_t port, CMainWebSiteSocket::StartHubFn startHub);
