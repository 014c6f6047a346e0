// The controller's own position callsign: how a callsign splits into the
// position name and its facility suffix, the range and ceiling each
// facility gives, and the callsign the controller gives in the main setup
// when the sector file's own callsign names no facility.
#pragma once

#include "radar/radar_state.h"

#include <cstdint>

struct PositionCallsign {
    char name[16] = {};   // at most 15 characters
    char suffix[4] = {};  // 3 characters, or "???"
};

// The callsign trimmed of blanks; with 4 characters or more the suffix is
// its last 3 and the name what stands before the separator (the fourth
// character from the end), cut to 15; shorter, the name is the whole text
// (cut to 15) and the suffix "???".
PositionCallsign SplitPositionCallsign(const char* text);

// Range (NM) and ceiling (ft) of a facility suffix, compared exactly (upper
// case): GND, CLR, DEL, TWR, APP, DEP, CTR, FIR, FSS.  False for any other
// suffix, and then nothing is written.
bool FacilityRangeOf(const char* suffix, uint16_t* rangeNm, int* ceilingFt);

// A window's own-position text: `format` ("..%s_%s..") with the name and
// the suffix, through RadarUi().setOwnPositionText.
void ShowOwnPositionText(OwnPositionText which, const char* format, const char* name, const char* suffix);

// Makes the callsign the own position: g_szPositionIcao, g_szPositionSuffix
// and g_szPositionSuffixSaved, the tool windows' titles and the controls
// palette's text, the connect tooltip, the facility's range and ceiling
// (kept as they were for another suffix), "OBS" in observer mode, and
// g_nRangeMetres.
void SetOwnPosition(const PositionCallsign& callsign);

// ---- A sector file whose callsign names no facility ------------------------
// Such a position can never connect (it has no range), so the controller
// gives the callsign in the main setup.  It holds for that sector file for
// the rest of the run: every later load of the file (a reload of its layers,
// new colours) keeps it.  Any thread.

// Called by the main view's [INFO] section with the file's own callsign;
// returns the callsign to use: the controller's, when the file's names no
// facility and the controller gave one for this file, else the file's.
PositionCallsign ResolveOwnCallsign(const char* sectorFile, const PositionCallsign& fromFile);

// The main view's sector file names no facility in its callsign.
bool SectorCallsignIncomplete();

// The controller's callsign for the main view's current sector file; it
// becomes the own position at once (SetOwnPosition).
void SetControllerCallsign(const PositionCallsign& callsign);
