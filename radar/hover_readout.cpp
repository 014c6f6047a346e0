// The hover readout: what is under the mouse, and the bearing and distance
// lines drawn while the left Ctrl key is held.
#include "radar/hover_readout.h"

#include "common/display_helpers.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/text_helpers.h"
#include "platform/key_state.h"
#include "platform/window_message.h"
#include "radar/main_graph.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

// All four start at -1 (nothing), the same value ResetHoverState and ForgetHoverPilot put back.
std::atomic<int> g_nSelectedPilot{-1};
std::atomic<int> g_nHoverPilot{-1};
std::atomic<int> g_nHoverPilotPrev{-1};
std::atomic<int> g_nPointAnchor{-1};

namespace {

// The view id and the position packed together, so a reader never gets the
// position of one move with the view of another.
std::atomic<uint64_t> g_lastMouse{0};

// 0.3183… is 1/π, so this is 180/π, about 57.2958 degrees per radian.
constexpr double kDegreesPerRadian = 180.0 * 0.31830988619288864;

// A magnetic variation brought within one turn (0 for a value that is not a
// number), so that adding it to a bearing cannot overflow.
double VariationWithinTurn(double magVar) {
    // std::fmod keeps the sign of its first argument, so 725.5 gives 5.5 and -370 gives -10; an
    // infinite or NaN variation makes fmod return NaN, which becomes 0.
    const double turn = std::fmod(magVar, 360.0);
    return std::isfinite(turn) ? turn : 0.0;
}

}  // namespace

namespace {

// The 24-bit field at `shift` as a signed number.
int Field24(uint64_t packed, int shift) {
    // Sign-extends the 24-bit field: 0xFFFFFB is at least 0x800000, so it becomes 0xFFFFFB -
    // 0x1000000 = -5, while 0x000007 stays 7.
    const int v = static_cast<int>((packed >> shift) & 0xFFFFFFu);
    return v >= 0x800000 ? v - 0x1000000 : v;
}

}  // namespace

LastMouse GetLastMouse() {
    // A single atomic load gives view id, x and y from the same SetLastMouse call.
    const uint64_t packed = g_lastMouse.load();
    LastMouse m;
    // The top 16 bits hold the view id, read back through int16_t so its sign returns.
    m.viewId = static_cast<int16_t>(packed >> 48);
    m.x = Field24(packed, 24);
    m.y = Field24(packed, 0);
    return m;
}

// Layout: view id in bits 48..63, x in bits 24..47, y in bits 0..23; x and y round-trip only
// within -8,388,608..8,388,607.
void SetLastMouse(int viewId, int x, int y) {
    // Client coordinates fit in 24 bits with room to spare.
    const uint64_t packed = (static_cast<uint64_t>(static_cast<uint16_t>(viewId)) << 48) |
                            (static_cast<uint64_t>(static_cast<uint32_t>(x) & 0xFFFFFFu) << 24) |
                            (static_cast<uint32_t>(y) & 0xFFFFFFu);
    g_lastMouse.store(packed);
}

void ResetHoverState() {
    g_nSelectedPilot = -1;
    ForgetHoverPilot();
    g_nPointAnchor = -1;
    // A packed value of 0 reads back as view id 0, which LastMouse treats as no position yet.
    g_lastMouse = 0;
}

void ForgetHoverPilot() {
    g_nHoverPilot = -1;
    g_nHoverPilotPrev = -1;
}

// The differences are taken in long long so extreme ints cannot overflow; the test is strict, so a
// target 9 px away in both axes is under the mouse and one 10 px away is not.
bool IsUnderMouse(int tx, int ty, int mx, int my) {
    return std::abs(static_cast<long long>(tx) - mx) < kHoverReach &&
           std::abs(static_cast<long long>(ty) - my) < kHoverReach;
}

// C++ % keeps the dividend's sign, so -30 stays -30 and becomes 330, while 725 becomes 5.
int NormaliseBearing(int degrees) {
    const int b = degrees % 360;
    return b < 0 ? b + 360 : b;
}

int AircraftReadoutBearing(int sx, int sy, int mx, int my, double magVar) {
    const double dx = static_cast<double>(mx) - sx;
    // Screen y grows downward, so dy is flipped to make "up" positive before atan2.
    const double dy = static_cast<double>(sy) - my;
    // atan2 measures counter-clockwise from east; 90 minus that gives a compass bearing clockwise
    // from north: mouse straight right gives 90, straight above gives 0.
    const int bearing = NormaliseBearing(RoundToInt(90.0 - std::atan2(dy, dx) * kDegreesPerRadian));
    // The variation is truncated to whole degrees after the true bearing is rounded: a true
    // bearing of 90 with variation 2.7 gives 92.
    return NormaliseBearing(bearing + static_cast<int>(VariationWithinTurn(magVar)));
}

int PointReadoutBearing(int ax, int ay, int mx, int my, double magVar) {
    const double dx = static_cast<double>(mx) - ax;
    const double dy = static_cast<double>(ay) - my;
    // Here the variation is added before rounding, so the same 90 with 2.7 gives round(92.7) = 93,
    // one more than the aircraft readout.
    return NormaliseBearing(RoundToInt(VariationWithinTurn(magVar) + 90.0 - std::atan2(dy, dx) * kDegreesPerRadian));
}

double ReadoutDistanceNm(int x0, int y0, int x1, int y1, double scaleZoom) {
    // Written as !(> 0) so that zero, negative and NaN scaled zooms all give 0 rather than a
    // division.
    if (!(scaleZoom > 0.0))
        return 0.0;
    // Pixels are divided by the scaled zoom: 300 px at a scaled zoom of 100 gives 3.0 Nm.
    return std::hypot(static_cast<double>(x1) - x0, static_cast<double>(y1) - y0) / scaleZoom;
}

void FormatAircraftReadout(char* out, size_t size, int bearing, double distanceNm, int groundSpeed) {
    if (!out || size == 0)
        return;
    // With no ground speed there are no minutes to show, so the text is the point readout's.
    if (groundSpeed == 0) {
        FormatPointReadout(out, size, bearing, distanceNm);
        return;
    }
    // Whole minutes modulo 65,536 (a distance beyond all numbers has none).
    const double minutes = distanceNm * 60.0 / static_cast<unsigned>(groundSpeed);
    const int shown = std::isfinite(minutes) ? static_cast<int>(std::fmod(std::trunc(minutes), 65536.0)) : 0;
    std::snprintf(out, size, "%d \xB0 / %.1f Nm / %d mn", bearing, distanceNm, shown);
}

void FormatPointReadout(char* out, size_t size, int bearing, double distanceNm) {
    if (out && size > 0)
        std::snprintf(out, size, "%d \xB0 / %.1f Nm", bearing, distanceNm);
}

// ---------------------------------------------------------------- drawing

void DrawXorDottedLine(platform::Dc& dc, uint32_t colour, int x0, int y0, int x1, int y1) {
    // The caller's pen and raster op are saved and restored around the XOR line.
    const int saved = dc.SaveState();
    dc.SetRasterOp(platform::RasterOp::Xor);
    dc.SelectPen(platform::PenStyle::Dot, colour, 1);
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    dc.RestoreState(saved);
}

// Uses only the coordinates and text stored in the block, so drawing it a second time in XOR
// removes exactly the picture drawn before, wherever the mouse is now.
void DrawReadoutPicture(platform::Dc& dc, const PilotViewBlock& block) {
    DrawXorDottedLine(dc, kReadoutColour, block.m_nReadoutX0, block.m_nReadoutY0, block.m_nReadoutX1,
                      block.m_nReadoutY1);
    DrawPathText(kReadoutTextHeight, block.m_szReadout, &dc, block.m_nReadoutX1, block.m_nReadoutY1, 0.0,
                 kReadoutColour, platform::RasterOp::Xor, 0, platform::kTextAlignLeft | platform::kTextAlignBottom);
}

namespace {

// The Dc of a readout's drawing, made at its first use: on the back buffer,
// relative to the view origin.
class ReadoutPainter {
public:
    // Painted() is true only once Remove or Draw has touched the back buffer; callers use it to
    // decide whether a frame must be shown.
    explicit ReadoutPainter(CMainGraph& view) : view_(view) {}
    bool Painted() const { return dc_.has_value(); }

    // Skipped when nothing is drawn, because an XOR draw would add a picture instead of removing
    // one.
    void Remove(PilotViewBlock& block) {
        if (!block.m_bReadoutDrawn)
            return;
        DrawReadoutPicture(Dc(), block);
        block.m_bReadoutDrawn = 0;
    }
    // The block's coordinates and text are stored before drawing, so the next Remove repeats this
    // exact picture; callers call Remove first, then Draw.
    void Draw(PilotViewBlock& block, int x0, int y0, int x1, int y1, const char* text) {
        block.m_nReadoutX0 = x0;
        block.m_nReadoutY0 = y0;
        block.m_nReadoutX1 = x1;
        block.m_nReadoutY1 = y1;
        CopyField(block.m_szReadout, text);
        DrawReadoutPicture(Dc(), block);
        block.m_bReadoutDrawn = 1;
    }

private:
    // Made on first use only, so a move that neither removes nor draws makes no Dc; the viewport
    // origin is the view origin because block coordinates are the mouse minus that origin.
    platform::Dc& Dc() {
        if (!dc_) {
            dc_.emplace(&view_.m_backBuffer);
            const RadarPoint origin = view_.ViewOrigin();
            dc_->SetViewportOrg(origin.x, origin.y);
        }
        return *dc_;
    }

    CMainGraph& view_;
    std::optional<platform::Dc> dc_;
};

}  // namespace

void CMainGraph::TrackMouse(int x, int y) {
    // The window's thread does not wait for a radar that is busy (a sector
    // load holds the lock for a while): the next move will do.
    std::unique_lock<std::recursive_mutex> lock(m_csView, std::try_to_lock);
    // Returns at once when another thread holds the view lock; the recursive mutex lets the two
    // draw calls below lock it again on this thread.
    if (!lock.owns_lock() || !m_pHostWnd)
        return;
    bool painted = DrawAircraftReadout(x, y);
    // The aircraft readout runs first and may select a pilot on this very move, in which case the
    // point readout is skipped.
    if (g_nSelectedPilot.load() < 0)
        painted = DrawPointReadout(x, y) || painted;
    if (painted)
        m_pHostWnd->FrameReady();
}

// Without a valid selection this only tracks the aircraft under the mouse and the tooltip and
// returns false; with one it removes the old readout and, while only the left Ctrl is held, draws
// a new one, returning whether anything was painted.
bool CMainGraph::DrawAircraftReadout(int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (!m_pHostWnd || m_backBuffer.isNull())
        return false;
    // The position stored here is the client position, before conversion to view coordinates.
    SetLastMouse(m_nViewId, x, y);
    const RadarPoint origin = ViewOrigin();
    const int mx = x - origin.x;
    const int my = y - origin.y;
    const platform::KeySnapshot keys = platform::GetKeySnapshot();
    // Only left Ctrl without Shift draws or selects.
    const bool controlOnly = keys.leftControl && !keys.shift;
    const int selected = g_nSelectedPilot.load();

    // A selection outside 0..kPilotViewSlots-1 is handled as no selection.
    if (selected < 0 || selected >= kPilotViewSlots) {
        int hover = -1;
        {
            std::lock_guard<PeerTableLock> table(g_csPeerTable);
            // The loop does not stop at a match, so when targets overlap the last matching slot
            // becomes both the hover and, with Ctrl only, the selection.
            for (int slot = 0; slot < kPilotViewSlots; ++slot) {
                const PilotViewBlock& block = m_pilotViews[slot];
                if (g_peerTable[slot].kind == 'P' && IsUnderMouse(block.m_nScreenX, block.m_nScreenY, mx, my)) {
                    hover = slot;
                    if (controlOnly)
                        g_nSelectedPilot = slot;
                }
            }
        }
        g_nHoverPilot = hover;
        // While left Ctrl is held the tooltip is left alone and the previous hover kept, so a
        // change is reported once Ctrl is released.
        if (!keys.leftControl) {
            const int previous = g_nHoverPilotPrev.load();
            // Only the main view shows the aircraft tooltip.
            if (hover != previous && m_pHostWnd->ViewWindowIndex() == 0) {
                // Leaving an aircraft for empty space posts a hide with the slot left behind;
                // moving straight from one aircraft to another posts only the new hover.
                if (hover < 0)
                    platform::PostWindowMessage(m_pHostWnd->HostHandle(), msg::WM_HIDE_TOOLTIP,
                                                static_cast<uintptr_t>(previous));
                else
                    platform::PostWindowMessage(m_pHostWnd->HostHandle(), msg::WM_PILOT_HOVER,
                                                static_cast<uintptr_t>(hover));
            }
            g_nHoverPilotPrev = hover;
        }
        return false;
    }

    PilotViewBlock& block = m_pilotViews[selected];
    ReadoutPainter painter(*this);
    // The old readout is always removed first; releasing Ctrl then clears the selection and
    // reports whether that removal painted.
    painter.Remove(block);
    if (!controlOnly) {
        g_nSelectedPilot = -1;
        return painter.Painted();
    }
    int groundSpeed;
    {
        std::lock_guard<PeerTableLock> table(g_csPeerTable);
        // The ground speed is read under the peer table's lock, taken separately from the earlier
        // scan.
        groundSpeed = g_peerTable[selected].groundSpeed;
    }
    const int sx = block.m_nScreenX;
    const int sy = block.m_nScreenY;
    // Sized like the block's field, so CopyField in Draw takes the whole formatted text.
    char text[sizeof block.m_szReadout];
    FormatAircraftReadout(text, sizeof text, AircraftReadoutBearing(sx, sy, mx, my, m_dMagVar),
                          ReadoutDistanceNm(sx, sy, mx, my, m_dScaleZoom), groundSpeed);
    // The readout line runs from the aircraft's screen position to the mouse.
    painter.Draw(block, sx, sy, mx, my, text);
    return true;
}

// The first Ctrl-only move anchors a point at the mouse; later Ctrl-only moves redraw a line from
// that anchor to the mouse, and a move without Ctrl removes it and drops the anchor.
bool CMainGraph::DrawPointReadout(int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (!m_pHostWnd || m_backBuffer.isNull())
        return false;
    const RadarPoint origin = ViewOrigin();
    const int mx = x - origin.x;
    const int my = y - origin.y;
    const bool controlOnly = platform::IsLeftControlOnly();
    PilotViewBlock& block = m_pilotViews[kPointReadoutBlock];

    // Setting the anchor draws nothing yet, so this move returns false.
    if (g_nPointAnchor.load() < 0) {
        if (controlOnly) {
            block.m_nScreenX = mx;
            block.m_nScreenY = my;
            // 0 marks the anchor as set; its position lives in the block's screen fields.
            g_nPointAnchor = 0;
        }
        return false;
    }
    ReadoutPainter painter(*this);
    painter.Remove(block);
    if (!controlOnly) {
        g_nPointAnchor = -1;
        return painter.Painted();
    }
    const int ax = block.m_nScreenX;
    const int ay = block.m_nScreenY;
    char text[sizeof block.m_szReadout];
    FormatPointReadout(text, sizeof text, PointReadoutBearing(ax, ay, mx, my, m_dMagVar),
                       ReadoutDistanceNm(ax, ay, mx, my, m_dScaleZoom));
    painter.Draw(block, ax, ay, mx, my, text);
    return true;
}
