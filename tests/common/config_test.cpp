/*
 * Tests the layer that loads the program's global settings from an INI file and saves them back in
 * groups. Each test gets its own temporary directory and starts and ends with
 * ResetSettingsToDefaults, since the settings are process-wide globals. Loads are checked through
 * Globals::All, an ordered list of named text getters, which CheckGlobals compares against
 * expected values in the same order; saves are checked by reading the raw file, or single keys
 * through platform::IniFile. The cases pin down ranges, text widths, character replacements, write
 * order and format, in-place updates, all-or-nothing group writes and how a failed write is
 * reported.
 */
#include "common/config.h"

#include "common/config_writes.h"
#include "common/main_log.h"
#include "common/settings.h"
#include "platform/ini_file.h"
#include "common/display_switches.h"
#include "support/config_write_support.h"
#include "support/file_support.h"
#include "support/recording_main_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Str(long long v) { return std::to_string(v); }
// Prints eight upper-case digits after 0x, so colours compare as fixed-width text: 255 becomes
// 0x000000FF.
std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in pattern in place and creates the directory, so no two
        // tests share a file path.
        std::string pattern = (fs::temp_directory_path() / "config_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (fs::path(dir_) / "Quillantero.ini").string();
        // The settings are globals shared by every test, so a known default state is set before
        // each test and again after it.
        ResetSettingsToDefaults();
    }
    void TearDown() override {
        ResetSettingsToDefaults();
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing from TearDown.
        fs::remove_all(dir_, ec);
    }

    void WriteRaw(const std::string& text) { testsupport::WriteWholeFile(path_, text); }
    std::string ReadRaw() const { return testsupport::ReadWholeFile(path_); }
    std::string Get(const char* section, const char* key) const {
        char buffer[2048];
        // The "<absent>" default lets a missing key be told apart from a key with an empty value.
        platform::IniFile(path_).GetString(section, key, "<absent>", buffer, sizeof buffer);
        return buffer;
    }
    const char* Path() const { return path_.c_str(); }

    std::string dir_;
    std::string path_;
};

// Holds values that need handling on load: ':' and '*' in names, login and password, "yes" and "N"
// switches, and colours in decimal; lines end in CR LF.
const char kSampleIni[] =
    "; written by hand\r\n"
    "[GENERAL]\r\n"
    "FreqHi=118\r\n"
    "FreqLo=105\r\n"
    "TransitionAltitude=2500\r\n"
    "ShowToolTips=N\r\n"
    "FirstName=Jo:hn*\r\n"
    "LastName=Smith\r\n"
    "Login=12*34:5\r\n"
    "Password=se:cret\r\n"
    "[SECTOR]\r\n"
    "ShortName=Test sector\r\n"
    "Path=/home/ctl/sectors/test.sct\r\n"
    "[WEATHER]\r\n"
    "ftp_server=metar.example.org\r\n"
    "path=/pub/metar\r\n"
    "offset=21\r\n"
    "[NETWORK]\r\n"
    "TcpPortNumber=55010\r\n"
    "ConnectWebSite=network.example.org\r\n"
    "ConnectPagePath=/connect/page.php\r\n"
    "VoiceUrl=voice.example.org/room\r\n"
    "LanIpAddress=192.168.1.20\r\n"
    "[GRAPHICS]\r\n"
    "MouseOnAircraft=P\r\n"
    "DisplaySquawk=Y\r\n"
    "DrawAHT=yes\r\n"
    "DrawFeather=N\r\n"
    "Rings=3\r\n"
    "DataBlock=1\r\n"
    "FontSizeBlock=20\r\n"
    "rgb_airborne=255\r\n"
    "rgb_airborne_IFR=65280\r\n"
    "rgb_onground=16711680\r\n"
    "rgb_rings=1122867\r\n"
    "Radar1UseSectorFileColors=Y\r\n"
    "Radar2UseSectorFileColors=N\r\n"
    "AHT_Length=120\r\n"
    "[SOUND]\r\n"
    "PrivateMessageReceived=/sounds/private.wav\r\n"
    "OnAirMessageReceived=/sounds/on air.wav\r\n";

// Every loaded global, read as text.
struct Globals {
    // Order matters: CheckGlobals and the round-trip test compare by position, so a new global
    // goes here and into each expected list at the same place.
    static std::vector<std::pair<const char*, std::function<std::string()>>> All() {
        return {
            {"g_wFreqHi", [] { return Str(g_wFreqHi); }},
            {"g_wFreqLo", [] { return Str(g_wFreqLo); }},
            {"g_nFreqKhz", [] { return Str(g_nFreqKhz); }},
            {"g_nTransitionAltitude", [] { return Str(g_nTransitionAltitude); }},
            {"g_bShowToolTips", [] { return Str(g_bShowToolTips); }},
            {"g_szSectorShortName", [] { return std::string(g_szSectorShortName); }},
            {"g_szSectorPath", [] { return std::string(g_szSectorPath); }},
            {"g_szFtpServer", [] { return std::string(g_szFtpServer); }},
            {"g_szFtpPath", [] { return std::string(g_szFtpPath); }},
            {"g_nMetarOffset", [] { return Str(g_nMetarOffset); }},
            {"g_szFirstName", [] { return std::string(g_szFirstName); }},
            {"g_szLastName", [] { return std::string(g_szLastName); }},
            {"g_szLogin", [] { return std::string(g_szLogin); }},
            {"g_szPassword", [] { return std::string(g_szPassword); }},
            {"g_wTcpPort", [] { return Str(g_wTcpPort); }},
            {"g_szConnectWebSite", [] { return std::string(g_szConnectWebSite); }},
            {"g_szNetworkId", [] { return std::string(g_szNetworkId); }},
            {"g_szConnectPagePath", [] { return std::string(g_szConnectPagePath); }},
            {"g_szVoiceUrl", [] { return std::string(g_szVoiceUrl); }},
            {"g_szLanIpAddress", [] { return std::string(g_szLanIpAddress); }},
            {"g_bDirectHubList", [] { return Str(g_bDirectHubList); }},
            {"g_cMouseOnAircraft", [] { return std::string(1, g_cMouseOnAircraft); }},
            {"g_bDisplaySquawk", [] { return Str(g_bDisplaySquawk); }},
            {"g_bDrawAHT", [] { return Str(g_bDrawAHT); }},
            {"g_bDrawFeather", [] { return Str(g_bDrawFeather); }},
            {"g_nRings", [] { return Str(g_nRings); }},
            {"g_nDataBlock", [] { return Str(g_nDataBlock); }},
            {"g_nFontSizeBlock", [] { return Str(g_nFontSizeBlock); }},
            {"g_rgbAirborne", [] { return Hex(g_rgbAirborne); }},
            {"g_rgbAirborneIFR", [] { return Hex(g_rgbAirborneIFR); }},
            {"g_rgbOnGround", [] { return Hex(g_rgbOnGround); }},
            {"g_rgbRings", [] { return Hex(g_rgbRings); }},
            {"g_rgbAirborneSwapped", [] { return Hex(g_rgbAirborneSwapped); }},
            {"g_rgbOnGroundSwapped", [] { return Hex(g_rgbOnGroundSwapped); }},
            {"g_bRadar1UseSectorFileColors", [] { return Str(g_bRadar1UseSectorFileColors); }},
            {"g_bRadar2UseSectorFileColors", [] { return Str(g_bRadar2UseSectorFileColors); }},
            {"g_nAHTLength", [] { return Str(g_nAHTLength); }},
            {"g_nTrailPoints", [] { return Str(g_nTrailPoints); }},
            {"g_szPrivateMessageWav", [] { return std::string(g_szPrivateMessageWav); }},
            {"g_szOnAirMessageWav", [] { return std::string(g_szOnAirMessageWav); }},
        };
    }
};

// Expected values in the order of Globals::All.
void CheckGlobals(const std::vector<std::string>& expected) {
    auto all = Globals::All();
    // ASSERT returns at once when a list is out of step with All, instead of comparing mismatched
    // pairs.
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].second(), expected[i]) << all[i].first;
}

TEST_F(ConfigTest, LoadsEveryGlobalFromTheFile) {
    WriteRaw(kSampleIni);
    LoadStartupSettings(Path());
    // ':' and '*' load as '_'; kHz is 118 * 1000 + 105 = 118105; the network id takes the connect
    // site; DrawAHT=yes counts as on; each swapped colour equals its loaded colour; 238 trail
    // points come from AHT_Length 120 as 2 * 120 - 2.
    CheckGlobals({
        "118", "105", "118105", "2500", "0",
        "Test sector", "/home/ctl/sectors/test.sct", "metar.example.org", "/pub/metar", "21",
        "Jo_hn_", "Smith", "12_34_5", "se_cret",
        "55010", "network.example.org", "network.example.org", "/connect/page.php", "voice.example.org/room",
        "192.168.1.20", "0",
        "P", "1", "1", "0", "3", "1", "20",
        "0x000000FF", "0x0000FF00", "0x00FF0000", "0x00112233", "0x000000FF", "0x00FF0000",
        "1", "0", "120", "238",
        "/sounds/private.wav", "/sounds/on air.wav",
    });
}

// With no file every global takes its default, for example 122800 kHz from 122 and 800 and 58
// trail points from length 30, and loading must not create the file.
TEST_F(ConfigTest, MissingFileGivesEveryDefault) {
    LoadStartupSettings(Path());
    CheckGlobals({
        "122", "800", "122800", "18000", "1",
        "", "", kDefaultFtpServer, "/data/observations/metar/stations", "17",
        "", "", "", "",
        "55004", "", "", "", "", "", "0",
        "S", "0", "0", "1", "0", "0", "16",
        "0x000AD0D5", "0x00D8D207", "0x000AD020", "0x0018411C", "0x000AD0D5", "0x000AD020",
        "0", "0", "30", "58",
        "", "",
    });
    EXPECT_FALSE(fs::exists(path_)) << "loading created the file";
}

// Out-of-range values fall back rather than clamp: Rings 7 or -1 gives 0, and FontSizeBlock
// outside 10 to 25 gives 16. AHT_Length above 600 is held at 600, and the metar offset is clamped
// to 0..32767. DisplaySquawk takes 'y' or 'Y', while ShowToolTips takes only 'Y'.
TEST_F(ConfigTest, SwitchesAndRangesFromTheFile) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // null: key absent
        std::function<std::string()> actual;
        const char* expected;
    };
    auto rings = [] { return Str(g_nRings); };
    auto block = [] { return Str(g_nDataBlock); };
    auto font = [] { return Str(g_nFontSizeBlock); };
    // Trail points are 2 * length - 2, so 300 gives 598 and 600 gives 1198.
    auto trail = [] { return Str(g_nAHTLength) + "/" + Str(g_nTrailPoints); };
    auto tips = [] { return Str(g_bShowToolTips); };
    auto squawk = [] { return Str(g_bDisplaySquawk); };
    auto feather = [] { return Str(g_bDrawFeather); };
    // Read through unsigned char, so an empty value, kept as the NUL character, prints as 0 and
    // 'S' prints as 83.
    auto mouse = [] { return Str(static_cast<unsigned char>(g_cMouseOnAircraft)); };
    auto offset = [] { return Str(g_nMetarOffset); };
    const Case cases[] = {
        {"GRAPHICS", "Rings", "5", rings, "5"},
        {"GRAPHICS", "Rings", "7", rings, "0"},
        {"GRAPHICS", "Rings", "-1", rings, "0"},
        {"GRAPHICS", "DataBlock", "2", block, "0"},
        {"GRAPHICS", "FontSizeBlock", "9", font, "16"},
        {"GRAPHICS", "FontSizeBlock", "26", font, "16"},
        {"GRAPHICS", "FontSizeBlock", "10", font, "10"},
        {"GRAPHICS", "FontSizeBlock", "25", font, "25"},
        {"GRAPHICS", "FontSizeBlock", nullptr, font, "16"},
        {"GRAPHICS", "AHT_Length", "1000", trail, "600/1198"},
        {"GRAPHICS", "AHT_Length", "45", trail, "45/88"},
        {"GRAPHICS", "AHT_Length", "60", trail, "60/118"},
        {"GRAPHICS", "AHT_Length", "90", trail, "90/178"},
        {"GRAPHICS", "AHT_Length", "300", trail, "300/598"},
        // Below 2 seconds the trail formula would wrap round: the default.
        {"GRAPHICS", "AHT_Length", "0", trail, "30/58"},
        {"GRAPHICS", "AHT_Length", "1", trail, "30/58"},
        {"GRAPHICS", "AHT_Length", "-5", trail, "30/58"},
        {"GRAPHICS", "AHT_Length", "2", trail, "2/4"},
        {"GRAPHICS", "DisplaySquawk", "y", squawk, "1"},
        {"GRAPHICS", "DisplaySquawk", "Yes", squawk, "1"},
        {"GRAPHICS", "DisplaySquawk", "1", squawk, "0"},
        {"GRAPHICS", "DrawFeather", nullptr, feather, "1"},
        {"GRAPHICS", "DrawFeather", "N", feather, "0"},
        {"GRAPHICS", "DrawFeather", "", feather, "0"},
        {"GRAPHICS", "MouseOnAircraft", "Strips", mouse, "83"},  // 'S'
        {"GRAPHICS", "MouseOnAircraft", "", mouse, "0"},         // kept as read
        {"GENERAL", "ShowToolTips", "y", tips, "0"},             // only 'Y' switches tooltips on
        {"GENERAL", "ShowToolTips", "Yes", tips, "1"},
        {"GENERAL", "ShowToolTips", "N", tips, "0"},
        {"WEATHER", "offset", "0", offset, "0"},
        // Held within the 16-bit setting, never wrapped.
        {"WEATHER", "offset", "70000", offset, "32767"},
        {"WEATHER", "offset", "-3", offset, "0"},
    };
    for (const Case& c : cases) {
        // Each case is loaded after a reset, so an earlier case's value cannot pass as this one's.
        ResetSettingsToDefaults();
        std::string text = std::string("[") + c.section + "]\r\n";
        if (c.value)
            text += std::string(c.key) + "=" + c.value + "\r\n";
        WriteRaw(text);
        LoadStartupSettings(Path());
        EXPECT_EQ(c.actual(), c.expected) << c.key << "=" << (c.value ? c.value : "(absent)");
    }
}

// Only rgb_onground is in the file, so the other colours keep what they held, and both swapped
// values match the current airborne and ground colours after the load.
TEST_F(ConfigTest, MissingColourKeepsTheCurrentColour) {
    g_rgbAirborne = 0x00123456;
    g_rgbOnGround = 0x00654321;
    g_rgbRings = 0x00010203;
    WriteRaw("[GRAPHICS]\r\nrgb_onground=255\r\n");
    LoadBehaviourSettings(Path());
    EXPECT_EQ(Hex(g_rgbAirborne), Hex(0x00123456));
    EXPECT_EQ(Hex(g_rgbRings), Hex(0x00010203));
    EXPECT_EQ(Hex(g_rgbOnGround), Hex(255));
    EXPECT_EQ(Hex(g_rgbAirborneSwapped), Hex(0x00123456));
    EXPECT_EQ(Hex(g_rgbOnGroundSwapped), Hex(255));
}

// A port outside 1..65535, text that is not a number, or a missing key gives 55004.
TEST_F(ConfigTest, TcpPortFromTheFile) {
    struct Case {
        const char* value;  // null: absent
        int expected;
    };
    const Case cases[] = {
        {"0", 55004},     {"70000", 55004}, {"65536", 55004}, {"-1", 55004}, {"abc", 55004},
        {nullptr, 55004}, {"65535", 65535}, {"1", 1},         {"6809", 6809},
    };
    for (const Case& c : cases) {
        std::string text = "[NETWORK]\r\n";
        if (c.value)
            text += std::string("TcpPortNumber=") + c.value + "\r\n";
        WriteRaw(text);
        LoadNetworkSettings(Path());
        EXPECT_EQ(g_wTcpPort, c.expected) << (c.value ? c.value : "(absent)");
    }
}

// ':' in the connect site is held as ';'. A numeric address with a port, with or without a further
// address, makes a direct hub list, which keeps ':'; a host name, even with a scheme, does not.
// The network id takes the stored site text.
TEST_F(ConfigTest, ConnectTargetRule) {
    struct Case {
        const char* fileValue;
        int direct;
        const char* site;       // the global, ':' held as ';'
        const char* hubList;    // when direct
        const char* networkId;
    };
    const Case cases[] = {
        {"127.0.0.1;55000", 1, "127.0.0.1;55000", "127.0.0.1:55000", "127.0.0.1;55000"},
        {"192.0.2.2;55000;192.0.2.3", 1, "192.0.2.2;55000;192.0.2.3", "192.0.2.2:55000:192.0.2.3",
         "192.0.2.2;55000;192.0.2.3"},
        {"127.0.0.1:55000", 1, "127.0.0.1;55000", "127.0.0.1:55000", "127.0.0.1;55000"},  // hand-edited
        {"network.example.org", 0, "network.example.org", "", "network.example.org"},
        {"http://network.example.org", 0, "http;//network.example.org", "", "http;//network.example.org"},
        {"", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        ResetSettingsToDefaults();
        WriteRaw(std::string("[NETWORK]\r\nConnectWebSite=") + c.fileValue + "\r\n");
        LoadNetworkSettings(Path());
        EXPECT_EQ(g_bDirectHubList, c.direct) << c.fileValue;
        EXPECT_STREQ(g_szConnectWebSite, c.site) << c.fileValue;
        EXPECT_STREQ(g_szNetworkId, c.networkId) << c.fileValue;
        if (c.direct) {
            EXPECT_STREQ(g_szHubList, c.hubList) << c.fileValue;
        }
    }
}

// Each text gets 1500 characters and must come back cut to its own width: 30 for names, 14 for
// login and password, and 127 for the network id, though the connect site keeps 1019.
TEST_F(ConfigTest, TextsAreCutToTheirWidths) {
    const std::string longText(1500, 'a');
    std::string text = "[GENERAL]\r\n";
    for (const char* key : {"FirstName", "LastName", "Login", "Password"})
        text += std::string(key) + "=" + longText + "\r\n";
    text += "[NETWORK]\r\n";
    for (const char* key : {"ConnectWebSite", "ConnectPagePath", "VoiceUrl", "LanIpAddress"})
        text += std::string(key) + "=" + longText + "\r\n";
    text += "[SECTOR]\r\nShortName=" + longText + "\r\nPath=" + longText + "\r\n";
    text += "[WEATHER]\r\nftp_server=" + longText + "\r\npath=" + longText + "\r\n";
    text += "[SOUND]\r\nPrivateMessageReceived=" + longText + "\r\nOnAirMessageReceived=" + longText + "\r\n";
    WriteRaw(text);
    LoadStartupSettings(Path());
    struct Width {
        const char* name;
        const char* value;
        size_t length;
    };
    const Width widths[] = {
        {"g_szFirstName", g_szFirstName, 30},          {"g_szLastName", g_szLastName, 30},
        {"g_szLogin", g_szLogin, 14},                  {"g_szPassword", g_szPassword, 14},
        {"g_szConnectWebSite", g_szConnectWebSite, 1019}, {"g_szNetworkId", g_szNetworkId, 127},
        {"g_szConnectPagePath", g_szConnectPagePath, 1019}, {"g_szVoiceUrl", g_szVoiceUrl, 126},
        {"g_szLanIpAddress", g_szLanIpAddress, 62},    {"g_szSectorShortName", g_szSectorShortName, 259},
        {"g_szSectorPath", g_szSectorPath, 259},       {"g_szFtpServer", g_szFtpServer, 1020},
        {"g_szFtpPath", g_szFtpPath, 1020},            {"g_szPrivateMessageWav", g_szPrivateMessageWav, 259},
        {"g_szOnAirMessageWav", g_szOnAirMessageWav, 259},
    };
    for (const Width& w : widths)
        EXPECT_EQ(std::strlen(w.value), w.length) << w.name;
}

TEST_F(ConfigTest, FrequencyIsDerivedWithoutLosingAKilohertz) {
    struct Case {
        int hi;
        int lo;
        int khz;
    };
    // Truncating hi.lo x 1000 in double precision would give one kHz less for
    // 128.003, 128.010 and 128.015.
    const Case cases[] = {
        {118, 105, 118105}, {122, 800, 122800}, {128, 3, 128003},   {128, 10, 128010},
        {128, 15, 128015},  {136, 975, 136975}, {108, 0, 108000},   {121, 5, 121005},
    };
    for (const Case& c : cases) {
        char text[64];
        // FreqLo is a plain integer, so 3 means 128.003: kHz is FreqHi * 1000 + FreqLo in
        // integers, and MHz must equal kHz / 1000 within 1e-9.
        std::snprintf(text, sizeof text, "[GENERAL]\r\nFreqHi=%d\r\nFreqLo=%d\r\n", c.hi, c.lo);
        WriteRaw(text);
        LoadMainSetupSettings(Path());
        EXPECT_EQ(g_nFreqKhz, c.khz) << c.hi << "." << c.lo;
        EXPECT_NEAR(g_dFreqMhz, c.khz / 1000.0, 1e-9) << c.hi << "." << c.lo;
    }
}

// Sets every global in Globals::All away from its default, saves the three groups, then resets and
// loads: each global must read back as saved.
TEST_F(ConfigTest, SavedGroupsLoadBackUnchanged) {
    g_wFreqHi = 127;
    g_wFreqLo = 350;
    g_nTransitionAltitude = 6000;
    g_bShowToolTips = 0;
    std::snprintf(g_szSectorShortName, sizeof g_szSectorShortName, "%s", "My sector");
    std::snprintf(g_szSectorPath, sizeof g_szSectorPath, "%s", "/data/my sector.sct");
    std::snprintf(g_szFtpServer, sizeof g_szFtpServer, "%s", "ftp.example.org");
    std::snprintf(g_szFtpPath, sizeof g_szFtpPath, "%s", "/metar");
    g_nMetarOffset = 12;
    std::snprintf(g_szFirstName, sizeof g_szFirstName, "%s", "Anne");
    std::snprintf(g_szLastName, sizeof g_szLastName, "%s", "Lee");
    std::snprintf(g_szLogin, sizeof g_szLogin, "%s", "1234");
    std::snprintf(g_szPassword, sizeof g_szPassword, "%s", "pw");
    g_wTcpPort = 6810;
    std::snprintf(g_szConnectWebSite, sizeof g_szConnectWebSite, "%s", "www.example.net");
    std::snprintf(g_szConnectPagePath, sizeof g_szConnectPagePath, "%s", "/c.php");
    std::snprintf(g_szVoiceUrl, sizeof g_szVoiceUrl, "%s", "voice/x");
    std::snprintf(g_szLanIpAddress, sizeof g_szLanIpAddress, "%s", "10.0.0.2");
    g_cMouseOnAircraft = 'P';
    g_bDisplaySquawk = 1;
    g_bDrawAHT = 1;
    g_bDrawFeather = 0;
    g_nRings = 4;
    g_nDataBlock = 1;
    g_nFontSizeBlock = 12;
    g_rgbAirborne = 0x00010203;
    g_rgbAirborneIFR = 0x00040506;
    g_rgbOnGround = 0x00070809;
    g_rgbRings = 0x000A0B0C;
    g_bRadar1UseSectorFileColors = 0;
    g_bRadar2UseSectorFileColors = 1;
    g_nAHTLength = 300;
    std::snprintf(g_szPrivateMessageWav, sizeof g_szPrivateMessageWav, "%s", "/s/p.wav");
    std::snprintf(g_szOnAirMessageWav, sizeof g_szOnAirMessageWav, "%s", "/s/o.wav");
    // The derived globals are recomputed from the values just set, so the snapshot holds what a
    // load rebuilds.
    ComputeFrequency();
    RecomputeLowerLineColours();
    RecomputeTrailPoints();
    SaveMainSetupSettings(Path());
    SaveNetworkSettings(Path());
    SaveBehaviourSettings(Path());

    std::vector<std::string> saved;
    for (const auto& g : Globals::All())
        saved.push_back(g.second());
    ResetSettingsToDefaults();
    LoadStartupSettings(Path());
    std::vector<std::string> loaded;
    for (const auto& g : Globals::All())
        loaded.push_back(g.second());
    EXPECT_EQ(loaded, saved);
    // 2 * 300 - 2.
    EXPECT_EQ(g_nTrailPoints, 598);
}

// Booleans are written as Y or N, with any value above 0 as Y. Colours are written in decimal, so
// the default 0x0AD0D5 becomes 708821, and an empty sound path still gets its key.
TEST_F(ConfigTest, BehaviourIsWrittenInItsOrderAndForm) {
    ResetSettingsToDefaults();
    g_nRings = 2;
    g_bRadar2UseSectorFileColors = 5;  // above 0: "Y"
    std::snprintf(g_szPrivateMessageWav, sizeof g_szPrivateMessageWav, "%s", "/s/p.wav");
    SaveBehaviourSettings(Path());
    EXPECT_EQ(ReadRaw(),
              "[GRAPHICS]\r\n"
              "MouseOnAircraft=S\r\n"
              "DisplaySquawk=N\r\n"
              "DrawAHT=N\r\n"
              "DrawFeather=Y\r\n"
              "Rings=2\r\n"
              "DataBlock=0\r\n"
              "FontSizeBlock=16\r\n"
              "rgb_airborne=708821\r\n"
              "rgb_airborne_IFR=14209543\r\n"
              "rgb_onground=708640\r\n"
              "rgb_rings=1589532\r\n"
              "Radar1UseSectorFileColors=N\r\n"
              "Radar2UseSectorFileColors=Y\r\n"
              "AHT_Length=30\r\n"
              "[SOUND]\r\n"
              "PrivateMessageReceived=/s/p.wav\r\n"
              "OnAirMessageReceived=\r\n");
}

// Saving changes the globals into their stored form as well as the file. ':' and '*' become '_' in
// names, login, page path and ICAO, while the connect site keeps ':' as ';'. LastName is cut to 30
// and Password to 14, and port 0 is saved and held as 55004.
TEST_F(ConfigTest, SavingBringsTextsIntoTheirStoredForm) {
    std::snprintf(g_szFirstName, sizeof g_szFirstName, "%s", "Jo:hn*");
    std::snprintf(g_szLastName, sizeof g_szLastName, "%s", "0123456789012345678901234567890");  // 31
    std::snprintf(g_szLogin, sizeof g_szLogin, "%s", "ab:cd*ef");
    std::snprintf(g_szPassword, sizeof g_szPassword, "%s", "012345678901234");                 // 15
    std::snprintf(g_szConnectWebSite, sizeof g_szConnectWebSite, "%s", "192.0.2.2:55000");
    std::snprintf(g_szConnectPagePath, sizeof g_szConnectPagePath, "%s", "/a:b");
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "LF:PG");
    g_wTcpPort = 0;
    SaveNetworkSettings(Path());
    SaveMainSetupSettings(Path());
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
    };
    const Case cases[] = {
        {"GENERAL", "FirstName", "Jo_hn_"},
        {"GENERAL", "LastName", "012345678901234567890123456789"},
        {"GENERAL", "Login", "ab_cd_ef"},
        {"GENERAL", "Password", "01234567890123"},
        {"NETWORK", "TcpPortNumber", "55004"},
        {"NETWORK", "ConnectWebSite", "192.0.2.2;55000"},
        {"NETWORK", "ConnectPagePath", "/a_b"},
        {"NETWORK", "LanIpAddress", ""},
        {"GENERAL", "ShowToolTips", "Y"},
        {"WEATHER", "offset", "17"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.stored) << c.key;
    // Saving the connect site sets the direct hub list the same way a load does.
    EXPECT_EQ(g_bDirectHubList, 1);
    EXPECT_STREQ(g_szHubList, "192.0.2.2:55000");
    EXPECT_STREQ(g_szNetworkId, "192.0.2.2;55000");
    EXPECT_STREQ(g_szPositionIcao, "LF_PG");
    EXPECT_EQ(g_wTcpPort, 55004);
}

TEST_F(ConfigTest, SavesUpdateTheFileInPlace) {
    WriteRaw("; my notes\r\n[GENERAL]\r\nFreqHi=118\r\nOther=kept\r\n");
    g_wFreqHi = 119;
    SaveMainSetupSettings(Path());
    std::string raw = ReadRaw();
    // An existing key changes on its own line, the comment and the unknown key stay, and keys the
    // file lacked follow in the same section; rfind at 0 checks the prefix.
    EXPECT_EQ(raw.rfind("; my notes\r\n[GENERAL]\r\nFreqHi=119\r\nOther=kept\r\nFreqLo=800\r\n", 0), 0u) << raw;
}

TEST_F(ConfigTest, WindowPositionsRoundTrip) {
    const char* prefixes[] = {kMainWindowPrefix, kMainViewPrefix,   kSecondViewPrefix, kMainSetupPrefix,
                              kMetarsPrefix,     kPilotsPrefix,     kAtcPrefix,        kClockPrefix,
                              kRemoteCtrlPrefix, kDescent1Prefix,   kDescent2Prefix,   kStripPrefix,
                              kTransmissionPrefix};
    int i = 0;
    for (const char* prefix : prefixes) {
        // Each prefix gets a rectangle shifted by its index, so two prefixes that shared keys
        // would show up as a mismatch.
        WindowRect rect{-8 + i, 20 + i, 1032 + i, 788 + i};
        SaveWindowPosition(Path(), prefix, rect);
        ++i;
    }
    i = 0;
    for (const char* prefix : prefixes) {
        WindowRect read;
        EXPECT_TRUE(LoadWindowPosition(Path(), prefix, &read)) << prefix;
        EXPECT_EQ(read.left, -8 + i) << prefix;
        EXPECT_EQ(read.top, 20 + i) << prefix;
        EXPECT_EQ(read.right, 1032 + i) << prefix;
        EXPECT_EQ(read.bottom, 788 + i) << prefix;
        ++i;
    }
    // Keys are prefix + Left/Top/Right/Bottom under [WINDOWS]: the second prefix's top is 20 + 1,
    // and the thirteenth's bottom is 788 + 12.
    EXPECT_EQ(Get("WINDOWS", "MainWindowLeft"), "-8");
    EXPECT_EQ(Get("WINDOWS", "MainViewPositionTop"), "21");
    EXPECT_EQ(Get("WINDOWS", "TransmissionDlgPositionBottom"), "800");
}

// A position is used only when all four keys of that prefix are present and usable; one missing
// key, or 10000 in one of them, discards the whole rectangle.
TEST_F(ConfigTest, AnyUnsavedValueMakesThePositionUnused) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        bool applied;
    };
    const Case cases[] = {
        {"no file", nullptr, false},
        {"all four", "[WINDOWS]\r\nClockDlgPositionLeft=1\r\nClockDlgPositionTop=2\r\n"
                     "ClockDlgPositionRight=3\r\nClockDlgPositionBottom=4\r\n", true},
        {"one missing", "[WINDOWS]\r\nClockDlgPositionLeft=1\r\nClockDlgPositionTop=2\r\n"
                        "ClockDlgPositionRight=3\r\n", false},
        {"one 10000", "[WINDOWS]\r\nClockDlgPositionLeft=1\r\nClockDlgPositionTop=10000\r\n"
                      "ClockDlgPositionRight=3\r\nClockDlgPositionBottom=4\r\n", false},
        {"another window's keys", "[WINDOWS]\r\nPilotsDlgPositionLeft=1\r\nPilotsDlgPositionTop=2\r\n"
                                  "PilotsDlgPositionRight=3\r\nPilotsDlgPositionBottom=4\r\n", false},
    };
    for (const Case& c : cases) {
        fs::remove(path_);
        if (c.text)
            WriteRaw(c.text);
        WindowRect rect;
        EXPECT_EQ(LoadWindowPosition(Path(), kClockPrefix, &rect), c.applied) << c.name;
    }
}

// A position is written only for a window that exists, is visible and is not minimised, and the
// return value says whether it was.
TEST_F(ConfigTest, ShownWindowsSaveOnlyWhenVisibleAndNotMinimised) {
    struct Case {
        bool exists;
        bool visible;
        bool minimised;
        bool written;
    };
    const Case cases[] = {
        {true, true, false, true},
        {true, true, true, false},
        {true, false, false, false},
        {false, true, false, false},
    };
    for (const Case& c : cases) {
        fs::remove(path_);
        WindowState state{c.exists, c.visible, c.minimised, {10, 20, 30, 40}};
        EXPECT_EQ(SaveShownWindowPosition(Path(), kMainWindowPrefix, state), c.written);
        // A null rectangle pointer only asks whether a usable position is stored.
        EXPECT_EQ(LoadWindowPosition(Path(), kMainWindowPrefix, nullptr), c.written)
            << c.exists << c.visible << c.minimised;
    }
}

// The main view must exist, be visible and not be minimised, or neither view is saved. With it
// shown, the second view is saved when it exists and is not minimised, even if hidden, and the
// return value follows the main view.
TEST_F(ConfigTest, ViewPositionsAreSavedOnlyWithTheMainViewShown) {
    struct Case {
        const char* name;
        WindowState main;
        WindowState second;
        bool mainSaved;
        bool secondSaved;
    };
    const WindowRect r1{0, 0, 800, 600};
    const WindowRect r2{100, 100, 500, 400};
    const Case cases[] = {
        {"both shown", {true, true, false, r1}, {true, true, false, r2}, true, true},
        {"second hidden", {true, true, false, r1}, {true, false, false, r2}, true, true},
        {"no second view", {true, true, false, r1}, {false, false, false, r2}, true, false},
        {"main hidden", {true, false, false, r1}, {true, true, false, r2}, false, false},
        {"no main view", {false, false, false, r1}, {true, true, false, r2}, false, false},
        {"main minimised", {true, true, true, r1}, {true, true, false, r2}, false, false},
        {"second minimised", {true, true, false, r1}, {true, true, true, r2}, true, false},
    };
    for (const Case& c : cases) {
        fs::remove(path_);
        EXPECT_EQ(SaveViewPositions(Path(), c.main, c.second), c.mainSaved) << c.name;
        WindowRect read;
        EXPECT_EQ(LoadWindowPosition(Path(), kMainViewPrefix, &read), c.mainSaved) << c.name;
        if (c.mainSaved) {
            EXPECT_EQ(read.right, 800) << c.name;
        }
        EXPECT_EQ(LoadWindowPosition(Path(), kSecondViewPrefix, &read), c.secondSaved) << c.name;
        if (c.secondSaved) {
            EXPECT_EQ(read.left, 100) << c.name;
        }
    }
}

// With no section, every switch loads as 1; a present key turns its layer on only with upper-case
// 'Y', as in "Y" or "Yes", so "y" and an empty value give 0.
TEST_F(ConfigTest, DisplaySwitchesLoadWithUpperCaseYOnlyAndSaveInKeyOrder) {
    // No "GRAPHICS" section: every layer is shown.
    for (const DisplaySwitchKey& k : DisplaySwitchKeys())
        *k.value = 0;
    LoadGraphicsSettings(Path());
    for (const DisplaySwitchKey& k : DisplaySwitchKeys())
        EXPECT_EQ(*k.value, 1) << k.key;

    WriteRaw("[GRAPHICS]\r\nDisplayVOR=y\r\nDisplayNDB=N\r\nFilterGEO=Yes\r\nDisplayRGN=\r\n");
    LoadGraphicsSettings(Path());
    EXPECT_EQ(g_bDisplayVOR, 0);   // lower-case y switches the layer off
    EXPECT_EQ(g_bDisplayNDB, 0);
    EXPECT_EQ(g_bFilterGEO, 1);
    EXPECT_EQ(g_bDisplayRGN, 0);   // present but empty: not 'Y'
    EXPECT_EQ(g_bDisplayFIX, 1);   // missing: "Y"

    fs::remove(path_);
    g_bDisplayVOR = 1;
    g_bDisplaySTAR = 7;  // above 0: "Y"
    // Save writes every switch in DisplaySwitchKeys order, Y for any value above 0.
    ASSERT_TRUE(SaveGraphicsSettings(Path()));
    std::string expected = "[GRAPHICS]\r\n";
    for (const DisplaySwitchKey& k : DisplaySwitchKeys())
        expected += std::string(k.key) + "=" + (*k.value > 0 ? "Y" : "N") + "\r\n";
    EXPECT_EQ(ReadRaw(), expected);
    EXPECT_EQ(DisplaySwitchKeys().size(), 29u);
    EXPECT_STREQ(DisplaySwitchKeys().front().key, "DisplayVOR");
    EXPECT_STREQ(DisplaySwitchKeys()[24].key, "FilterGEO");
    EXPECT_STREQ(DisplaySwitchKeys().back().key, "DisplayRGN");
    // Leaves every switch at 1 for the tests that follow.
    for (const DisplaySwitchKey& k : DisplaySwitchKeys())
        *k.value = 1;
}

// A missing Atis key empties the text; on load ':' becomes ';' while '%' and '&' stay, and longer
// text is cut to 511 characters.
TEST_F(ConfigTest, AtisAndCloudsKeys) {
    std::snprintf(g_szAtis, sizeof g_szAtis, "%s", "No Atis");
    LoadAtisSetting(Path());
    EXPECT_STREQ(g_szAtis, "") << "a missing key empties the ATIS";

    WriteRaw("[NETWORK]\r\nAtis=Info A: runway 27%QNH 1013&\r\n");
    LoadAtisSetting(Path());
    EXPECT_STREQ(g_szAtis, "Info A; runway 27%QNH 1013&");

    WriteRaw("[NETWORK]\r\nAtis=" + std::string(600, 'x') + "\r\n");
    LoadAtisSetting(Path());
    EXPECT_EQ(std::strlen(g_szAtis), 511u);

    fs::remove(path_);
    std::snprintf(g_szAtis, sizeof g_szAtis, "%s", "Info B;%wind calm&");
    // Saving onto a missing file creates it, with Atis under [NETWORK] followed by Clouds under
    // [WEATHER] as Y or N.
    ASSERT_TRUE(SaveAtisSetting(Path()));
    ASSERT_TRUE(SaveCloudsSetting(Path(), 1));
    EXPECT_EQ(ReadRaw(), "[NETWORK]\r\nAtis=Info B;%wind calm&\r\n[WEATHER]\r\nClouds=Y\r\n");
    ASSERT_TRUE(SaveCloudsSetting(Path(), 0));
    EXPECT_EQ(Get("WEATHER", "Clouds"), "N");
    std::snprintf(g_szAtis, sizeof g_szAtis, "%s", "other");
    LoadAtisSetting(Path());
    EXPECT_STREQ(g_szAtis, "Info B;%wind calm&");
}

TEST_F(ConfigTest, AGroupIsSavedWholeOrNotAtAll) {
    // Each group goes into the file in one write.  A value the file cannot
    // hold (a line break) refuses the whole group: the file keeps every old
    // value, none of the group half-written, and the caller learns it.
    const std::string before = "; mine\r\n[GENERAL]\r\nFreqHi=118\r\n";
    WriteRaw(before);
    g_wFreqHi = 130;
    std::snprintf(g_szFtpPath, sizeof g_szFtpPath, "%s", "/metar\r\n[GENERAL]");
    EXPECT_FALSE(SaveMainSetupSettings(Path()));
    EXPECT_EQ(ReadRaw(), before);
    std::snprintf(g_szFtpPath, sizeof g_szFtpPath, "%s", "/metar");
    EXPECT_TRUE(SaveMainSetupSettings(Path()));
    EXPECT_EQ(Get("GENERAL", "FreqHi"), "130");
    EXPECT_EQ(Get("WEATHER", "path"), "/metar");
}

TEST_F(ConfigTest, AFileThatCannotBeWrittenIsToldOnceUntilAWriteSucceeds) {
    // Every writer of the file, groups and window positions alike, keeps
    // one rule: the first failure of a run is told in the main log, the
    // next ones are not until a write succeeds again.
    testsupport::ResetConfigWriteReport();
    // Records every piece written to the main log during the test in log.pieces.
    testsupport::RecordingMainLog log;
    const std::string nowhere = dir_ + "/missing/Quillantero.ini";
    const char* bad = nowhere.c_str();
    // The file already holds the clock's place: saving it again changes
    // nothing, which is neither a success nor a failure.
    WriteRaw("[WINDOWS]\r\nClockDlgPositionLeft=1\r\nClockDlgPositionTop=2\r\n"
             "ClockDlgPositionRight=3\r\nClockDlgPositionBottom=4\r\n");
    // toldSoFar is the log count expected after the step: it stays 1 through later failures and a
    // write that changes nothing, and reaches 2 only after a write that changes the file has
    // succeeded.
    struct Step {
        const char* name;
        std::function<bool()> save;
        bool saved;
        size_t toldSoFar;
    } steps[] = {
        {"a group fails", [&] { return SaveGraphicsSettings(bad); }, false, 1},
        {"another group fails", [&] { return SaveMainSetupSettings(bad); }, false, 1},
        {"a window's place fails", [&] { return SaveWindowPosition(bad, kPilotsPrefix, {1, 2, 3, 4}); }, false, 1},
        {"the views' places fail", [&] { return SaveViewPositions(bad, {true, true, false, {1, 2, 3, 4}}, {}); },
         true, 1},
        {"a write that changes nothing", [&] { return SaveWindowPosition(Path(), kClockPrefix, {1, 2, 3, 4}); },
         true, 1},
        {"a group fails after it", [&] { return SaveAtisSetting(bad); }, false, 1},
        {"a write succeeds", [&] { return SaveWindowPosition(Path(), kClockPrefix, {5, 6, 7, 8}); }, true, 1},
        {"a click fails again", [&] { return SaveCloudsSetting(bad, 1); }, false, 2},
        {"and again", [&] { return SaveBehaviourSettings(bad); }, false, 2},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.save(), step.saved) << step.name;
        EXPECT_EQ(log.pieces.size(), step.toldSoFar) << step.name;
    }
    char told[1024];
    // Each report is kConfigNotWrittenText formatted with the failing path, bold and red.
    std::snprintf(told, sizeof told, kConfigNotWrittenText, bad);
    EXPECT_EQ(log.BoldTexts(logcolour::kRed), (std::vector<std::string>{told, told}));
    for (const auto& piece : log.pieces)
        EXPECT_TRUE(piece.newLine) << "a line of its own";
}

TEST_F(ConfigTest, EveryGroupRoundTripsThroughAFileWithCommentsAndForeignKeys) {
    // A hand-kept file: comments, blank lines, keys of no group, a section
    // of another program.  Saving every group and loading them back gives
    // the values back and keeps every other line as it was.
    const std::string hand =
        "; my station\r\n"
        "[GENERAL]\r\n"
        "; frequency below\r\n"
        "FreqHi=118\r\n"
        "MyOwnKey=keep me\r\n"
        "\r\n"
        "[Other program]\r\n"
        "Setting=1\r\n"
        "[WINDOWS]\r\n"
        "ClockDlgPositionLeft=5\r\n";
    WriteRaw(hand);
    // Loading first makes the saves write back the file's own values, not defaults, for keys the
    // test leaves alone.
    LoadStartupSettings(Path());
    g_wFreqHi = 121;
    g_wFreqLo = 905;
    std::snprintf(g_szFirstName, sizeof g_szFirstName, "%s", "Ann");
    g_nRings = 5;
    g_bDisplayGEO = 0;
    std::snprintf(g_szAtis, sizeof g_szAtis, "%s", "Info C");
    ASSERT_TRUE(SaveMainSetupSettings(Path()));
    ASSERT_TRUE(SaveNetworkSettings(Path()));
    ASSERT_TRUE(SaveBehaviourSettings(Path()));
    ASSERT_TRUE(SaveGraphicsSettings(Path()));
    ASSERT_TRUE(SaveAtisSetting(Path()));
    ASSERT_TRUE(SaveWindowPosition(Path(), kMainWindowPrefix, WindowRect{1, 2, 3, 4}));

    ResetSettingsToDefaults();
    // g_bDisplayGEO and the ATIS are set away from the saved values before loading, so the load
    // must supply them.
    g_bDisplayGEO = 1;
    g_szAtis[0] = 0;
    LoadStartupSettings(Path());
    LoadGraphicsSettings(Path());
    LoadAtisSetting(Path());
    EXPECT_EQ(g_wFreqHi, 121);
    EXPECT_EQ(g_wFreqLo, 905);
    EXPECT_STREQ(g_szFirstName, "Ann");
    EXPECT_EQ(g_nRings, 5);
    EXPECT_EQ(g_bDisplayGEO, 0);
    EXPECT_STREQ(g_szAtis, "Info C");
    WindowRect rect;
    EXPECT_TRUE(LoadWindowPosition(Path(), kMainWindowPrefix, &rect));
    EXPECT_EQ(rect.bottom, 4);

    // Every line of the hand-kept file is still there, in its order.
    const std::string raw = ReadRaw();
    // from moves past each line found, so the lines must appear in this order, with other lines
    // allowed between them.
    size_t from = 0;
    for (const char* line : {"; my station\r\n", "[GENERAL]\r\n", "; frequency below\r\n", "FreqHi=121\r\n",
                             "MyOwnKey=keep me\r\n", "\r\n", "[Other program]\r\n", "Setting=1\r\n", "[WINDOWS]\r\n",
                             "ClockDlgPositionLeft=5\r\n"}) {
        const size_t at = raw.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << " in\n" << raw;
        from = at + std::strlen(line);
    }
    // Puts the switch back to 1 for the tests that follow.
    g_bDisplayGEO = 1;
}

}  // namespace
