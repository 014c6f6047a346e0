// What a radar view last drew for one peer slot.
//
// Targets are drawn in XOR mode, so drawing the same picture a second time
// removes it; each block remembers the picture that is on screen so the next
// draw can take it away first.  A full frame paints over everything, after
// which the blocks are marked as not drawn.  A zeroed block means "nothing
// on screen, nothing known".
#pragma once

#include "radar/projection.h"

#include <cstdint>

inline constexpr int kPilotViewSlots = 150;        // one per peer slot
inline constexpr int kPilotViewBlocks = 151;       // and one for the point readout
inline constexpr int kPointReadoutBlock = 150;
inline constexpr int kTrailCapacity = 1300;        // most trail points a block keeps

// A tag line's text as measured for its placement.
struct TagLineExtent {
    char m_szText[128];
    int m_nWidth;
    int m_nHeight;                                 // 0: nothing measured
};

struct PilotTagLine {
    char m_szText[128];
    RadarRect m_rc;
    int m_bDrawn;
    uint32_t m_rgb;                                // 0x00BBGGRR
    TagLineExtent m_measured[2];                   // the last two texts measured, latest used first
};

struct PilotViewBlock {
    int m_bBlink;                                  // toggled at every draw of the pilot
    PilotTagLine m_tag[4];                         // tag lines 1..4
    RadarRect m_rcSymbol;                          // 24 x 24 box centred on the target
    int m_bSymbolDrawn;
    int m_nSymbolHeading;                          // degrees
    uint32_t m_rgbSymbol;
    char m_szSymbolCode[8];                        // description code drawn ("STB" standby)
    char m_szSymbolCategory[8];                    // aircraft category drawn (the size letter)
    char m_szSymbolTypeClass[8];                   // type class drawn (the military groups)
    int m_bSymbolOnGround;
    int m_nScreenX;                                // relative to the view origin
    int m_nScreenY;
    int m_nTrailCounter;                           // pilot updates since the last trail step
    int m_bTrailRestart;                           // 1: the trail on screen is gone
    double m_dTrailX[kTrailCapacity];              // NM from the view centre, newest first;
    double m_dTrailY[kTrailCapacity];              //   0.0 in X marks an empty entry
    RadarPoint m_ptTrail[kTrailCapacity];          // screen points of the last drawn trail
    int m_bReadoutDrawn;                           // bearing / distance readout
    char m_szReadout[512];
    int m_nReadoutX0, m_nReadoutY0, m_nReadoutX1, m_nReadoutY1;
    int m_bRouteLineDrawn;                         // flight-strip line
    int m_nRouteX0, m_nRouteY0, m_nRouteX1, m_nRouteY1;
    int m_bRingDrawn;                              // collision ring
};
