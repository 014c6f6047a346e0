// The layer painters the driver calls.  Each forwards to its layer's
// painter in radar/layers/ with a paint context on the given drawing
// context (the frame's, or the faint layers' bitmap's).
#include "radar/layers/map_layer_caches.h"
#include "radar/layers/map_layers.h"
#include "radar/layers/map_paint_context.h"
#include "radar/main_graph.h"

namespace {

// Runs a layer painter on a MapPaintContext built over the view and the given drawing context. A
// null context paints nothing.
template <class Paint>
void PaintOn(CMainGraph& view, platform::Dc* pDC, Paint paint) {
    if (!pDC)
        return;
    // The context lives only for the one painter call.
    MapPaintContext ctx(view, *pDC);
    paint(ctx);
}

}  // namespace

// Creates the caches on first use; later calls return the same object while m_pMapCaches holds it.
MapLayerCaches& CMainGraph::MapCaches() {
    if (!m_pMapCaches)
        m_pMapCaches = std::make_unique<MapLayerCaches>();
    return *m_pMapCaches;
}

// The painters from here to DrawStar always draw on the view's own m_pDC.
void CMainGraph::DrawAirports() { PaintOn(*this, m_pDC, PaintAirports); }
void CMainGraph::DrawRunways() { PaintOn(*this, m_pDC, PaintRunways); }
void CMainGraph::DrawVors() { PaintOn(*this, m_pDC, PaintVors); }
void CMainGraph::DrawNdbs() { PaintOn(*this, m_pDC, PaintNdbs); }
void CMainGraph::DrawFixes() { PaintOn(*this, m_pDC, PaintFixes); }
void CMainGraph::DrawLabels() { PaintOn(*this, m_pDC, PaintLabels); }
void CMainGraph::DrawGeo() { PaintOn(*this, m_pDC, PaintGeo); }
void CMainGraph::DrawGeo2() { PaintOn(*this, m_pDC, PaintGeo2); }
void CMainGraph::DrawSid() { PaintOn(*this, m_pDC, PaintSids); }
void CMainGraph::DrawStar() { PaintOn(*this, m_pDC, PaintStars); }
// The painters from here down draw on whatever context the caller passes, which can be the frame's
// or the faint layers' bitmap.
void CMainGraph::DrawHighAirways(platform::Dc* pDC) { PaintOn(*this, pDC, PaintHighAirways); }
void CMainGraph::DrawLowAirways(platform::Dc* pDC) { PaintOn(*this, pDC, PaintLowAirways); }
void CMainGraph::DrawArtcc(platform::Dc* pDC) { PaintOn(*this, pDC, PaintArtcc); }
void CMainGraph::DrawArtccLow(platform::Dc* pDC) { PaintOn(*this, pDC, PaintArtccLow); }
void CMainGraph::DrawArtccHigh(platform::Dc* pDC) { PaintOn(*this, pDC, PaintArtccHigh); }
void CMainGraph::DrawIls(platform::Dc* pDC) { PaintOn(*this, pDC, PaintIls); }
void CMainGraph::DrawRegions(platform::Dc* pDC) { PaintOn(*this, pDC, PaintRegions); }
