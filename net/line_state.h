// State that the received-line handling keeps for the whole program: what
// the servers told us (server version, licences, drawn point), the manual
// local METAR and cloud subscription switches, the guest-name counters, and
// the few UI-side effects a server can ask for (end of the program, the
// connect-cycle countdowns, the node watchdog).
//
// Integers are atomics: the connection threads write them and the UI and
// radar threads read them.  Texts are written by one side (noted) while the
// other side only reads.
#pragma once

#include <atomic>
#include <string>

// The server's version as its first message gave it: major, minor, build.
extern std::atomic<int> g_nServerVersion[3];
// A server below this version is told to upgrade and the connection is
// switched off.
inline constexpr int kMinServerVersion[3] = {2, 2, 9};
// True for a version older than kMinServerVersion.
bool IsOldServerVersion(const int version[3]);

// Licences: the server allows the manual local METAR ("SKILLS").
extern std::atomic<int> g_bSkillLocalMetar;
// The controller's manual local METAR is on (the ATIS window sets it).
extern std::atomic<int> g_bLocalMetarOn;
// Pilots are asked for their cloud layers (the ATIS window sets it).
extern std::atomic<int> g_bSubscribeClouds;
// The radius of the cloud subscription, nautical miles (0); the ATIS window
// sets it, with the band of cloud levels the radars paint
// (g_nCloudBandLow / g_nCloudBandHigh, common/settings.h).
extern std::atomic<int> g_nCloudRadiusNm;
// The own METAR: the report the METAR displays show and, with the manual
// local METAR on, the text sent to pilots with "A2P_WEATHER".  Up to 4,095
// characters; "Metar not available yet, select a weather station in the
// Setup " until a report comes.  Written on the UI thread only, through
// WriteOwnMetar (the own station's fetch while the manual METAR is off, the
// ATIS window); other threads read it through OwnMetarCopy.
extern char g_szOwnMetar[4096];
inline constexpr char kMetarDefaultText[] = "Metar not available yet, select a weather station in the Setup ";
// g_szOwnMetar replaced (at most 4,095 characters of `text`), UI thread; and
// a copy of it for the other threads (a pilot's greeting).  Both under one
// lock, so a copy is never taken half-way through a change.
void WriteOwnMetar(const char* text);
std::string OwnMetarCopy();

// The point the server asked the radar to draw ("DRAW_POINT"), degrees.
extern std::atomic<double> g_dDrawPointLat;
extern std::atomic<double> g_dDrawPointLon;

// Counters of the provisional names of ways whose peer has not introduced
// itself yet ("GUEST PILOT...", "GUEST BLIND ..."); each use takes the
// value, then increments it.
extern std::atomic<int> g_nGuestPilotCounter;
extern std::atomic<int> g_nGuestAtcCounter;

// The exit code of the program when a server orders it to end.
inline constexpr int kShutdownExitCode = 62314;

// Ends the program with `code`.  With NetUi().exitProgram set, that hook
// does it (the main dialog; tests record the call).  Otherwise the UI
// thread's event loop is ended with the code (QCoreApplication::exit), so
// main() returns it from exec() after the UI thread has wound down; with no
// application object at all the process exits with the code at once.
void EndProgram(int code);

// The node watchdog: the reconnect cycle counter that makes the contact
// step run again at 91 (g_nReconnectCountdown) goes back to 0, so a node
// that keeps talking holds the cycle off.
void ResetNodeWatchdog();

// Every countdown of the connect cycle (hub start, web page, contact step,
// node creation, restart, reconnect) := 0.
void ResetConnectCycleCountdowns();
