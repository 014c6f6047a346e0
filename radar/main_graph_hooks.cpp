// The radar's operations whose drawing lands with the find, hover and cloud
// layers.  Each is called from its message or frame already; until its
// drawing is written it leaves the view as it is.  (The frame's scope is in
// frame.cpp, the targets in targets.cpp.)
#include "radar/main_graph.h"

#include <mutex>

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
