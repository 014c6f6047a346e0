/*
 * Runs the radar engine of one view as a message thread. PreTranslateMessage turns each posted
 * WM_RADAR_* message into a zoom, pan, pilot drawing, sector load, cloud layer or stop request.
 * OnIdle waits in 100 ms steps and, after WM_WAY_CLOSE, posts a stop notice and quits. Redraw runs
 * under the recursive view lock m_csView: it sizes the back buffer, runs BuildFrame on a Dc over
 * it, draws the clouds and the targets that were on screen again, and then tells the host. The
 * thread id is published in one of two atomic globals chosen by view id and cleared by
 * compare-exchange when the thread ends.
 */
#include "radar/main_graph.h"

#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "common/program_state.h"
#include "radar/layers/map_layer_caches.h"
#include "radar/radar_state.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The stop notice sends back the address of whichever of these two a radar was built with
// (m_ppOwnerSlot).
CMainGraph* g_pMainGraph = nullptr;
CMainGraph* g_pSecondGraph = nullptr;

namespace {

std::atomic<platform::ThreadId>& IdGlobalOf(int viewId) {
    // Only kSecondViewId picks the second global; every other id, main or not, maps to the main
    // one.
    return viewId == kSecondViewId ? g_idSecondRadarThread : g_idMainRadarThread;
}

}  // namespace

CMainGraph::CMainGraph(CMainGraph** ppOwnerSlot) : m_ppOwnerSlot(ppOwnerSlot) {
    std::snprintf(m_szPositionName, sizeof m_szPositionName, "%s", "DAOO");
    std::snprintf(m_szPositionSuffix, sizeof m_szPositionSuffix, "%s", "APP");
    m_szSectorFile[0] = m_szSectorDir[0] = m_szSectorName[0] = 0;
    m_szLine[0] = 0;
    m_szScanHeader[0] = 0;
    std::memset(static_cast<void*>(m_pilotViews), 0, sizeof m_pilotViews);
    g_bSectorLoaded = 0;
    // At this point m_nViewId still holds its default kMainViewId; SetViewId tags the ring again.
    m_logRing.SetWay(m_nViewId);
}

CMainGraph::~CMainGraph() {
    // The thread uses every member: end it before any of them goes.
    Quit();
    // Quit only asks the thread to end; Join then waits for it, up to a day, before the members
    // are destroyed.
    Join(std::chrono::hours(24));
}

void CMainGraph::SetViewId(int id) {
    m_nViewId = id;
    m_logRing.SetWay(id);
}

bool CMainGraph::StartThread() {
    if (!CreateThread())
        return false;
    std::atomic<platform::ThreadId>& global = IdGlobalOf(m_nViewId);
    // If the thread ended before this store, its ExitInstance found nothing of ours to clear, so
    // the id just stored would stay behind.
    global.store(Id());
    // A thread that has already ended has cleared nothing yet that we just
    // set: take the id back.
    if (HasEnded()) {
        platform::ThreadId mine = Id();
        // The compare-exchange clears the global only if it still holds this thread's id, never
        // one a newer thread stored.
        global.compare_exchange_strong(mine, 0);
    }
    return true;
}

int CMainGraph::ExitInstance() {
    platform::ThreadId mine = Id();
    // Clears only this thread's own id; a global already taken by another thread is left alone.
    IdGlobalOf(m_nViewId).compare_exchange_strong(mine, 0);
    return 0;
}

void CMainGraph::SetHostWindow(RadarViewHost* host) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    m_pHostWnd = host;
}

void CMainGraph::SetClientSize(int cx, int cy) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    m_sizeHost = {cx, cy};
}

void CMainGraph::CopyBackBuffer(QImage* frame) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (m_backBuffer.isNull()) {
        *frame = QImage();
        return;
    }
    // A frame of a different size or format, or one sharing pixels with another image, gets fresh
    // storage, so the memcpy below writes only into pixels the frame owns and sizeInBytes matches
    // on both sides.
    if (frame->size() != m_backBuffer.size() || frame->format() != m_backBuffer.format() || !frame->isDetached())
        *frame = QImage(m_backBuffer.size(), m_backBuffer.format());
    if (!frame->isNull())
        std::memcpy(frame->bits(), m_backBuffer.constBits(), static_cast<size_t>(m_backBuffer.sizeInBytes()));
}

QImage CMainGraph::BackBufferCopy() {
    QImage frame;
    CopyBackBuffer(&frame);
    return frame;
}

// ---------------------------------------------------------------- messages

bool CMainGraph::PreTranslateMessage(const platform::Message& m) {
    switch (m.number) {
    case msg::WM_RADAR_REDRAW:
    case msg::WM_RADAR_CLOUDS:
        Redraw();
        return true;
    case msg::WM_RADAR_RESET_ZOOM: {
        std::lock_guard<std::recursive_mutex> lock(m_csView);
        ResetZoom();
        Redraw();
        return true;
    }
    case msg::WM_RADAR_CENTER: {
        std::lock_guard<std::recursive_mutex> lock(m_csView);
        m_ptPan = {0, 0};
        Redraw();
        return true;
    }
    case msg::WM_RADAR_PILOT_UPDATED: {
        std::lock_guard<std::recursive_mutex> lock(m_csView);
        // The unsigned comparison also rejects a negative slot, which wraps to a huge value.
        if (m.wParam < static_cast<uintptr_t>(kPilotViewSlots))
            DrawPilot(static_cast<int>(m.wParam));
        // Every airborne pilot's trail counter advances once per report of any pilot, stopping at
        // INT_MAX; the peer lock nests inside the view lock.
        if (g_bDrawAHT) {
            std::lock_guard<PeerTableLock> table(g_csPeerTable);
            for (int slot = 0; slot < kPilotViewSlots; ++slot) {
                const PeerRecord& peer = g_peerTable[slot];
                int& counter = m_pilotViews[slot].m_nTrailCounter;
                if (peer.kind == 'P' && peer.onGround == 0 && counter < INT_MAX)
                    ++counter;
            }
        }
        return true;
    }
    case msg::WM_RADAR_RESET_PILOTS:
        ResetPilotViews();
        return true;
    case msg::WM_RADAR_PILOT_REMOVED:
        if (m.wParam < static_cast<uintptr_t>(kPilotViewSlots))
            ErasePilot(static_cast<int>(m.wParam));
        return true;
    case msg::WM_RADAR_LOAD_SECTOR: {
        if (m.lParam == kRequestedSectorLoad) {
            SectorLoadRequest request;
            {
                // The request is copied and marked taken under its own lock, which is released
                // before the load so that LoadSectorFileOnThread never waits for a frame.
                std::lock_guard<std::mutex> lock(m_csLoadRequest);
                request = m_loadRequest;
                m_loadRequest.pending = false;
            }
            if (request.pending)
                LoadSectorFile(request.name, request.directory, request.report);
            return true;
        }
        std::lock_guard<std::recursive_mutex> lock(m_csView);
        // A load without kRequestedSectorLoad reloads the view's own file with reports.
        LoadSectorFile(m_szSectorName, m_szSectorDir, 1);
        return true;
    }
    case msg::WM_RADAR_FIND_OBJECT:
        CenterOnName(m);
        return true;
    case msg::WM_RADAR_RELOAD_LAYERS: {
        std::lock_guard<std::recursive_mutex> lock(m_csView);
        // The flag is set before the load is posted, so the load runs as a later message and finds
        // it set.
        m_bKeepViewOnLoad = 1;
        platform::PostThreadMessage(Id(), msg::WM_RADAR_LOAD_SECTOR);
        return true;
    }
    case msg::WM_RADAR_KEY:
        OnRadarKey(m);
        return true;
    case msg::WM_RADAR_SCROLL_LOCK:
        // The Scroll Lock state is read when a pilot is drawn.
        return true;
    case msg::WM_RADAR_CLOUDS_LAYER:
        if (m.wParam < static_cast<uintptr_t>(kPilotViewSlots))
            DrawCloudLayer(static_cast<int>(m.wParam));
        return true;
    case msg::WM_RADAR_CLOUDS_LAYER2:
        if (m.wParam < static_cast<uintptr_t>(kPilotViewSlots))
            DrawCloudLayer2(static_cast<int>(m.wParam));
        return true;
    case msg::WM_RADAR_START_METARS:
        StartWeatherThread();
        return true;
    case msg::WM_RADAR_BEHAVIOUR:
        ClearTrails();
        return true;
    case msg::WM_RADAR_FORWARD_BEHAVIOUR:
        // Re-posted to this thread, so ClearTrails runs there as a message of its own.
        platform::PostThreadMessage(Id(), msg::WM_RADAR_BEHAVIOUR);
        return true;
    case msg::WM_THREAD_WAKE:
    case msg::WM_SECOND_TICK:
        // Their arrival only ends the idle wait.
        return true;
    case msg::WM_WAY_CLOSE:
        // OnIdle acts on the flag; the wake message ends its current wait at once.
        m_bStopRequested = 1;
        platform::PostThreadMessage(Id(), msg::WM_THREAD_WAKE);
        return true;
    default:
        return false;
    }
}

bool CMainGraph::OnIdle(long) {
    if (m_bStopRequested) {
        // The main window clears the pointer global whose address comes back.
        PostToMainWindow(msg::WM_THREAD_SELF_CLEARED, reinterpret_cast<uintptr_t>(m_ppOwnerSlot), kRadarStopCode);
        Quit();
        // The thread quits on the pass that sees the flag; false ends idle processing.
        return false;
    }
    // About ten passes a second; a posted message ends the wait at once.
    WaitForMessage(std::chrono::milliseconds(100));
    // Counts 0 through 9 and wraps: 9 becomes 0.
    m_nIdleTick = m_nIdleTick >= 9 ? 0 : m_nIdleTick + 1;
    return true;
}

void CMainGraph::OnRadarKey(const platform::Message& m) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    // Without a host window, keys do nothing.
    if (!m_pHostWnd)
        return;
    switch (RadarKeyActionOf(m.wParam)) {
    case RadarKeyAction::Home:
        ResetZoomAndPan();
        Redraw();
        break;
    case RadarKeyAction::PanLeft:
        PanBy(-kPanKeyStep, 0);
        Redraw();
        break;
    case RadarKeyAction::PanUp:
        PanBy(0, -kPanKeyStep);
        Redraw();
        break;
    case RadarKeyAction::PanRight:
        PanBy(kPanKeyStep, 0);
        Redraw();
        break;
    case RadarKeyAction::PanDown:
        PanBy(0, kPanKeyStep);
        Redraw();
        break;
    // One zoom step per key message, whatever its repeat count.
    case RadarKeyAction::ZoomIn:
        // Zoom redraws by itself, so the zoom cases add no Redraw.
        Zoom(0, kWheelNotch);
        break;
    case RadarKeyAction::ZoomOut:
        Zoom(0, -kWheelNotch);
        break;
    case RadarKeyAction::None:
        break;
    }
}

// ---------------------------------------------------------------- zoom, pan

void CMainGraph::Zoom(unsigned flags, int delta) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    ApplyZoomStep(flags, delta);
    Redraw();
}

void CMainGraph::Pan(int x0, int y0, int x1, int y1) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    // The move is the end point minus the start: a drag from (10,10) to (25,5) pans by (15,-5).
    PanBy(x1 - x0, y1 - y0);
    Redraw();
}

// ---------------------------------------------------------------- frames

namespace {

// The end of every frame.  The frame has painted over every target,
// whatever stopped the map and whatever the slot's record has become since
// it was drawn: no picture of it may be XOR-drawn again.
void ForgetPicturesPaintedOver(CMainGraph& view) {
    std::lock_guard<PeerTableLock> table(g_csPeerTable);
    for (int slot = 0; slot < kPilotViewSlots; ++slot) {
        PilotViewBlock& block = view.m_pilotViews[slot];
        // Tag line 1 is drawn with every picture of a target.
        if (!block.m_tag[0].m_bDrawn)
            continue;
        for (PilotTagLine& tag : block.m_tag)
            tag.m_bDrawn = 0;
        block.m_bSymbolDrawn = 0;
        block.m_bRingDrawn = 0;
        block.m_bTrailRestart = 1;
        const PeerRecord& peer = g_peerTable[slot];
        // The trail counter is reset only for airborne pilots while g_bDrawAHT is set; every other
        // flag is reset for any slot kind.
        if (g_bDrawAHT && peer.kind == 'P' && peer.onGround == 0)
            block.m_nTrailCounter = 0;
    }
}

}  // namespace

void CMainGraph::Redraw() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    // Only the very first call checks that the host is shown; later calls draw even while it is
    // hidden.
    if (!m_bFirstPaintDone) {
        m_bFirstPaintDone = 1;
        if (!m_pHostWnd || !m_pHostWnd->IsViewShown())
            return;
    }
    if (!m_pHostWnd)
        return;
    const int cx = m_sizeHost.cx;
    const int cy = m_sizeHost.cy;
    if (cx <= 0 || cy <= 0)
        return;
    // The buffer is recreated, zero-filled, whenever the client size or format changes; if
    // allocation fails, no frame is drawn.
    if (m_backBuffer.width() != cx || m_backBuffer.height() != cy ||
        m_backBuffer.format() != QImage::Format_RGB32) {
        m_backBuffer = QImage(cx, cy, QImage::Format_RGB32);
        if (m_backBuffer.isNull())
            return;
        m_backBuffer.fill(0);
    }
    // Taken before the frame paints over the targets, so DrawPilotsAgain knows which slots to draw
    // again.
    const std::bitset<kPilotViewSlots> shown = PilotsOnScreen();
    {
        platform::Dc dc(&m_backBuffer);
        // m_pDC points at the local Dc only while BuildFrame runs; BuildFrame returns early
        // whenever it is null.
        m_pDC = &dc;
        BuildFrame();
        m_pDC = nullptr;
    }
    DrawCloudLayers();
    DrawPilotsAgain(shown);
    m_pHostWnd->FrameReady();
}

void CMainGraph::BuildFrame() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (!m_pDC)
        return;
    if (m_pHostWnd)
        SetClientArea(m_sizeHost.cx, m_sizeHost.cy);
    // The frame paints over every readout and route line.
    for (PilotViewBlock& block : m_pilotViews) {
        block.m_bReadoutDrawn = 0;
        block.m_bRouteLineDrawn = 0;
    }
    PaintScope();
    if (m_bSectorReady) {
        // The frame that has the text is the one that parses the tables.
        const bool parses = m_pFileBuf != nullptr;
        if (!LoadAndDrawSectorLayers()) {
            // Nothing of this load is drawn.
            FreeSectorData();
            if (RadarUi().restoreFromCompactMode)
                RadarUi().restoreFromCompactMode();
        }
        // The text serves the first frame of a load only.
        ReleaseSectorText();
        if (parses)
            OnSectorTablesParsed();
    }
    ForgetPicturesPaintedOver(*this);
}

// ---------------------------------------------------------------- pilot views

void CMainGraph::ResetPilotViews() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    std::lock_guard<PeerTableLock> table(g_csPeerTable);
    for (int slot = 0; slot < kPilotViewSlots; ++slot) {
        const PeerRecord& peer = g_peerTable[slot];
        PilotViewBlock& block = m_pilotViews[slot];
        if (peer.kind != 'P' || !block.m_tag[0].m_bDrawn)
            continue;
        for (PilotTagLine& tag : block.m_tag)
            tag.m_bDrawn = 0;
        block.m_bSymbolDrawn = 0;
        block.m_bRingDrawn = 0;
        block.m_bTrailRestart = 1;
        if (g_bDrawAHT && peer.onGround == 0)
            block.m_nTrailCounter = 0;
    }
}

void CMainGraph::ClearTrails() {
    ForgetTrails();
    Redraw();
}

void CMainGraph::ForgetTrails() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    for (int slot = 0; slot < kPilotViewSlots; ++slot) {
        PilotViewBlock& block = m_pilotViews[slot];
        block.m_bTrailRestart = 1;
        block.m_nTrailCounter = 0;
        // Clearing every stored trail X coordinate to 0.0 empties the history together with the
        // counter.
        for (double& x : block.m_dTrailX)
            x = 0.0;
    }
}

// ---------------------------------------------------------------- sector METARs

void CMainGraph::StartWeatherThread() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    const SectorTable<AirportRecord>& airports = m_tables.airport;
    // Nothing starts without a parsed airport table with records, a positive state and a
    // registered callback.
    if (!m_bSectorReady || !airports.records || airports.state <= 0 || !RadarUi().startSectorMetars)
        return;
    // The batch gets identifiers of its own: a reload frees the table.
    std::vector<std::string> idents;
    idents.reserve(static_cast<size_t>(airports.fill));
    for (int i = 0; i < airports.fill; ++i)
        idents.emplace_back(airports.records[i].m_szIdent);
    RadarUi().startSectorMetars(std::move(idents));
}

// ---------------------------------------------------------------- log

void CMainGraph::ViewLogStyle(int bold, uint32_t colour) { m_logRing.PutStyle(bold ? 1 : 0, colour); }

void CMainGraph::ViewLogVa(bool newLine, const char* format, va_list args) {
    // Longer text is cut by vsnprintf to fit the 4096-byte buffer, CR LF prefix included.
    char text[4096];
    size_t offset = 0;
    if (newLine) {
        text[0] = '\r';
        text[1] = '\n';
        offset = 2;
    }
    // With a null format, only the prefix (or an empty string) is logged.
    text[offset] = 0;
    if (format)
        std::vsnprintf(text + offset, sizeof text - offset, format, args);
    // Bell characters are removed before the text enters the ring.
    RemoveBellCharacters(text);
    m_logRing.PutText(text);
    // Every write, even an empty one, posts the ring's notice to the main window.
    m_logRing.PostLogNotify();
}

void CMainGraph::ViewLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ViewLogVa(false, format, args);
    va_end(args);
}

void CMainGraph::ViewLogLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ViewLogVa(true, format, args);
    va_end(args);
}
