// The hover readout of the radar views: the aircraft under the mouse (the
// main view's tooltip), the bearing, distance and time from a selected
// aircraft to the mouse while the left Ctrl key is held, and the bearing and
// distance from an anchor point to the mouse.  The lines and texts are drawn
// in XOR like the targets and removed by drawing them again
// (CMainGraph::TrackMouse, DrawAircraftReadout and DrawPointReadout in
// hover_readout.cpp); the rules here need no drawing.
#pragma once

#include "radar/projection.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {
class Dc;
}
struct PilotViewBlock;

// A target is under the mouse when it lies less than this many pixels from
// it in both x and y.
inline constexpr int kHoverReach = 10;

// The readout's pen and text: dotted grey lines, 20-pixel Verdana texts,
// both in XOR.
inline constexpr uint32_t kReadoutColour = 0x808080;
inline constexpr int kReadoutTextHeight = 20;

// ---- Shared by both views ----------------------------------------------------

// The selected aircraft's peer slot, -1 none.
extern std::atomic<int> g_nSelectedPilot;
// The slot under the mouse now and at the previous move, -1 none.
extern std::atomic<int> g_nHoverPilot;
extern std::atomic<int> g_nHoverPilotPrev;
// 0 while the point readout's anchor is set, -1 while not.
extern std::atomic<int> g_nPointAnchor;

// The last mouse position given to the aircraft readout (client
// coordinates) and the view it was in: a pilot's report redraws the
// selected aircraft's readout there, in that view only.
struct LastMouse {
    int viewId = 0;  // 0 none yet
    int x = 0;
    int y = 0;
};
LastMouse GetLastMouse();
void SetLastMouse(int viewId, int x, int y);
// Back to the state at start: nothing selected, hovered or anchored.
void ResetHoverState();
// The mouse left a view: no pilot is under it, so the next one it comes to
// (the last one too) is reported to the main view's window anew.
void ForgetHoverPilot();

// ---- Rules -------------------------------------------------------------------

// A target at (tx, ty) is under the mouse at (mx, my) (view coordinates).
bool IsUnderMouse(int tx, int ty, int mx, int my);

// A bearing in whole degrees brought into 0..359.
int NormaliseBearing(int degrees);

// The aircraft readout's bearing from the aircraft at (sx, sy) to the
// mouse at (mx, my) (view coordinates, y down), magnetic: rounded true
// bearing plus the whole part of the variation, in 0..359.
int AircraftReadoutBearing(int sx, int sy, int mx, int my, double magVar);
// The point readout's: the variation added before rounding, in 0..359.
int PointReadoutBearing(int ax, int ay, int mx, int my, double magVar);

// Nautical miles of a screen distance at the scaled zoom (0 for a scaled
// zoom that is not positive).
double ReadoutDistanceNm(int x0, int y0, int x1, int y1, double scaleZoom);

// "%d ° / %.1f Nm" of bearing and distance, and with a ground speed other
// than 0 " / %d mn" of the minutes to go (distance x 60 / the speed taken as
// unsigned, its whole part modulo 65,536).
void FormatAircraftReadout(char* out, size_t size, int bearing, double distanceNm, int groundSpeed);
void FormatPointReadout(char* out, size_t size, int bearing, double distanceNm);

// A dotted line one pixel wide from (x0, y0) to (x1, y1), in XOR (the
// readouts' and the flight-strip line's pen).
void DrawXorDottedLine(platform::Dc& dc, uint32_t colour, int x0, int y0, int x1, int y1);
// A readout's picture as its block holds it, drawn or taken away (XOR): its
// line from (x0, y0) to (x1, y1) and its text at the line's end.
void DrawReadoutPicture(platform::Dc& dc, const PilotViewBlock& block);
