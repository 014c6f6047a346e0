// The configuration file: loading and saving the settings groups (globals of
// common/settings.h <-> file) and the window positions.  No window is touched
// here; the setup windows copy between their controls and the globals and
// call these functions.  Every function takes the configuration file's path.
//
// Sections and keys:
//   "GENERAL"  FreqHi, FreqLo, TransitionAltitude, ShowToolTips   (main setup)
//              FirstName, LastName, Login, Password               (network)
//   "SECTOR"   ShortName, Path                                    (main setup)
//   "WEATHER"  ftp_server, path, offset                           (main setup)
//   "NETWORK"  TcpPortNumber, ConnectWebSite, ConnectPagePath,
//              VoiceUrl, LanIpAddress                             (network)
//   "GRAPHICS" MouseOnAircraft, DisplaySquawk, DrawAHT, DrawFeather, Rings,
//              DataBlock, FontSizeBlock, rgb_airborne, rgb_airborne_IFR,
//              rgb_onground, rgb_rings, Radar1UseSectorFileColors,
//              Radar2UseSectorFileColors, AHT_Length              (behaviour)
//   "SOUND"    PrivateMessageReceived, OnAirMessageReceived        (behaviour)
//   "GRAPHICS" the 29 display switches, DisplayVOR ... DisplayRGN  (graphics)
//   "NETWORK"  Atis;  "WEATHER" Clouds                             (ATIS window)
//   "WINDOWS"  four keys per window (common/window_positions.h)
//
// Switches are stored as "Y" or "N", integers and colours as "%d".
//
// Each Save function writes its whole group in one replacement of the file
// (platform/ini_file.h): the file holds the whole group afterwards or, when
// the write failed (the result is then false), the file is as it was and the
// controller is told as common/config_writes.h says.  A crash in the middle
// of a save never leaves a cut file.  UI thread.
#pragma once

#include "common/window_positions.h"

#include <span>

// --- Start-up --------------------------------------------------------------

// Loads the groups in start-up order: the main setup group, then the network
// group, then the behaviour group.
void LoadStartupSettings(const char* iniPath);

// --- Main setup: "GENERAL" frequency, transition altitude and tooltips,
// "SECTOR", "WEATHER" ---------------------------------------------------------

// Reads the keys in the order FreqHi, FreqLo, TransitionAltitude,
// ShowToolTips, ShortName, Path, ftp_server, path, offset, then derives the
// frequency (ComputeFrequency).  A missing key gives its default; the
// offset is held within 0..32767.
void LoadMainSetupSettings(const char* iniPath);

// Replaces ':' in g_szPositionIcao by '_', then writes every key of the group.
bool SaveMainSetupSettings(const char* iniPath);

// g_dFreqMhz := the text "%d.%03d" of g_wFreqHi and g_wFreqLo read as a
// decimal number (independent of the locale); g_nFreqKhz := MhzToKhz of it
// (common/text_helpers.h), so every whole number of kHz is kept.
void ComputeFrequency();

// --- Network setup: "GENERAL" identity, "NETWORK" -----------------------------

// Reads the identity (':' and '*' become '_'), the listening port (0,
// negative or above 65,535 gives 55004), the connect site (':' kept as ';'),
// g_szNetworkId (its first 127 characters), the page path, the voice address
// and the LAN address, and applies the connect-target rule.
void LoadNetworkSettings(const char* iniPath);

// Brings the globals into their stored form and writes the group: names cut
// to 30 and login and password to 14 characters, ':' and '*' become '_';
// port 0 becomes 55004; the site is cut to 1,019 characters with ':' stored
// as ';', the connect-target rule is applied and g_szNetworkId set; ':' in
// the page path becomes '_'; the voice address is cut to 126 characters.
bool SaveNetworkSettings(const char* iniPath);

// The connect-target rule: when g_szConnectWebSite starts with a decimal
// digit it is a direct hub list: g_bDirectHubList := 1 and g_szHubList :=
// the site with ';' turned back into ':'.  Otherwise g_bDirectHubList := 0.
// Returns g_bDirectHubList.
int ApplyConnectTargetRule();

// g_szNetworkId := the first 127 characters of g_szConnectWebSite.
void SetNetworkIdFromSite();

// --- Behaviour setup: "GRAPHICS" behaviour keys, "SOUND" ---------------------

// Reads the behaviour keys; out-of-range values take their fallback (Rings
// outside 0..5 and DataBlock outside 0..1 give 0, FontSizeBlock outside
// 10..25 gives 16), a missing colour keeps the colour's current value, and
// the trail length is applied (RecomputeTrailPoints).
void LoadBehaviourSettings(const char* iniPath);

// Writes every behaviour key, in the order MouseOnAircraft, DisplaySquawk,
// DrawAHT, DrawFeather, Rings, DataBlock, FontSizeBlock, the two sounds,
// rgb_airborne, rgb_airborne_IFR, rgb_onground, rgb_rings,
// Radar1UseSectorFileColors, Radar2UseSectorFileColors, AHT_Length.
bool SaveBehaviourSettings(const char* iniPath);

// Clamps g_nAHTLength to at most 600 (a length below 2 seconds becomes the
// default 30) and sets g_nTrailPoints := (length x 2 - 4) / 3 x 3 + 4 in
// unsigned 32-bit arithmetic, at most 1,300.
void RecomputeTrailPoints();

// g_rgbAirborneSwapped and g_rgbOnGroundSwapped follow g_rgbAirborne and
// g_rgbOnGround (their three channels).
void RecomputeLowerLineColours();

// --- Graphics setup: the display switches of "GRAPHICS" ----------------------

// One display switch: its key and its global (common/display_switches.h).
struct DisplaySwitchKey {
    const char* key;
    int* value;
};

// The 29 switches in key order (the order they are read and written).
std::span<const DisplaySwitchKey> DisplaySwitchKeys();

// Reads every switch: 1 when the key's first character is 'Y' (upper case
// only; a missing key reads "Y"), else 0.
void LoadGraphicsSettings(const char* iniPath);

// Writes every switch in key order, "Y" when above 0, else "N".
bool SaveGraphicsSettings(const char* iniPath);

// --- ATIS and local weather ---------------------------------------------------

// g_szAtis := "NETWORK" Atis (at most 511 characters, empty when missing),
// every ':' turned into ';'.
void LoadAtisSetting(const char* iniPath);

// Writes g_szAtis (already in its protocol form) to "NETWORK" Atis.
bool SaveAtisSetting(const char* iniPath);

// Writes "WEATHER" Clouds: "Y" when `subscribed` is above 0, else "N" (the
// key is never read back).
bool SaveCloudsSetting(const char* iniPath, int subscribed);

// --- Window positions ("WINDOWS"): common/window_positions.h ------------------
