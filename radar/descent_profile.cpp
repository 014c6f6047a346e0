/*
 * Draws a side view of pilots descending toward one chosen runway end. The geometry turns distance
 * in NM and height above the airport into frame pixels. PlanDescentPlot decides on each pilot
 * update whether that slot's block is plotted, kept or forgotten. DescentProfile draws each
 * block's symbol and label in XOR on a frame that Paint rebuilds, so drawing a block that is
 * already drawn takes it off; Plot and Clear therefore redraw the old block before changing or
 * zeroing it. Landing ratings are computed on the first ground plot near the threshold and written
 * back to the shared peer table under its lock.
 */
#include "radar/descent_profile.h"

#include "common/coordinates.h"
#include "common/display_helpers.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "platform/dc.h"
#include "radar/main_graph.h"

#include <QBrush>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// The dotted glide path is this slope times the magnification, so at magnification 2 it rises at 6
// degrees.
constexpr double kGlideDegrees = 3.0;
constexpr double kRadiansPerDegree = 0.017453292519444445;
// DistanceX scales by this, so 16 NM spans the whole profile width: with a width of 400 pixels, 10
// NM lands at x = 250.
constexpr double kInverseRange = 0.0625;  // 1 / 16 NM
// The stock variable-width font of the frame's texts.
constexpr char kFrameFontFace[] = "Arial";
constexpr int kFrameFontHeight = 13;
constexpr int kLabelHeight = 14;
constexpr int kLabelFont = 0;   // Verdana
constexpr int kSymbolFont = 3;  // the program's own
// The symbol stands on the plotted height, its cell's bottom this far below.
constexpr int kSymbolDrop = 4;

// The pilot fields the profile reads, cut to what the record holds.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    // strnlen stops at N, so a field filled to its end with no terminator still gives at most N
    // characters.
    return std::string(field, strnlen(field, N));
}

}  // namespace

// ---------------------------------------------------------------- geometry

int DescentGeometry::DistanceX(double nm) const { return RoundToInt(ProfileWidth() * nm * kInverseRange); }

int DescentGeometry::HeightY(int feet) const {
    // Negated because negative y is up: Paint draws the sky above y = 0 and the ground band below
    // it.
    return -RoundToInt(feet * magnification * ProfileWidth() / (kDescentRangeNm * kFeetPerNauticalMile));
}

int DescentGeometry::GlidePathEndY() const {
    // The y of the glide path at x = ProfileWidth. It is the tangent of the magnified angle times
    // the width, made negative so the line rises, and the cast truncates toward zero.
    return static_cast<int>(std::tan(magnification * kGlideDegrees * kRadiansPerDegree) * -ProfileWidth());
}

// ---------------------------------------------------------------- texts

const char* LandingRatingFor(int reportedVerticalSpeed) {
    // The reported speed is divided by 1000 and truncated toward zero. -149999 gives -149, which
    // rates a kiss landing; -150000 gives -150, which rates a normal one.
    const int feetPerMinute = reportedVerticalSpeed / 1000;
    if (feetPerMinute > -150)
        return "KISS LANDING";
    if (feetPerMinute > -300)
        return "NORMAL LANDING";
    if (feetPerMinute > -400)
        return "HARD LANDING !";
    if (feetPerMinute > -500)
        return "CRASH !!!";
    return "DESTROYED !!!";
}

DescentSymbol DescentSymbolFor(const char* description, const char* category, double magnification) {
    const char* d = description ? description : "";
    const char* c = category ? category : "";
    // The length check keeps d[2] inside shorter strings. Because the H test comes first, an H in
    // the description's first place wins over both the jet and the category tests.
    const bool jet = std::strlen(d) >= 3 && d[2] == 'J';
    DescentSymbol symbol{"j", 18, 15};
    if (d[0] == 'H')
        symbol = {"o", 18, 15};
    else if (jet || c[0] == 'H' || c[0] == 'M')
        symbol = {"h", 36, 15};
    // Above magnification 2 the symbol doubles in height (the h glyph goes from 36 to 72), and the
    // label sits 25 pixels above the plot instead of 15.
    if (magnification > 2.0) {
        symbol.height *= 2;
        symbol.labelOffset = 25;
    }
    return symbol;
}

void FormatDescentLabel(char* out, size_t size, const char* callsign, int altitude, int airportAltitude,
                        int groundSpeed, int reportedVerticalSpeed, const char* rating) {
    if (!out || size == 0)
        return;
    char tail[1100];
    tail[0] = 0;
    const int feetPerMinute = reportedVerticalSpeed / 1000;
    // A rate that truncates to 0 is left out. Example: ABC at 1500 ft, airport at 500 ft, 140 kt,
    // reported -250000 and no rating gives "ABC / 1500 (1000) ft / 140 Kts / -250 ft/mn".
    if (feetPerMinute != 0)
        std::snprintf(tail, sizeof tail, " / %+d ft/mn", feetPerMinute);
    const size_t used = std::strlen(tail);
    std::snprintf(tail + used, sizeof tail - used, "%s", rating ? rating : "");
    std::snprintf(out, size, "%s / %d (%d) ft / %d Kts%s", callsign ? callsign : "", altitude,
                  altitude - airportAltitude, groundSpeed, tail);
}

// ---------------------------------------------------------------- runways

std::vector<RunwayRecord> CopyKnownRunways(CMainGraph& radar) {
    std::vector<RunwayRecord> runways;
    std::lock_guard<std::recursive_mutex> lock(radar.m_csView);
    const SectorTable<RunwayRecord>& table = radar.m_tables.runway;
    // Only runways with a known altitude are copied, because the chosen end's altitude becomes the
    // profile's zero height. The copy is made under m_csView, so the caller can use it after the
    // lock is released.
    if (!table.HasRecords())
        return runways;
    for (int i = 0; i < table.fill; ++i)
        if (table.records[i].m_bAltitudeKnown)
            runways.push_back(table.records[i]);
    return runways;
}

bool HasRunwayRecords(CMainGraph& radar) {
    std::lock_guard<std::recursive_mutex> lock(radar.m_csView);
    return radar.m_tables.runway.HasRecords();
}

std::vector<std::string> RunwayChoiceRows(const std::vector<RunwayRecord>& runways) {
    std::vector<std::string> rows;
    // Two rows per runway, one for each end, each in the form "airport<TAB>end" that
    // ParseRunwayChoice reads back.
    rows.reserve(runways.size() * 2);
    for (const RunwayRecord& r : runways) {
        const std::string airport = FieldText(r.m_szAirport);
        rows.push_back(airport + "\t" + FieldText(r.m_szEnd1));
        rows.push_back(airport + "\t" + FieldText(r.m_szEnd2));
    }
    return rows;
}

bool ParseRunwayChoice(const char* row, std::string* airport, std::string* end) {
    if (!row)
        return false;
    const char* tab = std::strchr(row, '\t');
    // A row needs a non-empty airport before the tab and text after it. The end stops at any
    // second tab, and both parts are cut to the lengths FindRunwayEnd copies with.
    if (!tab || tab == row || !tab[1])
        return false;
    const std::string second(tab + 1, strcspn(tab + 1, "\t"));
    *airport = std::string(row, tab).substr(0, kCutAirportIdent);
    *end = second.substr(0, kCutRunwayEnd);
    return true;
}

bool FindRunwayEnd(const std::vector<RunwayRecord>& runways, const std::string& airport, const std::string& end,
                   DescentReference* out) {
    // The first runway of the airport with a matching end wins. End 1 is tested first, so a runway
    // that names both ends alike yields end 1's position.
    for (const RunwayRecord& r : runways) {
        if (FieldText(r.m_szAirport) != airport)
            continue;
        const bool first = FieldText(r.m_szEnd1) == end;
        if (!first && FieldText(r.m_szEnd2) != end)
            continue;
        DescentReference chosen;
        CopyCutText(chosen.end, sizeof chosen.end, first ? r.m_szEnd1 : r.m_szEnd2, kCutRunwayEnd);
        CopyCutText(chosen.airport, sizeof chosen.airport, r.m_szAirport, kCutAirportIdent);
        chosen.lat = first ? r.m_dLat1 : r.m_dLat2;
        chosen.lon = first ? r.m_dLon1 : r.m_dLon2;
        chosen.altitudeFt = r.m_nAltitudeFt;
        *out = chosen;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- plot rules

DescentPlotPlan PlanDescentPlot(const DescentPlotBlock& block, uint32_t distanceMetres, int onGround, int altitude,
                                int airportAltitude, const DescentGeometry& geometry) {
    DescentPlotPlan plan;
    const bool nearThreshold = distanceMetres <= kThresholdZoneMetres;
    if (onGround) {
        if (!nearThreshold) {
            plan.step = DescentPlotStep::Forget;
            return plan;
        }
        // The first plot on the ground after an airborne one (or none).
        plan.rate = block.onGround == 0;
    } else {
        // An airborne aircraft beyond the profile's range gets the plan unchanged, with its
        // default step.
        if (distanceMetres * kMetresToNm > kDescentRangeNm)
            return plan;
        // A landed aircraft that took off again away from the threshold.
        if (block.onGround && !nearThreshold) {
            plan.step = DescentPlotStep::Forget;
            return plan;
        }
    }
    plan.step = DescentPlotStep::Plot;
    // x comes from the horizontal distance and y from the height above the airport, through the
    // same geometry that Paint draws with.
    plan.x = geometry.DistanceX(distanceMetres * kMetresToNm);
    plan.y = geometry.HeightY(altitude - airportAltitude);
    return plan;
}

bool StoreLandingRating(int slot, const char* callsign, const char* rating) {
    // Writes only when the slot still holds a pilot with this callsign, checked under the table's
    // lock, so a slot taken over by another peer is left alone.
    if (!IsValidWay(slot) || !callsign)
        return false;
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    PeerRecord& record = g_peerTable[slot];
    if (record.kind != 'P' || std::strncmp(record.callsign, callsign, sizeof record.callsign) != 0)
        return false;
    CopyField(record.landingRating, rating);
    return true;
}

// ---------------------------------------------------------------- the profile

DescentProfile::DescentProfile() { ForgetAll(); }

void DescentProfile::ForgetAll() { std::memset(static_cast<void*>(blocks), 0, sizeof blocks); }

bool DescentProfile::Clear(DescentPlotBlock& block) {
    // An XOR mark is taken off by drawing it again, and only while a frame exists. Returns whether
    // that redraw changed the frame.
    const bool drawn = block.drawn != 0 && !m_frame.isNull();
    if (drawn)
        Draw(block);
    std::memset(static_cast<void*>(&block), 0, sizeof block);
    return drawn;
}

bool DescentProfile::Erase(int slot, const char* callsign) {
    if (!IsValidWay(slot) || !callsign || !callsign[0])
        return false;
    DescentPlotBlock& block = blocks[slot];
    // The callsign must match, so an erase meant for a departed peer leaves alone a block the slot
    // now holds for another pilot.
    if (std::strncmp(block.callsign, callsign, sizeof block.callsign) != 0)
        return false;
    return Clear(block);
}

bool DescentProfile::EraseAll() {
    bool changed = false;
    // Clear comes before ||, so every block is cleared even after an earlier one reported a
    // change.
    for (DescentPlotBlock& block : blocks)
        changed = Clear(block) || changed;
    return changed;
}

DescentGeometry DescentProfile::Geometry() const { return {m_frame.width(), m_frame.height(), magnification}; }

void DescentProfile::Paint(int clientWidth, int clientHeight) {
    // The rebuilt frame holds no marks, so every block is marked undrawn. Otherwise the next Plot
    // would XOR the old mark onto the clean frame and leave a ghost.
    for (DescentPlotBlock& block : blocks)
        block.drawn = 0;
    // A client area with no size drops the frame, and Plot then refuses to draw until a later
    // Paint rebuilds it.
    if (clientWidth <= 0 || clientHeight <= 0) {
        m_frame = QImage();
        return;
    }
    if (m_frame.width() != clientWidth || m_frame.height() != clientHeight)
        m_frame = QImage(clientWidth, clientHeight, QImage::Format_RGB32);
    if (m_frame.isNull())
        return;
    const DescentGeometry g{clientWidth, clientHeight, magnification};
    platform::Dc dc(&m_frame);
    dc.FillSolidRect(0, 0, clientWidth, clientHeight, descentcolour::kBackground);
    dc.SelectFont(kFrameFontFace, kFrameFontHeight);
    dc.SetTextColour(descentcolour::kText);
    dc.SetBackgroundTransparent(true);
    dc.SetTextAlign(platform::kTextAlignLeft | platform::kTextAlignTop);
    const QPoint o = g.Origin();
    dc.SetViewportOrg(o.x(), o.y());
    // Without a chosen runway only the prompt is drawn. Plot also refuses in that case, so no
    // marks land on this frame.
    if (!reference.IsChosen()) {
        dc.TextOut(0, 5, kNoRunwayText);
        return;
    }
    const int w = g.ProfileWidth();

    dc.SelectSolidPen(descentcolour::kSky, 1);
    dc.SelectSolidBrush(descentcolour::kSky);
    // The sky runs from the ground line up by clientHeight - kDescentGroundMargin pixels.
    dc.Rectangle(-kDescentLeftMargin, 0, w, kDescentGroundMargin - clientHeight);

    dc.SelectNullPen();
    // The ground band is hatched first, then outlined with no brush so that the hatch stays
    // visible.
    dc.Painter().fillRect(QRect(-kDescentLeftMargin, 0, w + kDescentLeftMargin, kDescentGroundMargin),
                          QBrush(platform::ToQColor(descentcolour::kGround), Qt::BDiagPattern));
    dc.SelectSolidPen(descentcolour::kGround, 2);
    dc.SelectNullBrush();
    dc.Rectangle(-kDescentLeftMargin, 0, w, kDescentGroundMargin);

    dc.SelectSolidPen(descentcolour::kRunway, 3);
    dc.MoveTo(0, 0);
    dc.LineTo(-kDescentLeftMargin, 0);

    dc.SelectPen(platform::PenStyle::Dot, descentcolour::kGlidePath, 1);
    dc.MoveTo(0, 0);
    dc.LineTo(w, g.GlidePathEndY());

    dc.SelectSolidPen(descentcolour::kDistanceMark, 1);
    const int x10 = g.DistanceX(10.0);
    const int x15 = g.DistanceX(15.0);
    // Ticks rise 2 pixels above the ground line, and their labels are written 5 pixels below it.
    for (int x : {x10, x15}) {
        dc.MoveTo(x, 0);
        dc.LineTo(x, -2);
    }
    dc.TextOut(x10, 5, "10 Nm");
    dc.TextOut(x15, 5, "15 Nm");

    // snprintf cuts a longer header to 63 characters.
    char header[64];
    std::snprintf(header, sizeof header, "RWY %s / %s  %+d ft", reference.end, reference.airport,
                  reference.altitudeFt);
    dc.TextOut(0, 5, header);
}

void DescentProfile::Draw(const DescentPlotBlock& block) {
    // Each call opens a new painter on the frame at the geometry's origin. The same call puts a
    // block's mark on and takes it off, but only while the frame's size matches the one the mark
    // was drawn at.
    platform::Dc dc(&m_frame);
    const QPoint o = Geometry().Origin();
    dc.SetViewportOrg(o.x(), o.y());
    const uint32_t colour = block.colour;
    DrawPathText(block.symbolHeight, block.glyph, &dc, block.x, block.y + kSymbolDrop, 0.0, colour,
                 platform::RasterOp::Xor, kSymbolFont, platform::kTextAlignCenter | platform::kTextAlignBottom);
    // The label as hinted text: outlines this small lose the thin strokes
    // (a minus sign among them).
    dc.SelectFont(PathTextFontFace(kLabelFont), kLabelHeight);
    dc.SetTextAlign(platform::kTextAlignLeft | platform::kTextAlignBottom);
    dc.SetBackgroundTransparent(true);
    dc.SetTextColour(colour);
    // The label is drawn in XOR too, so redrawing the block erases it together with the symbol.
    dc.SetRasterOp(platform::RasterOp::Xor);
    dc.TextOut(block.x, block.y - block.labelOffset, block.label);
}

bool DescentProfile::Plot(int slot, PeerRecord& pilot) {
    if (!IsValidWay(slot) || pilot.kind != 'P' || !reference.IsChosen() || m_frame.isNull())
        return false;
    DescentPlotBlock& block = blocks[slot];
    // Both points are given a height of 0. PlanDescentPlot reads the result as metres.
    const double points[6] = {reference.lat, reference.lon, 0.0, pilot.latitude, pilot.longitude, 0.0};
    const uint32_t distance = GetDistance3D(points);
    const DescentPlotPlan plan =
        PlanDescentPlot(block, distance, pilot.onGround, pilot.altitude, reference.altitudeFt, Geometry());
    switch (plan.step) {
    case DescentPlotStep::Keep:
        return false;
    case DescentPlotStep::Forget:
        return Clear(block);
    case DescentPlotStep::Plot:
        break;
    }
    const std::string callsign = FieldText(pilot.callsign);
    // The rating is stored both in the caller's record and in the shared table, found by callsign.
    // Later labels read it back from pilot.landingRating.
    if (plan.rate) {
        const char* rating = LandingRatingFor(pilot.verticalSpeed);
        CopyField(pilot.landingRating, rating);
        StoreLandingRating(slot, callsign.c_str(), rating);
    }
    // The old mark comes off before the block changes, because erasing it in XOR needs the same
    // position, glyph and label it was drawn with.
    if (block.drawn)
        Draw(block);
    const std::string description = FieldText(pilot.aircraftDescription);
    const std::string category = FieldText(pilot.aircraftCategory);
    const DescentSymbol symbol = DescentSymbolFor(description.c_str(), category.c_str(), magnification);
    block.x = plan.x;
    block.y = plan.y;
    block.onGround = pilot.onGround ? 1 : 0;
    block.colour = pilot.onGround ? g_rgbOnGround : g_rgbAirborne;
    CopyField(block.callsign, callsign.c_str());
    CopyField(block.glyph, symbol.glyph);
    block.symbolHeight = symbol.height;
    block.labelOffset = symbol.labelOffset;
    const std::string rating = FieldText(pilot.landingRating);
    FormatDescentLabel(block.label, sizeof block.label, callsign.c_str(), pilot.altitude, reference.altitudeFt,
                       pilot.groundSpeed, pilot.verticalSpeed, rating.c_str());
    // Drawn and then flagged, so that a later Clear or Plot knows to XOR it off.
    Draw(block);
    block.drawn = 1;
    return true;
}
