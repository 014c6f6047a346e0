// VORs and NDBs: the symbol, the name and the frequency.  A VOR is a
// circle, crossed by four strokes while the view is not dragged; an NDB a
// small circle, ringed by a second one while the view is not dragged.
#include "platform/dc.h"
#include "common/display_switches.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

#include <cstdio>

namespace {

// Below scaled zoom 2 neither symbols nor texts are drawn, even when not dragging.
constexpr int kMinScaledZoom = 2;

// One row per navaid kind, so a single loop serves VORs and NDBs.
struct NavaidStyle {
    uint32_t symbolColour;
    uint32_t textColour;
    // The display switches are read through these pointers at paint time, so toggling one takes
    // effect on the next frame.
    const int* nameSwitch;
    const int* frequencySwitch;
    QPoint nameOffset;
    QPoint frequencyOffset;
    const char* frequencyFormat;
    // Member pointers pick which of the view's caches hold names and frequencies, so VOR and NDB
    // slots with the same index never collide.
    MapTextCache MapLayerCaches::*names;
    MapTextCache MapLayerCaches::*frequencies;
    // The symbol at (x, y), all of it or only the part drawn while dragging.
    void (*symbol)(platform::Dc& dc, int x, int y, bool dragging);
};

void VorSymbol(platform::Dc& dc, int x, int y, bool dragging) {
    constexpr int r = 7;
    // Drawn with the null brush selected in PaintNavaids, so this gives an outline only.
    dc.Ellipse(x - r, y - r, x + r, y + r);
    if (dragging)
        return;
    // The horizontal, vertical and two diagonal strokes all cross the centre; the diagonals run to
    // the corners of the circle's square.
    const QLine strokes[] = {
        {x - r, y, x + r, y},
        {x, y - r, x, y + r},
        {x - r, y - r, x + r, y + r},
        {x + r, y - r, x - r, y + r},
    };
    dc.DrawLines(strokes, 4);
}

void NdbSymbol(platform::Dc& dc, int x, int y, bool dragging) {
    constexpr int inner = 3;
    constexpr int outer = 5;
    dc.Ellipse(x - inner, y - inner, x + inner, y + inner);
    if (!dragging)
        dc.Ellipse(x - outer, y - outer, x + outer, y + outer);
}

// The initialisers follow NavaidStyle's field order: symbol colour, text colour, name and
// frequency switches, name and frequency offsets, format, the two caches, and the symbol.
const NavaidStyle kVorStyle = {0x8C2020,
                               0xCE4604,
                               &g_bDisplayVORname,
                               &g_bDisplayVORfreq,
                               {11, 11},
                               {4, 24},
                               "%.3f",
                               &MapLayerCaches::vorNames,
                               &MapLayerCaches::vorFrequencies,
                               VorSymbol};
const NavaidStyle kNdbStyle = {0x3F8549,
                               0x53995D,
                               &g_bDisplayNDBname,
                               &g_bDisplayNDBfreq,
                               {9, 9},
                               {4, 19},
                               "%.1f",
                               &MapLayerCaches::ndbNames,
                               &MapLayerCaches::ndbFrequencies,
                               NdbSymbol};

void PaintNavaids(MapPaintContext& ctx, const SectorTable<NavaidRecord>& table, const NavaidStyle& style) {
    if (ctx.scaledZoom < kMinScaledZoom)
        return;
    platform::Dc& dc = ctx.dc;
    // Restored at the end, so the pen, brush and text colour set here do not leak into later
    // layers.
    const int saved = dc.SaveState();
    dc.SelectSolidPen(style.symbolColour);
    dc.SelectNullBrush();
    dc.SetTextColour(style.textColour);
    for (int i = 0; i < table.fill; ++i) {
        const NavaidRecord& navaid = table.records[i];
        const RadarPoint p = ctx.Project(navaid.m_dLat, navaid.m_dLon);
        // Culled with the text reach, since the name and frequency sit 11 to 24 pixels away and
        // run further right.
        if (!ctx.Shows(p.x, p.y, kTextReach))
            continue;
        // The symbol draws even while dragging, in its reduced form; the texts after it do not.
        style.symbol(dc, p.x, p.y, ctx.dragging);
        if (ctx.dragging)
            continue;
        if (*style.nameSwitch)
            ctx.Text(ctx.caches.*style.names, i, p.x + style.nameOffset.x(), p.y + style.nameOffset.y(),
                     navaid.m_szName);
        // A zero frequency draws no frequency text. With "%.3f", 113.9 becomes "113.900".
        if (*style.frequencySwitch && navaid.m_dFrequency != 0.0) {
            char text[64];
            // snprintf cuts any longer result to the 64-byte buffer.
            std::snprintf(text, sizeof text, style.frequencyFormat, navaid.m_dFrequency);
            // Uses the same slot i as the name, but in a separate cache, so both texts of one
            // navaid keep their layouts.
            ctx.Text(ctx.caches.*style.frequencies, i, p.x + style.frequencyOffset.x(),
                     p.y + style.frequencyOffset.y(), text);
        }
    }
    dc.RestoreState(saved);
}

}  // namespace

void PaintVors(MapPaintContext& ctx) { PaintNavaids(ctx, ctx.view.m_tables.vor, kVorStyle); }

void PaintNdbs(MapPaintContext& ctx) { PaintNavaids(ctx, ctx.view.m_tables.ndb, kNdbStyle); }
