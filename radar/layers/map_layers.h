// The painters of the sector map, one per layer, each in a file of its own
// beside this one.  The frame's driver (CMainGraph::LoadAndDrawSectorLayers)
// calls them in its fixed order through CMainGraph::DrawAirports and its
// siblings, each only when the layer's switch is on and its section holds
// records; a painter checks its own zoom threshold and the drag rule.
//
// Colours are 0x00BBGGRR; pens are solid and one pixel wide unless a layer
// says otherwise.  "Scaled zoom" is the whole part of the view's scaled zoom.
#pragma once

class MapPaintContext;

// ---- On the frame ---------------------------------------------------------

void PaintAirports(MapPaintContext& ctx);  // airports.cpp
void PaintRunways(MapPaintContext& ctx);   // runways.cpp
void PaintVors(MapPaintContext& ctx);      // navaids.cpp
void PaintNdbs(MapPaintContext& ctx);      // navaids.cpp
void PaintFixes(MapPaintContext& ctx);     // fixes.cpp
void PaintLabels(MapPaintContext& ctx);    // labels.cpp
void PaintGeo(MapPaintContext& ctx);       // geo.cpp
void PaintGeo2(MapPaintContext& ctx);      // geo2.cpp
void PaintSids(MapPaintContext& ctx);      // procedures.cpp
void PaintStars(MapPaintContext& ctx);     // procedures.cpp

// ---- On the faint layers' bitmap (faint_layers.cpp) -------------------------

void PaintHighAirways(MapPaintContext& ctx);  // airways.cpp
void PaintLowAirways(MapPaintContext& ctx);   // airways.cpp
void PaintArtcc(MapPaintContext& ctx);        // artcc.cpp
void PaintArtccLow(MapPaintContext& ctx);     // artcc.cpp
void PaintArtccHigh(MapPaintContext& ctx);    // artcc.cpp
void PaintIls(MapPaintContext& ctx);          // ils.cpp

// ---- On a bitmap of its own, added to the frame (regions.cpp) -------------

void PaintRegions(MapPaintContext& ctx);
