// The scope under the map: background, range rings with their legend, the
// anti-collision notice and the centre mark (CMainGraph::PaintScope in
// frame.cpp), and the rules of the range rings.
#pragma once

#include <QFont>
#include <cstdint>

// Colours (0x00BBGGRR).
inline constexpr uint32_t kScopeBackground = 0x031114;
inline constexpr uint32_t kLegendColour = 0x808080;
inline constexpr uint32_t kCentreMarkColour = 0x14A7F5;

// The range ring options (g_nRings): 0 "Default" (the 10 and 50 NM rings
// at any zoom, dashed), 1 "5 Nm", 2 "10 Nm", 3 "20 Nm", 4 "50 Nm" and
// 5 "100 Nm" (a dotted ring every step once the whole part of the scaled
// zoom reaches the option's threshold).
inline constexpr int kRingOptionCount = 6;

struct RingOption {
    const char* legend;  // null for the default option
    int stepNm;          // 0 for the default option
    int minScaleZoom;    // whole part of the scaled zoom the rings need
};
// Null outside 0..5.
const RingOption* RingOptionOf(int option);

// The radii (pixels) the option draws at this scaled zoom, nearest first,
// into radii (at most capacity of them); returns how many.  A series stops
// at the first ring whose radius exceeds both the client width and height,
// or whose distance exceeds the visibility range.
int RangeRingRadii(int option, double scaleZoom, int clientWidth, int clientHeight, int rangeNm, int* radii,
                   int capacity);

inline constexpr char kAntiCollisionOffText[] = "Anti-Collision OFF";

// The stock fonts of the scope: the variable-width font every frame selects
// first (the map's point layers write in it) and the system font the faint
// layers' bitmap starts with.
QFont StockVariableFont();
QFont SystemStockFont();
