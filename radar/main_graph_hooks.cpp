// The radar's operations whose drawing lands with the traffic, find, hover
// and cloud layers and the frame's scope.  Each is called from its message
// or frame already; until its drawing is written it leaves the view as it
// is.
#include "radar/main_graph.h"

#include <mutex>

// The frame's scope: background, range rings with their legend, the
// anti-collision notice and the centre mark; it leaves the view origin at
// the client centre plus the pan for the map.
void CMainGraph::PaintScope() {}

// One pilot's symbol, tag, collision ring and trail (called under the view
// lock); then the descent view and the readout and route line of that pilot.
void CMainGraph::DrawPilot(int) {}

// Takes one pilot's picture off the view and zeroes its block.
void CMainGraph::ErasePilot(int) {}

// Centres and zooms the view on the object the search window names.
void CMainGraph::CenterOnName(const platform::Message&) {}

// One pilot's cloud grid, and the grid lines of its cloud layer.
void CMainGraph::DrawCloudLayer(int) {}
void CMainGraph::DrawCloudLayer2(int) {}

// Every pilot's clouds, at the end of every frame.
void CMainGraph::DrawCloudLayers() {}

// The METAR worker for the sector's airports.
void CMainGraph::StartWeatherThread() {}

// The bearing and distance readout of the hovered position.
void CMainGraph::TrackMouse(int, int) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
}
