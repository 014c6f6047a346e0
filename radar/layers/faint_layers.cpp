/*
 * Keeps one off-screen bitmap per view for the faint layers and lays it over the frame.
 * PrepareFaintLayerBitmap makes the view's cached RGB32 image match the frame's size and clears
 * it, SetUpFaintLayerDc prepares a drawing context on it with the frame's origin, and once the
 * layers are drawn BlendFaintLayers lays the bitmap over the frame.
 */
#include "radar/layers/faint_layers.h"

#include "platform/dc.h"
#include "radar/frame.h"
#include "radar/layers/map_layer_caches.h"
#include "radar/main_graph.h"

QImage* PrepareFaintLayerBitmap(CMainGraph& view, const platform::Dc& frame) {
    const QImage* image = frame.Image();
    if (!image || image->isNull())
        return nullptr;
    QImage& bitmap = view.MapCaches().layerBitmap;
    // The bitmap is recreated only when size or format differ; otherwise the same image is reused
    // and only cleared.
    if (bitmap.size() != image->size() || bitmap.format() != QImage::Format_RGB32)
        bitmap = QImage(image->size(), QImage::Format_RGB32);
    if (bitmap.isNull())
        return nullptr;
    bitmap.fill(0);
    return &bitmap;
}

void SetUpFaintLayerDc(platform::Dc& layer, const platform::Dc& frame) {
    const QPoint origin = frame.ViewportOrg();
    layer.SetViewportOrg(origin.x(), origin.y());
    layer.SelectNullPen();
    layer.SelectNullBrush();
    layer.SelectFont(SystemStockFont());
    layer.SetTextAlign(platform::kTextAlignCenter | platform::kTextAlignTop);
    layer.SetBackgroundTransparent(true);
}

void BlendFaintLayers(platform::Dc& frame, const QImage& bitmap) {
    // The origin is moved to 0,0 so the blend starts at the frame's corner and covers all of it,
    // then the old origin returned by SetViewportOrg is put back.
    const QPoint origin = frame.SetViewportOrg(0, 0);
    frame.AlphaBlend(0, 0, bitmap, kFaintLayerOpacity, false);
    frame.SetViewportOrg(origin.x(), origin.y());
}
