// The rules of the aircraft targets that need no drawing: level texts, the
// data block's lines, the symbol's glyph, size and colour, the collision
// test and the trail's curve.  CMainGraph::DrawTarget (targets.cpp) draws
// with them.
#pragma once

#include "radar/pilot_view_block.h"

#include <QPoint>
#include <cstddef>
#include <cstdint>

// Text heights and sizes of a target.
inline constexpr int kTargetSymbolHalf = 12;          // the symbol box is 24 x 24
inline constexpr int kCollisionRingMargin = 20;       // the ring's box is the symbol's grown by 20
inline constexpr int kCollisionRingWidth = 2;

// Colours (0x00BBGGRR).
inline constexpr uint32_t kEmergencyColour = 0x0E0EFA;     // squawk 7500 or 7700
inline constexpr uint32_t kRadioFailureColour = 0x808080;  // squawk 7600
inline constexpr uint32_t kCollisionRingColour = 0x0000FF;
inline constexpr uint32_t kTrailColour = 0x006E6E;

// Two airborne pilots conflict when they are less than this many metres
// apart in three dimensions and less than 1,000 ft apart in altitude.
inline constexpr uint32_t kCollisionDistanceMetres = 9261;
inline constexpr int kCollisionAltitudeFeet = 1000;
// A callsign holding this is never matched.
inline constexpr char kGuestPilotText[] = "GUEST PILOT";

// Flight level in hundreds of feet, and rounded to 500 ft (halves away
// from zero).
int FlightLevelOf(int altitudeFeet);
int FlightLevel500Of(int altitudeFeet);
// "%d ft" of the altitude below the transition altitude, else "FL%03.3d" of
// the level rounded to 500 ft.
void FormatAltitudeText(char* out, size_t size, int altitudeFeet, int transitionAltitude);
// The requested level in hundreds of feet: 0 without a flight plan (empty
// departure); the number after "FL"; or a level in feet rounded to hundreds.
int RequestedLevelOf(const char* departure, const char* cruiseLevel);

// What a data block shows.
struct TagInput {
    const char* callsign = "";
    int altitude = 0;            // feet
    int groundSpeed = 0;         // knots
    int heading = 0;             // degrees
    int squawk = 0;
    int verticalSpeed = 0;       // as the pilot's client reports it
    char transponderMode = 0;    // 'S' standby
    int onGround = 0;
    const char* departure = "";  // empty: no flight plan
    const char* destination = "";
    const char* aircraftType = "";
    int etaHours = 0;
    int etaMinutes = 0;
    const char* cruiseLevel = "";
    int blink = 0;               // the block's blink after this draw's toggle
    int fullBlock = 0;           // 0 short (two lines), 1 full (four lines)
    int displaySquawk = 0;       // the squawk in the short block's second line
    int transitionAltitude = 0;
};

inline constexpr size_t kTagTextSize = sizeof(PilotTagLine{}.m_szText);

struct TagLines {
    char text[4][kTagTextSize];  // lines 3 and 4 stay empty in the short block
};

void BuildTagLines(const TagInput& in, TagLines* out);

// The glyph of a symbol: its text, the DrawPathText font and the base
// sizes that set its height on the ground.  The glyph comes from the
// description code, or from the type class for the two military groups
// ("0", "1"); the sizes from the aircraft category ('H', 'M').
struct SymbolGlyph {
    const char* glyph;
    int fontIndex;
    int size1;
    int size2;
};
SymbolGlyph SymbolGlyphFor(const char* code, const char* category, const char* typeClass);

// The symbol's colour before the blink: on the ground, airborne IFR or
// airborne, overridden by the emergency squawks.
uint32_t TargetColourOf(int squawk, int onGround, char flightRules);
// Transponder 'Y' and squawk 7500 blink: drawn in black (nothing, under
// XOR) at every other report.
bool TargetBlinks(char transponderMode, int squawk);

bool IsCollisionRisk(uint32_t distanceMetres, int altitudeDifferenceFeet);

// Points of a trail's Bezier curve for n trail points: none for 4 or
// fewer, else n - (n - 4) mod 3.
int TrailCurvePointCount(int points);
// The screen points (relative to the view origin, at the zoom) of the
// block's first trailPoints entries that are not empty (X 0.0), in order,
// into out (room for kTrailCapacity); returns how many of them the curve
// takes (TrailCurvePointCount).
int TrailCurvePoints(const PilotViewBlock& block, int trailPoints, double zoom, QPoint* out);
