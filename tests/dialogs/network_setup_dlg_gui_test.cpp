// The network setup on screen: every showing reloads the file, a direct hub
// hides the page path, a web site shows site and page, and Save stores the
// entries in their stored form (a port above 65,535 as 55004).
#include "dialogs/network_setup_dlg.h"

#include "common/config_writes.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/settings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/setup_test_support.h"
#include "support/config_write_support.h"
#include "support/recording_main_log.h"
#include "support/screenshot_support.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Message boxes are answered OK and their titles recorded, so that no modal box blocks the test.
// The ini file is written with CRLF lines before Create so the window has values to load.
class NetworkSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string&) {
            boxes_.push_back(title);
            return kMessageBoxOk;
        });
        ini_.Write("[GENERAL]\r\nFirstName=Demo\r\nLastName=Controller\r\nLogin=demo\r\nPassword=secret\r\n"
                   "[NETWORK]\r\nTcpPortNumber=55010\r\nConnectWebSite=network.example.org\r\n"
                   "ConnectPagePath=/connect.php\r\nLanIpAddress=192.168.1.20\r\n");
        ASSERT_TRUE(dlg_.Create(nullptr));
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        ResetSettingsToDefaults();
    }
    // This is null when the control with that id is not a line edit.
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(dlg_.Control(id)); }
    // It is true when the saved file holds exactly that "SECTION/Key=value" line.
    bool Saved(const std::string& key) const {
        const std::vector<std::string> keys = ini_.Keys();
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }

    testsupport::ScratchIni ini_;
    CNetworkSetup dlg_;
    std::vector<std::string> boxes_;
};

TEST_F(NetworkSetupTest, EveryShowingReloadsTheFile) {
    dlg_.show();
    EXPECT_EQ(dlg_.windowTitle(), QStringLiteral("Networking setup"));
    EXPECT_EQ(Edit(CNetworkSetup::kIdFirstName)->text(), QStringLiteral("Demo"));
    EXPECT_EQ(Edit(CNetworkSetup::kIdPort)->text(), QStringLiteral("55010"));
    EXPECT_EQ(Edit(CNetworkSetup::kIdPassword)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Edit(CNetworkSetup::kIdLanAddress)->text(), QStringLiteral("192.168.1.20"));
    // The result label joins the web site and the page path.
    EXPECT_EQ(qobject_cast<QLabel*>(dlg_.Control(CNetworkSetup::kIdResult))->text(),
              QStringLiteral("network.example.org/connect.php"));
    EXPECT_TRUE(Edit(CNetworkSetup::kIdPagePath)->isVisible());
    testsupport::SaveScreenshot(&dlg_, "network-setup-window");

    // Escape hides without saving; the next showing has the file's values.
    Edit(CNetworkSetup::kIdFirstName)->setText(QStringLiteral("Other"));
    QTest::keyClick(Edit(CNetworkSetup::kIdFirstName), Qt::Key_Escape);
    EXPECT_FALSE(dlg_.isVisible());
    dlg_.show();
    EXPECT_EQ(Edit(CNetworkSetup::kIdFirstName)->text(), QStringLiteral("Demo"));
}

// A site that begins with a digit and carries a port is treated as a direct hub. The label
// changes, and the page path and its explanation are hidden.
TEST_F(NetworkSetupTest, ADirectHubHidesThePagePathAndIsSavedWithSemicolons) {
    dlg_.show();
    QLineEdit* site = Edit(CNetworkSetup::kIdSite);
    site->selectAll();
    QTest::keyClicks(site, "192.0.2.2:55000");
    EXPECT_EQ(qobject_cast<QLabel*>(dlg_.Control(CNetworkSetup::kIdResult))->text(),
              QStringLiteral("Direct connection (Not via Website)"));
    EXPECT_FALSE(Edit(CNetworkSetup::kIdPagePath)->isVisible());
    EXPECT_FALSE(dlg_.Control(CNetworkSetup::kIdPageExplanation)->isVisible());
    testsupport::SaveScreenshot(&dlg_, "network-setup-direct-hub");

    QLineEdit* login = Edit(CNetworkSetup::kIdLogin);
    login->selectAll();
    QTest::keyClicks(login, "a:b*c");
    QLineEdit* port = Edit(CNetworkSetup::kIdPort);
    port->selectAll();
    QTest::keyClicks(port, "70000");
    qobject_cast<QAbstractButton*>(dlg_.Control(CNetworkSetup::kIdSave))->click();
    EXPECT_FALSE(dlg_.isVisible());
    // The site's colon is stored as a semicolon, and the colon and asterisk of the login as
    // underscores. The hub list keeps the typed colon form, and an out-of-range port is stored as
    // 55004.
    EXPECT_TRUE(Saved("NETWORK/ConnectWebSite=192.0.2.2;55000"));
    EXPECT_TRUE(Saved("GENERAL/Login=a_b_c"));
    EXPECT_TRUE(Saved("NETWORK/TcpPortNumber=55004"));  // never wrapped to 4464
    EXPECT_TRUE(Saved("NETWORK/LanIpAddress=192.168.1.20"));
    EXPECT_STREQ(g_szHubList, "192.0.2.2:55000");
    EXPECT_TRUE(boxes_.empty());
}

// The report of earlier writes is cleared first. A failed write then shows no message box; it
// shows one bold red main-log line built from kConfigNotWrittenText and the ini path, and the
// window still hides.
TEST_F(NetworkSetupTest, AFailedSaveIsToldInTheMainLog) {
    testsupport::ResetConfigWriteReport();
    testsupport::RecordingMainLog log;
    dlg_.show();
    ini_.MakeUnwritable();
    // Return in the voice box takes the same path as Save.
    QTest::keyClick(Edit(CNetworkSetup::kIdVoice), Qt::Key_Return);
    EXPECT_TRUE(boxes_.empty());
    char told[1024];
    std::snprintf(told, sizeof told, kConfigNotWrittenText, g_szIniPath);
    EXPECT_EQ(log.BoldTexts(logcolour::kRed), std::vector<std::string>{told});
    EXPECT_FALSE(dlg_.isVisible());
}

}  // namespace
