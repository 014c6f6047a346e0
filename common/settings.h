// The own position, identity and network settings: program-wide globals
// filled from the configuration file, the sector file's [INFO] section and
// the setup windows, and read by every part of the program.
//
// Writers run on the UI thread (loaders, setup windows) or on the main
// radar thread (sector [INFO]); readers copy what they need.
#pragma once

#include <atomic>
#include <cstdint>

// Own position and identity.
extern char g_szPositionIcao[16];        // "DAOO" by default
extern char g_szPositionSuffix[8];       // "APP" by default ("OBS" when observing)
extern char g_szPositionSuffixSaved[8];  // the suffix the sector file gave
extern int g_bObserverMode;
extern uint16_t g_wFreqHi;               // MHz part, 122
extern uint16_t g_wFreqLo;               // kHz part, 800
extern double g_dFreqMhz;
extern int g_nFreqKhz;
extern uint16_t g_wRangeNm;
extern int g_nRangeMetres;               // g_wRangeNm x 1852, set where the settings are loaded
extern int g_nCeilingFt;
extern double g_dCenterLat;
extern double g_dCenterLon;
extern double g_dScale;
extern double g_dMagVar;
extern int g_nTransitionAltitude;

// Identity on the network.
extern char g_szFirstName[32];
extern char g_szLastName[32];
extern char g_szLogin[16];
extern char g_szPassword[16];
extern char g_szNetworkId[128];          // "GENUINE" or the web-site host
extern char g_szExternalAddress[64];     // as the server saw us
extern char g_szLanIpAddress[64];
extern uint32_t g_dwMachineId;
extern uint8_t g_cRank;                  // own rank, 0..11, as the server gave it

// Network.
extern uint16_t g_wTcpPort;              // listening port, 55004
extern char g_szConnectWebSite[1024];    // ':' stored as ';'
extern char g_szConnectPagePath[1024];
extern char g_szVoiceUrl[128];
// The ATIS in its protocol form (':' as ';', CR '%', LF '&'); "No Atis"
// until the ATIS window first shows.
extern char g_szAtis[512];
extern int g_bDirectHubList;
extern char g_szHubList[1024];

// Sector file, weather and tooltips (the main setup's configuration group).
extern char g_szSectorShortName[260];
extern char g_szSectorPath[260];
inline constexpr char kDefaultFtpServer[] = "tgftp.nws.noaa.gov";
inline constexpr char kDefaultFtpPath[] = "/data/observations/metar/stations";
extern char g_szFtpServer[1024];         // METAR server host
extern char g_szFtpPath[1024];           // its station directory
extern int16_t g_nMetarOffset;           // characters before the report text, 17
extern int g_bShowToolTips;              // 1 by default
extern char g_szWeatherStation[8];       // own station, four letters, "DAOO"
// The band of pilots' cloud volumes the radars paint, feet (the ATIS and
// local weather window sets them; the radar threads read them).
extern std::atomic<int> g_nCloudBandLow;   // 1,000
extern std::atomic<int> g_nCloudBandHigh;  // 25,000

// The configuration file Quillantero.ini, the companion data file QX.QXT
// (appended to every sector file a radar view loads) and the help text
// QX_HELP.RTF (the help window) in the program directory; set by the
// application object at start (ResetSettingsToDefaults leaves them as they
// are).  An empty configuration path: nothing is read or
// written (tools, tests).
extern char g_szIniPath[260];
extern char g_szDataFilePath[260];
extern char g_szHelpFilePath[260];

// Behaviour of the radar views (the behaviour setup's configuration group).
// Colours are 0x00BBGGRR.
extern char g_cMouseOnAircraft;          // 'S' flight strips, 'P' flight plan
extern int g_bDisplaySquawk;
extern int g_bDrawAHT;
extern int g_bAntiCollision;             // 1, not stored
extern int g_bDrawFeather;               // 1 feather, 0 centre line
extern int g_nRings;                     // 0..5
extern int g_nDataBlock;                 // 0 short, 1 full
extern int g_nFontSizeBlock;             // 10..25, 16
extern uint32_t g_rgbAirborne;           // 0x000AD0D5
extern uint32_t g_rgbAirborneIFR;        // 0x00D8D207
extern uint32_t g_rgbOnGround;           // 0x000AD020
extern uint32_t g_rgbRings;              // 0x0018411C
extern uint32_t g_rgbAirborneSwapped;    // lower data-block lines, follows g_rgbAirborne
extern uint32_t g_rgbOnGroundSwapped;    // follows g_rgbOnGround
extern int g_bRadar1UseSectorFileColors;
extern int g_bRadar2UseSectorFileColors;
extern int g_nAHTLength;                 // trail length in seconds, 30
extern int g_nTrailPoints;               // 58 for 30 s
extern char g_szPrivateMessageWav[260];
extern char g_szOnAirMessageWav[260];

// State shared by the connection code.
extern std::atomic<int> g_bRadarOn;      // connected to the network (or trying)

// Puts every global above back to its default.
void ResetSettingsToDefaults();

// The own callsign "%s_%s" of ICAO part and suffix.
void FormatOwnCallsign(char* out, int size);
