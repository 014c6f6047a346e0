// Find and centre: the search window's names looked up in the main view's
// sector tables and among the pilots' callsigns, the view zoomed in and
// centred on what was found; and the flight-strip line, drawn from each
// pilot on this controller's frequency to its strip's waypoint while Scroll
// Lock is on (CMainGraph::CenterOnName, FindByName and DrawRouteLine in
// find_centre.cpp).
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {
class Dc;
}
struct PilotViewBlock;

// The zoom of a centred view, in scaled zoom: zoom = 64 / the sector's scale.
inline constexpr double kCentringScaleZoom = 64.0;
// The beep of a name that names nothing.
inline constexpr int kNotFoundBeepHz = 200;
inline constexpr int kNotFoundBeepMs = 100;
// The flight-strip line: dotted white, in XOR.
inline constexpr uint32_t kRouteLineColour = 0xFFFFFF;

// The Scroll Lock toggle as the last pilot drawn found it.
extern std::atomic<int> g_bScrollLock;

// A name of a table (or a callsign) answers a search text: in whole-name
// mode the whole name without regard to case, in part mode (wholeName 0)
// when the name contains the text, case kept.  Null names and texts answer
// nothing.
bool NameMatches(const char* name, const char* text, int wholeName);

// A flight-strip line as its block holds it, drawn or taken away (XOR).
void DrawRouteLinePicture(platform::Dc& dc, const PilotViewBlock& block);
