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

uint16_t g_wTcpPort;
char g_szConnectWebSite[1024];
char g_szConnectPagePath[1024];
char g_szVoiceUrl[128];
char g_szAtis[512];
int g_bDirectHubList;
char g_szHubList[1024];

std::atomic<int> g_bRadarOn{0};

namespace {
struct Defaults {
    Defaults() { ResetSettingsToDefaults(); }
} g_defaults;
}  // namespace

void ResetSettingsToDefaults() {
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "DAOO");
    std::snprintf(g_szPositionSuffix, sizeof g_szPositionSuffix, "%s", "APP");
    g_szPositionSuffixSaved[0] = 0;
    g_bObserverMode = 0;
    g_wFreqHi = 122;
    g_wFreqLo = 800;
    g_dFreqMhz = 122.8;
    g_nFreqKhz = 122800;
    g_wRangeNm = 0;
    g_nCeilingFt = 0;
    g_dCenterLat = g_dCenterLon = 0.0;
    g_dScale = 0.0;
    g_dMagVar = 0.0;
    g_nTransitionAltitude = 18000;
    g_szFirstName[0] = g_szLastName[0] = g_szLogin[0] = g_szPassword[0] = 0;
    g_szNetworkId[0] = g_szExternalAddress[0] = g_szLanIpAddress[0] = 0;
    g_dwMachineId = 0;
    g_wTcpPort = 55004;
    g_szConnectWebSite[0] = g_szConnectPagePath[0] = g_szVoiceUrl[0] = g_szAtis[0] = 0;
    g_bDirectHubList = 0;
    g_szHubList[0] = 0;
}

void FormatOwnCallsign(char* out, int size) {
    if (out && size > 0)
        std::snprintf(out, size, "%s_%s", g_szPositionIcao, g_szPositionSuffix);
}
