// Pilots' cloud grids painted over the radar view, translucent
// (CMainGraph::DrawCloudLayer, DrawCloudLayer2, DrawCloudBand and
// DrawCloudLayers in cloud_layers.cpp).
//
// A grid is 64 x 64 cells of one byte, row by row, placed by two corners
// (latitude 1, longitude 1 and latitude 2, longitude 2: the first four of
// the record's cloud placement); a cell of 0 is clear.  The cells are
// painted on a black bitmap that is then added to the frame at a constant
// opacity (a blend whose source has no alpha of its own): each pixel gains
// its cell's colour x opacity / 255, held at 255.
//
// A cloud volume is 49 such levels, level k covering the 500 ft from
// 1,000 + 500 k ft; a peer record keeps its first level only (its cloud
// grid 2), and the band painter paints no level beyond the ones it keeps.
#pragma once

#include "radar/projection.h"

#include <QImage>
#include <QRect>
#include <cstdint>

inline constexpr int kCloudGridCells = 64;        // cells per row and per column
inline constexpr int kCloudVolumeLevels = 49;
inline constexpr int kStoredCloudLevels = 1;      // the levels a peer record keeps
inline constexpr int kCloudBaseFeet = 1000;       // the floor of level 0
inline constexpr int kCloudLevelFeet = 500;

// Cell colours (0x00BBGGRR): the cell's value goes in the red part.
inline constexpr uint32_t kCloudLayerColour = 0x00FF00;  // grid 1
inline constexpr uint32_t kCloudBandColour = 0xFFFF00;   // the volume's levels
inline constexpr uint32_t kCloudGridColour = 0x00FF00;   // the grid's lines
// Opacities of the blends, of 255.
inline constexpr int kCloudLayerAlpha = 1;
inline constexpr int kCloudGridAlpha = 20;

// The levels of the volume in the band the settings give: lo to hi - 1,
// each blended at `alpha`.  Empty (nothing painted) when lo >= hi.
struct CloudBand {
    int lo;
    int hi;
    int alpha;
    bool Empty() const { return lo >= hi; }
};
CloudBand CloudBandOf(int lowFeet, int highFeet);

// A grid placed on the view: its corners in view coordinates (relative to
// the view origin, at the current zoom) and its cell size, the corners'
// distance / 64 truncated toward zero.  64-bit, so that no placement a pilot
// sends can overflow the sums.
struct CloudGridGeometry {
    int64_t x1, y1, x2, y2;
    int64_t cw, ch;
};
CloudGridGeometry CloudGridOf(const RadarProjection& view, const float placement[6]);

// A cell's rectangle in view coordinates, right and bottom edges excluded
// (empty when the cell size is 0).
struct CloudCell {
    int64_t left, top, right, bottom;
};
CloudCell CloudCellOf(const CloudGridGeometry& grid, int row, int column);

// `times` blends of the bitmap's `area` onto the same area of the frame at
// the constant opacity `alpha`: every colour byte of the frame gains
// times x round(the bitmap's byte x alpha / 255), held at 255.  Both images
// Format_RGB32 and of one size; area within them.
void AddCloudBlend(QImage& frame, const QImage& bitmap, const QRect& area, int alpha, int times);
