// The radar's operations whose drawing lands with the find, hover and cloud
// layers.  Each is called from its message or frame already; until its
// drawing is written it leaves the view as it is.  (The frame's scope is in
// frame.cpp, the targets in targets.cpp.)
#include "radar/main_graph.h"

#include "common/messages.h"
#include "platform/message_thread.h"

#include <memory>
#include <mutex>
#include <string>

bool PostFindObject(const char* text, bool wholeName) {
    if (!text || !*text)
        return false;
    CMainGraph* radar = g_pMainGraph;
    if (!radar)
        return false;
    auto copy = std::make_unique<std::string>(text);
    if (!platform::PostThreadMessage(radar->Id(), msg::WM_RADAR_FIND_OBJECT, wholeName ? 1 : 0,
                                     reinterpret_cast<intptr_t>(copy.get())))
        return false;
    copy.release();  // the radar's handler owns it now
    return true;
}

std::string TakeFindText(const platform::Message& msg) {
    std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(msg.lParam));
    return text ? *text : std::string();
}

// Centres and zooms the view on the object the search window names.
void CMainGraph::CenterOnName(const platform::Message& m) {
    // The text is taken over even while the search itself is not written.
    (void)TakeFindText(m);
}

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
