// The aircraft targets: each pilot is drawn on its own, onto the view's back
// buffer, every time a report of it arrives.  Everything is drawn in XOR,
// so that drawing a picture again removes it; the pilot's view block keeps
// what is on screen so that each new draw takes the old picture away first.
#include "radar/targets.h"

#include "common/coordinates.h"
#include "common/display_helpers.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "radar/find_centre.h"
#include "radar/hover_readout.h"
#include "radar/main_graph.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Bounded copy of a record's text field that another thread may be
// rewriting: never reads past the field, always terminated.
template <size_t N, size_t M>
void CopyText(char (&dst)[N], const char (&src)[M]) {
    const size_t length = std::min(strnlen(src, M), N - 1);
    std::memcpy(dst, src, length);
    dst[length] = 0;
}

bool IsEmpty(const char* text) { return !text || !*text; }

// The collision flag is written by both radar threads.
std::atomic_ref<int32_t> CollisionFlag(PeerRecord& record) { return std::atomic_ref<int32_t>(record.collisionRisk); }

constexpr unsigned kTagAlign = platform::kTextAlignLeft | platform::kTextAlignBottom;
constexpr unsigned kSymbolAlign = platform::kTextAlignCenter | platform::kTextAlignBaseline;
constexpr int kTagFont = 0;         // Verdana
constexpr int kStandbyFont = 1;     // Wingdings
constexpr int kSymbolFont = 3;      // the program's own font
// Farther from the view's origin than any window reaches.
constexpr int kFarOffScreen = 1 << 28;

}  // namespace

// ---------------------------------------------------------------- rules

int FlightLevelOf(int altitudeFeet) { return RoundToInt(altitudeFeet * 0.01); }

int FlightLevel500Of(int altitudeFeet) { return RoundToInt(altitudeFeet * 0.002) * 5; }

void FormatAltitudeText(char* out, size_t size, int altitudeFeet, int transitionAltitude) {
    if (!out || size == 0)
        return;
    if (altitudeFeet < transitionAltitude)
        std::snprintf(out, size, "%d ft", altitudeFeet);
    else
        std::snprintf(out, size, "FL%.3d", FlightLevel500Of(altitudeFeet));
}

int RequestedLevelOf(const char* departure, const char* cruiseLevel) {
    if (IsEmpty(departure) || !cruiseLevel)
        return 0;
    if (cruiseLevel[0] == 'F' && cruiseLevel[1] == 'L')
        return std::atoi(cruiseLevel + 2);
    return RoundToInt(std::atof(cruiseLevel) * 0.01);
}

void BuildTagLines(const TagInput& in, TagLines* out) {
    if (!out)
        return;
    for (auto& line : out->text)
        line[0] = 0;
    const char* callsign = in.callsign ? in.callsign : "";
    char altitude[32];
    FormatAltitudeText(altitude, sizeof altitude, in.altitude, in.transitionAltitude);
    const bool airborne = in.onGround == 0;
    const int vs = in.verticalSpeed / 100000;
    char* l1 = out->text[0];
    char* l2 = out->text[1];
    char* l3 = out->text[2];
    char* l4 = out->text[3];
    const size_t n = kTagTextSize;

    if (in.transponderMode == 'S') {
        if (airborne)
            std::snprintf(l2, n, "%s  %d", altitude, in.groundSpeed);
        else if (in.groundSpeed != 0)
            std::snprintf(l2, n, "%d", in.groundSpeed);
        return;
    }

    if (!in.fullBlock) {
        if (vs == 0)
            std::snprintf(l1, n, airborne ? "%s --" : "%s", callsign);
        else
            std::snprintf(l1, n, "%s  %+d", callsign, vs);
        if (airborne) {
            if (in.displaySquawk)
                std::snprintf(l2, n, "%s  %d  %d\xB0 %d", altitude, in.groundSpeed, in.heading, in.squawk);
            else
                std::snprintf(l2, n, "%s  %d  %d\xB0", altitude, in.groundSpeed, in.heading);
        } else if (in.groundSpeed != 0) {
            if (in.displaySquawk)
                std::snprintf(l2, n, "%d  %d", in.groundSpeed, in.squawk);
            else
                std::snprintf(l2, n, "%d", in.groundSpeed);
        }
        return;
    }

    std::snprintf(l1, n, "%s", callsign);
    if (IsEmpty(in.departure)) {
        std::snprintf(l2, n, "%s  %d", altitude, in.groundSpeed);
        return;
    }
    const int requested = RequestedLevelOf(in.departure, in.cruiseLevel);
    if (FlightLevelOf(in.altitude) == requested && airborne) {
        std::snprintf(l2, n, "%sC  %d", altitude, in.groundSpeed);
    } else if (in.blink == 0) {
        const char* way = vs >= 1 ? "climb" : vs < 0 ? "descn" : "";
        std::snprintf(l2, n, "%s%s  %d", altitude, way, in.groundSpeed);
    } else if (in.altitude < in.transitionAltitude) {
        std::snprintf(l2, n, "%d ft", requested * 100);
    } else {
        std::snprintf(l2, n, "FL%.3d", requested);
    }
    std::snprintf(l3, n, "%s \xBB %s", in.departure, in.destination ? in.destination : "");
    std::snprintf(l4, n, "%s  %.2d:%.2d", in.aircraftType ? in.aircraftType : "", in.etaHours, in.etaMinutes);
}

SymbolGlyph SymbolGlyphFor(const char* code, const char* category, const char* typeClass) {
    SymbolGlyph g{"c", kSymbolFont, 40, 16};
    if (!code)
        return g;
    if (std::strcmp(code, "STB") == 0)
        return {"Q", kStandbyFont, 40, 16};
    struct Row {
        const char* code;
        const char* glyph;
    };
    static const Row kRows[] = {
        {"L4J", "a"}, {"L3J", "b"}, {"L2J", "c"}, {"L1J", "d"}, {"L4P", "e"}, {"L4T", "e"},
        {"L2P", "f"}, {"L2T", "f"}, {"L1P", "g"}, {"L1T", "g"},
    };
    for (const Row& row : kRows)
        if (std::strcmp(code, row.code) == 0)
            g.glyph = row.glyph;
    if (code[0] == 'H') {
        g.glyph = "q";
        return g;
    }
    // The military groups are what the type lists write into the type
    // class; the size letters are the aircraft category's.
    switch (typeClass ? typeClass[0] : 0) {
    case '0': g.glyph = "0"; break;
    case '1': g.glyph = "1"; break;
    default: break;
    }
    switch (category ? category[0] : 0) {
    case 'H': g.size1 = 120; g.size2 = 50; break;
    case 'M': g.size1 = 60; g.size2 = 25; break;
    default: break;
    }
    return g;
}

uint32_t TargetColourOf(int squawk, int onGround, char flightRules) {
    if (squawk == 7500 || squawk == 7700)
        return kEmergencyColour;
    if (squawk == 7600)
        return kRadioFailureColour;
    if (onGround)
        return g_rgbOnGround;
    return flightRules == 'I' ? g_rgbAirborneIFR : g_rgbAirborne;
}

bool TargetBlinks(char transponderMode, int squawk) { return transponderMode == 'Y' || squawk == 7500; }

bool IsCollisionRisk(uint32_t distanceMetres, int altitudeDifferenceFeet) {
    return distanceMetres < kCollisionDistanceMetres && std::abs(altitudeDifferenceFeet) < kCollisionAltitudeFeet;
}

int TrailCurvePointCount(int points) { return points > 4 ? points - (points - 4) % 3 : 0; }

int TrailCurvePoints(const PilotViewBlock& block, int trailPoints, double zoom, QPoint* out) {
    if (!out)
        return 0;
    const int keep = std::clamp(trailPoints, 0, kTrailCapacity);
    int n = 0;
    for (int i = 0; i < keep; ++i) {
        if (block.m_dTrailX[i] == 0.0)
            continue;
        out[n++] = QPoint(RoundToInt(block.m_dTrailX[i] * zoom), RoundToInt(block.m_dTrailY[i] * zoom));
    }
    return TrailCurvePointCount(n);
}

// ---------------------------------------------------------------- drawing

namespace {

// Feet between two altitudes, held within the int range (the altitudes are
// what the pilots' clients sent).
int AltitudeDifference(int a, int b) {
    const long long difference = static_cast<long long>(a) - b;
    return static_cast<int>(std::clamp<long long>(difference, -INT_MAX, INT_MAX));
}

// Marks the pilot and every airborne pilot close to it; a pilot on the
// ground keeps its flag.  The caller holds g_csPeerTable.
void ScanForCollisions(int slot) {
    PeerRecord& own = g_peerTable[slot];
    if (!g_bAntiCollision) {
        CollisionFlag(own).store(0, std::memory_order_relaxed);
        return;
    }
    if (own.onGround != 0)
        return;
    bool conflict = false;
    for (int other = 0; other < MAX_WAYS; ++other) {
        if (other == slot)
            continue;
        PeerRecord& peer = g_peerTable[other];
        if (peer.kind != 'P' || peer.onGround != 0)
            continue;
        // The cheap tests first: 1,000 ft apart or surely farther than the
        // ring's distance is no risk whatever the rest says.
        const double ownLat = own.latitude;
        const double peerLat = peer.latitude;
        const int altitudeDifference = AltitudeDifference(own.altitude, peer.altitude);
        if (!IsCollisionRisk(0, altitudeDifference) || SurelyFartherThan(ownLat, peerLat, kCollisionDistanceMetres))
            continue;
        char callsign[sizeof peer.callsign + 1];
        CopyText(callsign, peer.callsign);
        if (std::strstr(callsign, kGuestPilotText))
            continue;
        const double points[6] = {ownLat, own.longitude, static_cast<double>(own.altitude),
                                  peerLat, peer.longitude, static_cast<double>(peer.altitude)};
        if (IsCollisionRisk(GetDistance3D(points), altitudeDifference)) {
            CollisionFlag(peer).store(1, std::memory_order_relaxed);
            conflict = true;
        }
    }
    CollisionFlag(own).store(conflict ? 1 : 0, std::memory_order_relaxed);
}

void DrawTagText(platform::Dc& dc, const PilotTagLine& tag) {
    DrawPathText(g_nFontSizeBlock, tag.m_szText, &dc, tag.m_rc.left, tag.m_rc.top, 0.0, tag.m_rgb,
                 platform::RasterOp::Xor, kTagFont, kTagAlign);
}

// The trail as it stands in the block, in the trail pen (XOR).
void DrawTrail(CMainGraph& view, platform::Dc& dc, PilotViewBlock& block) {
    QPoint points[kTrailCapacity];
    const int count = TrailCurvePoints(block, g_nTrailPoints, view.m_dZoom, points);
    for (int i = 0; i < count; ++i)
        block.m_ptTrail[i] = {points[i].x(), points[i].y()};
    if (count < 4)
        return;
    if (!dc.PolyBezier(points, count))
        view.ViewLog("Tag Alpha %d,%d %d,%d %d,%d", points[0].x(), points[0].y(), points[1].x(), points[1].y(),
                     points[2].x(), points[2].y());
}

// A target's picture as its block holds it: the tag lines, the symbol and
// the collision ring (XOR; the trail apart).
void DrawTargetPicture(CMainGraph& view, platform::Dc& dc, const PilotViewBlock& block) {
    for (const PilotTagLine& tag : block.m_tag)
        if (tag.m_bDrawn)
            DrawTagText(dc, tag);
    if (block.m_bSymbolDrawn)
        view.DrawAircraftSymbol(&dc, block.m_rcSymbol, block.m_nSymbolHeading, block.m_rgbSymbol,
                                block.m_szSymbolCode, block.m_szSymbolCategory, block.m_szSymbolTypeClass,
                                block.m_bSymbolOnGround);
    if (block.m_bRingDrawn)
        view.DrawCollisionRing(&dc, block.m_rcSymbol);
}

// The extent of a tag line's text.  A line keeps the last two texts it
// measured (a blinking line alternates between two); a new text is measured
// without the Dc keeping it: the tag lines of moving traffic change with
// nearly every report and are seldom seen again.  The kept extents need no
// font beside them: the placement is measured in the font every new Dc
// starts with, and DrawTarget draws on a new Dc each time.
QSize TagLineExtentOf(const platform::Dc& dc, PilotTagLine& tag, const char* text) {
    TagLineExtent* measured = tag.m_measured;
    for (int k = 0; k < 2; ++k) {
        if (measured[k].m_nHeight != 0 && std::strcmp(measured[k].m_szText, text) == 0) {
            if (k == 1)
                std::swap(measured[0], measured[1]);
            return QSize(measured[0].m_nWidth, measured[0].m_nHeight);
        }
    }
    const QSize extent = dc.MeasureTextExtent(text);
    measured[1] = measured[0];
    CopyField(measured[0].m_szText, text);
    measured[0].m_nWidth = extent.width();
    measured[0].m_nHeight = extent.height();
    return extent;
}

}  // namespace

void CMainGraph::DrawPilot(int slot) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    DrawTarget(slot);
    NotifyDescentView(slot);
    // The selected aircraft's readout follows it, in the view the mouse is in.
    if (slot == g_nSelectedPilot.load()) {
        const LastMouse mouse = GetLastMouse();
        if (mouse.viewId == m_nViewId)
            DrawAircraftReadout(mouse.x, mouse.y);
    }
    DrawRouteLine(slot);
    if (m_pHostWnd && !m_backBuffer.isNull())
        m_pHostWnd->FrameReady();
}

void CMainGraph::DrawTarget(int slot, TargetDraw why) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (slot < 0 || slot >= kPilotViewSlots)
        return;
    // The records are their ways' to write: the radar marks collisions and
    // takes its copy of the pilot under the table lock, and draws from the
    // copy.
    PeerRecord peer;
    {
        std::lock_guard<PeerTableLock> table(g_csPeerTable);
        // Nothing to draw on before the first frame.
        if (g_peerTable[slot].kind != 'P' || !m_pHostWnd || m_backBuffer.isNull())
            return;
        ScanForCollisions(slot);
        std::memcpy(static_cast<void*>(&peer), &g_peerTable[slot], sizeof peer);
    }
    PilotViewBlock& block = m_pilotViews[slot];

    const double lat = peer.latitude;
    const double lon = peer.longitude;
    const int altitude = peer.altitude;
    const int onGround = peer.onGround;
    const int heading = peer.heading;
    const int squawk = peer.squawk;
    const char transponder = peer.transponderMode;
    char callsign[sizeof peer.callsign];
    char departure[sizeof peer.flightPlan.departure];
    char destination[sizeof peer.flightPlan.destination];
    char aircraftType[sizeof peer.flightPlan.aircraftType];
    char cruiseLevel[sizeof peer.flightPlan.cruiseLevel];
    char category[sizeof block.m_szSymbolCategory];
    char typeClass[sizeof block.m_szSymbolTypeClass];
    CopyText(callsign, peer.callsign);
    CopyText(departure, peer.flightPlan.departure);
    CopyText(destination, peer.flightPlan.destination);
    CopyText(aircraftType, peer.flightPlan.aircraftType);
    CopyText(cruiseLevel, peer.flightPlan.cruiseLevel);
    CopyText(category, peer.aircraftCategory);
    CopyText(typeClass, peer.typeClass);

    // A position far off any window is drawn at the edge of that far, so
    // that the symbol's box and the tag's places stay within an int.
    const int x =
        std::clamp(RoundToInt(m_dZoom * (lon - m_dCentreLon) * m_dNmPerDegLon), -kFarOffScreen, kFarOffScreen);
    const int y =
        std::clamp(RoundToInt(-(m_dZoom * (lat - m_dCentreLat) * m_dNmPerDegLat)), -kFarOffScreen, kFarOffScreen);
    block.m_nScreenX = x;
    block.m_nScreenY = y;

    platform::Dc dc(&m_backBuffer);
    dc.SetViewportOrg(m_ptCentre.x + m_ptPan.x, m_ptCentre.y + m_ptPan.y);
    dc.SelectNullPen();
    dc.SelectNullBrush();
    dc.SetTextAlign(platform::kTextAlignLeft | platform::kTextAlignTop);

    if (why == TargetDraw::Report)
        block.m_bBlink = block.m_bBlink ? 0 : 1;

    TagInput in;
    in.callsign = callsign;
    in.altitude = altitude;
    in.groundSpeed = peer.groundSpeed;
    in.heading = heading;
    in.squawk = squawk;
    in.verticalSpeed = peer.verticalSpeed;
    in.transponderMode = transponder;
    in.onGround = onGround;
    in.departure = departure;
    in.destination = destination;
    in.aircraftType = aircraftType;
    in.etaHours = peer.estimatedArrival[0];
    in.etaMinutes = peer.estimatedArrival[1];
    in.cruiseLevel = cruiseLevel;
    in.blink = block.m_bBlink;
    in.fullBlock = g_nDataBlock == 1;
    in.displaySquawk = g_bDisplaySquawk;
    in.transitionAltitude = g_nTransitionAltitude;
    TagLines lines;
    BuildTagLines(in, &lines);

    // Placement, measured in the Dc's own font (not the tag's).
    const int lineCount = in.fullBlock ? 4 : 2;
    QSize extent[4];
    for (int i = 0; i < lineCount; ++i)
        extent[i] = TagLineExtentOf(dc, block.m_tag[i], lines.text[i]);
    int tx = x + (m_dZoom >= 1024.0 ? 35 : 20);
    if (m_dZoom >= 2048.0)
        tx += 15;
    RadarRect place[4];
    for (int i = 0; i < lineCount; ++i) {
        place[i].left = tx;
        place[i].right = tx + extent[i].width() - 6;
    }
    if (!in.fullBlock) {
        place[0].top = y - extent[0].height();
        place[0].bottom = place[0].top + extent[0].height();
        place[1].top = y + 1 + extent[0].height() - extent[1].height();
        place[1].bottom = place[1].top + extent[1].height();
    } else {
        const int spacing = (g_nFontSizeBlock - 15) / 2 + 1;
        bool emptySeen = lines.text[0][0] == 0;
        place[0].top = y - extent[0].height();
        place[0].bottom = y - 3;
        for (int i = 1; i < 4; ++i) {
            emptySeen = emptySeen || lines.text[i][0] == 0;
            place[i].top = place[i - 1].bottom + spacing;
            place[i].bottom = place[i].top + extent[i].height() - (emptySeen ? 0 : 3);
        }
    }

    for (int i = 0; i < lineCount; ++i) {
        PilotTagLine& tag = block.m_tag[i];
        if (tag.m_bDrawn)
            DrawTagText(dc, tag);
        CopyField(tag.m_szText, lines.text[i]);
        tag.m_rc = place[i];
        if (i == 0)
            tag.m_rgb = onGround ? g_rgbOnGround : g_rgbAirborne;
        else
            tag.m_rgb = onGround ? g_rgbOnGroundSwapped : g_rgbAirborneSwapped;
        DrawTagText(dc, tag);
        tag.m_bDrawn = 1;
    }

    if (block.m_bSymbolDrawn) {
        DrawAircraftSymbol(&dc, block.m_rcSymbol, block.m_nSymbolHeading, block.m_rgbSymbol, block.m_szSymbolCode,
                           block.m_szSymbolCategory, block.m_szSymbolTypeClass, block.m_bSymbolOnGround);
        block.m_bSymbolDrawn = 0;
    }
    if (block.m_bRingDrawn) {
        DrawCollisionRing(&dc, block.m_rcSymbol);
        block.m_bRingDrawn = 0;
    }

    char code[sizeof block.m_szSymbolCode];
    uint32_t colour;
    if (transponder == 'S') {
        std::snprintf(code, sizeof code, "%s", "STB");
        colour = onGround ? g_rgbOnGround : g_rgbAirborne;
    } else {
        // The description is longer than the code field: cut it.
        char description[sizeof peer.aircraftDescription];
        CopyText(description, peer.aircraftDescription);
        CopyField(code, description);
        colour = TargetColourOf(squawk, onGround, peer.flightPlan.flightRules);
    }
    if (TargetBlinks(transponder, squawk) && block.m_bBlink == 0)
        colour = 0x000000;
    const RadarRect symbol{x - kTargetSymbolHalf, y - kTargetSymbolHalf, x + kTargetSymbolHalf,
                           y + kTargetSymbolHalf};
    DrawAircraftSymbol(&dc, symbol, heading, colour, code, category, typeClass, onGround);
    block.m_rcSymbol = symbol;
    block.m_nSymbolHeading = heading;
    block.m_rgbSymbol = colour;
    CopyField(block.m_szSymbolCode, code);
    CopyField(block.m_szSymbolCategory, category);
    CopyField(block.m_szSymbolTypeClass, typeClass);
    block.m_bSymbolOnGround = onGround;
    block.m_bSymbolDrawn = 1;
    if (CollisionFlag(peer).load(std::memory_order_relaxed)) {
        DrawCollisionRing(&dc, symbol);
        block.m_bRingDrawn = 1;
    }

    // A report takes the trail's step; a repaint puts the trail back as it
    // stands, unless it is still on screen.
    const bool step = why == TargetDraw::Report && block.m_nTrailCounter > 0;
    const bool putBack = why == TargetDraw::Repaint && block.m_bTrailRestart;
    if (g_bDrawAHT && onGround == 0 && (step || putBack)) {
        dc.SetRasterOp(platform::RasterOp::Xor);
        dc.SelectSolidPen(kTrailColour, 1);
        if (block.m_bTrailRestart == 0)
            DrawTrail(*this, dc, block);
        else
            block.m_bTrailRestart = 0;
        if (step) {
            const int keep = std::clamp(g_nTrailPoints, 1, kTrailCapacity);
            for (int i = keep - 1; i >= 1; --i) {
                block.m_dTrailX[i] = block.m_dTrailX[i - 1];
                block.m_dTrailY[i] = block.m_dTrailY[i - 1];
            }
            block.m_dTrailX[0] = (lon - m_dCentreLon) * m_dNmPerDegLon;
            block.m_dTrailY[0] = -((lat - m_dCentreLat) * m_dNmPerDegLat);
            block.m_nTrailCounter = 0;
        }
        DrawTrail(*this, dc, block);
    }
}

std::bitset<kPilotViewSlots> CMainGraph::PilotsOnScreen() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    std::bitset<kPilotViewSlots> shown;
    // Tag line 1 is drawn with every picture of a target.
    for (int slot = 0; slot < kPilotViewSlots; ++slot)
        shown[static_cast<size_t>(slot)] = m_pilotViews[slot].m_tag[0].m_bDrawn != 0;
    return shown;
}

void CMainGraph::DrawPilotsAgain(const std::bitset<kPilotViewSlots>& shown) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    for (int slot = 0; slot < kPilotViewSlots; ++slot) {
        if (!shown[static_cast<size_t>(slot)])
            continue;
        DrawTarget(slot, TargetDraw::Repaint);
        DrawRouteLine(slot);
    }
}

void CMainGraph::DrawAircraftSymbol(platform::Dc* pDC, const RadarRect& rect, int heading, uint32_t colour,
                                    const char* code, const char* category, const char* typeClass,
                                    int onGround) {
    if (!pDC || !code || !category || !typeClass)
        return;
    const SymbolGlyph glyph = SymbolGlyphFor(code, category, typeClass);
    const int a = RoundToInt(glyph.size1 * 0.6);
    const int b = RoundToInt(glyph.size2 * 0.6);
    int height = 24;
    int offset = 10;
    if (onGround) {
        const double f = std::strcmp(code, "STB") == 0 ? 1.0 / 512.0 : 1.0 / 1024.0;
        height = RoundToInt(a * m_dScaleZoom * f);
        offset = RoundToInt(b * m_dScaleZoom * f);
    }
    const int angle = static_cast<int>(m_dMagVar) - heading + 90;
    const double t = angle * 3.1415926535 / 180.0;
    const int cx = (rect.left + rect.right) / 2 + RoundToInt(offset * std::sin(t));
    const int cy = (rect.top + rect.bottom) / 2 + RoundToInt(offset * std::cos(t));
    DrawPathText(height, glyph.glyph, pDC, cx, cy, angle, colour, platform::RasterOp::Xor, glyph.fontIndex,
                 kSymbolAlign);
}

void CMainGraph::DrawCollisionRing(platform::Dc* pDC, const RadarRect& rect) {
    if (!pDC)
        return;
    const int saved = pDC->SaveState();
    pDC->SetRasterOp(platform::RasterOp::Xor);
    pDC->SelectSolidPen(kCollisionRingColour, kCollisionRingWidth);
    pDC->SelectNullBrush();
    pDC->Ellipse(rect.left - kCollisionRingMargin, rect.top - kCollisionRingMargin, rect.right + kCollisionRingMargin,
                 rect.bottom + kCollisionRingMargin);
    pDC->RestoreState(saved);
}

void CMainGraph::ErasePilot(int slot) {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (slot < 0 || slot >= kPilotViewSlots)
        return;
    PilotViewBlock& block = m_pilotViews[slot];
    if (m_pHostWnd && !m_backBuffer.isNull()) {
        {
            platform::Dc dc(&m_backBuffer);
            dc.SetViewportOrg(m_ptCentre.x + m_ptPan.x, m_ptCentre.y + m_ptPan.y);
            DrawTargetPicture(*this, dc, block);
        }
        m_pHostWnd->FrameReady();
    }
    // The trail stays on screen until the next frame.
    std::memset(static_cast<void*>(&block), 0, sizeof block);
}

void CMainGraph::XorDrawnPictures() {
    std::lock_guard<std::recursive_mutex> lock(m_csView);
    if (m_backBuffer.isNull())
        return;
    platform::Dc dc(&m_backBuffer);
    const RadarPoint origin = ViewOrigin();
    dc.SetViewportOrg(origin.x, origin.y);
    dc.SelectNullBrush();
    for (PilotViewBlock& block : m_pilotViews) {
        DrawTargetPicture(*this, dc, block);
        // A trail is on screen from its first draw until a frame or a
        // clearing restarts it; its points stay as they were drawn.
        if (!block.m_bTrailRestart) {
            const int saved = dc.SaveState();
            dc.SetRasterOp(platform::RasterOp::Xor);
            dc.SelectSolidPen(kTrailColour, 1);
            DrawTrail(*this, dc, block);
            dc.RestoreState(saved);
        }
        if (block.m_bReadoutDrawn)
            DrawReadoutPicture(dc, block);
        if (block.m_bRouteLineDrawn)
            DrawRouteLinePicture(dc, block);
    }
}
