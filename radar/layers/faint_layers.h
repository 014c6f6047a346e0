// The bitmap the faint layers (airways, ARTCC, ILS) are drawn on: black,
// the client size, drawn on in the frame's coordinates and then blended
// over the whole frame at 32 of 255, so that the frame darkens slightly and
// the faint layers show through it.
#pragma once

#include <QImage>

class CMainGraph;
namespace platform {
class Dc;
}

inline constexpr int kFaintLayerOpacity = 32;

// The view's bitmap at the frame's size, cleared to black; null when it
// cannot be made (the faint layers and the regions then wait for the next
// frame).
QImage* PrepareFaintLayerBitmap(CMainGraph& view, const platform::Dc& frame);
// A drawing context on the bitmap set up as the faint painters expect it:
// the frame's viewport origin, no pen, no brush, the system font, centred
// text on a transparent background.
void SetUpFaintLayerDc(platform::Dc& layer, const platform::Dc& frame);
// result = bitmap x 32/255 + frame x (1 - 32/255), over the whole frame.
void BlendFaintLayers(platform::Dc& frame, const QImage& bitmap);
