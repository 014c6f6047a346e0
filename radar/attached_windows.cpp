// The windows attached to a radar view besides its own: the descent view
// it tells of every pilot drawn, and the sector-element window that lists
// its tables.
#include "radar/main_graph.h"

#include "common/messages.h"
#include "radar/radar_state.h"

#include <mutex>

CMainGraph* RunningRadar(CMainGraph* radar) {
    return radar && (radar == g_pMainGraph || radar == g_pSecondGraph) ? radar : nullptr;
}

void CMainGraph::SetDescentView(CDescentViewDlg* view, platform::WindowHandle window) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    m_pDescentViewDlg = view;
    m_hDescentViewWnd = view ? window : 0;
}

void CMainGraph::NotifyDescentView(int slot) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (m_hDescentViewWnd)
        platform::PostWindowMessage(m_hDescentViewWnd, msg::WM_PILOT_DRAWN, static_cast<uintptr_t>(slot));
}

void CMainGraph::SetFineTuningsWindow(CFineTuningsDlg* window) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    m_pFineTuningsDlg = window;
}

void CMainGraph::OnSectorTablesParsed() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (!m_keptSegmentShown.empty()) {
        ApplySegmentShownNames(m_tables, m_keptSegmentShown);
        m_keptSegmentShown = SegmentShownNames{};
    }
    if (m_pFineTuningsDlg && RadarUi().refillFineTunings)
        RadarUi().refillFineTunings(this);
}
