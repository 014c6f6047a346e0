// The network setup's rules without a window: the port typed, the
// connect-target rule as the window shows it, and what a save stores.
#include "dialogs/network_setup_logic.h"

#include "common/config.h"
#include "common/settings.h"

#include <gtest/gtest.h>

#include "dialogs/setup_test_support.h"

#include <string>
#include <vector>

namespace {

// The settings are reset at both ends. Each test writes into its own scratch ini.
class NetworkSetupLogicTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettingsToDefaults(); }
    void TearDown() override { ResetSettingsToDefaults(); }
    testsupport::ScratchIni ini_;
};

// A value from 1 to 65535 is kept. Empty, zero, too large or overflowing text gives 55004.
TEST_F(NetworkSetupLogicTest, PortIsReadAsTheLoaderReadsItNeverWrapped) {
    const struct {
        const char* text;
        int port;
    } cases[] = {
        {"55010", 55010}, {"65535", 65535}, {"1", 1},          {"", 55004},
        {"0", 55004},     {"65536", 55004}, {"70000", 55004},  // 70000 would wrap to 4464
        {"131072", 55004}, {"99999999999999999999", 55004},
    };
    for (const auto& c : cases)
        EXPECT_EQ(networksetup::PortFromText(c.text), c.port) << '"' << c.text << '"';
}

// The port is left empty and LAN address is never set, so they are stored as 55004 and as an empty
// value. Colons and asterisks in names and in the page path become underscores.
TEST_F(NetworkSetupLogicTest, ADirectHubIsStoredWithSemicolonsAndHidesThePagePath) {
    NetworkForm form;
    form.firstName = "Jo:hn*";
    form.lastName = "Smith";
    form.login = "ab:cd*ef";
    form.password = "pw";
    form.port = "";
    form.site = "192.0.2.2:55000";
    form.pagePath = "/a:b";
    form.voice = "voice/room";
    ASSERT_TRUE(networksetup::Save(form, ini_.Path()));
    const std::vector<std::string> expected = {
        "GENERAL/FirstName=Jo_hn_",     "GENERAL/LastName=Smith",
        "GENERAL/Login=ab_cd_ef",       "GENERAL/Password=pw",
        "NETWORK/TcpPortNumber=55004",  "NETWORK/ConnectWebSite=192.0.2.2;55000",
        "NETWORK/ConnectPagePath=/a_b", "NETWORK/VoiceUrl=voice/room",
        "NETWORK/LanIpAddress=",
    };
    EXPECT_EQ(ini_.Keys(), expected);
    EXPECT_EQ(g_bDirectHubList, 1);
    EXPECT_STREQ(g_szHubList, "192.0.2.2:55000");
    const ConnectTargetView view = networksetup::TargetFromSettings();
    EXPECT_TRUE(view.direct);
    EXPECT_EQ(view.result, "Direct connection (Not via Website)");
    // Shown again as typed.
    EXPECT_EQ(networksetup::FormFromSettings().site, "192.0.2.2:55000");
    EXPECT_EQ(networksetup::FormFromSettings().login, "ab_cd_ef");
}

// A name as the site is not direct, and it becomes both the network identity and the connect
// target.
TEST_F(NetworkSetupLogicTest, AWebSiteShowsSiteAndPageAndBecomesTheNetworkIdentity) {
    ConnectTargetView view = networksetup::ApplyConnectTarget("network.example.org", "/connect.php");
    EXPECT_FALSE(view.direct);
    EXPECT_EQ(view.result, "network.example.org/connect.php");
    EXPECT_STREQ(g_szNetworkId, "network.example.org");
    EXPECT_STREQ(g_szConnectPagePath, "/connect.php");
    EXPECT_EQ(g_bDirectHubList, 0);

    // Typing a digit first turns it into a direct hub; the identity stays.
    view = networksetup::ApplyConnectTarget("10.0.0.1:55000", "/connect.php");
    EXPECT_TRUE(view.direct);
    EXPECT_EQ(view.result, kDirectConnectionText);
    EXPECT_STREQ(g_szConnectWebSite, "10.0.0.1;55000");
    EXPECT_STREQ(g_szHubList, "10.0.0.1:55000");
    EXPECT_STREQ(g_szNetworkId, "network.example.org");
}

// The widths are 30 for the first name, 14 for the login, 1019 for the site and 126 for the voice
// URL. The site does not begin with a digit, so it also becomes the network identity, cut to 127.
TEST_F(NetworkSetupLogicTest, LongEntriesAreCutToTheirStoredWidths) {
    NetworkForm form;
    form.firstName = std::string(40, 'f');
    form.login = std::string(20, 'l');
    form.site = std::string(1100, 's');
    form.voice = std::string(200, 'v');
    form.port = "55004";
    ASSERT_TRUE(networksetup::Save(form, ini_.Path()));
    EXPECT_EQ(std::string(g_szFirstName), std::string(30, 'f'));
    EXPECT_EQ(std::string(g_szLogin), std::string(14, 'l'));
    EXPECT_EQ(std::string(g_szConnectWebSite).size(), 1019u);
    EXPECT_EQ(std::string(g_szNetworkId).size(), 127u);
    EXPECT_EQ(std::string(g_szVoiceUrl).size(), 126u);
}

}  // namespace
