// The web-page client on 127.0.0.1 against a page served by the test: the
// request it sends, the hub list and notices it takes from the reply, the
// reply's last line read even when the close is seen first, and the failed
// starts with their texts.
#include "net/main_web_site_socket.h"

#include "common/main_log.h"
#include "common/messages.h"
#include "common/settings.h"
#include "net/net_state.h"
#include "platform/window_message.h"

#include <QObject>
#include <gtest/gtest.h>

#include "support/loopback_support.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// The main window's part: socket notices to the client, and the end notices
// it posts.  With closeFirst, the first notice is passed on as the close, as
// a platform that reports the peer's close before the data has been read
// would do.
class StandInWindow : public QObject {
public:
    StandInWindow() { g_hMainWindow.store(handle); }
    ~StandInWindow() override {
        g_hMainWindow.store(0);
        platform::UnregisterWindow(handle);
    }
    platform::WindowHandle handle = platform::RegisterWindow(this);
    CMainWebSiteSocket* client = nullptr;
    bool closeFirst = false;
    std::vector<platform::Message> ends;

protected:
    void customEvent(QEvent* e) override {
        const platform::Message& m = static_cast<platform::WindowMessageEvent*>(e)->message;
        if (m.number == msg::WM_THREAD_SELF_CLEARED) {
            ends.push_back(m);
        } else if (m.number == msg::WM_SOCKET_NOTIFY && client && client->MatchesNotice(m.wParam)) {
            if (platform::NoticeEvent(m.lParam) != platform::kSocketRead || closeFirst) {
                platform::PostThreadMessage(client->Id(), msg::WM_SOCKET_CLOSED, 1);
            } else {
                client->AddPendingRead();
                platform::PostThreadMessage(client->Id(), msg::WM_THREAD_WAKE);
            }
        }
    }
};

class RecordingLog : public MainLogSink {
public:
    void SetStyle(bool bold, uint32_t colour) override {
        char text[32];
        std::snprintf(text, sizeof text, "<%d %06X>", bold ? 1 : 0, colour);
        text_ += text;
    }
    void SetItalic(bool italic) override {
        if (italic)
            text_ += "<i>";
    }
    void Append(const char* text) override { text_ += text; }
    void AppendLine(const char* text) override { text_ += std::string("\n") + text; }
    std::string text_;
};

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        std::snprintf(g_szConnectWebSite, sizeof g_szConnectWebSite, "%s", "localhost");
        std::snprintf(g_szConnectPagePath, sizeof g_szConnectPagePath, "%s", "/network.php");
        g_szHubList[0] = 0;
        std::snprintf(g_szHubAddress, sizeof g_szHubAddress, "%s", "old hub");
        SetMainLogSink(&log);
    }
    void TearDown() override {
        client.reset();
        SetMainLogSink(nullptr);
        ResetSettingsToDefaults();
        g_szHubAddress[0] = 0;
    }

    // Makes and starts the client against `port`.
    void Start(uint16_t port) {
        client = std::make_unique<CMainWebSiteSocket>(port, [this](uint64_t serial) {
            std::lock_guard<std::mutex> lock(mutex);
            hubStarts.push_back(serial);
        });
        client->SetSleeper([](int) {});
        window.client = client.get();
        ASSERT_TRUE(client->InitBuffers());
        ASSERT_TRUE(client->CreateThread());
    }
    // The request the page received (up to its blank line).
    static std::string ReadRequest(int s) {
        std::string request;
        PumpUntil([&] {
            request += ReadAvailable(s);
            return request.find("\r\n\r\n") != std::string::npos;
        });
        return request;
    }
    bool Ended() {
        return PumpUntil([&] { return !window.ends.empty(); });
    }
    std::vector<uint64_t> HubStarts() {
        std::lock_guard<std::mutex> lock(mutex);
        return hubStarts;
    }

    StandInWindow window;
    RecordingLog log;
    Listener page;
    std::unique_ptr<CMainWebSiteSocket> client;
    std::mutex mutex;
    std::vector<uint64_t> hubStarts;
};

void SendAll(int s, const std::string& text) { ::send(s, text.data(), text.size(), MSG_NOSIGNAL); }

const char kReply[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n"
    "FROMWEBSITE_START\r\n"
    "FROMWEBSITE_YOUR_IP:198.51.100.7\r\n"
    "FROMWEBSITE_COLOR:GREEN\r\n"
    "FROMWEBSITE_ITALIC\r\n"
    "FROMWEBSITE_PRINT:Welcome\r\n"
    "FROMWEBSITE_CHECK_VERSION:2.3.0\r\n"
    "FROMWEBSITE_PRINT:!\r\n"
    "FROMWEBSITE_HUBS_LIST:127.0.0.1:55000\r\n"
    "FROMWEBSITE_END\r\n";

}  // namespace

TEST_F(WebClientTest, TheReplyGivesTheHubListAndNoticesThenStartsTheHub) {
    Start(page.port);
    const int s = page.AcceptOne();
    ASSERT_GE(s, 0);
    EXPECT_EQ(ReadRequest(s),
              "GET /network.php?ZAVEVUZUDODURAZORU=2.2.9 HTTP/1.1\r\nHost: localhost\r\nConnection: Keep-Alive\r\n\r\n");
    // The page answers and closes at once: the data and the close arrive
    // together.
    SendAll(s, kReply);
    ::close(s);
    ASSERT_TRUE(Ended()) << log.text_;
    EXPECT_EQ(HubStarts(), std::vector<uint64_t>{client->Serial()});
    EXPECT_STREQ(g_szHubList, "127.0.0.1:55000");
    EXPECT_STREQ(g_szExternalAddress, "198.51.100.7");
    EXPECT_EQ(window.ends.front().wParam, client->Serial());
    EXPECT_EQ(window.ends.front().lParam, -2000);
    EXPECT_NE(log.text_.find("<0 04F05C><i>Welcome"), std::string::npos) << log.text_;
    EXPECT_NE(log.text_.find("<1 14A7F5>\nA new release version 2.3.0 of this software is available, feel free to "
                             "update.<0 04F05C><i>!"),
              std::string::npos)
        << log.text_;
}

TEST_F(WebClientTest, WhatArrivedBeforeTheCloseIsReadEvenWhenTheCloseIsSeenFirst) {
    window.closeFirst = true;
    Start(page.port);
    const int s = page.AcceptOne();
    ASSERT_GE(s, 0);
    ReadRequest(s);
    SendAll(s, kReply);
    ::close(s);
    ASSERT_TRUE(Ended()) << log.text_;
    // The whole reply was read before the socket went: its END started the
    // hub.
    EXPECT_EQ(HubStarts(), std::vector<uint64_t>{client->Serial()});
    EXPECT_STREQ(g_szHubList, "127.0.0.1:55000");
}

TEST_F(WebClientTest, AReplyWithoutItsEndNeverStartsTheHub) {
    Start(page.port);
    const int s = page.AcceptOne();
    ASSERT_GE(s, 0);
    ReadRequest(s);
    SendAll(s, "HTTP/1.1 200 OK\r\n\r\nFROMWEBSITE_START\r\nFROMWEBSITE_HUBS_LIST:0\r\n");
    ::close(s);
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(HubStarts().empty());
    // "0": no hub at all.
    EXPECT_STREQ(g_szHubList, "");
    EXPECT_STREQ(g_szHubAddress, "");
}

TEST_F(WebClientTest, AFailedStartIsLoggedAndEndsTheClient) {
    struct Case {
        const char* site;
        const char* page;
        bool refusedPort;
        const char* text;
    } cases[] = {
        {"", "/network.php", false,
         "Can't connect ! The server or the PHP page are not valid, please setup and try again"},
        {"localhost", "", false,
         "Can't connect ! The server or the PHP page are not valid, please setup and try again"},
        {"localhost", "/network.php", true, "Can't connect to website at localhost:"},
    };
    for (const Case& c : cases) {
        std::snprintf(g_szConnectWebSite, sizeof g_szConnectWebSite, "%s", c.site);
        std::snprintf(g_szConnectPagePath, sizeof g_szConnectPagePath, "%s", c.page);
        window.ends.clear();
        log.text_.clear();
        HeldPort refusing;
        Start(c.refusedPort ? refusing.port : page.port);
        ASSERT_TRUE(Ended()) << c.text;
        EXPECT_NE(log.text_.find(std::string("<1 1010E6>\n") + c.text), std::string::npos) << log.text_;
        EXPECT_TRUE(HubStarts().empty());
        client.reset();
    }
}

TEST_F(WebClientTest, WayCloseEndsTheClientWithItsNotice) {
    Start(page.port);
    const int s = page.AcceptOne();
    ASSERT_GE(s, 0);
    ReadRequest(s);
    platform::PostThreadMessage(client->Id(), msg::WM_WAY_CLOSE);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(window.ends.front().wParam, client->Serial());
    EXPECT_TRUE(HubStarts().empty());
    // The socket is closed with it: the page sees the end of the connection.
    std::string rest;
    EXPECT_TRUE(PumpUntil([&] {
        char b[64];
        return ::recv(s, b, sizeof b, MSG_DONTWAIT) == 0;
    }));
    ::close(s);
}
