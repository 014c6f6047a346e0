/*
 * Defines the program-wide settings globals and gives them their defaults during this file's
 * dynamic initialization, through a static object whose constructor calls ResetSettingsToDefaults.
 * The same function can be called again later to restore the defaults. It leaves the three path
 * buffers and g_bRadarOn as they are, so paths set at start survive a reset. FormatOwnCallsign
 * builds the callsign from whatever ICAO and suffix values are current.
 */
#include "common/settings.h"

#include <cstdio>
#include <cstring>

char g_szPositionIcao[16];
char g_szPositionSuffix[8];
char g_szPositionSuffixSaved[8];
int g_bObserverMode;
uint16_t g_wFreqHi;
uint16_t g_wFreqLo;
double g_dFreqMhz;
int g_nFreqKhz;
uint16_t g_wRangeNm;
int g_nRangeMetres;
int g_nCeilingFt;
double g_dCenterLat;
double g_dCenterLon;
double g_dScale;
double g_dMagVar;
int g_nTransitionAltitude;

char g_szFirstName[32];
char g_szLastName[32];
char g_szLogin[16];
char g_szPassword[16];
char g_szNetworkId[128];
char g_szExternalAddress[64];
char g_szLanIpAddress[64];
uint32_t g_dwMachineId;
uint8_t g_cRank;

uint16_t g_wTcpPort;
char g_szConnectWebSite[1024];
char g_szConnectPagePath[1024];
char g_szVoiceUrl[128];
char g_szAtis[512];
int g_bDirectHubList;
char g_szHubList[1024];

char g_szSectorShortName[260];
char g_szSectorPath[260];
char g_szFtpServer[1024];
char g_szFtpPath[1024];
int16_t g_nMetarOffset;
int g_bShowToolTips;
char g_szWeatherStation[8];
// These two atomics are constant-initialized to the same values the reset stores, so they already
// hold 1000 and 25000 before any dynamic initialization runs.
std::atomic<int> g_nCloudBandLow{1000};
std::atomic<int> g_nCloudBandHigh{25000};
char g_szIniPath[260];
char g_szDataFilePath[260];
char g_szHelpFilePath[260];

char g_cMouseOnAircraft;
int g_bDisplaySquawk;
int g_bDrawAHT;
int g_bAntiCollision;
int g_bDrawFeather;
int g_nRings;
int g_nDataBlock;
int g_nFontSizeBlock;
uint32_t g_rgbAirborne;
uint32_t g_rgbAirborneIFR;
uint32_t g_rgbOnGround;
uint32_t g_rgbRings;
uint32_t g_rgbAirborneSwapped;
uint32_t g_rgbOnGroundSwapped;
int g_bRadar1UseSectorFileColors;
int g_bRadar2UseSectorFileColors;
int g_nAHTLength;
int g_nTrailPoints;
char g_szPrivateMessageWav[260];
char g_szOnAirMessageWav[260];

std::atomic<int> g_bRadarOn{0};

namespace {
// Its constructor runs the reset when this file is dynamically initialized. Because it is defined
// after every global above, they all exist by then. Its order relative to static objects in other
// files is unspecified.
struct Defaults {
    Defaults() { ResetSettingsToDefaults(); }
} g_defaults;
}  // namespace

void ResetSettingsToDefaults() {
    // snprintf with "%s" copies the text and cuts it to the buffer, always leaving a terminator.
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "DAOO");
    std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "APP");
    g_szPositionSuffixSaved[0] = 0;
    g_bObserverMode = 0;
    // The four frequency fields describe one value and are set to agree: 122 and 800, 122.8 MHz,
    // and 122800 kHz, which is what MhzToKhz(122.8) gives.
    g_wFreqHi = 122;
    g_wFreqLo = 800;
    g_dFreqMhz = 122.8;
    g_nFreqKhz = 122800;
    // Both range fields are zero, which keeps the metres field equal to nautical miles times 1852.
    g_wRangeNm = 0;
    g_nRangeMetres = 0;
    g_nCeilingFt = 0;
    g_dCenterLat = g_dCenterLon = 0.0;
    g_dScale = 0.0;
    g_dMagVar = 0.0;
    g_nTransitionAltitude = 18000;
    // A 0 in the first byte makes each of these strings empty.
    g_szFirstName[0] = g_szLastName[0] = g_szLogin[0] = g_szPassword[0] = 0;
    g_szNetworkId[0] = g_szExternalAddress[0] = g_szLanIpAddress[0] = 0;
    g_dwMachineId = 0;
    g_cRank = 0;
    g_wTcpPort = 55004;
    g_szConnectWebSite[0] = g_szConnectPagePath[0] = g_szVoiceUrl[0] = 0;
    // Until the ATIS window first shows (and loads the saved one).
    std::snprintf(g_szAtis, sizeof g_szAtis, "%s", "No Atis");
    g_bDirectHubList = 0;
    g_szHubList[0] = 0;

    g_szSectorShortName[0] = g_szSectorPath[0] = 0;
    std::snprintf(g_szFtpServer, sizeof g_szFtpServer, "%s", kDefaultFtpServer);
    std::snprintf(g_szFtpPath, sizeof g_szFtpPath, "%s", kDefaultFtpPath);
    g_nMetarOffset = 17;
    g_bShowToolTips = 1;
    std::snprintf(g_szWeatherStation, sizeof g_szWeatherStation, "%s", "DAOO");
    // These are plain atomic stores, so the radar threads reading the band see either the old
    // value or the new one.
    g_nCloudBandLow = 1000;
    g_nCloudBandHigh = 25000;

    g_cMouseOnAircraft = 'S';
    g_bDisplaySquawk = 0;
    g_bDrawAHT = 0;
    g_bAntiCollision = 1;
    g_bDrawFeather = 1;
    g_nRings = 0;
    g_nDataBlock = 0;
    g_nFontSizeBlock = 16;
    g_rgbAirborne = 0x000AD0D5;
    g_rgbAirborneIFR = 0x00D8D207;
    g_rgbOnGround = 0x000AD020;
    g_rgbRings = 0x0018411C;
    // These must come after the two base colours are assigned; if the order were swapped, they
    // would copy the previous values.
    g_rgbAirborneSwapped = g_rgbAirborne;
    g_rgbOnGroundSwapped = g_rgbOnGround;
    g_bRadar1UseSectorFileColors = 0;
    g_bRadar2UseSectorFileColors = 0;
    g_nAHTLength = 30;
    g_nTrailPoints = 58;
    g_szPrivateMessageWav[0] = g_szOnAirMessageWav[0] = 0;
}

// With the defaults this gives "DAOO_APP". A null buffer or a size of 0 or less writes nothing. A
// short buffer cuts the text: a size of 5 gives "DAOO".
void FormatOwnCallsign(char* out, int size) {
    if (out && size > 0)
        std::snprintf(out, size, "%s_%s", g_szPositionIcao, g_szPositionSuffix);
}
