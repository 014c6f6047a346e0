// Find and centre, and the flight-strip line.
#include "radar/find_centre.h"

#include "common/messages.h"
#include "common/peer_record.h"
#include "platform/key_state.h"
#include "platform/message_thread.h"
#include "platform/sound.h"
#include "radar/hover_readout.h"
#include "radar/main_graph.h"
#include "radar/section_fields.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

std::atomic<int> g_bScrollLock{0};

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

bool NameMatches(const char* name, const char* text, int wholeName) {
    if (!name || !text)
        return false;
    return wholeName ? sector::EqualsNoCase(name, text) : std::strstr(name, text) != nullptr;
}

namespace {

// The first record of a table whose name answers the text: its position.
template <class Table, class Name>
bool FindInTable(const Table& table, Name name, const char* text, int wholeName, double* lat, double* lon) {
    for (int i = 0; i < table.fill && table.records; ++i) {
        const auto& record = table.records[i];
        if (NameMatches(name(record), text, wholeName)) {
            *lat = record.m_dLat;
            *lon = record.m_dLon;
            return true;
        }
    }
    return false;
}

// The pan that brings a point of the view to the window's centre.  A point
// beyond 2^30 pixels (a pilot's report far off any map) is brought as near
// as that, so that the view origin and the positions drawn relative to it
// stay well within the int range.
int PanToward(int v) {
    constexpr int kMaxPan = 1 << 30;
    return v > kMaxPan ? -kMaxPan : v < -kMaxPan ? kMaxPan : -v;
}

}  // namespace

int CMainGraph::FindByName(const char* text, int wholeName, int* x, int* y) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (!text || !*text || !x || !y)
        return 0;
    double lat = 0.0;
    double lon = 0.0;
    auto ident = [](const AirportRecord& r) { return r.m_szIdent; };
    auto fixName = [](const FixRecord& r) { return r.m_szName; };
    auto navaidName = [](const NavaidRecord& r) { return r.m_szName; };
    bool found = FindInTable(m_tables.airport, ident, text, wholeName, &lat, &lon) ||
                 FindInTable(m_tables.fixes, fixName, text, wholeName, &lat, &lon) ||
                 FindInTable(m_tables.vor, navaidName, text, wholeName, &lat, &lon) ||
                 FindInTable(m_tables.ndb, navaidName, text, wholeName, &lat, &lon);
    if (!found) {
        // Pilots only, the last match winning; their reported position,
        // projected at the zoom the view has now.
        std::lock_guard<PeerTableLock> table(g_csPeerTable);
        for (const PeerRecord& peer : g_peerTable) {
            char callsign[sizeof peer.callsign];
            CopyFieldMax(callsign, peer.callsign, sizeof callsign - 1);
            if (peer.kind == 'P' && NameMatches(callsign, text, wholeName)) {
                lat = peer.latitude;
                lon = peer.longitude;
                found = true;
            }
        }
    }
    if (!found)
        return 0;
    *x = ProjectX(lon);
    *y = ProjectY(lat);
    return 1;
}

void CMainGraph::CenterOnName(const platform::Message& m) {
    // The text is this handler's to free, whatever happens next.
    const std::string text = TakeFindText(m);
    const int wholeName = m.wParam != 0;
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (!m_pHostWnd)
        return;
    int x = 0;
    int y = 0;
    if (!FindByName(text.c_str(), wholeName, &x, &y)) {
        platform::Beep(kNotFoundBeepHz, kNotFoundBeepMs);
        return;
    }
    SetZoom(kCentringScaleZoom / m_dScale);
    Redraw();
    FindByName(text.c_str(), wholeName, &x, &y);
    m_ptPan = {PanToward(x), PanToward(y)};
    Redraw();
}

void CMainGraph::DrawRouteLine(int slot) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (slot < 0 || slot >= kPilotViewSlots || !m_pHostWnd || m_backBuffer.isNull())
        return;
    char kind;
    bool onOurFrequency;
    bool stripAssigned;
    char waypoint[sizeof g_peerTable[0].flightStrip.waypoint];
    {
        std::lock_guard<PeerTableLock> table(g_csPeerTable);
        const PeerRecord& peer = g_peerTable[slot];
        kind = peer.kind;
        onOurFrequency = peer.onOurFrequency != 0;
        stripAssigned = peer.flightStrip.assigned != 0;
        CopyFieldMax(waypoint, peer.flightStrip.waypoint, sizeof waypoint - 1);
    }
    if (kind != 'P')
        return;
    const bool scrollLock = platform::IsScrollLockOn();
    g_bScrollLock = scrollLock ? 1 : 0;
    PilotViewBlock& block = m_pilotViews[slot];
    int wx = 0;
    int wy = 0;
    // A waypoint that names nothing (any more) has no line either: the line
    // of an earlier waypoint goes with it.
    const bool wanted = scrollLock && onOurFrequency && stripAssigned && waypoint[0] != 0 &&
                        FindByName(waypoint, 1, &wx, &wy);
    if (!wanted && !block.m_bRouteLineDrawn)
        return;
    platform::Dc dc(&m_backBuffer);
    const RadarPoint origin = ViewOrigin();
    dc.SetViewportOrg(origin.x, origin.y);
    if (block.m_bRouteLineDrawn) {
        DrawRouteLinePicture(dc, block);
        block.m_bRouteLineDrawn = 0;
    }
    if (wanted) {
        block.m_nRouteX0 = block.m_nScreenX;
        block.m_nRouteY0 = block.m_nScreenY;
        block.m_nRouteX1 = wx;
        block.m_nRouteY1 = wy;
        DrawRouteLinePicture(dc, block);
        block.m_bRouteLineDrawn = 1;
    }
}

void DrawRouteLinePicture(platform::Dc& dc, const PilotViewBlock& block) {
    DrawXorDottedLine(dc, kRouteLineColour, block.m_nRouteX0, block.m_nRouteY0, block.m_nRouteX1, block.m_nRouteY1);
}
