/*
 * Moves the settings groups between the configuration file and the globals. Each Load function
 * opens an IniFile on the path (a null path becomes an empty one), reads its keys, replaces
 * out-of-range values, then recomputes the derived globals: frequency, network identity,
 * connect-target rule, trail points and lower-line colours. Each Save function first brings the
 * globals into their stored form, queues every key of its group in a GroupWrite, and commits them
 * together through WriteConfigKeys, whose result it returns. The display switches are driven by
 * one table of key and global pairs, shared by the load and save loops and exposed through
 * DisplaySwitchKeys.
 */
#include "common/config.h"

#include "common/config_writes.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "platform/ini_file.h"
#include "common/display_switches.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using platform::IniFile;

namespace {

// Widths (buffer sizes given to the reader, terminator included).
constexpr int kNameWidth = 31;       // first and last name
// A width of 15 leaves room for 14 characters, the limit that SaveNetworkSettings cuts to.
constexpr int kLoginWidth = 15;      // login and password
constexpr int kSiteWidth = 1020;     // connect site and page path
constexpr int kVoiceWidth = 127;
constexpr int kLanWidth = 63;
// Passed as the buffer size for both the ftp server and the path, not taken from the globals'
// sizes.
constexpr int kFtpWidth = 1021;      // 1,020 characters
// Used when the port key is missing or out of range on load, and for a port of 0 on save.
constexpr uint16_t kDefaultTcpPort = 55004;
constexpr int kDefaultTrailLength = 30;  // seconds
// The largest METAR offset: the global is 16 bits wide (an offset past the
// downloaded text leaves no report, which the fetcher reports).
constexpr int kMaxMetarOffset = 32767;

// The first character of a switch ("Y" / "N"), read through a two-byte buffer.
char ReadSwitchChar(const IniFile& ini, const char* section, const char* key, const char* defaultValue) {
    // One character plus the terminator, so only the first character of the stored value survives.
    char text[2];
    ini.GetString(section, key, defaultValue, text, sizeof text);
    return text[0];
}

int ReadYesNo(const IniFile& ini, const char* section, const char* key, const char* defaultValue) {
    char c = ReadSwitchChar(ini, section, key, defaultValue);
    // Lower-case 'y' counts here, unlike ShowToolTips and the display switches, which compare with
    // 'Y' only.
    return (c == 'Y' || c == 'y') ? 1 : 0;
}

// The keys of one group, written to the file in one piece (all or none),
// in the order they were added.
class GroupWrite {
public:
    void Text(const char* section, const char* key, const char* value) {
        // The value is copied into the entry, so the temporary text that Int passes need not
        // outlive this call. The section and key pointers are kept as given and must stay valid
        // until Commit.
        entries_.push_back({section, key, value ? value : ""});
    }
    void Int(const char* section, const char* key, int value) { Text(section, key, std::to_string(value).c_str()); }
    void YesNo(const char* section, const char* key, int value) { Text(section, key, value > 0 ? "Y" : "N"); }
    // The IniWrite entries point into entries_' strings, which stay unchanged while the writes are
    // made; the result is the result of WriteConfigKeys.
    bool Commit(const char* iniPath) const {
        std::vector<platform::IniWrite> writes;
        writes.reserve(entries_.size());
        for (const Entry& e : entries_)
            writes.push_back({e.section, e.key, e.value.c_str()});
        return WriteConfigKeys(iniPath, writes.data(), writes.size());
    }

private:
    struct Entry {
        const char* section;
        const char* key;
        std::string value;
    };
    std::vector<Entry> entries_;
};

// Cuts a text to at most `maxChars` characters (the buffer holds more).
template <size_t N>
void CutText(char (&text)[N], size_t maxChars) {
    static_assert(N > 0);
    // With maxChars at or beyond N the text is left as it is; for example, kNameWidth - 1 = 30
    // ends a name after its 30th character.
    if (maxChars < N)
        text[maxChars] = 0;
}

void ReplaceNameChars(char* text) {
    ReplaceChar(text, ':', '_');
    ReplaceChar(text, '*', '_');
}

}  // namespace

// --- Start-up ----------------------------------------------------------------

void LoadStartupSettings(const char* iniPath) {
    // Only these three groups load at start-up; the display switches and the ATIS text have their
    // own Load functions.
    LoadMainSetupSettings(iniPath);
    LoadNetworkSettings(iniPath);
    LoadBehaviourSettings(iniPath);
}

// --- Main setup ----------------------------------------------------------------

void LoadMainSetupSettings(const char* iniPath) {
    IniFile ini(iniPath ? iniPath : "");
    g_wFreqHi = static_cast<uint16_t>(ini.GetInt("GENERAL", "FreqHi", 122));
    g_wFreqLo = static_cast<uint16_t>(ini.GetInt("GENERAL", "FreqLo", 800));
    g_nTransitionAltitude = ini.GetInt("GENERAL", "TransitionAltitude", 18000);
    // Only an upper-case 'Y' turns tooltips on; a stored "y" reads as off.
    g_bShowToolTips = ReadSwitchChar(ini, "GENERAL", "ShowToolTips", "Y") == 'Y' ? 1 : 0;
    ini.GetString("SECTOR", "ShortName", "", g_szSectorShortName, sizeof g_szSectorShortName);
    ini.GetString("SECTOR", "Path", "", g_szSectorPath, sizeof g_szSectorPath);
    ini.GetString("WEATHER", "ftp_server", kDefaultFtpServer, g_szFtpServer, kFtpWidth);
    ini.GetString("WEATHER", "path", kDefaultFtpPath, g_szFtpPath, kFtpWidth);
    // Held within the global's range: a cast would turn 70000 into 4464.
    g_nMetarOffset = static_cast<int16_t>(std::clamp(ini.GetInt("WEATHER", "offset", 17), 0, kMaxMetarOffset));
    // Runs after FreqHi and FreqLo are read, because the frequency globals are built from them.
    ComputeFrequency();
}

bool SaveMainSetupSettings(const char* iniPath) {
    // Changes the global in place before any key of the group is queued.
    ReplaceChar(g_szPositionIcao, ':', '_');
    GroupWrite group;
    group.Int("GENERAL", "FreqHi", g_wFreqHi);
    group.Int("GENERAL", "FreqLo", g_wFreqLo);
    group.Int("GENERAL", "TransitionAltitude", g_nTransitionAltitude);
    group.Text("GENERAL", "ShowToolTips", g_bShowToolTips ? "Y" : "N");
    group.Text("SECTOR", "ShortName", g_szSectorShortName);
    group.Text("SECTOR", "Path", g_szSectorPath);
    group.Text("WEATHER", "ftp_server", g_szFtpServer);
    group.Text("WEATHER", "path", g_szFtpPath);
    group.Int("WEATHER", "offset", g_nMetarOffset);
    return group.Commit(iniPath);
}

void ComputeFrequency() {
    char text[32];
    // FreqHi 122 and FreqLo 800 give "122.800", that is 122.8; %03d pads, so FreqLo 5 gives
    // "122.005". FreqLo 1000 gives "122.1000", that is 122.1.
    int n = std::snprintf(text, sizeof text, "%d.%03d", static_cast<int>(g_wFreqHi), static_cast<int>(g_wFreqLo));
    double mhz = 0.0;
    // When snprintf fails or the text is cut, mhz stays 0.0.
    if (n > 0 && n < static_cast<int>(sizeof text))
        std::from_chars(text, text + n, mhz);
    // Written only when they change: the connection threads read them.
    if (g_dFreqMhz != mhz)
        g_dFreqMhz = mhz;
    if (const int khz = MhzToKhz(mhz); g_nFreqKhz != khz)
        g_nFreqKhz = khz;
}

// --- Network setup -------------------------------------------------------------

void SetNetworkIdFromSite() {
    // Bounded by the destination's size less one, so the copy and its terminator always fit; a
    // longer site is cut.
    size_t n = strnlen(g_szConnectWebSite, sizeof g_szNetworkId - 1);
    std::memcpy(g_szNetworkId, g_szConnectWebSite, n);
    g_szNetworkId[n] = 0;
}

int ApplyConnectTargetRule() {
    // The cast keeps isdigit defined for char values above 127.
    if (std::isdigit(static_cast<unsigned char>(g_szConnectWebSite[0]))) {
        g_bDirectHubList = 1;
        std::snprintf(g_szHubList, sizeof g_szHubList, "%s", g_szConnectWebSite);
        // For example, a site of "10;20" gives a hub list of "10:20"; snprintf has already cut the
        // copy to g_szHubList's size.
        ReplaceChar(g_szHubList, ';', ':');
    } else {
        g_bDirectHubList = 0;
    }
    return g_bDirectHubList;
}

void LoadNetworkSettings(const char* iniPath) {
    IniFile ini(iniPath ? iniPath : "");
    ini.GetString("GENERAL", "FirstName", "", g_szFirstName, kNameWidth);
    ini.GetString("GENERAL", "LastName", "", g_szLastName, kNameWidth);
    ini.GetString("GENERAL", "Login", "", g_szLogin, kLoginWidth);
    ini.GetString("GENERAL", "Password", "", g_szPassword, kLoginWidth);
    // Applied after each read, so ':' and '*' from a hand-edited file never reach the identity
    // globals.
    ReplaceNameChars(g_szFirstName);
    ReplaceNameChars(g_szLastName);
    ReplaceNameChars(g_szLogin);
    ReplaceNameChars(g_szPassword);

    int port = ini.GetInt("NETWORK", "TcpPortNumber", kDefaultTcpPort);
    // Example: 70000 or -1 give 55004, while 8080 is kept.
    g_wTcpPort = (port <= 0 || port > 65535) ? kDefaultTcpPort : static_cast<uint16_t>(port);

    ini.GetString("NETWORK", "ConnectWebSite", "", g_szConnectWebSite, kSiteWidth);
    // The site is held with ':' as ';' (it becomes the network identity,
    // which travels inside ':'-separated protocol lines); a hand-edited file
    // may hold ':'.
    ReplaceChar(g_szConnectWebSite, ':', ';');
    // Runs after the ':' to ';' step, so the identity copied from the site holds no ':'.
    SetNetworkIdFromSite();
    ini.GetString("NETWORK", "ConnectPagePath", "", g_szConnectPagePath, kSiteWidth);
    ini.GetString("NETWORK", "VoiceUrl", "", g_szVoiceUrl, kVoiceWidth);
    // Needs the site already read and converted; it turns ';' back into ':' only in the hub-list
    // copy.
    ApplyConnectTargetRule();
    ini.GetString("NETWORK", "LanIpAddress", "", g_szLanIpAddress, kLanWidth);
}

bool SaveNetworkSettings(const char* iniPath) {
    // Cutting to width - 1 keeps each stored text short enough for the load to read it back whole,
    // since the load's widths include the terminator.
    CutText(g_szFirstName, kNameWidth - 1);
    CutText(g_szLastName, kNameWidth - 1);
    CutText(g_szLogin, kLoginWidth - 1);
    CutText(g_szPassword, kLoginWidth - 1);
    ReplaceNameChars(g_szFirstName);
    ReplaceNameChars(g_szLastName);
    ReplaceNameChars(g_szLogin);
    ReplaceNameChars(g_szPassword);
    GroupWrite group;
    group.Text("GENERAL", "FirstName", g_szFirstName);
    group.Text("GENERAL", "LastName", g_szLastName);
    group.Text("GENERAL", "Login", g_szLogin);
    group.Text("GENERAL", "Password", g_szPassword);

    // The port is 16 bits wide, so 0 is the only value outside 1..65535 that needs replacing.
    if (g_wTcpPort == 0)
        g_wTcpPort = kDefaultTcpPort;

    // Order matters: cut first, then ':' becomes ';', then the rule and the identity are derived
    // from the final site text.
    CutText(g_szConnectWebSite, kSiteWidth - 1);
    ReplaceChar(g_szConnectWebSite, ':', ';');
    ApplyConnectTargetRule();
    SetNetworkIdFromSite();
    // The page path takes '_' for ':', not the ';' that the site uses.
    ReplaceChar(g_szConnectPagePath, ':', '_');
    CutText(g_szVoiceUrl, kVoiceWidth - 1);

    group.Int("NETWORK", "TcpPortNumber", g_wTcpPort);
    group.Text("NETWORK", "ConnectWebSite", g_szConnectWebSite);
    group.Text("NETWORK", "ConnectPagePath", g_szConnectPagePath);
    group.Text("NETWORK", "VoiceUrl", g_szVoiceUrl);
    // Written as held, with no cut and no replacement.
    group.Text("NETWORK", "LanIpAddress", g_szLanIpAddress);
    return group.Commit(iniPath);
}

// --- Behaviour setup -----------------------------------------------------------

void RecomputeTrailPoints() {
    // Below 2 seconds the formula would wrap round in unsigned arithmetic.
    if (g_nAHTLength < 2)
        g_nAHTLength = kDefaultTrailLength;
    if (g_nAHTLength > 600)
        g_nAHTLength = 600;
    // Examples: a length of 30 gives (60 - 4) / 3 = 18, then 18 x 3 + 4 = 58 points; 2 gives 4;
    // 600 gives 1,198.
    uint32_t points = (static_cast<uint32_t>(g_nAHTLength) * 2u - 4u) / 3u * 3u + 4u;
    if (points > 1300u)
        points = 1300u;
    g_nTrailPoints = static_cast<int>(points);
}

void RecomputeLowerLineColours() {
    // Each channel x 100 / 100: the colour's own three channels.
    auto channels = [](uint32_t c) {
        // Multiplying by 100 then dividing by 100 gives back each channel, and the byte above the
        // three channels is dropped: 0x12345678 gives 0x345678.
        uint32_t r = (c & 0xFFu) * 100u / 100u;
        uint32_t g = ((c >> 8) & 0xFFu) * 100u / 100u;
        uint32_t b = ((c >> 16) & 0xFFu) * 100u / 100u;
        return r | (g << 8) | (b << 16);
    };
    g_rgbAirborneSwapped = channels(g_rgbAirborne);
    g_rgbOnGroundSwapped = channels(g_rgbOnGround);
}

void LoadBehaviourSettings(const char* iniPath) {
    IniFile ini(iniPath ? iniPath : "");
    // The character is kept exactly as stored, in either case; a missing key gives 'S'.
    g_cMouseOnAircraft = ReadSwitchChar(ini, "GRAPHICS", "MouseOnAircraft", "S");

    g_bDisplaySquawk = ReadYesNo(ini, "GRAPHICS", "DisplaySquawk", "N");
    g_bDrawAHT = ReadYesNo(ini, "GRAPHICS", "DrawAHT", "N");
    g_bDrawFeather = ReadYesNo(ini, "GRAPHICS", "DrawFeather", "Y");
    g_bRadar1UseSectorFileColors = ReadYesNo(ini, "GRAPHICS", "Radar1UseSectorFileColors", "N");
    g_bRadar2UseSectorFileColors = ReadYesNo(ini, "GRAPHICS", "Radar2UseSectorFileColors", "N");

    g_nRings = ini.GetInt("GRAPHICS", "Rings", 0);
    if (g_nRings < 0 || g_nRings > 5)
        g_nRings = 0;
    g_nDataBlock = ini.GetInt("GRAPHICS", "DataBlock", 0);
    if (g_nDataBlock < 0 || g_nDataBlock > 1)
        g_nDataBlock = 0;
    g_nFontSizeBlock = ini.GetInt("GRAPHICS", "FontSizeBlock", 0);
    // The default of 0 lies outside 10..25, so a missing key also ends as 16.
    if (g_nFontSizeBlock < 10 || g_nFontSizeBlock > 25)
        g_nFontSizeBlock = 16;

    ini.GetString("SOUND", "PrivateMessageReceived", "", g_szPrivateMessageWav, sizeof g_szPrivateMessageWav);
    ini.GetString("SOUND", "OnAirMessageReceived", "", g_szOnAirMessageWav, sizeof g_szOnAirMessageWav);

    // The current value is the default, so a missing key leaves the colour unchanged.
    g_rgbAirborne = static_cast<uint32_t>(ini.GetInt("GRAPHICS", "rgb_airborne", static_cast<int>(g_rgbAirborne)));
    g_rgbAirborneIFR =
        static_cast<uint32_t>(ini.GetInt("GRAPHICS", "rgb_airborne_IFR", static_cast<int>(g_rgbAirborneIFR)));
    g_rgbOnGround = static_cast<uint32_t>(ini.GetInt("GRAPHICS", "rgb_onground", static_cast<int>(g_rgbOnGround)));
    g_rgbRings = static_cast<uint32_t>(ini.GetInt("GRAPHICS", "rgb_rings", static_cast<int>(g_rgbRings)));
    // Runs after the colours are read, because the swapped colours are derived from them.
    RecomputeLowerLineColours();

    g_nAHTLength = ini.GetInt("GRAPHICS", "AHT_Length", kDefaultTrailLength);
    // May change g_nAHTLength itself, and the next save writes that clamped value back.
    RecomputeTrailPoints();
}

bool SaveBehaviourSettings(const char* iniPath) {
    // One character and a terminator, to pass the mouse setting as text.
    const char mouse[2] = {g_cMouseOnAircraft, 0};
    GroupWrite group;
    group.Text("GRAPHICS", "MouseOnAircraft", mouse);
    group.YesNo("GRAPHICS", "DisplaySquawk", g_bDisplaySquawk);
    group.YesNo("GRAPHICS", "DrawAHT", g_bDrawAHT);
    group.YesNo("GRAPHICS", "DrawFeather", g_bDrawFeather);
    group.Int("GRAPHICS", "Rings", g_nRings);
    group.Int("GRAPHICS", "DataBlock", g_nDataBlock);
    group.Int("GRAPHICS", "FontSizeBlock", g_nFontSizeBlock);
    group.Text("SOUND", "PrivateMessageReceived", g_szPrivateMessageWav);
    group.Text("SOUND", "OnAirMessageReceived", g_szOnAirMessageWav);
    group.Int("GRAPHICS", "rgb_airborne", static_cast<int>(g_rgbAirborne));
    group.Int("GRAPHICS", "rgb_airborne_IFR", static_cast<int>(g_rgbAirborneIFR));
    group.Int("GRAPHICS", "rgb_onground", static_cast<int>(g_rgbOnGround));
    group.Int("GRAPHICS", "rgb_rings", static_cast<int>(g_rgbRings));
    group.YesNo("GRAPHICS", "Radar1UseSectorFileColors", g_bRadar1UseSectorFileColors);
    group.YesNo("GRAPHICS", "Radar2UseSectorFileColors", g_bRadar2UseSectorFileColors);
    group.Int("GRAPHICS", "AHT_Length", g_nAHTLength);
    return group.Commit(iniPath);
}

// --- Graphics setup: the display switches of "GRAPHICS" -----------------------

namespace {

// Each entry points at its global; the table's order is the order the keys are read and written.
constexpr DisplaySwitchKey kDisplaySwitchKeys[] = {
    {"DisplayVOR", &g_bDisplayVOR},         {"DisplayVORname", &g_bDisplayVORname},
    {"DisplayVORfreq", &g_bDisplayVORfreq}, {"DisplayNDB", &g_bDisplayNDB},
    {"DisplayNDBname", &g_bDisplayNDBname}, {"DisplayNDBfreq", &g_bDisplayNDBfreq},
    {"DisplayFIX", &g_bDisplayFIX},         {"DisplayFIXname", &g_bDisplayFIXname},
    {"DisplayLAB", &g_bDisplayLAB},         {"DisplayAPT", &g_bDisplayAPT},
    {"DisplayAPTname", &g_bDisplayAPTname}, {"DisplayAPTfreq", &g_bDisplayAPTfreq},
    {"DisplayRWY", &g_bDisplayRWY},         {"DisplayRWYname", &g_bDisplayRWYname},
    {"DisplayART", &g_bDisplayART},         {"DisplayARTname", &g_bDisplayARTname},
    {"DisplayARL", &g_bDisplayARL},         {"DisplayARLname", &g_bDisplayARLname},
    {"DisplayARH", &g_bDisplayARH},         {"DisplayARHname", &g_bDisplayARHname},
    {"DisplayAWL", &g_bDisplayAWL},         {"DisplayAWH", &g_bDisplayAWH},
    {"DisplayGEO", &g_bDisplayGEO},         {"DisplayGEO2", &g_bDisplayGEO2},
    {"FilterGEO", &g_bFilterGEO},           {"DisplayILS", &g_bDisplayILS},
    {"DisplaySID", &g_bDisplaySID},         {"DisplaySTAR", &g_bDisplaySTAR},
    {"DisplayRGN", &g_bDisplayRGN},
};
// Holds the table at the 29 switches that DisplaySwitchKeys promises.
static_assert(std::size(kDisplaySwitchKeys) == 29);

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const DisplaySwitchKey> DisplaySwitchKeys() { return kDisplaySwitchKeys; }

void LoadGraphicsSettings(const char* iniPath) {
    IniFile ini(iniPath ? iniPath : "");
    for (const DisplaySwitchKey& k : kDisplaySwitchKeys)
        *k.value = ReadSwitchChar(ini, "GRAPHICS", k.key, "Y") == 'Y' ? 1 : 0;
}

bool SaveGraphicsSettings(const char* iniPath) {
    GroupWrite group;
    for (const DisplaySwitchKey& k : kDisplaySwitchKeys)
        group.YesNo("GRAPHICS", k.key, *k.value);
    return group.Commit(iniPath);
}

// --- ATIS and local weather: "NETWORK" Atis, "WEATHER" Clouds -----------------

void LoadAtisSetting(const char* iniPath) {
    IniFile ini(iniPath ? iniPath : "");
    ini.GetString("NETWORK", "Atis", "", g_szAtis, sizeof g_szAtis);
    // Same ':' to ';' conversion as the connect site, so the text can go into ':'-separated lines.
    ReplaceChar(g_szAtis, ':', ';');
}

bool SaveAtisSetting(const char* iniPath) {
    GroupWrite group;
    // Written as held, with no ';' turned back into ':'.
    group.Text("NETWORK", "Atis", g_szAtis);
    return group.Commit(iniPath);
}

bool SaveCloudsSetting(const char* iniPath, int subscribed) {
    GroupWrite group;
    group.YesNo("WEATHER", "Clouds", subscribed);
    return group.Commit(iniPath);
}
