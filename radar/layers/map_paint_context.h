// What every map layer painter works with: the view (its projection, zoom
// and sector tables), the drawing context it paints on (the frame's, or the
// faint layers' bitmap's), the view's map caches, and the few facts of the
// frame every painter asks: the scaled zoom, whether the view is being
// dragged and which part of the plane the client area shows.
//
// Painters work in view coordinates: relative to the view origin (client
// centre plus pan), which the frame has made the drawing context's viewport
// origin.  Each painter leaves the drawing context's state as it found it.
#pragma once

#include "radar/layers/map_layer_caches.h"
#include "radar/projection.h"
#include "radar/sector_records.h"

#include <QRect>

class CMainGraph;
namespace platform {
class Dc;
}

// Pixels around a point that its symbol and short names may cover, that a
// text of the map may cover (a 50-character label), and that the widest
// pen of a line layer covers beside its segment.
inline constexpr int kSymbolReach = 64;
inline constexpr int kTextReach = 512;
inline constexpr int kLineReach = 8;

// The drag rule: the view counts as dragged while its window is the main
// view and the main view is being dragged, or the second view and the
// second view is; a radar drawing for any other window always counts as
// dragged.
bool IsViewDragged(const CMainGraph& view);

// A size or length in pixels worked out from the zoom: the whole part
// (toward zero), held within +-2^26 pixels so that sums with screen
// positions cannot overflow whatever scale a sector file gives.
int ScreenLength(double pixels);

// Degrees in a radian, for the bearings and text angles of the segments.
inline constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// Where a text along a segment goes (SID, STAR and airway names): the angle
// (degrees, counter-clockwise) that keeps the text upright, and the offset
// of the text from the segment's point, both for a segment of dx, dy pixels.
struct SegmentTextPlace {
    int angle;
    int offset;
};
SegmentTextPlace SegmentTextPlaceOf(int dx, int dy);

class MapPaintContext {
public:
    MapPaintContext(CMainGraph& view, platform::Dc& dc);

    CMainGraph& view;
    platform::Dc& dc;
    MapLayerCaches& caches;
    // The whole part of the scaled zoom, which the layers' thresholds
    // compare against unless they say otherwise.
    const int scaledZoom;
    const bool dragging;

    RadarPoint Project(double lat, double lon) const;

    // Something drawn within `reach` pixels of (x, y) can show in the client
    // area.
    bool Shows(int x, int y, int reach) const;
    // A segment drawn with a pen `reach` pixels wide can show.
    bool SegmentShows(int x1, int y1, int x2, int y2, int reach = kLineReach) const;

    // True once per change of the zoom: the section's cached screen
    // coordinates must be computed again (they are then marked as computed
    // for this zoom).  Panning moves only the view origin, so it never asks.
    bool RecomputeScreenCache(SectorState& section) const;

    // Segments in the current pen, collected and drawn in one go: AddLine
    // keeps the ones that can show; DrawLines draws them and empties the
    // batch (call it before the pen changes).
    void AddLine(int x1, int y1, int x2, int y2);
    void DrawLines();

    // A text of a record at (x, y) by the current alignment, colour and font,
    // laid out once in `cache`'s slot `slot`.
    void Text(MapTextCache& cache, int slot, int x, int y, const char* text);
    // A text filled in `colour`, turned by `angle` degrees counter-clockwise
    // about (x, y), centred on its baseline there: the map's path text
    // (Verdana, `height` pixels), kept in `cache`'s slot `slot`.
    void TurnedText(MapTurnedTextCache& cache, int slot, int x, int y, const char* text, int height, int angle,
                    uint32_t colour);

private:
    QRect visible_;  // the client area in view coordinates
};

// The cache rule of the segment sections ([GEO], [SID], [STAR], airways,
// ARTCC): on a zoom change both ends of every record are projected into
// its cached screen coordinates; otherwise they are used as they are.
template <class Record>
void UpdateSegmentScreenCache(MapPaintContext& ctx, SectorTable<Record>& table) {
    if (!ctx.RecomputeScreenCache(table))
        return;
    for (int i = 0; i < table.fill; ++i) {
        Record& r = table.records[i];
        const RadarPoint p1 = ctx.Project(r.m_dLat1, r.m_dLon1);
        const RadarPoint p2 = ctx.Project(r.m_dLat2, r.m_dLon2);
        r.m_nX1 = p1.x;
        r.m_nY1 = p1.y;
        r.m_nX2 = p2.x;
        r.m_nY2 = p2.y;
    }
}
