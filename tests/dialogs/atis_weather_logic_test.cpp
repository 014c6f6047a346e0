// The ATIS and local weather rules: the ATIS in its protocol form and back,
// what each button sends and to whom, the local-METAR licence, the buffers
// the texts must fit, the cloud band's clamps, and a save that fails.
#include "dialogs/atis_weather_logic.h"

#include "common/config_writes.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/settings.h"
#include "net/line_state.h"
#include "net/net_state.h"
#include "net/network_messages.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "dialogs/recording_way.h"
#include "support/config_write_support.h"
#include "support/recording_main_log.h"
#include "support/recording_messaging_sink.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::RecordingWay;

// What the window sent: "<kinds> <line>", and "node" for the node's job.
class RecordingOutlet : public AtisWeatherOutlet {
public:
    std::vector<std::string> sent;
    // The kinds string comes first and the line after it, so "PA A2X_ATIS:..." records kinds "PA".
    // The last test shows what the kinds select: the ATIS sent with "PA" reaches both the 'P' and
    // the 'A' peer, and the weather sent with "P" reaches only the 'P' peer.
    void SendToLiveWays(const char* line, const char* kinds) override {
        sent.push_back(std::string(kinds) + " " + line);
    }
    // Recorded in the same vector as the sends, so tests can check that the node's job comes after
    // the send.
    void PublishAtisOnNode() override { sent.push_back("node"); }
};

// The logic works on process-wide globals. SetUp puts the local-METAR licence, the switch, the
// cloud flag and the own METAR in a known state, and TearDown puts them back, so no test sees
// another's leftovers.
class AtisWeatherLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseTestPosition();
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer from
        // data(). The ASSERT stops SetUp when no directory could be made.
        std::string pattern = (fs::temp_directory_path() / "atis_weather_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The ini file is only named here and not created. The saving tests rely on the logic
        // creating it.
        ini_ = (fs::path(dir_) / "Quillantero.ini").string();
        g_bSkillLocalMetar = 0;
        g_bLocalMetarOn = 0;
        g_bSubscribeClouds = 0;
        std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", kMetarDefaultText);
        SetMessagingSink(&displays_);
        // Every box is recorded as "title: text" and answered Ok, so nothing waits on a user. The
        // tests then check that boxes_ stays empty.
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string& text) {
            boxes_.push_back(title + ": " + text);
            return kMessageBoxOk;
        });
    }
    // The handler and sink are unhooked before the fixture's recorders are destroyed. g_prurUzez
    // and the peer table are cleared because the last test points them at RecordingWay objects
    // local to that test.
    void TearDown() override {
        SetMessageBoxHandler({});
        SetMessagingSink(nullptr);
        g_bSkillLocalMetar = 0;
        g_bLocalMetarOn = 0;
        g_bSubscribeClouds = 0;
        std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", kMetarDefaultText);
        g_prurUzez = nullptr;
        ClearPeerTable();
        // The error_code overload keeps a failed removal from throwing during TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The ini is read back through the same IniFile class. "<absent>" as the default tells a
    // missing key apart from an empty value.
    std::string Get(const char* section, const char* key) const {
        char buffer[1024];
        platform::IniFile(ini_).GetString(section, key, "<absent>", buffer, sizeof buffer);
        return buffer;
    }

    std::string dir_, ini_;
    RecordingOutlet outlet_;
    // Members are built in declaration order, so outlet_ exists before logic_ is constructed with
    // it.
    AtisWeatherLogic logic_{outlet_};
    testsupport::RecordingMessagingSink displays_;
    std::vector<std::string> boxes_;
};

// A newline becomes "%&" and a colon becomes ';'. The colon rule is one-way: the display keeps the
// ';'. Each newline converts on its own, so "A\n\nB\n" gives "A%&%&B%&" with the trailing break
// kept.
TEST_F(AtisWeatherLogicTest, TheAtisTravelsInItsProtocolFormAndComesBackLineByLine) {
    struct Case {
        const char* typed;
        const char* protocol;
        const char* shown;
    } cases[] = {
        {"Info A", "Info A", "Info A"},
        {"Info A\nQNH 1013", "Info A%&QNH 1013", "Info A\nQNH 1013"},
        {"Runway 27: wind calm", "Runway 27; wind calm", "Runway 27; wind calm"},
        {"A\n\nB\n", "A%&%&B%&", "A\n\nB\n"},
        {"", "", ""},
    };
    // Each case's protocol text is the input to AtisToDisplay, so both directions are checked from
    // the same table.
    for (const Case& c : cases) {
        EXPECT_EQ(AtisWeatherLogic::AtisToProtocol(c.typed), c.protocol) << c.typed;
        EXPECT_EQ(AtisWeatherLogic::AtisToDisplay(c.protocol), c.shown) << c.typed;
    }
    // What other programs store: a CR or an LF alone is a line break too.
    EXPECT_EQ(AtisWeatherLogic::AtisToDisplay("A%B&C"), "A\nB\nC");
    // A long ATIS is cut to its buffer.
    EXPECT_EQ(AtisWeatherLogic::AtisToProtocol(std::string(300, 'x') + "\n" + std::string(300, 'y')),
              std::string(300, 'x') + "%&" + std::string(209, 'y'));
}

// OnFirstShow loads NETWORK/Atis into g_szAtis and returns its display form. With no file it
// returns "" and empties the ATIS.
TEST_F(AtisWeatherLogicTest, SettingTheAtisSavesItSendsItToPilotsAndControllersAndHasTheNodePublishIt) {
    EXPECT_STREQ(g_szAtis, "No Atis") << "until the window first shows";
    EXPECT_EQ(logic_.OnFirstShow(ini_.c_str()), "");
    EXPECT_STREQ(g_szAtis, "") << "a missing key leaves the ATIS empty";

    // One call does three things. It stores the protocol form in g_szAtis and in NETWORK/Atis. It
    // sends "A2X_ATIS:D:<callsign>:<text>" to kinds "PA". Only after that does it give the node
    // its job.
    EXPECT_TRUE(logic_.SetThisAtis("Info A\nQNH 1013", ini_.c_str()));
    EXPECT_STREQ(g_szAtis, "Info A%&QNH 1013");
    EXPECT_EQ(Get("NETWORK", "Atis"), "Info A%&QNH 1013");
    EXPECT_EQ(outlet_.sent, (std::vector<std::string>{"PA A2X_ATIS:D:QQTA_APP:Info A%&QNH 1013", "node"}));
    EXPECT_TRUE(boxes_.empty());

    // Loaded again at the next run, it shows over two lines.
    std::snprintf(g_szAtis, sizeof g_szAtis, "%s", "No Atis");
    EXPECT_EQ(logic_.OnFirstShow(ini_.c_str()), "Info A\nQNH 1013");
}

// The directory of this path does not exist, so both saves fail. Each call reports false, yet the
// ATIS is still set and sent and the cloud flag is still on.
TEST_F(AtisWeatherLogicTest, ASaveThatFailsIsToldOnceAndWhatWasSetStaysInForce) {
    // The report is reset first, so an earlier failure cannot suppress the one this test expects.
    testsupport::ResetConfigWriteReport();
    testsupport::RecordingMainLog log;
    const std::string nowhere = dir_ + "/missing/Quillantero.ini";
    EXPECT_FALSE(logic_.SetThisAtis("Info B", nowhere.c_str()));
    EXPECT_STREQ(g_szAtis, "Info B");
    EXPECT_EQ(outlet_.sent, (std::vector<std::string>{"PA A2X_ATIS:D:QQTA_APP:Info B", "node"}));

    EXPECT_FALSE(logic_.SetCloudSubscription(true, nowhere.c_str()));
    EXPECT_EQ(g_bSubscribeClouds.load(), 1);
    EXPECT_TRUE(boxes_.empty());
    char told[1024];
    // The expected text is built from the same format string. The test requires exactly one red
    // bold log line for two failed saves, and no message box.
    std::snprintf(told, sizeof told, kConfigNotWrittenText, nowhere.c_str());
    EXPECT_EQ(log.BoldTexts(logcolour::kRed), std::vector<std::string>{told});
}

// Without g_bSkillLocalMetar, both calls refuse: they return false, change no state, send nothing
// and show nothing.
TEST_F(AtisWeatherLogicTest, WithoutTheLocalMetarLicenceNothingIsSentAndNothingChanges) {
    EXPECT_FALSE(logic_.SetLocalMetar(true));
    EXPECT_FALSE(logic_.SetThisMetar("QQTA 121200Z 27010KT CAVOK"));
    EXPECT_EQ(g_bLocalMetarOn.load(), 0);
    EXPECT_STREQ(g_szOwnMetar, kMetarDefaultText);
    EXPECT_TRUE(outlet_.sent.empty());
    EXPECT_TRUE(displays_.calls.empty());
}

TEST_F(AtisWeatherLogicTest, WithTheLicenceTheManualMetarBecomesTheOwnMetarAndGoesToThePilots) {
    g_bSkillLocalMetar = 1;
    // Switching on with the licence only sets the flag; no weather line goes out until a report is
    // set.
    EXPECT_TRUE(logic_.SetLocalMetar(true));
    EXPECT_EQ(g_bLocalMetarOn.load(), 1);
    EXPECT_TRUE(outlet_.sent.empty()) << "switching on sends nothing yet";

    // Typed over two lines: one line on the wire and on the displays.
    EXPECT_TRUE(logic_.SetThisMetar("QQTA 121200Z\n27010KT CAVOK"));
    // The two typed lines are joined with one space and padded with 11 spaces: 26 characters of
    // report plus 11 gives 37.
    const std::string own = "QQTA 121200Z 27010KT CAVOK" + std::string(11, ' ');
    EXPECT_EQ(g_szOwnMetar, own);
    // The same padded text goes to the displays as "metar <own>" and to kinds "P" as
    // "A2P_WEATHER:<callsign>:DAOO:<own>".
    EXPECT_EQ(displays_.calls, std::vector<std::string>{"metar " + own});
    EXPECT_EQ(outlet_.sent, std::vector<std::string>{"P A2P_WEATHER:QQTA_APP:DAOO:" + own});

    // A blank report is no report.
    EXPECT_FALSE(logic_.SetThisMetar(" \n "));
    EXPECT_EQ(g_szOwnMetar, own);

    // Switched off, the pilots go back to their own source.
    outlet_.sent.clear();
    // Switching off returns false here. It sends the weather line cut after the callsign, with no
    // report part.
    EXPECT_FALSE(logic_.SetLocalMetar(false));
    EXPECT_EQ(g_bLocalMetarOn.load(), 0);
    EXPECT_EQ(outlet_.sent, std::vector<std::string>{"P A2P_WEATHER:QQTA_APP"});
}

// Setting a report turns local METAR on by itself.
TEST_F(AtisWeatherLogicTest, SettingAMetarSwitchesTheManualMetarOnAndALongOneStillLeavesRoomForItsSpacing) {
    g_bSkillLocalMetar = 1;
    EXPECT_TRUE(logic_.SetThisMetar(std::string(5000, 'M')));
    EXPECT_EQ(g_bLocalMetarOn.load(), 1);
    // 5000 characters are cut to 4084, so the 11 spaces still fit: 4095 characters in all.
    EXPECT_EQ(std::string(g_szOwnMetar), std::string(4084, 'M') + std::string(11, ' '));
}

TEST_F(AtisWeatherLogicTest, TheCloudSubscriptionGoesToThePilotsAndIsWrittenDown) {
    // Each call stores the flag, writes WEATHER/Clouds as Y or N, and sends
    // "A2P_SUBSCRIBE_CLOUDS:<callsign>:1" or ":0" to kinds "P".
    EXPECT_TRUE(logic_.SetCloudSubscription(true, ini_.c_str()));
    EXPECT_EQ(g_bSubscribeClouds.load(), 1);
    EXPECT_EQ(Get("WEATHER", "Clouds"), "Y");
    EXPECT_TRUE(logic_.SetCloudSubscription(false, ini_.c_str()));
    EXPECT_EQ(Get("WEATHER", "Clouds"), "N");
    EXPECT_EQ(outlet_.sent, (std::vector<std::string>{"P A2P_SUBSCRIBE_CLOUDS:QQTA_APP:1",
                                                      "P A2P_SUBSCRIBE_CLOUDS:QQTA_APP:0"}));
}

// ClampCloudBand bounds the result to [1000, 25000]. Text that does not parse, is empty or is
// negative gives 1000. A number too large for an int clamps to 25000 rather than wrapping.
TEST(AtisWeatherClamps, TopsAndBaseStayWithinOneThousandAndTwentyFiveThousandFeet) {
    const std::pair<const char*, int> cases[] = {
        {"500", 1000}, {"30000", 25000}, {"1000", 1000}, {"25000", 25000}, {"12500", 12500},
        {"", 1000},    {"abc", 1000},    {"-5", 1000},   {"99999999999", 25000},
    };
    for (const auto& [text, feet] : cases)
        EXPECT_EQ(AtisWeatherLogic::ClampCloudBand(text), feet) << text;
}

// ---------------------------------------------------------------- the program's ways

TEST_F(AtisWeatherLogicTest, TheAtisReachesEveryLivePilotAndControllerAndTheNodeGetsItsJob) {
    // unique_ptr keeps each RecordingWay at a fixed address while the vector grows, so the raw
    // pointers stored in g_peerTable stay valid until the test ends.
    std::vector<std::unique_ptr<RecordingWay>> ways;
    // Registers a peer at index `way` with its kind letter, its callsign and its connection, and
    // hands back the recorder so the test can inspect what it received.
    auto peer = [&](int way, char kind, const char* callsign, bool connected) -> RecordingWay& {
        ways.push_back(std::make_unique<RecordingWay>(way, connected));
        g_peerTable[way].kind = kind;
        CopyField(g_peerTable[way].callsign, callsign);
        g_peerTable[way].connection = ways.back().get();
        return *ways.back();
    };
    RecordingWay& pilot = peer(3, 'P', "QAL101", true);
    RecordingWay& controller = peer(4, 'A', "QQTA_TWR", true);
    RecordingWay& quiet = peer(5, 'P', "QAL202", false);
    RecordingWay& unnamed = peer(6, 'P', "", true);  // not introduced yet: not in use
    // Pointing g_prurUzez at this way makes it the one whose state receives the publish job.
    RecordingWay node(kWayNode, true);
    g_prurUzez = &node;

    // The real outlet, which walks g_peerTable instead of recording kinds.
    WayAtisWeatherOutlet outlet;
    AtisWeatherLogic logic(outlet);
    logic.SetThisAtis("Info C", ini_.c_str());
    g_bSkillLocalMetar = 1;
    logic.SetThisMetar("QQTA 121200Z CAVOK");

    const std::string atis = "A2X_ATIS:D:QQTA_APP:Info C";
    const std::string weather = "A2P_WEATHER:QQTA_APP:DAOO:QQTA 121200Z CAVOK" + std::string(11, ' ');
    // Lines reach the ways without the kinds prefix. The pilot gets the ATIS and then the weather.
    // The controller gets only the ATIS. The unconnected peer and the peer with an empty callsign
    // get nothing.
    EXPECT_EQ(pilot.Sent(), (std::vector<std::string>{atis, weather}));
    EXPECT_EQ(controller.Sent(), std::vector<std::string>{atis});
    EXPECT_TRUE(quiet.Sent().empty());
    EXPECT_TRUE(unnamed.Sent().empty());
    // The node is not sent the text. Its state is set to kStatePublishAtis instead.
    EXPECT_EQ(node.State(), kStatePublishAtis);
    EXPECT_TRUE(node.Sent().empty()) << "the node sends the ATIS on its own pass";

    // A node that is not up gets no job.
    RecordingWay down(kWayNode, false);
    g_prurUzez = &down;
    logic.SetThisAtis("Info D", ini_.c_str());
    EXPECT_EQ(down.State(), kStateIdle);
}

}  // namespace
